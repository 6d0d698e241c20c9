#include "link/comm_errors.h"

#include <utility>

namespace qmx::link {
namespace {

struct Row {
    long number;
    const char* text;
};

constexpr Row kCommRows[] = {
    {380, "无效属性值"},
    {383, "属性为只读"},
    {394, "属性为只读"},
    {8000, "端口打开时操作不合法"},
    {8001, "超时值必须大于 0"},
    {8002, "无效的端口号,请选择存在的串口号"},
    {8003, "属性只在运行时有效"},
    {8004, "属性在运行时为只读"},
    {8005, "该端口已经被其他程序打开,请关闭相应的程序或选择其他串口"},
    {8006, "设备标识符无效或不支持该标识符"},
    {8007, "不支持设备的波特率"},
    {8008, "指定的字节大小无效"},
    {8009, "缺省参数错误"},
    {8010, "硬件不可用(被其它设备锁定)"},
    {8011, "函数不能分配队列"},
    {8012, "设备没有打开"},
    {8013, "设备已经打开"},
    {8014, "不能使用 comm 通知"},
    {8015, "不能设置 comm 状态"},
    {8016, "不能设置 comm 事件屏蔽"},
    {8018, "仅当端口打开时操作才有效"},
    {8019, "设备忙"},
    {8020, "读 comm 设备错误"},
    {8021, "为该端口检索设备控制块时的内部错误"},
};

constexpr Row kSocketRows[] = {
    {7, "内存不足"},
    {380, "属性值无效"},
    {383, "属性是只读的"},
    {394, "属性不可读"},
    {1004, "取消操作"},
    {10014, "所请求的地址是广播地址，但未设置标记"},
    {10035, "套接字不成块，而指定操作将使之成块"},
    {10036, "制造块的 Winsock 操作在进行之中"},
    {10037, "完成操作 , 未进行制造块的操作"},
    {10038, "描述符不是套接字"},
    {10040, "数据报太大，不适于缓冲区的要求，因而被截断"},
    {10043, "不支持指定的端口"},
    {10048, "指定的端口被其他程序占用"},
    {10049, "来自本地机器的不可用地址"},
    {10050, "网络子系统失败"},
    {10051, "此时不能从主机到达网络"},
    {10052, "在设置 SO_KEEPALIVE 时连接超时"},
    {10054, "通过远端重新设置连接"},
    {10055, "没有可用的缓冲空间"},
    {10056, "已连接套接字"},
    {10057, "未连接套接字"},
    {10058, "已关闭套接字"},
    {10060, "已关闭套接字"},
    {10061, "强行拒绝连接"},
    {10093, "应首先调用 WinsockInit"},
    {11001, "授权应答: 未找到主机"},
    {11002, "非授权应答: 未找到主机"},
    {11003, "不可恢复的错误"},
    {11004, "无效名，对所请求的类型无数据记录"},
    {11053, "由于超时或者其它失败而中止连接"},
    {40006, "所请求的事务或请求本身的错误协议或者错误连接状态"},
    {40014, "传递给函数的参数格式不确定，或者不在指定范围内"},
    {40017, "成功"},
    {40018, "不受支持的变量类型"},
    {40020, "在当前状态下的无效操作"},
    {40021, "参数越界"},
    {40026, "所请求的事务或请求本身的错误协议"},
};

template <std::size_t N>
std::string lookup(const Row (&rows)[N], long number, std::string_view description) {
    for (const Row& r : rows)
        if (r.number == number) return r.text;
    return std::string(description);
}

}  // namespace

std::string CommErrText(long number, std::string_view description) {
    // The serial port's numbers are 16-bit; one that does not fit cannot be
    // in the table and shows its description like any number without a row.
    if (number < -32768 || number > 32767) return std::string(description);
    return lookup(kCommRows, number, description);
}

std::string WinsockErrText(long number, std::string_view description) {
    return lookup(kSocketRows, number, description);
}

}  // namespace qmx::link
