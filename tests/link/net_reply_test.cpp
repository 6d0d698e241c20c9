// Replies on the read/write socket: the service and invoke-ID checks, the
// sender check, dispatch on the reply's own request, the pump, the
// user-block file and the decoders.
#include <filesystem>

#include "images/jobs_port.h"
#include "net_rig.h"
#include "pages/jobs_port.h"
#include "platform/files.h"

namespace qmx::link::testing {
namespace {

struct ReplyRig : NetRig {
    ReplyRig() { choosePeer(); }

    // A request sent outside any job: no wait is armed for it.
    std::uint16_t read(int object, int sub, int offset = 0) {
        net.endpoint().read({object, sub, offset});
        drain();
        return static_cast<std::uint16_t>(st.ReadInvokeID);
    }
    std::uint16_t write(int object, int sub, int offset = 0) {
        net.endpoint().write({object, sub, offset}, Bytes{1});
        drain();
        return static_cast<std::uint16_t>(st.WriteInvokeID);
    }
    // The same requests sent by a job that waits for its reply (a job of
    // the test's own, a new number each time).
    std::uint16_t readWaiting(int object, int sub, int offset = 0) {
        JobRow row;
        row.job = nextJob++;
        row.object = object;
        row.subindex = sub;
        row.offset = offset;
        row.send = Send::Read;
        row.wait.ms = 5000;
        net.netJobs().add(row);
        dispatch(row.job);
        drain();
        return static_cast<std::uint16_t>(st.ReadInvokeID);
    }
    std::uint16_t writeWaiting(int object, int sub) {
        JobRow row;
        row.job = nextJob++;
        row.object = object;
        row.subindex = sub;
        row.send = Send::Write;
        row.build = [](Job& j) {
            j.out.assign(Bytes{1});
            return true;
        };
        row.wait.ms = 5000;
        net.netJobs().add(row);
        dispatch(row.job);
        drain();
        return static_cast<std::uint16_t>(st.WriteInvokeID);
    }
    std::int16_t nextJob = 900;
    // Whether the system information of a reply was decoded and shown: its
    // module address (0 in the replies of these tests) fills the box.
    bool decoded() const { return f.txtModuleAddr.text() == "0"; }
    // A wait that no request of the tool can end.
    void waiting() {
        f.Timer1.setEnabled(false);
        f.Timer2.setInterval(5000);
        f.Timer2.setEnabled(true);
    }
    bool resumed() const { return f.Timer1.enabled() && !f.Timer2.enabled(); }
};

Bytes le32s(std::initializer_list<std::int64_t> v) { return testsupport::le32(v); }
Bytes le16s(std::initializer_list<int> v) { return testsupport::le16(v); }

TEST(NetReply, ReadReplyOfTheCurrentRequestIsDecodedAndLeavesThePump) {
    ReplyRig r;
    const auto id = r.read(10003, 1);
    r.f.Timer1.setEnabled(false);
    r.answer(reply(0x4C, id, Bytes(104, 0)));
    EXPECT_EQ(r.f.Text2.text(), "读系统参数成功");
    EXPECT_TRUE(r.decoded());
    EXPECT_FALSE(r.f.Timer1.enabled());
    EXPECT_EQ(r.f.Text4.text(), "1");
    EXPECT_FALSE(r.f.timMscon.enabled());
}

TEST(NetReply, UnknownIdsOtherServicesAndFailuresOfUnknownRequestsAreOnlyCounted) {
    ReplyRig r;
    const auto id = r.read(10003, 1);
    r.f.Text2.setText("before");
    r.waiting();
    for (const Bytes& d : {reply(0x4C, id + 1), reply(0x8C, id + 7), reply(0x4E, id), reply(0x4D, id)}) r.answer(d);
    EXPECT_EQ(r.f.Text4.text(), "4");
    EXPECT_EQ(r.f.Text2.text(), "before");
    EXPECT_FALSE(r.decoded());
    EXPECT_FALSE(r.resumed());
    EXPECT_FALSE(r.f.timMscon.enabled());
}

TEST(NetReply, FailedServiceOfAKnownRequestShowsItsTextAndResumes) {
    struct {
        std::uint8_t first;
        bool write;
        const char* text;
    } cases[] = {{0x8C, false, "读服务响应错误"}, {0x0C, false, "读服务响应错误"}, {0xCC, false, "读服务响应错误"},
                 {0x8D, true, "写服务失败"}};
    for (const auto& c : cases) {
        ReplyRig r;
        const auto id = c.write ? r.writeWaiting(10003, 4) : r.readWaiting(10003, 1);
        r.answer(reply(c.first, id));
        EXPECT_EQ(r.f.Text2.text(), c.text) << int(c.first);
        EXPECT_TRUE(r.resumed());
        EXPECT_FALSE(r.decoded());
    }
}

TEST(NetReply, DatagramsFromAnyoneButTheChosenDeviceChangeNothing) {
    ReplyRig r;
    const auto id = r.read(10003, 1);
    platform::UdpSocket stranger(r.loop), samePlace(r.loop);
    stranger.bind(0, "127.0.0.4");
    samePlace.bind(0, "127.0.0.3");  // the device's address, another port
    for (auto* s : {&stranger, &samePlace}) {
        s->setRemote("127.0.0.1", r.wsckR_W.localPort());
        s->send(reply(0x4C, id, Bytes(104, 0)));
    }
    r.loop.settle();
    EXPECT_FALSE(r.decoded());
    EXPECT_EQ(r.st.NetReplyCount, 0);
    EXPECT_TRUE(r.st.NetRecvBuf.empty());
    EXPECT_EQ(r.f.Text2.text(), "正在读取信息");
    // The device's own reply still counts.
    r.answer(reply(0x4C, id, Bytes(104, 0)));
    EXPECT_TRUE(r.decoded());
}

TEST(NetReply, ALateReplyIsDecodedAsTheAnswerToItsOwnRequest) {
    ReplyRig r;
    const auto zeroId = r.read(10003, 2);
    const auto tempId = r.read(10003, 9);
    r.answer(reply(0x4C, tempId, le16s({21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31})));
    EXPECT_EQ(r.f.Text2.text(), "读温度值成功");
    EXPECT_EQ(r.f.ChnlDis[0].text(), "21");
    r.answer(reply(0x4C, zeroId, le32s({-1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})));
    EXPECT_EQ(r.f.Text2.text(), "读零点数据成功");
    EXPECT_EQ(r.f.ChnlDis[11].text(), "-1");
    EXPECT_EQ(r.f.ChnlDis[21].text(), "11");
    EXPECT_EQ(r.f.ChnlDis[0].text(), "21");  // not taken for temperatures
    // The same reply once more acts on nothing.
    r.f.ChnlDis[11].setText("kept");
    r.answer(reply(0x4C, zeroId, le32s({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5})));
    EXPECT_EQ(r.f.ChnlDis[11].text(), "kept");
}

TEST(NetReply, OnlyTheReplyWaitedForEndsTheWait) {
    ReplyRig r;
    // The control-parameter page takes the read's reply: it is loaded
    // and shows the run choice the block carries.
    const auto& ctrl = r.window.w.pages.windows.ctrl;
    const auto lampWrite = r.write(10003, 12);  // sent without a wait
    r.dispatch(pages::NET_JOB_READ_CTRL);
    const auto ctrlId = static_cast<std::uint16_t>(r.st.ReadInvokeID);
    r.drain();
    ASSERT_TRUE(r.f.Timer2.enabled());
    r.answer(reply(0x4D, lampWrite));
    EXPECT_EQ(r.f.Text2.text(), "写小灯成功");
    EXPECT_TRUE(r.f.Timer2.enabled());
    EXPECT_FALSE(r.f.Timer1.enabled());
    EXPECT_FALSE(ctrl.loaded());
    r.answer(reply(0x4C, ctrlId, Bytes(10, 0)));
    EXPECT_EQ(r.f.Text2.text(), "读取控制参数成功");
    EXPECT_TRUE(ctrl.loaded());
    EXPECT_EQ(ctrl.cb_Run.listIndex(), 0);
    EXPECT_TRUE(r.resumed());
}

TEST(NetReply, UserBlockIsAppendedToTheFileOfTheDeviceId) {
    ReplyRig r;
    r.f.txtDevID.setText("DEV1");
    for (int n = 0; n < 2; ++n)
        r.answer(reply(0x4C, r.readWaiting(10003, 0), Bytes(88, static_cast<std::uint8_t>(n))));
    EXPECT_EQ(r.f.Text2.text(), "正在将数据写入文件，请等待……");
    const auto bytes = platform::readWholeFile("DEV1.DAT");
    ASSERT_EQ(bytes.size(), 172u);  // 100-byte replies: 86 bytes each, from byte 14
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[171], 1);
    EXPECT_FALSE(r.resumed());  // the job's time-out resumes the pump

    // A reply too short to carry a byte of the block writes nothing.
    r.f.txtDevID.setText("SHORT");
    r.answer(reply(0x4C, r.read(10003, 0), Bytes(2, 0)));
    EXPECT_FALSE(platform::fileExists("SHORT.DAT"));
    EXPECT_EQ(r.logTags(), std::vector<std::string>{"wsckR_W_DataArrival(Form1)"});
}

TEST(NetReply, HostileDeviceIdsKeepTheUserBlockFileInTheWorkingDirectory) {
    struct {
        const char* id;
        const char* file;
    } cases[] = {{"../x", "..x.DAT"},       {"a/b", "ab.DAT"},         {"", ".DAT"},
                 {"/etc/passwd", "etcpasswd.DAT"}, {"设备-1_a.b", "设备-1_a.b.DAT"}, {"a b\\c:*?", "abc.DAT"},
                 // Overlong forms of "x", "." and "一" are no characters: the
                 // name stays valid UTF-8.
                 {"0\xC1\xB8" "0", "00.DAT"}, {"\xC0\xAE\xC0\xAE", ".DAT"},
                 {"\xF0\x84\xB8\x80" "A", "A.DAT"},
                 // Nor is a five-byte lead whose low bits name an ideograph.
                 {"\xF8\xAD\xA4\xA4" "9", "9.DAT"}};
    for (const auto& c : cases) EXPECT_EQ(Engine::UserBlockFileName(c.id), c.file) << c.id;

    ReplyRig r;
    namespace fs = std::filesystem;
    const fs::path here = fs::current_path();
    for (const auto& c : {"../x", "a/b", ""}) {
        r.f.txtDevID.setText(c);
        r.answer(reply(0x4C, r.read(10003, 0), Bytes(10, 7)));
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(here))
        if (e.path().filename().string().ends_with(".DAT")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"..x.DAT", ".DAT", "ab.DAT"}));
    EXPECT_FALSE(fs::exists(here.parent_path() / "x.DAT"));
    EXPECT_FALSE(fs::exists(here / "a"));
}

TEST(NetReply, Object107IsDispatchedOnTheOffsetOfItsRequest) {
    ReplyRig r;
    // The SM page takes the reply at offset 256 only: it is loaded and
    // shows the block's words.
    const auto& sm = r.window.w.pages.windows.sm;
    Bytes words(512, 0);
    words[128 - 12] = 3;
    r.answer(reply(0x4C, r.readWaiting(107, 0, 0), words));
    EXPECT_EQ(r.f.Combo_WeekDay.listIndex(), 2);
    EXPECT_TRUE(r.resumed());
    EXPECT_FALSE(sm.loaded());
    r.answer(reply(0x4C, r.read(107, 0, 256), words));
    EXPECT_TRUE(sm.loaded());
    EXPECT_EQ(sm.txt_sm[29].text(), "3");  // block bytes 116 to 119
    EXPECT_EQ(sm.txt_sm[0].text(), "0");
}

TEST(NetReply, FirmwareBlockAcknowledgementsAndTheLastBlock) {
    ReplyRig r;
    r.f.ProgressBar.setMax(10);
    r.f.ProgressBar.setValue(9);
    r.f.ProgressBar.setVisible(true);
    // The block counter, not the bar, says which block was the last.
    r.st.UpgradeBlockCount = 10;
    r.st.UpgradeBlockNo = 9;
    const auto id = r.writeWaiting(10003, 2);
    r.st.JobArg = 5;
    r.answer(reply(0x4D, id));
    EXPECT_EQ(r.f.Text2.text(), "发送升级数据成功");
    EXPECT_TRUE(r.resumed());
    EXPECT_EQ(r.st.JobArg, 0);
    EXPECT_TRUE(r.f.ProgressBar.visible());
    EXPECT_TRUE(r.dialogs.messages().empty());

    r.f.ProgressBar.setValue(10);
    r.st.UpgradeBlockNo = 10;
    r.f.Timer1.setInterval(10);
    r.answer(reply(0x4D, r.write(10003, 2)));
    EXPECT_FALSE(r.f.ProgressBar.visible());
    EXPECT_EQ(r.f.Timer1.interval(), r.st.PollInterval);
    EXPECT_TRUE(r.f.timCheckDevice.enabled());
    EXPECT_EQ(r.f.timCheckDevice.interval(), 7000);
    ASSERT_EQ(r.dialogs.messages().size(), 1u);
    EXPECT_EQ(r.dialogs.messages()[0].text, "升级成功！");

    // Subindex 13 has no branch: the wait runs to its time-out.
    r.answer(reply(0x4D, r.writeWaiting(10003, 13)));
    EXPECT_FALSE(r.resumed());
}

TEST(NetReply, ALateButGoodFirmwareStartAcknowledgementDoesNotAbortTheDownload) {
    ReplyRig r;
    r.dispatch(images::NET_JOB_UPDATE_START);
    const auto id = static_cast<std::uint16_t>(r.st.WriteInvokeID);
    r.drain();
    r.loop.advance(8000);  // the reply time-out is 9000 ms
    r.answer(reply(0x4D, id));
    EXPECT_EQ(r.f.Text2.text(), "开始升级，请等待...");
    EXPECT_FALSE(r.f.Timer2.enabled());
    EXPECT_TRUE(r.f.Sleep_Timer.enabled());
    EXPECT_FALSE(r.f.Timer1.enabled());
    r.loop.advance(5000);
    EXPECT_TRUE(r.dialogs.messages().empty());
    EXPECT_TRUE(r.f.Timer1.enabled());
    EXPECT_EQ(r.f.timCheckDevice.interval(), 5000);
}

// While a window of its own holds the link (the AQ station), the device's
// replies go to that window's endpoint: the main window decodes none of
// them, not even the answers to its own requests.
TEST(NetReply, WhileAnotherEndpointHoldsTheLinkEveryReplyGoesToIt) {
    ReplyRig r;
    Endpoint holder(Endpoint::Parts{.state = r.st,
                                    .pump = JobPump::Wiring{r.st.MainChannel, r.f.Timer1, r.f.Timer2, nullptr,
                                                            r.st.PollInterval, r.log, "holder"},
                                    .socket = &r.wsckR_W},
                    r.link.endpoint());
    int held = 0;
    ReplyRow count;
    count.decode = [&](Reply&) { ++held; };
    holder.addNetReadReply(10003, 1, count);
    bool holding = false;
    r.link.routeReplies([&]() -> Endpoint* { return holding ? &holder : nullptr; });

    const auto mine = r.read(10003, 1);
    holder.read(NetRequestKey{10003, 1, 0});
    r.drain();
    const auto its = static_cast<std::uint16_t>(r.st.ReadInvokeID);
    holding = true;
    const std::string status = r.f.Text2.text();
    r.answer(reply(0x4C, mine, Bytes(104, 0)));
    r.answer(reply(0x4C, its, Bytes(104, 0)));
    EXPECT_EQ(held, 1);
    EXPECT_FALSE(r.decoded());
    EXPECT_EQ(r.f.Text4.text(), "2");
    EXPECT_EQ(r.f.Text2.text(), status);
    // Handed back: the main window's request is still its own.
    holding = false;
    r.answer(reply(0x4C, mine, Bytes(104, 0)));
    EXPECT_TRUE(r.decoded());
    EXPECT_EQ(held, 1);
}

// Reads of object 107 are told apart by their offset, those of every other
// object by their subindex: a row keyed the other way would never be
// found, or would answer another read, so it fails when it is added.
TEST(NetReply, ReadRowsAreKeyedAsTheirObjectIsRead) {
    ReplyRig r;
    EXPECT_THROW(r.link.addNetReadReply(common::OBJ_SM_AREA, 59, ReplyRow{}), std::logic_error);
    EXPECT_THROW(r.link.addNetReadReplyAtOffset(common::OBJ_USER_BLOCK, 0, ReplyRow{}), std::logic_error);
    EXPECT_NO_THROW(r.link.addNetReadReplyAtOffset(common::OBJ_SM_AREA, 128, ReplyRow{}));
}

TEST(NetDecoders, ZeroAndFullValuesFillTheirGroups) {
    ReplyRig r;
    r.st.SysInfo.SensorCode = {1, 24, 2, 25, 3, 0, 0, 0, 0, 0, 0};
    r.answer(reply(0x4C, r.read(10003, 2), le32s({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, -20})));
    r.answer(reply(0x4C, r.read(10003, 3), le32s({30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40})));
    EXPECT_EQ(r.st.ZeroPoint[10], -20);
    EXPECT_EQ(r.f.ChnlDis[21].text(), "-20");
    EXPECT_EQ(r.f.ChnlDis[22].text(), "30");
    EXPECT_EQ(r.st.VZero[0], 10);
    EXPECT_EQ(r.st.VZero[1], 11);
    EXPECT_EQ(r.st.IZero[2], 12);
    EXPECT_EQ(r.st.IZero[3], 13);
    EXPECT_EQ(r.st.VFull[0], 30);
    EXPECT_EQ(r.st.VFull[1], 31);
    EXPECT_EQ(r.st.IFull[2], 32);
    EXPECT_EQ(r.st.IFull[3], 33);
    EXPECT_EQ(r.st.VZero[4], 0);  // type 3 is in no group
    EXPECT_EQ(r.st.IFull[4], 0);

    // A reply too short for every channel stops at the first value it
    // does not hold whole.
    r.f.ChnlDis[13].setText("old");
    Bytes cut = le32s({7, 8});
    cut.push_back(1);
    r.answer(reply(0x4C, r.read(10003, 2), cut));
    EXPECT_EQ(r.f.ChnlDis[11].text(), "7");
    EXPECT_EQ(r.f.ChnlDis[12].text(), "8");
    EXPECT_EQ(r.f.ChnlDis[13].text(), "old");
    EXPECT_EQ(r.logTags(), std::vector<std::string>{"DistributeZero(Form1)"});
}

TEST(NetDecoders, MeasurementsLampsAndEngineeringValues) {
    ReplyRig r;
    r.answer(reply(0x4C, r.read(10003, 8), le32s({-123456, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9})));
    EXPECT_EQ(r.f.Text2.text(), "读A/D值成功");
    EXPECT_EQ(r.f.ChnlDis[0].text(), "-123456");
    Bytes volts;
    for (float v : {2.5f, 10.0f, -0.003f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}) {
        Bytes b(4);
        common::putf32le(b, 0, v);
        volts.insert(volts.end(), b.begin(), b.end());
    }
    r.answer(reply(0x4C, r.read(10003, 12), volts));
    EXPECT_EQ(r.f.Text2.text(), "读电压值成功");
    EXPECT_EQ(r.f.ChnlDis[0].text(), "2.5");
    EXPECT_EQ(r.f.ChnlDis[1].text(), "10");
    EXPECT_EQ(r.f.ChnlDis[2].text(), "-0.003");
    r.f.Text_Average.setText("avg");
    r.answer(reply(0x4C, r.read(10003, 9), le16s({-5, 3000, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(r.f.ChnlDis[0].text(), "-5");
    EXPECT_EQ(r.f.Text_Average.text(), "avg");

    r.f.LightState[2].setBackColor(ui::colors::Red);
    Bytes lamps(18, 0);
    lamps[1] = 1;
    lamps[2] = 7;
    r.answer(reply(0x4C, r.read(10003, 10), lamps));
    EXPECT_EQ(r.f.Text2.text(), "读小灯状态成功");
    EXPECT_EQ(r.f.LightState[0].backColor(), ui::colors::ButtonFace);
    EXPECT_EQ(r.f.LightState[1].backColor(), ui::colors::Green);
    EXPECT_EQ(r.f.LightState[2].backColor(), ui::colors::Red);
    EXPECT_EQ(r.st.LampState[2], 7);

    r.answer(reply(0x4C, r.read(10003, 4), le16s({-1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1100})));
    EXPECT_EQ(r.f.Text2.text(), "读工程校准值成功");
    EXPECT_EQ(r.f.prjTxt[0].text(), "-1");
    EXPECT_EQ(r.f.prjTxt[10].text(), "1100");
    EXPECT_TRUE(r.f.cmdWriteprj.enabled());
}

TEST(NetDecoders, DigitalIoAndAnalogReadBack) {
    struct {
        std::uint8_t type;
        std::uint16_t version;
        std::uint8_t battery;
        const char* shown;
    } cases[] = {{29, 0x1000, 36, "3.6"}, {5, 0x3238, 5, ".5"}, {5, 0x3238, 30, "3"}, {5, 0x3237, 36, ""},
                 {5, 0x8100, 36, ""}};
    for (const auto& c : cases) {
        ReplyRig r;
        r.st.SysInfo.DeviceCode = c.type;
        r.st.SysInfo.InnerVersion = c.version;
        Bytes data{0xF5, 0x06};
        const Bytes aq = le16s({1234, -500, 10000, 0, -32768, 0, 0, 0});
        data.insert(data.end(), aq.begin(), aq.end());
        data.push_back(17);  // hardware address
        if (common::HasBattery(c.type, c.version)) data.push_back(c.battery);
        r.answer(reply(0x4C, r.read(10003, 13), data));
        EXPECT_EQ(r.f.Text2.text(), "读AO/DI/DO值成功");
        EXPECT_EQ(r.f.txtCellPressure.text(), c.shown);
        EXPECT_EQ(r.f.shpDI[0].fillColor(), ui::colors::Green);
        EXPECT_EQ(r.f.shpDI[1].fillColor(), ui::colors::ButtonFace);
        EXPECT_EQ(r.f.shpDI[2].fillColor(), ui::colors::Green);
        EXPECT_EQ(r.f.shpDI[3].fillColor(), ui::colors::ButtonFace);
        EXPECT_EQ(r.f.cmdDO[0].backColor(), ui::colors::ButtonFace);
        EXPECT_EQ(r.f.cmdDO[1].backColor(), ui::colors::Green);
        EXPECT_EQ(r.st.DOState[1], 1);
        EXPECT_TRUE(r.f.cmdDO[0].enabled());
        EXPECT_EQ(r.f.txtAQ[0].text(), "1.234");
        EXPECT_EQ(r.f.txtAQ[1].text(), "-0.5");
        EXPECT_EQ(r.f.txtAQ[2].text(), "10");
        EXPECT_EQ(r.f.txtAQ[3].text(), "0");
        EXPECT_EQ(r.f.txtAQ[4].text(), "-32.768");
        EXPECT_EQ(r.f.txt_HardAddr.text(), "17");
        EXPECT_TRUE(r.f.cmdSetAO.enabled());
    }
}

TEST(NetDecoders, ClockZigbeeAndInternalCalibration) {
    ReplyRig r;
    // Each showing of the ZigBee record on its page chooses its logic type.
    auto& page = r.window.w.pages.windows.zigbee;
    int shown = 0;
    page.Combo_zlogic.onClick = [&] { ++shown; };
    r.answer(reply(0x4C, r.read(10003, 5), Bytes{0xEB, 0x07, 3, 9, 14, 30, 59}));
    EXPECT_EQ(r.f.Text2.text(), "读实时时钟成功");
    EXPECT_TRUE(r.f.cmdWrclock.enabled());

    Bytes zb(34, 0);
    zb[0] = 1;
    zb[1] = 2;
    zb[2] = 0x34;
    zb[3] = 0x12;
    common::put32le(zb, 4, 0x800);
    zb[24] = 1;
    zb[25] = 9;
    common::put16le(zb, 32, static_cast<std::uint16_t>(-3));
    r.st.ZigbeeDevNo = 0x00560000;
    r.answer(reply(0x4C, r.readWaiting(14000, 1), zb));
    EXPECT_TRUE(r.resumed());
    EXPECT_EQ(r.f.Text2.text(), "读取zigbee参数成功");
    EXPECT_EQ(r.st.ZigbeeLogic, 1);
    EXPECT_EQ(r.st.ZigbeeNetType, 2);
    EXPECT_EQ(r.st.ZigbeeDevNo, 0x00561234);
    EXPECT_EQ(r.st.ZigbeeChannels, 0x800);
    EXPECT_EQ(r.st.ZigbeeEnable, 1);
    EXPECT_EQ(r.st.ZigbeeChainAddr, 9);
    EXPECT_EQ(r.st.ZigbeeSelfTest, -3);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(page.Combo_zlogic.text(), "路由设备");
    EXPECT_EQ(page.Combo_Nettype.text(), "链2");
    EXPECT_EQ(page.Text_ChainAddr.text(), "9");
    EXPECT_EQ(page.Check1[0].value(), 1);  // channel mask bit 11

    r.answer(reply(0x4C, r.readWaiting(10003, 21), le16s({1, -2, 3, 4, 5, 6, 7, 8})));
    EXPECT_EQ(r.f.Text2.text(), "读内部AI校准值成功");
    EXPECT_EQ(r.f.txt_LeiCkeck[1].text(), "-2");
    EXPECT_TRUE(r.resumed());
}

}  // namespace
}  // namespace qmx::link::testing
