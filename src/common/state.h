#pragma once
// The program's shared state: what the device link, the windows and the
// procedures of every subsystem read and write, grouped in one object that
// the program creates once and hands by reference to whoever needs it.
// Nothing here is global; every test builds its own.
//
// Field names are the names the procedures use. Other subsystems add their
// own fields next to these.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace qmx::common {

// Job numbers of the serial table that more than one subsystem refers to.
inline constexpr std::int16_t JOB_READ_SYSINFO = 1;
inline constexpr std::int16_t JOB_READ_ZERO = 2;
inline constexpr std::int16_t JOB_READ_FULL = 3;
inline constexpr std::int16_t JOB_WRITE_SYSINFO = 4;
inline constexpr std::int16_t JOB_WRITE_SENSOR_TYPE = 5;
inline constexpr std::int16_t JOB_WRITE_ZERO = 6;
inline constexpr std::int16_t JOB_WRITE_FULL = 7;
inline constexpr std::int16_t JOB_CIRCULAR_READ = 8;  // serial idle poll
inline constexpr std::int16_t JOB_READ_PRJVAL = 9;
inline constexpr std::int16_t JOB_WRITE_AQ_PRJVAL = 10;
inline constexpr std::int16_t JOB_WRITE_SELF_GAIN = 11;
inline constexpr std::int16_t JOB_WRITE_PRJVAL = 12;
inline constexpr std::int16_t JOB_READ_DIDO = 13;
inline constexpr std::int16_t JOB_WRITE_DO = 14;
inline constexpr std::int16_t JOB_READ_PDTAG = 15;
inline constexpr std::int16_t JOB_WRITE_AO = 16;
inline constexpr std::int16_t JOB_WRITE_PDTAG = 17;
inline constexpr std::int16_t JOB_READ_CLOCK = 18;
inline constexpr std::int16_t JOB_WRITE_CLOCK = 19;
inline constexpr std::int16_t JOB_READ_LIGHT_STATE = 23;
inline constexpr std::int16_t JOB_WRITE_LIGHT_STATE = 24;
inline constexpr std::int16_t JOB_READ_SLAVE_INFO = 32;
inline constexpr std::int16_t JOB_WRITE_SLAVE_INFO = 33;
inline constexpr std::int16_t JOB_WRITE_OR_OUT_AQ_ZEROFULL = 34;
inline constexpr std::int16_t JOB_READ_AQ_ZEROFULL = 35;
inline constexpr std::int16_t JOB_WRITE_MAC = 36;
inline constexpr std::int16_t JOB_READ_MAC = 37;
inline constexpr std::int16_t JOB_WRITE_AQ_TYPE = 38;
inline constexpr std::int16_t JOB_READ_AQ_TYPE = 39;
inline constexpr std::int16_t JOB_CHECK_RAM = 40;
inline constexpr std::int16_t JOB_WRITE_AQDQ = 41;
inline constexpr std::int16_t JOB_READ_AQDQ = 42;
inline constexpr std::int16_t JOB_CLEAR_CODE = 43;
inline constexpr std::int16_t JOB_CHECK_LIGHT = 44;
inline constexpr std::int16_t JOB_UPDATE_START = 45;
inline constexpr std::int16_t JOB_UPDATE_BLOCK_COUNT = 46;
inline constexpr std::int16_t JOB_UPDATE_BLOCK = 47;
inline constexpr std::int16_t JOB_RUN_STOP = 49;
inline constexpr std::int16_t JOB_READ_AI_WARNING = 50;
inline constexpr std::int16_t JOB_WRITE_AI_WARNING = 51;
inline constexpr std::int16_t JOB_STORE_SYSPARAM = 55;
inline constexpr std::int16_t JOB_RESUME_SYSPARAM = 56;
inline constexpr std::int16_t JOB_READ_ZIGBEE = 57;
inline constexpr std::int16_t JOB_WRITE_COLD_CAL = 60;
inline constexpr std::int16_t JOB_WRITE_LEI_CHECK = 61;
inline constexpr std::int16_t JOB_READ_LEI_CHECK = 62;
inline constexpr std::int16_t JOB_WRITE_ZIGBEE = 64;
inline constexpr std::int16_t JOB_TEST_ZIGBEE = 65;
inline constexpr std::int16_t JOB_READ_CTRL = 66;
inline constexpr std::int16_t JOB_WRITE_CTRL = 67;
inline constexpr std::int16_t JOB_READ_SM = 68;
inline constexpr std::int16_t JOB_WRITE_SM = 69;
inline constexpr std::int16_t JOB_READ_RESEND = 70;
inline constexpr std::int16_t JOB_WRITE_RESEND = 71;
inline constexpr std::int16_t JOB_CHANGE_DEVICE_TYPE = 72;
inline constexpr std::int16_t JOB_READ_RONGYU = 73;
inline constexpr std::int16_t JOB_WRITE_RONGYU = 74;
inline constexpr std::int16_t JOB_READ_NETGATE = 75;
inline constexpr std::int16_t JOB_WRITE_NETGATE = 76;
inline constexpr std::int16_t JOB_READ_RESEND_SLAVE = 77;
inline constexpr std::int16_t JOB_WRITE_RESEND_SLAVE = 78;
inline constexpr std::int16_t JOB_SET_DEFAULT = 80;
inline constexpr std::int16_t JOB_RESUME_SELECTED = 81;
inline constexpr std::int16_t JOB_READ_PROFIBUS = 82;
inline constexpr std::int16_t JOB_WRITE_PROFIBUS = 83;
inline constexpr std::int16_t JOB_READ_AI_MIX_ZEROFULL = 89;
inline constexpr std::int16_t JOB_WRITE_AI_MIX_ZEROFULL = 90;

// The network link's idle poll; the network table numbers its jobs apart.
inline constexpr std::int16_t JOB_NET_CIRCULAR_READ = 100;

// The firmware and production chain.
inline constexpr std::int16_t UPGRADE_USER = 0;
inline constexpr std::int16_t UPGRADE_PARAMS = 1;
inline constexpr std::int16_t UPGRADE_MAIN = 2;
inline constexpr std::int16_t UPGRADE_BOOT = 3;
inline constexpr std::int16_t UPGRADE_IAP = 4;
inline constexpr std::int16_t UPGRADE_DEFAULTS = 5;
inline constexpr std::int16_t UPGRADE_FAILED = 255;

inline constexpr int kJobStackLast = 10000;  // highest index of a job stack

// One job pump: the lengths of the serial request being sent and the job
// stack. An entry is a job number and its argument, kept side by side in
// JobStack and JobArgs: the pusher fixes the argument with the push, and
// the dispatcher hands it to the job's request (the serial sub-argument,
// the network offset), so nothing that runs in between can change what the
// job sends. Index 0 holds the idle poll; entry JobTop runs next.
struct JobChannel {
    std::int16_t SendLen = 0;
    std::int16_t ReplyLen = 0;
    std::int16_t JobTop = 0;
    std::array<std::int16_t, kJobStackLast + 1> JobStack{};
    std::array<std::int32_t, kJobStackLast + 1> JobArgs{};

    // Pushes job n with its argument (0 when the pusher gives none). A full
    // stack refuses the push with a Failure (the pusher's trap logs it);
    // the stack and JobTop stay as they were.
    void push(std::int16_t n, std::int32_t arg = 0);
    // The idle poll at index 0 and `jobs` above it, the last one on top;
    // every argument 0.
    void seed(std::int16_t idlePoll, std::initializer_list<std::int16_t> jobs);
    void seed(std::int16_t idlePoll, const std::vector<std::int16_t>& jobs);
    // Only the idle poll is left.
    void clear() { JobTop = 0; }
    bool empty() const { return JobTop == 0; }
    // The argument of the entry on top.
    std::int32_t topArg() const { return JobArgs[static_cast<std::size_t>(JobTop)]; }
};

// The one serial frame buffer: the request being built, then the reply.
struct SerialBuffer {
    std::int16_t FrameLen = 0;
    Bytes Frame;
    std::int32_t Crc = 0;
};

// The device's system-information record, all zero until the first read.
struct SysInfoRecord {
    std::int32_t Series = 0;
    std::array<std::uint8_t, 4> IpAddr{};
    std::uint8_t ModuleAddr = 0;
    std::uint8_t HardAddr = 0;
    std::array<std::uint8_t, 11> SensorCode{};
    struct Port {
        std::uint8_t LineCfg = 0;
        std::uint8_t ProtoCfg = 0;
    };
    std::array<Port, 2> PortCfg{};
    std::uint8_t ADRate = 0;
    std::array<std::uint8_t, 2> DIPrevent{};
    std::int16_t TempComp = 0;
    std::uint8_t ColdFlags = 0;
    std::uint16_t RecoverCtrl = 0;
    std::uint16_t RecoverInterval = 0;
    std::uint8_t DeviceCode = 0;
    std::array<std::int16_t, 8> AQPrjval{};
    std::uint16_t InnerVersion = 0;
    std::uint8_t MainVersion = 0;
    std::uint16_t ProdYear = 0;
    std::uint8_t ProdMonth = 0;
    std::uint8_t ProdDay = 0;
    std::uint8_t ProdHour = 0;
    std::uint8_t ProdMinute = 0;
    std::uint8_t ProdSecond = 0;
    std::array<std::uint8_t, 2> MasterSlave{};
    std::array<std::uint8_t, 11> ChnlEnable{};
    std::uint16_t UdpPort = 0;
    std::uint16_t CpuType = 0;
    std::uint8_t SubErr = 0;
    std::uint16_t SubIntv = 0;
    std::uint16_t SubWait = 0;
    std::array<std::uint8_t, 2> PacketGap{};
    std::uint8_t RunState = 0;
    std::string BootVer;
    std::string BinVer;
};

// What the last display of the system information could not show as the
// record holds it. The write sends the record's own value where the window
// shows none, or shows a coarser one than the device keeps.
struct SysInfoShownState {
    // The item ComboCold was given for ColdFlags; -1 before any display.
    std::int16_t ColdIndex = -1;
    // False when the date picker refused the production date.
    bool DateShown = true;
};

// One device heard on the network: its announced IPv4 address (first
// octet first; all zero marks the empty record), DeviceID and PD_Tag as the
// announcement carried them (CP936 bytes), its service port and when it
// was last heard (monotonic ms of the program's loop).
struct DeviceRecord {
    std::array<std::uint8_t, 4> Address{};
    std::array<std::uint8_t, 32> DeviceID{};
    std::array<std::uint8_t, 32> PD_Tag{};
    std::uint16_t Port = 0;
    std::int64_t LastSeen = 0;

    bool empty() const { return Address == std::array<std::uint8_t, 4>{}; }
};

// Everything the program shares for one run.
struct State {
    // --- job pumps and the serial link
    JobChannel MainChannel;
    JobChannel AQChannel;
    SerialBuffer Serial;
    std::int16_t PollInterval = 300;
    std::int16_t FlashPending = 0;
    std::int16_t ComPortIndex = 0;
    std::int16_t AQSerialLink = 0;

    // --- the pending network request; JobArg is also the sub-argument of
    // some serial jobs
    Bytes NetSendBuf;
    Bytes NetRecvBuf;
    std::int32_t NetObject = 0;
    std::int32_t NetSubindex = 0;
    std::int32_t JobArg = 0;
    std::int32_t ReadInvokeID = 0;
    std::int32_t WriteInvokeID = 0;
    // The devices heard on the network, record k being item k of cmbDevice;
    // a fresh list holds one empty record.
    std::vector<DeviceRecord> DeviceList{DeviceRecord{}};

    // --- counters shown in Text4 and Text3
    std::int32_t SerialReplyCount = 0;
    std::int32_t NetReplyCount = 0;
    std::int32_t WatchdogCount = 0;

    // --- flags that hand replies around
    std::int16_t AQStationOpen = 0;
    std::int16_t AQPairWrite = 0;
    std::int16_t SkipAQViewRefresh = 0;
    std::int16_t PdTagToSend = 0;

    // --- firmware and production chain
    std::int16_t UpgradeState = UPGRADE_USER;
    std::vector<Bytes> UpgradeBlocks;
    std::int16_t UpgradeBlockCount = 0;
    std::int16_t UpgradeBlockNo = 0;
    std::string OrderText;
    std::string FinalTestText;
    std::string OrderEmployee;
    std::string OrderBinFile;
    std::string OrderBinVersion;
    std::string OrderBootVersion;
    std::string OrderDeviceNo;

    // --- the AQ station's settings, given at start-up
    std::string RefHostM;
    std::string RefHostV;
    std::int16_t AQReadRepeat = 4;

    // --- the device
    SysInfoRecord SysInfo;
    SysInfoShownState SysInfoShown;

    // --- channels and I/O
    std::array<std::int32_t, 11> ZeroPoint{};
    std::array<std::int32_t, 11> FullPoint{};
    std::array<std::int32_t, 11> VZero{};
    std::array<std::int32_t, 11> VFull{};
    std::array<std::int32_t, 11> IZero{};
    std::array<std::int32_t, 11> IFull{};
    std::int32_t ZeroFullBase = 0;
    std::array<std::int32_t, 11> ADMeas{};
    std::array<std::int16_t, 11> TemMeas{};
    std::array<float, 11> VoltMeas{};
    std::uint8_t DIByte = 0;
    std::uint8_t DOByte = 0;
    std::array<std::uint8_t, 2> DOState{};
    std::array<std::uint8_t, 4> DIBits{};
    std::array<std::uint8_t, 2> DOBits{};
    std::array<std::int16_t, 8> AOValue{};
    std::array<std::uint8_t, 18> LampState{};
    std::array<std::uint8_t, 8> AQDQState{};
    std::uint8_t SelfCalMode = 0;
    std::int16_t ColdCalValue = 0;
    std::uint8_t ZFMode = 0;
    std::uint8_t ZFCursor = 0;
    std::int16_t MeasMode = 0;  // 0 temperatures, 1 A/D codes, 2 voltages

    // --- parameter pages
    std::array<bool, 16> SlaveChanged{};
    std::uint8_t RestoreMask = 0;
    std::uint8_t ZigbeeLogic = 0;
    std::uint8_t ZigbeeNetType = 0;
    std::int32_t ZigbeeDevNo = 0;
    std::int32_t ZigbeeChannels = 0;
    std::array<std::uint8_t, 8> ZigbeeMac{};
    std::array<std::uint8_t, 8> ZigbeeExtPan{};
    std::uint8_t ZigbeeEnable = 0;
    std::uint8_t ZigbeeChainAddr = 0;
    std::int16_t ZigbeeReadIntv = 0;
    std::int16_t ZigbeeWriteIntv = 0;
    std::int16_t ZigbeeMaxWait = 0;
    std::int16_t ZigbeeSelfTest = 0;
};

}  // namespace qmx::common
