#pragma once
// The AQ station's two reference measuring modules and the fixture that
// wires the simulated device's eight analog outputs to them.
//
// A module is a UDP endpoint of its own. A read of object 110, subindex 0
// is answered with 28 bytes: 0x4C, the invoke ID echoed at 6..7, eight
// signed 16-bit counts at 12..27 (value / 0.002, rounded), sent to the
// request's source port. The voltage module also takes the one-byte write
// of object 10003, subindex 14 (the fixture's switch byte) and answers
// 0x4D. Anything else is answered with a failed service.
//
// The fixture: a current or voltage output set to X gives
// Pz + (X - Cz)(Pf - Pz)/(Cf - Cz), with the stored zero and full Cz, Cf
// and the output's hidden raw points Pz, Pf (by default the stored ones:
// the device is calibrated), or Pz or Pf while the device drives its zero
// or full point; a DQ output gives 20.000 V when its DO bit is
// set and -2.000 V when not. The current module sees the current outputs
// while the switch byte is 0x01, the voltage module the voltage and DQ
// outputs while it is 0x00; every other output reads 0.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "platform/event_loop.h"
#include "platform/udp_socket.h"
#include "sim/device_state.h"
#include "sim/sim_device.h"

namespace qmx::sim {

struct Fixture {
    // Hidden raw points per output; empty: the stored zero and full.
    std::array<std::optional<AqZeroFull>, 8> raw{};
    // Added to an output's reading, in thousandths (a faulty output).
    std::array<std::int32_t, 8> offset{};
    // The switch byte last written to the voltage module; none at start.
    std::optional<std::uint8_t> switchByte;
};

// What an output of the device puts on the fixture, in thousandths of a
// milliampere or volt.
std::int32_t outputOf(const DeviceState& dut, const Fixture& fx, int channel);

enum class ModuleKind { Current, Voltage };

struct ModuleFault {
    enum class Kind { None, Drop, Delay, Late, Short, OtherAddress, Failed };
    Kind kind = Kind::None;
    Millis ms = 0;              // Delay, Late (default 25 s)
    std::size_t bytes = 0;      // Short: the length of the reply sent
    std::size_t after = 0;      // requests answered normally first
    int times = -1;             // requests it applies to after those; -1 for ever
};

class RefModule {
public:
    RefModule(platform::EventLoop& loop, ModuleKind kind, const DeviceState& dut, Fixture& fixture);
    // Binds the module's socket; throws on failure.
    void serve(const UdpAddress& at);
    void close() {
        sock_.close();
        other_.close();
    }
    UdpAddress address() const;
    void setFault(ModuleFault f) { fault_ = f; seen_ = 0; }
    // Every datagram received, in order.
    const std::vector<common::Bytes>& requests() const { return requests_; }
    // The eight counts a read would answer now.
    std::array<std::int16_t, 8> counts() const;

private:
    void onData();
    void reply(const platform::Datagram& to, common::Bytes d);

    platform::EventLoop& loop_;
    ModuleKind kind_;
    const DeviceState& dut_;
    Fixture& fx_;
    platform::UdpSocket sock_;
    platform::UdpSocket other_;
    std::string ip_;
    ModuleFault fault_;
    std::size_t seen_ = 0;
    std::vector<common::Bytes> requests_;
};

// Both modules over one device and one fixture.
struct RefModules {
    RefModules(platform::EventLoop& loop, const DeviceState& dut)
        : m(loop, ModuleKind::Current, dut, fixture), v(loop, ModuleKind::Voltage, dut, fixture) {}
    // The current module at `ipM`, the voltage module at `ipV`, on one port
    // (0: a free one, the same for both). Returns the port.
    std::uint16_t serve(const std::string& ipM, const std::string& ipV, std::uint16_t port);

    Fixture fixture;
    RefModule m, v;
};

}  // namespace qmx::sim
