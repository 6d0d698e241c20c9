#pragma once
// Offered by channels to aqstation.
// The output records that the AQ station shares with the channel services
// while it drives the device: the buffer of the next AQ channel-type write,
// the DO byte (the DO echo is compared with it) and the AO values last sent.
#include <array>
#include <cstddef>
#include <cstdint>

namespace qmx::channels {

class OutputRecordsPort {
public:
    virtual ~OutputRecordsPort() = default;
    virtual std::array<std::uint8_t, 8> aqTypeBuf() const = 0;
    virtual void setAqTypeBuf(std::size_t channel, std::uint8_t kind) = 0;
    virtual std::uint8_t doByte() const = 0;
    virtual void setDoByte(std::uint8_t byte) = 0;
    virtual void setAoValue(std::size_t channel, std::int16_t value) = 0;
};

}  // namespace qmx::channels
