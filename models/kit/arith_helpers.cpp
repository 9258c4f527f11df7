/*
 * Implements the bit-slice, top-bit, add-with-carry, packing and level helpers, building each
 * result from copies widened or cut with Extend.
 */
#include "kit/arith_helpers.h"

#include "kit/value_helpers.h"

namespace ModelKit {

NUVO_UINTEGER Slice(const NUVO_UINTEGER& value, int from, int count) {
  NUVO_UINTEGER shifted(value);
  if (from > 0)
    shifted >>= static_cast<unsigned>(from);
  return Extend(shifted, count, false);
}

bool TopBit(const NUVO_UINTEGER& value) {
  const int top = value.width() - 1;
  return ((value.word(top / 32) >> (top % 32)) & 1u) != 0;
}

Sum AddWithCarry(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b, int cin) {
  const int width = a.width();
  const NUVO_UINTEGER bAtWidth = Extend(b, width, false);
  // Summed one bit wider than a, so the carry out of the top bit lands in bit width; at width 4,
  // 15 + 1 gives 10000, value 0, carry 1.
  NUVO_UINTEGER total = Extend(a, width + 1, false);
  total += Extend(bAtWidth, width + 1, false);
  if (cin != 0)
    total += 1u;
  Sum sum{Extend(total, width, false), TopBit(total) ? 1 : 0, 0};
  const bool aTop = TopBit(a);
  // Overflow only when a and b share a top bit and the sum's differs: at width 4, 7 + 1 gives
  // 1000.
  sum.overflow = (aTop == TopBit(bAtWidth) && TopBit(sum.value) != aTop) ? 1 : 0;
  return sum;
}

NUVO_UINTEGER Pack(const std::vector<NUVO_UINTEGER>& parts) {
  int width = 0;
  for (const NUVO_UINTEGER& part : parts)
    width += part.width();
  // An empty list still gives a one-bit zero.
  NUVO_UINTEGER packed(0u, width < 1 ? 1 : width);
  // Walked from the last part, each shift making room below for the next, so the first part ends
  // in the low bits.
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    packed <<= static_cast<unsigned>(part->width());
    NUVO_UINTEGER low = Extend(*part, packed.width(), false);
    packed |= low;
  }
  return packed;
}

NUVO_UINTEGER Level(int level) {
  NUVO_UINTEGER bit(level > 0 ? 1u : 0u, 1);
  if (level < 0)
    bit.set_all_x();
  return bit;
}

} // namespace ModelKit
