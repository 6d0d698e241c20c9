#include "images/firmware_package.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "images/images.h"
#include "common/text.h"
#include "platform/dialogs.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace qmx::images {

namespace {

// What the open dialog reports when the user cancels it.
constexpr const char* kDialogCancelled = "选定了“取消”";
constexpr long kDialogCancelledNumber = 32755;

}  // namespace

bool SetBin(ImagesState& st, common::ErrorLog& log, common::ByteView bytes, std::int32_t length) {
    return common::guarded(log, "SetBin(Module1)", common::LogFile::Firmware, [&] {
        if (length < 0 || static_cast<std::size_t>(length) > bytes.size()) throw Failure(failtext::kSubscript);
        const std::int32_t remainder = length % static_cast<std::int32_t>(kUpgradeBlockSize);
        const std::int32_t whole = length / static_cast<std::int32_t>(kUpgradeBlockSize);
        const std::int32_t n = whole + (remainder > 0 ? 1 : 0);
        if (whole > kMaxCountableBlocks || n > kMaxCountableBlocks) throw Failure(failtext::kOverflow);
        if (n == 0) throw Failure(failtext::kSubscript);

        // Cut aside: the store changes only once the whole package is cut.
        std::vector<common::Bytes> blocks(static_cast<std::size_t>(n), common::Bytes(kUpgradeBlockSize, 0xFF));
        for (std::int32_t i = 0; i < n; ++i) {
            const std::size_t from = static_cast<std::size_t>(i) * kUpgradeBlockSize;
            const std::size_t take = std::min(kUpgradeBlockSize, static_cast<std::size_t>(length) - from);
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), take, blocks[static_cast<std::size_t>(i)].begin());
        }
        st.UpgradeBlocks = std::move(blocks);
        st.UpgradeBlockCount = static_cast<std::int16_t>(n);
    });
}

bool ReadUpdateFile(Images& img, const std::string& path) {
    auto& text2 = img.engine().panel().Text2;
    bool ok = false;
    try {
        text2.setText("正在读取并解析升级文件");
        const std::vector<std::uint8_t> bytes = platform::readWholeFile(common::trimBlanks(path));
        // An empty file is no package: refused here, as a file that cannot
        // be read, rather than by the cut, which would log it as a fault.
        if (bytes.empty()) throw Failure(failtext::kSubscript);
        if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) throw Failure(failtext::kOverflow);
        ok = SetBin(img.state(), img.log(), bytes, static_cast<std::int32_t>(bytes.size()));
        if (ok) text2.setText("读取并解析升级文件成功");
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        // A failing box must not turn a refused file into an accepted one.
        common::tryStep([&] {
            img.engine().dialogs().message({"文件已损坏，读取失败: " + path, common::kAppTitle,
                                            platform::MessageButtons::Ok, platform::MessageIcon::None});
        });
    }
    return ok;
}

void bt_FindUpdataFile_Click(Images& img) {
    common::guarded(img.log(), "bt_FindUpdataFile_Click(Form1)", [&] {
        platform::FileDialog d;
        d.filter = "升级文件 BIN|*.bin";
        const std::string chosen = img.engine().dialogs().openFile(d);
        // The dialog reports a cancellation as an error.
        if (chosen.empty()) throw Failure(kDialogCancelled, kDialogCancelledNumber);
        img.panel().txt_UpdataAddr.setText(chosen);
    });
}

void Command1_Click(Images& img) { bt_FindUpdataFile_Click(img); }

}  // namespace qmx::images
