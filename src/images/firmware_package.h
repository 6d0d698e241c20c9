#pragma once
// The firmware package as the tool holds it: the bytes cut into 512-byte
// blocks, the last one padded with 0xFF, and the choice and reading of a
// package file.
#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "common/error_log.h"
#include "images/images_state.h"

namespace qmx::images {

class Images;

inline constexpr std::size_t kUpgradeBlockSize = 512;
// The most blocks the count field can hold.
inline constexpr std::int32_t kMaxCountableBlocks = 32767;
// The most blocks one download takes: one stack entry per block beside the
// idle poll, the start and the count.
inline constexpr std::int32_t kMaxDownloadBlocks = 9998;

// Cuts the first `length` bytes of `bytes` into blocks. The new blocks are
// cut aside and replace the store and its count only when the whole cut
// succeeded; a failure (an empty package, more blocks than the count holds,
// fewer bytes than `length`) leaves the store as it was, logs one line
// under "SetBin(Module1)" and returns false.
bool SetBin(ImagesState& st, common::ErrorLog& log, common::ByteView bytes, std::int32_t length);

// Reads the package file named by the trimmed `path` and cuts it. Shows
// "正在读取并解析升级文件", then "读取并解析升级文件成功". A missing, empty or
// unreadable file, or a failed cut, shows "文件已损坏，读取失败: " with the
// path as given and returns false; the store keeps the previous package.
// An empty file never reaches the cut, so it leaves no log line.
bool ReadUpdateFile(Images& img, const std::string& path);

// Lets the user pick a package file ("升级文件 BIN|*.bin") and writes its
// path into txt_UpdataAddr. A cancelled dialog ends it through its trap.
void bt_FindUpdataFile_Click(Images& img);
void Command1_Click(Images& img);

}  // namespace qmx::images
