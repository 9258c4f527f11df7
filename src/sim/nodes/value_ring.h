// The stages of a clocked library block: a fixed number of equal-width values
// kept as flat words in one allocation made at build. Storing and loading copy
// words, so a clock step allocates nothing at any width.
#pragma once

#include "support/nuvo_uinteger.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Sim {

class ValueRing {
public:
  // The most storage a block may ask for, in bits of whole words per plane;
  // a larger request is refused at build rather than allocated.
  static constexpr int64_t kMaxStateBits = int64_t(1) << 26;

  // Makes count entries of width bits, all 0. False, leaving the ring empty,
  // when count or width is below 1 or the entries would exceed kMaxStateBits.
  bool Make(int64_t count, int width);
  bool IsEmpty() const { return count_ == 0; }
  int64_t Count() const { return count_; }

  // entry := value cut or zero-filled to the ring's width, with its
  // whole-value flags (the undefined flag follows the bits).
  void Store(int64_t index, const NUVO_UINTEGER& value);
  // value := entry; value keeps its own width.
  void Load(int64_t index, NUVO_UINTEGER& value) const;
  // Copies the entry into bits [low, low + width) of target, which must read
  // 0 there, and adds its whole-value flags. The caller syncs the undefined
  // flag once it has placed every entry.
  void PlaceInto(int64_t index, NUVO_UINTEGER& target, int64_t low) const;
  // Every entry 0.
  void Clear();

private:
  const uint32_t* Values(int64_t index) const { return &values_[static_cast<size_t>(index * words_)]; }
  const uint32_t* Undefined(int64_t index) const { return &undefined_[static_cast<size_t>(index * words_)]; }

  int64_t count_ = 0;
  int width_ = 1;
  int words_ = 1;
  std::vector<uint32_t> values_;
  std::vector<uint32_t> undefined_;
  std::vector<int32_t> flags_; // Z, L, H of each entry
};

// Adds the whole-value flags Z, L and H given as NUVO_UINTEGER flag bits.
void AddStateFlags(NUVO_UINTEGER& value, int32_t flags);

} // namespace Sim
