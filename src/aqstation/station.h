#pragma once
// The AQ station: a window of its own that, while it is open, has the
// device's replies routed to its own endpoint, runs that endpoint's pump
// over its own serial and network tables, drives the device under test
// through the main window's serial port or read/write socket and measures
// its outputs with two reference modules on the network, each an endpoint
// of its own on the same pump.
//
// Departures from the plain procedures, for safety and so that nothing is
// lost or mixed up:
// - one run at a time: a run records the stack top at its start, the other
//   starters are disabled while it is queued or active, and a stop removes
//   the jobs it still has on the stack;
// - a serial reply ends only the wait of its own command, a network reply
//   only the wait of its own request (by endpoint, service and invoke ID),
//   and each reply is handled as the answer to what its request asked for;
// - replies are checked for their length before anything is read of them;
// - closing the station forgets what it had queued.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <optional>
#include <string>

#include "aqstation/form_aq.h"
#include "aqstation/jobs_port.h"
#include "aqstation/settings_port.h"
#include "aqstation/station_panel.h"
#include "aqstation/station_state.h"
#include "channels/output_records_port.h"
#include "common/bytes.h"
#include "link/endpoint.h"
#include "link/engine.h"
#include "link/pump.h"
#include "mainwin/serial_number_port.h"
#include "mainwin/sysinfo_events_port.h"
#include "platform/udp_socket.h"

namespace qmx::aqstation {

// "#0.000": at least one integer digit, three decimals, a minus sign for
// negative values.
std::string fixed3(double v);

class Station final : public SettingsPort {
public:
    // `io` holds the output kinds, byte and values the station shares with
    // the main window's channel services.
    Station(link::Engine& engine, StationPanel& panel, StationState& state, channels::OutputRecordsPort& io);
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // ---- SettingsPort: the main window's start-up
    void stationClosed() override { st_.AQStationOpen = 0; }
    void hideStationButton() override { panel_.bt_AQAuto.setVisible(false); }
    void setReferenceHosts(const std::string& hostM, const std::string& hostV) override {
        st_.RefHostM = hostM;
        st_.RefHostV = hostV;
    }
    void setReadRepeat(std::int16_t times) override { st_.AQReadRepeat = times; }

    // ---- the window, its state and the runs
    // The main window's (hidden) button: shows the station, not waiting.
    void bt_AQAuto_Click();
    void Form_Load();
    void Form_Unload(int& cancel);
    void AutoManual_Click(int index);
    void SpecalDQ_Click();
    void StopReadAI();
    void Manual_Click();

    // ---- the job pump
    void Timer1_Timer() { device_.pump().tick(); }
    void Timer2_Timer() { device_.pump().timeout(); }
    // Pushes onto the station's stack; a full stack refuses before the top
    // moves, failing the pusher.
    void push(std::int16_t job, std::int32_t arg = 0) { st_.AQChannel.push(job, arg); }

    // ---- what the device's replies show, from the reply's payload
    void DistributeAQZeroFull(common::ByteView block);
    void DistributeAQType(common::ByteView types);
    void DistributeAQ(common::ByteView data);

    // ---- builders of the device's requests: each fills the request and
    // says whether it goes out
    bool WriteAO(link::Request& out);
    void StoreAQ(link::Request& out);
    bool WriteDQ(link::Request& out);
    bool WriteAQDQState(link::Request& out);
    void WriteZero();

    // ---- the reference modules
    void ReadAI();
    // The eight counts of a reading, from the reply's payload.
    void ReadAIComplete(common::ByteView counts);

    // ---- verification and colouring
    void AutoCheck_Click();
    void SetVAutoCheck_Click();
    void DQAutoCheck_Click();
    void ManualCheckM_Click();
    void ManualCheck10mA_Click();
    void ManualCheck20mA_Click();
    void ManualCheckV_Click();
    void ManualCheck10V_Click();
    void ManualCheckDQ_Click();
    void ManualCheckDQF_Click();
    void CheckMVDQ();

    // ---- type change, calibration and adjustment
    bool WriteAQType(link::Request& out);
    // `arg` is the block job's argument: kOutWriteZero, kOutWriteFull, or
    // kOutFromState.
    bool WriteOutAQ(link::Request& out, std::int32_t arg);
    void SetMA_Click();
    void SetVStyle_Click();
    void SetDQStyle_Click();
    void AutoAdjustM_Click();
    void AutoAdjustV_Click();
    void ManualAdjustM_Click();
    void ManualAdjustMF_Click();
    void ManualAdjustV_Click();
    void ManualAdjustVF_Click();
    void WriteTFM_Click();
    void WriteTFV_Click();

    // The main window shows a device's serial number.
    void serialShown(const std::string& serial);
    // Results measured on one device are never kept for another: the main
    // window's serial number clears them when it shows another device's.
    void followSerialNumber(mainwin::SerialNumberPort& serial);

    // ---- for the program and the tests
    FormAQ& form() { return f_; }
    link::Engine& engine() { return e_; }
    StationPanel& panel() { return panel_; }
    StationState& state() { return st_; }
    // The device under test's endpoint: the station's tables, reply rows
    // and pump.
    link::Endpoint& endpoint() { return device_; }
    platform::UdpSocket& socketM() { return SocketM_; }
    platform::UdpSocket& socketV() { return SocketV_; }
    // The reference modules' port (11000; tests move it).
    void setReferencePort(std::uint16_t port) { refPort_ = port; }
    // Back to a new program's station: nothing sent or awaited, the
    // reference sockets closed. For a host that runs one window many times
    // over; the window itself is unloaded by the host.
    void resetForNewRun();
    // Whether the pump waits for a reply now.
    bool awaiting();

private:
    // ---- runs
    void startRun(RunKind kind);
    void endRun();
    // Removes the current run's jobs still on the stack and ends it.
    void dropRun();
    // A run whose jobs are all dispatched and whose last reply is in (or
    // timed out) is over.
    void checkRunEnd();
    void refreshStarters();
    void kickPump();
    void idleTick(bool idle);

    // ---- the endpoints' tables and what a row does before its request
    static link::Endpoint::Parts deviceParts(link::Engine& engine, StationState& state, FormAQ& form,
                                             const std::int16_t& pollInterval);
    link::Endpoint::Parts moduleParts(bool current);
    void addRows();
    void addModuleRows();
    void autoStep();
    std::uint8_t dqByte() const;
    void sendFixture(std::uint8_t byte);

    // ---- what the device's replies show
    void blockWritten();
    void zeroFullRead(common::ByteView block);
    void typesRead(common::ByteView types);
    // A reading of a module, for the run that asked for it.
    void reading(link::Reply& r);

    // ---- check points and their results
    struct PointBoxes {
        ui::ControlArray<ui::TextBox>* boxes;
        Texts8* results;
    };
    PointBoxes pointBoxes(int kind, int point);
    static std::int16_t pointValue(int kind, int point);
    std::optional<int> currentPoint() const;
    void showPoint(int kind, int point, const Texts8& texts);
    // The serial number the main window shows for the device.
    std::string currentSerial() const;
    // The results are those of `serial` from now on: another device's are
    // cleared first.
    void keepResultsOf(const std::string& serial);
    void clearResults();

    // ---- the modules and the runs
    void wireModules();
    void moduleData(bool current);
    void autoCheck(int kind, const char* tag);
    bool stopIfRunning(ui::CommandButton& button, const char* idle);
    bool startReading(ui::CommandButton& button, RunKind kind);
    void manualCheck(ui::CommandButton& button, const char* idle, int kind, int point, const char* tag);
    void typeChange(const char* question, std::uint8_t code, std::uint8_t fixture, int outType, const char* tag);
    // Whether `kind` is the output type on record; else its message.
    bool typeIs(int kind);
    void autoAdjust(int kind, const char* tag);
    void manualAdjust(ui::CommandButton& button, const char* idle, int kind, int target, const char* tag);
    void writeZeroFull(int kind, const char* tag);
    // The rows of zero and full boxes a run's blocks will take: whether
    // every box converts to its field. The first one that does not is
    // refused (the field and its range named, the box focused, the block
    // builder's log line) and the run must queue nothing.
    struct ValueRow {
        ui::ControlArray<ui::TextBox>* boxes;
        const char* frame;
        const char* row;
    };
    bool valueBoxesConvert(std::initializer_list<ValueRow> rows);
    ValueRow zeroV() { return {&f_.AQZ_V, "AQ电压(V)", "零"}; }
    ValueRow fullV() { return {&f_.AQF_V, "AQ电压(V)", "满"}; }
    ValueRow zeroM() { return {&f_.AQZ_M, "AQ电流(mA)", "零"}; }
    ValueRow fullM() { return {&f_.AQF_M, "AQ电流(mA)", "满"}; }

    link::Engine& e_;
    link::LinkState& ls_;
    StationPanel& panel_;
    StationState& st_;
    mainwin::SerialNumberPort* serialNumber_ = nullptr;
    channels::OutputRecordsPort& io_;
    FormAQ f_;
    const std::int16_t pumpInterval_ = 500;
    platform::UdpSocket SocketM_;
    platform::UdpSocket SocketV_;
    std::uint16_t refPort_ = kRefModulePort;
    // The device under test, with the station's pump; the two reference
    // modules on that pump.
    link::Endpoint device_;
    link::Endpoint moduleM_;
    link::Endpoint moduleV_;
};

// Has the device's replies routed to the station while it is open, follows
// the link option, wires the main window's button and resets the button
// with the link.
// Adds the station's routing of the device's replies and its share of the
// link's events and of the main window's display of the system
// information.
void registerStation(link::Engine& engine, Station& station, mainwin::SysInfoEvents& sysInfo);

}  // namespace qmx::aqstation
