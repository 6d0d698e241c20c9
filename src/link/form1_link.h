#pragma once
// The main window's serial link: the job pump and its dispatcher, the
// serial sender, the reply handler with its decoders, the reply time-out,
// the receive watchdog, pause, the firmware pause, the link reset and the
// link start. It works on the window's controls and the program's state;
// the window composes it with its other parts and wires its events
// (wire()).
#include <cstdint>
#include <functional>
#include <string>

#include "common/error_log.h"
#include "common/form1_controls.h"
#include "common/state.h"
#include "link/serial_catalogue.h"
#include "link/services.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/serial_port.h"
#include "platform/udp_socket.h"

namespace qmx::link {

// The device path of COM port n (1-based), or "" when there is none.
using ComPathFn = std::function<std::string(int port)>;

class Form1Link {
public:
    Form1Link(common::State& state, common::Form1Controls& f, platform::Dialogs& dialogs, common::ErrorLog& log,
              platform::SerialPort& comm1, LinkServices& services, ComPathFn comPath);

    // The discovery socket (wsckDeviceQuery) that the network start binds,
    // and where it binds: every local address, port 12000, unless a test
    // moves it.
    void setDiscoverySocket(platform::UdpSocket& socket, std::string localAddress = "",
                            std::uint16_t port = 12000);

    // Connects the link's own events: the pump, the time-out, the watchdog,
    // the firmware pause timer and the serial port's event.
    void wire();

    // ---- job pump
    void Timer1_Timer();
    // The firmware version word as the current tick copied it.
    std::uint16_t versionCopy() const { return versionCopy_; }

    // ---- serial frame
    // What a builder does before the sender: the two lengths set, the frame
    // re-created with sendLen zero bytes, the command at index 2.
    void prepareFrame(std::uint8_t command, std::int16_t sendLen, std::int16_t replyLen);
    void SendCommand();

    // ---- replies
    void Comm1_OnComm();

    // ---- time-out, watchdog, pause, stop
    void Timer2_Timer();
    void timMscon_Timer();
    void cmdPause_Click();
    bool Sleeping(std::int32_t ms);
    void Sleep_Timer_Timer();
    void cmdESC_Click();
    void cmdStop_Click();

    // ---- link choice and start
    void optComm_Click(int index);
    void StartRun_Click();
    bool TestCom(std::int16_t port);

    // ---- the read requests of the channel services that the read-back
    // and the idle poll send
    void GetZero();
    void GetFull();
    void ReadData();
    void ReadDIDO();
    void GetPrjval();
    void ReadClock_S();
    void GetLightState();
    void GetAQType();
    void ReadFreshAI();

    // ---- requests the dispatcher builds with a payload of its own
    void buildLeiCheckWrite(const SerialJobRow& row);
    void buildProfibusWrite(const SerialJobRow& row);

    // ---- access for the catalogue's builders
    common::State& state() { return st_; }
    common::Form1Controls& controls() { return f_; }
    LinkServices& services() { return svc_; }
    SerialCatalogue& catalogue() { return catalogue_; }
    platform::SerialPort& comm1() { return comm1_; }

private:
    bool serialChosen() const;
    void dispatch(const SerialJobRow& row, bool& keepJob);
    void armWait(const SerialJobRow& row);
    // Ends the wait when this reply's command is the one waited for (or
    // nothing is waited for): Timer2 off, Timer1 on.
    bool ownsWait(std::uint8_t command) const;
    void resume(std::uint8_t command);
    void dispatchReply(std::uint8_t command);
    void firmwareBlockAcknowledged();
    void defaultsRestored();
    void message(const std::string& text);

    // decoders of the serial replies
    common::ByteView replyBody() const;
    void decodeZero();
    void decodeFull();
    void decodeSensorEcho();
    void decodeAD();
    void decodeTemperatures();
    void decodeVoltages();
    void decodeDIDO();
    void decodeDOEcho();
    void decodePrjval();
    void decodeClock(bool echo);
    void decodeLamps();
    void decodeAQDQEcho();
    void decodeRunStopEcho();
    void decodeZigbee();
    void decodeLeiCheck();
    void decodeZigbeeTest();
    void decodeProfibus();

    common::State& st_;
    common::Form1Controls& f_;
    platform::Dialogs& dialogs_;
    common::ErrorLog& log_;
    platform::SerialPort& comm1_;
    LinkServices& svc_;
    ComPathFn comPath_;
    platform::UdpSocket* discovery_ = nullptr;
    std::string discoveryAddress_;
    std::uint16_t discoveryPort_ = 12000;
    SerialCatalogue catalogue_;
    std::uint16_t versionCopy_ = 0;
    // The command byte the pump waits for; -1 while it waits for nothing.
    int waitCommand_ = -1;
    // ReadData's phase: 0 sends the measurement read next, 1 the DI/DO read.
    int serialPollPhase_ = 0;
};

}  // namespace qmx::link
