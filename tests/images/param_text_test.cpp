// The key/value text: the bytes the file writer puts down, the record
// text's writer, and how a text splits into pairs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "images/param_text.h"
#include "platform/cp936.h"

namespace qmx::images {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string hexOf(const std::string& bytes) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

// A stream that records each write call.
struct Recorder : TextStream {
    std::vector<std::string> writes;
    void Write(std::string_view text) override { writes.emplace_back(text); }
};

TEST(WriteImageItem, WritesTheCodePageBytesOfOneItemOrBreak) {
    struct Case {
        const char* key;
        const char* value;
        const char* bytes;
    } cases[] = {
        {"冷校准", "25", "C0 E4 D0 A3 D7 BC 80 32 35 7C 0D 0A"},
        {" 换行符 ", "x", "7E 0D 0A"},
        {"", "  ", "C6 E4 CB FC D0 C5 CF A2 80 30 7C 0D 0A"},
        // written as given, spaces included
        {" 序列号", " 12", "20 D0 F2 C1 D0 BA C5 80 20 31 32 7C 0D 0A"},
        // trail bytes that equal "|", "~" and the separator
        {"A", "億亊個", "41 80 83 7C 81 7E 82 80 7C 0D 0A"},
    };
    for (const auto& c : cases) {
        Cp936Stream s;
        WriteImageItem(s, c.key, c.value);
        EXPECT_EQ(hexOf(s.bytes()), c.bytes) << c.key;

        // the record text's writer puts down the same text
        common::ErrorLog log;
        std::string upload = "前";
        Trans_Param(upload, log, c.key, c.value);
        EXPECT_EQ(upload, "前" + platform::cp936ToUtf8(s.bytes())) << c.key;
    }
}

TEST(WriteImageItem, OneWritePerPieceAndTheCallersTextsUnchanged) {
    Recorder r;
    std::string key = " ", value = "";
    WriteImageItem(r, key, value);
    WriteImageItem(r, "换行符", "ignored");
    EXPECT_THAT(r.writes, ElementsAre("其它信息", "€", "0", "|", "\r\n", "~", "\r\n"));
    EXPECT_EQ(key, " ");
}

Pairs split(const std::string& text, int* emptyKeys = nullptr) {
    Pairs out;
    SplitParamText(
        text, [&](const std::string& k, const std::string& v) { out.emplace_back(k, v); },
        [&](std::string_view) {
            if (emptyKeys) ++*emptyKeys;
        });
    return out;
}

TEST(SplitParamText, SplitsAsTheWritersWrite) {
    struct Case {
        const char* name;
        std::string text;
        Pairs pairs;
        int emptyKeys;
    } cases[] = {
        {"items and a break", "A€1|\r\nB€2|\r\n~\r\nC€3|\r\n", {{"A", "1"}, {"B", "2"}, {"C", "3"}}, 0},
        {"last item without its bar", "A€1|\r\nB€2", {{"A", "1"}}, 0},
        {"no bar at all", "员工编号€0815", {}, 0},
        {"breaks after the last bar", "A€1|\r\n~\r\n~\r\n", {{"A", "1"}}, 0},
        {"a bar inside a value", "A€x|y|\r\nB€2|", {{"A", "x"}, {"B", "2"}}, 0},
        {"two separators", "A€1€2|\r\nB€2|", {{"B", "2"}}, 0},
        {"no separator", "A1|\r\nB€2|", {{"B", "2"}}, 0},
        {"spaces trimmed, tabs kept", " 0号串口波特率 € 9600bps |\t€x|", {{"0号串口波特率", "9600bps"}, {"\t", "x"}}, 0},
        {"a space after the line break stays", "A€1|\r\n B€2|", {{"A", "1"}, {" B", "2"}}, 0},
        {"empty key skipped, later pairs applied", "A€1|\r\n~\r\n€2|\r\n€3|\r\nD€4|", {{"A", "1"}, {"D", "4"}}, 2},
        {"blank key skipped", "  €1|B€2|", {{"B", "2"}}, 1},
        // only the characters CR, LF and "~" are dropped, not others whose
        // code ends in those bytes
        {"a key starting with 不 keeps it", "A€1|\r\n不滤波€x|", {{"A", "1"}, {"不滤波", "x"}}, 0},
        {"case kept", "a€B|", {{"a", "B"}}, 0},
    };
    for (auto& c : cases) {
        int emptyKeys = 0;
        EXPECT_THAT(split(c.text, &emptyKeys), ElementsAreArray(c.pairs)) << c.name;
        EXPECT_EQ(emptyKeys, c.emptyKeys) << c.name;
    }
}

TEST(SplitParamText, ReadsBackWhatTheFileWriterWrote) {
    // trail bytes 7C, 7E and 80 of double-byte characters are not markers
    // once the whole file is decoded
    Cp936Stream s;
    const Pairs items = {{"甲", "億"}, {"乙", "亊"}, {"丙", "個"}, {"换行符", ""}, {"丁", "不"}};
    for (const auto& [k, v] : items) WriteImageItem(s, k, v);
    EXPECT_THAT(split(platform::cp936ToUtf8(s.bytes())),
                ElementsAre(std::pair<std::string, std::string>{"甲", "億"}, std::pair<std::string, std::string>{"乙", "亊"},
                            std::pair<std::string, std::string>{"丙", "個"}, std::pair<std::string, std::string>{"丁", "不"}));
}

}  // namespace
}  // namespace qmx::images
