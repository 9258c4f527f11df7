// The storage of our memory models: a flat array of bits with an undefined
// plane, read and written as words of any width at any bit offset, so that two
// ports may see the same bits at different widths.
#pragma once

#include "support/nuvo_uinteger.h"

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
  // Writes the bits of value at offset where mask has a 1 (undefined bits of
  // value are stored undefined); bits outside the memory are ignored.
  void Write(int64_t offset, const NUVO_UINTEGER& value, const NUVO_UINTEGER& mask);
  // Makes the masked bits undefined.
  void Spoil(int64_t offset, const NUVO_UINTEGER& mask);

private:
  int64_t bits_ = 0;
  std::vector<uint32_t> value_;
  std::vector<uint32_t> undefined_;
};

// A value of the given width with every bit 1.
NUVO_UINTEGER AllOnes(int width);

} // namespace MemoryModel
