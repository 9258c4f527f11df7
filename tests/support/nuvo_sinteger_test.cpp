/*
 * Tests NUVO_SINTEGER, a two's-complement value of any bit width with an undefined (x) bit plane,
 * which to128 reads through the NUVO_UINTEGER interface. from128 and to128 move values to and from
 * the compiler's 128-bit integers so results can be checked exactly. The cases fix each operator's
 * result width and cover sign extension on construction and resize, truncating and Euclidean
 * division with their 32-bit limit and thrown texts, mixed signed and unsigned operands, and
 * comparisons. A random test then checks widths up to 62 bits against __int128 arithmetic.
 */
#include "support/nuvo_sinteger.h"
#include "support/thrown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/nuvo_random.h"

namespace {

using U = NUVO_UINTEGER;
using S = NUVO_SINTEGER;
using s128 = __int128;
using u128 = unsigned __int128;

// Writes four low words and relies on set_word dropping words past the width and cutting the top
// word to it, as the unsigned tests check.
S from128(s128 v, int width) {
  S r(0, width);
  for (int i = 0; i < 4; ++i)
    r.set_word(i, static_cast<uint32_t>(static_cast<u128>(v) >> (32 * i)));
  return r;
}

// The value read as a two's-complement number of its own width (<= 128 bits).
s128 to128(const U& v) {
  // Assembles the four low words, most significant first; word() answers zero past the value's own
  // words.
  u128 r = 0;
  for (int i = 3; i >= 0; --i)
    r = (r << 32) | v.word(i);
  const int w = v.width();
  // Sign-extends from bit w - 1. For w = 4 and pattern 0xD, bit 3 is set, so every bit from 4 up
  // is filled and the value reads -3.
  if (w < 128 && ((r >> (w - 1)) & 1))
    r |= ~u128(0) << w;
  return static_cast<s128>(r);
}

bool fits(s128 v, int width) {
  // For width 8, half is 128 and the range is -128 to 127.
  const s128 half = s128(1) << (width - 1);
  return v >= -half && v < half;
}

TEST(NuvoSinteger, ConstructionSignExtendsToTheWidth) {
  // -1 at width 40 fills word 0 and only the low 8 bits of word 1.
  const S a(-1, 40);
  EXPECT_EQ(a.word(0), 0xFFFFFFFFu);
  EXPECT_EQ(a.word(1), 0xFFu);
  EXPECT_EQ(a.bit(39), 1);
  EXPECT_EQ(S(-1, 4).to_uint(), 0xFu);
  EXPECT_EQ(S(-1, 4).to_int(), -1);
  EXPECT_TRUE(to128(S(-5, 100)) == -5);
  // The magnitude of the most negative value is its unsigned size: 8 at width 4 and 0x80000000 at
  // width 32, with no overflow.
  EXPECT_EQ(S(-8, 4).magnitude(), 8u);
  EXPECT_EQ(S(INT32_MIN, 32).magnitude(), 0x80000000u);
  // At width 1 the only non-negative value is 0. At width 8, max_positive is 127 and min_magnitude
  // answers 128.
  EXPECT_EQ(S(0, 1).max_positive(), 0u);
  EXPECT_EQ(S(0, 8).max_positive(), 127u);
  EXPECT_EQ(S(0, 8).min_magnitude(), 128u);
  // sign_word(1) of a negative 40-bit value is all ones, whereas word(1) of -1 at that width holds
  // only 8 bits.
  EXPECT_EQ(S(-3, 40).sign_word(1), 0xFFFFFFFFu);
}

TEST(NuvoSinteger, ResizeExtendsTheSign) {
  struct Case {
    int value, from, to;
    uint32_t want_pattern;
  };
  // -3 is 1101 at width 4. Widening to 8 fills the new bits with the sign (0xFD), narrowing from 8
  // to 4 keeps the low bits (0xD), and 5 widens with zeros.
  const Case cases[] = {{-3, 4, 8, 0xFD}, {-3, 8, 4, 0xD}, {5, 4, 8, 0x05}, {-1, 1, 32, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    S v(c.value, c.from);
    v.resize(unsigned(c.to));
    EXPECT_EQ(v.width(), c.to);
    EXPECT_EQ(v.to_uint(), c.want_pattern) << c.value << " " << c.from << "->" << c.to;
  }
  S wide(-2, 8);
  wide.set_x_bit(0);
  // The undefined plane grows with zeros rather than sign copies, so only bit 0 stays undefined.
  wide.resize(100);
  EXPECT_TRUE(to128(wide) == -2);
  EXPECT_EQ(wide.x_word(0), 1u);
  EXPECT_EQ(wide.x_word(3), 0u);
}

struct ArithCase {
  int a, wa;
  char op;
  int b, wb;
  s128 want;
  int want_width;
};

TEST(NuvoSinteger, SumDifferenceProductWidths) {
  // A difference takes the wider width, plus one bit only when the result does not fit: 7 - -1 = 8
  // needs 5 bits, while -1 - INT32_MAX = INT32_MIN fits 32. A sum can grow even when the result
  // fits: -1 + -1 and 3 + -1 come out 5 bits wide, while 1 + -3 and 3 + 2 stay at 4. A product's
  // width is the sum of the two widths.
  const ArithCase cases[] = {
      {7, 4, '+', 7, 4, 14, 5},
      {-1, 4, '+', -1, 4, -2, 5},
      {3, 4, '+', -1, 4, 2, 5},
      {1, 4, '+', -3, 4, -2, 4},
      {-8, 4, '+', -8, 4, -16, 5},
      {3, 4, '+', 2, 4, 5, 4},
      {7, 4, '-', -1, 4, 8, 5},
      {-8, 4, '-', 1, 4, -9, 5},
      {5, 4, '-', 3, 4, 2, 4},
      {-8, 4, '*', -8, 4, 64, 8},
      {-8, 4, '*', 7, 4, -56, 8},
      {-1, 40, '+', -1, 3, -2, 41},
      {-2, 32, '-', INT32_MAX, 32, -s128(2) - INT32_MAX, 33},
      {-1, 32, '-', INT32_MAX, 32, INT32_MIN, 32},
      {INT32_MIN, 32, '*', INT32_MIN, 32, s128(1) << 62, 64},
  };
  for (const ArithCase& c : cases) {
    const S a(c.a, c.wa), b(c.b, c.wb);
    const S r = c.op == '+' ? a + b : c.op == '-' ? a - b : a * b;
    EXPECT_EQ(r.width(), c.want_width) << c.a << c.op << c.b;
    EXPECT_TRUE(to128(r) == c.want) << c.a << c.op << c.b;
  }
  // Planes: a sum carries the right operand's, a difference the left one's.
  S xa(1, 8), xb(1, 8);
  xa.set_x_bit(0);
  EXPECT_FALSE((xa + xb).has_x());
  EXPECT_TRUE((xb + xa).has_x());
  EXPECT_TRUE((xa - xb).has_x());
  // An undefined bit in one factor marks all 16 bits of the product undefined.
  EXPECT_EQ((xa * xb).x_word(0), 0xFFFFu);
}

TEST(NuvoSinteger, MixedSumsAreExact) {
  // One bit above the wider operand where it suffices (the signed adder's carry-in),
  // one more where a wide unsigned operand would overflow it.
  const S a = S(-3, 8) + U(1, 1);
  EXPECT_EQ(a.width(), 9);
  EXPECT_EQ(a.to_int(), -2);
  // 1 + 127 = 128 is beyond the 8-bit signed range, so it needs the ninth bit.
  const S b = U(1, 1) + S(127, 8);
  EXPECT_EQ(b.width(), 9);
  EXPECT_EQ(b.to_int(), 128);
  // The 4-bit unsigned 15 needs 5 signed bits, and the carry adds one more: 7 + 15 = 22 at width
  // 6.
  const S c = S(7, 4) + U(15, 4);
  EXPECT_EQ(c.width(), 6);
  EXPECT_EQ(c.to_int(), 22);
  U ux(1, 1);
  ux.set_z();
  // A high-impedance unsigned operand makes the whole sum high-impedance.
  EXPECT_TRUE((S(1, 4) + ux).is_z());
  U carry_x(0, 1);
  carry_x.set_x_bit(0);
  const S sum_x = S(-2, 31) + carry_x; // the undefined plane is the unsigned operand's
  EXPECT_EQ(sum_x.width(), 32);
  EXPECT_EQ(sum_x.to_int(), -2);
  EXPECT_EQ(sum_x.x_word(0), 1u);
  EXPECT_TRUE(sum_x.has_x());
  // 0x3FFFFFFF + 0x7FFFFFFF = 0xBFFFFFFE, which is past 2^31, so the result needs 33 signed bits.
  EXPECT_EQ((S(0x3FFFFFFF, 31) + U(0x7FFFFFFF, 31)).width(), 33);
  EXPECT_EQ((S(-8, 4) - U(1, 4)).width(), 4); // wraps: no caller relies on more
  EXPECT_EQ((S(-8, 4) - U(1, 4)).to_int(), 7);
  // 3 - -2 reads 5 at width 5, and 3 - 5 wraps to the 4-bit pattern 14.
  EXPECT_EQ((U(3, 4) - S(-2, 4)).to_uint(), 5u);
  EXPECT_EQ((U(3, 4) - S(-2, 4)).width(), 5);
  EXPECT_EQ((U(3, 4) - S(5, 4)).to_uint(), 14u);
  EXPECT_EQ((S(-3, 4) * U(5, 4)).to_int(), -15);
}

TEST(NuvoSinteger, ArithmeticShiftRight) {
  struct Case {
    int value, width;
    unsigned n;
    s128 want;
  };
  // Shifting by the width or more leaves only copies of the sign bit (-1 for a negative value),
  // and a shift of 0 leaves values spanning several words unchanged; >>= always keeps the width.
  const Case cases[] = {{-8, 32, 1, -4}, {-8, 64, 1, -4},  {-8, 40, 1, -4},  {-5, 32, 40, -1}, {-8, 64, 0, -8},
                        {-8, 96, 0, -8}, {-1, 64, 63, -1}, {-8, 64, 33, -1}, {100, 40, 3, 12}, {INT32_MIN, 32, 31, -1}};
  for (const Case& c : cases) {
    S v(c.value, c.width);
    v >>= c.n;
    EXPECT_EQ(v.width(), c.width);
    EXPECT_TRUE(to128(v) == c.want) << c.value << "/" << c.width << " >>= " << c.n;
  }
  // The free >> narrows by n (8 - 2 = 6 bits) but keeps at least one bit: -8 >> 8 is the 1-bit -1,
  // and 8 >> 9 is 0.
  const S r = S(-8, 8) >> 2;
  EXPECT_EQ(r.width(), 6);
  EXPECT_EQ(r.to_int(), -2);
  EXPECT_EQ((S(-8, 8) >> 8).to_int(), -1);
  EXPECT_EQ((S(-8, 8) >> 8).width(), 1);
  EXPECT_EQ((S(8, 8) >> 9).to_int(), 0);
}

TEST(NuvoSinteger, DivisionAndRemainderTruncate) {
  // A quotient takes the dividend's width and a remainder the divisor's. Both truncate toward
  // zero: -7 / 2 = -3 and -7 % 2 = -1. A remainder follows the dividend's sign, so 1000 % -3 = 1.
  const ArithCase cases[] = {
      {-7, 8, '/', 2, 8, -3, 8},           {-7, 8, '%', 2, 4, -1, 4}, {1000, 16, '%', -3, 8, 1, 8},
      {7, 8, '/', -2, 8, -3, 8},           {-7, 8, '/', -2, 4, 3, 8}, {INT32_MIN, 32, '/', 2, 32, INT32_MIN / 2, 32},
      {INT32_MIN, 32, '%', 3, 32, -2, 32},
  };
  for (const ArithCase& c : cases) {
    const S a(c.a, c.wa), b(c.b, c.wb);
    const S r = c.op == '/' ? a / b : a % b;
    EXPECT_EQ(r.width(), c.want_width) << c.a << c.op << c.b;
    EXPECT_TRUE(to128(r) == c.want) << c.a << c.op << c.b;
    EXPECT_FALSE(r.has_x());
  }
  struct XCase {
    int a, wa, b, wb;
  };
  // Division by zero, and the most negative value divided by -1, are undefined. Both results are
  // then all x, the quotient at the dividend's width and the remainder at the divisor's.
  const XCase undefined[] = {{-128, 8, -1, 8}, {INT32_MIN, 32, -1, 32}, {5, 8, 0, 8}, {5, 40, 0, 40}};
  for (const XCase& c : undefined) {
    const S q = S(c.a, c.wa) / S(c.b, c.wb), r = S(c.a, c.wa) % S(c.b, c.wb);
    EXPECT_TRUE(q.has_x() && r.has_x()) << c.a << "/" << c.b;
    EXPECT_EQ(q.width(), c.wa);
    EXPECT_EQ(r.width(), c.wb);
    EXPECT_EQ(q.x_word(0), c.wa >= 32 ? 0xFFFFFFFFu : (1u << c.wa) - 1);
  }
  // An operand wider than 32 bits throws; each call's exact text is pinned here as thrown_text
  // reads it.
  EXPECT_EQ(thrown_text([] { (void)(S(5, 40) / S(1, 8)); }),
            "NUVO_SINTEGER operator// only supports division between 32 bit NUVO_UINTEGERs");
  EXPECT_EQ(thrown_text([] { (void)(S(5, 8) % S(1, 40)); }),
            "NUVO_SINTEGER operator% only supports division between 32 bit NUVO_SINTEGERs");
  // A wide divisor is refused for what it is, not for its low word.
  EXPECT_EQ(thrown_text([] { (void)(S(5, 40) / from128(s128(1) << 32, 40)); }),
            "NUVO_SINTEGER operator// only supports division between 32 bit NUVO_UINTEGERs");
  EXPECT_EQ(thrown_text([] { (void)(U(5, 40) / S(3, 8)); }),
            "NUVO_SINTEGER operator// only supports division between 32 bit NUVO_SINTEGERs");
  EXPECT_EQ(thrown_text([] { (void)S::mod_euclid(S(5, 40), S(3, 8)); }),
            "NUVO_SINTEGER operator// only supports division between 32 bit NUVO_SINTEGERs");
}

TEST(NuvoSinteger, MixedAndEuclideanDivision) {
  // The unsigned 7 is read as a signed number at its own width: 7 / -2 truncates to -3, and 7 % -2
  // to 1.
  EXPECT_EQ((U(7, 8) / S(-2, 4)).to_int(), -3);
  EXPECT_TRUE((U(200, 8) / S(1, 4)).has_x()); // 200 is no 8-bit signed number
  EXPECT_EQ((U(7, 8) % S(-2, 4)).to_int(), 1);
  EXPECT_EQ((S(-7, 8) / U(2, 4)).to_int(), -3);
  EXPECT_EQ((S(-7, 8) % U(2, 4)).to_int(), -1);
  EXPECT_EQ((S(100, 8) % U(7, 4)).to_int(), 2);
  EXPECT_TRUE((S(14, 8) % U(15, 4)).has_x()); // 14 is no 4-bit signed number
  // Euclidean division keeps the remainder non-negative: -7 = 2 * -4 + 1 and -7 = -2 * 4 + 1.
  EXPECT_EQ(S::div_euclid(S(-7, 8), S(2, 8)).to_int(), -4);
  EXPECT_EQ(S::mod_euclid(S(-7, 8), S(2, 8)).to_int(), 1);
  EXPECT_EQ(S::div_euclid(S(-7, 8), S(-2, 8)).to_int(), 4);
  EXPECT_EQ(S::mod_euclid(S(-7, 8), S(-2, 8)).to_int(), 1);
  EXPECT_TRUE(S::div_euclid(S(-128, 8), S(-1, 8)).has_x());
  EXPECT_EQ(S::div_euclid(S(-7, 8), U(2, 8)).to_int(), -4);
  EXPECT_EQ(S::mod_euclid(S(-7, 8), U(2, 8)).to_int(), 1);
  EXPECT_TRUE(S::mod_euclid(S(-1, 8), U(9, 4)).has_x()); // 8 is no 4-bit signed number
  EXPECT_EQ(S::div_euclid(U(7, 8), S(-2, 4)).to_int(), -3);
  EXPECT_TRUE(S::div_euclid(S(3, 8), S(0, 8)).has_x());
}

TEST(NuvoSinteger, Comparisons) {
  // Comparisons go by value whatever the widths. The unsigned 255 at 8 bits converts to the signed
  // -1.
  EXPECT_TRUE(S(-1, 8) == S(-1, 16));
  EXPECT_TRUE(S(-1, 8) == S(NUVO_UINTEGER(255, 8)));
  EXPECT_TRUE(S(-1, 8) < S(0, 32));
  EXPECT_TRUE(S(-2, 40) < S(-1, 8));
  EXPECT_TRUE(S(-1, 8) > S(-2, 40));
  EXPECT_FALSE(S(-1, 8) == S(1, 8));
  EXPECT_TRUE(S(-100, 64) <= S(-100, 8));
  EXPECT_TRUE(S(3, 8) >= S(3, 70));
  S xa(-1, 8);
  xa.set_x_bit(0);
  EXPECT_TRUE(xa == S(-1, 8)); // negative values compare their patterns only
  S xp(1, 8);
  xp.set_x_bit(0);
  // The same x bit on a positive value makes equality fail.
  EXPECT_FALSE(xp == S(1, 8));
  // Mixed: an unsigned operand is never negative.
  EXPECT_TRUE(S(-1, 8) < U(0, 8));
  // Here 255 counts as a number, not as a bit pattern, so it differs from -1.
  EXPECT_FALSE(S(-1, 8) == U(255, 8));
  EXPECT_TRUE(U(255, 8) > S(-1, 8));
  EXPECT_TRUE(U(3, 8) >= S(3, 8));
  EXPECT_TRUE(S(3, 8) == U(3, 16));
  EXPECT_TRUE(S(4, 8) > U(3, 16));
}

TEST(NuvoSinteger, AssignSignedAndNegate) {
  S r(0, 8);
  // assign_signed keeps the destination's width and sign-extends or narrows the value into it.
  r.assign_signed(S(-3, 4));
  EXPECT_EQ(r.to_int(), -3);
  S narrow(0, 4);
  narrow.assign_signed(S(12, 8)); // 1100 would read negative: the top bit is cleared
  EXPECT_EQ(narrow.to_uint(), 4u);
  narrow.assign_signed(S(-6, 8));
  EXPECT_EQ(narrow.to_int(), -6);
  S bits(0, 8);
  // assign_bits copies the low bits only: 0x1FF into 8 bits gives 0xFF.
  bits.assign_bits(U(0x1FF, 12));
  EXPECT_EQ(bits.to_uint(), 0xFFu);
  S n(5, 40);
  n.set_x_bit(1);
  // negate keeps the undefined plane marked.
  n.negate();
  EXPECT_TRUE(to128(n) == -5);
  EXPECT_TRUE(n.has_x());
  // Negating the most negative 32-bit value reads back as that same value.
  EXPECT_TRUE(to128(-S(INT32_MIN, 32)) == INT32_MIN);
}

// Random widths against the compiler's 128-bit arithmetic.
TEST(NuvoSinteger, MatchesInt128Arithmetic) {
  // Fixed seeds make every run repeatable, and SCOPED_TRACE names the seed, round and widths of
  // any failing case.
  for (uint64_t seed : {7u, 8u}) {
    nuvo_random_seed(seed);
    for (int round = 0; round < 3000; ++round) {
      const int wa = 1 + nuvo_random() % 62, wb = 1 + nuvo_random() % 62;
      S a(0, wa), b(0, wb);
      a.randomize();
      b.randomize();
      const s128 va = to128(a), vb = to128(b);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round << " wa " << wa << " wb " << wb);
      ASSERT_TRUE(to128(a + b) == va + vb);
      ASSERT_TRUE(to128(a - b) == va - vb);
      ASSERT_TRUE(to128(a * b) == va * vb);
      ASSERT_EQ((a * b).width(), wa + wb);
      const int w = wa > wb ? wa : wb;
      // A difference grows by one bit only when the exact result does not fit the wider width.
      ASSERT_EQ((a - b).width(), fits(va - vb, w) ? w : w + 1);
      ASSERT_EQ(a < b, va < vb);
      ASSERT_EQ(a == b, va == vb);
      ASSERT_EQ(a >= b, va >= vb);
      const U ub(b);
      // ub keeps b's bits, so as an unsigned value it is the pattern masked to wb bits.
      const s128 uvb = static_cast<s128>(static_cast<u128>(vb) & ((u128(1) << wb) - 1));
      ASSERT_TRUE(to128(a + ub) == va + uvb);
      // A mixed sum always takes one bit above the wider operand, and a second one when the exact
      // sum does not fit that width.
      ASSERT_EQ((a + ub).width(), fits(va + uvb, w + 1) ? w + 1 : w + 2);
      ASSERT_EQ(a < ub, va < uvb);
      const unsigned n = nuvo_random() % 70;
      S shifted = a;
      shifted >>= n;
      // The expected value comes from an arithmetic shift of the 128-bit number, which fills with
      // sign copies beyond the width just as >>= must.
      ASSERT_TRUE(to128(shifted) == (n >= 127 ? (va < 0 ? -1 : 0) : va >> n));
      S grown = a;
      grown.resize(unsigned(wa + wb));
      ASSERT_TRUE(to128(grown) == va);
      // Division is checked only where both widths are at most 32 and the result is defined: the
      // divisor is nonzero, and the case is not the most negative dividend over -1.
      if (wa <= 32 && wb <= 32 && vb != 0 && !(va == -(s128(1) << (wa - 1)) && vb == -1)) {
        ASSERT_TRUE(to128(a / b) == va / vb);
        ASSERT_TRUE(to128(a % b) == va % vb);
      }
    }
  }
}

} // namespace
