// Saving the window as an image file: the file's bytes for a full and an
// empty window, the checks with their questions, the dialogs, and a save
// that fails or is called off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "image_rig.h"

namespace qmx::images {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using platform::Answer;
using testing::fillWindow;
using testing::golden;
using testing::ImageRig;
using testing::readFile;
using testing::writeFile;

using Kind = platform::ScriptedDialogs::Shown::Kind;

// These are the exact texts of every question or refusal the save can show. The checks test
// compares the shown messages with them in order, so any change to the program's wording must be
// made here too.
const char* const kAQCurrentQ = "“AQ零点满度”的“电流值”存在空值，是否确定保存？";
const char* const kAQVoltageQ = "“AQ零点满度”的“电压值”存在空值，是否确定保存？";
const char* const kInnerQ = "内部校准值全为空，是否确定保存？";
const char* const kZeroQ = "通道0~通道7零点存在未校准情况，是否确定保存？";
const char* const kFullQ = "通道0~通道7满度存在未校准情况，是否确定保存？";
const char* const kHighQ = "通道8、通道9、通道10零点满度存在未校准情况，是否确定保存？";
const char* const kGroupQ = "AI通道的零点满度未全部校准（0~5V、0~20mA），是否确定保存？";
const char* const kColdQ = "“冷校准值”为空，是否确定保存？";
// This is a refusal, not a question. In the cases it ends the save without consuming an answer.
const char* const kModelRefused = "“设备类型”不正确，无法保存镜像！";
const char* const kTagQ = "“PDTag”与“设备类型”不符，是否确定保存？";
const char* const kSerialQ = "“设备序列号”与“设备类型”不符，是否确定保存？";

// One Yes answers the single group question, and the save dialog is shown second. The dialog's
// initial path is lblNUM's text. A successful save shows the success text in Text2 and writes no
// log line.
TEST(ImageFile, AFullWindowGivesTheExpectedFile) {
    ImageRig r;
    fillWindow(r.f, r.st);
    r.dialogs.pushAnswer(Answer::Yes);  // IZero(3) is -1
    r.dialogs.pushPath("full.txt");
    r.saves().cmdSave_Click();

    EXPECT_EQ(readFile("full.txt"), golden("full_window.txt"));
    EXPECT_THAT(r.messages(), ElementsAre(kGroupQ));
    const auto& shown = r.dialogs.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].box.icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(shown[0].box.buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(shown[1].kind, Kind::SaveFile);
    EXPECT_EQ(shown[1].file.filter, "镜像文件txt|*.txt");
    EXPECT_EQ(shown[1].file.defaultSuffix, "dso");
    EXPECT_EQ(shown[1].file.initialPath, "19624030500012");
    EXPECT_EQ(r.f.Text2.text(), "信息存盘成功");
    EXPECT_THAT(r.logLines(), IsEmpty());
}

// Skips the dialogs and checks. Every item of the table, filtered by the group condition, goes
// through WriteImageItem into a Cp936Stream, and the bytes are compared with the expected file.
TEST(ImageFile, AnEmptyWindowGivesItsItemsAsZero) {
    ImageRig r;
    testing::clearWindow(r.f, r.st);
    Cp936Stream s;
    for (const auto& item : ImageItems(r.window.w.imageItems, GroupCondition(r.window.w.imageItems))) WriteImageItem(s, item.key, item.value);
    EXPECT_EQ(s.bytes(), golden("empty_window.txt"));
}

// As the expectations show, separators, spaces, control characters, wildcards and the colon are
// removed. The dot before an extension stays, but the dots of '..' do not, so '..' alone gives an
// empty name.
TEST(ImageSaveName, KeepsOnlySafeCharacters) {
    EXPECT_EQ(SafeFileName("19624030500012"), "19624030500012");
    EXPECT_EQ(SafeFileName("../../etc/passwd"), "etcpasswd");
    EXPECT_EQ(SafeFileName("A B/C\\D:E*?\x01.txt"), "ABCDE.txt");
    EXPECT_EQ(SafeFileName(".."), "");
}

// A window that passes every check: the full window with IZero(3) calibrated.
void passingWindow(ImageRig& r) {
    fillWindow(r.f, r.st);
    // 53 replaces fillWindow's -1, the one value that made the full window ask the group question.
    r.st.IZero[3] = 53;
}

// Both ends are included: from 0 to 7 sets all eight channels 0 through 7.
void allSensors(ImageRig& r, int from, int to, int code) {
    for (int i = from; i <= to; ++i) r.f.ChnlSensor[i].setListIndex(code);
}

// Each case starts from a window that asks nothing, applies one change, queues its answers and one
// path, then saves. It checks the exact sequence of messages, that every queued answer was used,
// and that the path was taken and the file written only when saved. An unused path means the save
// stopped before the file dialog, so every check runs before the path is asked for.
TEST(ImageSaveChecks, AskInOrderAndStopAtNoOrTheRefusal) {
    struct Case {
        const char* name;
        std::function<void(ImageRig&)> change;
        std::vector<Answer> answers;
        std::vector<std::string> messages;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"nothing to ask", [](ImageRig&) {}, {}, {}, true},
        {"empty AQ box beyond channel 3, a box of one space",
         [](ImageRig& r) {
             // Box 2 holds a single space, and boxes 5 and 7 are empty. This case expects no
             // question for either.
             r.f.txt_AQM[5].setText("");
             r.f.txt_AQM[2].setText(" ");
             r.f.txt_AQV[7].setText("");
         },
         {}, {}, true},
        {"empty AQ current answered No", [](ImageRig& r) { r.f.txt_AQM[0].setText(""); }, {Answer::No},
         {kAQCurrentQ}, false},
        {"empty AQ current and voltage answered Yes",
         [](ImageRig& r) {
             // Both questions come, current first, and each needs its own Yes for the save to go
             // on.
             r.f.txt_AQM[3].setText("");
             r.f.txt_AQV[1].setText("");
         },
         {Answer::Yes, Answer::Yes}, {kAQCurrentQ, kAQVoltageQ}, true},
        {"eight K channels without internal values",
         [](ImageRig& r) {
             // All eight channels are on index 12 and every internal value is empty or ' 0'. The
             // spaced zero counts like an empty box, so the internal-values question is asked.
             allSensors(r, 0, 7, 12);
             for (int i = 0; i < 8; ++i) r.f.txt_LeiCkeck[i].setText(i % 2 ? " 0 " : "");
         },
         {Answer::Yes}, {kInnerQ}, true},
        {"seven K channels without internal values",
         [](ImageRig& r) {
             // Seven channels on 12 and channel 7 on another index: no question, even though every
             // internal value is empty.
             allSensors(r, 0, 6, 12);
             r.f.ChnlSensor[7].setListIndex(13);
             for (int i = 0; i < 8; ++i) r.f.txt_LeiCkeck[i].setText("");
         },
         {}, {}, true},
        {"eight K channels, one internal value",
         [](ImageRig& r) {
             // One non-zero internal value among the eight is enough to skip the question.
             allSensors(r, 0, 7, 12);
             for (int i = 0; i < 8; ++i) r.f.txt_LeiCkeck[i].setText(i == 4 ? "12" : "0");
         },
         {}, {}, true},
        {"PT100 with an uncalibrated zero",
         [](ImageRig& r) {
             // Channels 0 to 3 are on index 13. ChnlDis[13] is channel 2's zero (11+2), and its '
             // 0' asks the zero question.
             allSensors(r, 0, 3, 13);
             r.f.ChnlDis[13].setText(" 0");
         },
         {Answer::Yes}, {kZeroQ}, true},
        {"PT1000 on channel 2 asks nothing",
         [](ImageRig& r) {
             allSensors(r, 0, 3, 13);
             // This matches the previous case except that channel 2 is on index 22. No question is
             // expected, so the zero check depends on the channel's sensor.
             r.f.ChnlSensor[2].setListIndex(22);
             r.f.ChnlDis[13].setText(" 0");
         },
         {}, {}, true},
        {"an uncalibrated full of channel 5", [](ImageRig& r) { r.f.ChnlDis[27].setText("11056"); }, {Answer::No},
         {kFullQ}, false},
        {"K channels and an uncalibrated channel 10",
         [](ImageRig& r) {
             // ChnlDis[32] is channel 10's full (22+10). The base value with a trailing space
             // still counts as uncalibrated.
             allSensors(r, 0, 3, 12);
             r.f.ChnlDis[32].setText("11056 ");
         },
         {Answer::Yes}, {kHighQ}, true},
        {"group channel with an uncalibrated full at 6",
         [](ImageRig& r) { r.st.IFull[6] = -1; }, {Answer::Yes}, {kGroupQ}, true},
        {"no group channel, uncalibrated values not looked at",
         [](ImageRig& r) {
             // With channels 0 and 1 on index 12 there is no group channel, so VZero[0] of -1 goes
             // unchecked.
             allSensors(r, 0, 1, 12);
             r.st.VZero[0] = -1;
         },
         {}, {}, true},
        {"group uncalibrated only at 8 to 10", [](ImageRig& r) { r.st.VFull[9] = -1; }, {}, {}, true},
        {"cold calibration blank", [](ImageRig& r) { r.f.txtTempComp.setText("  "); }, {Answer::No}, {kColdQ},
         false},
        {"unknown model refused after the questions",
         [](ImageRig& r) {
             // The cold question comes first and takes the Yes. The model refusal follows and ends
             // the save before the path is used.
             r.f.txtTempComp.setText("");
             r.f.txtDeviceType.setText("KVR7000");
         },
         {Answer::Yes}, {kColdQ, kModelRefused}, false},
        {"model with a trailing space refused", [](ImageRig& r) { r.f.txtDeviceType.setText("ZNB4000 "); }, {},
         {kModelRefused}, false},
        {"short PD_Tag", [](ImageRig& r) { r.f.txtPD_Tag.setText("ZNB400"); }, {Answer::Yes}, {kTagQ}, true},
        {"two-character prefix",
         [](ImageRig& r) {
             // Tag, serial number and model are changed together so they agree; no question is
             // expected.
             r.f.txtPD_Tag.setText("KVR5000");
             r.f.lblNUM.setText("95724030500012");
             r.f.txtDeviceType.setText("KVR5000");
         },
         {}, {}, true},
        {"serial number of another model",
         [](ImageRig& r) {
             // A fifteen-digit serial number with model and tag alike. The serial question is
             // asked, and No stops the save.
             r.f.lblNUM.setText("188240305000123");
             r.f.txtDeviceType.setText("KVR5ADQ");
             r.f.txtPD_Tag.setText("KVR5ADQ");
         },
         {Answer::No}, {kSerialQ}, false},
        // values the file's syntax or code page cannot carry back
        {"a bar in a value", [](ImageRig& r) { r.f.txtDevID.setText("a|b"); }, {},
         {"“DeviceID号”的值含有“|”、“€”、回车或换行，无法保存镜像！"}, false},
        {"the separator in a value", [](ImageRig& r) { r.f.txt_AQjust[3].setText("1€"); }, {},
         {UnsavableValueText("3号AQ通道工程校准值")}, false},
        {"a line break in a value", [](ImageRig& r) { r.f.txtPallTime.setText("1\r\n2"); }, {},
         {UnsavableValueText("STB宽度")}, false},
        {"a character the code page lacks", [](ImageRig& r) { r.f.txtInnerVersion.setText("x\U0001F600"); }, {},
         {UnencodableValueText("内部版本号")}, false},
    };
    // Each case builds its own rig, so no case's window changes or queued dialogs carry into the
    // next.
    for (const auto& c : cases) {
        ImageRig r;
        passingWindow(r);
        c.change(r);
        for (auto a : c.answers) r.dialogs.pushAnswer(a);
        r.dialogs.pushPath("out.txt");
        r.saves().cmdSave_Click();
        // ElementsAreArray demands the same messages in the same order; the case name labels any
        // failure.
        EXPECT_THAT(r.messages(), ElementsAreArray(c.messages)) << c.name;
        EXPECT_EQ(r.dialogs.pendingAnswers(), 0u) << c.name;
        EXPECT_EQ(fs::exists("out.txt"), c.saved) << c.name;
        // One path left in the queue shows the save ended before the file dialog asked for it.
        EXPECT_EQ(r.dialogs.pendingPaths(), c.saved ? 0u : 1u) << c.name;
        EXPECT_EQ(r.f.Text2.text() == "信息存盘成功", c.saved) << c.name;
        EXPECT_THAT(r.logLines(), IsEmpty()) << c.name;
    }
}

// An empty path stands for a cancelled dialog. The expectations are one log line tagged with the
// handler, no message box, and no success text.
TEST(ImageSaveFile, CancelLogsOnceAndWritesNothing) {
    ImageRig r;
    passingWindow(r);
    r.dialogs.pushPath("");
    r.saves().cmdSave_Click();
    EXPECT_THAT(r.logTags(), ElementsAre("cmdSave_Click(Form1)"));
    EXPECT_THAT(r.messages(), IsEmpty());
    EXPECT_NE(r.f.Text2.text(), "信息存盘成功");

    // the open dialog likewise, the name box unchanged
    r.f.txtISOAddr.setText("before.txt");
    r.dialogs.pushPath("");
    // cmdRead_Click is driven through the same dialogs. A cancel adds its own single log line and
    // leaves the name box alone.
    r.saves().cmdRead_Click();
    EXPECT_THAT(r.logTags(), ElementsAre("cmdSave_Click(Form1)", "cmdRead_Click(Form1)"));
    EXPECT_EQ(r.f.txtISOAddr.text(), "before.txt");

    r.dialogs.pushPath("/some/where/图像.txt");
    r.saves().cmdRead_Click();
    // A chosen path is only copied into txtISOAddr. It opens an OpenFile dialog with the save's
    // filter and adds no log line.
    EXPECT_EQ(r.f.txtISOAddr.text(), "/some/where/图像.txt");
    EXPECT_EQ(r.dialogs.shown().back().kind, Kind::OpenFile);
    EXPECT_EQ(r.dialogs.shown().back().file.filter, "镜像文件txt|*.txt");
    EXPECT_EQ(r.logTags().size(), 2u);
}

std::vector<std::string> filesHere() {
    std::vector<std::string> out;
    // Only names are kept, and they are sorted, so two listings compare equal whatever order the
    // directory returns.
    for (const auto& e : fs::directory_iterator(".")) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ImageSaveFile, OverwriteOnlyAfterYesAndAFailedWriteKeepsTheOldFile) {
    ImageRig r;
    passingWindow(r);
    const std::string old = "old content\r\n";
    writeFile("dev.txt", old);

    // The path names an existing file, so the overwrite question comes. No leaves the old bytes
    // untouched.
    r.dialogs.pushPath("dev.txt");
    r.dialogs.pushAnswer(Answer::No);
    r.saves().cmdSave_Click();
    EXPECT_THAT(r.messages(), ElementsAre("文件已存在，是否要覆盖？"));
    EXPECT_EQ(readFile("dev.txt"), old);

    // the write fails part-way: the file size limit stops it (the log
    // exists already, so that its line is no new file)
    writeFile(common::kMainLogName, "");
    // The snapshot is taken after the log file exists, so any file the failed save leaves behind
    // shows in the comparison.
    const auto before = filesHere();
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // The handler is set to ignore SIGXFSZ, which would otherwise end the process when the limit
    // is passed. The write then fails with an error the save can see. The limit and the handler
    // are restored straight after the save, before any expectation can fail.
    auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The test relies on the full file being larger than 200 bytes, so the write stops part-way.
    small.rlim_cur = 200;
    ::setrlimit(RLIMIT_FSIZE, &small);
    r.dialogs.pushPath("dev.txt");
    r.dialogs.pushAnswer(Answer::Yes);
    r.saves().cmdSave_Click();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    // The failed overwrite must leave the old bytes and the directory listing exactly as they
    // were.
    EXPECT_EQ(readFile("dev.txt"), old);
    EXPECT_EQ(filesHere(), before);  // no temporary file left
    EXPECT_NE(r.f.Text2.text(), "信息存盘成功");

    // With the limit restored, the same overwrite with Yes succeeds, and the file now starts with
    // the first key's bytes.
    r.dialogs.pushPath("dev.txt");
    r.dialogs.pushAnswer(Answer::Yes);
    r.saves().cmdSave_Click();
    EXPECT_EQ(r.f.Text2.text(), "信息存盘成功");
    EXPECT_EQ(readFile("dev.txt").substr(0, 4), "\xC9\xE8\xB1\xB8");  // "设备", the first key
}

}  // namespace
}  // namespace qmx::images
