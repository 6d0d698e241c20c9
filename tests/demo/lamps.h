#pragma once
// A small subsystem that plugs into the link engine from outside src/link:
// it reads the device's lamps (its read serves as the idle poll), shows
// them, switches one lamp on per job with the lamp's number as the job's
// argument, and clears its panel when the link stops or the device falls
// silent. Its job numbers are its own; the program (here: the test)
// decides which jobs seed the link.
#include <cstdint>
#include <string>

#include "demo/lamps_panel.h"
#include "demo/lamps_port.h"
#include "demo/lamps_state.h"
#include "images/image_items_port.h"
#include "link/engine.h"

namespace qmx::demo {

// Serial jobs and the serial commands they send.
inline constexpr std::int16_t JOB_READ_LAMPS = 200;
inline constexpr std::int16_t JOB_LIGHT_LAMP = 201;
inline constexpr std::uint8_t kCmdReadLamps = 23;
inline constexpr std::uint8_t kCmdWriteLamps = 24;
// Network jobs and the user-block subindexes they use. The network table
// numbers its jobs on its own; these differ from the serial ones, so a
// push of the other link's job finds no row.
inline constexpr std::int16_t NET_JOB_READ_LAMPS = 210;
inline constexpr std::int16_t NET_JOB_LIGHT_LAMP = 211;
inline constexpr std::int32_t kObjUserBlock = 10003;
inline constexpr std::int32_t kSubReadLamps = 10;
inline constexpr std::int32_t kSubWriteLamps = 12;
// How long a write waits for its acknowledgement.
inline constexpr std::int32_t kWriteWaitMs = 2000;

class Lamps final : public LampsPort {
public:
    Lamps(link::Engine& engine, LampsPanel& panel, LampsState& state) : e_(engine), f_(panel), st_(state) {}

    // The button: the lamp number typed goes on the stack with the write of
    // the link in use (nothing while no link is chosen).
    void cmdLight_Click();

    // Builders and decoders.
    bool buildWrite(link::Job& job);
    void decodeLamps(common::ByteView lamps);
    void show();

    // Resets.
    void onLinkStopped();

    // LampsPort
    bool lampOn(int n) const override;
    std::string lampsLine() const override;

    link::Engine& engine() { return e_; }
    LampsPanel& panel() { return f_; }
    LampsState& state() { return st_; }

private:
    link::Engine& e_;
    LampsPanel& f_;
    LampsState& st_;
};

// Adds the lamp rows to both tables, wires the button and subscribes to
// the link's events.
void registerLamps(link::Engine& engine, Lamps& lamps);

// The lamps' line as an item of the image file ("指示灯"): saved as the
// panel shows it, imported into the lamps and the panel.
void registerLampsImageItems(images::ImageItemRegistry& items, Lamps& lamps);

}  // namespace qmx::demo
