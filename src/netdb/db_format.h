// The fixed numbers of the model file (<path>.simdb). Every int is a signed
// 32-bit little-endian word; names are length-prefixed blocks XORed word by
// word with kScrambleWord.
#pragma once

#include <cstddef>
#include <cstdint>

namespace NDB {
namespace DbFormat {

inline constexpr int32_t kMagic = 0x1234ABCD;
inline constexpr int32_t kVersion = 0x00010000;
inline constexpr int32_t kThirdHeaderWord = 1;

// XORed onto every 4-byte group of every name block, and onto nothing else.
inline constexpr uint32_t kScrambleWord = 0x5E3A9C71u;

// Port record markers and the end of a node's port list.
inline constexpr int32_t kOutputPortMarker = 66;
inline constexpr int32_t kInputPortMarker = 77;
inline constexpr int32_t kEndOfPorts = 55;

// Fixed entries of the running name index; names written later count from 4.
inline constexpr int kErrorNameIndex = 0;
inline constexpr int kTopNameIndex = 1;
inline constexpr int kOneNameIndex = 2;
inline constexpr int kZeroNameIndex = 3;
inline constexpr int kFirstFreeNameIndex = 4;

// Bytes of one slice record (eight ints).
inline constexpr int kSliceRecordBytes = 32;

// Sanity limit for widths and bit positions read from a file.
inline constexpr int kMaxBitPosition = 1 << 24;

// Each linked slice is checked against the earlier slices of its input, and
// every overlapping pair posts a message: limits on both keep a hostile file
// from taking quadratic time and memory. Real designs stay far below them.
#ifdef TAMSIL_SANITIZE_BUILD
// Checks run many times slower under the sanitizers: a lower limit lets the
// tests reach it in seconds there.
inline constexpr int64_t kMaxSliceChecks = int64_t{1} << 22;
#else
inline constexpr int64_t kMaxSliceChecks = int64_t{1} << 28;
#endif
inline constexpr int64_t kMaxSliceOverlaps = int64_t{1} << 16;

// Little-endian words, by explicit shifts so the host's byte order never matters.
inline uint32_t GetWord(const unsigned char* in) {
  return in[0] | (uint32_t{in[1]} << 8) | (uint32_t{in[2]} << 16) | (uint32_t{in[3]} << 24);
}

inline void PutWord(unsigned char* out, uint32_t word) {
  out[0] = static_cast<unsigned char>(word);
  out[1] = static_cast<unsigned char>(word >> 8);
  out[2] = static_cast<unsigned char>(word >> 16);
  out[3] = static_cast<unsigned char>(word >> 24);
}

// Scrambles or unscrambles (the same XOR) a block whose size is a multiple of 4.
inline void ScrambleBlock(unsigned char* block, size_t size) {
  for (size_t at = 0; at + 4 <= size; at += 4)
    PutWord(block + at, GetWord(block + at) ^ kScrambleWord);
}

} // namespace DbFormat
} // namespace NDB
