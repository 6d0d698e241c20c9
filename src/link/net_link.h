#pragma once
// The main window's network link: the service requests (ReadCmd, WriteCmd)
// with their invoke IDs, the network branch of the job pump with its
// catalogue, the reply handler of the read/write socket with its decoders
// and the user-block file, and the discovery of devices with the presence
// check and the choice of a device.
//
// It works beside Form1Link, which keeps the pump, the time-out, the pause
// and the link start and reset: wire() hands Form1Link the network branch of
// the pump, the fresh device list of the network start and the closing of
// both sockets at the link reset.
//
// Departures from the plain protocol, for safety:
// - the read/write socket takes datagrams only from the address and port
//   of the chosen device;
// - an announcement counts only when the address it names is the address
//   it came from and is a unicast address; the list holds at most
//   kDeviceListLimit devices;
// - each request is remembered under its service and invoke ID, so a reply
//   is decoded as the answer to what its own request asked for.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/error_log.h"
#include "common/form1_controls.h"
#include "common/state.h"
#include "link/form1_link.h"
#include "link/net_catalogue.h"
#include "link/net_request.h"
#include "link/services.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/udp_socket.h"

namespace qmx::link {

inline constexpr std::size_t kDeviceListLimit = 256;

// Network procedures of the other parts of the program that the network
// link calls. A hook that nobody wired fails like a missing method.
struct NetServices {
    using Store = std::function<bool()>;
    // Builders that fill NetSendBuf and report whether the block is
    // complete; the dispatcher sends only a complete block.
    Store StoreSysInfoFix, StoreSysInfo, StorePDTag;
    Store StoreSensortype, StoreZeroPoint, StoreFullPoint, StoreSelfGain, StoreDOstate, StoreAO, StoreLightState;
    Store StoreSlaveInfo;
    // Builders that send by themselves.
    Proc StorPrj, StorAQPrj, WriteClock_E, WriteWeekDay_E, ResumeParam_E;
    // Decoders of the main window: the system information (10003/1) and
    // the DeviceID/PD_Tag block (10010/2, which also serves as the base of
    // the tag write).
    Proc DistributeSysParam, OnDeviceTagRead;
    // A device was chosen: what was read from another device is void.
    Proc DeviceChosen;
    // The AQ station's socket handler, while it holds the link.
    Proc OnDevReturnFromSock;
};

// Where the sockets bind; tests move them to 127.0.0.x and free ports.
struct NetLinkConfig {
    std::string discoveryAddress;  // empty: every local address
    std::uint16_t discoveryPort = 12000;
    std::string serviceAddress;  // local address of the read/write socket
};

class NetLink {
public:
    NetLink(platform::EventLoop& loop, common::State& state, common::Form1Controls& f, platform::Dialogs& dialogs,
            common::ErrorLog& log, Form1Link& link, LinkServices& services, platform::UdpSocket& wsckDeviceQuery,
            platform::UdpSocket& wsckR_W, NetLinkConfig config = {});

    NetServices hooks;

    // Hands Form1Link the network branch and the discovery socket, and
    // connects the sockets' events, the presence check and the device list.
    void wire();

    // ---- requests
    void ReadCmd();
    void WriteCmd();

    // ---- job pump, network branch
    void dispatchJob(std::int16_t job, bool& keepJob);
    void CircularRead();
    NetCatalogue& catalogue() { return catalogue_; }

    // ---- replies
    void wsckR_W_DataArrival(std::size_t bytesTotal);
    void DistributeZero();
    void DistributeFull();
    void DistributeADMeas();
    void DistributeTemMeas();
    void DistributeVoltMeas();
    void DistributeDIDO();
    void DistributeLightState();
    void DistriPrj();

    // ---- discovery and choice
    void wsckDeviceQuery_DataArrival(std::size_t bytesTotal);
    void timCheckDevice_Timer();
    void cmbDevice_Click();
    // The address the read/write socket was bound to for the chosen device;
    // nullopt when no device is chosen (or it fell silent).
    const std::optional<std::array<std::uint8_t, 4>>& chosenDevice() const { return chosen_; }

    // The user-block file of a DeviceID: only letters, digits, CJK
    // characters, "-", "_" and "." are kept, so the file stays in the
    // working directory whatever the device calls itself.
    static std::string UserBlockFileName(std::string_view deviceIdText);

    // The builders of rows that the dispatcher builds itself.
    void buildLeiCheckWrite();
    bool storeSysInfo();

    common::State& state() { return st_; }
    common::Form1Controls& controls() { return f_; }
    LinkServices& services() { return svc_; }
    Form1Link& link() { return link_; }

private:
    struct WaitKey {
        NetService service;
        std::uint16_t invokeId;
    };

    void armWait(std::int32_t ms);
    bool ownsWait(NetService service, std::uint16_t invokeId) const;
    void resume(NetService service, std::uint16_t invokeId);
    void readReply(const NetRequestKey& key, std::uint16_t invokeId);
    void writeReply(const NetRequestKey& key, std::uint16_t invokeId);
    void userBlock();
    void decodeClock();
    void decodeZigbee();
    void decodeLeiCheck();
    void decodeWeekDay();
    // Calls a decoder of another part under its own trap, so the row goes
    // on (its resume included) whatever the decoder does.
    void callOut(const Proc& p, const char* name);
    void resetDeviceList();
    void closeSockets();

    // window resets of the device choice and the presence check
    void resetDeviceChosen();
    void resetChosenSilent();
    void resetOnlySilent();
    void closeListEmpty();
    void restoreEditCell();

    platform::EventLoop& loop_;
    common::State& st_;
    common::Form1Controls& f_;
    platform::Dialogs& dialogs_;
    common::ErrorLog& log_;
    Form1Link& link_;
    LinkServices& svc_;
    platform::UdpSocket& discovery_;
    platform::UdpSocket& rw_;
    NetLinkConfig config_;
    NetCatalogue catalogue_;
    PendingRequests pending_;
    std::optional<WaitKey> lastSent_;
    std::optional<WaitKey> waitKey_;
    // The peer the read/write socket takes datagrams from.
    std::string peerAddress_;
    std::uint16_t peerPort_ = 0;
    bool peerSet_ = false;
    std::optional<std::array<std::uint8_t, 4>> chosen_;
    int netPollPhase_ = 0;
};

}  // namespace qmx::link
