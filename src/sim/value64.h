// A value of up to 64 bits as two machine words and its flags: what ports and
// the common cells move on their 64-bit paths instead of a NUVO_UINTEGER. Bits
// above the value's width are 0 in both planes, so a Value64 equals a
// NUVO_UINTEGER of any width up to 64 exactly when the planes and the flags
// X, Z, L, H agree, as operator== has it. The operations follow the rules of
// the value operators bit for bit.
#pragma once

#include "support/nuvo_uinteger.h"

#include <cstdint>

namespace Sim {

struct Value64 {
  uint64_t value = 0;
  uint64_t x = 0;
  int32_t flags = 0; // NUVO_UINTEGER::kFlagX and the whole-value states

  bool HasX() const { return (flags & NUVO_UINTEGER::kFlagX) != 0; }
  // Z, L or H: a whole-value state the 64-bit paths leave to the general code.
  bool HasState() const {
    return (flags & (NUVO_UINTEGER::kFlagZ | NUVO_UINTEGER::kFlagL | NUVO_UINTEGER::kFlagH)) != 0;
  }
};

inline bool operator==(const Value64& a, const Value64& b) {
  return a.value == b.value && a.x == b.x && a.flags == b.flags;
}
inline bool operator!=(const Value64& a, const Value64& b) { return !(a == b); }

// The low `width` bits set (all 64 from 64 up).
inline uint64_t Mask64(int width) {
  if (width >= 64)
    return ~uint64_t{0};
  return width <= 0 ? 0 : (uint64_t{1} << width) - 1;
}

// The value of at most 64 bits as a Value64.
inline Value64 Read64(const NUVO_UINTEGER& value) { return {value.value64(), value.x64(), value.state()}; }

// Equality as operator== between the NUVO_UINTEGER and a value of up to 64
// bits; the NUVO_UINTEGER may be of any width up to 64.
inline bool Equal64(const NUVO_UINTEGER& value, const Value64& v) {
  return value.state() == v.flags && value.value64() == v.value && value.x64() == v.x;
}

// Assignment to a value of `width` bits: both planes cut, the flags kept.
inline Value64 AtWidth64(const Value64& v, int width) {
  const uint64_t mask = Mask64(width);
  return {v.value & mask, v.x & mask, v.flags};
}

// Shifts within 64 bits as the in-place shift operators do: vacated bits 0,
// the flags kept.
inline Value64 ShiftDown64(const Value64& v, int n) {
  if (n >= 64)
    return {0, 0, v.flags};
  return {v.value >> n, v.x >> n, v.flags};
}
inline Value64 ShiftUp64(const Value64& v, int n) {
  if (n >= 64)
    return {0, 0, v.flags};
  return {v.value << n, v.x << n, v.flags};
}

// a | b and a & b with undefined bits: a known 1 (or 0) decides the bit,
// otherwise an undefined operand bit makes it undefined; the flags of both.
inline Value64 Or64(const Value64& a, const Value64& b) {
  const uint64_t ka = a.value & ~a.x, kb = b.value & ~b.x;
  return {ka | kb, (a.x & ~kb) | (b.x & ~ka), a.flags | b.flags};
}
inline Value64 And64(const Value64& a, const Value64& b) {
  const uint64_t ka = a.value & ~a.x, kb = b.value & ~b.x;
  return {ka & kb, (a.x & (kb | b.x)) | (b.x & (ka | a.x)), a.flags | b.flags};
}

// The flag X set exactly when the undefined plane holds a bit, the other flags
// kept (what the cells do after cutting a value).
inline Value64 SyncX64(const Value64& v) {
  const int32_t others = v.flags & ~NUVO_UINTEGER::kFlagX;
  return {v.value, v.x, v.x != 0 ? others | NUVO_UINTEGER::kFlagX : others};
}

// A number of `width` bits (1 to 64) read as two's complement.
inline int64_t Signed64(uint64_t word, int width) {
  if (width >= 64)
    return static_cast<int64_t>(word);
  const uint64_t sign = uint64_t{1} << (width - 1);
  return static_cast<int64_t>((word & Mask64(width)) ^ sign) - static_cast<int64_t>(sign);
}

} // namespace Sim
