#include "images/upgrade_chain.h"

#include <filesystem>
#include <system_error>

#include "images/firmware_download.h"
#include "images/firmware_package.h"
#include "images/images.h"
#include "common/text.h"

namespace qmx::images {

namespace {

namespace fs = std::filesystem;

void setStatus(Images& img, const std::string& text) { img.engine().panel().Text2.setText(text); }

std::string deviceBinVersion(const Images& img) { return img.sysInfo().BinVer; }
std::string deviceBootVersion(const Images& img) { return img.sysInfo().BootVer; }

// The program's folder and a file in it, as one path text.
std::string inAppFolder(const Images& img, const std::string& name) {
    std::string folder = img.appFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + name;
}

// Whether `path` names a file directly inside `folder` once both are
// resolved (a link that leads out of the folder does not).
bool insideFolder(const std::string& folder, const std::string& path) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::path(folder.empty() ? "." : folder), ec);
    if (ec) return false;
    const fs::path target = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return false;
    return target.parent_path() == base;
}

// A download that could not be set up stops the chain where it stands.
void startDownload(Images& img, std::int16_t state) {
    img.state().UpgradeState = state;
    if (!SetUpdateCmd(img)) img.state().UpgradeState = UPGRADE_FAILED;
}

}  // namespace

bool bootVersionUsable(const std::string& version) {
    if (version.empty()) return false;
    for (const char c : version) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool CheckAndDownBin(Images& img) {
    bool upToDate = false;
    common::guarded(
        img.log(), "CheckAndDownBin(Form1)", common::LogFile::Firmware,
        [&] {
            const auto& st = img.state();
            const std::string bin = deviceBinVersion(img);
            const std::string& want = st.OrderBinVersion;
            if (want.empty() || want == bin || want == "V" + bin || want == "v" + bin) {
                upToDate = true;
                return;
            }
            // Only the serial reply to a last block takes the chain on: a
            // download over the network would leave the device half way.
            if (!img.engine().serialChosen()) {
                img.engine().message("订单升级需要串行通信");
                return;
            }
            if (CheckAndDownBoot(img)) DownBin(img);
        },
        [&] { img.engine().message("CheckAndDownBin异常"); });
    return upToDate;
}

bool CheckAndDownBoot(Images& img) {
    bool unchanged = false;
    common::guarded(img.log(), "CheckAndDownBoot(Form1)", common::LogFile::Firmware, [&] {
        const std::string& want = img.state().OrderBootVersion;
        if (!want.empty() && want != deviceBootVersion(img)) {
            DownIAP(img);
            return;
        }
        unchanged = true;
    });
    return unchanged;
}

void DownIAP(Images& img) {
    common::guarded(img.log(), "DownIAP(Form1)", common::LogFile::Firmware, [&] {
        const std::string path = inAppFolder(img, "IAP.bin");
        if (ReadUpdateFile(img, common::trimBlanks(path))) {
            setStatus(img, "准备升级IAP");
            startDownload(img, UPGRADE_IAP);
            return;
        }
        common::tryStep([&] { img.engine().message("打开IAP文件失败:" + path); });
        img.state().UpgradeState = UPGRADE_FAILED;
        setStatus(img, "打开IAP文件失败");
    });
}

void DownBoot(Images& img) {
    common::guarded(img.log(), "DownBoot(Form1)", common::LogFile::Firmware, [&] {
        const std::string& version = img.state().OrderBootVersion;
        const std::string path = inAppFolder(img, version + ".bin");
        // The order's text names a file of the program's folder and no
        // other: a version that is not a plain token is not read at all.
        const bool usable = bootVersionUsable(version) && insideFolder(img.appFolder, common::trimBlanks(path));
        if (usable && ReadUpdateFile(img, common::trimBlanks(path))) {
            setStatus(img, "准备升级boot" + version);
            startDownload(img, UPGRADE_BOOT);
            return;
        }
        common::tryStep([&] { img.engine().message("打开Boot文件失败:" + path); });
        img.state().UpgradeState = UPGRADE_FAILED;
        setStatus(img, "打开Boot文件失败：" + version);
    });
}

void DownBin(Images& img) {
    int step = 0;
    common::guarded(
        img.log(), "DownBin(Form1)", common::LogFile::Firmware,
        [&] {
            auto& st = img.state();
            step = 1;
            setStatus(img, "准备升级下位机");
            step = 2;
            common::Bytes program;
            std::int32_t count = 0;
            step = 3;
            const bool fetched =
                img.TransferBinContent(st.OrderBinFile, program, count);
            step = 4;
            bool cut = false;
            if (fetched) {
                setStatus(img, "开始升级下位机");
                // A program that cannot be cut is as good as none: the
                // package cut before it must not go out in its place.
                cut = SetBin(st, img.log(), program, count);
            }
            if (!cut) {
                img.engine().message("获取下位机升级文件失败：" + st.OrderBinFile);
                st.UpgradeState = UPGRADE_FAILED;
                return;
            }
            step = 5;
            startDownload(img, UPGRADE_MAIN);
            step = 6;
        },
        [&] { img.engine().message("DownBin异常" + std::to_string(step)); });
}

}  // namespace qmx::images
