/*
 * Implements the shared value helpers: tests and builders for undefined bits, 32-bit reads at any
 * bit offset, repair of the X flag, width extension, and the register pipeline. PlaneWordAt serves
 * both the value plane and the undefined plane through a per-word accessor. Pipeline keeps its
 * newest stage first and oldest last: Clock shifts toward the back and writes stage 0, and Output
 * reads the back.
 */
#include "kit/value_helpers.h"

#include <cstddef>

namespace ModelKit {

bool AnyUndefinedWords(const NUVO_UINTEGER& value) {
  if (value.is_z() || value.is_l() || value.is_h())
    return true;
  for (int i = 0; i < value.num_words(); ++i) {
    if (value.x_word(i) != 0)
      return true;
  }
  return false;
}

NUVO_UINTEGER AllUndefined(int width) {
  NUVO_UINTEGER value(0u, width);
  value.set_all_x();
  return value;
}

void SetUndefined(NUVO_UINTEGER& value) {
  value = 0u;
  value.set_all_x();
}

namespace {

// 32 bits of words[] (n words) from bit from; zeros outside.
template <typename Plane>
uint32_t PlaneWordAt(Plane word, int n, int64_t from) {
  // Floor division, so negative offsets work: from = -5 gives first = -1 and shift = 27. Word -1
  // reads 0, and bits 0..26 of word 0 land at bits 5..31.
  const int64_t first = from >= 0 ? from / 32 : -((-from + 31) / 32);
  const int shift = static_cast<int>(from - first * 32);
  const auto at = [&](int64_t i) { return i >= 0 && i < n ? word(static_cast<int>(i)) : 0u; };
  const uint32_t low = at(first) >> shift;
  // shift == 0 is handled apart because shifting a 32-bit word by 32 is undefined in C++.
  return shift == 0 ? low : low | (at(first + 1) << (32 - shift));
}

} // namespace

uint32_t WordAt(const NUVO_UINTEGER& value, int64_t from) {
  return PlaneWordAt([&](int i) { return value.word(i); }, value.num_words(), from);
}

uint32_t UndefinedWordAt(const NUVO_UINTEGER& value, int64_t from) {
  return PlaneWordAt([&](int i) { return value.x_word(i); }, value.num_words(), from);
}

void SyncUndefinedFlag(NUVO_UINTEGER& value) {
  // __builtin_ctz needs a nonzero argument, which the x != 0 test guarantees.
  for (int i = 0; i < value.num_words(); ++i) {
    const uint32_t x = value.x_word(i);
    if (x != 0) {
      value.set_x_bit(i * 32 + __builtin_ctz(x)); // already undefined: only the flag changes
      return;
    }
  }
  if (value.has_x())
    value.set_bit(0, static_cast<int>(value.word(0) & 1u)); // no undefined bit left: clears the flag
}

NUVO_UINTEGER Extend(const NUVO_UINTEGER& value, int width, bool isSigned) {
  NUVO_UINTEGER result(0u, width);
  result = value; // cut or zero-filled to the result's width
  const int from = value.width();
  if (!isSigned || width <= from)
    return result;
  const int top = from - 1;
  // The top bit is read in both planes; a 0 top bit stops the loop at once, since result is
  // already zero-filled. For example, 4-bit 1010 extended to 8 bits gives 11111010.
  const bool topOne = (value.word(top / 32) >> (top % 32)) & 1u;
  const bool topUndefined = (value.x_word(top / 32) >> (top % 32)) & 1u;
  for (int bit = from; bit < width && (topOne || topUndefined); ++bit) {
    if (topOne)
      result.set_bit(bit, 1);
    if (topUndefined)
      result.set_x_bit(bit);
  }
  return result;
}

NUVO_UINTEGER UndefinedIfAny(const NUVO_UINTEGER& result, const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  if (AnyUndefined(a) || AnyUndefined(b))
    return AllUndefined(result.width());
  return result;
}

// A stage count of 0 or less builds no stages, so Output passes its input straight through.
Pipeline::Pipeline(int stages, int width) : width_(width < 1 ? 1 : width) {
  for (int i = 0; i < stages; ++i)
    stages_.emplace_back(0u, width_);
}

void Pipeline::Clock(const NUVO_UINTEGER& input, int enable) {
  if (enable == 0 || stages_.empty())
    return;
  if (enable < 0) {
    for (NUVO_UINTEGER& stage : stages_)
      stage.set_all_x();
    return;
  }
  // Copies from the back so that each stage takes its predecessor's old value; stages_ is
  // non-empty here, so size() - 1 does not wrap.
  for (std::size_t i = stages_.size() - 1; i > 0; --i)
    stages_[i] = stages_[i - 1];
  stages_[0] = input;
}

void Pipeline::Clear() {
  for (NUVO_UINTEGER& stage : stages_)
    stage = 0u;
}

const NUVO_UINTEGER& Pipeline::Output(const NUVO_UINTEGER& input) const {
  // With no stages, the returned reference is the caller's own input.
  return stages_.empty() ? input : stages_.back();
}

} // namespace ModelKit
