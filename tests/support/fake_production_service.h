#pragma once
// A production data service for the tests: scripted answers, a creation
// that fails, calls that raise, a program length beyond its array, an
// upload answer outside 16 bits; every call is recorded.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "images/images.h"
#include "images/production_service.h"
#include "platform/failure.h"

namespace qmx::images::testing {

struct FakeProductionService {
    // ---- script
    bool creationFails = false;
    bool callsRaise = false;
    // Device number -> final-test text; an unknown number answers false.
    std::map<std::string, std::string> finalTests;
    // File name -> program; an unknown name answers false. The length
    // handed back is the program's size plus `lengthExtra`.
    std::map<std::string, std::vector<std::uint8_t>> programs;
    std::int32_t lengthExtra = 0;
    std::int64_t saveAnswer = 1;

    // ---- record
    int created = 0;
    std::vector<std::string> deviceParameterCalls;
    std::vector<std::string> binContentCalls;
    std::vector<std::string> savedRecords;

    // Makes this fake the program's production data service, which the
    // firmware chain and the production procedures both reach through
    // `images`: the one place where a test hands a service over.
    void serve(Images& images) {
        images.useProductionService([this]() -> std::unique_ptr<ProductionService> {
            if (creationFails) throw Failure("ActiveX 部件不能创建对象");
            ++created;
            return std::make_unique<Instance>(*this);
        });
    }

private:
    struct Instance : ProductionService {
        explicit Instance(FakeProductionService& s) : s_(s) {}
        bool TransferDeviceParameter(const std::string& deviceNo, std::string& paramText) override {
            s_.deviceParameterCalls.push_back(deviceNo);
            raiseIfScripted();
            auto it = s_.finalTests.find(deviceNo);
            if (it == s_.finalTests.end()) return false;
            paramText = it->second;
            return true;
        }
        bool TransferBinContent(const std::string& fileName, std::vector<std::uint8_t>& program,
                                std::int32_t& length) override {
            s_.binContentCalls.push_back(fileName);
            raiseIfScripted();
            auto it = s_.programs.find(fileName);
            if (it == s_.programs.end()) return false;
            program = it->second;
            length = static_cast<std::int32_t>(program.size()) + s_.lengthExtra;
            return true;
        }
        std::int64_t SaveParameters(const std::string& record) override {
            s_.savedRecords.push_back(record);
            raiseIfScripted();
            return s_.saveAnswer;
        }
        void raiseIfScripted() {
            if (s_.callsRaise) throw Failure("服务调用失败");
        }
        FakeProductionService& s_;
    };
};

}  // namespace qmx::images::testing
