#pragma once
// The production data service: a component outside the tool that hands out
// a device's final-test parameters and an order's main program, and stores
// the record of a finished device. Each use asks the program's factory for
// a fresh instance, makes one call and lets it go when the calling
// procedure ends. Calls are synchronous. Texts cross as UTF-8, their items
// split by the parameter separator.
//
// A failure to create the instance, a call that fails, or an answer that
// does not convert is raised as a Failure for the caller's own trap.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qmx::images {

class ProductionService {
public:
    virtual ~ProductionService() = default;

    // True when the service knows the device: `paramText` then holds its
    // final-test parameters.
    virtual bool TransferDeviceParameter(const std::string& deviceNo, std::string& paramText) = 0;
    // True when the service has the program: `length` counts its bytes from
    // the first element of `program`.
    virtual bool TransferBinContent(const std::string& fileName, std::vector<std::uint8_t>& program,
                                    std::int32_t& length) = 0;
    // The service's answer as it gives it; the caller converts it to a
    // 16-bit number (1 stored, 2 stored before, 0 failed, other: another
    // failure).
    virtual std::int64_t SaveParameters(const std::string& record) = 0;
};

// Creates one instance per use; raises a Failure when none can be created.
using ProductionServiceFactory = std::function<std::unique_ptr<ProductionService>()>;

inline constexpr const char* kServiceNotInstalled = "生产数据服务未安装";

// The factory of this port, which has no production data service: every
// creation fails with kServiceNotInstalled.
std::unique_ptr<ProductionService> noProductionService();

// Creates an instance with `factory`; a missing factory or a null instance
// fails as the default does.
std::unique_ptr<ProductionService> createProductionService(const ProductionServiceFactory& factory);

// The service's answer to SaveParameters as a 16-bit signed number; an
// answer outside 16 bits is an overflow Failure.
std::int16_t saveResult(std::int64_t answer);

}  // namespace qmx::images
