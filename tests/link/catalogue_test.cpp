// Every job of the serial catalogue, dispatched once: what the status line
// shows, what goes out on the line (built by the dispatcher or by the
// job's own procedure), what reply length is waited for, how long the pump
// waits and what else changes. The expected values are the catalogue's,
// written out here.
#include <gtest/gtest.h>

#include <map>

#include "link_rig.h"

namespace qmx::link::testing {
namespace {

struct CatalogueRig : RawRig {
    CatalogueRig() {
        // What the main window's own builders read: a MAC address, a
        // gateway and mask, values read from this device for job 90, the
        // AQ zero/full points.
        for (int k = 0; k < 6; ++k) f.txt_MAC[k].setText("0" + std::to_string(k));
        for (int k = 0; k < 4; ++k) {
            f.txtGate[k].setText("0");
            f.txtSubNet[k].setText("0");
        }
        st.AIMixFromDevice = true;
        for (int k = 0; k < 16; ++k) {
            f.txt_AQV[k].setText("0");
            f.txt_AQM[k].setText("0");
        }
        mainwin::ProgressStart(f, 100, false);
        f.ProgressTimer.setEnabled(false);
        f.Timer1.setInterval(300);
        f.Timer1.setEnabled(true);
        f.Timer2.setEnabled(false);
        f.timMscon.setInterval(5000);
    }

    // One tick with `job` on top, pushed with `arg`.
    void dispatchOne(std::int16_t job, std::int32_t arg = 0) {
        st.MainChannel.seed(channels::JOB_CIRCULAR_READ, {});
        st.MainChannel.push(job, arg);
        link.Timer1_Timer();
    }
};

struct Job {
    std::int16_t job;
    const char* status;  // nullptr: the line stays empty
    int command;
    int sendLen;
    int replyLen;
    int wait;           // 0: the pump goes on
    const char* built;  // the procedure that builds it; nullptr: the dispatcher builds it
};

// The catalogue of the serial link.
const Job kJobs[] = {
    {1, nullptr, 1, 7, 111, 0, nullptr},
    {2, nullptr, 2, 7, 51, 0, nullptr},
    {3, nullptr, 3, 7, 51, 0, nullptr},
    {5, "正在写入传感器类型，请等待", 5, 18, 18, 5000, "SetSensorType"},
    {6, "正在写入零点数据，请等待", 6, 51, 51, 5000, "SetZero"},
    {7, "正在写入满度数据，请等待", 7, 51, 51, 5000, "SetFull"},
    {9, "读工程校准值", 18, 7, 29, 0, nullptr},
    {10, "正在写入AQ工程校准值", 10, 23, 23, 2000, nullptr},
    {11, "正在写入自增益校准值，请等待", 11, 8, 14, 20000, nullptr},
    {12, "写工程校准值", 17, 29, 29, 1000, nullptr},
    {14, "正在写入DO数据，请等待", 14, 8, 8, 5000, "WriteDo"},
    {15, "读DeviceID、PDTag", 21, 7, 71, 0, nullptr},
    {16, "正在写入AO数据，请等待", 16, 23, 23, 5000, nullptr},
    {17, "正在写DeviceID、PDTag", 22, 71, 71, 2000, nullptr},
    {18, "正在读实时时钟", 19, 7, 15, 2000, nullptr},
    {19, "正在写实时时钟", 20, 15, 15, 2000, "WriteClock_S"},
    {23, "正在读取小灯状态", 23, 7, 25, 2000, nullptr},
    {24, "正在写入小灯状态", 24, 25, 25, 2000, "SetLightState"},
    {32, "正在读从设备信息", 32, 9, 19, 2000, nullptr},
    {34, "输出或写入AQ零点满度信息", 34, 40, 40, 2000, nullptr},
    {35, "正在读AQ零点满度信息", 35, 7, 71, 1000, nullptr},
    {36, "正在写设备MAC地址", 36, 13, 13, 1000, nullptr},
    {37, "正在读设备MAC地址", 37, 7, 13, 1000, nullptr},
    {38, "正在写AQ通道类型", 38, 15, 15, 5000, nullptr},
    {39, "正在读AQ通道类型", 39, 7, 15, 1000, nullptr},
    {41, "正在写AQ转DQ状态信息", 41, 8, 8, 4000, nullptr},
    {42, "正在读AQ转DQ状态", 42, 7, 8, 2000, nullptr},
    {43, "正在写停止下位机运行并清除下位机指令命令", 43, 7, 7, 3000, "ClearCode"},
    {49, "正在启动下位机运行或停止状态", 49, 8, 8, 3000, "RunStop"},
    {50, "正在刷新AI报警灯状态", 50, 7, 40, 3000, nullptr},
    {51, "正在写AI报警上下限值", 51, 39, 39, 3000, nullptr},
    {55, "正在保存系统参数", 55, 7, 7, 1000, nullptr},
    {56, "正在恢复系统参数", 56, 7, 7, 1000, nullptr},
    {57, "正在读取zigbee配置参数", 57, 7, 41, 1000, nullptr},
    {60, "正在写入冷端校准值", 60, 9, 9, 1000, nullptr},
    {61, "正在写入内部AI工程校准值", 61, 23, 7, 1000, nullptr},
    {62, "正在读取内部AI工程校准值", 62, 7, 23, 1000, nullptr},
    {64, "正在写入zigbee配置参数", 64, 41, 41, 1000, "WriteZigbeeParam"},
    {65, "正在进行zigbee通信测试", 65, 7, 9, 12000, nullptr},
    {66, "正在读取控制参数", 75, 7, 249, 10000, nullptr},
    {67, "正在写入控制参数", 76, 249, 7, 10000, "WriteCtrl"},
    {68, "正在读取SM区数据", 73, 7, 519, 10000, nullptr},
    {69, "正在写入SM区数据", 74, 519, 7, 10000, "WriteSM"},
    {70, "正在读取转发参数", 68, 7, 495, 10000, nullptr},
    {71, "正在写入转发参数", 69, -1, 7, 10000, "WriteResend"},
    {72, "正在转换设备类型", 63, 7, 7, 12000, nullptr},
    {73, "正在读取冗余信息", 70, 7, 215, 10000, nullptr},
    {74, "正在写入冗余信息", 71, 215, 7, 10000, "WriteRongyu"},
    {75, "正在读取网关信息", 77, 7, 15, 1000, nullptr},
    {76, "正在写入网关信息", 78, 15, 7, 3000, nullptr},
    {77, "正在读取从设备转发信息", 66, 7, 71, 3000, nullptr},
    {78, "正在写入从设备转发信息", 67, 71, 7, 3000, "WriteSlave"},
    {80, "正在恢复默认参数", 52, 7, 7, 12000, nullptr},
    {81, "正在恢复默认参数", 56, 10, 7, 12000, nullptr},
    {82, "正在读Profibus状态", 79, 7, 8, 2000, nullptr},
    {83, "正在写Profibus状态", 80, 8, 8, 3000, nullptr},
    {89, "正在读取AI混合型零点满度值", 89, 7, 267, 1000, nullptr},
    {90, "正在写入AI混合型零点满度值", 90, 267, 267, 1000, nullptr},
};

// True when the frame's checksum, run over command, payload and the two
// checksum bytes, gives 0, and its markers are in place.
bool wellFramed(const Bytes& fr) {
    if (fr.size() < 7) return false;
    if (fr[0] != 0x55 || fr[1] != 0x55 || fr[fr.size() - 2] != 0xAA || fr[fr.size() - 1] != 0xAA) return false;
    return common::CrcCheck(common::slice(fr, 2, fr.size() - 4)) == 0;
}

// The page windows' builders read their own window, which nothing has
// filled here: each stops in its own trap and sends nothing.
const std::map<std::int16_t, std::string> kPageTraps = {
    {67, "WriteCtrl(Form_Ctrl)"},     {69, "WriteSM(Form_SM)"},         {71, "WriteResend(Form_Resend)"},
    {74, "WriteRongyu(Form_Rongyu)"}, {78, "WriteSlave(Form_Resend_Slave)"},
};

TEST(SerialCatalogue, EveryJob) {
    for (const Job& j : kJobs) {
        SCOPED_TRACE("job " + std::to_string(j.job));
        CatalogueRig r;
        for (int i = 0; i < 8; ++i) r.f.txt_LeiCkeck[i].setText("0");
        for (int i = 0; i < 11; ++i) r.f.prjTxt[i].setText("0");
        // The zero and full rows of the channel table.
        for (int i = 11; i < 33; ++i) r.f.ChnlDis[i].setText("0");
        r.dispatchOne(j.job);
        EXPECT_EQ(r.f.Text2.text(), j.status ? j.status : "");
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
        if (j.wait > 0) {
            EXPECT_FALSE(r.f.Timer1.enabled());
            EXPECT_TRUE(r.f.Timer2.enabled());
            EXPECT_EQ(r.f.Timer2.interval(), j.wait);
        } else {
            EXPECT_TRUE(r.f.Timer1.enabled());
            EXPECT_FALSE(r.f.Timer2.enabled());
        }
        EXPECT_EQ(r.f.Timer1.interval(), 300);
        // One request on the line, whoever builds it.
        const Bytes wire = r.wire();
        SCOPED_TRACE(j.built ? j.built : "dispatcher");
        if (const auto trap = kPageTraps.find(j.job); trap != kPageTraps.end()) {
            EXPECT_TRUE(wire.empty());
            EXPECT_EQ(r.logTags(), std::vector<std::string>{trap->second});
        } else if (j.sendLen > 0) {
            EXPECT_EQ(static_cast<int>(wire.size()), j.sendLen);
            EXPECT_EQ(r.st.MainChannel.SendLen, j.sendLen);
        } else {
            EXPECT_GE(wire.size(), 7u);
        }
        if (!kPageTraps.contains(j.job)) {
            EXPECT_TRUE(r.logTags().empty()) << ::testing::PrintToString(r.logTags());
            if (wire.size() >= 7) {
                EXPECT_EQ(wire[2], j.command);
                EXPECT_TRUE(wellFramed(wire));
            }
            EXPECT_EQ(r.comm1.rThreshold(), j.replyLen);
            EXPECT_EQ(r.st.MainChannel.ReplyLen, j.replyLen);
        }
        // The row announces the same request: the late-reply rule keys on it.
        const JobRow* row = r.link.serialJobs().find(j.job);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->command, j.command);
        if (j.sendLen > 0 && row->sendLen > 0) {
            EXPECT_EQ(row->sendLen, j.sendLen);
        }
        if (row->replyLen > 0) {
            EXPECT_EQ(row->replyLen, j.replyLen);
        }
        EXPECT_EQ(row->wait.ms, j.wait);
    }
}

TEST(SerialCatalogue, JobsWithoutARow) {
    for (std::int16_t job : {0, 20, 21, 22, 25, 31, 48, 52, 53, 54, 58, 59, 63, 79, 84, 88, 91, 100, -1}) {
        CatalogueRig r;
        r.dispatchOne(job);
        EXPECT_EQ(r.f.Text2.text(), "无此功能号") << job;
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
        EXPECT_TRUE(r.f.Timer1.enabled());
        EXPECT_TRUE(r.wire().empty());
    }
}

TEST(SerialCatalogue, PayloadsTheDispatcherBuilds) {
    {
        CatalogueRig r;
        r.st.ColdCalValue = -2;
        r.dispatchOne(60);
        const Bytes w = r.wire();
        ASSERT_EQ(w.size(), 9u);
        EXPECT_EQ(w[3], 0xFE);
        EXPECT_EQ(w[4], 0xFF);
    }
    {
        // Texts 1, -1 and 70000: the low 16 bits of each.
        CatalogueRig r;
        const char* texts[8] = {"1", "-1", "70000", "2", "+4", "0", "32767", "-32768"};
        for (int i = 0; i < 8; ++i) r.f.txt_LeiCkeck[i].setText(texts[i]);
        r.dispatchOne(61);
        const Bytes w = r.wire();
        ASSERT_EQ(w.size(), 23u);
        const Bytes payload(w.begin() + 3, w.begin() + 19);
        EXPECT_EQ(payload, (Bytes{0x01, 0x00, 0xFF, 0xFF, 0x70, 0x11, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0xFF, 0x7F,
                                  0x00, 0x80}));
        EXPECT_TRUE(wellFramed(w));
    }
    {
        // Restore of selected groups: the guard pattern, then the mask the
        // job carries, in a frame of 10 bytes with the command of job 56.
        CatalogueRig r;
        r.dispatchOne(81, 0x2C);
        const Bytes w = r.wire();
        ASSERT_EQ(w.size(), 10u);
        EXPECT_EQ(w[2], 56);
        EXPECT_EQ(w[3], 0x5A);
        EXPECT_EQ(w[4], 0xA5);
        EXPECT_EQ(w[5], 0x2C);
    }
    for (int checked : {0, 1}) {
        CatalogueRig r;
        r.f.ckProfibus.setValue(checked);
        r.dispatchOne(83);
        const Bytes w = r.wire();
        ASSERT_EQ(w.size(), 8u);
        EXPECT_EQ(w[3], checked);
    }
    {
        CatalogueRig r;
        for (std::size_t i = 0; i < 11; ++i) {
            r.st.VZero[i] = static_cast<std::int32_t>(0x01000000 + i);
            r.st.VFull[i] = static_cast<std::int32_t>(0x02000000 + i);
            r.st.IZero[i] = static_cast<std::int32_t>(0x03000000 + i);
            r.st.IFull[i] = -static_cast<std::int32_t>(i) - 1;
        }
        r.st.ZeroFullBase = 0x0A0B0C0D;
        r.dispatchOne(90);
        const Bytes w = r.wire();
        ASSERT_EQ(w.size(), 267u);
        EXPECT_EQ((Bytes(w.begin() + 31, w.begin() + 35)), (Bytes{0x07, 0x00, 0x00, 0x01}));
        EXPECT_EQ((Bytes(w.begin() + 95, w.begin() + 99)), (Bytes{0x07, 0x00, 0x00, 0x02}));
        EXPECT_EQ((Bytes(w.begin() + 159, w.begin() + 163)), (Bytes{0x07, 0x00, 0x00, 0x03}));
        EXPECT_EQ((Bytes(w.begin() + 223, w.begin() + 227)), (Bytes{0xF8, 0xFF, 0xFF, 0xFF}));
        EXPECT_EQ((Bytes(w.begin() + 259, w.begin() + 263)), (Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
        // Channels 8 to 10 are not sent: the rest of each block stays zero.
        EXPECT_EQ((Bytes(w.begin() + 35, w.begin() + 67)), Bytes(32, 0));
        EXPECT_TRUE(wellFramed(w));  // checksum at 263 and 264
    }
}

TEST(SerialCatalogue, SysInfoWriteBlockByTypeAndVersion) {
    struct Case {
        std::uint8_t type;
        std::uint16_t version;
        const char* builder;
    };
    const Case cases[] = {
        {29, 0x1000, "SetSysInfoFix"}, {33, 0x0000, "SetSysInfoFix"}, {29, 0x2000, "SetSysInfoFix"},
        {33, 0xFFFF, "SetSysInfoFix"}, {7, 0x1106, "SetSysInfo"},     {7, 0x1107, "SetSysInfoFix"},
        {7, 0x1FFF, "SetSysInfoFix"},  {7, 0x2000, "SetSysInfo"},     {7, 0x2553, "SetSysInfo"},
        {7, 0x2554, "SetSysInfoFix"},  {7, 0x8000, "SetSysInfoFix"},  {7, 0x0000, "SetSysInfo"},
    };
    for (const auto& c : cases) {
        CatalogueRig r;
        r.st.SysInfo.DeviceCode = c.type;
        r.st.SysInfo.InnerVersion = c.version;
        // The window's port-2 boxes are empty: the chosen builder stops at
        // them and says which one it was under its own tag.
        r.dispatchOne(4);
        EXPECT_EQ(r.logTags(), (std::vector<std::string>{std::string(c.builder) + "(Form1)"}))
            << int(c.type) << " " << std::hex << c.version;
        EXPECT_EQ(r.f.Text2.text(), "置系统信息");
        EXPECT_EQ(r.f.Timer2.interval(), 5000);
        EXPECT_FALSE(r.f.Timer1.enabled());
    }
}

TEST(SerialCatalogue, IdlePollAndDIDOReadLengths) {
    {
        // The poll: measurement read by display mode, then the DI/DO read,
        // whose expected length follows the battery rule.
        CatalogueRig r;
        r.st.SysInfo.DeviceCode = 29;
        std::vector<std::pair<int, int>> sent;
        for (int mode : {0, 0, 1, 1, 2, 2, 7, 7}) {
            r.st.MeasMode = static_cast<std::int16_t>(mode);
            r.dispatchOne(8);
            EXPECT_EQ(r.f.Text2.text(), "读AD转换码");
            EXPECT_TRUE(r.f.Timer1.enabled());
            const Bytes w = r.wire();
            sent.emplace_back(w.empty() ? -1 : w[2], w.empty() ? -1 : r.st.MainChannel.ReplyLen);
        }
        EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{
                            {9, 29}, {13, 27}, {8, 51}, {13, 27}, {12, 51}, {13, 27}, {-1, -1}, {13, 27}}));
    }
    struct Case {
        std::uint8_t type;
        std::uint16_t version;
        int reply;
    };
    const Case cases[] = {{29, 0, 27}, {33, 0x1000, 27}, {7, 0x3238, 27}, {7, 0x3237, 26},
                          {7, 0x2604, 27}, {29, 0x2604, 27}, {7, 0x8000, 26}, {7, 0x7FFF, 27}};
    for (const auto& c : cases) {
        CatalogueRig r;
        r.st.SysInfo.DeviceCode = c.type;
        r.st.SysInfo.InnerVersion = c.version;
        r.dispatchOne(13);
        EXPECT_EQ(r.f.Text2.text(), "读DIDO");
        const Bytes w = r.wire();
        ASSERT_EQ(w.size(), 7u);
        EXPECT_EQ(w[2], 13);
        EXPECT_EQ(r.st.MainChannel.ReplyLen, c.reply) << int(c.type) << " " << std::hex << c.version;
        // The reply is taken whole at either length.
        EXPECT_EQ(r.comm1.rThreshold(), 26);
    }
}

TEST(SerialCatalogue, LampCheckStatusByArgument) {
    const std::pair<int, const char*> cases[] = {
        {1, "正在写使能灯板自动检测功能"}, {0, "正在写禁止灯板自动检测功能"}, {2, ""}};
    for (auto [arg, text] : cases) {
        CatalogueRig r;
        r.dispatchOne(44, arg);
        EXPECT_EQ(r.f.Text2.text(), text);
        // The argument travels as the one payload byte, whatever it is.
        const Bytes w = r.wire();
        ASSERT_EQ(w.size(), 8u);
        EXPECT_EQ(w[2], 44);
        EXPECT_EQ(w[3], arg);
        EXPECT_TRUE(wellFramed(w));
        EXPECT_EQ(r.comm1.rThreshold(), 8);
        EXPECT_EQ(r.f.Timer2.interval(), 2000);
    }
}

TEST(SerialCatalogue, RamTestStretchesTheWatchdogAndStartsTheBar) {
    CatalogueRig r;
    r.dispatchOne(40);
    const Bytes w = r.wire();
    ASSERT_EQ(w.size(), 7u);
    EXPECT_EQ(w[2], 40);
    EXPECT_TRUE(wellFramed(w));
    EXPECT_EQ(r.comm1.rThreshold(), 8);
    EXPECT_EQ(r.f.Text2.text(), "正在测试扩展RAM");
    EXPECT_EQ(r.f.timMscon.interval(), 8000);
    EXPECT_TRUE(r.f.timMscon.enabled());
    EXPECT_EQ(r.f.Timer2.interval(), 8000);
    EXPECT_FALSE(r.f.Timer1.enabled());
    EXPECT_EQ(r.f.ProgressBar.max(), 9);
    EXPECT_TRUE(r.f.ProgressBar.visible());
    EXPECT_TRUE(r.f.ProgressTimer.enabled());
}

TEST(SerialCatalogue, FirmwareJobs) {
    struct Case {
        std::int16_t job;
        std::int16_t blockNo;
        const char* status;
        int command, sendLen, replyLen;
        int wait;
        int interval;
        bool reopen;
    };
    const Case cases[] = {
        {45, 0, "正在启动下位机刷主程序", 45, 7, 7, 7000, 300, false},
        {46, 0, "正在通知下位机主程序大小", 46, 9, 9, 7000, 100, false},
        {47, 0, "正在发送主程序", 47, 519, 7, 5000, 10, true},
        {47, 3, "正在发送主程序", 47, 519, 7, 5000, 10, false},
    };
    for (const auto& c : cases) {
        CatalogueRig r;
        // Four blocks, each filled with its own number.
        r.st.UpgradeBlocks.clear();
        for (std::uint8_t b = 0; b < 4; ++b) r.st.UpgradeBlocks.push_back(Bytes(512, b));
        r.st.UpgradeBlockCount = 4;
        r.st.UpgradeBlockNo = c.blockNo;
        const double before = r.f.ProgressBar.value();
        r.dispatchOne(c.job);
        EXPECT_EQ(r.f.Text2.text(), c.status);
        const Bytes w = r.wire();
        ASSERT_EQ(static_cast<int>(w.size()), c.sendLen);
        EXPECT_EQ(w[2], c.command);
        EXPECT_TRUE(wellFramed(w));
        EXPECT_EQ(r.comm1.rThreshold(), c.replyLen);
        if (c.job == 46) {
            EXPECT_EQ(w[3], 4);  // the block count, low byte first
            EXPECT_EQ(w[4], 0);
        }
        if (c.job == 47) {
            EXPECT_EQ(Bytes(w.begin() + 3, w.begin() + 515), Bytes(512, static_cast<std::uint8_t>(c.blockNo)));
            EXPECT_EQ(r.st.UpgradeBlockNo, c.blockNo + 1);
        }
        EXPECT_TRUE(r.link.pump().ownTimeoutPending());
        EXPECT_EQ(r.f.Timer2.interval(), c.wait);
        EXPECT_FALSE(r.f.Timer1.enabled());
        EXPECT_EQ(r.f.Timer1.interval(), c.interval);
        EXPECT_EQ(r.f.ProgressBar.value(), before + 1);
        // Before block 0 the port is opened again at the download speed.
        EXPECT_TRUE(r.comm1.isOpen());
        EXPECT_EQ(r.comm1.settings(), c.reopen ? "115200,N,8,1" : "9600,N,8,1");
    }
    // The next tick forgets the row's own time-out again.
    CatalogueRig r;
    r.dispatchOne(45);
    r.dispatchOne(55);
    EXPECT_FALSE(r.link.pump().ownTimeoutPending());
}

}  // namespace
}  // namespace qmx::link::testing
