// The whole synthetic project image, with the function blocks' own fields
// filled in so that every kind reaches its mapped texts, signed values and
// scale lines, against its reviewed listing in fixtures/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "image_builder.h"
#include "project/image.h"
#include "project_fixture.h"

namespace qmx::project {
namespace {

using common::put16le;
using common::put32le;
using common::putf32le;
using testing::ProjectTest;

using FbImageTest = ProjectTest;

// Located through __FILE__, so the fixture is found beside this source whatever the working
// directory.
const std::filesystem::path kFixture =
    std::filesystem::path(__FILE__).parent_path() / "fixtures" / "synthetic_image_listing.txt";

// Values are cast to the unsigned width first, so negatives are stored as their two's-complement
// bit pattern: -3 becomes 0xFFFD.
void putI16(std::span<std::uint8_t> r, std::size_t off, int v) { put16le(r, off, static_cast<std::uint16_t>(v)); }
void putI32(std::span<std::uint8_t> r, std::size_t off, long v) { put32le(r, off, static_cast<std::uint32_t>(v)); }
// Writes one 11-byte scale block: low and high floats at off and off+4, a signed 16-bit unit at
// off+8 and the decimal places at off+10. A scale at 42 therefore ends at 52, and the next field
// starts at 53, as in AI.
void putScale(std::span<std::uint8_t> r, std::size_t off, float low, float high, int unit, std::uint8_t places) {
    putf32le(r, off, low);
    putf32le(r, off + 4, high);
    putI16(r, off + 8, unit);
    r[off + 10] = places;
}

// Own fields of instance i of kind k; mapped bytes step through their codes
// (and one past) from instance to instance.
void fillOwnFields(Kind k, int i, std::span<std::uint8_t> r) {
    // The instance index drives the values, so consecutive instances list different numbers. For
    // DO, i % 3 gives sense codes 0 and 1, which have texts, and 2, which lists as empty.
    const float f = static_cast<float>(i);
    switch (k) {
        case Kind::AI:
            // At i = 2 this gives low -1.0, unit -1 and 2 places, exercising signed and fractional
            // output.
            putScale(r, 42, -0.5f * f, 100.0f, i - 3, static_cast<std::uint8_t>(i));
            putScale(r, 53, 0.0f, 20.25f, 5, 1);
            r[64] = static_cast<std::uint8_t>(i);
            putI16(r, 65, 1000 * i - 1);
            putI16(r, 67, -i);
            break;
        case Kind::PID: {
            // The order is chosen so that successive instances cover Uncertain, Good, Bad (255)
            // and the unmapped 2.
            const std::uint8_t status[] = {0, 1, 255, 2};
            r[42] = status[i % 4];
            putf32le(r, 43, -12.5f + f);
            putScale(r, 47, 0.0f, 250.0f, 7, 3);
            putf32le(r, 58, 1.5f);
            putf32le(r, 62, 30.0f);
            putf32le(r, 66, 0.25f);
            putf32le(r, 70, -2.0f);
            putf32le(r, 74, 100.0f);
            putf32le(r, 78, -100.0f);
            putf32le(r, 82, 5.5f);
            r[86] = static_cast<std::uint8_t>(i % 4);
            r[87] = static_cast<std::uint8_t>(i % 3);
            break;
        }
        case Kind::AO:
            r[42] = static_cast<std::uint8_t>(i + 1);
            putf32le(r, 43, 4.0f + 16.0f * f);
            putScale(r, 47, -1.0f, 1.0f, 0, 0);
            putScale(r, 58, 4.0f, 20.0f, 12, 2);
            putf32le(r, 69, 95.5f);
            putf32le(r, 73, -0.5f);
            break;
        case Kind::DI:
            putf32le(r, 42, 20.0f * f);
            r[46] = static_cast<std::uint8_t>(i % 3);
            break;
        case Kind::DO:
            r[42] = static_cast<std::uint8_t>(i % 3);
            r[43] = static_cast<std::uint8_t>(i / 3);
            break;
        case Kind::AND: r[42] = static_cast<std::uint8_t>(i % 3); break;
        case Kind::CMP:
            putf32le(r, 42, 0.5f * f);
            putf32le(r, 46, -75.25f + f);
            break;
        case Kind::ADD:
        case Kind::SUB:
            putf32le(r, 42, 1.0f + f);
            putf32le(r, 46, -2.5f);
            break;
        case Kind::MUL: putf32le(r, 42, 0.125f * (f + 1)); break;
        case Kind::DIV: putf32le(r, 42, -8.0f + f); break;
        case Kind::DTRIG: r[42] = static_cast<std::uint8_t>(i % 5); break;
        case Kind::Timer: {
            const std::uint8_t status[] = {0, 1, 255, 2};
            r[42] = status[i];
            putI32(r, 43, 1000L * i - 1);
            r[47] = static_cast<std::uint8_t>(i);
            break;
        }
        case Kind::Count: {
            const std::uint8_t status[] = {1, 0, 2, 255};
            r[42] = status[i];
            putI32(r, 43, -5L + 100000L * i);
            r[47] = static_cast<std::uint8_t>(i);
            break;
        }
        case Kind::O2MB: r[42] = static_cast<std::uint8_t>(i % 5); break;
        case Kind::H_CNT:
            putI32(r, 42, 100000);
            putf32le(r, 46, 0.5f);
            putI32(r, 50, -7);
            r[54] = 1;
            putI16(r, 55, 2016);
            // The comma operator puts four byte stores in one statement.
            r[57] = 6, r[58] = 24, r[59] = 10, r[60] = 5;
            putI16(r, 61, 30);
            break;
        case Kind::Trend: r[42] = 3; break;
        case Kind::Fuzz:
            putScale(r, 42, 0.0f, 1.5f, -2, 4);
            putScale(r, 53, -50.0f, 50.0f, 9, 0);
            // Fills the 10×10 byte table at offsets 64 to 163 with 25*row + c, so the values run
            // from 0 to 234 and no two rows are alike.
            for (int row = 0; row < 10; ++row)
                for (int c = 0; c < 10; ++c) r[64 + 10 * row + c] = static_cast<std::uint8_t>(25 * row + c);
            break;
        default: break;
    }
}

// Builds the base image, then overwrites the own fields of every record of each function-block
// kind from kFirstFbKind to kLastFbKind in place. Record i of a kind starts at kindOffset(kind) +
// recordBytes * i, and each span covers exactly one record.
common::Bytes filledImage() {
    common::Bytes image = testing::buildImage();
    for (std::size_t k = static_cast<std::size_t>(kFirstFbKind); k <= static_cast<std::size_t>(kLastFbKind); ++k) {
        const RecordKind& rk = kRecordKinds[k];
        for (int i = 0; i < rk.count; ++i) {
            std::span<std::uint8_t> rec(image.data() + kindOffset(rk.kind) + rk.recordBytes * i, rk.recordBytes);
            fillOwnFields(rk.kind, i, rec);
        }
    }
    return image;
}

// Binary mode keeps the \r\n line ends and the CP936 bytes as stored. A missing file yields an
// empty string, which the test then reports.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

TEST_F(FbImageTest, WholeImageListsAsTheReviewedFixture) {
    // complete plus an empty log means every record was long enough to decode whole.
    DecodeResult r = decodeImage(ctx_, filledImage());
    EXPECT_TRUE(r.complete);
    EXPECT_TRUE(logLines().empty());

    const std::string expected = readFile(kFixture);
    EXPECT_FALSE(expected.empty()) << "fixture missing: " << kFixture;
    // The comparison is on raw bytes, so a difference in line ends or NUL padding also fails.
    if (listingBytes() != expected) {
        // Left beside the test's scratch directory for a diff against the fixture.
        const auto actual = std::filesystem::path(::testing::TempDir()) / "synthetic_image_listing.actual.txt";
        std::ofstream(actual, std::ios::binary) << listingBytes();
        // Report the first differing line rather than two 400 KB strings.
        std::istringstream a(listingBytes()), e(expected);
        std::string la, le;
        int line = 0;
        while (true) {
            ++line;
            // Both read results are kept, so a listing that ends early or runs on is caught by ga
            // != ge even when the lines read last are equal.
            bool ga = static_cast<bool>(std::getline(a, la));
            bool ge = static_cast<bool>(std::getline(e, le));
            if (!ga && !ge) break;
            if (la != le || ga != ge) {
                // CP936 is converted to UTF-8 only for the message; the check itself stays on raw
                // bytes.
                ADD_FAILURE() << "listing differs from the fixture at line " << line << "\n  listed:  "
                              << platform::cp936ToUtf8(la) << "\n  fixture: " << platform::cp936ToUtf8(le)
                              << "\n  whole listing written to " << actual;
                break;
            }
        }
    }
}

}  // namespace
}  // namespace qmx::project
