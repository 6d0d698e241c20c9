// The network job catalogue, dispatched through the pump: what each job
// shows, which request goes out, whether and how long the pump waits.
#include <map>
#include <string>
#include <vector>

#include "net_rig.h"

namespace qmx::link::testing {
namespace {

constexpr int kKeep = -1;  // the offset is whatever JobArg holds

struct JobCase {
    std::int16_t job;
    const char* status;  // nullptr: the status line stays empty
    int object, subindex, offset;
    bool write;
    int waitMs;  // 0: no wait
};

// Every row of the network table, written down from the catalogue by hand.
// The tag write (102) sends only the block its read brought back; the
// system-information tests follow it. The slave-row write (20) sends only
// a row the slave page marked; the page's own tests follow it.
const JobCase kJobs[] = {
    {0, nullptr, 10003, 0, 0, false, 10000},
    {1, nullptr, 10003, 1, 0, false, 0},
    {2, nullptr, 10003, 2, 0, false, 0},
    {3, nullptr, 10003, 3, 0, false, 0},
    {4, "正在写入系统参数，请等待", 10003, 4, 0, true, 10000},
    {5, "正在写入传感器类型，请等待", 10003, 5, 0, true, 5000},
    {6, "正在写入零点数据，请等待", 10003, 6, 0, true, 5000},
    {7, "正在写入满度数据，请等待", 10003, 7, 0, true, 5000},
    {8, "读工程校准值", 10003, 4, 0, false, 0},
    {9, "写工程校准值", 10003, 8, 0, true, 1000},
    {10, "正在写入AQ工程校准值", 10003, 10, 0, true, 2000},
    {11, "正在写入自增益校准值，请等待", 10003, 11, 0, true, 20000},
    {12, "读实时时钟", 10003, 5, 0, false, 0},
    {13, nullptr, 10003, 13, 0, false, 0},
    {14, "正在写入DO数据，请等待", 10003, 14, 0, true, 5000},
    {15, "读取AQ零点满度信息", 10003, 15, kKeep, false, 0},
    {16, "正在写入AO数据，请等待", 10003, 16, 0, true, 5000},
    {17, "写实时时钟", 10003, 9, 0, true, 0},
    {18, "输出或写入AQ零点满度信息", 10003, 18, kKeep, true, 2000},
    {19, nullptr, 10003, 14, kKeep, false, 2000},
    {23, nullptr, 10003, 10, 0, false, 0},
    {24, "正在写小灯状态", 10003, 12, 0, true, 0},
    {25, "正在读MAC地址", 10003, 16, 0, false, 0},
    {26, "正在写MAC地址", 10003, 19, 0, true, 2000},
    {27, "正在测试扩展RAM", 10003, 18, 0, false, 8000},
    {28, "正在读AQ通道类型", 10003, 17, 0, false, 0},
    {29, "正在写AQ通道类型", 10003, 20, 0, true, 5000},
    {30, "正在读AQ转DQ状态", 10003, 19, 0, false, 0},
    {31, "正在写AQ转DQ状态信息", 10003, 21, 0, true, 3000},
    {32, "正在写停止下位机指令运行并清除指令命令", 10003, 22, 0, true, 3000},
    {33, nullptr, 10003, 23, kKeep, true, 2000},
    {34, "正在启动下位机刷主程序", 10003, 0, kKeep, true, 9000},
    {35, "正在通知下位机主程序大小", 10003, 1, kKeep, true, 3000},
    {36, "正在发送主程序", 10003, 2, kKeep, true, 5000},
    {49, "正在启动下位机运行或停止状态", 10003, 25, 0, true, 3000},
    {50, "正在刷新AI报警灯状态", 10003, 20, 0, false, 3000},
    {51, "正在写AI上下限报警值", 10003, 26, 0, true, 3000},
    {63, "正在读实时时钟星期", 107, 0, 0, false, 3000},
    {64, "正在写实时时钟星期", 107, 59, 0, true, 5000},
    {65, nullptr, 10003, 28, 0, true, 5000},
    {66, "正在读取控制参数", 11008, 0, 0, false, 10000},
    {67, "正在写入控制参数", 11008, 0, 0, true, 10000},
    {68, "正在读取SM区信息", 107, 0, 256, false, 10000},
    {69, "正在写入SM区信息", 107, 257, 0, true, 10000},
    {70, "正在读取转发信息", 14000, 4, 0, false, 10000},
    {71, "正在写入转发信息", 14000, 6, 0, true, 10000},
    {73, "正在读取冗余信息", 15000, 0, 0, false, 10000},
    {74, "正在写入冗余信息", 15000, 0, 0, true, 10000},
    {75, "正在读取网关信息", 14000, 5, 0, false, 3000},
    {76, "正在写入网关信息", 14000, 7, 0, true, 3000},
    {77, "正在读取从设备转发信息", 14000, 3, 0, false, 3000},
    {78, "正在写入从设备转发信息", 14000, 5, 0, true, 3000},
    {101, nullptr, 10010, 2, 0, false, 0},
    {176, "读取以太网zigbee参数", 14000, 1, 0, false, 1000},
    {177, "写入以太网zigbee参数", 14000, 1, 0, true, 1000},
    {180, "正在写入内部AI参数校准值", 10003, 27, 0, true, 1000},
    {181, "正在读取内部AI参数校准值", 10003, 21, 0, false, 1000},
};

// The builders read the window: the controls they need are filled here.
struct CatalogueRig : NetRig {
    CatalogueRig() {
        for (int i = 0; i < 8; ++i) f.txt_LeiCkeck[i].setText(std::to_string(i + 1));
        for (int k = 0; k < 6; ++k) f.txt_MAC[k].setText("0" + std::to_string(k));
        for (int k = 0; k < 4; ++k) {
            f.txtGate[k].setText("0");
            f.txtSubNet[k].setText("0");
        }
        // The system-information block: the serial-port 2 timings it
        // reads, a device whose block is the short one.
        for (auto* t : {&f.Text_ErrorTimeComm2, &f.Text_InterTimeComm2, &f.Text_WaitTimeComm2}) t->setText("0");
        st.SysInfo.DeviceCode = 7;
        st.SysInfo.InnerVersion = 0x2000;
    }
};

TEST(NetCatalogue, EveryJobShowsSendsAndWaitsAsItsRowSays) {
    CatalogueRig r;
    r.choosePeer();
    // The AQ zero/full points the write of job 18 sends (the device choice
    // empties their boxes).
    for (int k = 0; k < 16; ++k) {
        r.f.txt_AQV[k].setText("0");
        r.f.txt_AQM[k].setText("0");
    }
    // The engineering values the write checks (the device choice empties
    // their boxes).
    for (int i = 0; i < 11; ++i) r.f.prjTxt[i].setText("0");
    // The zero and full points the writes of jobs 6 and 7 send, and the
    // one firmware block job 36 sends.
    for (int i = 11; i < 33; ++i) r.f.ChnlDis[i].setText("0");
    r.st.UpgradeBlocks.assign(1, Bytes(512, 0x11));
    r.st.UpgradeBlockCount = 1;
    r.st.UpgradeBlockNo = 0;
    // The page windows' builders read their own window, which nothing has
    // filled here: each stops in its own trap and sends nothing.
    const std::map<std::int16_t, std::string> pageTraps = {
        {67, "WriteCtrl(Form_Ctrl)"},     {69, "WriteSM(Form_SM)"},         {71, "WriteResend(Form_Resend)"},
        {74, "WriteRongyu(Form_Rongyu)"}, {78, "WriteSlave(Form_Resend_Slave)"},
    };
    std::vector<std::string> trapped;
    for (const JobCase& c : kJobs) {
        SCOPED_TRACE("job " + std::to_string(c.job));
        r.f.Timer2.setEnabled(false);
        r.f.Timer1.setEnabled(true);
        r.dispatch(c.job, 77);
        EXPECT_EQ(r.f.Text2.text(), c.status ? c.status : "");
        const auto sent = r.drain();
        if (const auto trap = pageTraps.find(c.job); trap != pageTraps.end()) {
            EXPECT_TRUE(sent.empty());
            trapped.push_back(trap->second);
            EXPECT_EQ(r.logTags(), trapped);
        } else {
            ASSERT_EQ(sent.size(), 1u);
            const Bytes& d = sent[0];
            EXPECT_EQ(d[0], c.write ? 0x0D : 0x0C);
            EXPECT_EQ(u16(d, 10), c.object);
            EXPECT_EQ(u16(d, 12), c.subindex);
            EXPECT_EQ(u16(d, 14), c.offset == kKeep ? 77 : c.offset);
        }
        EXPECT_EQ(r.f.Timer2.enabled(), c.waitMs > 0);
        if (c.waitMs > 0) {
            EXPECT_EQ(r.f.Timer2.interval(), c.waitMs);
            EXPECT_FALSE(r.f.Timer1.enabled());
        } else {
            EXPECT_TRUE(r.f.Timer1.enabled());
        }
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    }
    // Nothing but the page windows' traps was logged.
    EXPECT_EQ(r.logTags(), trapped);
}

TEST(NetCatalogue, AnIncompleteBlockIsNeverSentButTheWaitFollows) {
    CatalogueRig r;
    r.choosePeer();
    // The zero-point block has a cell that is not a number; the tag block
    // has no read before it; the system block has a timing that is not a
    // number.
    for (int i = 0; i < 11; ++i) r.f.ChnlDis[11 + i].setText("0");
    r.f.ChnlDis[11].setText("x");
    r.f.Text_ErrorTimeComm2.setText("x");
    for (std::int16_t job : {channels::NET_JOB_WRITE_ZERO, mainwin::NET_JOB_WRITE_PDTAG, mainwin::NET_JOB_WRITE_SYSINFO}) {
        SCOPED_TRACE(job);
        r.f.Timer2.setEnabled(false);
        r.f.Timer1.setEnabled(true);
        r.dispatch(job);
        EXPECT_TRUE(r.drain().empty());
        EXPECT_TRUE(r.f.Timer2.enabled());
        EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    }
    r.f.Timer2.setEnabled(false);
    r.link.Timer2_Timer();
    EXPECT_EQ(r.f.Text2.text(), "通讯超时");
}

TEST(NetCatalogue, SystemInformationBlockFollowsTypeAndVersion) {
    CatalogueRig r;
    r.choosePeer();
    // A timing box without a number: the chosen builder stops there and
    // says which one it was under its own tag.
    r.f.Text_ErrorTimeComm2.setText("x");
    struct {
        std::uint8_t type;
        std::uint16_t version;
        const char* builder;
    } cases[] = {{29, 0x1000, "StoreSysInfoFix"}, {7, 0x2000, "StoreSysInfo"}, {7, 0x2554, "StoreSysInfoFix"},
                 {7, 0x1107, "StoreSysInfoFix"}, {7, 0x1106, "StoreSysInfo"}};
    std::vector<std::string> want;
    for (const auto& c : cases) {
        r.st.SysInfo.DeviceCode = c.type;
        r.st.SysInfo.InnerVersion = c.version;
        r.dispatch(mainwin::NET_JOB_WRITE_SYSINFO);
        want.push_back(std::string(c.builder) + "(Form1)");
        EXPECT_EQ(r.logTags(), want) << int(c.type) << " " << std::hex << c.version;
    }
    // With the box filled the short block goes out whole.
    r.f.Text_ErrorTimeComm2.setText("0");
    r.st.SysInfo.DeviceCode = 7;
    r.st.SysInfo.InnerVersion = 0x2000;
    r.dispatch(mainwin::NET_JOB_WRITE_SYSINFO);
    EXPECT_EQ(r.lastRequest().size(), 18u + 84u);
}

TEST(NetCatalogue, UnknownJobsAndJobArgDependentTexts) {
    CatalogueRig r;
    r.choosePeer();
    r.st.MainChannel.seed(channels::NET_JOB_CIRCULAR_READ, {channels::NET_JOB_READ_ZERO, 37});
    r.link.Timer1_Timer();
    EXPECT_EQ(r.f.Text2.text(), "无此功能号");
    EXPECT_TRUE(r.drain().empty());
    EXPECT_EQ(r.st.MainChannel.JobTop, 1);

    r.dispatch(channels::NET_JOB_CHECK_LIGHT, 1);
    EXPECT_EQ(r.f.Text2.text(), "正在写使能灯板自动检测功能");
    EXPECT_EQ(u16(r.lastRequest(), 14), 1);
    r.dispatch(channels::NET_JOB_CHECK_LIGHT, 0);
    EXPECT_EQ(r.f.Text2.text(), "正在写禁止灯板自动检测功能");
}

TEST(NetCatalogue, IdlePollAlternatesMeasurementAndDido) {
    CatalogueRig r;
    r.choosePeer();
    r.f.Timer1.setInterval(10);
    std::vector<int> subs;
    for (int mode : {0, 0, 1, 1, 2, 2, 7, 7}) {
        r.st.MeasMode = static_cast<std::int16_t>(mode);
        r.dispatch(channels::NET_JOB_CIRCULAR_READ);
        EXPECT_EQ(r.f.Timer1.interval(), r.st.PollInterval);
        for (const Bytes& d : r.drain()) subs.push_back(u16(d, 12));
    }
    // An unknown mode sends nothing on its turn but still hands over.
    EXPECT_EQ(subs, (std::vector<int>{9, 13, 8, 13, 12, 13, 13}));
}

TEST(NetCatalogue, RamTestAndFirmwareJobsChangeTheirTimers) {
    CatalogueRig r;
    r.choosePeer();
    r.dispatch(channels::NET_JOB_CHECK_RAM);
    EXPECT_EQ(r.f.timMscon.interval(), 8000);
    EXPECT_TRUE(r.f.timMscon.enabled());
    EXPECT_TRUE(r.f.ProgressBar.visible());
    EXPECT_EQ(r.f.ProgressBar.max(), 9);

    r.f.Timer2.setEnabled(false);
    r.dispatch(images::NET_JOB_UPDATE_START);
    EXPECT_TRUE(r.link.pump().ownTimeoutPending());
    EXPECT_EQ(r.f.timMscon.interval(), 10000);
    EXPECT_TRUE(r.f.timMscon.enabled());

    r.f.Timer2.setEnabled(false);
    r.dispatch(images::NET_JOB_UPDATE_BLOCK);
    EXPECT_TRUE(r.link.pump().ownTimeoutPending());
    EXPECT_EQ(r.f.Timer1.interval(), 10);
}

TEST(NetCatalogue, InternalCalibrationWriteIsBuiltByTheDispatcher) {
    CatalogueRig r;
    r.choosePeer();
    r.f.txt_LeiCkeck[0].setText("-2");
    r.f.txt_LeiCkeck[7].setText("70000");  // the low 16 bits are sent
    r.dispatch(channels::NET_JOB_WRITE_LEI_CHECK);
    const Bytes d = r.lastRequest();
    ASSERT_EQ(d.size(), 18u + 16u);
    const Bytes want{0xFE, 0xFF, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0x70, 0x11};
    EXPECT_EQ(Bytes(d.begin() + 18, d.end()), want);

    // A box without a number: logged, nothing sent, no wait, job gone.
    r.f.Timer2.setEnabled(false);
    r.f.txt_LeiCkeck[3].setText("x");
    r.dispatch(channels::NET_JOB_WRITE_LEI_CHECK);
    EXPECT_TRUE(r.drain().empty());
    EXPECT_FALSE(r.f.Timer2.enabled());
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    EXPECT_EQ(r.logTags(), std::vector<std::string>{"Timer1_Timer(Form1)"});
}

}  // namespace
}  // namespace qmx::link::testing
