#pragma once
// A failure that ends the current guarded operation. Its text is what the
// error log shows as the description, so it reads like the platform's own
// run-time error messages. The number is the platform's error number where
// one is known (the serial and socket controls report theirs; their
// handlers look messages up by it), else 0.
#include <stdexcept>
#include <string>

namespace qmx {

class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& text, long number = 0)
        : std::runtime_error(text), number_(number) {}
    long number() const { return number_; }

private:
    long number_;
};

namespace failtext {
inline constexpr const char* kSubscript = "下标越界";
inline constexpr const char* kOverflow = "溢出";
inline constexpr const char* kTypeMismatch = "类型不匹配";
inline constexpr const char* kInvalidCall = "无效的过程调用或参数";
inline constexpr const char* kFileNotFound = "文件未找到";
inline constexpr const char* kPathAccess = "路径/文件访问错误";
inline constexpr const char* kBadFileName = "文件名或文件号错误";
inline constexpr const char* kDeviceIO = "设备 I/O 错误";
inline constexpr const char* kDivisionByZero = "除数为零";
inline constexpr const char* kInvalidPropertyValue = "无效属性值";
}  // namespace failtext

}  // namespace qmx
