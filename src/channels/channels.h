#pragma once
// The channel calibration and I/O services: the requests of the idle poll,
// the builders of the writes, the decoders of the replies that carry
// channel data on both links, the AI alarm limits, engineering values and internal,
// self and cold-junction calibration, the sensor types, zero and full
// points, DI/DO, lamps, clock, RAM test and device program, the AQ
// outputs, and the resets of the channel controls when the link stops or
// the device changes.
//
// A builder fills the request of the link in use (its payload indexed
// from 0 on both links, serial frame byte 3 and network request data alike)
// and says whether it is complete; a decoder reads a reply's payload (the
// serial frame after its command, the datagram after its header). Where
// the two links carry the same payload one builder serves both, keeping
// each link's error-log trap.
//
// registerChannels adds the rows and subscribes to the link's events and
// to the main window's system-information events; the program calls it
// once, after the main window's registration.
//
// The channel services offer the main window's start-up and key map their
// table (ShellPort), its system write the channel boxes and writes
// (SysWritePort), the image downloads their steps (ImageDownloadPort); the
// analog outputs offer the AQ zero/full pairs (AqPairPort), the output
// records the AQ station (OutputRecordsPort).
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "channels/aq_outputs.h"
#include "channels/channels_panel.h"
#include "channels/channels_state.h"
#include "channels/image_download_port.h"
#include "channels/shell_port.h"
#include "channels/syswrite_port.h"
#include "channels/device_tools.h"
#include "channels/output_records.h"
#include "common/bytes.h"
#include "common/error_log.h"
#include "common/records.h"
#include "link/engine.h"
#include "link/rows.h"
#include "link/signal.h"
#include "mainwin/device_boxes_port.h"
#include "mainwin/meas_mode_port.h"
#include "mainwin/progress_port.h"
#include "mainwin/sysinfo_events_port.h"

namespace qmx::channels {

// The mixed zero/full write refused: no job-89 reply of this device
// brought the values it would send.
inline constexpr const char* kNoMixValuesText = "未读到设备的AI混合型零点满度值，未写入";

// What the channel services use of the other subsystems.
struct ChannelPorts {
    // The display mode of the live readings and its options.
    mainwin::MeasModePort& measMode;
    // The system information's boxes of the battery, the hardware address
    // and the cold-junction compensation.
    mainwin::DeviceBoxesPort& deviceBoxes;
    // The progress bar the RAM test shows.
    mainwin::ProgressPort& progress;
    // The PC's local time that "初始化" reads: the window's own clock.
    DeviceTools::Clock localNow = &common::ErrorLog::localNow;
};

class Channels final : public ShellPort, public SysWritePort, public ImageDownloadPort {
public:
    // `sysInfo` is the device's system-information record: the sensor
    // codes, the enables, the hardware address and the AQ engineering
    // values the channel services read and set.
    Channels(link::Engine& engine, ChannelsPanel& panel, ChannelsState& state, common::SysInfoRecord& sysInfo,
             common::ErrorLog& log, const ChannelPorts& ports);
    // Back to a new program's poll phases and flags, for a host that runs
    // one window many times over (the fuzz targets).
    void resetForNewRun();

    // ---- the idle poll: the serial one chooses its command, the network
    // one its subindex, phase by phase
    bool ReadData(link::Job& j);
    bool CircularRead(link::Job& j);
    // The DI/DO read, whose reply length depends on the device.
    bool ReadDIDO(link::Request& out);
    // ---- writes with no trap of their own (a failure reaches the pump's)
    bool buildColdCalWrite(link::Job& j);
    bool buildLeiCheckWrite(link::Job& j);
    bool buildMixWrite(link::Job& j);

    // ---- digital outputs: a click toggles one and pushes the write with
    // its read-back; the serial write and the network block
    void cmdDO_Click(int index);
    bool WriteDo(link::Job& j);
    bool StoreDOstate(link::Job& j);
    // The whole length of the serial DI/DO reply the read expects.
    std::int16_t didoReplyLength() const;

    // ---- zero and full values: the writes take the row from the cells
    bool SetZero(link::Job& j);
    bool SetFull(link::Job& j);
    void DistributeAIMixZeroFull(common::ByteView payload);

    // ---- the zero/full edit mode (the key map reaches it through ShellPort)
    void cmdSetZero_Click() override;
    void cmdSetFull_Click() override;
    void SetZFMode();
    void cmdLeft_Click() override;
    void cmdRight_Click() override;
    void ZFChange() override;
    void cmdZFSave_Click() override;
    void cmdZFCancel_Click() override;
    void ChnlDis_GotFocus(int index);
    std::uint8_t zeroFullMode() const override { return st_.ZFMode; }

    // ---- ShellPort: the window's start-up
    void lockCalibration() override;
    void fillSensorLists(std::span<const char* const> names) override;
    void fillWeekDays(std::span<const char* const> names) override;
    void startUpReset() override;
    void onEnterButton(std::function<void()> handler) override;

    // ---- SysWritePort: the channel boxes the system write carries
    int sensorIndex(int i) const override { return f_.ChnlSensor[i].listIndex(); }
    std::string prjvalText(int i) const override { return f_.prjTxt[i].text(); }
    PrjvalCheck checkPrjval(int i, std::int16_t& value) const override;
    ui::Widget& prjvalBox(int i) override { return f_.prjTxt[i]; }
    std::string aqPrjvalText(int i) const override { return f_.txt_AQjust[i].text(); }
    std::string aiUpText(int i) const override { return f_.txt_AIUp[i].text(); }
    std::string aiDownText(int i) const override { return f_.txt_AIDown[i].text(); }
    std::array<std::int16_t, 16> alarmLimits() override;
    std::array<std::int16_t, 8> aqPrjvals() override { return aq_.aqPrjvals(); }
    std::array<std::uint8_t, 8> aqKinds() override { return aq_.aqKinds(); }
    std::optional<std::array<std::uint8_t, 8>> aqTypeWrite() override { return aq_.aqTypeWrite(); }
    bool aiMixFromDevice() const override { return st_.AIMixFromDevice; }
    link::Signal<int, std::uint8_t>& enableToggled() override { return enableToggled_; }
    void showEnable(int i) override;
    link::Signal<>& sensorTypesAcknowledged() override { return sensorTypesAcknowledged_; }

    // ---- the writes the system write and the image downloads queue
    void bt_WriteAQType_Click() override { aq_.bt_WriteAQType_Click(); }
    void bt_AQAdjust_Click() override { aq_.bt_AQAdjust_Click(); }
    void skipNextAqViewRefresh() override { st_.SkipAQViewRefresh = -1; }

    // ---- sensor types and channel enables
    void Command3_Click() override;
    void opSingle_Click();
    void opUnion_Click();
    void ChnlSensor_Click(int index);
    void cmdChnlEnable_Click(int index);
    bool SetSensorType(link::Job& j);
    bool StoreSensortype(link::Job& j);

    // ---- decoders of the serial replies
    void decodeZero(common::ByteView payload);
    void decodeFull(common::ByteView payload);
    void decodeSensorEcho(common::ByteView payload);
    void decodeAD(common::ByteView payload);
    void decodeTemperatures(common::ByteView payload);
    void decodeVoltages(common::ByteView payload);
    void decodeDIDO(common::ByteView payload);
    void decodeDOEcho(common::ByteView payload);
    void decodePrjval(common::ByteView payload);
    void decodeLeiCheck(common::ByteView payload);

    // ---- decoders of the network replies, in traps of their own
    void DistributeZero(common::ByteView payload);
    void DistributeFull(common::ByteView payload);
    void DistributeADMeas(common::ByteView payload);
    void DistributeTemMeas(common::ByteView payload);
    void DistributeVoltMeas(common::ByteView payload);
    void DistributeDIDO(common::ByteView payload);
    void DistriPrj(common::ByteView payload);
    void decodeNetLeiCheck(common::ByteView payload);

    // A newly linked device: the eight analogue-output type lists get their
    // three kinds again and the unit labels beside them are blanked until
    // its types are read.
    void ResetAQTypes();

    // ---- AI alarm limits (alarms.cpp)
    void cmdFreshAI_Click();
    void cmd_ReadAIWarning_Click();
    void cmd_WriteAIWarning_Click();
    // Builder of the limit write on both links.
    bool WriteAIWarning(link::Job& j);
    // Decoder of the alarm read on both links.
    void DistributeAIWarning(common::ByteView payload);

    // ---- AI engineering calibration values (engineering.cpp)
    void cmdWriteprj_Click();
    // The write builder of both links. A box that fails its check shows
    // its message and sends nothing.
    bool SetPrjval(link::Job& j);
    // True once after a write builder took its own job off the stack (so
    // that the pump does not remove another one).
    bool takePrjvalJobRemoved();

    // ---- internal, self and cold-junction calibration (calibration.cpp)
    void Cmd_LeiCheck_Click() override;
    void Cmd_Wtite_Temprature_Click();
    void CmdGainE_Click();
    void CmdGainD_Click();
    // The self-calibration request; the mode is its job entry's argument.
    bool ExecuteSelfGain(link::Job& j);
    // The self-offset request by its own command (the serial builder sets
    // it); no job calls them.
    bool ExecuteSelfOffect(link::Job& j);
    bool StoreSelfoffset(link::Job& j);

    // ---- the mixed zero/full values: the device they were read from
    // Its job-89 reply decoded: the values are the linked device's.
    void mixValuesRead() { st_.AIMixFromDevice = true; }
    // Another device may answer now: the values read are not its own.
    void mixValuesForgotten() { st_.AIMixFromDevice = false; }

    // ---- resets of the channel controls
    void onLinkStopped();
    void onDeviceChoosing();
    void onChosenDeviceSilent();
    void onOnlyDeviceSilent();
    void onDeviceListEmpty();

    // The analog outputs.
    AqOutputs& aq() { return aq_; }
    // The lamps, the RAM test, the clock and the device's program.
    DeviceTools& tools() { return tools_; }
    // The output records the AQ station shares.
    OutputRecordsPort& outputRecords() { return outputs_; }

    link::Engine& engine() { return e_; }
    ChannelsPanel& panel() { return f_; }
    ChannelsState& state() { return st_; }
    common::SysInfoRecord& sysInfo() { return sys_; }
    mainwin::ProgressPort& progress() { return ports_.progress; }
    common::ErrorLog& log() { return log_; }

private:
    void clearDeviceViews();
    void clearChannelCells();
    void clearChannelTable();
    void clearSettings();
    void disableSettings();
    void disableCommands();
    void clearChannelEnable();
    void clearAQViews();
    void disableEditButtons();
    void whiteLamps();
    void restoreEditCell();
    // the DI/DO read's parts
    std::uint8_t doMask() const;
    bool doWritePending() const;
    void showDO(std::uint8_t byte);
    void showDI(std::uint8_t byte);
    void showBattery(common::ByteView data, std::size_t at);
    // the zero/full values' parts
    using RowValues = std::array<std::int32_t, 11>;
    std::int32_t cellValue(bool full, std::size_t i);
    // The zero (or full) row's values from its cells; the first cell that
    // does not convert is thrown as common::BoxRefused.
    RowValues rowValues(bool full);
    // The row's values become the program's, each also its sensor group's.
    void keepRow(bool full, const RowValues& values);
    bool writeZeroFull(link::Job& j, bool full);
    // the edit mode's parts
    bool editing() const;
    ui::TextBox& cursorCell();
    void paintCursor(ui::TextBox& cell);
    void paintNormal(ui::TextBox& cell);
    void releaseCursorCells();
    void copyIntoCursorCell(std::string text);
    void takeCopiesBack();
    void enterMode(std::uint8_t mode);
    void moveCursor(int step);
    void cursorTo(const ui::Control& cell);
    bool checkPrjvals(std::array<std::int16_t, 11>& values, std::int16_t job);
    void removeOwnJob(std::int16_t job);
    void selfCalibration(std::uint8_t mode, const char* question);

    link::Engine& e_;
    ChannelsPanel& f_;
    ChannelsState& st_;
    common::SysInfoRecord& sys_;
    common::ErrorLog& log_;
    ChannelPorts ports_;
    AqOutputs aq_;
    DeviceTools tools_;
    OutputRecords outputs_{st_};
    link::Signal<int, std::uint8_t> enableToggled_;
    link::Signal<> sensorTypesAcknowledged_;
    // ReadData's phase: 0 sends the measurement read next, 1 the DI/DO read.
    int serialPollPhase_ = 0;
    // CircularRead's phase, the same on the network.
    int netPollPhase_ = 0;
    // Set when an engineering-value write took its job off the stack.
    bool prjvalJobRemoved_ = false;
};

// Adds the channel services' job rows and reply rows to both tables and
// subscribes their resets and follow-ups to the link's events, capability
// by capability (each registration sits beside its capability's code).
// Within one event the channel services' subscribers run in the order
// registered here: the resets of the channel controls before the analog
// outputs' shares.
void registerChannels(link::Engine& engine, Channels& channels, mainwin::SysInfoEvents& sysInfo);
// The live readings: the idle poll of both links and the A/D, temperature
// and voltage replies.
void registerMeasurements(link::Engine& engine, Channels& channels);
// The zero and full values: their reads and writes, the mixed-type block
// and its read after the system information of a voltage/current device.
void registerZeroFull(link::Engine& engine, Channels& channels, mainwin::SysInfoEvents& sysInfo);
// What the main window's display of the system information means for the
// channel controls.
void registerSysInfoView(Channels& channels, mainwin::SysInfoEvents& sysInfo);
// The sensor types' and enables' controls and their write.
void registerSensors(link::Engine& engine, Channels& channels);
// The engineering calibration values and their button.
void registerEngineering(link::Engine& engine, Channels& channels);
// Internal, self and cold-junction calibration and their buttons.
void registerCalibration(link::Engine& engine, Channels& channels);
// The AI alarm limits and lamps and their buttons.
void registerAlarms(link::Engine& engine, Channels& channels);
// The digital inputs and outputs: their read and write and the DO buttons.
void registerDigitalIO(link::Engine& engine, Channels& channels);
// The edit mode's buttons and cells.
void registerEditMode(link::Engine& engine, Channels& channels);
// The resets and refreshes of the channel controls on the link's events.
void registerChannelResets(link::Engine& engine, Channels& channels);

// The sensor groups: codes 1 and 24 are voltages, 2 and 25 currents.
bool isVoltageGroup(std::uint8_t code);
bool isCurrentGroup(std::uint8_t code);
// The grouping step: channel i's zero (or full) value also goes to the
// store of the group its sensor type belongs to now.
void groupZero(ChannelsState& st, const common::SysInfoRecord& sysInfo, std::size_t i);
void groupFull(ChannelsState& st, const common::SysInfoRecord& sysInfo, std::size_t i);
// A list shows a sensor code; a code it has no item for, no selection.
void showSensorCode(ui::ComboBox& list, std::uint8_t code);
// A channel's enable button shows its enable: "Enabled" on green, or
// "Disabled" on the button face, not bold.
void showChannelEnable(ui::CommandButton& button, bool on);
// The lamps, the RAM test (its bar on `progress`), the clock and the
// device's program: their rows in both tables and their controls.
void registerDeviceTools(link::Engine& engine, DeviceTools& tools, mainwin::ProgressPort& progress);

// The records that both links carry with the same layout, from a reply's
// payload.
void decodeZeroRecord(ChannelsState& st, const common::SysInfoRecord& sysInfo, ChannelsPanel& f, common::ByteView b);
void decodeFullRecord(ChannelsState& st, const common::SysInfoRecord& sysInfo, ChannelsPanel& f, common::ByteView b);
void decodeADRecord(ChannelsState& st, ChannelsPanel& f, common::ByteView b);
void decodeTemRecord(ChannelsState& st, ChannelsPanel& f, common::ByteView b);
void decodeVoltRecord(ChannelsState& st, ChannelsPanel& f, common::ByteView b);
void decodePrjRecord(ChannelsPanel& f, common::ByteView b);
void decodeLeiCheckRecord(ChannelsPanel& f, common::ByteView b);

}  // namespace qmx::channels
