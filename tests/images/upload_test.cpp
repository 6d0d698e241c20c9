// The upload of the device record: the department gate, the service's
// answers and failures, the record cleared after every press.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "production_rig.h"

namespace qmx::images::testing {
namespace {

// The three bytes separate each field's label from its value in the uploaded record; the second
// test builds its expected record opening from them, with each field closed by "|" and CRLF.
const std::string kSep = "\xE2\x82\xAC";

// One press of the upload button: what the rig is given before it and what must be seen after it.
struct UploadCase {
    const char* name;
    std::optional<std::string> setting;  // QMXSETW_UPLOAD_DEPT
    std::string orderDept;
    // The value the fake service's save call returns; the cases cover 1, 2, 0, 3, -1 and 70000.
    std::int64_t answer;
    bool raises;
    // Message boxes in the order they were shown.
    std::vector<std::string> boxes;
    // How many records reached the fake's save call; 0 means the press stopped before saving.
    int saveCalls;
    bool logged;  // one line under the upload's tag
};

// The setting and the order department are compared as numbers, so " 12.0" passes for "12". A
// mismatch shows two boxes and saves nothing. An empty order department, a raising call or an
// answer beyond 16 bits gives the generic failure box and one logged line.
TEST(Upload, DepartmentAnswersAndFailures) {
    const UploadCase cases[] = {
        {"stored", "12", "12", 1, false, {"上传成功"}, 1, false},
        {"uploaded before", "12", "12", 2, false, {"参数之前已经上传！"}, 1, false},
        {"failed", "12", "12", 0, false, {"参数上传失败！"}, 1, false},
        {"other answer 3", "12", "12", 3, false, {"参数上传其它异常！"}, 1, false},
        {"other answer -1", "12", "12", -1, false, {"参数上传其它异常！"}, 1, false},
        {"answer beyond 16 bits", "12", "12", 70000, false, {"上传参数异常"}, 1, true},
        {"call raises", "12", "12", 1, true, {"上传参数异常"}, 1, true},
        {"department compared as a number", " 12.0", "12", 1, false, {"上传成功"}, 1, false},
        {"other department", "12", "7", 1, false, {"上传参数权限不够", "参数上传失败！"}, 0, false},
        {"no department in the order", "12", "", 1, false, {"上传参数异常"}, 0, true},
        {"setting unset", std::nullopt, "12", 1, false, {"未设置上传部门（QMXSETW_UPLOAD_DEPT），不能上传参数"}, 0, false},
        {"setting not a number", "dept", "12", 1, false, {"未设置上传部门（QMXSETW_UPLOAD_DEPT），不能上传参数"}, 0, false},
    };
    // A fresh rig per case, so no environment, record or log carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProductionRig r;
        // Without a setting the variable is left out of the environment, not set empty.
        if (c.setting) r.env[kUploadDeptVariable] = *c.setting;
        r.st.OrderDept = c.orderDept;
        r.fake.saveAnswer = c.answer;
        r.fake.callsRaise = c.raises;
        // The label's text becomes the record's device field.
        r.f.lblNUM.setText("SN77");
        r.f.Cmd_TransPara.onClick();
        EXPECT_EQ(r.boxes(), c.boxes);
        EXPECT_EQ(static_cast<int>(r.fake.savedRecords.size()), c.saveCalls);
        // The record is cleared after every press, whether it was saved, refused or failed.
        EXPECT_TRUE(r.st.UploadText.empty());
        EXPECT_EQ(r.logTags(), c.logged ? std::vector<std::string>{"Cmd_TransPara_Click(Form1)"}
                                         : std::vector<std::string>{});
        // An unset or non-numeric setting stops the press before the service object is created.
        if (!c.setting || *c.setting == "dept") {
            EXPECT_EQ(r.fake.created, 0);
        }
        for (const auto& m : r.dialogs.messages()) EXPECT_EQ(m.title, "QmxSetW");
    }
}

// SN1 and SN2 have equal length, so a second record longer than the first would mean text from the
// first press was kept.
TEST(Upload, EachPressSendsAFreshRecordOfThisPress) {
    ProductionRig r;
    r.env[kUploadDeptVariable] = "3";
    r.st.OrderDept = "3";
    r.f.lblNUM.setText("SN1");
    r.f.Cmd_TransPara.onClick();
    r.f.lblNUM.setText("SN2");
    r.f.Cmd_TransPara.onClick();
    ASSERT_EQ(r.fake.savedRecords.size(), 2u);
    const std::string first = r.fake.savedRecords[0];
    // rfind from position 0 returns 0 only when the record starts with this prefix; the employee
    // field is 0 here.
    EXPECT_EQ(first.rfind("员工编号" + kSep + "0|\r\n设备编号" + kSep + "SN1|\r\n", 0), 0u) << first;
    EXPECT_NE(r.fake.savedRecords[1].find("设备编号" + kSep + "SN2|"), std::string::npos);
    EXPECT_EQ(r.fake.savedRecords[1].find("SN1"), std::string::npos);
    EXPECT_EQ(r.fake.savedRecords[1].size(), first.size());
    EXPECT_TRUE(r.st.UploadText.empty());
}

TEST(Upload, ServiceUnavailableOrRecordCutShortAsksNothing) {
    {
        SCOPED_TRACE("this port's default service");
        // This rig's default service is not installed; the press logs that text and shows the
        // generic box.
        ProductionRig r{ProductionRig::Service::ThisPortsOwn};
        r.env[kUploadDeptVariable] = "3";
        r.st.OrderDept = "3";
        r.f.Cmd_TransPara.onClick();
        EXPECT_EQ(r.boxes(), std::vector<std::string>{"上传参数异常"});
        EXPECT_EQ(r.logTexts(), std::vector<std::string>{"生产数据服务未安装"});
        EXPECT_TRUE(r.st.UploadText.empty());
    }
    {
        SCOPED_TRACE("creation fails");
        ProductionRig r;
        r.fake.creationFails = true;
        r.env[kUploadDeptVariable] = "3";
        r.st.OrderDept = "3";
        r.f.Cmd_TransPara.onClick();
        EXPECT_EQ(r.boxes(), std::vector<std::string>{"上传参数异常"});
        EXPECT_TRUE(r.fake.savedRecords.empty());
    }
    {
        SCOPED_TRACE("record cut short");
        ProductionRig r;
        // The clock throws while the record is being assembled, so the press stops before any
        // service object is created and logs under the record builder's tag.
        r.p.localNow = []() -> std::tm { throw Failure("时钟不可用"); };
        r.env[kUploadDeptVariable] = "3";
        r.st.OrderDept = "3";
        r.f.Cmd_TransPara.onClick();
        EXPECT_EQ(r.boxes(), std::vector<std::string>{"上传参数异常"});
        EXPECT_EQ(r.fake.created, 0);
        EXPECT_TRUE(r.st.UploadText.empty());
        EXPECT_EQ(r.logTags(), std::vector<std::string>{"TransInfo(Form1)"});
    }
}

}  // namespace
}  // namespace qmx::images::testing
