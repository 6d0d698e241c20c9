#pragma once
// The eight analog outputs: their kinds (voltage, current, switch output)
// and the views that follow the kinds, the switch outputs, the zero and
// full points with the requests that output or store them, the engineering
// values, and the output values with their read-back.
//
// Every stack entry of the zero/full job carries its own request: a button
// pushes its index (mode and network offset alike), a pair pushes two
// entries (pushAQZeroFullPair), so whatever runs between a push and its
// dispatch cannot change what the entry sends.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "channels/aq_pair_port.h"
#include "channels/channels_panel.h"
#include "channels/channels_state.h"
#include "common/bytes.h"
#include "common/error_log.h"
#include "common/records.h"
#include "link/engine.h"
#include "link/rows.h"

namespace qmx::channels {

inline constexpr const char* kAORangeText = "数值范围为0～20之间";

// What one entry of the zero/full job sends: the mode byte and the network
// offset.
struct AQZeroFullRequest {
    std::int32_t mode = 0;
    std::int32_t offset = 0;
};
// The request of an entry's argument, with the write-command pair's flag
// set or not. A mode outside a byte is a failure.
AQZeroFullRequest aqZeroFullRequest(std::int32_t arg, bool pairFlag);

// A point in thousandths as the boxes show it: "#0.000" (4000 "4.000",
// -500 "-0.500").
std::string thousandthsText(std::int32_t v);

class AqOutputs final : public AqPairPort {
public:
    // `sysInfo` holds the AQ engineering values.
    AqOutputs(link::Engine& engine, ChannelsPanel& panel, ChannelsState& state, common::SysInfoRecord& sysInfo,
              common::ErrorLog& log);

    // ---- kinds and views
    void bt_ReadAQType_Click();
    void bt_WriteAQType_Click();
    void OpAqSingle_Click();
    void OpAqUnion_Click();
    // Selects the one-kind-per-channel option and runs its click, also when
    // it is selected already, so the kind lists are enabled.
    void chooseSingleMode();
    // The kinds' write, the same eight bytes on both links.
    bool SetAQType(link::Job& j);
    void DistributeAQChnlType(common::ByteView payload);
    // The view update; it has no trap of its own: a failure ends it and is
    // logged by its caller.
    void SetAQDQChange();

    // ---- switch outputs
    void bt_FreshDQ_Click();
    void cmdDQ3_Click(int index);
    bool WriteAQDQ(link::Job& j);
    void DistributeAQDQ(common::ByteView payload);
    // The buttons coloured by the states just written.
    void colourDQButtons();

    // ---- zero/full points and engineering values
    void bt_ReadAQZeroFull_Click();
    void bt_WriteOrOut_Click(int index);
    // The builder of the zero/full job, from its entry's argument; it sets
    // the offset the network request carries.
    bool WriteOrOutAQ(link::Job& j);
    void DistributeAQZeroFullInfo(common::ByteView payload);
    void bt_AQAdjust_Click();
    // The engineering boxes as this write and the long system block take
    // them; the first that does not fit 16 bits is thrown as
    // common::BoxRefused.
    std::array<std::int16_t, 8> aqPrjvals();
    // The kinds as the long system block takes them: the item of each
    // list; a list without one is thrown as common::BoxRefused.
    std::array<std::uint8_t, 8> aqKinds();
    // The kinds the channel-type write sends: channel 0's for all in the
    // union mode, each channel's own in the single mode; nothing when no
    // mode is chosen or channel 0 or 1 has no kind yet. A list it takes
    // without a kind is thrown as common::BoxRefused.
    std::optional<std::array<std::uint8_t, 8>> aqTypeWrite();
    // The engineering values' write, the same 16 bytes on both links.
    bool SetAQPrjval(link::Job& j);

    // ---- output values
    void cmdSetAO_Click();
    void Cmd_AQ_Unit_Click();
    // The output values' write, the same 16 bytes on both links.
    bool WriteAO(link::Job& j);

    // ---- AqPairPort: the pairs other parts of the window queue
    void pushAQZeroFullPair(bool serial, AQZeroFullPair pair) override;

    // ---- the replies' own steps
    // A zero/full write answered, or its wait ran out: the pair's flag, when
    // set, hands the full points' mode to what follows and is cleared.
    void zeroFullWriteEnded();
    // A kind write answered: the views follow the kinds just written, unless
    // the image download asked to skip them once.
    void kindWriteAnswered();
    // A kind write's wait ran out: a skip the image download asked for is
    // spent with it.
    void kindWriteLost();

    link::Engine& engine() { return e_; }
    ChannelsPanel& panel() { return f_; }
    ChannelsState& state() { return st_; }
    common::ErrorLog& log() { return log_; }

private:
    // The kind of channel i's list; a list without one is thrown as
    // common::BoxRefused.
    std::uint8_t listKind(int i);
    // A set box checked against 0..20: false (and the message, the focus)
    // when empty, no number or out of range.
    bool acceptAO(int index, double& value);

    link::Engine& e_;
    ChannelsPanel& f_;
    ChannelsState& st_;
    common::SysInfoRecord& sys_;
    common::ErrorLog& log_;
};

// Adds the rows of the analog outputs to both tables, wires their buttons
// and their part of the link's start.
void registerAqOutputs(link::Engine& engine, AqOutputs& aq);

}  // namespace qmx::channels
