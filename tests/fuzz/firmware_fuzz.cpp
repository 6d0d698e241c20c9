// Fuzz target over the firmware package: its bytes cut into the 512-byte
// blocks the download sends, either as the bytes of a package file read
// through ReadUpdateFile, or handed to SetBin with a length of their own (as
// the production service's copy of a program comes with its count).
//
// Byte 0 picks the path: with both bits 0xC0 set the package file (a run
// of it costs a file's write and read, so it is one run in four), else
// SetBin, whose length is taken from bytes 1..4 (little endian, any value)
// when bits 0..1 are both set and is the package's size otherwise. Byte 5
// gives the blocks the store holds before (0 to 3). From byte 6 on is the
// package.
//
// Whatever the bytes: a package is taken exactly when its length is above
// zero and within its bytes; then the store holds ceil(length / 512) blocks
// of 512 bytes, which read one after the other are the package's first
// `length` bytes and 0xFF up to the block's end, and nothing is logged. A
// refused package leaves the store and its count as they were, logs one
// line in the firmware log (the file: one message naming it).
#include <cstring>
#include <string>

#include "app/form1.h"
#include "images/firmware_package.h"
#include "platform/dialogs.h"
#include "platform/serial_port.h"
#include "platform/virtual_loop.h"
#include "window_fuzz.h"

using namespace qmx;
using fuzz::check;

namespace {

constexpr std::size_t kHeader = 6;
constexpr char kReadOk[] = "读取并解析升级文件成功";

// The store before the cut: a package read earlier, `blocks` blocks of
// their own filler.
void fillBefore(images::ImagesState& st, int blocks) {
    st.UpgradeBlocks.clear();
    for (int i = 0; i < blocks; ++i) st.UpgradeBlocks.emplace_back(images::kUpgradeBlockSize, 0xA5 + i);
    st.UpgradeBlockCount = static_cast<std::int16_t>(blocks);
}

// What the store must hold after the cut of `length` bytes of `pkg`.
bool holdsCut(const images::ImagesState& st, const std::uint8_t* pkg, std::size_t length) {
    const std::size_t n = (length + images::kUpgradeBlockSize - 1) / images::kUpgradeBlockSize;
    if (st.UpgradeBlockCount < 0 || static_cast<std::size_t>(st.UpgradeBlockCount) != n ||
        st.UpgradeBlocks.size() != n)
        return false;
    for (std::size_t b = 0; b < n; ++b) {
        const auto& block = st.UpgradeBlocks[b];
        if (block.size() != images::kUpgradeBlockSize) return false;
        for (std::size_t i = 0; i < block.size(); ++i) {
            const std::size_t at = b * images::kUpgradeBlockSize + i;
            if (block[i] != (at < length ? pkg[at] : 0xFF)) return false;
        }
    }
    return true;
}

bool sameStore(const images::ImagesState& a, const images::ImagesState& b) {
    return a.UpgradeBlockCount == b.UpgradeBlockCount && a.UpgradeBlocks == b.UpgradeBlocks;
}

// SetBin on a new store, the log in memory.
void cut(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* pkg = data + kHeader;
    const std::size_t pkgSize = size - kHeader;
    std::int32_t length = static_cast<std::int32_t>(pkgSize);
    if ((data[0] & 3) == 3) std::memcpy(&length, data + 1, 4);

    std::size_t logged = 0;
    common::LogFile loggedTo = common::LogFile::Main;
    common::ErrorLog log(&fuzz::fixedClock, [&](common::LogFile file, std::string_view) {
        ++logged;
        loggedTo = file;
    });
    images::ImagesState st;
    fillBefore(st, data[5] % 4);
    const images::ImagesState before = st;

    const bool ok = images::SetBin(st, log, common::ByteView(pkg, pkgSize), length);
    check(ok == (length > 0 && static_cast<std::size_t>(length) <= pkgSize));
    if (ok) {
        check(logged == 0 && holdsCut(st, pkg, static_cast<std::size_t>(length)));
    } else {
        check(logged == 1 && loggedTo == common::LogFile::Firmware && sameStore(st, before));
    }
}

// The package read from a file by ReadUpdateFile, with the program built
// once per process. A run changes only the store (new per run), the status
// text (set first thing by every read), the messages and the log (emptied
// per run).
class PackageFile {
public:
    void run(const std::uint8_t* data, std::size_t size) {
        const std::uint8_t* pkg = data + kHeader;
        const std::size_t pkgSize = size - kHeader;
        const std::string& path = file_.write(pkg, pkgSize);

        images::ImagesState& st = state_;
        st = images::ImagesState{};
        fillBefore(st, data[5] % 4);
        const images::ImagesState before = st;
        dialogs_.clear();
        logged_ = 0;
        // The path as typed, with the blanks the read trims.
        const std::string typed = (data[0] & 1) ? " " + path + " " : path;

        const bool ok = images::ReadUpdateFile(w_.images, typed);
        check(ok == (pkgSize > 0));
        const auto shown = dialogs_.messages();
        if (ok) {
            check(logged_ == 0 && shown.empty() && controls_.Text2.text() == kReadOk && holdsCut(st, pkg, pkgSize));
        } else {
            // The one refusal here is the empty file: refused before the cut,
            // so it leaves no log line, only the message.
            check(logged_ == 0 && shown.size() == 1 && shown[0].text == "文件已损坏，读取失败: " + typed &&
                  controls_.Text2.text() != kReadOk && sameStore(st, before));
        }
    }

private:
    fuzz::ScratchFile file_{"package.bin"};
    platform::VirtualLoop loop_;
    platform::ScriptedDialogs dialogs_{loop_};
    std::size_t logged_ = 0;
    common::ErrorLog log_{&fuzz::fixedClock, [this](common::LogFile, std::string_view) { ++logged_; }};
    app::State state_;
    platform::SerialPort comm1_{loop_};
    // The program as put together, from the window's design.
    app::Form1 w_{app::Host{loop_, dialogs_, log_, state_, comm1_},
                  app::Options{.comPath = [](int) { return std::string(); }, .startUp = false}};
    app::Form1Controls& controls_ = w_.controls;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader) return 0;
    if ((data[0] & 0xC0) == 0xC0) {
        static PackageFile file;
        file.run(data, size);
    } else {
        cut(data, size);
    }
    return 0;
}
