/*
 * Keeps each entry as a run of words_ words in two flat planes, values and undefined bits, plus
 * one flags word per entry. Make sizes every plane once. Store and Load copy words in and out,
 * PlaceInto ORs an entry into a wider value at a bit offset, and Clear zeroes every plane without
 * giving up the storage.
 */
#include "sim/nodes/value_ring.h"

#include "sim/nodes/node_frame.h"

#include <algorithm>

namespace Sim {

namespace {

// Packs a value's Z, L and H states into flag bits; AddStateFlags turns them back into states.
int32_t StateFlags(const NUVO_UINTEGER& value) {
  return (value.is_z() ? NUVO_UINTEGER::kFlagZ : 0) | (value.is_l() ? NUVO_UINTEGER::kFlagL : 0) |
         (value.is_h() ? NUVO_UINTEGER::kFlagH : 0);
}

// ORs a word into a plane at a bit offset; the part beyond the top word is lost.
template <typename Get, typename Set>
void OrWordAt(int64_t low, uint32_t word, Get get, Set set) {
  // A zero word would OR nothing, so the reads and writes are skipped.
  if (word == 0)
    return;
  // Example: low 40 gives word 1 and shift 8, so the word's top 8 bits spill into word 2.
  const int index = static_cast<int>(low / 32), shift = static_cast<int>(low % 32);
  set(index, get(index) | (word << shift));
  // With shift 0 the word lands on one word only, and word >> 32 would not be a defined shift.
  if (shift != 0)
    set(index + 1, get(index + 1) | (word >> (32 - shift)));
}

} // namespace

void AddStateFlags(NUVO_UINTEGER& value, int32_t flags) {
  if ((flags & NUVO_UINTEGER::kFlagZ) != 0)
    value.set_z();
  if ((flags & NUVO_UINTEGER::kFlagL) != 0)
    value.set_l();
  if ((flags & NUVO_UINTEGER::kFlagH) != 0)
    value.set_h();
}

bool ValueRing::Make(int64_t count, int width) {
  // Reset first, so a refused request leaves an empty ring rather than the old entries.
  count_ = 0;
  values_.clear();
  undefined_.clear();
  flags_.clear();
  if (count < 1 || width < 1)
    return false;
  const int words = NUVO_UINTEGER::num_words(width);
  // Checked by division so the product cannot overflow: width 40 takes 2 words, 64 bits per entry,
  // so up to 2^20 entries are allowed.
  if (count > kMaxStateBits / (int64_t(words) * 32))
    return false;
  count_ = count;
  width_ = width;
  words_ = words;
  values_.assign(static_cast<size_t>(count * words), 0u);
  undefined_.assign(static_cast<size_t>(count * words), 0u);
  flags_.assign(static_cast<size_t>(count), 0);
  return true;
}

void ValueRing::Store(int64_t index, const NUVO_UINTEGER& value) {
  uint32_t* values = &values_[static_cast<size_t>(index * words_)];
  uint32_t* undefined = &undefined_[static_cast<size_t>(index * words_)];
  for (int j = 0; j < words_; ++j) {
    values[j] = value.word(j);
    undefined[j] = value.x_word(j);
  }
  // The top word keeps only the width - 32 × (words_ - 1) bits that belong to the entry (8 for
  // width 40), so no stray high bits reach PlaceInto.
  const uint32_t topMask = Frame::LowMask(width_ - 32 * (words_ - 1));
  values[words_ - 1] &= topMask;
  undefined[words_ - 1] &= topMask;
  flags_[static_cast<size_t>(index)] = StateFlags(value);
}

void ValueRing::Load(int64_t index, NUVO_UINTEGER& value) const {
  // Cleared first so no planes or states of the old value remain.
  value = 0u;
  const uint32_t* values = Values(index);
  const uint32_t* undefined = Undefined(index);
  for (int j = 0; j < words_; ++j) {
    value.set_word(j, values[j]);
    value.set_x_word(j, undefined[j]);
  }
  AddStateFlags(value, flags_[static_cast<size_t>(index)]);
  // Synced after the flags are added, so the undefined flag matches the undefined plane just
  // copied.
  Frame::SyncUndefinedFlag(value);
}

void ValueRing::PlaceInto(int64_t index, NUVO_UINTEGER& target, int64_t low) const {
  const uint32_t* values = Values(index);
  const uint32_t* undefined = Undefined(index);
  const auto getValue = [&target](int i) { return target.word(i); };
  const auto setValue = [&target](int i, uint32_t w) { target.set_word(i, w); };
  const auto getUndefined = [&target](int i) { return target.x_word(i); };
  const auto setUndefined = [&target](int i, uint32_t w) { target.set_x_word(i, w); };
  for (int j = 0; j < words_; ++j) {
    OrWordAt(low + 32 * j, values[j], getValue, setValue);
    OrWordAt(low + 32 * j, undefined[j], getUndefined, setUndefined);
  }
  AddStateFlags(target, flags_[static_cast<size_t>(index)]);
}

void ValueRing::Clear() {
  std::fill(values_.begin(), values_.end(), 0u);
  std::fill(undefined_.begin(), undefined_.end(), 0u);
  std::fill(flags_.begin(), flags_.end(), 0);
}

} // namespace Sim
