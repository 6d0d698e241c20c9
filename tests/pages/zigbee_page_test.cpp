// The ZigBee page and its timing dialog against the simulated device: the
// record read, edited, written and read back on both links, its frames
// written out by hand; the write button's checks and messages; the edit
// handlers; the dialog's 确定 and 取消; the test; the inert page.
#include <gtest/gtest.h>

#include "page_rig.h"

namespace qmx::pages::testing {
namespace {

using sim::ZigbeeFields;

ZigbeeFields deviceRecord() {
    ZigbeeFields z;
    z.logic = 1;
    z.netType = 5;
    z.deviceNo = 65535;
    z.channels = (1u << 11) | (1u << 26) | 0x7FF;  // boxes 0 and 15, and bits no box stands for
    z.mac = {0x00, 0x0A, 0xFF, 0x10, 1, 2, 3, 4};
    z.extPan = {9, 8, 7, 6, 5, 4, 3, 0xAB};
    z.enable = 1;
    z.link = 200;
    z.readInterval = 65535;
    z.writeInterval = 50;
    z.maxWait = 1;
    z.selfTest = 40000;
    return z;
}

// Shows the page by the main window's button and waits for its read. The
// button is enabled by the system information, which these tests skip.
void openPage(PageRig& r) {
    r.f.btShowZigBee.setEnabled(true);
    ASSERT_TRUE(r.f.btShowZigBee.press());
    EXPECT_TRUE(r.w.zigbee.visible());
    ASSERT_TRUE(r.settled());
}

// The start's read of the record goes unanswered, so that the page has
// shown no record before a test's own read.
std::function<void(sim::SimDevice&)> startReadLost(Over over) {
    return [over](sim::SimDevice& d) {
        if (over == Over::Serial) d.faults().setSerial(57, sim::Fault::drop().once());
        else d.faults().setUdp(14000, 1, sim::Fault::drop().once());
    };
}

// The dialog answered by `answer` while it is open.
void scriptDialog(PageRig& r, std::function<void(ZigbeeAdvanceParam&)> answer) {
    r.w.zigbee.runModal = [&r, answer](ui::Form& d) {
        EXPECT_EQ(&d, &r.w.zigbeeAdvance);
        EXPECT_TRUE(r.loop.held());  // the link's events wait meanwhile
        d.show();
        answer(r.w.zigbeeAdvance);
    };
}

void timing(ZigbeeAdvanceParam& d, const char* t1, const char* t2, const char* t3, const char* t4) {
    d.Text1.setText(t1);
    d.Text2.setText(t2);
    d.Text3.setText(t3);
    d.Text4.setText(t4);
}

// The page as the frame of the hand-written example needs it.
void fillExample(ZigBee& p) {
    p.Combo_zlogic.setListIndex(0);
    p.Combo_Nettype.setListIndex(0);
    p.Text_DNO.setText("256");
    for (int j = 0; j < 16; ++j) p.Check1[j].setValue(j == 0);
    for (int i = 0; i < 8; ++i) {
        p.txt_AC[i].setText("0" + std::to_string(i + 1));
        p.txt_EXPAN[i].setText(std::to_string(11 + i));
    }
    p.Zigbee_Enable.setValue(1);
    p.Text_ChainAddr.setText("5");
}

std::vector<std::string> messages(PageRig& r) {
    std::vector<std::string> out;
    for (const auto& m : r.dialogs.messages()) out.push_back(m.text);
    return out;
}

class Zigbee : public ::testing::TestWithParam<Over> {};

TEST_P(Zigbee, ReadEditWriteAndReadBack) {
    PageRig r(GetParam(), startReadLost(GetParam()));
    ZigBee& p = r.w.zigbee;
    sim::setZigbee(r.dev.state(), deviceRecord());
    EXPECT_FALSE(p.Cmd_WritezParam.enabled());
    openPage(r);
    EXPECT_EQ(r.f.Text2.text(), "读取zigbee参数成功");
    EXPECT_TRUE(p.Cmd_WritezParam.enabled());
    EXPECT_EQ(p.Combo_zlogic.text(), "路由设备");
    EXPECT_EQ(p.Combo_Nettype.text(), "网型");
    EXPECT_EQ(p.Text_DNO.text(), "65535");
    EXPECT_EQ(p.txt_AC[0].text(), "0");
    EXPECT_EQ(p.txt_AC[1].text(), "A");
    EXPECT_EQ(p.txt_AC[2].text(), "FF");
    EXPECT_EQ(p.txt_EXPAN[7].text(), "AB");
    EXPECT_EQ(p.Check1[0].value(), 1);
    EXPECT_EQ(p.Check1[14].value(), 0);
    EXPECT_EQ(p.Check1[15].value(), 1);
    EXPECT_EQ(p.Zigbee_Enable.value(), 1);
    EXPECT_EQ(p.Text_ChainAddr.text(), "200");

    // Edits, and new timing words through the dialog, which writes at once.
    p.Check1[0].setValue(0);
    p.Text_DNO.setText("70000");
    EXPECT_EQ(p.Text_DNO.text(), "4464");
    p.txt_AC[3].setText("c3");
    p.Text_ChainAddr.setText("17");
    scriptDialog(r, [](ZigbeeAdvanceParam& d) {
        EXPECT_EQ(d.Text1.text(), "65535");
        EXPECT_EQ(d.Text4.text(), "40000");
        timing(d, "60", "70", "65535", "2");
        d.Cmd_Ok.press();
    });
    ASSERT_TRUE(p.Cmd_Advance.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(r.f.Text2.text(), "写入zigbee参数成功");
    ZigbeeFields want = deviceRecord();
    want.channels = 1u << 26;
    want.deviceNo = 4464;
    want.mac[3] = 0xC3;
    want.link = 17;
    want.readInterval = 60;
    want.writeInterval = 70;
    want.maxWait = 65535;
    want.selfTest = 2;
    EXPECT_EQ(sim::zigbee(r.dev.state()), want);

    ASSERT_TRUE(p.Cmd_ReadzParam.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(p.Text_DNO.text(), "4464");
    EXPECT_EQ(p.txt_AC[3].text(), "C3");
    EXPECT_EQ(p.Check1[0].value(), 0);
    EXPECT_EQ(r.st.ZigbeeMaxWait, -1);  // the pattern FFFF
    EXPECT_TRUE(messages(r).empty());
    EXPECT_TRUE(r.logTags().empty());
}

INSTANTIATE_TEST_SUITE_P(BothLinks, Zigbee, ::testing::Values(Over::Serial, Over::Network),
                         [](const auto& info) { return std::string(name(info.param)); });

TEST(Zigbee, TheRecordOnTheWireWrittenOutByHand) {
    const Bytes record{0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04,
                       0x05, 0x06, 0x07, 0x08, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                       0x01, 0x05, 0x64, 0x00, 0x64, 0x00, 0xE8, 0x03, 0x3C, 0x00};
    for (Over over : {Over::Serial, Over::Network}) {
        SCOPED_TRACE(name(over));
        PageRig r(over);
        ZigBee& p = r.w.zigbee;
        openPage(r);
        fillExample(p);
        scriptDialog(r, [](ZigbeeAdvanceParam& d) {
            timing(d, "100", "100", "1000", "60");
            d.Cmd_Ok.press();
        });
        ASSERT_TRUE(p.Cmd_Advance.press());
        ASSERT_TRUE(r.settled());
        if (over == Over::Serial) {
            Bytes golden{0x55, 0x55, 0x40};
            golden.insert(golden.end(), record.begin(), record.end());
            golden.insert(golden.end(), {0xB2, 0xB8, 0xAA, 0xAA});
            ASSERT_EQ(r.serialRequests(64).size(), 1u);
            EXPECT_EQ(r.serialRequests(64).front(), golden);
        } else {
            ASSERT_EQ(r.netRequests(14000, 1, true).size(), 1u);
            Bytes sent = r.netRequests(14000, 1, true).front();
            sent[6] = sent[7] = 0;  // the invoke ID is the link's own count
            Bytes golden{0x0D, 0x00, 0x00, 0x00, 0x3C, 0x00, 0, 0, 0x00, 0x00, 0xB0, 0x36, 0x01, 0x00, 0x00, 0x00,
                         0x00, 0x00};
            golden.insert(golden.end(), record.begin(), record.end());
            golden.insert(golden.end(), 8, 0x00);
            EXPECT_EQ(sent, golden);
        }
    }
}

TEST(Zigbee, TheWriteButtonRefusesAPageThatDoesNotHold) {
    struct Case {
        const char* what;
        std::function<void(ZigBee&)> spoil;
        std::vector<std::string> messages;
        std::string mask;  // of the record written, when it goes out
    };
    auto zeros = [](ui::ControlArray<ui::TextBox>& boxes) {
        for (int i = 0; i < 8; ++i) boxes[i].setText(i % 2 ? "" : "0");
    };
    const Case cases[] = {
        {"three lines",
         [&](ZigBee& p) {
             p.Check1[0].setValue(0);
             zeros(p.txt_AC);
             zeros(p.txt_EXPAN);
         },
         {"至少选择一个通信信道\n\rMAC地址不能全为零\n\rEXPANID地址不能全为零"}, ""},
        {"EXPANID only", [&](ZigBee& p) { zeros(p.txt_EXPAN); }, {"EXPANID地址不能全为零"}, ""},
        {"disabled, no channel",
         [](ZigBee& p) {
             p.Zigbee_Enable.setValue(0);
             p.Check1[0].setValue(0);
         },
         {}, std::string("\x00\x00\x00\x00", 4)},
        {"channel box 15",
         [](ZigBee& p) {
             p.Check1[0].setValue(0);
             p.Check1[15].setValue(1);
         },
         {}, std::string("\x00\x00\x00\x04", 4)},
        {"bad MAC and EXPANID",
         [](ZigBee& p) {
             p.txt_AC[3].setText("G1");
             p.txt_EXPAN[0].setText("x");
             p.Check1[0].setValue(0);
         },
         {"zigbee参数中的3号Mac地址书写错误"}, ""},
        {"bad EXPANID", [](ZigBee& p) { p.txt_EXPAN[6].setText("-1"); }, {"6号EXPANID地址书写错误"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageRig r;
        ZigBee& p = r.w.zigbee;
        openPage(r);
        fillExample(p);
        c.spoil(p);
        ASSERT_TRUE(p.Cmd_WritezParam.press());
        ASSERT_TRUE(r.settled());
        EXPECT_EQ(messages(r), c.messages);
        const auto sent = r.serialRequests(64);
        if (c.mask.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(std::string(sent.front().begin() + 7, sent.front().begin() + 11), c.mask);
        }
        EXPECT_TRUE(r.logTags().empty());
    }
    // The bad MAC box takes the focus with its text selected.
    PageRig r;
    ZigBee& p = r.w.zigbee;
    openPage(r);
    fillExample(p);
    p.txt_AC[3].setText("G1");
    ASSERT_TRUE(p.Cmd_WritezParam.press());
    EXPECT_EQ(p.activeControl(), &p.txt_AC[3]);
    EXPECT_EQ(p.txt_AC[3].selStart(), 0);
    EXPECT_EQ(p.txt_AC[3].selLength(), 2);
}

// A device number box the write cannot read is refused by name, as every
// refused box of the parameter windows is: the box left empty, and texts
// its edit handler could not read (its trap keeps them as typed). The box
// keeps its text, selected; nothing is queued or sent, no wait runs out,
// and the click's trap leaves its line. The number put right, the write
// goes out.
TEST_P(Zigbee, ADeviceNumberItCannotReadIsRefusedByName) {
    const char* const kRefused = "设备编号应为0到65535之间的数，参数未写入！请核查后再操作";
    struct Case {
        const char* typed;
        std::vector<std::string> tags;
    };
    const std::string click = "Cmd_WritezParam_Click(ZigBee)", edit = "Text_DNO_Change(ZigBee)";
    const Case cases[] = {{"", {click}}, {"1e10", {edit, click}}, {"99999999999", {edit, click}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        PageRig r(GetParam());
        ZigBee& p = r.w.zigbee;
        sim::setZigbee(r.dev.state(), deviceRecord());
        openPage(r);
        fillExample(p);
        p.Text_DNO.setText(c.typed);
        ASSERT_EQ(p.Text_DNO.text(), c.typed);
        r.dialogs.clear();
        r.dev.clearLog();
        ASSERT_TRUE(p.Cmd_WritezParam.press());

        const auto boxes = r.dialogs.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kRefused);
        EXPECT_EQ(boxes[0].title, "提示");
        EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(p.Text_DNO.text(), c.typed);
        EXPECT_TRUE(p.Text_DNO.hasFocus());
        EXPECT_EQ(p.Text_DNO.selStart(), 0);
        EXPECT_EQ(p.Text_DNO.selLength(), static_cast<int>(std::string(c.typed).size()));
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
        EXPECT_FALSE(r.f.Timer2.enabled());
        r.run(12000);
        EXPECT_NE(r.f.Text2.text(), "通讯超时");
        EXPECT_EQ(r.sent(64, 14000, 1, true), 0u);
        EXPECT_FALSE(r.dev.log().empty());  // the poll went on
        EXPECT_EQ(sim::zigbee(r.dev.state()), deviceRecord());
        EXPECT_EQ(r.logTags(), c.tags);

        // The advanced button writes through the same check.
        scriptDialog(r, [](ZigbeeAdvanceParam& d) {
            timing(d, "100", "100", "1000", "60");
            d.Cmd_Ok.press();
        });
        ASSERT_TRUE(p.Cmd_Advance.press());
        ASSERT_TRUE(r.settled());
        EXPECT_EQ(messages(r), (std::vector<std::string>{kRefused, kRefused}));
        EXPECT_EQ(r.sent(64, 14000, 1, true), 0u);
        std::vector<std::string> tags = c.tags;
        tags.push_back(click);
        EXPECT_EQ(r.logTags(), tags);

        // Device number 256 goes out low byte first: record bytes 2 and 3,
        // behind the frame's three bytes or the write's 18-byte header.
        r.dialogs.clear();
        p.Text_DNO.setText("256");
        ASSERT_TRUE(p.Cmd_WritezParam.press());
        ASSERT_TRUE(r.settled());
        EXPECT_TRUE(messages(r).empty());
        ASSERT_EQ(r.sent(64, 14000, 1, true), 1u);
        const Bytes sent = GetParam() == Over::Serial ? r.serialRequests(64).front()
                                                      : r.netRequests(14000, 1, true).front();
        const std::size_t at = GetParam() == Over::Serial ? 3 + 2 : 18 + 2;
        EXPECT_EQ(sent[at], 0x00);
        EXPECT_EQ(sent[at + 1], 0x01);
        EXPECT_EQ(sim::zigbee(r.dev.state()).deviceNo, 256);
        EXPECT_EQ(r.f.Text2.text(), "写入zigbee参数成功");
        EXPECT_EQ(r.logTags(), tags);
    }
}

TEST(Zigbee, EditHandlersKeepEachBoxInItsForm) {
    PageRig r;
    ZigBee& p = r.w.zigbee;
    openPage(r);
    // A third character is dropped and the focus moves on; from the last
    // box to "写入参数".
    p.txt_AC[2].setText("AB");
    EXPECT_NE(p.activeControl(), &p.txt_AC[3]);
    p.txt_AC[2].setText("ABC");
    EXPECT_EQ(p.txt_AC[2].text(), "AB");
    EXPECT_EQ(p.txt_AC[3].text(), "0");  // nothing carried over
    EXPECT_EQ(p.activeControl(), &p.txt_AC[3]);
    p.txt_EXPAN[7].setText("123");
    EXPECT_EQ(p.txt_EXPAN[7].text(), "12");
    EXPECT_EQ(p.activeControl(), &p.Cmd_WritezParam);

    struct Dno { const char* typed; const char* shown; };
    for (Dno c : {Dno{"70000", "4464"}, Dno{"-1", "65535"}, Dno{"12ab", "12"}, Dno{"abc", "0"}, Dno{"", ""}}) {
        p.Text_DNO.setText(c.typed);
        EXPECT_EQ(p.Text_DNO.text(), c.shown) << c.typed;
    }

    // The link address: stored on every edit; a value out of range or a
    // word gives the message and 0.
    struct Addr { const char* typed; const char* shown; int stored; bool message; };
    for (Addr c : {Addr{"255", "255", 255, false}, Addr{"256", "0", 0, true}, Addr{"9", "9", 9, false},
                   Addr{"", "0", 0, false}, Addr{"7", "7", 7, false}, Addr{"ab", "0", 0, true},
                   Addr{"-1", "0", 0, true}}) {
        SCOPED_TRACE(c.typed);
        r.dialogs.clear();
        p.Text_ChainAddr.setText(c.typed);
        EXPECT_EQ(p.Text_ChainAddr.text(), c.shown);
        EXPECT_EQ(r.st.ZigbeeChainAddr, c.stored);
        EXPECT_EQ(messages(r), c.message ? std::vector<std::string>{"输入地址错，请重新输入"}
                                         : std::vector<std::string>{});
    }
    EXPECT_TRUE(r.logTags().empty());
}

TEST(Zigbee, TheDialogChecksItsBoxesAndCancelChangesNothing) {
    PageRig r;
    ZigBee& p = r.w.zigbee;
    ZigbeeAdvanceParam& d = r.w.zigbeeAdvance;
    sim::setZigbee(r.dev.state(), deviceRecord());
    openPage(r);
    const auto before = std::make_tuple(r.st.ZigbeeReadIntv, r.st.ZigbeeWriteIntv, r.st.ZigbeeMaxWait,
                                        r.st.ZigbeeSelfTest);

    // While typing: the range 0..65535, words and empty boxes as out of
    // range, each box with its own message and default.
    struct Typed { ui::TextBox* box; const char* typed; const char* shown; const char* message; };
    const char* const kAtLeast50 = "该数据不合法，请重新输入。该值至少为50";
    const char* const kInvalid = "该数据不合法，请重新输入";
    scriptDialog(r, [&](ZigbeeAdvanceParam&) {
        for (Typed c : {Typed{&d.Text1, " 49 ", "49", nullptr}, Typed{&d.Text1, "", "0", nullptr},
                        Typed{&d.Text1, "70000", "50", kAtLeast50}, Typed{&d.Text1, "ab", "50", kAtLeast50},
                        Typed{&d.Text2, "", "50", kAtLeast50}, Typed{&d.Text2, "-1", "50", kAtLeast50},
                        Typed{&d.Text3, "65536", "0", kInvalid}, Typed{&d.Text3, "65535", "65535", nullptr},
                        Typed{&d.Text4, "x", "0", kInvalid}, Typed{&d.Text4, "", "0", kInvalid}}) {
            SCOPED_TRACE(std::string(c.box->name()) + " \"" + c.typed + "\"");
            r.dialogs.clear();
            c.box->setText(c.typed);
            EXPECT_EQ(c.box->text(), c.shown);
            EXPECT_EQ(messages(r), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        }
        // 确定 checks the lower bounds in order and leaves the dialog open.
        struct Ok { const char* t1; const char* t2; const char* t3; const char* t4; const char* message; };
        for (Ok c : {Ok{"49", "50", "1", "1", "读时间间隔不合法，请重新输入。该值至少为50"},
                     Ok{"50", "49", "0", "0", "写时间间隔不合法，请重新输入。该值至少为50"},
                     Ok{"50", "50", "0", "0", "最大等待时间不能为0，请重新输入"},
                     Ok{"50", "50", "1", "0", "在线自检时间不能为0，请重新输入"}}) {
            SCOPED_TRACE(c.message);
            timing(d, c.t1, c.t2, c.t3, c.t4);
            r.dialogs.clear();
            d.Cmd_Ok.press();
            EXPECT_EQ(messages(r), std::vector<std::string>{c.message});
            EXPECT_TRUE(d.visible());
            EXPECT_EQ(d.Text5.text(), "0");
        }
        d.Cmd_Cancel.press();
        EXPECT_FALSE(d.visible());
    });
    ASSERT_TRUE(p.Cmd_Advance.press());
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(before, std::make_tuple(r.st.ZigbeeReadIntv, r.st.ZigbeeWriteIntv, r.st.ZigbeeMaxWait,
                                      r.st.ZigbeeSelfTest));
    EXPECT_TRUE(r.serialRequests(64).empty());

    // Closed by its frame: a cancel as well.
    scriptDialog(r, [](ZigbeeAdvanceParam& dd) {
        timing(dd, "100", "100", "100", "100");
        dd.unload();
    });
    ASSERT_TRUE(p.Cmd_Advance.press());
    ASSERT_TRUE(r.settled());
    EXPECT_TRUE(r.serialRequests(64).empty());
    EXPECT_EQ(r.st.ZigbeeReadIntv, std::get<0>(before));
}

TEST(Zigbee, TheTestShowsItsResultOnTheSerialLinkOnly) {
    const char* const kTexts[] = {"测试zigbee成功", "测试zigbee失败:  设备未上线", "测试zigbee失败:  设备不通信",
                                  "测试zigbee失败:  未知错误"};
    PageRig r;
    ZigBee& p = r.w.zigbee;
    openPage(r);
    for (std::uint8_t result = 0; result < 4; ++result) {
        r.dev.state().zigbeeTestResult = result;
        ASSERT_TRUE(p.Cmd_TestZigbee.press());
        ASSERT_TRUE(r.dispatched());
        EXPECT_EQ(r.f.Text2.text(), "正在进行zigbee通信测试");
        ASSERT_TRUE(r.settled());
        EXPECT_EQ(r.f.Text2.text(), kTexts[result]);
    }
    EXPECT_EQ(r.serialRequests(65).size(), 4u);

    // The link options' own clicks.
    r.f.optComm[1].setValue(true);
    EXPECT_FALSE(p.Cmd_TestZigbee.visible());
    r.f.optComm[0].setValue(true);
    EXPECT_TRUE(p.Cmd_TestZigbee.visible());
}

TEST(Zigbee, APageStaysInertUntilARecordIsShown) {
    PageRig r(Over::Network, startReadLost(Over::Network));
    ZigBee& p = r.w.zigbee;
    // A logic code without an entry: the variables take the record, the
    // page is not shown live.
    ZigbeeFields z = deviceRecord();
    z.logic = 3;
    sim::setZigbee(r.dev.state(), z);
    openPage(r);
    EXPECT_EQ(r.st.ZigbeeLogic, 3);
    EXPECT_EQ(r.st.ZigbeeChainAddr, 200);
    EXPECT_FALSE(p.Cmd_WritezParam.enabled());
    EXPECT_FALSE(p.Text_DNO.enabled());
    EXPECT_TRUE(p.Text_ChainAddr.enabled());
    EXPECT_EQ(p.Text_DNO.text(), "");
    EXPECT_EQ(r.logTags(), (std::vector<std::string>{"ShowZigbeeParam(Form1)"}));

    // A record cut short: the variables up to the cut, one line, no display.
    z.logic = 2;
    sim::setZigbee(r.dev.state(), z);
    r.dev.faults().setUdp(14000, 1, sim::Fault::shortReply(34 - 25).once());
    p.Cmd_ReadzParam_Click();
    ASSERT_TRUE(r.settled());
    EXPECT_EQ(r.st.ZigbeeLogic, 2);
    EXPECT_EQ(r.st.ZigbeeEnable, 1);
    EXPECT_FALSE(p.Cmd_WritezParam.enabled());
    EXPECT_EQ(r.logTags().size(), 2u);

    // A good record brings it to life; "停止通讯" makes it inert again,
    // the link address excepted.
    z.logic = 0;
    sim::setZigbee(r.dev.state(), z);
    p.Cmd_ReadzParam_Click();
    ASSERT_TRUE(r.settled());
    EXPECT_TRUE(p.Cmd_WritezParam.enabled());
    EXPECT_EQ(p.Combo_zlogic.text(), "协调器");
    ASSERT_TRUE(r.f.cmdStop.press());
    EXPECT_FALSE(p.Cmd_WritezParam.enabled());
    EXPECT_FALSE(p.Cmd_ReadzParam.enabled());
    EXPECT_FALSE(p.txt_AC[0].enabled());
    EXPECT_TRUE(p.Text_ChainAddr.enabled());
}

TEST(Zigbee, TheNetworkLinkStartFillsThePage) {
    // The reads of the record the device receives, from the start on.
    int reads = 0;
    PageRig r(Over::Network, [&reads](sim::SimDevice& d) {
        sim::setZigbee(d.state(), deviceRecord());
        d.setOnLog([&reads](const sim::LogEntry& e) {
            reads += e.link == sim::Link::Udp && !e.write && e.object == 14000 && e.subindex == 1;
        });
    });
    ZigBee& p = r.w.zigbee;
    ASSERT_TRUE(r.settled());
    EXPECT_FALSE(p.visible());
    EXPECT_EQ(p.Text_DNO.text(), "65535");
    EXPECT_EQ(p.Text_ChainAddr.text(), "200");
    EXPECT_TRUE(p.Cmd_WritezParam.enabled());
    EXPECT_EQ(reads, 1);  // by the start
}

}  // namespace
}  // namespace qmx::pages::testing
