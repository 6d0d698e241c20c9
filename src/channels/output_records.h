/*
 * Exposes fields of a shared ChannelsState through the output-records port; it holds only a
 * reference, so each write lands in that state at once.
 */
#pragma once
// The channel services' output records as the AQ station sees them.
#include "channels/channels_state.h"
#include "channels/output_records_port.h"

namespace qmx::channels {

class OutputRecords final : public OutputRecordsPort {
public:
    explicit OutputRecords(ChannelsState& state) : st_(state) {}
    std::array<std::uint8_t, 8> aqTypeBuf() const override { return st_.AQTypeBuf; }
    // at() throws std::out_of_range for a channel past the field's end rather than writing past
    // it.
    void setAqTypeBuf(std::size_t channel, std::uint8_t kind) override { st_.AQTypeBuf.at(channel) = kind; }
    std::uint8_t doByte() const override { return st_.DOByte; }
    void setDoByte(std::uint8_t byte) override { st_.DOByte = byte; }
    void setAoValue(std::size_t channel, std::int16_t value) override { st_.AOValue.at(channel) = value; }

private:
    ChannelsState& st_;
};

}  // namespace qmx::channels
