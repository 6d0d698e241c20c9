// Importing an image file into the window, the import that then queues the
// whole write (against the simulated device on both links), and the
// command line's order data at start-up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "channels/jobs_port.h"
#include "common/device_constants.h"
#include "common/param_separator.h"
#include "image_rig.h"
#include "mainwin/jobs_port.h"
#include "platform/cp936.h"
#include "program_rig.h"

namespace qmx::images {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using platform::Answer;
using testing::fillWindow;
using testing::ImageRig;
using testing::readFile;
using testing::writeFile;

// An image file's bytes for the given items, written by hand: key, 0x80,
// value, "|", CR LF, in the Chinese code page.
std::string imageBytes(const std::vector<std::pair<std::string, std::string>>& items) {
    // A key of "~" writes a bare "~" line with no 0x80 and no "|". The value paired with it is
    // ignored.
    std::string out;
    for (const auto& [k, v] : items) {
        if (k == "~") {
            out += "~\r\n";
            continue;
        }
        // The byte 0x80 separates key from value; it is the byte the command-line tests decode as
        // €. Both sides are converted to CP936 so the file matches what the program itself saves.
        out += platform::utf8ToCp936(k) + '\x80' + platform::utf8ToCp936(v) + "|\r\n";
    }
    return out;
}

// A snapshot of the window's image items, taken before the save and after the import so the two
// can be compared item by item.
std::vector<ImageItem> itemsOf(ImageRig& r) { return ImageItems(r.window.w.imageItems, true); }

TEST(ImageImport, SaveClearImportRestoresEveryControl) {
    ImageRig r;
    fillWindow(r.f, r.st);
    // a window as the channel views keep it: a group channel shows its
    // group's values
    r.st.IZero[3] = 53;
    r.st.VZero[0] = 100;
    r.st.VFull[0] = 20000;
    r.st.IZero[1] = 101;
    r.st.IFull[1] = 20001;
    const auto before = itemsOf(r);
    // The dialog's answer is queued first, so cmdSave_Click writes to dev.txt.
    r.dialogs.pushPath("dev.txt");
    r.saves().cmdSave_Click();
    ASSERT_EQ(r.f.Text2.text(), "信息存盘成功");

    testing::clearWindow(r.f, r.st);
    // ophandornot[1] is selected before the import, so the later checks show that the import
    // itself selects ophandornot[0] again.
    r.f.ophandornot[1].setValue(true);
    r.f.txtISOAddr.setText("dev.txt");
    EXPECT_EQ(r.imports().ReadTxt_Click(), ImageImport::Outcome::Read);

    auto after = itemsOf(r);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // the group values of channels 8 to 10 have no key of their own:
        // they keep what the channel's zero and full cells gave them
        const auto& k = before[i].key;
        // the parser trims values: the series written " 12" reads back "12"
        if (k == "序列号") {
            EXPECT_EQ(after[i].value, "12");
            continue;
        }
        if (k.find("路AI通道0~") != std::string::npos && (k[0] == '8' || k[0] == '9' || k.starts_with("10")))
            continue;
        EXPECT_EQ(after[i].key, k);
        EXPECT_EQ(after[i].value, before[i].value) << k;
    }
    EXPECT_EQ(r.f.ComboADFilter.listIndex(), 1);
    EXPECT_EQ(r.f.ComboADRate1.listIndex(), 2);
    EXPECT_TRUE(r.f.ComboADRate1.visible());
    EXPECT_EQ(r.f.ChnlSensor[2].listIndex(), 16);  // "0~50mv"
    EXPECT_EQ(r.f.ChnlSensor[3].listIndex(), 17);  // "Ni120"
    EXPECT_EQ(r.f.timePicker.hour(), 9);
    EXPECT_EQ(r.f.timePicker.minute(), 5);
    // Characters outside ASCII must survive the round trip through the code page in both the save
    // and the import.
    EXPECT_EQ(r.f.txtInnerVersion.text(), "億亊個");
    EXPECT_EQ(r.st.AQResultM10[5], "OK5");
    EXPECT_EQ(r.st.ZeroFullBase, 11056);
    EXPECT_TRUE(r.f.ophandornot[0].value());
    EXPECT_FALSE(r.f.ophandornot[1].value());
    // A completed read leaves AQResultsLoaded at -1, while the refused cases below keep it at 0.
    EXPECT_EQ(r.st.AQResultsLoaded, -1);
    EXPECT_THAT(r.messages(), IsEmpty());
    EXPECT_THAT(r.logTags(), IsEmpty());
}

TEST(ImageImport, RefusedNamesChangeAndQueueNothing) {
    struct Case {
        const char* name;
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {"blank", "   ", kNoImageNameText},
        {"empty", "", kNoImageNameText},
        {"missing", "scratch-names/none.txt", kNoImageFileText},
        {"a directory", "scratch-names", kNoImageFileText},
        {"a pattern that matches a file", "scratch-names/*.txt", kNoImageFileText},
        {"spaces around a real name", " scratch-names/a.txt", kNoImageFileText},
    };
    for (const auto& c : cases) {
        ImageRig r;  // works in a folder of its own
        fs::create_directories("scratch-names");
        writeFile("scratch-names/a.txt", imageBytes({{"冷校准", "9"}}));
        ASSERT_TRUE(fs::is_directory("scratch-names"));
        // The stack is seeded with the circular read under a read-zero job. A refusal must leave
        // both in place with JobTop still 1.
        r.st.MainChannel.seed(channels::JOB_CIRCULAR_READ, {channels::JOB_READ_ZERO});
        // These controls are set to values an applied import would change, so any partial import
        // would show.
        r.f.txtTempComp.setText("1");
        r.f.ophandornot[1].setValue(true);
        r.f.txtISOAddr.setText(c.path);
        r.imports().ReadTxtAndDown_Click();
        EXPECT_THAT(r.messages(), ElementsAre(c.message)) << c.name;
        EXPECT_EQ(r.st.MainChannel.JobTop, 1) << c.name;
        EXPECT_EQ(r.st.MainChannel.JobStack[1], channels::JOB_READ_ZERO) << c.name;
        EXPECT_EQ(r.st.SkipAQViewRefresh, 0) << c.name;
        EXPECT_EQ(r.st.AQResultsLoaded, 0) << c.name;
        EXPECT_EQ(r.f.txtTempComp.text(), "1") << c.name;
        EXPECT_TRUE(r.f.ophandornot[1].value()) << c.name;
        EXPECT_THAT(r.logLines(), IsEmpty()) << c.name;
    }
}

TEST(ImageImport, EmptyFileAndSkippedPieces) {
    ImageRig r;
    writeFile("empty.txt", "");
    r.f.txtTempComp.setText("1");
    r.f.ophandornot[1].setValue(true);
    r.f.txtISOAddr.setText("empty.txt");
    // An empty file still counts as a read. It changes no control but still sets AQResultsLoaded
    // to -1 and selects ophandornot[0].
    EXPECT_EQ(r.imports().ReadTxt_Click(), ImageImport::Outcome::Read);
    EXPECT_EQ(r.f.txtTempComp.text(), "1");
    EXPECT_EQ(r.st.AQResultsLoaded, -1);
    EXPECT_TRUE(r.f.ophandornot[0].value());

    // a piece whose key is empty is logged and skipped; the rest applies,
    // a bad value is the dispatcher's message
    writeFile("pieces.txt", imageBytes({{"冷校准", "9"}, {"~", ""}}) + "\x80" "5|\r\n" +
                                imageBytes({{"部门编号", "x"}, {"DI防抖时间", "30"}}));
    r.f.txtISOAddr.setText("pieces.txt");
    EXPECT_EQ(r.imports().ReadTxt_Click(), ImageImport::Outcome::Read);
    // The pieces before and after the one with the empty key still apply. Here that is 冷校准 and
    // DI防抖时间.
    EXPECT_EQ(r.f.txtTempComp.text(), "9");
    EXPECT_EQ(r.f.txtDIPrevent.text(), "30");
    // Only the bad value of 部门编号 raises a box. The empty key goes to the log alone, as the first
    // text under the ReadTxt_Click tag.
    EXPECT_THAT(r.messages(), ElementsAre(BadItemText("部门编号", "x")));
    EXPECT_THAT(r.logTags(), ElementsAre("ReadTxt_Click(Form1)", "SetParamItem(Form1)"));
    EXPECT_EQ(r.logTexts().front(), kEmptyKeyText);
}

TEST(CommandLine, DecodesUtf8AsItIsAndOtherBytesFromTheCodePage) {
    // Text that is valid UTF-8 passes through unchanged. Otherwise the whole text is decoded from
    // CP936, so 0x80 becomes €.
    EXPECT_EQ(DecodeCommandLine("员工编号€0815|"), "员工编号€0815|");
    EXPECT_EQ(DecodeCommandLine("\xD4\xB1\xB9\xA4\xB1\xE0\xBA\xC5\x80" "0815|"), "员工编号€0815|");
    EXPECT_EQ(DecodeCommandLine("plain"), "plain");
    // a lone continuation byte, an overlong form, a cut-off sequence
    EXPECT_EQ(DecodeCommandLine("a\x80"), "a€");
    // An overlong or cut-off sequence is not taken as UTF-8. The whole string then goes through
    // the code-page decoding.
    EXPECT_EQ(DecodeCommandLine("\xC0\xAF"), platform::cp936ToUtf8("\xC0\xAF"));
    EXPECT_EQ(DecodeCommandLine("\xE4\xB8"), platform::cp936ToUtf8("\xE4\xB8"));
}

TEST(CommandLine, AnalysisParamAppliesPairsAndSkipsEmptyKeys) {
    ImageRig r;
    // The piece "\r\n€x" has a key that is empty once trimmed, so it is skipped and logged. The
    // department's " 012 " is stored as "12", while the employee number keeps its leading zero.
    // The AQ kind item queues no job.
    r.imports().AnalysisParam("员工编号€0815|\r\n€x|部门编号€ 012 |设备序列号€196240305000123|0号AQ通道类型€电压输出|");
    EXPECT_EQ(r.st.OrderEmployee, "0815");
    EXPECT_EQ(r.st.OrderDept, "12");
    EXPECT_EQ(r.st.OrderDeviceNo, "196240305000123");
    EXPECT_EQ(r.f.lblNUM.text(), "196240305000123");
    EXPECT_THAT(r.logTags(), ElementsAre("AnalysisParam(Form1)"));
    EXPECT_EQ(r.st.MainChannel.JobTop, 0);
    // nothing for an empty text; a text of spaces is parsed (and holds nothing)
    r.imports().AnalysisParam("");
    // An empty text returns before anything is parsed or logged. A text of spaces is parsed but
    // finds no pair, so the log stays at one tag.
    r.imports().AnalysisParam("   ");
    EXPECT_EQ(r.logTags().size(), 1u);
}

// ---------------------------------------------------------------------
// import and download against the simulated device
// ---------------------------------------------------------------------

struct Entry {
    // A stack entry as a job code and its argument. PrintTo makes gmock print a mismatch as
    // job(arg).
    int job;
    int arg;
    bool operator==(const Entry&) const = default;
};
void PrintTo(const Entry& e, std::ostream* os) { *os << e.job << "(" << e.arg << ")"; }

// Copies entries 0 to JobTop inclusive, bottom first, so a stack holding only its bottom job gives
// one entry.
std::vector<Entry> stackOf(const link::JobChannel& ch) {
    std::vector<Entry> out;
    for (int i = 0; i <= ch.JobTop; ++i)
        out.push_back({ch.JobStack[static_cast<std::size_t>(i)], ch.JobArgs[static_cast<std::size_t>(i)]});
    return out;
}

enum class Via { Serial, Network };

struct DownloadRig : ImageRig {
    explicit DownloadRig(Via via) {
        // a voltage channel, so that the read-back reads the device's mixed
        // zero/full values, which the mixed write sends back
        dev.state().sys.sensorCode[1] = 24;
        if (via == Via::Serial) startSerial();
        else startNetwork("127.0.0.2");
        // Lets the link's start-up reads finish before the window is filled, so those reads cannot
        // overwrite the values set below.
        settle();
        // what the channel services show of a device that was read
        for (int i = 0; i < 8; ++i) {
            const auto k = static_cast<std::size_t>(i);
            f.ComboType2[i].setListIndex(dev.state().aqType[k]);
            f.txt_AIUp[i].setText(std::to_string(dev.state().aiUp[k]));
            f.txt_AIDown[i].setText(std::to_string(dev.state().aiDown[k]));
        }
        f.opSingle.setValue(true);
        f.OpAqSingle.setValue(true);
        // Clears the boxes of start-up so each test sees only its own.
        dialogs.clear();
    }
    void settle() {
        // Runs for at most 120000 ms of virtual time until only the bottom job remains and Timer1
        // runs again. It then advances 3000 ms more so the last replies are applied.
        runUntil([&] { return st.MainChannel.JobTop == 0 && f.Timer1.enabled(); }, 120000);
        loop.advance(3000);
    }
    // The mode bytes of the AQ zero/full writes the device received.
    std::vector<int> aqModes(bool serial) const {
        std::vector<int> out;
        for (const auto& e : dev.log()) {
            // On serial, the mode is byte 3 of each command 34. On UDP, it is byte 18 of each
            // write to the user block at subindex 18.
            if (serial && e.link == sim::Link::Serial && e.command == 34) out.push_back(e.request.at(3));
            if (!serial && e.link == sim::Link::Udp && e.write && e.object == common::OBJ_USER_BLOCK &&
                e.subindex == 18)
                out.push_back(e.request.at(18));
        }
        return out;
    }
};

// The image the download sends: sensor types (channel 1 of the voltage
// group), AQ kinds, AQ zero and full values, AQ engineering values,
// internal calibration values.
std::vector<std::pair<std::string, std::string>> downloadItems(int group) {
    // The channel numbered group gets "0~5V" and the others "K". The "~" line then ends the sensor
    // part. For AQ channel 3 the items are 电流输出, "7.5", "20", "0.3", "10", "-17" and "303".
    std::vector<std::pair<std::string, std::string>> items;
    for (int i = 0; i < 11; ++i) items.push_back({std::to_string(i) + "路AI通道类型", i == group ? "0~5V" : "K"});
    items.push_back({"~", ""});
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        items.push_back({n + "号AQ通道类型", i % 2 ? "电流输出" : "电压输出"});
        items.push_back({n + "号AQ通道零点的电流值", std::to_string(4 + i) + ".5"});
        items.push_back({n + "号AQ通道满度的电流值", std::to_string(19 + i % 2)});
        items.push_back({n + "号AQ通道零点的电压值", "0." + std::to_string(i)});
        items.push_back({n + "号AQ通道满度的电压值", std::to_string(10 - i % 3)});
        items.push_back({n + "号AQ通道工程校准值", std::to_string(-20 + i)});
        items.push_back({n + "路AI内部校准值", std::to_string(300 + i)});
    }
    return items;
}

// The device keeps thousandths. "7.5" becomes 7500 and "0.3" becomes 300, a current output becomes
// kind 1, and sensor code 24 is expected only on channel 1. The check therefore fits
// downloadItems(1) alone.
void expectDeviceHoldsTheImage(DownloadRig& r) {
    const auto& d = r.dev.state();
    for (int i = 0; i < 8; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_EQ(d.aqType[k], i % 2 ? 1 : 0) << i;
        EXPECT_EQ(d.aqZeroFull[k].iZero, (4 + i) * 1000 + 500) << i;
        EXPECT_EQ(d.aqZeroFull[k].iFull, (19 + i % 2) * 1000) << i;
        EXPECT_EQ(d.aqZeroFull[k].vZero, 100 * i) << i;
        EXPECT_EQ(d.aqZeroFull[k].vFull, (10 - i % 3) * 1000) << i;
        EXPECT_EQ(d.sys.aqPrjval[k], -20 + i) << i;
        EXPECT_EQ(d.innerCal[k], 300 + i) << i;
    }
    for (int i = 0; i < 11; ++i) EXPECT_EQ(d.sys.sensorCode[static_cast<std::size_t>(i)], i == 1 ? 24 : 12) << i;
}

TEST(ImageDownload, SerialQueuesTheWholeWriteAndTheDeviceHoldsTheImage) {
    DownloadRig r(Via::Serial);
    writeFile("dev.txt", imageBytes(downloadItems(1)));
    r.f.txtISOAddr.setText("dev.txt");
    r.imports().ReadTxtAndDown_Click();
    using namespace channels;
    // Bottom first: the circular read, then the system write and its own steps, then the
    // download's steps. The AQ zero/full writes appear once with arguments 3 and 2 and once with 9
    // and 8.
    EXPECT_THAT(stackOf(r.st.MainChannel),
                ElementsAreArray(std::vector<Entry>{
                    {JOB_CIRCULAR_READ, 0}, {JOB_WRITE_FULL, 0}, {JOB_WRITE_ZERO, 0},
                    {mainwin::JOB_WRITE_SYSINFO, 0}, {mainwin::JOB_READ_PDTAG, 0}, {mainwin::JOB_WRITE_PDTAG, 0},
                    // the system write's own steps
                    {JOB_READ_AQ_TYPE, 0}, {JOB_WRITE_AQ_TYPE, 0}, {JOB_WRITE_OR_OUT_AQ_ZEROFULL, 3},
                    {JOB_WRITE_OR_OUT_AQ_ZEROFULL, 2}, {JOB_WRITE_AI_WARNING, 0}, {JOB_WRITE_SENSOR_TYPE, 0},
                    {mainwin::JOB_WRITE_MAC, 0},
                    // the download's
                    {JOB_WRITE_AI_MIX_ZEROFULL, 0}, {JOB_WRITE_SENSOR_TYPE, 0}, {JOB_READ_AQ_TYPE, 0},
                    {JOB_WRITE_AQ_TYPE, 0}, {JOB_WRITE_OR_OUT_AQ_ZEROFULL, 9}, {JOB_WRITE_OR_OUT_AQ_ZEROFULL, 8},
                    {JOB_WRITE_AQ_PRJVAL, 0}, {JOB_WRITE_LEI_CHECK, 0}}));
    // Queuing the download sets SkipAQViewRefresh to -1, where the refused names above leave it at
    // 0.
    EXPECT_EQ(r.st.SkipAQViewRefresh, -1);
    EXPECT_TRUE(r.f.ophandornot[0].value());

    r.dev.clearLog();
    r.settle();
    expectDeviceHoldsTheImage(r);
    // Two pairs of zero/full writes reach the device, with mode bytes 2 and 3 each time. Command
    // 90 goes out exactly once.
    EXPECT_THAT(r.aqModes(true), ElementsAre(2, 3, 2, 3));
    EXPECT_EQ(r.countOf(90), 1);
}

TEST(ImageDownload, SerialWithoutGroupChannelsBelowEightSendsNoMixedWrite) {
    DownloadRig r(Via::Serial);
    // Only a group channel numbered below eight queues the mixed zero/full write, so a group on
    // channel 9 queues none.
    writeFile("dev.txt", imageBytes(downloadItems(9)));  // channel 9 does not count
    r.f.txtISOAddr.setText("dev.txt");
    r.imports().ReadTxtAndDown_Click();
    for (const auto& e : stackOf(r.st.MainChannel)) EXPECT_NE(e.job, channels::JOB_WRITE_AI_MIX_ZEROFULL);
}

TEST(ImageDownload, NetworkQueuesNoMixedWriteAndTheDeviceHoldsTheImage) {
    DownloadRig r(Via::Network);
    writeFile("dev.txt", imageBytes(downloadItems(1)));
    r.f.txtISOAddr.setText("dev.txt");
    r.imports().ReadTxtAndDown_Click();
    using namespace channels;
    // The network stack has no mixed zero/full write. It reads the PD tag both before and after
    // the system write.
    EXPECT_THAT(stackOf(r.st.MainChannel),
                ElementsAreArray(std::vector<Entry>{
                    {NET_JOB_CIRCULAR_READ, 0}, {NET_JOB_WRITE_FULL, 0}, {NET_JOB_WRITE_ZERO, 0},
                    {mainwin::NET_JOB_READ_PDTAG, 0}, {mainwin::NET_JOB_WRITE_SYSINFO, 0},
                    {mainwin::NET_JOB_WRITE_PDTAG, 0}, {mainwin::NET_JOB_READ_PDTAG, 0},
                    {NET_JOB_READ_AQ_TYPE, 0}, {NET_JOB_WRITE_AQ_TYPE, 0}, {NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, 3},
                    {NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, 2}, {NET_JOB_WRITE_AI_WARNING, 0},
                    {NET_JOB_WRITE_SENSOR_TYPE, 0}, {mainwin::NET_JOB_WRITE_MAC, 0},
                    {NET_JOB_WRITE_SENSOR_TYPE, 0}, {NET_JOB_READ_AQ_TYPE, 0}, {NET_JOB_WRITE_AQ_TYPE, 0},
                    {NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, 9}, {NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, 8},
                    {NET_JOB_WRITE_AQ_PRJVAL, 0}, {NET_JOB_WRITE_LEI_CHECK, 0}}));
    r.dev.clearLog();
    r.settle();
    expectDeviceHoldsTheImage(r);
    EXPECT_THAT(r.aqModes(false), ElementsAre(2, 3, 2, 3));
}

// A box the system write refuses stops the whole download: before, the
// rest of it was queued all the same and reached the device without the
// system information.
TEST(ImageDownload, ARefusedSystemWriteQueuesNothingOfTheDownloadOnBothLinks) {
    for (Via via : {Via::Serial, Via::Network}) {
        SCOPED_TRACE(via == Via::Serial ? "serial" : "network");
        DownloadRig r(via);
        writeFile("dev.txt", imageBytes(downloadItems(1)));
        r.f.txtISOAddr.setText("dev.txt");
        // 70000 is above the 65535 limit for the DI debounce, so the system write shows one box
        // and refuses.
        r.f.txtDIPrevent.setText("70000");
        const auto stack = stackOf(r.st.MainChannel);
        // A copy of the device's state before the click, compared with its state after the link
        // has settled.
        const auto held = r.dev.state();
        r.dev.clearLog();
        r.imports().ReadTxtAndDown_Click();
        ASSERT_EQ(r.dialogs.messages().size(), 1u);
        EXPECT_EQ(r.dialogs.messages()[0].text, "DI防抖(ms)应为0到65535之间的数，参数未写入！请核查后再操作");
        // The stack must be unchanged entry for entry, and after settling no write of any kind
        // reaches the device.
        EXPECT_EQ(stackOf(r.st.MainChannel), stack);
        r.settle();
        for (const auto& e : r.dev.log()) EXPECT_FALSE(e.write) << e.command << " " << e.subindex;
        if (via == Via::Serial) {
            for (int command : {4, 6, 7, 5, 10, 34, 38, 51, 61, 90}) EXPECT_EQ(r.countOf(command), 0) << command;
        }
        EXPECT_EQ(r.dev.state().sys.aqPrjval, held.sys.aqPrjval);
        EXPECT_EQ(r.dev.state().innerCal, held.innerCal);
        EXPECT_EQ(r.dev.state().aqType, held.aqType);
    }
}

// ---------------------------------------------------------------------
// order data on the command line at start-up
// ---------------------------------------------------------------------

struct StartupRig : testsupport::ProgramRig {
    // Builds the program with the given command line and shows it, as at start-up.
    explicit StartupRig(const std::string& commandLine) {
        auto o = testsupport::programOptions();
        o.commandLine = commandLine;
        build(std::move(o)).Show();
    }
};

TEST(CommandLine, OrderDataFillsTheWindowAndTheLinkStartsOnce) {
    {
        // The order data is applied when the window is shown. The AQ kind item fails because its
        // list is still empty, which raises one of the two boxes. The serial port opens only after
        // 500 ms of virtual time and is still open after 5000 ms more.
        StartupRig r("员工编号€0815|部门编号€7|冷校准€33|2号AQ通道类型€电流输出|0号AQ通道类型€电压输出|");
        EXPECT_EQ(r.st.OrderEmployee, "0815");
        EXPECT_EQ(r.st.OrderDept, "7");
        EXPECT_EQ(r.program->controls.txtTempComp.text(), "33");
        // the AQ kind lists are filled only by the link start
        EXPECT_THAT(r.dialogs.messages().size(), 2u);
        EXPECT_EQ(r.dialogs.messages()[0].text, BadItemText("2号AQ通道类型", "电流输出"));
        EXPECT_FALSE(r.comm1.isOpen());
        r.loop.advance(500);
        EXPECT_TRUE(r.comm1.isOpen());
        EXPECT_FALSE(r.program->controls.Time2Start.enabled());
        r.loop.advance(5000);
        EXPECT_TRUE(r.comm1.isOpen());
    }
    {
        // no "|": nothing applied, the link starts all the same
        StartupRig r("冷校准€33");
        EXPECT_NE(r.program->controls.txtTempComp.text(), "33");
        r.loop.advance(500);
        EXPECT_TRUE(r.comm1.isOpen());
        EXPECT_THAT(r.dialogs.messages(), IsEmpty());
    }
    {
        // spaces only: nothing parsed, no start
        StartupRig r("   ");
        r.loop.advance(2000);
        EXPECT_FALSE(r.comm1.isOpen());
        EXPECT_FALSE(r.program->controls.Time2Start.enabled());
        EXPECT_THAT(r.logTags(), IsEmpty());
    }
}

}  // namespace
}  // namespace qmx::images
