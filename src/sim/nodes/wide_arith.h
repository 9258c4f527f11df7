// Word-level arithmetic on the value planes of wide values, for the arithmetic
// cells. Each operation writes into a value the node owns, at that value's own
// width, so an evaluation allocates nothing; results are exact modulo 2^width
// (the cells keep the low bits of an exact result). Undefined planes are left
// to the callers, whose rules differ.
#pragma once

#include "support/nuvo_uinteger.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Sim {
namespace Arith {

// Up to 32 bits a cell computes on the low words of its ports, in 64 bits.
// A word of `width` bits read as a two's-complement number; a width of 32 or
// more takes the word's own 32 bits as the number's low bits.
inline int64_t SignedWord(uint32_t word, int width) {
  if (width >= 32)
    return static_cast<int32_t>(word);
  const uint32_t sign = 1u << (width - 1);
  return static_cast<int64_t>(word & (2 * sign - 1)) - static_cast<int64_t>(word & sign) * 2;
}
inline int64_t WordOperand(uint32_t word, int width, bool isSigned) {
  return isSigned ? SignedWord(word, width) : static_cast<int64_t>(word);
}
// -1, 0 or 1 as a is below, equal to or above b.
inline int CompareNumbers(int64_t a, int64_t b) { return a < b ? -1 : (a == b ? 0 : 1); }

// Bit width - 1 of the value plane.
bool IsNegative(const NUVO_UINTEGER& value);

// The words of a value's number extended without end: zeros above an unsigned
// value, copies of the sign bit above a signed one. The sign is looked at once.
class ExtendedWords {
public:
  ExtendedWords(const NUVO_UINTEGER& value, bool isSigned);
  uint32_t operator[](int i) const {
    if (i < top_)
      return value_.word(i);
    return i == top_ ? value_.word(i) | topFill_ : fill_;
  }
  bool Negative() const { return fill_ != 0; }

private:
  const NUVO_UINTEGER& value_;
  int top_;          // the value's top word
  uint32_t fill_;    // every word above it
  uint32_t topFill_; // the bits above the width in the top word
};

// Value plane of target := a + b + carryIn, or a - b when subtract (carryIn
// then ignored), each operand extended by its own signedness.
void SumInto(NUVO_UINTEGER& target, const NUVO_UINTEGER& a, bool aSigned, const NUVO_UINTEGER& b, bool bSigned,
             uint32_t carryIn, bool subtract);

// Value plane of target := a * b, each operand extended by its signedness.
void MultiplyInto(NUVO_UINTEGER& target, const NUVO_UINTEGER& a, const NUVO_UINTEGER& b, bool isSigned);

// True when only the sign bit is set: the most negative number of the width.
bool IsMostNegative(const NUVO_UINTEGER& value);

// Makes the low `bits` bits of value undefined (all when bits >= width).
void MarkUndefined(NUVO_UINTEGER& value, int bits);

// -1, 0 or 1 as a is below, equal to or above b: two's-complement numbers of
// their own widths when isSigned, else unsigned; value planes only.
int Compare(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b, bool isSigned);

// Exact division of wide numbers at any width. The cells hold one and size it
// once for their port widths, so that dividing allocates nothing.
class LongDivision {
public:
  // Room for a dividend of dividendBits (after any sign extension) and a divisor
  // of divisorBits.
  void Reserve(int dividendBits, int divisorBits);

  // Divides `dividend` (extended to dividendBits, with its sign when isSigned)
  // by `divisor`, truncating toward zero: the remainder takes the dividend's
  // sign. Answers false, leaving no result, when the divisor is zero or a signed
  // division would overflow (the most negative dividend by -1).
  bool Divide(const NUVO_UINTEGER& dividend, int dividendBits, const NUVO_UINTEGER& divisor, bool isSigned);

  // Words of the two's-complement quotient and remainder, extended without end.
  uint32_t QuotientWord(int i) const { return Word(quotient_, quotientFill_, i); }
  uint32_t RemainderWord(int i) const { return Word(remainder_, remainderFill_, i); }
  bool RemainderNegative() const { return remainderFill_ != 0; }

private:
  static uint32_t Word(const std::vector<uint32_t>& words, uint32_t fill, int i) {
    return static_cast<size_t>(i) < words.size() ? words[static_cast<size_t>(i)] : fill;
  }
  // Fills `words` with the magnitude of value extended to `bits`; answers its
  // significant word count and whether it was negative.
  static int Magnitude(const NUVO_UINTEGER& value, int bits, bool isSigned, std::vector<uint32_t>& words,
                       bool& negative);
  // quotient_ := u / v, remainder_ := u % v on magnitudes (v has n words, the
  // top one non-zero).
  void DivideMagnitudes(int m, int n);

  std::vector<uint32_t> u_, v_, un_, vn_, quotient_, remainder_;
  uint32_t quotientFill_ = 0, remainderFill_ = 0;
};

} // namespace Arith
} // namespace Sim
