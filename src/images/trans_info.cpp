/*
 * Registers the order items whose writers fill Production's state, and the record header items
 * whose readers report that state back. TransInfo builds the upload record by walking the
 * registered record items and passing each key and value to Trans_Param with st_.UploadText. The
 * header readers run only when the record is built, so they report the state as it stands at
 * upload time. Order data must therefore be written before the upload for the header to carry it.
 */
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "common/numconv.h"
#include "images/param_text.h"
#include "images/production.h"

namespace qmx::images {

namespace {

std::string twoDigits(int v) {
    char b[16];
    // The format %02d pads to two digits, so 7 becomes "07"; a larger value prints in full.
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

std::string uploadTime(const std::tm& t) {
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted before formatting; the other
    // fields are padded to two digits.
    return std::to_string(t.tm_year + 1900) + "-" + twoDigits(t.tm_mon + 1) + "-" + twoDigits(t.tm_mday) + " " +
           twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min) + ":" + twoDigits(t.tm_sec);
}

}  // namespace

// The order data an order or final-test text brings, and the record's
// header around the device number the main window gives.
void Production::registerItems(ImageItemTable& items) {
    auto& st = st_;
    auto order = [&items](int index, const char* key, ItemWriter write) {
        items.addImageItem({ImageGroup::OrderData, index, key, nullptr, std::move(write)});
    };
    order(0, "员工编号", [&st](const ItemValue& v) { st.OrderEmployee = v.text(); });
    order(1, "部门编号", [&st](const ItemValue& v) {
        // The department is kept as the decimal text of its 16-bit value, which
        // Cmd_TransPara_Click later compares numerically with the upload department.
        st.OrderDept = std::to_string(common::textToInteger<std::int16_t>(v.text()));
    });
    order(2, "Bin文件名称", [&st](const ItemValue& v) { st.OrderBinFile = v.text(); });
    order(3, "Bin版本号", [&st](const ItemValue& v) { st.OrderBinVersion = v.text(); });
    order(4, "Boot版本号", [&st](const ItemValue& v) { st.OrderBootVersion = v.text(); });
    order(5, "设备序列号", [&st](const ItemValue& v) { st.OrderDeviceNo = v.text(); });

    auto header = [&items](int index, const char* key, ItemReader read) {
        items.addRecordItem({RecordGroup::Header, index, key, std::move(read)});
    };
    using Text = std::optional<std::string>;
    header(0, "员工编号", [&st]() -> Text { return st.OrderEmployee; });
    // The upload time is read from localNow each time the record is built, not when the order
    // arrives.
    header(2, "上传时间", [this]() -> Text { return uploadTime(localNow()); });
    header(3, "Bin文件名称", [&st]() -> Text {
        // An empty order file name yields no value instead of an empty text.
        if (st.OrderBinFile.empty()) return std::nullopt;
        return st.OrderBinFile;
    });
    const auto& sys = sysInfo_;
    // The header reports the device's own BinVer; the ordered version only decides whether the
    // item appears at all.
    header(4, "Bin版本号", [&st, &sys]() -> Text {
        if (st.OrderBinVersion.empty()) return std::nullopt;
        return sys.BinVer;
    });
    header(5, "Boot版本号", [&st, &sys]() -> Text {
        if (st.OrderBootVersion.empty()) return std::nullopt;
        return sys.BootVer;
    });
}

bool Production::TransInfo() {
    // TransInfo returns guarded's result, which Cmd_TransPara_Click reads as whether the record is
    // complete enough to upload.
    return common::guarded(log_, "TransInfo(Form1)", [&] {
        items_.recordItems(
            [&](std::string_view key, std::string_view value) { Trans_Param(st_.UploadText, log_, key, value); });
    });
}

}  // namespace qmx::images
