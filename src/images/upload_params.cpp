#include <optional>
#include <string>

#include "common/numconv.h"
#include "images/production.h"

namespace qmx::images {

namespace {

std::optional<double> uploadDepartment(const Production::Environment& env) {
    const char* v = env ? env(kUploadDeptVariable) : nullptr;
    if (!v) return std::nullopt;
    return common::parseNumber(v);
}

const char* resultMessage(std::int16_t result) {
    switch (result) {
        case 1: return "上传成功";
        case 2: return "参数之前已经上传！";
        case 0: return "参数上传失败！";
        default: return "参数上传其它异常！";
    }
}

}  // namespace

void Production::Cmd_TransPara_Click() {
    // Without a department set for this installation nobody may upload:
    // nothing is built and the service is not asked.
    const auto department = uploadDepartment(environment);
    if (!department) {
        e_.message("未设置上传部门（QMXSETW_UPLOAD_DEPT），不能上传参数");
        return;
    }
    const auto failed = [&] {
        st_.UploadText.clear();
        e_.message("上传参数异常");
    };
    // A record cut short by a failure is not uploaded; the failure is
    // logged where it happened.
    if (!TransInfo()) {
        failed();
        return;
    }
    common::guarded(log_, "Cmd_TransPara_Click(Form1)", common::LogFile::Main, [&] {
        auto s = images_.productionService();
        std::int16_t result = 0;
        if (common::strictNumber(st_.OrderDept) != *department) {
            e_.message("上传参数权限不够");
        } else {
            result = saveResult(s->SaveParameters(st_.UploadText));
        }
        st_.UploadText.clear();
        e_.message(resultMessage(result));
    }, failed);
}

}  // namespace qmx::images
