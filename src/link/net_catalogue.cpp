/*
 * Builds the network job catalogue: one NetJobRow per job number, kept in a map keyed by that
 * number. The small helpers fill the fields common to a read row or a write row, keepOffset marks
 * a row that leaves JobArg alone, and the three hook templates turn a member of NetServices or
 * LinkServices into a row's builder. The constructor adds each row once. The pump then looks rows
 * up with find and acts on their fields: status, request, builder, wait and effects.
 */
#include "link/net_catalogue.h"

#include <utility>

#include "common/device_constants.h"
#include "link/net_link.h"

namespace qmx::link {

namespace {

using common::OBJ_COMM_PARAM;
using common::OBJ_CTRL_PARAM;
using common::OBJ_DEVICE_TAG;
using common::OBJ_RONGYU;
using common::OBJ_SM_AREA;
using common::OBJ_USER_BLOCK;

// A builder that fills NetSendBuf and reports its block.
template <NetServices::Store NetServices::*Hook>
bool store(NetLink& l, const char* name) {
    // The hook's answer is passed on unchanged. For a StoreThenWrite row, this answer decides
    // whether the dispatcher follows with WriteCmd; false means the block is not yet complete.
    return callHook(l.hooks.*Hook, name);
}

// A builder of another part that sends by itself.
template <Proc NetServices::*Hook>
bool netSends(NetLink& l, const char* name) {
    // This builder does its own sending, so whatever callHook returns is dropped.
    callHook(l.hooks.*Hook, name);
    // The answer is always true, since the dispatcher ignores a Builder row's result.
    return true;
}
// Same as netSends, but the hook is taken from the other part's LinkServices through l.services(),
// not from the link's own hooks.
template <Proc LinkServices::*Hook>
bool sends(NetLink& l, const char* name) {
    // The hook's name travels with the call, so callHook can name the member it was asked to run.
    callHook(l.services().*Hook, name);
    return true;
}

// A read row: write stays false, there is no builder, and the pump sets JobArg to offset on
// dispatch unless keepOffset is applied afterwards.
NetJobRow read(std::int16_t job, const char* name, const char* status, std::int32_t object, std::int32_t sub,
               std::int32_t offset, std::int32_t waitMs) {
    NetJobRow r;
    r.job = job;
    r.name = name;
    r.status = status;
    r.object = object;
    r.subindex = sub;
    r.offset = offset;
    r.send = NetSend::Read;
    r.waitMs = waitMs;
    return r;
}

// A write row always has offset 0. Unless it is wrapped in keepOffset, its dispatch therefore
// resets JobArg to 0.
NetJobRow write(std::int16_t job, const char* name, const char* status, std::int32_t object, std::int32_t sub,
                NetSend send, std::function<bool(NetLink&)> build, std::int32_t waitMs) {
    NetJobRow r;
    r.job = job;
    r.name = name;
    r.status = status;
    r.object = object;
    r.subindex = sub;
    r.offset = 0;
    r.write = true;
    r.send = send;
    r.build = std::move(build);
    r.waitMs = waitMs;
    return r;
}

// Takes the row by value and returns the changed copy, so it can wrap read() or write() inline.
NetJobRow keepOffset(NetJobRow r) {
    r.keepJobArg = true;
    return r;
}

// #hook turns the member name into the string handed to the templates. The lambdas capture
// nothing, so they fit std::function<bool(NetLink&)>.
#define QMX_STORE(hook) [](NetLink& l) { return store<&NetServices::hook>(l, #hook); }
#define QMX_NET_SENDS(hook) [](NetLink& l) { return netSends<&NetServices::hook>(l, #hook); }
#define QMX_SENDS(hook) [](NetLink& l) { return sends<&LinkServices::hook>(l, #hook); }

}  // namespace

NetCatalogue::NetCatalogue() {
    // Short names for the two non-read sending modes, used throughout the table below.
    constexpr auto Store = NetSend::StoreThenWrite;
    constexpr auto Builder = NetSend::Builder;

    // The user block is read through subindex 0 with a 10000 ms wait. Subindexes 1 to 3 below have
    // waitMs 0, so the pump does not wait on them.
    add(read(NET_JOB_READ_USERBLOCK, "JOB_READ_USERBLOCK", nullptr, OBJ_USER_BLOCK, 0, 0, 10000));
    add(read(NET_JOB_READ_SYSINFO, "JOB_READ_SYSINFO", nullptr, OBJ_USER_BLOCK, 1, 0, 0));
    add(read(NET_JOB_READ_ZERO, "JOB_READ_ZERO", nullptr, OBJ_USER_BLOCK, 2, 0, 0));
    add(read(NET_JOB_READ_FULL, "JOB_READ_FULL", nullptr, OBJ_USER_BLOCK, 3, 0, 0));
    // The system-information store is a member of NetLink itself, not a NetServices hook, so it is
    // called directly.
    add(write(NET_JOB_WRITE_SYSINFO, "JOB_WRITE_SYSINFO", "正在写入系统参数，请等待", OBJ_USER_BLOCK, 4, Store,
              [](NetLink& l) { return l.storeSysInfo(); }, 10000));
    add(write(NET_JOB_WRITE_SENSOR_TYPE, "JOB_WRITE_SENSOR_TYPE", "正在写入传感器类型，请等待", OBJ_USER_BLOCK, 5,
              Store, QMX_STORE(StoreSensortype), 5000));
    add(write(NET_JOB_WRITE_ZERO, "JOB_WRITE_ZERO", "正在写入零点数据，请等待", OBJ_USER_BLOCK, 6, Store,
              QMX_STORE(StoreZeroPoint), 5000));
    add(write(NET_JOB_WRITE_FULL, "JOB_WRITE_FULL", "正在写入满度数据，请等待", OBJ_USER_BLOCK, 7, Store,
              QMX_STORE(StoreFullPoint), 5000));
    add(read(NET_JOB_READ_PRJVAL, "JOB_READ_PRJVAL", "读工程校准值", OBJ_USER_BLOCK, 4, 0, 0));
    add(write(NET_JOB_WRITE_PRJVAL, "JOB_WRITE_PRJVAL", "写工程校准值", OBJ_USER_BLOCK, 8, Builder,
              QMX_NET_SENDS(StorPrj), 1000));
    add(write(NET_JOB_WRITE_AQ_PRJVAL, "JOB_WRITE_AQ_PRJVAL", "正在写入AQ工程校准值", OBJ_USER_BLOCK, 10, Builder,
              QMX_NET_SENDS(StorAQPrj), 2000));
    add(write(NET_JOB_WRITE_SELF_GAIN, "JOB_WRITE_SELF_GAIN", "正在写入自增益校准值，请等待", OBJ_USER_BLOCK, 11,
              Store, QMX_STORE(StoreSelfGain), 20000));
    add(read(NET_JOB_READ_CLOCK, "JOB_READ_CLOCK", "读实时时钟", OBJ_USER_BLOCK, 5, 0, 0));
    add(read(NET_JOB_READ_DIDO, "JOB_READ_DIDO", nullptr, OBJ_USER_BLOCK, 13, 0, 0));
    add(write(NET_JOB_WRITE_DO, "JOB_WRITE_DO", "正在写入DO数据，请等待", OBJ_USER_BLOCK, 14, Store,
              QMX_STORE(StoreDOstate), 5000));
    // The AQ zero/full read keeps the offset its pusher left in JobArg, instead of resetting it to
    // 0.
    add(keepOffset(read(NET_JOB_READ_AQ_ZEROFULL, "JOB_READ_AQ_ZEROFULL", "读取AQ零点满度信息", OBJ_USER_BLOCK, 15,
                        0, 0)));
    add(write(NET_JOB_WRITE_AO, "JOB_WRITE_AO", "正在写入AO数据，请等待", OBJ_USER_BLOCK, 16, Store,
              QMX_STORE(StoreAO), 5000));
    add(write(NET_JOB_WRITE_CLOCK, "JOB_WRITE_CLOCK", "写实时时钟", OBJ_USER_BLOCK, 9, Builder,
              QMX_NET_SENDS(WriteClock_E), 0));
    add(keepOffset(write(NET_JOB_WRITE_OR_OUT_AQ_ZEROFULL, "JOB_WRITE_OR_OUT_AQ_ZEROFULL", "输出或写入AQ零点满度信息",
                         OBJ_USER_BLOCK, 18, Builder, QMX_SENDS(WriteOrOutAQ), 2000)));
    add(keepOffset(read(NET_JOB_READ_SLAVE_INFO, "JOB_READ_SLAVE_INFO", nullptr, OBJ_USER_BLOCK, 14, 0, 0)));
    {
        // slaveRows makes this job stay on the stack while slave rows remain, so one push writes
        // every row.
        NetJobRow r = write(NET_JOB_WRITE_SLAVE_INFO, "JOB_WRITE_SLAVE_INFO", "正在写从设备信息，请等待",
                            OBJ_USER_BLOCK, 17, Store, QMX_STORE(StoreSlaveInfo), 1000);
        r.effects.slaveRows = true;
        add(std::move(r));
    }
    add(read(NET_JOB_READ_LIGHT_STATE, "JOB_READ_LIGHT_STATE", nullptr, OBJ_USER_BLOCK, 10, 0, 0));
    add(write(NET_JOB_WRITE_LIGHT_STATE, "JOB_WRITE_LIGHT_STATE", "正在写小灯状态", OBJ_USER_BLOCK, 12, Store,
              QMX_STORE(StoreLightState), 0));
    add(read(NET_JOB_READ_MAC, "JOB_READ_MAC", "正在读MAC地址", OBJ_USER_BLOCK, 16, 0, 0));
    add(write(NET_JOB_WRITE_MAC, "JOB_WRITE_MAC", "正在写MAC地址", OBJ_USER_BLOCK, 19, Builder, QMX_SENDS(WriteMAC),
              2000));
    {
        // ramTest raises the watchdog to 8000 ms, the same as this row's own wait, and drives the
        // progress bar.
        NetJobRow r = read(NET_JOB_CHECK_RAM, "JOB_CHECK_RAM", "正在测试扩展RAM", OBJ_USER_BLOCK, 18, 0, 8000);
        r.effects.ramTest = true;
        add(std::move(r));
    }
    add(read(NET_JOB_READ_AQ_TYPE, "JOB_READ_AQ_TYPE", "正在读AQ通道类型", OBJ_USER_BLOCK, 17, 0, 0));
    // Its pusher sets no offset: 0 rather than whatever JobArg holds.
    add(write(NET_JOB_WRITE_AQ_TYPE, "JOB_WRITE_AQ_TYPE", "正在写AQ通道类型", OBJ_USER_BLOCK, 20, Builder,
              QMX_SENDS(SetAQType), 5000));
    add(read(NET_JOB_READ_AQDQ, "JOB_READ_AQDQ", "正在读AQ转DQ状态", OBJ_USER_BLOCK, 19, 0, 0));
    add(write(NET_JOB_WRITE_AQDQ, "JOB_WRITE_AQDQ", "正在写AQ转DQ状态信息", OBJ_USER_BLOCK, 21, Builder,
              QMX_SENDS(WriteAQDQ), 3000));
    add(write(NET_JOB_CLEAR_CODE, "JOB_CLEAR_CODE", "正在写停止下位机指令运行并清除指令命令", OBJ_USER_BLOCK, 22,
              Builder, QMX_SENDS(ClearCode), 3000));
    {
        // With statusByJobArg set, Text2 shows the enable text when JobArg is 1, statusArg0 when
        // it is 0, and nothing otherwise. keepOffset ensures JobArg is the value the pusher chose.
        NetJobRow r = keepOffset(write(NET_JOB_CHECK_LIGHT, "JOB_CHECK_LIGHT", "正在写使能灯板自动检测功能",
                                       OBJ_USER_BLOCK, 23, Builder, QMX_SENDS(CheckLight), 2000));
        r.statusByJobArg = true;
        r.statusArg0 = "正在写禁止灯板自动检测功能";
        add(std::move(r));
    }
    {
        // The firmware start runs on subindex 0 under a 10000 ms watchdog, with FlashPending set
        // before its builder.
        NetJobRow r = keepOffset(write(NET_JOB_UPDATE_START, "JOB_UPDATE_START", "正在启动下位机刷主程序",
                                       OBJ_USER_BLOCK, 0, Builder, QMX_SENDS(UpdateStart), 9000));
        r.effects.firmware = true;
        r.effects.firmwareStart = true;
        add(std::move(r));
    }
    {
        // After the wait is armed, Timer1 drops to 10 ms, so the block count and the blocks that
        // follow are pumped quickly.
        NetJobRow r = keepOffset(write(NET_JOB_UPDATE_BLOCK_COUNT, "JOB_UPDATE_BLOCK_COUNT", "正在通知下位机主程序大小",
                                       OBJ_USER_BLOCK, 1, Builder, QMX_SENDS(UpdateBlockCount), 3000));
        r.effects.firmware = true;
        r.effects.pumpIntervalAfterWait = 10;
        add(std::move(r));
    }
    {
        NetJobRow r = keepOffset(write(NET_JOB_UPDATE_BLOCK, "JOB_UPDATE_BLOCK", "正在发送主程序", OBJ_USER_BLOCK, 2,
                                       Builder, QMX_SENDS(UpdateBlock), 5000));
        r.effects.firmware = true;
        r.effects.pumpIntervalAfterWait = 10;
        add(std::move(r));
    }
    // Jobs 49, 50 and 51: their pushers set no offset either.
    add(write(NET_JOB_RUN_STOP, "JOB_RUN_STOP", "正在启动下位机运行或停止状态", OBJ_USER_BLOCK, 25, Builder,
              QMX_SENDS(RunStop), 3000));
    add(read(NET_JOB_READ_AI_WARNING, "JOB_READ_AI_WARNING", "正在刷新AI报警灯状态", OBJ_USER_BLOCK, 20, 0, 3000));
    add(write(NET_JOB_WRITE_AI_WARNING, "JOB_WRITE_AI_WARNING", "正在写AI上下限报警值", OBJ_USER_BLOCK, 26, Builder,
              QMX_SENDS(WriteAIWarning), 3000));
    add(read(NET_JOB_READ_WEEKDAY, "JOB_READ_WEEKDAY", "正在读实时时钟星期", OBJ_SM_AREA, 0, 0, 3000));
    add(write(NET_JOB_WRITE_WEEKDAY, "JOB_WRITE_WEEKDAY", "正在写实时时钟星期", OBJ_SM_AREA, 59, Builder,
              QMX_NET_SENDS(WriteWeekDay_E), 5000));
    add(keepOffset(write(NET_JOB_RESUME_SELECTED, "JOB_RESUME_SELECTED", nullptr, OBJ_USER_BLOCK, 28, Builder,
                         QMX_NET_SENDS(ResumeParam_E), 5000)));
    add(read(NET_JOB_READ_CTRL, "JOB_READ_CTRL", "正在读取控制参数", OBJ_CTRL_PARAM, 0, 0, 10000));
    add(write(NET_JOB_WRITE_CTRL, "JOB_WRITE_CTRL", "正在写入控制参数", OBJ_CTRL_PARAM, 0, Builder,
              QMX_SENDS(WriteCtrl), 10000));
    // On dispatch JobArg becomes 256, which is the offset sent with the SM-area read.
    add(read(NET_JOB_READ_SM, "JOB_READ_SM", "正在读取SM区信息", OBJ_SM_AREA, 0, 256, 10000));
    add(write(NET_JOB_WRITE_SM, "JOB_WRITE_SM", "正在写入SM区信息", OBJ_SM_AREA, 257, Builder, QMX_SENDS(WriteSM),
              10000));
    add(read(NET_JOB_READ_RESEND, "JOB_READ_RESEND", "正在读取转发信息", OBJ_COMM_PARAM, 4, 0, 10000));
    add(write(NET_JOB_WRITE_RESEND, "JOB_WRITE_RESEND", "正在写入转发信息", OBJ_COMM_PARAM, 6, Builder,
              QMX_SENDS(WriteResend), 10000));
    add(read(NET_JOB_READ_RONGYU, "JOB_READ_RONGYU", "正在读取冗余信息", OBJ_RONGYU, 0, 0, 10000));
    add(write(NET_JOB_WRITE_RONGYU, "JOB_WRITE_RONGYU", "正在写入冗余信息", OBJ_RONGYU, 0, Builder,
              QMX_SENDS(WriteRongyu), 10000));
    add(read(NET_JOB_READ_NETGATE, "JOB_READ_NETGATE", "正在读取网关信息", OBJ_COMM_PARAM, 5, 0, 3000));
    add(write(NET_JOB_WRITE_NETGATE, "JOB_WRITE_NETGATE", "正在写入网关信息", OBJ_COMM_PARAM, 7, Builder,
              QMX_SENDS(WriteNetGate), 3000));
    add(read(NET_JOB_READ_RESEND_SLAVE, "JOB_READ_RESEND_SLAVE", "正在读取从设备转发信息", OBJ_COMM_PARAM, 3, 0,
             3000));
    add(write(NET_JOB_WRITE_RESEND_SLAVE, "JOB_WRITE_RESEND_SLAVE", "正在写入从设备转发信息", OBJ_COMM_PARAM, 5,
              Builder, QMX_SENDS(WriteSlave), 3000));
    {
        // Built field by field: no status, subindex 0, offset 0 and waitMs 0. builderSetsRequest
        // lets CircularRead fill in object, subindex and offset itself. pollInterval restores
        // Timer1 to PollInterval before that builder runs.
        NetJobRow r;
        r.job = NET_JOB_CIRCULAR_READ;
        r.name = "JOB_CIRCULAR_READ";
        r.object = OBJ_USER_BLOCK;
        r.send = NetSend::Builder;
        r.build = [](NetLink& l) {
            l.CircularRead();
            return true;
        };
        r.effects.pollInterval = true;
        r.effects.builderSetsRequest = true;
        add(std::move(r));
    }
    add(read(NET_JOB_READ_PDTAG, "JOB_READ_PDTAG", nullptr, OBJ_DEVICE_TAG, 2, 0, 0));
    // The tag write uses a Store builder. It sends only once StorePDTag reports its block
    // complete.
    add(write(NET_JOB_WRITE_PDTAG, "JOB_WRITE_PDTAG", nullptr, OBJ_DEVICE_TAG, 1, Store, QMX_STORE(StorePDTag),
              5000));
    add(read(NET_JOB_READ_ZIGBEE, "JOB_READ_ZIGBEE", "读取以太网zigbee参数", OBJ_COMM_PARAM, 1, 0, 1000));
    add(write(NET_JOB_WRITE_ZIGBEE, "JOB_WRITE_ZIGBEE", "写入以太网zigbee参数", OBJ_COMM_PARAM, 1, Builder,
              QMX_SENDS(WriteZigbeeParam), 1000));
    // buildLeiCheckWrite returns nothing, so this lambda supplies the true that a Builder row
    // expects.
    add(write(NET_JOB_WRITE_LEI_CHECK, "JOB_WRITE_LEI_CHECK", "正在写入内部AI参数校准值", OBJ_USER_BLOCK, 27, Builder,
              [](NetLink& l) {
                  l.buildLeiCheckWrite();
                  return true;
              },
              1000));
    add(read(NET_JOB_READ_LEI_CHECK, "JOB_READ_LEI_CHECK", "正在读取内部AI参数校准值", OBJ_USER_BLOCK, 21, 0, 1000));
}

#undef QMX_STORE
#undef QMX_NET_SENDS
#undef QMX_SENDS

// operator[] creates the slot if it is missing and otherwise overwrites it, so a second row with
// the same job number replaces the first.
void NetCatalogue::add(NetJobRow row) { rows_[row.job] = std::move(row); }

// Returns nullptr for a number with no row, for example 21 or 22, which have no job constants.
// Otherwise it returns a pointer into rows_.
const NetJobRow* NetCatalogue::find(std::int16_t job) const {
    const auto it = rows_.find(job);
    return it == rows_.end() ? nullptr : &it->second;
}

}  // namespace qmx::link
