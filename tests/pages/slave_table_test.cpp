// The slave-device table against the simulated device on both links: the
// read series, the rows its replies fill, lost, late and contradicting
// replies, the writes of the marked rows, the boxes that stop a write, the
// read time-out, "退出" and the page reopened.
#include <functional>

#include "pages_rig.h"

namespace qmx::pages::testing {
namespace {

const std::vector<int> kAllRows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// The device's table for most tests: its own defaults (slave i at address
// i + 1, RTU, 1000 ms, function 3; rows 0 and 1 a KVR3300 and a KVR5000,
// the rest unconfigured), row 6 at address 5 and row 3 of a type the list
// does not have.
void deviceTable(sim::DeviceState& s) {
    sim::setSlaveRow(s, 6, {5, 1, 11, 1000, 3});
    sim::setSlaveRow(s, 3, {5, 1, 22, 1000, 3});
}

// What page row i shows of the device's defaults.
std::vector<std::string> defaultRow(int i) {
    const char* type = i == 0 ? "KVR3300" : i == 1 ? "KVR5000" : "未配置设备";
    return rowTexts(std::to_string(i + 1), "ModbusRTU", type, "1000", "3");
}

// When the device took the read of `row` (the first one, -1 when none).
platform::Millis readTime(const PagesRig& r, int row) {
    for (const auto& e : r.dev.log()) {
        const bool serial = e.link == sim::Link::Serial && e.command == 32 && e.request.at(3) == row;
        const bool net = e.link == sim::Link::Udp && !e.write && e.subindex == 14 && e.offset == 256 + row;
        if (serial || net) return e.time;
    }
    return -1;
}

// A fault on the read of one row.
void faultOnRow(PagesRig& r, Link l, int row, sim::Fault f) {
    if (l == Link::Serial) r.dev.faults().setSerialAt(32, static_cast<std::uint8_t>(row), f);
    else r.dev.faults().setUdpAt(10003, 14, static_cast<std::uint16_t>(256 + row), f);
}

Bytes requestOf(const PagesRig& r, const std::function<bool(const sim::LogEntry&)>& which) {
    for (const auto& e : r.dev.log())
        if (which(e)) return e.request;
    return {};
}

TEST(SlaveTable, AFullSeriesFillsEveryRowInOrderOnBothLinks) {
    for (Link l : {Link::Serial, Link::Network}) {
        SCOPED_TRACE(linkName(l));
        PagesRig r;
        deviceTable(r.dev.state());
        r.start(l);
        r.f.btSlaveShow.setEnabled(true);
        r.f.btSlaveShow.onClick();
        // Shown at once, usable only when the series ends.
        EXPECT_TRUE(r.page.visible());
        EXPECT_FALSE(r.page.enabled());
        EXPECT_TRUE(r.f.enabled());
        EXPECT_TRUE(r.page.CheckTimer.enabled());
        ASSERT_TRUE(r.runUntil([&] { return r.page.enabled(); }, 30000));
        EXPECT_EQ(r.rowReads(), kAllRows);
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);

        // The read of row 4 on the wire.
        if (l == Link::Serial) {
            EXPECT_EQ(requestOf(r, [](const auto& e) { return e.command == 32 && e.request.at(3) == 4; }),
                      (Bytes{0x55, 0x55, 0x20, 0x04, 0x01, 0xB3, 0x0A, 0xAA, 0xAA}));
        } else {
            Bytes q = requestOf(r, [](const auto& e) { return e.subindex == 14 && e.offset == 260; });
            ASSERT_EQ(q.size(), 16u);
            q[6] = q[7] = 0;  // the invoke ID
            EXPECT_EQ(q, (Bytes{0x0C, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x13, 0x27, 0x0E, 0x00,
                                0x04, 0x01}));
        }

        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            if (i == 3) {
                EXPECT_EQ(r.row(i), rowTexts("5", "ModbusRTU", "错误！", "1000", "3"));
                EXPECT_EQ(r.page.ComboSlave[i].listIndex(), -1);
                EXPECT_FALSE(r.page.ComboSlave[i].enabled());
            } else if (i == 6) {
                EXPECT_EQ(r.row(i), rowTexts("5", "ModbusRTU", "KVR3300", "1000", "3"));
                EXPECT_TRUE(r.page.ComboSlave[i].enabled());
            } else {
                EXPECT_EQ(r.row(i), defaultRow(i));
            }
            EXPECT_TRUE(r.page.txtAddr[i].enabled());
            EXPECT_TRUE(r.page.txtScanNo[i].enabled());
            EXPECT_NE(r.page.Label6[i].backColor(), kRowChanged);
            EXPECT_EQ(r.page.Label6[i].caption(), std::to_string(i) + "号从设备");
        }
        EXPECT_EQ(r.marked(), 0);
        EXPECT_FALSE(r.page.Command1.enabled());
        EXPECT_FALSE(r.page.CheckTimer.enabled());
        EXPECT_EQ(r.f.Text2.text(), l == Link::Serial ? "读从设备信息成功" : "读从设备配置信息成功");
        EXPECT_TRUE(r.logLines().empty());
        EXPECT_TRUE(r.dialogs.messages().empty());
    }
}

// Each reply fills the row its own request named: a lost reply leaves its
// row empty and moves no other row; a reply whose first byte names another
// row fills nothing and leaves the wait to run out.
TEST(SlaveTable, LostLateAndContradictingReplies) {
    struct Case {
        const char* name;
        std::function<void(PagesRig&, Link)> setup;
        std::function<void(PagesRig&, Link)> check;
    };
    auto rowsAsDevice = [](PagesRig& r, std::initializer_list<int> empty) {
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            if (std::find(empty.begin(), empty.end(), i) != empty.end())
                EXPECT_EQ(r.row(i), rowTexts("", "", "", "", ""));
            else
                EXPECT_EQ(r.row(i), defaultRow(i));
        }
    };
    const Case cases[] = {
        {"slave 4's reply lost",
         [](PagesRig& r, Link l) { faultOnRow(r, l, 4, sim::Fault::drop()); },
         [&](PagesRig& r, Link) {
             rowsAsDevice(r, {4});
             EXPECT_EQ(r.rowReads(), kAllRows);  // not asked again
             EXPECT_GE(readTime(r, 5) - readTime(r, 4), 2000);
             EXPECT_TRUE(r.logLines().empty());
         }},
        {"the last row's reply lost: its time-out ends the series",
         [](PagesRig& r, Link l) { faultOnRow(r, l, 15, sim::Fault::drop()); },
         [&](PagesRig& r, Link) {
             rowsAsDevice(r, {15});
             EXPECT_GE(r.loop.now() - readTime(r, 15), 2000);
             EXPECT_EQ(r.f.Text2.text(), "通讯超时");
         }},
        {"slave 4 answers after its wait",
         [](PagesRig& r, Link l) { faultOnRow(r, l, 4, sim::Fault::late(3000)); },
         [&](PagesRig& r, Link l) {
             // The network reply still answers its own request and fills its
             // row; on the serial line it arrives while another row is read
             // and names row 4: it fills nothing.
             r.run(2000);
             if (l == Link::Network) {
                 rowsAsDevice(r, {});
                 EXPECT_TRUE(r.logLines().empty());
             } else {
                 rowsAsDevice(r, {4});
                 EXPECT_EQ(r.logTags(), std::vector<std::string>{"DistributeSlaveInfo(Form1)"});
             }
         }},
        {"slave 2's reply names row 9",
         [](PagesRig& r, Link) { r.dev.state().slaveRows[2][0] = 9; },
         [&](PagesRig& r, Link) {
             rowsAsDevice(r, {2});
             EXPECT_GE(readTime(r, 3) - readTime(r, 2), 2000);  // its wait ran out
             EXPECT_EQ(r.logTags(), std::vector<std::string>{"DistributeSlaveInfo(Form1)"});
             EXPECT_EQ(r.logTexts(), std::vector<std::string>{"从设备信息应答为9号从设备，读的是2号从设备"});
         }},
        {"slave 5's reply leaves its row index 0",
         [](PagesRig& r, Link) { r.dev.state().slaveRows[5][0] = 0; },
         [&](PagesRig& r, Link) {
             rowsAsDevice(r, {});
             EXPECT_LT(readTime(r, 6) - readTime(r, 5), 2000);
             EXPECT_TRUE(r.logLines().empty());
         }},
    };
    for (const Case& c : cases) {
        for (Link l : {Link::Serial, Link::Network}) {
            SCOPED_TRACE(std::string(c.name) + ", " + linkName(l));
            PagesRig r;
            r.start(l);
            c.setup(r, l);
            ASSERT_TRUE(r.openAndRead());
            EXPECT_TRUE(r.page.enabled());
            c.check(r, l);
        }
    }
}

// A network reply cut inside the scan period: the fields before it are
// shown, the rest of the row stays empty, one log line; the row counts as
// read and the series goes on.
TEST(SlaveTable, AShortNetworkReplyFillsTheWholeFieldsBeforeTheCut) {
    PagesRig r;
    r.startNetwork();
    faultOnRow(r, Link::Network, 8, sim::Fault::shortReply(3));
    ASSERT_TRUE(r.openAndRead());
    EXPECT_EQ(r.row(8), rowTexts("9", "ModbusRTU", "未配置设备", "", ""));
    EXPECT_FALSE(r.page.txtScanTime[8].enabled());
    EXPECT_TRUE(r.page.ComboSlave[8].enabled());
    EXPECT_EQ(r.row(9), defaultRow(9));
    EXPECT_EQ(r.row(15), defaultRow(15));
    EXPECT_LT(readTime(r, 9) - readTime(r, 8), 2000);
    EXPECT_EQ(r.logTags(), std::vector<std::string>{"DistributeSlaveInfo(Form1)"});
    EXPECT_EQ(r.marked(), 0);
}

TEST(SlaveTable, RowFieldsAsTheyAreShown) {
    PagesRig r;
    auto& s = r.dev.state();
    sim::setSlaveRow(s, 0, {0, 2, 29, 0xFFFF, 255});  // ASCII, KVR5AAQ (code 29, list 20)
    sim::setSlaveRow(s, 1, {255, 0, 33, 0, 0});       // no format, KVR5ADQ (code 33, list 19)
    sim::setSlaveRow(s, 2, {17, 3, 11, 1000, 3});     // a format the list does not have
    sim::setSlaveRow(s, 4, {9, 1, 254, 7, 16});
    r.startSerial();
    ASSERT_TRUE(r.openAndRead());
    auto& p = r.page;

    EXPECT_EQ(r.row(0), rowTexts("0", "ModbusASCII", "KVR5AAQ", "65535", "255"));
    EXPECT_EQ(p.ComboCommType[0].listIndex(), 1);
    EXPECT_EQ(p.ComboSlave[0].listIndex(), 20);

    // No format: nothing selected, and the box stays as the fill left it.
    EXPECT_EQ(r.row(1), rowTexts("255", "", "KVR5ADQ", "0", "0"));
    EXPECT_EQ(p.ComboSlave[1].listIndex(), 19);
    EXPECT_EQ(p.ComboCommType[1].listIndex(), -1);
    EXPECT_FALSE(p.ComboCommType[1].enabled());

    // Format 3: the address only; the row counts as filled.
    EXPECT_EQ(r.row(2), rowTexts("17", "", "", "", ""));
    EXPECT_TRUE(p.txtAddr[2].enabled());
    for (ui::Widget* c : {static_cast<ui::Widget*>(&p.ComboCommType[2]), static_cast<ui::Widget*>(&p.ComboSlave[2]),
                          static_cast<ui::Widget*>(&p.txtScanTime[2]), static_cast<ui::Widget*>(&p.txtScanNo[2])})
        EXPECT_FALSE(c->enabled());
    EXPECT_EQ(r.logTags(), std::vector<std::string>{"DistributeSlaveInfo(Form1)"});

    EXPECT_EQ(r.row(4), rowTexts("9", "ModbusRTU", "其它设备", "7", "16"));
    EXPECT_EQ(r.row(5), defaultRow(5));
    EXPECT_EQ(r.marked(), 0);
}

// Rows 3 and 7 edited (row 3 twice): one write each, in row order, and
// nothing more; the device holds what the page showed.
TEST(SlaveTable, MarkedRowsAreWrittenOnceEachInRowOrder) {
    for (Link l : {Link::Serial, Link::Network}) {
        SCOPED_TRACE(linkName(l));
        PagesRig r;
        deviceTable(r.dev.state());
        r.start(l);
        ASSERT_TRUE(r.openAndRead());
        auto& p = r.page;
        ASSERT_TRUE(p.txtAddr[7].typeText("70"));
        ASSERT_TRUE(p.txtScanTime[7].typeText("65535"));
        ASSERT_TRUE(p.ComboCommType[7].pickItem(1));
        ASSERT_TRUE(p.txtAddr[3].typeText("31"));
        ASSERT_TRUE(p.txtAddr[3].typeText("32"));
        EXPECT_EQ(r.marked(), 2);
        EXPECT_EQ(p.Label6[3].backColor(), kRowChanged);
        EXPECT_EQ(p.Label6[7].backColor(), kRowChanged);
        EXPECT_NE(p.Label6[4].backColor(), kRowChanged);
        EXPECT_TRUE(p.Command1.enabled());

        r.dev.clearLog();
        ASSERT_TRUE(p.Command1.press());
        EXPECT_FALSE(p.enabled());
        ASSERT_TRUE(r.runUntil([&] { return r.f.Text2.text() == "写从设备信息成功"; }, 3000));
        ASSERT_TRUE(r.runUntil([&] { return r.st.MainChannel.JobTop == 0; }, 5000));
        r.run(3000);
        EXPECT_EQ(r.rowsWritten(), (std::vector<int>{3, 7}));
        const auto blocks = r.rowWrites();
        ASSERT_EQ(blocks.size(), 2u);
        // Row 3 keeps the type code it was read with (22).
        EXPECT_EQ(blocks[0], (Bytes{3, 1, 0, 0, 32, 1, 22, 0, 0xE8, 0x03, 3, 0}));
        EXPECT_EQ(blocks[1], (Bytes{7, 1, 0, 0, 70, 2, 0xFF, 0, 0xFF, 0xFF, 3, 0}));
        EXPECT_EQ(sim::slaveRow(r.dev.state(), 3), (sim::SlaveRowFields{32, 1, 22, 1000, 3}));
        EXPECT_EQ(sim::slaveRow(r.dev.state(), 7), (sim::SlaveRowFields{70, 2, 255, 65535, 3}));

        EXPECT_EQ(r.marked(), 0);
        for (int i = 0; i < 16; ++i) EXPECT_NE(p.Label6[i].backColor(), kRowChanged) << i;
        EXPECT_EQ(p.Label6[3].backColor(), kRowUnchanged);
        EXPECT_TRUE(p.enabled());
        EXPECT_FALSE(p.Command1.enabled());
        EXPECT_EQ(p.iHandle, 7);
        EXPECT_TRUE(r.logLines().empty());
    }
}

TEST(SlaveTable, SerialWriteFramesOfARowAsRead) {
    PagesRig r;
    deviceTable(r.dev.state());
    r.startSerial();
    ASSERT_TRUE(r.openAndRead());
    // Edited back to what was read: the row goes out as the device sent it.
    for (int row : {6, 3}) {
        ASSERT_TRUE(r.page.txtAddr[row].typeText("9"));
        ASSERT_TRUE(r.page.txtAddr[row].typeText("5"));
    }
    r.dev.clearLog();
    ASSERT_TRUE(r.writeAndWait());
    std::vector<Bytes> frames;
    for (const auto& e : r.dev.log())
        if (e.command == 33) frames.push_back(e.request);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (Bytes{0x55, 0x55, 0x21, 0x03, 0x01, 0x00, 0x00, 0x05, 0x01, 0x16, 0x00, 0xE8, 0x03, 0x03,
                                0x00, 0x69, 0xAB, 0xAA, 0xAA}));
    EXPECT_EQ(frames[1], (Bytes{0x55, 0x55, 0x21, 0x06, 0x01, 0x00, 0x00, 0x05, 0x01, 0x0B, 0x00, 0xE8, 0x03, 0x03,
                                0x00, 0x66, 0x2A, 0xAA, 0xAA}));
}

// A marked row whose box does not convert: nothing goes out for it, the
// write jobs leave the stack, the row stays marked and the user is told
// which box, and where it is.
TEST(SlaveTable, ABoxThatDoesNotConvertStopsTheWritesAndSaysWhich) {
    struct Case {
        const char* name;
        std::function<ui::Widget&(SlaveInfoForm&)> edit;  // makes row 3's box bad, returns it
        const char* message;
        std::function<void(SlaveInfoForm&)> mend;
    };
    const Case cases[] = {
        {"empty address",
         [](SlaveInfoForm& p) -> ui::Widget& {
             p.txtAddr[3].typeText("");
             return p.txtAddr[3];
         },
         "3号从设备的设备地址应为0~255的整数", [](SlaveInfoForm& p) { p.txtAddr[3].typeText("44"); }},
        {"address 256",
         [](SlaveInfoForm& p) -> ui::Widget& {
             p.txtAddr[3].typeText("256");
             return p.txtAddr[3];
         },
         "3号从设备的设备地址应为0~255的整数", [](SlaveInfoForm& p) { p.txtAddr[3].typeText("255"); }},
        {"scan period 65536",
         [](SlaveInfoForm& p) -> ui::Widget& {
             p.txtScanTime[3].typeText("65536");
             return p.txtScanTime[3];
         },
         "3号从设备的扫描周期应为0~65535的整数", [](SlaveInfoForm& p) { p.txtScanTime[3].typeText("65535"); }},
        {"scan function not a number",
         [](SlaveInfoForm& p) -> ui::Widget& {
             p.txtScanNo[3].typeText("3x");
             return p.txtScanNo[3];
         },
         "3号从设备的扫描功能号应为0~255的整数", [](SlaveInfoForm& p) { p.txtScanNo[3].typeText("4"); }},
        {"a type the list does not have",
         [](SlaveInfoForm& p) -> ui::Widget& {
             p.ComboSlave[3].typeText("KVR9999");
             p.txtScanNo[3].typeText("5");  // the typed text alone marks nothing
             return p.ComboSlave[3];
         },
         "3号从设备的从设备类型应为列表中的类型", [](SlaveInfoForm& p) { p.ComboSlave[3].pickItem(2); }},
    };
    for (const Case& c : cases) {
        for (Link l : {Link::Serial, Link::Network}) {
            if (l == Link::Network && std::string(c.name) != "empty address") continue;
            SCOPED_TRACE(std::string(c.name) + ", " + linkName(l));
            PagesRig r;
            r.start(l);
            ASSERT_TRUE(r.openAndRead());
            auto& p = r.page;
            ASSERT_TRUE(p.txtScanNo[1].typeText("8"));
            ASSERT_TRUE(p.txtScanNo[7].typeText("9"));
            ui::Widget& bad = c.edit(p);
            ASSERT_EQ(r.marked(), 3);
            r.dev.clearLog();
            ASSERT_TRUE(p.Command1.press());
            const std::int16_t writeJob = l == Link::Serial ? JOB_WRITE_SLAVE_INFO : NET_JOB_WRITE_SLAVE_INFO;
            ASSERT_TRUE(r.runUntil([&] { return r.dialogs.messages().size() == 1; }, 10000));
            // Row 1 went first; row 3 stopped the run, row 7 waits with it.
            EXPECT_EQ(r.stacked(writeJob), 0);
            EXPECT_FALSE(r.f.Timer2.enabled());
            EXPECT_EQ(r.dialogs.messages()[0].text, c.message);
            EXPECT_EQ(p.activeControl(), &bad);
            EXPECT_TRUE(p.enabled());
            EXPECT_TRUE(p.Command1.enabled());
            EXPECT_TRUE(r.st.SlaveChanged[3]);
            EXPECT_TRUE(r.st.SlaveChanged[7]);
            EXPECT_EQ(p.Label6[3].backColor(), kRowChanged);
            EXPECT_EQ(r.logTags(),
                      std::vector<std::string>{l == Link::Serial ? "SetSlaveInfo(Form1)" : "StoreSlaveInfo(Form1)"});
            EXPECT_EQ(r.logTexts(), std::vector<std::string>{c.message});
            r.run(3000);
            EXPECT_EQ(r.rowsWritten(), std::vector<int>{1});

            // Mended, the next "写入" writes the two rows left.
            c.mend(p);
            ASSERT_TRUE(r.writeAndWait());
            EXPECT_EQ(r.rowsWritten(), (std::vector<int>{1, 3, 7}));
            EXPECT_EQ(r.marked(), 0);
            EXPECT_EQ(r.dialogs.messages().size(), 1u);
        }
    }
}

TEST(SlaveTable, FiveSecondsWithoutAnAnswerCloseThePage) {
    PagesRig r;
    r.startSerial();
    r.dev.faults().setSerial(32, sim::Fault::drop());
    r.f.btSlaveShow.setEnabled(true);
    r.f.btSlaveShow.onClick();
    r.run(4900);
    EXPECT_TRUE(r.page.visible());
    EXPECT_TRUE(r.dialogs.messages().empty());
    r.run(200);
    ASSERT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_EQ(r.dialogs.messages()[0].text, "读取从设备信息失败");
    EXPECT_EQ(r.dialogs.messages()[0].title, "系统提示");
    EXPECT_FALSE(r.page.visible());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.row(i), rowTexts("", "", "", "", "")) << i;
    EXPECT_TRUE(r.f.enabled());
    EXPECT_FALSE(r.page.CheckTimer.enabled());
}

TEST(SlaveTable, TheLinkStopLeavesThePageUsable) {
    PagesRig r;
    r.startSerial();
    r.dev.faults().setSerial(32, sim::Fault::drop());
    r.f.btSlaveShow.setEnabled(true);
    r.f.btSlaveShow.onClick();
    r.run(1000);
    ASSERT_FALSE(r.page.enabled());
    r.link.cmdStop_Click();
    EXPECT_TRUE(r.page.enabled());
}

// "退出" empties the rows and marks nothing; a mark made before it stays,
// and the rows read again on the next opening mark nothing either.
TEST(SlaveTable, ExitEmptiesTheRowsAndKeepsTheMarks) {
    PagesRig r;
    r.startSerial();
    ASSERT_TRUE(r.openAndRead());
    ASSERT_TRUE(r.page.txtScanTime[2].typeText("1500"));
    ASSERT_TRUE(r.page.Command2.press());
    EXPECT_FALSE(r.page.visible());
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(r.row(i), rowTexts("", "", "", "", "")) << i;
        EXPECT_FALSE(r.page.txtAddr[i].enabled()) << i;
        EXPECT_EQ(r.page.Label6[i].backColor(), kRowUnchanged) << i;
    }
    EXPECT_EQ(r.marked(), 1);
    EXPECT_TRUE(r.st.SlaveChanged[2]);

    ASSERT_TRUE(r.openAndRead());
    EXPECT_EQ(r.row(2), defaultRow(2));
    EXPECT_EQ(r.marked(), 1);
    EXPECT_FALSE(r.page.Command1.enabled());
    // The next edit enables "写入", which writes the row marked before too,
    // with what it shows now.
    ASSERT_TRUE(r.page.txtAddr[9].typeText("99"));
    r.dev.clearLog();
    ASSERT_TRUE(r.writeAndWait());
    EXPECT_EQ(r.rowsWritten(), (std::vector<int>{2, 9}));
    EXPECT_EQ(sim::slaveRow(r.dev.state(), 2), (sim::SlaveRowFields{3, 1, 255, 1000, 3}));
}

TEST(SlaveTable, EndToEndReadEditWriteAndReadBack) {
    for (Link l : {Link::Serial, Link::Network}) {
        SCOPED_TRACE(linkName(l));
        PagesRig r;
        r.start(l);
        ASSERT_TRUE(r.openAndRead());
        auto& p = r.page;
        ASSERT_TRUE(p.txtAddr[2].typeText("42"));
        ASSERT_TRUE(p.ComboSlave[9].pickItem(3));  // LPF1000, code 4
        ASSERT_TRUE(p.txtScanTime[9].typeText("2500"));
        ASSERT_TRUE(r.writeAndWait());
        ASSERT_TRUE(p.Command2.press());
        r.dev.clearLog();
        ASSERT_TRUE(r.openAndRead());
        EXPECT_EQ(r.rowReads(), kAllRows);
        EXPECT_EQ(r.row(2), rowTexts("42", "ModbusRTU", "未配置设备", "1000", "3"));
        EXPECT_EQ(r.row(9), rowTexts("10", "ModbusRTU", "LPF1000", "2500", "3"));
        EXPECT_EQ(sim::slaveRow(r.dev.state(), 9), (sim::SlaveRowFields{10, 1, 4, 2500, 3}));
        EXPECT_EQ(r.marked(), 0);
        EXPECT_TRUE(r.logLines().empty());
    }
}

}  // namespace
}  // namespace qmx::pages::testing
