// The order in which the subsystems' shares of one link event take effect
// in the program as it is put together. Each effect is recorded as it
// happens, with what the others had done by then; a failing share ends the
// event there, as a failing step ends one procedure, except a share of the
// link choice whose procedure is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/crc.h"
#include "link_rig.h"

namespace qmx::link::testing {
namespace {

const char* const kNetPrompt = "点击“开始”后，请选择设备IP";
const char* const kSerialPrompt = "确保接线无误后，选择通信方式，点击“开始”按钮";

// The link option's effects: the ZigBee page's test button, the RAM test
// button, the status line and the AQ station's link.
struct ChoiceRig : LinkRig {
    std::vector<std::string> seen;

    ChoiceRig() {
        st.AQSerialLink = -1;  // as the serial option leaves it
        f.bt_CheckRAM.onPropertyChanged = [this](ui::Control&, std::string_view p) {
            if (p == "Visible") seen.push_back(std::string("RAM ") + shown(f.bt_CheckRAM.visible()) + context());
        };
    }
    void recordZigbeeTest() {
        ui::CommandButton& b = pages().windows.zigbee.Cmd_TestZigbee;
        b.onPropertyChanged = [this, &b](ui::Control&, std::string_view p) {
            if (p == "Visible")
                seen.push_back(std::string("ZigBee test ") + shown(b.visible()) + ", RAM " +
                               shown(f.bt_CheckRAM.visible()) + context());
        };
    }
    // The ZigBee page's share fails with `failure` when it shows or hides
    // its test button.
    void failZigbeeTest(const Failure& failure) {
        pages().windows.zigbee.Cmd_TestZigbee.onPropertyChanged = [failure](ui::Control&, std::string_view p) {
            if (p == "Visible") throw failure;
        };
    }
    static const char* shown(bool v) { return v ? "shown" : "hidden"; }
    std::string context() const {
        return " | status \"" + f.Text2.text() + "\" | station " + std::to_string(st.AQSerialLink);
    }
};

TEST(EventOrder, LinkChoiceRunsTheSubsystemsInTheProceduresOrder) {
    ChoiceRig r;
    r.recordZigbeeTest();
    r.f.Text2.setText("");

    // Network: the ZigBee test button goes first, then the RAM test
    // button, then the option's own status; the station learns last.
    r.f.optComm[1].setValue(true);
    EXPECT_EQ(r.seen, (std::vector<std::string>{
                          "ZigBee test hidden, RAM shown | status \"\" | station -1",
                          "RAM hidden | status \"\" | station -1",
                      }));
    EXPECT_EQ(r.f.Text2.text(), kNetPrompt);
    EXPECT_EQ(r.st.AQSerialLink, 0);

    // Serial: the option's own status, then the RAM test button, then the
    // ZigBee test button, and again the station last.
    r.seen.clear();
    r.f.optComm[0].setValue(true);
    EXPECT_EQ(r.seen, (std::vector<std::string>{
                          std::string("RAM shown | status \"") + kSerialPrompt + "\" | station 0",
                          std::string("ZigBee test shown, RAM shown | status \"") + kSerialPrompt + "\" | station 0",
                      }));
    EXPECT_EQ(r.st.AQSerialLink, -1);
    EXPECT_TRUE(r.logLines().empty());
}

TEST(EventOrder, AMissingShareIsSkippedAndAnyOtherFailureEndsTheLinkChoice) {
    // The ZigBee page's share failing as a missing method: it is logged and
    // the choice goes on to its end on either option.
    {
        ChoiceRig r;
        r.failZigbeeTest(notBuiltFailure("ShowZigbeeTest"));
        r.f.Text2.setText("");
        r.f.optComm[1].setValue(true);
        EXPECT_EQ(r.seen, std::vector<std::string>{"RAM hidden | status \"\" | station -1"});
        EXPECT_EQ(r.f.Text2.text(), kNetPrompt);
        EXPECT_FALSE(r.f.ComPort.visible());
        EXPECT_FALSE(r.f.ComPort.enabled());
        EXPECT_TRUE(r.f.StartRun.enabled());
        EXPECT_EQ(r.st.AQSerialLink, 0);
        EXPECT_EQ(r.logTexts(), std::vector<std::string>{missing("ShowZigbeeTest")});
        EXPECT_EQ(r.logTags(), std::vector<std::string>{"optComm_Click(Form1)"});
    }
    {
        ChoiceRig r;
        chooseLink(r.f, 1);
        r.st.AQSerialLink = 0;
        r.f.bt_CheckRAM.setVisible(false);
        r.pages().windows.zigbee.Cmd_TestZigbee.setVisible(false);
        r.failZigbeeTest(notBuiltFailure("ShowZigbeeTest"));
        r.seen.clear();
        r.f.optComm[0].setValue(true);
        EXPECT_EQ(r.seen, std::vector<std::string>{std::string("RAM shown | status \"") + kSerialPrompt +
                                                   "\" | station 0"});
        EXPECT_EQ(r.st.AQSerialLink, -1);
        EXPECT_EQ(r.logTexts(), std::vector<std::string>{missing("ShowZigbeeTest")});
    }
    // A share that is built and fails ends the choice where it stands.
    {
        ChoiceRig r;
        r.failZigbeeTest(Failure(failtext::kInvalidCall, 5));
        r.f.Text2.setText("");
        r.f.optComm[1].setValue(true);
        EXPECT_TRUE(r.seen.empty());
        EXPECT_TRUE(r.f.bt_CheckRAM.visible());
        EXPECT_EQ(r.f.Text2.text(), "");
        EXPECT_EQ(r.st.AQSerialLink, -1);
        EXPECT_EQ(r.logTexts(), std::vector<std::string>{failtext::kInvalidCall});
    }
}

// Serial reply 1, the system information: its status text, its decoding,
// then the channel services' follow-up (the mixed zero/full read pushed for
// a voltage channel), and only then the display.
TEST(EventOrder, SystemInformationReplyIsDecodedFollowedUpThenShown) {
    RawRig r;
    // The lists the display chooses from; listing the ports probes and
    // closes them, so the port is opened again.
    r.window.w.shell.InitialComboBox();
    if (!r.comm1.isOpen()) r.comm1.open(r.pty.slavePath(), "9600,N,8,1");
    r.st.AIMixFromDevice = true;  // from the device answering before
    r.st.MainChannel.seed(channels::JOB_CIRCULAR_READ, {});
    std::vector<std::string> seen;
    r.f.txtSeries.onPropertyChanged = [&](ui::Control&, std::string_view p) {
        if (p != "Text") return;
        seen.push_back("shown: status \"" + r.f.Text2.text() + "\", series " + std::to_string(r.st.SysInfo.Series) +
                       ", top job " + std::to_string(r.st.MainChannel.JobStack[r.st.MainChannel.JobTop]) +
                       ", mixed values " + (r.st.AIMixFromDevice ? "this device's" : "none"));
    };
    Bytes payload(104, 0);
    payload[0] = 77;      // series 77
    payload[9] = 1;       // channel 0: a voltage input
    payload[30] = 7;      // device type
    payload[35] = 0x04;   // version 2.604
    payload[36] = 0x26;
    r.reply(1, payload);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "shown: status \"取系统信息\", series 77, top job 89, mixed values none");
    EXPECT_EQ(r.st.MainChannel.JobTop, 1);
}

}  // namespace
}  // namespace qmx::link::testing
