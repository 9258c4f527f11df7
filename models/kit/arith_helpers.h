// Arithmetic pieces shared by the adder, multiplier, accumulator and counter
// models: bit slices, additions with carry and overflow, and packing several
// outputs into one register word so that one pipeline delays them together.
#pragma once

#include "support/nuvo_uinteger.h"

#include <vector>

namespace ModelKit {

// Bits [from, from + count) of the value, as a value of count bits (zeros
// beyond the value's width).
NUVO_UINTEGER Slice(const NUVO_UINTEGER& value, int from, int count);
// The top bit's value (its undefined plane is not looked at).
bool TopBit(const NUVO_UINTEGER& value);

struct Sum {
  NUVO_UINTEGER value;
  int carry;    // out of the top bit
  int overflow; // two's-complement overflow
};
// a + b + cin at a's width (b is brought to that width first).
Sum AddWithCarry(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b, int cin);

// The parts side by side, the first in the low bits.
NUVO_UINTEGER Pack(const std::vector<NUVO_UINTEGER>& parts);
// A 1-bit value of a level: 1, 0, or -1 for undefined.
NUVO_UINTEGER Level(int level);

} // namespace ModelKit
