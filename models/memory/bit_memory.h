// The storage of our memory models: a flat array of bits with an undefined
// plane, read and written as words of any width at any bit offset, so that two
// ports may see the same bits at different widths. Words move 32 bits at a time.
#pragma once

#include "support/nuvo_uinteger.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace MemoryModel {

// Memories and FIFOs above this many bits are not built: their outputs stay
// undefined.
inline constexpr int64_t kMaxMemoryBits = int64_t(1) << 26;

class BitMemory {
public:
  // All bits 0; an empty memory when bits is not in 1 .. kMaxMemoryBits.
  explicit BitMemory(int64_t bits = 0);
  int64_t Bits() const { return bits_; }

  // The bits [offset, offset + width) as a value of that width; bits outside
  // the memory read undefined.
  NUVO_UINTEGER Read(int64_t offset, int width) const;
  // The same into target, at target's own width (nothing allocated); target's
  // flags become those of a fresh value: X exactly when a bit is undefined.
  void ReadInto(int64_t offset, NUVO_UINTEGER& target) const {
    const int width = target.width();
    const size_t word = WholeWord(offset, width);
    if (word == kNoWord)
      return ReadAnyInto(offset, target);
    const uint32_t mask = LowMask(width);
    const uint32_t* const pair = &planes_[2 * word];
    const uint32_t undefined = pair[kUndefined] & mask;
    target.set_planes64(pair[kValue] & mask, undefined, undefined != 0 ? NUVO_UINTEGER::kFlagX : 0);
  }
  // Writes the bits of value at offset where mask has a 1 (undefined bits of
  // value, and all of a Z value, are stored undefined; mask bits beyond value's
  // width write 0); bits outside the memory are ignored.
  void Write(int64_t offset, const NUVO_UINTEGER& value, const NUVO_UINTEGER& mask) {
    const size_t word = value.fits_word() ? WholeWord(offset, mask.width()) : kNoWord;
    if (word == kNoWord)
      return WriteAny(offset, value, mask);
    StoreWord(word, value, static_cast<uint32_t>(mask.value64()));
  }
  // Writes the whole of value at offset.
  void Write(int64_t offset, const NUVO_UINTEGER& value) {
    const size_t word = WholeWord(offset, value.width());
    if (word == kNoWord)
      return WriteAny(offset, value);
    StoreWord(word, value, LowMask(value.width()));
  }
  // Makes the masked bits undefined.
  void Spoil(int64_t offset, const NUVO_UINTEGER& mask);
  // Makes the bits [offset, offset + width) undefined.
  void Spoil(int64_t offset, int width);
  // Makes the bits of the 32-bit mask, placed at offset, undefined.
  void SpoilWord(int64_t offset, uint32_t mask) { Scatter(kUndefined, offset, ~0u, mask); }
  // For words of at most 32 bits, without a value: the planes ReadInto gives
  // a target of that width; and the write Write(offset, value, mask) makes
  // of a one-word value and mask, given the value's bits and the bits it
  // stores undefined (all of them for a Z value).
  void ReadBits(int64_t offset, int width, uint32_t& value, uint32_t& undefined) const {
    const uint32_t mask = LowMask(width);
    const size_t word = WholeWord(offset, width);
    if (word != kNoWord) {
      value = planes_[2 * word + kValue] & mask;
      undefined = planes_[2 * word + kUndefined] & mask;
      return;
    }
    value = Gather(kValue, offset) & mask;
    undefined = (Gather(kUndefined, offset) | ~Inside(offset)) & mask;
  }
  void WriteBits(int64_t offset, uint32_t value, uint32_t undefined, uint32_t mask) {
    if (mask == 0)
      return;
    if (offset >= 0 && offset % 32 == 0 && offset + 32 <= bits_) { // one plane word, inside: WriteWord's stores
      uint32_t* const pair = &planes_[2 * static_cast<size_t>(offset / 32)];
      pair[kValue] = (pair[kValue] & ~mask) | (value & ~undefined & mask);
      pair[kUndefined] = (pair[kUndefined] & ~mask) | (undefined & mask);
      return;
    }
    WriteWord(offset, value, undefined, mask);
  }

private:
  static constexpr size_t kNoWord = ~size_t{0};
  // The planes' words side by side, the value word first: a word's bits and
  // its undefined bits are read and written on one cache line.
  static constexpr size_t kValue = 0;
  static constexpr size_t kUndefined = 1;
  static uint32_t LowMask(int width) { return width >= 32 ? ~0u : (1u << width) - 1u; }
  // The index of the plane word that bits [offset, offset + width) fill from
  // its first bit, when they do and lie inside the memory (the one-word
  // accesses of most memories); kNoWord otherwise.
  size_t WholeWord(int64_t offset, int width) const {
    if (width > 32 || offset < 0 || offset % 32 != 0 || offset + width > bits_)
      return kNoWord;
    return static_cast<size_t>(offset / 32);
  }
  // Stores a one-word value into a plane word where mask has a 1, as WriteWord
  // does for a word inside the memory.
  void StoreWord(size_t word, const NUVO_UINTEGER& value, uint32_t mask) {
    if (mask == 0)
      return;
    const uint32_t undefined = value.is_z() ? ~0u : static_cast<uint32_t>(value.x64());
    const uint32_t bits = static_cast<uint32_t>(value.value64()) & ~undefined;
    uint32_t* const pair = &planes_[2 * word];
    pair[kValue] = (pair[kValue] & ~mask) | (bits & mask);
    pair[kUndefined] = (pair[kUndefined] & ~mask) | (undefined & mask);
  }
  void ReadAnyInto(int64_t offset, NUVO_UINTEGER& target) const;
  void WriteAny(int64_t offset, const NUVO_UINTEGER& value, const NUVO_UINTEGER& mask);
  void WriteAny(int64_t offset, const NUVO_UINTEGER& value);
  // The bits of the 32 starting at from that lie inside the memory.
  uint32_t Inside(int64_t from) const;
  // 32 bits of a plane (kValue or kUndefined) from bit from; bits outside the
  // memory read 0.
  uint32_t Gather(size_t plane, int64_t from) const;
  // Stores bits into a plane at from where mask has a 1 (inside the memory only).
  void Scatter(size_t plane, int64_t from, uint32_t bits, uint32_t mask);
  void WriteWord(int64_t from, uint32_t value, uint32_t undefined, uint32_t mask);

  int64_t bits_ = 0;
  size_t words_ = 0;             // words in each plane
  std::vector<uint32_t> planes_; // word i of plane p at 2 * i + p
};

// A value of the given width with every bit 1.
NUVO_UINTEGER AllOnes(int width);

} // namespace MemoryModel
