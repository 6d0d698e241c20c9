/*
 * Builds the serial link's job catalogue and the status texts of its replies. The constructor
 * registers one SerialJobRow per job number, giving its command byte, the frame length sent, the
 * reply length expected, its builder, its reply wait in ms and any extra effects. A builder does
 * one of three things: it calls a procedure from the link's services through callHook, which
 * throws a failure naming the procedure when nobody wired it; it calls one of the link's own read
 * methods; or it prepares the frame itself, writes the payload bytes into state().Serial.Frame and
 * then sends. Rows are kept by job number, and a later row for the same number replaces the
 * earlier one. serialReplyText maps a reply's command byte to the text shown for it.
 */
#include "link/serial_catalogue.h"

#include <utility>

#include "common/device_constants.h"
#include "link/form1_link.h"

namespace qmx::link {
namespace {

using common::State;

// A builder that another subsystem supplies through the link's services.
#define QMX_HOOK(proc) [](Form1Link& l, const SerialJobRow&) { callHook(l.services().proc, #proc); }
// A builder of the link's own read requests.
#define QMX_OWN(proc) [](Form1Link& l, const SerialJobRow&) { l.proc(); }

// The requests the dispatcher builds itself without a payload: the row
// gives command and lengths.
void plainRequest(Form1Link& l, const SerialJobRow& row) {
    // The frame is laid out from the row's command and lengths before SendCommand runs. The
    // builders below that add a payload write it between these two calls, so that order must be
    // kept.
    l.prepareFrame(row.command, row.sendLen, row.replyLen);
    l.SendCommand();
}

// Copies its arguments into a fresh row. Effects default to none, and statusByJobArg stays false
// unless the caller sets it afterwards, as JOB_CHECK_LIGHT does.
SerialJobRow row(std::int16_t job, const char* name, const char* status, std::uint8_t command,
                 std::int16_t sendLen, std::int16_t replyLen, SerialBuilder build, std::int32_t waitMs,
                 SerialJobEffects effects = {}) {
    SerialJobRow r;
    r.job = job;
    r.name = name;
    r.status = status;
    r.command = command;
    r.sendLen = sendLen;
    r.replyLen = replyLen;
    r.build = std::move(build);
    r.waitMs = waitMs;
    r.effects = effects;
    return r;
}

}  // namespace

// Each row goes through add, which replaces by job number. Two rows may therefore share a command
// byte as long as their job numbers differ, as the two rows with command 56 do.
SerialCatalogue::SerialCatalogue() {
    using namespace common;
    // Job 4: the long or the short write block, by type and version.
    add(row(JOB_WRITE_SYSINFO, "JOB_WRITE_SYSINFO", "置系统信息", 4, 0, 0,
            [](Form1Link& l, const SerialJobRow&) {
                // Either SetSysInfoFix or SetSysInfo builds the request, chosen by the device code
                // and the version copy. The row's lengths are 0 because the chosen procedure
                // decides them.
                if (UseSysInfoFix(l.state().SysInfo.DeviceCode, l.versionCopy()))
                    callHook(l.services().SetSysInfoFix, "SetSysInfoFix");
                else
                    callHook(l.services().SetSysInfo, "SetSysInfo");
            },
            5000));
    // Rows with a nullptr status leave Text2 empty. With a wait of 0 the pump does not wait for
    // their reply.
    add(row(JOB_READ_SYSINFO, "JOB_READ_SYSINFO", nullptr, 1, 7, 111, QMX_HOOK(GetSysInfo), 0));
    add(row(JOB_READ_ZERO, "JOB_READ_ZERO", nullptr, 2, 7, 51, QMX_OWN(GetZero), 0));
    add(row(JOB_READ_FULL, "JOB_READ_FULL", nullptr, 3, 7, 51, QMX_OWN(GetFull), 0));
    add(row(JOB_WRITE_SENSOR_TYPE, "JOB_WRITE_SENSOR_TYPE", "正在写入传感器类型，请等待", 5, 18, 18,
            QMX_HOOK(SetSensorType), 5000));
    add(row(JOB_WRITE_ZERO, "JOB_WRITE_ZERO", "正在写入零点数据，请等待", 6, 51, 51, QMX_HOOK(SetZero), 5000));
    add(row(JOB_WRITE_FULL, "JOB_WRITE_FULL", "正在写入满度数据，请等待", 7, 51, 51, QMX_HOOK(SetFull), 5000));
    // The reply length is 0 here, and the wait is 0, so the pump goes on without waiting for this
    // job's reply.
    add(row(JOB_CIRCULAR_READ, "JOB_CIRCULAR_READ", "读AD转换码", 0, 7, 0, QMX_OWN(ReadData), 0));
    add(row(JOB_READ_PRJVAL, "JOB_READ_PRJVAL", "读工程校准值", 18, 7, 29, QMX_OWN(GetPrjval), 0));
    add(row(JOB_WRITE_AQ_PRJVAL, "JOB_WRITE_AQ_PRJVAL", "正在写入AQ工程校准值", 10, 23, 23, QMX_HOOK(SetAQPrjval),
            2000));
    add(row(JOB_WRITE_SELF_GAIN, "JOB_WRITE_SELF_GAIN", "正在写入自增益校准值，请等待", 11, 8, 14,
            QMX_HOOK(ExecuteSelfGain), 20000));
    add(row(JOB_WRITE_PRJVAL, "JOB_WRITE_PRJVAL", "写工程校准值", 17, 29, 29, QMX_HOOK(SetPrjval), 1000));
    add(row(JOB_READ_DIDO, "JOB_READ_DIDO", "读DIDO", 13, 7, 0, QMX_OWN(ReadDIDO), 0));
    add(row(JOB_WRITE_DO, "JOB_WRITE_DO", "正在写入DO数据，请等待", 14, 8, 8, QMX_HOOK(WriteDo), 5000));
    add(row(JOB_READ_PDTAG, "JOB_READ_PDTAG", "读DeviceID、PDTag", 21, 7, 71, QMX_HOOK(GetPdtag), 0));
    add(row(JOB_WRITE_AO, "JOB_WRITE_AO", "正在写入AO数据，请等待", 16, 23, 23, QMX_HOOK(WriteAO), 5000));
    add(row(JOB_WRITE_PDTAG, "JOB_WRITE_PDTAG", "正在写DeviceID、PDTag", 22, 71, 71, QMX_HOOK(SetPdtag), 2000));
    add(row(JOB_READ_CLOCK, "JOB_READ_CLOCK", "正在读实时时钟", 19, 7, 15, QMX_OWN(ReadClock_S), 2000));
    add(row(JOB_WRITE_CLOCK, "JOB_WRITE_CLOCK", "正在写实时时钟", 20, 15, 15, QMX_HOOK(WriteClock_S), 2000));
    add(row(JOB_READ_LIGHT_STATE, "JOB_READ_LIGHT_STATE", "正在读取小灯状态", 23, 7, 25, QMX_OWN(GetLightState),
            2000));
    add(row(JOB_WRITE_LIGHT_STATE, "JOB_WRITE_LIGHT_STATE", "正在写入小灯状态", 24, 25, 25,
            QMX_HOOK(SetLightState), 2000));
    add(row(JOB_READ_SLAVE_INFO, "JOB_READ_SLAVE_INFO", "正在读从设备信息", 32, 9, 19, QMX_HOOK(GetSlaveInfo), 2000));
    {
        // slaveRows keeps the slave-row write on the stack while rows remain.
        SerialJobEffects e;
        e.slaveRows = true;
        add(row(JOB_WRITE_SLAVE_INFO, "JOB_WRITE_SLAVE_INFO", "正在写从设备信息", 33, 19, 19, QMX_HOOK(SetSlaveInfo),
                1000, e));
    }
    add(row(JOB_WRITE_OR_OUT_AQ_ZEROFULL, "JOB_WRITE_OR_OUT_AQ_ZEROFULL", "输出或写入AQ零点满度信息", 34, 40, 40,
            QMX_HOOK(WriteOrOutAQ), 2000));
    add(row(JOB_READ_AQ_ZEROFULL, "JOB_READ_AQ_ZEROFULL", "正在读AQ零点满度信息", 35, 7, 71, QMX_HOOK(GetAQZeroFull),
            1000));
    add(row(JOB_WRITE_MAC, "JOB_WRITE_MAC", "正在写设备MAC地址", 36, 13, 13, QMX_HOOK(WriteMAC), 1000));
    add(row(JOB_READ_MAC, "JOB_READ_MAC", "正在读设备MAC地址", 37, 7, 13, QMX_HOOK(GetMAC), 1000));
    add(row(JOB_WRITE_AQ_TYPE, "JOB_WRITE_AQ_TYPE", "正在写AQ通道类型", 38, 15, 15, QMX_HOOK(SetAQType), 5000));
    add(row(JOB_READ_AQ_TYPE, "JOB_READ_AQ_TYPE", "正在读AQ通道类型", 39, 7, 15, QMX_OWN(GetAQType), 1000));
    {
        // The RAM test holds the watchdog at 8000 ms around its request, the same as its own 8000
        // ms wait.
        SerialJobEffects e;
        e.ramTest = true;
        add(row(JOB_CHECK_RAM, "JOB_CHECK_RAM", "正在测试扩展RAM", 40, 7, 8, QMX_HOOK(CheckRAM), 8000, e));
    }
    add(row(JOB_WRITE_AQDQ, "JOB_WRITE_AQDQ", "正在写AQ转DQ状态信息", 41, 8, 8, QMX_HOOK(WriteAQDQ), 4000));
    add(row(JOB_READ_AQDQ, "JOB_READ_AQDQ", "正在读AQ转DQ状态", 42, 7, 8, QMX_HOOK(GetAQDQ), 2000));
    add(row(JOB_CLEAR_CODE, "JOB_CLEAR_CODE", "正在写停止下位机运行并清除下位机指令命令", 43, 7, 7,
            QMX_HOOK(ClearCode), 3000));
    {
        // The status depends on the job's argument: 1 shows the enabling text, 0 shows the
        // disabling text set below, and any other value shows nothing.
        SerialJobRow r = row(JOB_CHECK_LIGHT, "JOB_CHECK_LIGHT", "正在写使能灯板自动检测功能", 44, 8, 8,
                             QMX_HOOK(CheckLight), 2000);
        r.statusArg0 = "正在写禁止灯板自动检测功能";
        r.statusByJobArg = true;
        add(std::move(r));
    }
    {
        // The same effects object serves all three firmware rows. Each row takes a copy when it is
        // made, so later changes to e do not reach rows already added. Start gets only the
        // firmware flag, block count adds an interval of 100, and block uses an interval of 10
        // plus the reopen before block 0.
        SerialJobEffects e;
        e.firmware = true;
        add(row(JOB_UPDATE_START, "JOB_UPDATE_START", "正在启动下位机刷主程序", 45, 7, 7, QMX_HOOK(UpdateStart), 7000,
                e));
        e.pumpIntervalAfterWait = 100;
        add(row(JOB_UPDATE_BLOCK_COUNT, "JOB_UPDATE_BLOCK_COUNT", "正在通知下位机主程序大小", 46, 9, 9,
                QMX_HOOK(UpdateBlockCount), 7000, e));
        e.pumpIntervalAfterWait = 10;
        e.reopenBeforeFirstBlock = true;
        // Each block frame is 519 bytes sent, and a 7-byte reply is expected.
        add(row(JOB_UPDATE_BLOCK, "JOB_UPDATE_BLOCK", "正在发送主程序", 47, 519, 7, QMX_HOOK(UpdateBlock), 5000, e));
    }
    add(row(JOB_RUN_STOP, "JOB_RUN_STOP", "正在启动下位机运行或停止状态", 49, 8, 8, QMX_HOOK(RunStop), 3000));
    add(row(JOB_READ_AI_WARNING, "JOB_READ_AI_WARNING", "正在刷新AI报警灯状态", 50, 7, 40, QMX_OWN(ReadFreshAI), 3000));
    add(row(JOB_WRITE_AI_WARNING, "JOB_WRITE_AI_WARNING", "正在写AI报警上下限值", 51, 39, 39,
            QMX_HOOK(WriteAIWarning), 3000));

    // Requests the dispatcher builds itself.
    add(row(JOB_STORE_SYSPARAM, "JOB_STORE_SYSPARAM", "正在保存系统参数", 55, 7, 7, plainRequest, 1000));
    // Shares command 56 with JOB_RESUME_SELECTED. Both rows stay because their job numbers differ,
    // and both replies get the same text from serialReplyText.
    add(row(JOB_RESUME_SYSPARAM, "JOB_RESUME_SYSPARAM", "正在恢复系统参数", 56, 7, 7, plainRequest, 1000));
    add(row(JOB_READ_ZIGBEE, "JOB_READ_ZIGBEE", "正在读取zigbee配置参数", 57, 7, 41, plainRequest, 1000));
    add(row(JOB_WRITE_COLD_CAL, "JOB_WRITE_COLD_CAL", "正在写入冷端校准值", 60, 9, 9,
            [](Form1Link& l, const SerialJobRow& r) {
                l.prepareFrame(r.command, r.sendLen, r.replyLen);
                // ColdCalValue goes in as a 16-bit little-endian value at offset 3, the first byte
                // after the two start bytes and the command. static_cast keeps only its low 16
                // bits.
                common::put16le(l.state().Serial.Frame, 3, static_cast<std::uint16_t>(l.state().ColdCalValue));
                l.SendCommand();
            },
            1000));
    add(row(JOB_WRITE_LEI_CHECK, "JOB_WRITE_LEI_CHECK", "正在写入内部AI工程校准值", 61, 23, 7,
            [](Form1Link& l, const SerialJobRow& r) { l.buildLeiCheckWrite(r); }, 1000));
    add(row(JOB_READ_LEI_CHECK, "JOB_READ_LEI_CHECK", "正在读取内部AI工程校准值", 62, 7, 23, plainRequest, 1000));
    add(row(JOB_WRITE_ZIGBEE, "JOB_WRITE_ZIGBEE", "正在写入zigbee配置参数", 64, 41, 41, QMX_HOOK(WriteZigbeeParam),
            1000));
    add(row(JOB_TEST_ZIGBEE, "JOB_TEST_ZIGBEE", "正在进行zigbee通信测试", 65, 7, 9, plainRequest, 12000));
    add(row(JOB_READ_CTRL, "JOB_READ_CTRL", "正在读取控制参数", 75, 7, 249, plainRequest, 10000));
    add(row(JOB_WRITE_CTRL, "JOB_WRITE_CTRL", "正在写入控制参数", 76, 249, 7, QMX_HOOK(WriteCtrl), 10000));
    add(row(JOB_READ_SM, "JOB_READ_SM", "正在读取SM区数据", 73, 7, 519, plainRequest, 10000));
    add(row(JOB_WRITE_SM, "JOB_WRITE_SM", "正在写入SM区数据", 74, 519, 7, QMX_HOOK(WriteSM), 10000));
    add(row(JOB_READ_RESEND, "JOB_READ_RESEND", "正在读取转发参数", 68, 7, 495, plainRequest, 10000));
    // The sent length is 0 because WriteResend decides the frame length itself.
    add(row(JOB_WRITE_RESEND, "JOB_WRITE_RESEND", "正在写入转发参数", 69, 0, 7, QMX_HOOK(WriteResend), 10000));
    add(row(JOB_CHANGE_DEVICE_TYPE, "JOB_CHANGE_DEVICE_TYPE", "正在转换设备类型", 63, 7, 7, plainRequest, 12000));
    add(row(JOB_READ_RONGYU, "JOB_READ_RONGYU", "正在读取冗余信息", 70, 7, 215, plainRequest, 10000));
    add(row(JOB_WRITE_RONGYU, "JOB_WRITE_RONGYU", "正在写入冗余信息", 71, 215, 7, QMX_HOOK(WriteRongyu), 10000));
    add(row(JOB_READ_NETGATE, "JOB_READ_NETGATE", "正在读取网关信息", 77, 7, 15, plainRequest, 1000));
    add(row(JOB_WRITE_NETGATE, "JOB_WRITE_NETGATE", "正在写入网关信息", 78, 15, 7, QMX_HOOK(WriteNetGate), 3000));
    add(row(JOB_READ_RESEND_SLAVE, "JOB_READ_RESEND_SLAVE", "正在读取从设备转发信息", 66, 7, 71, plainRequest, 3000));
    add(row(JOB_WRITE_RESEND_SLAVE, "JOB_WRITE_RESEND_SLAVE", "正在写入从设备转发信息", 67, 71, 7,
            QMX_HOOK(WriteSlave), 3000));
    add(row(JOB_SET_DEFAULT, "JOB_SET_DEFAULT", "正在恢复默认参数", 52, 7, 7, plainRequest, 12000));
    add(row(JOB_RESUME_SELECTED, "JOB_RESUME_SELECTED", "正在恢复默认参数", 56, 10, 7,
            [](Form1Link& l, const SerialJobRow& r) {
                l.prepareFrame(r.command, r.sendLen, r.replyLen);
                auto& f = l.state().Serial.Frame;
                // The guard bytes are written from offset 3 and RestoreMask as one byte at offset
                // 5. The frame is 10 bytes, against 7 for the plain command-56 row.
                common::putBytes(f, 3, common::RestoreSelectGuard);
                common::put8(f, 5, l.state().RestoreMask);
                l.SendCommand();
            },
            12000));
    add(row(JOB_READ_PROFIBUS, "JOB_READ_PROFIBUS", "正在读Profibus状态", 79, 7, 8, plainRequest, 2000));
    add(row(JOB_WRITE_PROFIBUS, "JOB_WRITE_PROFIBUS", "正在写Profibus状态", 80, 8, 8,
            [](Form1Link& l, const SerialJobRow& r) { l.buildProfibusWrite(r); }, 3000));
    add(row(JOB_READ_AI_MIX_ZEROFULL, "JOB_READ_AI_MIX_ZEROFULL", "正在读取AI混合型零点满度值", 89, 7, 267,
            plainRequest, 1000));
    add(row(JOB_WRITE_AI_MIX_ZEROFULL, "JOB_WRITE_AI_MIX_ZEROFULL", "正在写入AI混合型零点满度值", 90, 267, 267,
            [](Form1Link& l, const SerialJobRow& r) {
                l.prepareFrame(r.command, r.sendLen, r.replyLen);
                State& s = l.state();
                auto& f = s.Serial.Frame;
                // Each array takes eight 32-bit little-endian values in 32 bytes, and the arrays
                // start 64 bytes apart. VZero fills 3..34, VFull 67..98, IZero 131..162 and IFull
                // 195..226; for i = 7, VZero lands at 31..34. This loop does not write 35..66 or
                // the other gaps, which keep whatever prepareFrame left there.
                for (std::size_t i = 0; i < 8; ++i) {
                    // Converting to uint32 keeps the two's-complement bit pattern, so negative
                    // values go out unchanged bit for bit.
                    common::put32le(f, 3 + 4 * i, static_cast<std::uint32_t>(s.VZero[i]));
                    common::put32le(f, 67 + 4 * i, static_cast<std::uint32_t>(s.VFull[i]));
                    common::put32le(f, 131 + 4 * i, static_cast<std::uint32_t>(s.IZero[i]));
                    common::put32le(f, 195 + 4 * i, static_cast<std::uint32_t>(s.IFull[i]));
                }
                // ZeroFullBase takes 259..262, which leaves 263..266 of the 267-byte frame after
                // the payload.
                common::put32le(f, 259, static_cast<std::uint32_t>(s.ZeroFullBase));
                l.SendCommand();
            },
            1000));
}

#undef QMX_HOOK
#undef QMX_OWN

// Unlike JobCatalogue::add, which throws on a second row for a job number, this silently replaces
// the earlier row.
void SerialCatalogue::add(SerialJobRow r) {
    // The key is copied out first so that it does not refer into the row being moved into the map.
    std::int16_t job = r.job;
    rows_.insert_or_assign(job, std::move(r));
}

// Returns nullptr for a job number with no row. The pointer refers into the map, so its contents
// change if add later replaces that job's row.
const SerialJobRow* SerialCatalogue::find(std::int16_t job) const {
    auto it = rows_.find(job);
    return it == rows_.end() ? nullptr : &it->second;
}

// Commands without a case fall to the default text. Examples are 0 (circular read), 14 (DO write),
// 47 (firmware block), 63 (device type change) and 65 (ZigBee test), all of which rows above send.
// Cases 8, 9 and 12 have texts even though no row here sends those commands.
const char* serialReplyText(std::uint8_t command) {
    switch (command) {
        case 1: return "取系统信息";
        case 2: return "读入零点数据";
        case 3: return "读入满度数据";
        case 4: return "设置配置信息成功";
        case 5: return "设置传感器类型成功";
        case 6: return "写零点数据成功";
        case 7: return "写入满度成功";
        case 8: return "读A/D测量值成功";
        case 9: return "读温度测量值成功";
        case 10: return "写AQ工程校准值成功";
        case 11: return "执行自增益校准成功";
        case 12: return "读电压测量值成功";
        case 13: return "读入AO/DI/DO数值";
        case 16: return "设置AQ通道工程校准值成功";
        case 17: return "置工程校准值成功";
        case 18: return "读工程校准值成功";
        case 19: return "读实时时钟成功";
        case 20: return "写实时时钟成功";
        case 21: return "读PDTag、DeviceID成功";
        case 22: return "写PDTag、DeviceID成功";
        case 23: return "读出小灯状态";
        case 24: return "写入小灯状态成功";
        case 32: return "读从设备信息成功";
        case 33: return "写从设备信息成功";
        case 34: return "写AQ零点满度成功";
        case 35: return "读AQ零点满度成功";
        case 36: return "写设备MAC地址成功";
        case 37: return "读设备MAC地址成功";
        case 38: return "写AQ通道类型成功";
        case 39: return "读AQ通道类型成功";
        case 40: return "读测试扩展RAM结束";
        case 41: return "写AQ转DQ状态成功";
        case 42: return "读取AQ转DQ状态成功";
        case 43: return "写停止下位机运行并清空下位机程序命令成功";
        case 44: return "灯板自动检测通信成功";
        case 45: return "开始升级，请等待...";
        case 46: return "下载升级包大小成功";
        case 49: return "启动成功";
        case 50: return "读取AI通道报警灯成功";
        case 51: return "写入AI通道报警值成功";
        case 52: return "恢复默认参数成功";
        case 55: return "保存系统参数成功";
        case 56: return "恢复系统参数成功";
        case 57: return "读取zigbee参数成功";
        case 60: return "写入冷端校准成功";
        case 61: return "写入内部工程校准值成功";
        case 62: return "读取内部工程校准值成功";
        case 64: return "写入zigbee参数成功";
        case 66: return "读取从设备转发参数成功";
        case 67: return "写从设备转发参数成功";
        case 68: return "读取转发参数成功";
        case 69: return "写入转发参数成功";
        case 70: return "读取冗余信息成功";
        case 71: return "写入冗余信息成功";
        case 73: return "读取SM区数据成功";
        case 74: return "写入SM区数据成功";
        case 75: return "读取控制参数成功";
        case 76: return "写入控制参数成功";
        case 77: return "读取网关信息成功";
        case 78: return "写入网关信息成功";
        case 79: return "读Profibus状态成功";
        case 80: return "写Profibus状态成功";
        case 89: return "读AI混合型零点满度值成功";
        case 90: return "写AI混合型零点满度值成功";
        default: return "无此功能号";
    }
}

}  // namespace qmx::link
