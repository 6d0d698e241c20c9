#pragma once
// The device's command vocabulary as data: one row per serial command and
// one row per network object and subindex. A row says which requests it
// accepts and how long its reply is; its handler reads or changes the
// device state. Adding a command is adding a row (addSerial / addNet).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/device_state.h"

namespace qmx::sim {

// What a handler decided.
struct Outcome {
    bool answer = true;   // false: the device stays silent
    bool failed = false;  // UDP: answer with a failed-service status
    Bytes data;           // serial: reply payload; UDP read: reply data
    std::string note;     // what was done, or why the request was refused

    static Outcome reply(Bytes data, std::string note = {}) {
        Outcome o;
        o.data = std::move(data);
        o.note = std::move(note);
        return o;
    }
    static Outcome silent(std::string why) {
        Outcome o;
        o.answer = false;
        o.note = std::move(why);
        return o;
    }
    static Outcome failure(std::string why) {
        Outcome o;
        o.failed = true;
        o.note = std::move(why);
        return o;
    }
};

class DeviceModel;

struct SerialCommand {
    std::uint8_t command = 0;
    std::string name;
    std::vector<std::size_t> requestLengths;  // whole frames accepted
    std::size_t replyLength = 0;              // whole frame; 0: set by the handler (DI/DO, echoes)
    std::function<Outcome(DeviceModel&, ByteView payload)> handler;
};

struct NetRequest {
    bool write = false;
    std::uint16_t invokeId = 0;
    std::uint16_t object = 0;
    std::uint16_t subindex = 0;
    std::uint16_t offset = 0;
    Bytes payload;  // writes only
};

struct NetItem {
    std::uint16_t object = 0;
    int subindex = 0;  // -1: every subindex of the object
    bool write = false;
    std::string name;
    std::vector<std::size_t> payloadLengths;  // writes; empty: any length
    std::function<Outcome(DeviceModel&, const NetRequest&)> handler;
};

// The device behind both links: its state, the saved and factory copies,
// and the two tables.
class DeviceModel {
public:
    DeviceModel();

    DeviceState& state() { return state_; }
    const DeviceState& state() const { return state_; }
    // The state that "restore defaults" returns to; taken from the state
    // when this is called (qmxsim calls it after applying its options).
    void captureFactoryState();

    const SerialCommand* serialCommand(std::uint8_t command) const;
    const NetItem* netItem(std::uint16_t object, std::uint16_t subindex, bool write) const;
    void addSerial(SerialCommand row);
    void addNet(NetItem row);
    const std::map<std::uint8_t, SerialCommand>& serialCommands() const { return serial_; }
    const std::vector<NetItem>& netItems() const { return net_; }

    // Runs one well-formed serial request (frame length already checked
    // against the row). The outcome's data is the reply payload.
    Outcome runSerial(const SerialCommand& row, ByteView payload);
    Outcome runNet(const NetItem& row, const NetRequest& req);

    // Parameter groups of "restore selected", bit i of the mask.
    void restoreGroups(std::uint8_t mask, const DeviceState& from);
    void storeParameters() { saved_ = state_; }
    const DeviceState& saved() const { return saved_; }
    const DeviceState& factory() const { return factory_; }

private:
    DeviceState state_;
    DeviceState saved_;
    DeviceState factory_;
    std::map<std::uint8_t, SerialCommand> serial_;
    std::vector<NetItem> net_;
};

void addDefaultSerialCommands(DeviceModel& m);
// A serial frame: markers, command, payload, CRC-16/MODBUS, markers.
Bytes makeFrame(std::uint8_t command, ByteView payload);
void addDefaultNetItems(DeviceModel& m);

}  // namespace qmx::sim
