#pragma once
// Offered by channels to mainwin and images: the two-entry writes of the
// AQ zero and full points that the system write command and the image and
// order downloads queue. Each entry carries its own request, so a job run
// between them cannot change what either sends.
#include <cstdint>

namespace qmx::channels {

// Arguments of the zero/full job's entries: 0 to 3 are the buttons' modes
// (and network offsets); 8 and 9 are the two halves of the downloads' pair.
inline constexpr std::int32_t kAQOutputZero = 0;
inline constexpr std::int32_t kAQOutputFull = 1;
inline constexpr std::int32_t kAQWriteZeroMode = 2;
inline constexpr std::int32_t kAQWriteFullMode = 3;
inline constexpr std::int32_t kAQPairFirst = 8;   // zero points, network offset 9
inline constexpr std::int32_t kAQPairSecond = 9;  // full points, network offset 0

enum class AQZeroFullPair {
    // The downloads: zero points at offset 9, then full points at offset 0.
    Download,
    // The production write command: zero points at offset 2, then full
    // points at offset 3, with the pair's flag set between the pushes (the
    // upper entry's reply or time-out clears it).
    WriteCommand,
};

class AqPairPort {
public:
    virtual ~AqPairPort() = default;
    // Queues both writes of a pair on the main stack, for the serial or the
    // network table; the zero points go out first. The write command's pair
    // sets the pair's flag between its pushes.
    virtual void pushAQZeroFullPair(bool serial, AQZeroFullPair pair) = 0;
};

}  // namespace qmx::channels
