// Listings of the I/O and control function blocks, written by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fb_fixture.h"
#include "project/frame.h"

namespace qmx::project {
namespace {

using common::put16le;
using common::put32le;
using common::putf32le;
using testing::cut;
using testing::fbHead;
using testing::fbRecord;
using testing::kFbHeadRest;
using testing::ProjectTest;

using FbIoTest = ProjectTest;

// A 69-byte AI record: XD scale at 42–52, output scale at 53–63, linearisation code at 64, high
// alarm limit 1000 at 65–66 and low alarm limit 0xFFFF at 67–68. The low limit lists as -1, as
// kAiLimits expects.
std::vector<std::uint8_t> aiRecord() {
    auto rec = fbRecord(69);
    putf32le(rec, 42, -10.5f);
    putf32le(rec, 46, 100.0f);
    put16le(rec, 50, static_cast<std::uint16_t>(-3));
    rec[52] = 2;
    putf32le(rec, 53, 0.0f);
    putf32le(rec, 57, 20.25f);
    put16le(rec, 61, 5);
    rec[63] = 1;
    rec[64] = 3;
    put16le(rec, 65, 1000);
    rec[67] = 0xFF;
    rec[68] = 0xFF;
    return rec;
}
// A non-negative number is printed with a leading blank, and a negative one puts its minus sign in
// that place: " 100", "-10.5".
const std::string kAiXd = "    XD_SCALE:   EU_Low:-10.5   EU_High: 100   Unit:-3   小数位数： 2 \r\n";
const std::string kAiOut = "    Out_SCALE:  EU_Low: 0   EU_High: 20.25   Unit: 5   小数位数： 1 \r\n";
// Code 3 at byte 64 lists as "开  方".
const std::string kAiLimits = "    L_Type:开  方  上限报警值： 1000   下限报警值：-1 \r\n";

// An 88-byte PID record: status 255 at 42 lists as Bad, the setpoint value sits at 43, the PV
// scale at 47–57, seven floats at 58–85, the algorithm byte 2 at 86 and the action byte 1 at 87.
std::vector<std::uint8_t> pidRecord() {
    auto rec = fbRecord(88);
    rec[42] = 255;
    putf32le(rec, 43, -12.5f);
    putf32le(rec, 47, 0.0f);
    putf32le(rec, 51, 250.0f);
    put16le(rec, 55, 7);
    rec[57] = 3;
    putf32le(rec, 58, 1.5f);
    putf32le(rec, 62, 30.0f);
    putf32le(rec, 66, 0.25f);
    putf32le(rec, 70, -2.0f);
    putf32le(rec, 74, 100.0f);
    putf32le(rec, 78, -100.0f);
    putf32le(rec, 82, 5.5f);
    rec[86] = 2;
    rec[87] = 1;
    return rec;
}
const std::string kPidLines = "    PID设定值:   状态:Bad  值:-12.5 \r\n"
                              "    PV_SCALE:  EU_Low: 0   EU_High: 250   Unit: 7   小数位数： 3 \r\n"
                              "    PID参数:  比例带: 1.5   积分时间: 30   采样时间: 0.25   微分时间：-2 \r\n"
                              "    输出上限: 100   输出下限:-100   起控范围: 5.5 \r\n"
                              "    PID工作方式:特  殊  作用方式：反作用\r\n";

std::vector<std::uint8_t> aoRecord() {
    auto rec = fbRecord(77);
    rec[42] = 2;
    putf32le(rec, 43, 4.0f);
    putf32le(rec, 47, -1.0f);
    putf32le(rec, 51, 1.0f);
    put16le(rec, 55, 0);
    rec[57] = 0;
    putf32le(rec, 58, 4.0f);
    putf32le(rec, 62, 20.0f);
    put16le(rec, 66, 12);
    rec[68] = 2;
    putf32le(rec, 69, 95.5f);
    putf32le(rec, 73, -0.5f);
    return rec;
}
// The setpoint text has no line end, so the PV scale text that follows is printed on the same
// line; status 2 lists as empty.
const std::string kAoSetpoint = "    AO设定值:   状态:  值: 4 ";
const std::string kAoLines =
    kAoSetpoint + "    PV_SCALE:   EU_Low:-1   EU_High: 1   Unit: 0   小数位数： 0 \r\n"
                  "    XD_SCALE:  EU_Low: 4   EU_High: 20   Unit: 12   小数位数： 2 \r\n"
                  "    设定值上限： 95.5   设定值下限：-0.5 \r\n";

// A 47-byte DI record: the delay float at 42 and sense 1 at 46, which lists as 取反.
std::vector<std::uint8_t> diRecord() {
    auto rec = fbRecord(47);
    putf32le(rec, 42, 20.0f);
    rec[46] = 1;
    return rec;
}

// A DO record of exactly 44 bytes, holding the sense at 42 and the mode at 43.
std::vector<std::uint8_t> doRecord(std::uint8_t sense, std::uint8_t mode) {
    auto rec = fbRecord(44);
    rec[42] = sense;
    rec[43] = mode;
    return rec;
}

TEST_F(FbIoTest, AiFirstInstanceListsHeadingHeadAndItsThreeLines) {
    Analy_AI(ctx_, 0, aiRecord());
    EXPECT_EQ(listing(), "AI功能块：\r\n" + fbHead("AI 0 ") + kAiXd + kAiOut + kAiLimits);
    EXPECT_TRUE(logLines().empty());
}

// The number decides the framing. 0 adds the heading, 5 (the last AI here) adds the closing pair,
// and others add neither. Out-of-range 1000 and -1 get neither and are printed whole, and -1 puts
// its minus sign in place of the leading blank.
TEST_F(FbIoTest, AiNumberingDecidesHeadingAndClosingPair) {
    struct Case {
        std::int32_t number;
        std::string expected;
    };
    const std::string body = kAiXd + kAiOut + kAiLimits;
    const Case cases[] = {
        {5, fbHead("AI 5 ") + body + "\r\n\r\n"},
        {3, fbHead("AI 3 ") + body},
        {1, fbHead("AI 1 ") + body},
        // Numbers outside the kind are listed as given, whole.
        {1000, fbHead("AI 1000 ") + body},
        {-1, fbHead("AI-1 ") + body},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // take() empties the captured listing, so each case compares only its own output.
        listing_.take();
        Analy_AI(ctx_, c.number, aiRecord());
        EXPECT_EQ(listing(), c.expected);
    }
}

TEST_F(FbIoTest, AiLinearisationTexts) {
    // Only codes 1 to 3 have texts; 0, 4 and 255 list an empty text.
    const std::pair<std::uint8_t, std::string> cases[] = {
        {0, ""}, {1, "直接用"}, {2, "线性化"}, {3, "开  方"}, {4, ""}, {255, ""},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(int(code));
        listing_.take();
        auto rec = aiRecord();
        rec[64] = code;
        Analy_AI(ctx_, 2, rec);
        EXPECT_EQ(listing(), fbHead("AI 2 ") + kAiXd + kAiOut + "    L_Type:" + text +
                                 "  上限报警值： 1000   下限报警值：-1 \r\n");
    }
}

// 7 is the last PID number, so the closing pair follows the five lines.
TEST_F(FbIoTest, PidLastInstanceListsItsFiveLinesAndClosingPair) {
    Analy_PID(ctx_, 7, pidRecord());
    EXPECT_EQ(listing(), fbHead("PID 7 ") + kPidLines + "\r\n\r\n");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(FbIoTest, PidMappedBytes) {
    struct Case {
        std::uint8_t status, algo, action;
        std::string statusText, algoText, actionText;
    };
    // Status 2, algorithm 3 and action 2 have no mapped text and list as empty.
    const Case cases[] = {
        {0, 0, 0, "Uncertain", "增量式", "正作用"},
        {1, 1, 1, "Good", "位置式", "反作用"},
        {2, 3, 2, "", "", ""},
    };
    for (const Case& c : cases) {
        listing_.take();
        auto rec = pidRecord();
        rec[42] = c.status;
        rec[86] = c.algo;
        rec[87] = c.action;
        Analy_PID(ctx_, 4, rec);
        EXPECT_EQ(listing(), fbHead("PID 4 ") + "    PID设定值:   状态:" + c.statusText + "  值:-12.5 \r\n" +
                                 "    PV_SCALE:  EU_Low: 0   EU_High: 250   Unit: 7   小数位数： 3 \r\n"
                                 "    PID参数:  比例带: 1.5   积分时间: 30   采样时间: 0.25   微分时间：-2 \r\n"
                                 "    输出上限: 100   输出下限:-100   起控范围: 5.5 \r\n"
                                 "    PID工作方式:" +
                                 c.algoText + "  作用方式：" + c.actionText + "\r\n");
    }
}

TEST_F(FbIoTest, AoSetpointAndPvScaleShareOneLine) {
    Analy_AO(ctx_, 0, aoRecord());
    EXPECT_EQ(listing(), "AO功能块：\r\n" + fbHead("AO 0 ") + kAoLines);
    // The listing is not taken between calls, so instance 1, the last AO, appends after instance 0
    // and alone carries the closing pair.
    Analy_AO(ctx_, 1, aoRecord());
    EXPECT_EQ(listing(), "AO功能块：\r\n" + fbHead("AO 0 ") + kAoLines + fbHead("AO 1 ") + kAoLines + "\r\n\r\n");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(FbIoTest, DiDelayAndSense) {
    Analy_DI(ctx_, 7, diRecord());
    // DI 7 is last: its own line end is followed by the two closing line ends.
    EXPECT_EQ(listing(), fbHead("DI 7 ") + "    延时时间（ms）: 20   DI输出：取反\r\n\r\n\r\n");
    listing_.take();
    auto rec = diRecord();
    rec[46] = 0;
    putf32le(rec, 42, -0.75f);
    Analy_DI(ctx_, 0, rec);
    EXPECT_EQ(listing(), "DI功能块：\r\n" + fbHead("DI 0 ") + "    延时时间（ms）:-0.75   DI输出：正常\r\n");
}

TEST_F(FbIoTest, DoSenseAndMode) {
    struct Case {
        std::uint8_t sense, mode;
        std::string line;
    };
    const Case cases[] = {
        {1, 1, "    DO输出:取反  工作方式：PWM\r\n"},
        {0, 0, "    DO输出:正常  工作方式：普通\r\n"},
        {2, 2, "    DO输出:  工作方式：\r\n"},
    };
    for (const Case& c : cases) {
        listing_.take();
        Analy_DO(ctx_, 6, doRecord(c.sense, c.mode));
        EXPECT_EQ(listing(), fbHead("DO 6 ") + c.line);
    }
}

// A short record lists the lines before its first missing field, leaves
// out that field's line and the closing pair, and logs one line.
TEST_F(FbIoTest, ShortRecordsStopAtTheirFirstMissingField) {
    struct Case {
        const char* what;
        MultiPrinter printer;
        std::vector<std::uint8_t> rec;
        std::int32_t number;
        std::string expected;
        const char* tag;
    };
    // cut at 68 ends inside the 2-byte low alarm limit at 67, so both scale lines print but the
    // limits line does not. cut at 41 drops mode byte 41, so the head stops after kFbHeadRest. cut
    // at 37 breaks the parameter count at 36–37 and lists nothing, not even the heading.
    const Case cases[] = {
        {"AI short of its low alarm limit", &Analy_AI, cut(aiRecord(), 68), 0,
         "AI功能块：\r\n" + fbHead("AI 0 ") + kAiXd + kAiOut, "Analy_AI(Form1)"},
        {"AI ending inside its output scale, last number", &Analy_AI, cut(aiRecord(), 63), 5,
         fbHead("AI 5 ") + kAiXd, "Analy_AI(Form1)"},
        {"AI short of the normal mode", &Analy_AI, cut(aiRecord(), 41), 0, "AI功能块：\r\n  AI 0 :" + kFbHeadRest,
         "Analy_AI(Form1)"},
        {"AI short of the parameter count", &Analy_AI, cut(aiRecord(), 37), 0, "", "Analy_AI(Form1)"},
        {"PID short of its action byte", &Analy_PID, cut(pidRecord(), 87), 7,
         fbHead("PID 7 ") +
             "    PID设定值:   状态:Bad  值:-12.5 \r\n"
             "    PV_SCALE:  EU_Low: 0   EU_High: 250   Unit: 7   小数位数： 3 \r\n"
             "    PID参数:  比例带: 1.5   积分时间: 30   采样时间: 0.25   微分时间：-2 \r\n"
             "    输出上限: 100   输出下限:-100   起控范围: 5.5 \r\n",
         "Analy_PID(Form1)"},
        {"PID short of its setpoint value", &Analy_PID, cut(pidRecord(), 46), 1, fbHead("PID 1 "),
         "Analy_PID(Form1)"},
        {"AO short of its setpoint limits", &Analy_AO, cut(aoRecord(), 76), 0,
         "AO功能块：\r\n" + fbHead("AO 0 ") + kAoSetpoint +
             "    PV_SCALE:   EU_Low:-1   EU_High: 1   Unit: 0   小数位数： 0 \r\n"
             "    XD_SCALE:  EU_Low: 4   EU_High: 20   Unit: 12   小数位数： 2 \r\n",
         "Analy_AO(Form1)"},
        {"DI short of its sense byte", &Analy_DI, cut(diRecord(), 46), 7, fbHead("DI 7 "), "Analy_DI(Form1)"},
        {"DO head alone", &Analy_DO, cut(doRecord(1, 1), 42), 7, fbHead("DO 7 "), "Analy_DO(Form1)"},
        {"DO short of its mode byte", &Analy_DO, cut(doRecord(1, 1), 43), 0, "DO功能块：\r\n" + fbHead("DO 0 "),
         "Analy_DO(Form1)"},
    };
    std::size_t logged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listing_.take();
        c.printer(ctx_, c.number, c.rec);
        EXPECT_EQ(listing(), c.expected);
        auto tags = loggedTags();
        // Each case logs exactly one line, so the count of logged tags grows by one per case.
        ASSERT_EQ(tags.size(), ++logged);
        EXPECT_EQ(tags.back(), c.tag);
    }
}

// Ending at 50 stops inside the PV scale after the setpoint text was written without its line end,
// so the next printer's output joins that line.
TEST_F(FbIoTest, AoEndingInsideItsPvScaleLeavesTheSetpointLineOpen) {
    Analy_AO(ctx_, 1, cut(aoRecord(), 50));
    // Whatever comes next continues that text line.
    Analy_DO(ctx_, 0, doRecord(0, 1));
    EXPECT_EQ(listing(), fbHead("AO 1 ") + kAoSetpoint + "DO功能块：\r\n" + fbHead("DO 0 ") +
                             "    DO输出:正常  工作方式：PWM\r\n");
    EXPECT_EQ(loggedTags(), std::vector<std::string>{"Analy_AO(Form1)"});
}

// The extra 0xEE bytes past the 44-byte DO record have no effect on the listing.
TEST_F(FbIoTest, LongerArrayIsReadOnlyUpToTheRecordSize) {
    auto rec = doRecord(1, 0);
    rec.resize(60, 0xEE);
    Analy_DO(ctx_, 3, rec);
    EXPECT_EQ(listing(), fbHead("DO 3 ") + "    DO输出:取反  工作方式：普通\r\n");
}

// The tag's bytes and NUL padding reach the file unconverted, straight after the head's fixed
// label, so the search works on raw bytes rather than on listing().
TEST_F(FbIoTest, TagBytesReachTheFileAsStored) {
    Analy_DI(ctx_, 2, diRecord());
    const std::string cp936Tag = std::string("\xC1\xF7\xC1\xBF" "FT-101") + std::string(22, '\0');
    EXPECT_NE(listingBytes().find("\xB9\xA6\xC4\xDC\xBF\xE9\xCE\xBB\xBA\xC5\xA3\xBA" + cp936Tag + "  "),
              std::string::npos);
}

// A closed listing receives nothing, yet the printer still logs its tag once.
TEST_F(FbIoTest, ClosedListingGetsNothingAndTheErrorIsLogged) {
    listing_.close();
    Analy_AI(ctx_, 0, aiRecord());
    EXPECT_EQ(listingBytes(), "");
    EXPECT_EQ(loggedTags(), std::vector<std::string>{"Analy_AI(Form1)"});
}

}  // namespace
}  // namespace qmx::project
