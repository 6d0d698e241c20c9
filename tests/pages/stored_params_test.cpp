// Store, restore, restore of selected groups and defaults, against the
// simulated device on both links: the questions, the masks, the requests
// and the texts.
#include "fake_production_service.h"
#include "images/images_state.h"
#include "pages_rig.h"

namespace qmx::pages::testing {
namespace {

using platform::Answer;

// The serial requests of `command` the device received.
std::vector<Bytes> serialRequests(const PagesRig& r, int command) {
    std::vector<Bytes> out;
    for (const auto& e : r.dev.log())
        if (e.link == sim::Link::Serial && e.command == command) out.push_back(e.request);
    return out;
}

void checkGroups(PagesRig& r, std::initializer_list<int> boxes) {
    for (int i = 0; i < 8; ++i) r.f.Check_SysParam[i].setValue(0);
    for (int i : boxes) r.f.Check_SysParam[i].setValue(1);
}

TEST(StoredParameters, RestoreSelectedSendsTheGroupsCheckedAtTheClick) {
    struct Case {
        const char* name;
        std::initializer_list<int> boxes;
        std::uint8_t mask;
    };
    const Case cases[] = {{"no box", {}, 0x00}, {"all boxes", {0, 1, 2, 3, 4, 5, 6, 7}, 0xFF}, {"ZigBee only", {6}, 0x40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PagesRig r;
        r.startSerial();
        checkGroups(r, c.boxes);
        r.dev.faults().setSerial(56, sim::Fault::delay(1000).once());
        r.dialogs.pushAnswer(Answer::Ok);
        r.f.Cmd_ResumeParam.onClick();
        ASSERT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_EQ(r.dialogs.messages()[0].text, "是否要恢复选中参数？");
        EXPECT_EQ(r.dialogs.messages()[0].buttons, platform::MessageButtons::OkCancel);
        // The groups go with the job itself.
        ASSERT_EQ(r.st.MainChannel.JobTop, 1);
        EXPECT_EQ(r.st.MainChannel.JobStack[1], JOB_RESUME_SELECTED);
        EXPECT_EQ(r.st.MainChannel.topArg(), c.mask);

        ASSERT_TRUE(r.runUntil([&] { return serialRequests(r, 56).size() == 1; }, 2000));
        const Bytes q = serialRequests(r, 56)[0];
        ASSERT_EQ(q.size(), 10u);
        EXPECT_EQ((Bytes(q.begin(), q.begin() + 6)), (Bytes{0x55, 0x55, 0x38, 0x5A, 0xA5, c.mask}));
        if (c.mask == 0x40) {
            EXPECT_EQ(q, (Bytes{0x55, 0x55, 0x38, 0x5A, 0xA5, 0x40, 0x57, 0xF7, 0xAA, 0xAA}));
        }
        // Its own text while it waits (12 s at most), the restore's on the
        // answer.
        EXPECT_EQ(r.f.Text2.text(), "正在恢复默认参数");
        EXPECT_EQ(r.f.Timer2.interval(), 12000);
        r.run(1100);
        EXPECT_EQ(r.f.Text2.text(), "恢复系统参数成功");
        EXPECT_EQ(r.dev.state().lastRestoreMask, c.mask);
        EXPECT_TRUE(r.logLines().empty());
    }
}

TEST(StoredParameters, TwoClicksBeforeTheFirstRunSendEachItsOwnGroups) {
    PagesRig r;
    r.startSerial();
    r.f.Timer1.setEnabled(false);
    checkGroups(r, {0});
    r.dialogs.pushAnswer(Answer::Ok);
    r.f.Cmd_ResumeParam.onClick();
    checkGroups(r, {1, 7});
    r.dialogs.pushAnswer(Answer::Ok);
    r.f.Cmd_ResumeParam.onClick();
    r.f.Timer1.setEnabled(true);
    ASSERT_TRUE(r.runUntil([&] { return serialRequests(r, 56).size() == 2; }, 5000));
    const auto q = serialRequests(r, 56);
    // The later click runs first.
    EXPECT_EQ(q[0].at(5), 0x82);
    EXPECT_EQ(q[1].at(5), 0x01);
}

// Over the network the request goes to offset 0, even right after the
// slave-row reads whose offsets run up to 271.
TEST(StoredParameters, NetworkRestoreSelectedAfterARowSeries) {
    PagesRig r;
    r.startNetwork();
    ASSERT_TRUE(r.openAndRead());
    r.dev.clearLog();
    checkGroups(r, {6});
    r.dialogs.pushAnswer(Answer::Ok);
    r.f.Cmd_ResumeParam.onClick();
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "恢复系统参数成功"; }, 6000));
    Bytes q;
    for (const auto& e : r.dev.log())
        if (e.write && e.subindex == 28) q = e.request;
    ASSERT_EQ(q.size(), 21u);
    q[6] = q[7] = 0;  // the invoke ID
    EXPECT_EQ(q, (Bytes{0x0D, 0x00, 0x00, 0x00, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x13, 0x27, 0x1C, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x5A, 0xA5, 0x40}));
    EXPECT_EQ(r.dev.state().lastRestoreOffset, 0);
    EXPECT_EQ(r.dev.state().lastRestoreMask, 0x40);
}

TEST(StoredParameters, CancelQueuesAndLogsNothing) {
    for (Link l : {Link::Serial, Link::Network}) {
        SCOPED_TRACE(linkName(l));
        PagesRig r;
        r.f.optComm[l == Link::Serial ? 0 : 1].setValue(true);
        checkGroups(r, {2});
        r.dialogs.pushAnswer(Answer::Cancel);
        r.f.Cmd_ResumeParam.onClick();
        r.dialogs.pushAnswer(Answer::Cancel);
        r.f.Cmd_SetDefault.onClick();
        EXPECT_EQ(r.dialogs.messages().size(), 2u);
        EXPECT_EQ(r.dialogs.messages()[1].text, "是否确定要恢复默认参数？");
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
        EXPECT_TRUE(r.logLines().empty());
    }
}

TEST(StoredParameters, DefaultsAskUnlessTheUpgradeChainWaitsForThem) {
    {
        // The chain: no question, the request at once, and the chain goes on
        // from the answer.
        PagesRig r;
        r.startSerial();
        // The chain's next step asks the production data service.
        images::testing::FakeProductionService service;
        service.serve(r.window.w.images);
        r.st.UpgradeState = images::UPGRADE_DEFAULTS;
        r.f.Cmd_SetDefault.onClick();
        EXPECT_TRUE(r.dialogs.messages().empty());
        EXPECT_EQ(r.st.MainChannel.JobTop, 1);
        EXPECT_EQ(r.st.MainChannel.JobStack[1], JOB_SET_DEFAULT);
        ASSERT_TRUE(r.runUntil([&] { return service.deviceParameterCalls.size() == 1; }, 5000));
        EXPECT_EQ(serialRequests(r, 52).size(), 1u);
        EXPECT_EQ(r.f.Text2.text(), "恢复默认参数成功");
    }
    {
        // The user on the serial link: asked, then the request.
        PagesRig r;
        r.startSerial();
        r.dialogs.pushAnswer(Answer::Ok);
        r.f.Cmd_SetDefault.onClick();
        EXPECT_EQ(r.dialogs.messages().size(), 1u);
        ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "恢复默认参数成功"; }, 5000));
    }
    {
        // On the network: asked, then nothing.
        PagesRig r;
        r.f.optComm[1].setValue(true);
        r.dialogs.pushAnswer(Answer::Ok);
        r.f.Cmd_SetDefault.onClick();
        EXPECT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
        EXPECT_TRUE(r.logLines().empty());
    }
}

TEST(StoredParameters, StoreAndRestoreOnTheSerialLink) {
    PagesRig r;
    r.startSerial();
    r.f.Command_Store.onClick();
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "保存系统参数成功"; }, 3000));
    EXPECT_EQ(serialRequests(r, 55).size(), 1u);

    // The restore goes out first, then the read-back of the system
    // parameters.
    r.dev.clearLog();
    r.f.Command_Resume.onClick();
    ASSERT_TRUE(r.runUntil([&] { return r.st.MainChannel.JobTop == 0; }, 60000));
    const auto& log = r.dev.log();
    ASSERT_GT(log.size(), 2u);
    EXPECT_EQ(log[0].command, 56);
    EXPECT_EQ(log[0].request.size(), 7u);
    EXPECT_EQ(log[1].command, 50);  // the alarm lamps, first of the read-back
    EXPECT_EQ(serialRequests(r, 1).size(), 1u);
    // The read-back reaches parts not set up here; the buttons logged nothing.
    for (const auto& tag : r.logTags()) EXPECT_EQ(tag.rfind("Command_", 0), std::string::npos) << tag;
}

TEST(StoredParameters, StoreAndRestoreHaveNoNetworkRequest) {
    PagesRig r;
    r.startNetwork();
    r.f.Command_Store.onClick();
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "无此功能号"; }, 1000));
    // Nothing but the idle poll went out.
    for (const auto& e : r.dev.log()) EXPECT_FALSE(e.write);

    // The restore says so too; the read-back after it runs.
    r.f.Command_Resume.onClick();
    ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "无此功能号"; }, 1000));
    ASSERT_TRUE(r.runUntil([&] { return r.st.MainChannel.JobTop == 0; }, 60000));
    bool sysinfoRead = false;
    for (const auto& e : r.dev.log()) sysinfoRead = sysinfoRead || (!e.write && e.object == 10003 && e.subindex == 1);
    EXPECT_TRUE(sysinfoRead);
}

}  // namespace
}  // namespace qmx::pages::testing
