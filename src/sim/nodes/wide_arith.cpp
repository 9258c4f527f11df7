/*
 * Computes on wide values word by word, reading operands through ExtendedWords, which sign- or
 * zero-extends any operand to any word index so operands of different widths line up with the
 * target. SumInto and MultiplyInto write the target's value words, and Compare walks words from
 * the top. LongDivision turns operands into magnitudes, divides them by a 64-bit shortcut, a
 * one-digit loop or Knuth's algorithm D, then negates quotient and remainder back and records the
 * fill above them. Calling Reserve first lets Divide's assigns reuse capacity.
 */
#include "sim/nodes/wide_arith.h"

#include "sim/nodes/node_frame.h"

#include <algorithm>

namespace Sim {
namespace Arith {

// Reads bit width - 1 directly: width 40 looks at bit 7 of word 1.
bool IsNegative(const NUVO_UINTEGER& value) {
  const int top = value.width() - 1;
  return ((value.word(top / 32) >> (top % 32)) & 1u) != 0;
}

// topFill_ places the fill in the spare bits of the top word: with 8 used bits and a negative
// value, 0xFFFFFF00 joins the low 8 bits. When top_word_bits is 0 no fill is added, since shifting
// by 0 would fill the whole word.
ExtendedWords::ExtendedWords(const NUVO_UINTEGER& value, bool isSigned)
    : value_(value), top_(value.num_words() - 1), fill_(isSigned && IsNegative(value) ? ~0u : 0u),
      topFill_(value.top_word_bits() == 0 ? 0u : fill_ << value.top_word_bits()) {}

void SumInto(NUVO_UINTEGER& target, const NUVO_UINTEGER& a, bool aSigned, const NUVO_UINTEGER& b, bool bSigned,
             uint32_t carryIn, bool subtract) {
  const int words = target.num_words();
  const ExtendedWords aw(a, aSigned), bw(b, bSigned);
  // a - b is a + NOT b + 1.
  uint64_t carry = subtract ? 1u : carryIn;
  const uint32_t flip = subtract ? ~0u : 0u;
  // The carry out of the target's top word is dropped. Example, 5 - 3: 5 + 0xFFFFFFFC + 1 =
  // 0x100000002, leaving word 2 and a carry of 1 that goes nowhere.
  for (int i = 0; i < words; ++i) {
    const uint64_t sum = uint64_t{aw[i]} + (bw[i] ^ flip) + carry;
    target.set_word(i, static_cast<uint32_t>(sum));
    carry = sum >> 32;
  }
}

void MultiplyInto(NUVO_UINTEGER& target, const NUVO_UINTEGER& a, const NUVO_UINTEGER& b, bool isSigned) {
  // Zeroed first because the inner loop adds partial products onto the target's words.
  target = 0u;
  const int words = target.num_words();
  // Unsigned operands have no words above their own; negative signed ones do.
  const int aWords = isSigned ? words : std::min(words, a.num_words());
  const int bWords = isSigned ? words : std::min(words, b.num_words());
  const ExtendedWords aWord(a, isSigned), bWord(b, isSigned);
  for (int i = 0; i < aWords; ++i) {
    const uint64_t aw = aWord[i];
    // A zero word of a adds no products, so its whole row is skipped.
    if (aw == 0)
      continue;
    uint64_t carry = 0;
    // Only products that land inside the target's words matter; a carry out of
    // the operand's last word still does.
    for (int j = 0; i + j < words && (j < bWords || carry != 0); ++j) {
      // Cannot overflow: (2^32 - 1)^2 + 2 × (2^32 - 1) = 2^64 - 1.
      const uint64_t t = aw * bWord[j] + target.word(i + j) + carry;
      target.set_word(i + j, static_cast<uint32_t>(t));
      carry = t >> 32;
    }
  }
}

bool IsMostNegative(const NUVO_UINTEGER& value) {
  const int words = value.num_words(), top = value.width() - 1;
  // The low words must be zero and the top word must hold only bit (width - 1) % 32; for width 8,
  // word 0 must equal 0x80.
  for (int i = 0; i < words - 1; ++i) {
    if (value.word(i) != 0)
      return false;
  }
  return value.word(words - 1) == 1u << (top % 32);
}

void MarkUndefined(NUVO_UINTEGER& value, int bits) {
  // At or past the width the whole value becomes undefined, so no word above the value is written.
  if (bits >= value.width()) {
    value.set_all_x();
    return;
  }
  // Example: bits 40 sets word 0 fully, then the low 8 bits of word 1.
  for (int i = 0; i < bits / 32; ++i)
    value.set_x_word(i, ~0u);
  if (bits % 32 != 0)
    value.set_x_word(bits / 32, value.x_word(bits / 32) | ((1u << (bits % 32)) - 1u));
  Frame::SyncUndefinedFlag(value);
}

int Compare(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b, bool isSigned) {
  const ExtendedWords aWord(a, isSigned), bWord(b, isSigned);
  // Differing signs decide at once: a negative extended value is below any non-negative one.
  if (aWord.Negative() != bWord.Negative())
    return aWord.Negative() ? -1 : 1;
  // Same signs: the sign-extended patterns compare as unsigned numbers.
  const int words = a.num_words() > b.num_words() ? a.num_words() : b.num_words();
  // From the top word down, the first differing word decides.
  for (int i = words - 1; i >= 0; --i) {
    const uint32_t aw = aWord[i], bw = bWord[i];
    if (aw != bw)
      return aw < bw ? -1 : 1;
  }
  return 0;
}

void LongDivision::Reserve(int dividendBits, int divisorBits) {
  const size_t m = static_cast<size_t>(NUVO_UINTEGER::num_words(dividendBits));
  const size_t n = static_cast<size_t>(NUVO_UINTEGER::num_words(divisorBits));
  // un_ gets one word more than the dividend for the bits that normalisation shifts out of its
  // top.
  u_.reserve(m);
  un_.reserve(m + 1);
  quotient_.reserve(m);
  v_.reserve(n);
  vn_.reserve(n);
  remainder_.reserve(n > m ? n : m);
}

int LongDivision::Magnitude(const NUVO_UINTEGER& value, int bits, bool isSigned, std::vector<uint32_t>& words,
                            bool& negative) {
  const int count = NUVO_UINTEGER::num_words(bits);
  // Example: bits 40 keeps the low 8 bits of the top word, cutting sign-extension bits above the
  // width before negating.
  const uint32_t topMask = bits % 32 == 0 ? ~0u : (1u << (bits % 32)) - 1u;
  const ExtendedWords extended(value, isSigned);
  negative = extended.Negative();
  words.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    words[static_cast<size_t>(i)] = extended[i];
  words.back() &= topMask;
  if (negative) {
    // Two's complement at `bits`: the most negative value's magnitude still fits.
    uint64_t carry = 1;
    for (uint32_t& word : words) {
      const uint64_t t = uint64_t{static_cast<uint32_t>(~word)} + carry;
      word = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    // Masked again because ~ sets the bits above `bits`. For 8-bit -3: 0xFD becomes 0xFFFFFF03,
    // then 3. For -128: 0x80 becomes 0xFFFFFF80, then 0x80 = 128, a magnitude that still fits.
    words.back() &= topMask;
  }
  // Top zero words are dropped; a zero value yields 0 words, which Divide reads as a zero divisor.
  int significant = count;
  while (significant > 0 && words[static_cast<size_t>(significant - 1)] == 0)
    --significant;
  words.resize(static_cast<size_t>(significant));
  return significant;
}

namespace {

// Negates a magnitude in place and answers the fill above it: a non-zero
// magnitude becomes a negative number whose higher words are all ones.
uint32_t NegateWords(std::vector<uint32_t>& words) {
  bool nonZero = false;
  uint64_t carry = 1;
  for (uint32_t& word : words) {
    nonZero = nonZero || word != 0;
    const uint64_t t = uint64_t{static_cast<uint32_t>(~word)} + carry;
    word = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  return nonZero ? ~0u : 0u;
}

bool IsPowerOfTwoAt(const std::vector<uint32_t>& words, int bit) {
  // Passes only for the exact word count with bit `bit` alone set; for bit 7 that is one word
  // equal to 0x80.
  if (words.size() != static_cast<size_t>(bit / 32 + 1) || words.back() != 1u << (bit % 32))
    return false;
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] != 0)
      return false;
  }
  return true;
}

} // namespace

bool LongDivision::Divide(const NUVO_UINTEGER& dividend, int dividendBits, const NUVO_UINTEGER& divisor,
                          bool isSigned) {
  bool dividendNegative = false, divisorNegative = false;
  const int n = Magnitude(divisor, divisor.width(), isSigned, v_, divisorNegative);
  if (n == 0)
    return false;
  const int m = Magnitude(dividend, dividendBits, isSigned, u_, dividendNegative);
  // The most negative dividend over -1 has a quotient one past the largest number.
  if (dividendNegative && divisorNegative && n == 1 && v_[0] == 1 && IsPowerOfTwoAt(u_, dividendBits - 1))
    return false;
  DivideMagnitudes(m, n);
  // The quotient is negative when the signs differ, and the remainder takes the dividend's sign; a
  // zero result negates to zero and gets fill 0.
  quotientFill_ = dividendNegative != divisorNegative ? NegateWords(quotient_) : 0u;
  remainderFill_ = dividendNegative ? NegateWords(remainder_) : 0u;
  return true;
}

// Knuth's algorithm D on 32-bit digits: normalise so the divisor's top digit has
// its high bit set, estimate each quotient digit from the top two dividend
// digits, correct the estimate at most twice, multiply and subtract, and add
// back in the rare case the estimate was still one too large.
void LongDivision::DivideMagnitudes(int m, int n) {
  // A divisor with more words than the dividend gives quotient 0 and the whole dividend as
  // remainder.
  if (m < n) {
    quotient_.clear();
    remainder_.assign(u_.begin(), u_.begin() + m);
    return;
  }
  quotient_.assign(static_cast<size_t>(m - n + 1), 0u);
  if (m <= 2) {
    // Both fit 64 bits: the machine divides.
    auto join = [](const std::vector<uint32_t>& w, int count) {
      return count > 1 ? (uint64_t{w[1]} << 32) | w[0] : uint64_t{w[0]};
    };
    const uint64_t u = join(u_, m), v = join(v_, n), q = u / v, r = u % v;
    quotient_[0] = static_cast<uint32_t>(q);
    if (quotient_.size() > 1)
      quotient_[1] = static_cast<uint32_t>(q >> 32);
    remainder_.assign(static_cast<size_t>(n), 0u);
    remainder_[0] = static_cast<uint32_t>(r);
    if (n > 1)
      remainder_[1] = static_cast<uint32_t>(r >> 32);
    return;
  }
  // Each step divides a two-word number whose high part is below d, so every quotient digit fits
  // 32 bits.
  if (n == 1) {
    const uint64_t d = v_[0];
    uint64_t rest = 0;
    for (int j = m - 1; j >= 0; --j) {
      const uint64_t current = (rest << 32) | u_[static_cast<size_t>(j)];
      quotient_[static_cast<size_t>(j)] = static_cast<uint32_t>(current / d);
      rest = current % d;
    }
    remainder_.assign(1, static_cast<uint32_t>(rest));
    return;
  }
  // Here n is at least 2 and the divisor's top word is non-zero, since Magnitude trimmed it; s is
  // the shift that sets its high bit.
  const int s = __builtin_clz(v_[static_cast<size_t>(n - 1)]);
  // Shifts of 64-bit values, so that s = 0 never shifts a word by 32.
  auto high = [s](uint32_t lower) { return static_cast<uint32_t>(uint64_t{lower} >> (32 - s)); };
  vn_.assign(static_cast<size_t>(n), 0u);
  un_.assign(static_cast<size_t>(m + 1), 0u);
  for (int i = n - 1; i > 0; --i)
    vn_[i] = (v_[i] << s) | high(v_[i - 1]);
  vn_[0] = v_[0] << s;
  un_[m] = high(u_[m - 1]);
  for (int i = m - 1; i > 0; --i)
    un_[i] = (u_[i] << s) | high(u_[i - 1]);
  un_[0] = u_[0] << s;

  constexpr uint64_t kBase = uint64_t{1} << 32;
  const uint64_t vTop = vn_[n - 1], vNext = vn_[n - 2];
  for (int j = m - n; j >= 0; --j) {
    const uint64_t top = (uint64_t{un_[j + n]} << 32) | un_[j + n - 1];
    uint64_t qhat = top / vTop;
    uint64_t rhat = top % vTop;
    // The loop stops once rhat reaches the base, because rhat << 32 would then overflow the test.
    while (qhat >= kBase || qhat * vNext > ((rhat << 32) | un_[j + n - 2])) {
      --qhat;
      rhat += vTop;
      if (rhat >= kBase)
        break;
    }
    // Subtracts qhat × divisor from un_[j..j+n]. borrow carries each product's high half into the
    // next word, plus 1 when t went below zero (t >> 32 is then -1).
    int64_t borrow = 0;
    for (int i = 0; i < n; ++i) {
      const uint64_t product = qhat * vn_[i];
      const int64_t t = int64_t{un_[i + j]} - borrow - static_cast<int64_t>(product & 0xFFFFFFFFu);
      un_[i + j] = static_cast<uint32_t>(t);
      borrow = static_cast<int64_t>(product >> 32) - (t >> 32);
    }
    const int64_t t = int64_t{un_[j + n]} - borrow;
    un_[j + n] = static_cast<uint32_t>(t);
    quotient_[j] = static_cast<uint32_t>(qhat);
    // A negative top word means qhat was one too large: the digit is lowered and the divisor added
    // back, and the carry out cancels the borrow.
    if (t < 0) {
      --quotient_[j];
      uint64_t carry = 0;
      for (int i = 0; i < n; ++i) {
        const uint64_t sum = uint64_t{un_[i + j]} + vn_[i] + carry;
        un_[i + j] = static_cast<uint32_t>(sum);
        carry = sum >> 32;
      }
      un_[j + n] += static_cast<uint32_t>(carry);
    }
  }
  // Shifts the remainder right by s to undo normalisation; the 64-bit shift keeps s = 0 from
  // shifting a word by 32.
  remainder_.assign(static_cast<size_t>(n), 0u);
  for (int i = 0; i < n; ++i)
    remainder_[i] = (un_[i] >> s) | static_cast<uint32_t>(uint64_t{un_[i + 1]} << (32 - s));
}

} // namespace Arith
} // namespace Sim
