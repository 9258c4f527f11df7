/*
 * Implements the storage's out-of-line parts: construction, reads and writes at any bit offset,
 * spoiling, and the all-ones helper. Each plane word i sits beside its undefined partner (value at
 * 2 * i, undefined at 2 * i + 1). Unaligned accesses go through Gather and Scatter, which split a
 * 32-bit window over at most two plane words. Inside masks the window to bits in [0, bits_), so
 * writes there are dropped and reads report those bits undefined. WriteWord clears the value plane
 * wherever a bit is undefined, so an undefined bit reads value 0.
 */
#include "memory/bit_memory.h"

#include "kit/value_helpers.h"

#include <algorithm>
#include <cstddef>

namespace MemoryModel {

namespace {

// The word index holding bit from, rounded towards minus infinity, and the bit
// within it.
int64_t WordOf(int64_t from) { return from >= 0 ? from / 32 : -((-from + 31) / 32); }

// Bits [0, count) of a 32-bit word, count clamped to 0 .. 32.
uint32_t LowBits(int64_t count) {
  // Shifting 1u by 32 or more is undefined behaviour, hence the clamps; LowBits(5) is 0x1F.
  if (count <= 0)
    return 0u;
  return count >= 32 ? ~0u : (1u << count) - 1u;
}

} // namespace

BitMemory::BitMemory(int64_t bits) {
  // A size out of range leaves bits_ and words_ at 0 and planes_ empty, so no bit is ever inside
  // and every read is undefined.
  if (bits < 1 || bits > kMaxMemoryBits)
    return;
  bits_ = bits;
  // Rounded up: 33 bits take 2 words per plane.
  words_ = static_cast<size_t>((bits + 31) / 32);
  planes_.assign(2 * words_, 0u);
}

uint32_t BitMemory::Inside(int64_t from) const {
  if (from >= 0 && from + 32 <= bits_)
    return ~0u;
  const int64_t low = std::max<int64_t>(from, 0);
  const int64_t high = std::min<int64_t>(from + 32, bits_);
  if (high <= low)
    return 0u;
  // With bits_ 40 and from 32, low 32 and high 40 give LowBits(8), so 0xFF. With from -4, low 0
  // and high 28 give LowBits(32) & ~LowBits(4), so 0xFFFFFFF0.
  return LowBits(high - from) & ~LowBits(low - from);
}

uint32_t BitMemory::Gather(size_t plane, int64_t from) const {
  const int64_t words = static_cast<int64_t>(words_);
  if (from >= 0 && from % 32 == 0 && from / 32 < words)
    return planes_[2 * static_cast<size_t>(from / 32) + plane]; // a whole word of the plane
  // WordOf rounds down, so from -4 gives first -1 and shift 28; at(-1) reads 0 and word 0 supplies
  // the upper 28 bits.
  const int64_t first = WordOf(from);
  const int shift = static_cast<int>(from - first * 32);
  const auto at = [&](int64_t i) { return i >= 0 && i < words ? planes_[2 * static_cast<size_t>(i) + plane] : 0u; };
  const uint32_t low = at(first) >> shift;
  // Shift 0 is kept apart because a shift by 32 is undefined.
  return shift == 0 ? low : low | (at(first + 1) << (32 - shift));
}

void BitMemory::Scatter(size_t plane, int64_t from, uint32_t bits, uint32_t mask) {
  // Limiting mask to inside bits first is what lets the aligned path below index planes_ without a
  // bounds check.
  mask &= Inside(from);
  if (mask == 0)
    return;
  if (from % 32 == 0 && from >= 0) { // a whole word of the plane (inside, since mask is not 0)
    uint32_t& word = planes_[2 * static_cast<size_t>(from / 32) + plane];
    word = (word & ~mask) | (bits & mask);
    return;
  }
  const int64_t first = WordOf(from);
  const int shift = static_cast<int>(from - first * 32);
  const auto merge = [&](int64_t i, uint32_t b, uint32_t m) {
    if (m == 0 || i < 0 || i >= static_cast<int64_t>(words_))
      return;
    uint32_t& word = planes_[2 * static_cast<size_t>(i) + plane];
    word = (word & ~m) | (b & m);
  };
  merge(first, bits << shift, mask << shift);
  // The second word takes the bits shifted out of the first.
  if (shift != 0)
    merge(first + 1, bits >> (32 - shift), mask >> (32 - shift));
}

void BitMemory::WriteWord(int64_t from, uint32_t value, uint32_t undefined, uint32_t mask) {
  Scatter(kValue, from, value & ~undefined, mask);
  Scatter(kUndefined, from, undefined, mask);
}

NUVO_UINTEGER BitMemory::Read(int64_t offset, int width) const {
  NUVO_UINTEGER result(0u, width);
  ReadInto(offset, result);
  return result;
}

void BitMemory::ReadAnyInto(int64_t offset, NUVO_UINTEGER& target) const {
  if (target.fits_word()) { // one word at once, as the loop below leaves it
    const int width = target.width();
    const uint32_t mask = width >= 32 ? ~0u : (1u << width) - 1u;
    // Bits outside the memory are forced undefined, matching ReadBits.
    const uint32_t undefined = (Gather(kUndefined, offset) | ~Inside(offset)) & mask;
    target.set_planes64(Gather(kValue, offset) & mask, undefined, undefined != 0 ? NUVO_UINTEGER::kFlagX : 0);
    return;
  }
  target = 0u;
  for (int i = 0; i < target.num_words(); ++i) {
    const int64_t from = offset + int64_t(32) * i;
    target.set_word(i, Gather(kValue, from));
    target.set_x_word(i, Gather(kUndefined, from) | ~Inside(from));
  }
  ModelKit::SyncUndefinedFlag(target);
}

void BitMemory::WriteAny(int64_t offset, const NUVO_UINTEGER& value, const NUVO_UINTEGER& mask) {
  // A Z value stores every masked bit undefined, whatever its x words hold.
  const bool allUndefined = value.is_z();
  for (int i = 0; i < mask.num_words(); ++i) {
    const uint32_t m = mask.word(i);
    if (m == 0)
      continue;
    const uint32_t undefined = allUndefined ? ~0u : value.x_word(i);
    WriteWord(offset + int64_t(32) * i, value.word(i), undefined, m);
  }
}

void BitMemory::WriteAny(int64_t offset, const NUVO_UINTEGER& value) {
  const bool allUndefined = value.is_z();
  const int width = value.width();
  for (int i = 0; i < value.num_words(); ++i) {
    const uint32_t undefined = allUndefined ? ~0u : value.x_word(i);
    // The last word's mask stops at the value's width: width 40 gives ~0u for word 0 and 0xFF for
    // word 1.
    WriteWord(offset + int64_t(32) * i, value.word(i), undefined, LowBits(int64_t(width) - 32 * i));
  }
}

void BitMemory::Spoil(int64_t offset, const NUVO_UINTEGER& mask) {
  for (int i = 0; i < mask.num_words(); ++i)
    SpoilWord(offset + int64_t(32) * i, mask.word(i));
}

void BitMemory::Spoil(int64_t offset, int width) {
  // Covers ceil(width / 32) words, the last one masked to the remaining bits.
  for (int i = 0; 32 * i < width; ++i)
    SpoilWord(offset + int64_t(32) * i, LowBits(int64_t(width) - 32 * i));
}

NUVO_UINTEGER AllOnes(int width) {
  NUVO_UINTEGER value(0u, width);
  for (int i = 0; i < value.num_words(); ++i)
    value.set_word(i, ~0u);
  return value;
}

} // namespace MemoryModel
