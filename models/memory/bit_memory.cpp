#include "memory/bit_memory.h"

#include <cstddef>

namespace MemoryModel {

namespace {

bool Bit(const std::vector<uint32_t>& plane, int64_t index) {
  return (plane[static_cast<size_t>(index / 32)] >> (index % 32)) & 1u;
}

void SetBit(std::vector<uint32_t>& plane, int64_t index, bool on) {
  uint32_t& word = plane[static_cast<size_t>(index / 32)];
  const uint32_t bit = 1u << (index % 32);
  word = on ? word | bit : word & ~bit;
}

bool ValueBit(const NUVO_UINTEGER& value, int bit) { return (value.word(bit / 32) >> (bit % 32)) & 1u; }
bool UndefinedBit(const NUVO_UINTEGER& value, int bit) { return (value.x_word(bit / 32) >> (bit % 32)) & 1u; }

} // namespace

BitMemory::BitMemory(int64_t bits) {
  if (bits < 1 || bits > kMaxMemoryBits)
    return;
  bits_ = bits;
  value_.assign(static_cast<size_t>((bits + 31) / 32), 0u);
  undefined_.assign(value_.size(), 0u);
}

NUVO_UINTEGER BitMemory::Read(int64_t offset, int width) const {
  NUVO_UINTEGER result(0u, width);
  for (int bit = 0; bit < width; ++bit) {
    const int64_t index = offset + bit;
    if (index < 0 || index >= bits_) {
      result.set_x_bit(bit);
      continue;
    }
    if (Bit(value_, index))
      result.set_bit(bit, 1);
    if (Bit(undefined_, index))
      result.set_x_bit(bit);
  }
  return result;
}

void BitMemory::Write(int64_t offset, const NUVO_UINTEGER& value, const NUVO_UINTEGER& mask) {
  for (int bit = 0; bit < mask.width(); ++bit) {
    const int64_t index = offset + bit;
    if (!ValueBit(mask, bit) || index < 0 || index >= bits_)
      continue;
    const bool undefined = bit >= value.width() || UndefinedBit(value, bit) || value.is_z();
    SetBit(value_, index, !undefined && ValueBit(value, bit));
    SetBit(undefined_, index, undefined);
  }
}

void BitMemory::Spoil(int64_t offset, const NUVO_UINTEGER& mask) {
  for (int bit = 0; bit < mask.width(); ++bit) {
    const int64_t index = offset + bit;
    if (ValueBit(mask, bit) && index >= 0 && index < bits_)
      SetBit(undefined_, index, true);
  }
}

NUVO_UINTEGER AllOnes(int width) {
  NUVO_UINTEGER value(0u, width);
  for (int i = 0; i < value.num_words(); ++i)
    value.set_word(i, ~0u);
  return value;
}

} // namespace MemoryModel
