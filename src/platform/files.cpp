/*
 * Wraps C stdio in whole-file helpers: each call opens the path, does one read or write and closes
 * it before returning, turning errno into a Failure. A unique_ptr owns the FILE, so a throw midway
 * still closes it.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "platform/failure.h"

namespace qmx::platform {
namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

// Several errno values share one text; any value not listed, such as ENOSPC, gets the device I/O
// text.
[[noreturn]] void fail(int err) {
    switch (err) {
    case ENOENT: throw Failure(failtext::kFileNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: throw Failure(failtext::kPathAccess);
    case ENAMETOOLONG:
    case EINVAL: throw Failure(failtext::kBadFileName);
    default: throw Failure(failtext::kDeviceIO);
    }
}

File open(const std::string& path, const char* mode) {
    File f(std::fopen(path.c_str(), mode));
    if (!f) fail(errno);
    return f;
}

void write(const std::string& path, const char* mode, const void* data, size_t n) {
    File f = open(path, mode);
    // An empty write skips fwrite, yet "ab" still creates the file and "wb" still empties it.
    if (n && std::fwrite(data, 1, n, f.get()) != n) fail(errno);
    // Closed by hand, not by Closer, because fclose flushes the buffer and its failure must be
    // reported.
    std::FILE* raw = f.release();
    if (std::fclose(raw) != 0) fail(errno);
}

}  // namespace

void appendBytes(const std::string& path, std::string_view bytes) {
    write(path, "ab", bytes.data(), bytes.size());
}

void appendBinary(const std::string& path, std::span<const std::uint8_t> bytes) {
    write(path, "ab", bytes.data(), bytes.size());
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
    write(path, "wb", bytes.data(), bytes.size());
}

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
    File f = open(path, "rb");
    std::vector<std::uint8_t> out;
    std::uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.insert(out.end(), buf, buf + n);
    // fread returns 0 both at end of file and on error; ferror tells them apart.
    if (std::ferror(f.get())) fail(errno);
    return out;
}

bool fileExists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace qmx::platform
