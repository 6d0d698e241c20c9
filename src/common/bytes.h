/*
 * Every accessor calls requireBytes before it touches memory, so a read or write either covers
 * exactly its bytes or throws before changing anything. The signed and float readers reinterpret
 * the bits of the unsigned reader's result; they do not read the bytes a second time. slice
 * returns a view into the caller's storage, not a copy.
 */
#pragma once
// Bounds-checked little-endian access to byte spans. Every wire number is
// little-endian; a read past the end throws a Failure instead of reading
// what lies beyond, so a short reply ends its decoder at the first missing
// field.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/failure.h"

namespace qmx::common {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline void requireBytes(ByteView b, std::size_t off, std::size_t n) {
    // off is checked first so that b.size() - off cannot wrap, and the length is compared by
    // subtraction so that off + n cannot overflow; size 10, off 8, n 4 fails because 10 - 8 = 2 <
    // 4, and n = 0 passes even at off == size.
    if (off > b.size() || b.size() - off < n) throw Failure(failtext::kSubscript);
}

inline std::uint8_t u8(ByteView b, std::size_t off) {
    requireBytes(b, off, 1);
    return b[off];
}
inline std::uint16_t u16le(ByteView b, std::size_t off) {
    requireBytes(b, off, 2);
    // The bytes are promoted to int before the shift, so the high byte keeps its bits; bytes 0x34
    // 0x12 give 0x1234.
    return static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8));
}
// Two's-complement reinterpretation of the same 16 bits: 0xFFFE becomes -2.
inline std::int16_t i16le(ByteView b, std::size_t off) { return static_cast<std::int16_t>(u16le(b, off)); }
inline std::uint32_t u32le(ByteView b, std::size_t off) {
    requireBytes(b, off, 4);
    // Each byte is widened to 32 bits before it is shifted, so shifting by 24 cannot move a bit
    // into the sign of a plain int.
    return static_cast<std::uint32_t>(b[off]) | (static_cast<std::uint32_t>(b[off + 1]) << 8) |
           (static_cast<std::uint32_t>(b[off + 2]) << 16) | (static_cast<std::uint32_t>(b[off + 3]) << 24);
}
inline std::int32_t i32le(ByteView b, std::size_t off) { return static_cast<std::int32_t>(u32le(b, off)); }
// bit_cast keeps the IEEE bit pattern exactly, including NaN payloads; no numeric conversion takes
// place.
inline float f32le(ByteView b, std::size_t off) { return std::bit_cast<float>(u32le(b, off)); }
// The returned view lives only as long as b's storage does.
inline ByteView slice(ByteView b, std::size_t off, std::size_t n) {
    requireBytes(b, off, n);
    return b.subspan(off, n);
}

inline void put8(std::span<std::uint8_t> b, std::size_t off, std::uint8_t v) {
    requireBytes(b, off, 1);
    b[off] = v;
}
inline void put16le(std::span<std::uint8_t> b, std::size_t off, std::uint16_t v) {
    requireBytes(b, off, 2);
    b[off] = static_cast<std::uint8_t>(v);
    b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put32le(std::span<std::uint8_t> b, std::size_t off, std::uint32_t v) {
    requireBytes(b, off, 4);
    // Writes the low byte first, the mirror of u32le.
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putf32le(std::span<std::uint8_t> b, std::size_t off, float v) {
    put32le(b, off, std::bit_cast<std::uint32_t>(v));
}
inline void putBytes(std::span<std::uint8_t> b, std::size_t off, ByteView src) {
    requireBytes(b, off, src.size());
    // An empty source skips memcpy, because an empty span's data() may be null.
    if (!src.empty()) std::memcpy(b.data() + off, src.data(), src.size());
}

}  // namespace qmx::common
