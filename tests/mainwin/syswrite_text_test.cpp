// DeviceID and PD_Tag fields, the hardware number inside a DeviceID, the
// DeviceID composed before a write, and the hexadecimal texts of the MAC.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "mainwin/syswrite_text.h"
#include "platform/failure.h"

namespace qmx::mainwin {
namespace {

// Builds the expected field: the pad byte goes into every position first, then the listed bytes
// overwrite it from index 0, so filled(0x30, {0x31}) is 31 30 30 and so on.
TagField filled(std::uint8_t pad, std::initializer_list<std::uint8_t> head) {
    TagField f;
    f.fill(pad);
    std::size_t i = 0;
    for (auto b : head) f[i++] = b;
    return f;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The DeviceID pads with 0x30, the character '0', never with zero bytes.
TEST(DeviceIdField, PadsWithZeroCharactersAndCutsAt32) {
    EXPECT_EQ(PackDeviceId("123"), filled(0x30, {0x31, 0x32, 0x33}));
    EXPECT_EQ(PackDeviceId(""), filled(0x30, {}));
    // 40 characters: the first 32 only.
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    // All 32 positions are written here, so the expectation carries no pad: a 40-character ID
    // fills the field with its first 32 characters.
    TagField first32;
    for (std::size_t i = 0; i < 32; ++i) first32[i] = static_cast<std::uint8_t>(forty[i]);
    EXPECT_EQ(PackDeviceId(forty), first32);
    // A character beyond one byte gives the low 8 bits of its code (U+4E2D).
    EXPECT_EQ(PackDeviceId("中"), filled(0x30, {0x2D}));
}

// The second argument is the pad byte, as both 0x20 and 0x1F filling the rest show.
TEST(PdTagField, PacksOneOrTwoBytesPerCharacterAfterTheCodePage) {
    EXPECT_EQ(PackPdTag("AB", 0x20), filled(0x20, {0x41, 0x42}));
    EXPECT_EQ(PackPdTag("", 0x20), filled(0x20, {}));
    EXPECT_EQ(PackPdTag("", 0x1F), filled(0x1F, {}));
    // 中 is D6 D0 and 文 is CE C4 in code page 936.
    EXPECT_EQ(PackPdTag("A中文", 0x1F), filled(0x1F, {0x41, 0xD6, 0xD0, 0xCE, 0xC4}));
    // Latin-1 characters take one byte, their code.
    EXPECT_EQ(PackPdTag("é", 0x20), filled(0x20, {0xE9}));
}

TEST(PdTagField, SixteenChineseCharactersFillItExactlyAndMoreIsRefused) {
    TagField sixteen;
    // Sixteen pairs of D6 D0 (中 in code page 936) occupy the 32 bytes with nothing left for
    // padding.
    for (std::size_t i = 0; i < 32; i += 2) {
        sixteen[i] = 0xD6;
        sixteen[i + 1] = 0xD0;
    }
    EXPECT_EQ(PackPdTag(repeat("中", 16), 0x20), sixteen);
    // Seventeen such characters need 34 bytes, so packing throws Failure instead of truncating
    // mid-character.
    EXPECT_THROW(PackPdTag(repeat("中", 17), 0x20), Failure);
    // 31 ASCII characters and one Chinese character would split it.
    EXPECT_THROW(PackPdTag(repeat("x", 31) + "中", 0x1F), Failure);
    // Only the first 32 characters count: 40 ASCII characters send 32.
    EXPECT_EQ(PackPdTag(repeat("x", 40), 0x20), filled(0x78, {}));
}

// Thirty blanks after "AB" make 32 characters that are packed as 0x20 each, so even with pad 0x1F
// the bytes match what the device sent.
TEST(PdTagField, TrailingBlanksReadBackAreWrittenBackAsTheSameBytes) {
    const std::string shown = "AB" + std::string(30, ' ');
    EXPECT_EQ(PackPdTag(shown, 0x20), filled(0x20, {0x41, 0x42}));
    EXPECT_EQ(PackPdTag(shown, 0x1F), filled(0x20, {0x41, 0x42}));
}

// The hardware number is the first 16 characters with their one or two leading '0's dropped; the
// 16 trailing nines never reach it.
TEST(HardwareNumber, ComesBackFromTheDeviceIdTheWriteComposes) {
    const std::string tail(16, '9');
    EXPECT_EQ(HardwareNumberFromDeviceId("0ABCDEFGHIJKLMNO" + tail), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(HardwareNumberFromDeviceId("00ABCDEFGHIJKLMN" + tail), "ABCDEFGHIJKLMN");
    for (const std::string hw : {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMN"}) {
        // Composing then extracting returns the same hardware number for 15 and 14 characters, and
        // the ID is 32 characters long.
        const std::string id = ComposeDeviceId(DeviceIdStyle::Click, 7, "95201605090012", hw);
        EXPECT_EQ(id.size(), 32u) << hw;
        EXPECT_EQ(HardwareNumberFromDeviceId(id), hw);
    }
}

// In these cases the serial gets "00" at 14 characters, "0" at 15 and nothing at 17; Click codes 4
// and 5 put "02" and zeros where the hardware number would go, while Production code 4 keeps it.
TEST(DeviceIdBeforeWrite, CompositionByStyleAndCode) {
    const std::string serial14 = "95201605090012";
    const std::string serial15 = "196201611300345";
    struct Case {
        DeviceIdStyle style;
        int code;
        std::string serial, hardware, expected;
    } cases[] = {
        {DeviceIdStyle::Click, 7, serial14, "ABCDEFGHIJKLMNO", "0ABCDEFGHIJKLMNO" "00" + serial14},
        {DeviceIdStyle::Click, 7, serial14, "ABCDEFGHIJKLMN", "00ABCDEFGHIJKLMN" "00" + serial14},
        {DeviceIdStyle::Click, 12, serial15, "ABCDEFGHIJKLMNO", "0ABCDEFGHIJKLMNO" "0" + serial15},
        {DeviceIdStyle::Click, 4, serial14, "ABCDEFGHIJKLMNO", "02" + std::string(16, '0') + serial14},
        {DeviceIdStyle::Click, 5, serial15, "ABCDEFGHIJKLMN", "02" + std::string(15, '0') + serial15},
        {DeviceIdStyle::Production, 4, serial14, "ABCDEFGHIJKLMNO", "0ABCDEFGHIJKLMNO" "00" + serial14},
        {DeviceIdStyle::Production, 7, serial14, "ABC", "00ABC" "00" + serial14},
        // a serial number of 17 characters: no padding at all
        {DeviceIdStyle::Click, 7, "12345678901234567", "ABCDEFGHIJKLMNO", "0ABCDEFGHIJKLMNO12345678901234567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeDeviceId(c.style, static_cast<std::uint8_t>(c.code), c.serial, c.hardware), c.expected)
            << c.code << " " << c.hardware;
}

// HexText rounds halves to even (12.5 to C, 13.5 to E), shows -1 as eight F digits, and throws for
// 5e9.
TEST(MacTexts, HexTextAndHexBytes) {
    EXPECT_EQ(HexText(0), "0");
    EXPECT_EQ(HexText(5), "5");
    EXPECT_EQ(HexText(0xFC), "FC");
    EXPECT_EQ(HexText(12.5), "C");  // halves to even
    EXPECT_EQ(HexText(13.5), "E");
    EXPECT_EQ(HexText(-1), "FFFFFFFF");
    EXPECT_THROW(HexText(5e9), Failure);

    // The empty text counts as hexadecimal; a blank does not.
    EXPECT_TRUE(isHexText(""));
    EXPECT_TRUE(isHexText("0aF9"));
    EXPECT_FALSE(isHexText("1G"));
    EXPECT_FALSE(isHexText(" 1"));

    // A leading zero is accepted; the flag decides whether empty text means 0x00 or throws, and
    // "100" (256) overflows a byte and throws.
    EXPECT_EQ(hexByte("fc", false), 0xFC);
    EXPECT_EQ(hexByte("0ff", false), 0xFF);
    EXPECT_EQ(hexByte("", true), 0x00);
    EXPECT_THROW(hexByte("", false), Failure);
    EXPECT_THROW(hexByte("100", true), Failure);
    EXPECT_THROW(hexByte("1G", true), Failure);
}

}  // namespace
}  // namespace qmx::mainwin
