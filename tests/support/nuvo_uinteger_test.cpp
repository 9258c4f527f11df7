/*
 * Tests NUVO_UINTEGER, an unsigned value of any bit width kept in 32-bit words, with an undefined
 * x plane beside the value bits and whole-value z, l and h states. from128 and to128 move values
 * between it and unsigned __int128, with_x builds a value with chosen undefined bits, and xbits
 * reads the low 64 of them back. The cases pin construction and width rules, word and bit access
 * outside the width, the text forms, hashes, random fill, assignment and move, each operator's
 * result width and handling of undefined bits, division limits, and comparisons. Two random tests
 * then check the compound &= and |= against the free operators, and all operators against 128-bit
 * arithmetic.
 */
#include "support/nuvo_uinteger.h"
#include "support/thrown_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "support/nuvo_random.h"

namespace {

using U = NUVO_UINTEGER;
using u128 = unsigned __int128;

U from128(u128 v, int width) {
  // set_word drops words past the width and cuts the top word to it, so a value of any width up to
  // 128 takes just its own bits.
  U r(0, width);
  for (int i = 0; i < 4; ++i)
    r.set_word(i, static_cast<uint32_t>(v >> (32 * i)));
  return r;
}

u128 to128(const U& v) {
  // word() answers zero past the value's own words, so narrower values come out zero-extended.
  u128 r = 0;
  for (int i = 3; i >= 0; --i)
    r = (r << 32) | v.word(i);
  return r;
}

// Shifting a 128-bit one by 128 is undefined in C++, which is why the full width gets its own
// all-ones case.
u128 mask128(int width) { return width >= 128 ? ~u128(0) : (u128(1) << width) - 1; }

// A value with the given undefined bits (low 64 bits of the plane).
U with_x(uint64_t value, int width, uint64_t x) {
  U r(0, width);
  r.set_word(0, static_cast<uint32_t>(value));
  r.set_word(1, static_cast<uint32_t>(value >> 32));
  // Marks undefined bits one at a time; set_x_bit ignores positions at or above the width, so bits
  // of x past it are dropped.
  for (int b = 0; b < 64 && b < width; ++b)
    if ((x >> b) & 1)
      r.set_x_bit(b);
  return r;
}

uint64_t xbits(const U& v) { return v.x_word(0) | (uint64_t(v.x_word(1)) << 32); }

// Exposes the word storage so tests can see that it is reused.
struct Probe : U {
  using U::U;
  using U::operator=;
  // vp() is the base class's pointer to its word storage; comparing it across assignments shows
  // whether the buffer was replaced.
  const uint32_t* storage() const { return vp(); }
};

// The division errors are string objects, not character pointers.
std::string thrown_string(void (*f)()) {
  // Returns the caught text, or a marker text when something else or nothing is thrown, so a wrong
  // exception type fails the comparison readably.
  try {
    f();
  } catch (const std::string& text) {
    return text;
  } catch (...) {
    return "(not a string object)";
  }
  return "(nothing thrown)";
}

TEST(NuvoUinteger, ConstructionNormalisesWidthAndMasks) {
  struct Case {
    uint32_t value;
    int width;
    int want_width;
    uint32_t want_word0;
  };
  // A width of 0 or below becomes 1, and the value is masked to its width: 0xFF at 4 bits is 0xF,
  // and 5 at 1 bit is 1.
  const Case cases[] = {{0xFF, 4, 4, 0xF}, {5, 0, 1, 1},         {5, -3, 1, 1}, {0xFFFFFFFF, 32, 32, 0xFFFFFFFF},
                        {7, 40, 40, 7},    {0xFFFFFFFF, 1, 1, 1}};
  for (const Case& c : cases) {
    const U v(c.value, c.width);
    EXPECT_EQ(v.width(), c.want_width) << c.value << "/" << c.width;
    EXPECT_EQ(v.word(0), c.want_word0) << c.value << "/" << c.width;
    EXPECT_FALSE(v.has_x() || v.is_z() || v.is_l() || v.is_h());
  }
  // A default value is 32 bits wide and zero.
  const U dflt;
  EXPECT_EQ(dflt.width(), 32);
  EXPECT_TRUE(dflt.is_zero());
}

TEST(NuvoUinteger, WordAccessOutsideTheValueIsZeroOrIgnored) {
  U v(7, 40);
  // 40 bits take two words. word() out of range in either direction answers 0, and set_word or
  // set_x_word out of range changes nothing.
  EXPECT_EQ(v.num_words(), 2);
  EXPECT_EQ(v.word(1), 0u);
  EXPECT_EQ(v.word(2), 0u);
  EXPECT_EQ(v.word(-1), 0u);
  v.set_word(2, 5);
  v.set_word(-1, 5);
  v.set_x_word(9, 5);
  EXPECT_EQ(to128(v), 7u);
  EXPECT_EQ(U(3, 8).word(1), 0u);
  // A top word with bits above the width is cut on store.
  v.set_word(1, 0xFFFFFFFF);
  EXPECT_EQ(v.word(1), 0xFFu);
  v.set_x_word(1, 0xFFFFFFFF);
  EXPECT_EQ(v.x_word(1), 0xFFu);
}

TEST(NuvoUinteger, BitPositionsOutsideTheWidthThrowTheirTexts) {
  for (int width : {1, 8, 32, 40, 64}) {
    U v(0, width);
    v.set_bit(width - 1, 1);
    EXPECT_EQ(v.bit(unsigned(width - 1)), 1);
    EXPECT_EQ(v.bit(0), width == 1 ? 1 : 0);
    // bit() throws a C string for a position equal to the width, and set_bit throws likewise for
    // positions below 0 or at the width.
    try {
      v.bit(unsigned(width));
      FAIL() << width;
    } catch (const char* text) {
      EXPECT_STREQ(text, "NUVO_UINTEGER::bit() called with illegal bit_position");
    }
  }
  EXPECT_EQ(thrown_text([] { U(0, 8).set_bit(-1, 1); }), "NUVO_UINTEGER::set_bit() called with illegal bit_position");
  EXPECT_EQ(thrown_text([] { U(0, 8).set_bit(8, 1); }), "NUVO_UINTEGER::set_bit() called with illegal bit_position");
}

TEST(NuvoUinteger, HasXIsKeptUntilTheLastUndefinedBitIsSet) {
  U wide(0, 40);
  // set_all_x marks only the bits inside the width: for width 40, just 8 bits of the second word.
  wide.set_all_x();
  EXPECT_EQ(wide.x_word(1), 0xFFu);
  // Setting one bit defines it, but has_x stays true while other bits remain undefined; in a 1-bit
  // value, setting the only bit clears has_x.
  wide.set_bit(3, 1);
  EXPECT_TRUE(wide.has_x());
  EXPECT_EQ(wide.bit(3), 1);
  EXPECT_FALSE(wide.is_x(3, 0));
  U one(0, 1);
  one.set_all_x();
  one.set_bit(0, 1);
  EXPECT_FALSE(one.has_x());
  U v(0, 8);
  v.set_x_bit(8); // ignored
  EXPECT_FALSE(v.has_x());
  v.set_x_bit(2);
  EXPECT_TRUE(v.has_x());
  EXPECT_TRUE(v.is_x(0, 1));
  EXPECT_FALSE(v.is_x(1, 1));
}

TEST(NuvoUinteger, ResizeKeepsLowBitsAndReadsNewBitsAsZero) {
  U v(0xA5, 8);
  // Growing reads the new bits as zero. Shrinking to 0 gives width 1 and keeps bit 0: 0xA5 has bit
  // 0 set, so the word reads 1.
  v.resize(40);
  EXPECT_EQ(v.width(), 40);
  EXPECT_EQ(to128(v), 0xA5u);
  v.resize(8);
  EXPECT_EQ(to128(v), 0xA5u);
  EXPECT_FALSE(v.has_x());
  v.resize(0);
  EXPECT_EQ(v.width(), 1);
  EXPECT_EQ(v.word(0), 1u);
  U big = from128(~u128(0), 128);
  big.set_all_x();
  big.resize(40);  // shrinks inside its storage
  big.resize(128); // grows again: the dropped words must not come back
  // After growing again, both the value bits and the undefined bits above 40 read zero.
  EXPECT_EQ(to128(big), mask128(40));
  EXPECT_EQ(big.x_word(2), 0u);
  EXPECT_EQ(big.x_word(1), 0xFFu);
  U neg(1, 8);
  // unsigned(-5) ends at width 1, as a width of 0 or below does in the constructor.
  neg.resize(unsigned(-5));
  EXPECT_EQ(neg.width(), 1);
}

TEST(NuvoUinteger, TextFormsAndTheirCache) {
  U v(0x2F3, 10);
  // Hex prints one digit per four bits counted from the bottom, and a digit with any undefined bit
  // prints X; bit 9 falls in the top, two-bit digit.
  EXPECT_STREQ(v.to_hex(), "2F3");
  v.set_x_bit(9);
  EXPECT_STREQ(v.to_hex(), "XF3");
  U z(0, 6);
  // A z value prints Z in every digit, yet an undefined bit inside it still prints X, in its hex
  // digit and in its own binary place.
  z.set_z();
  EXPECT_STREQ(z.to_hex(), "ZZ");
  U zx(0, 12);
  zx.set_z();
  zx.set_x_bit(1);
  EXPECT_STREQ(zx.to_hex(), "ZZX");
  EXPECT_STREQ(zx.to_bin(), "ZZZZZZZZZZXZ");
  U three(5, 3);
  EXPECT_STREQ(three.to_bin(), "101");
  EXPECT_STREQ(three.to_hex(), "5");
  // The text must be rebuilt after a new number is assigned, not taken from the cache of the old
  // value.
  three = 2u;
  EXPECT_STREQ(three.to_hex(), "2");
  // to_bin prints every bit, including leading zeros.
  EXPECT_STREQ(three.to_bin(), "010");
  U l(0, 4), h(0, 4);
  l.set_l();
  h.set_h();
  EXPECT_STREQ(l.to_bin(), "LLLL");
  EXPECT_STREQ(h.to_hex(), "H");
  EXPECT_STREQ(from128((u128(0x123456789ABCDEF0ull) << 64) | 0x0FEDCBA987654321ull, 128).to_hex(),
               "123456789ABCDEF00FEDCBA987654321");
}

TEST(NuvoUinteger, HashesFollowTheirPublishedSteps) {
  // hash_word and hash_text are pinned to fixed results, including text with bytes above 0x7F.
  EXPECT_EQ(U::hash_word(0), 0x4636B9C9u);
  EXPECT_EQ(U::hash_word(1), 0x62BAF5A0u);
  EXPECT_EQ(U::hash_text("a", 1), -902917054);
  EXPECT_EQ(U::hash_text("hello", 5), -1259046373);
  EXPECT_EQ(U::hash_text("\xff\x80"
                         "A",
                         3),
            1854560503);
  const U v = from128(u128(0xDEADBEEF) << 40, 100);
  // hash(0) xors hash_word of every storage word. 0xDEADBEEF << 40 puts 0xADBEEF00 in word 1 and
  // 0xDE in word 2, and the 100-bit value has four words.
  EXPECT_EQ(v.hash(0), U::hash_word(0) ^ U::hash_word(0xADBEEF00u) ^ U::hash_word(0xDEu) ^ U::hash_word(0));
  // hash(n) keeps the low n bits of the full hash, so hash(8) is below 256.
  EXPECT_EQ(v.hash(8), v.hash(0) & 0xFFu);
  EXPECT_LT(v.hash(8), 256u);
}

TEST(NuvoUinteger, RandomFillIsRepeatableAndMasked) {
  U a(0, 70), b(0, 70);
  // randomize clears the undefined plane and the z state, and with the same seed it gives the same
  // bits.
  a.set_all_x();
  a.set_z();
  nuvo_random_seed(42);
  a.randomize();
  nuvo_random_seed(42);
  b.randomize();
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a.has_x() || a.is_z());
  // 70 bits leave 6 bits in word 2, so all bits above them read zero.
  EXPECT_EQ(a.word(2) >> 6, 0u);
  U f(0, 40);
  // From zero, flipping 36 bits of a 40-bit value sets exactly the low 36.
  f.flip_random_bits(36);
  EXPECT_EQ(to128(f), mask128(36));
  f.flip_random_bits(99); // more than the width: every bit once
  EXPECT_EQ(to128(f), mask128(40) ^ mask128(36));
}

TEST(NuvoUinteger, AssignmentKeepsTheDestinationWidthAndStorage) {
  Probe dst(0, 96);
  const uint32_t* storage = dst.storage();
  U src = from128(mask128(100), 100);
  src.set_z();
  // Assigning a wider value keeps the destination's 96 bits, drops the rest, and copies the z
  // state.
  dst = src;
  EXPECT_EQ(dst.width(), 96);
  EXPECT_EQ(to128(dst), mask128(96));
  EXPECT_TRUE(dst.is_z());
  const U five(5, 96), three(3, 8);
  dst = five;
  // Assigning the same or a narrower width keeps the destination's buffer instead of replacing it.
  EXPECT_EQ(dst.storage(), storage);
  EXPECT_EQ(to128(dst), 5u);
  dst = three;
  EXPECT_EQ(to128(dst), 3u);
  EXPECT_EQ(dst.storage(), storage);
  U narrow(0, 4);
  // A narrow destination masks what it receives: 0xFF into 4 bits is 0xF, and so is the plain
  // number 0x1F.
  narrow = from128(0xFF, 40);
  EXPECT_EQ(narrow.to_uint(), 0xFu);
  narrow = 0x1Fu;
  EXPECT_EQ(narrow.to_uint(), 0xFu);
  U self(9, 40);
  // Assigns the value to itself through *&, which must leave 9.
  self = *&self;
  EXPECT_EQ(self.to_uint(), 9u);
  // Move construction keeps the width of 70 and the value.
  U moved(U(7, 70));
  EXPECT_EQ(moved.width(), 70);
  EXPECT_EQ(moved.to_uint(), 7u);
  // A wide move of equal width trades the two values whole: no stale text, no
  // undefined bits without their flag.
  U given(5, 40), taker(0, 40);
  EXPECT_STREQ(given.to_hex(), "0000000005");
  taker.set_all_x();
  // The source ends up with the destination's old all-undefined state and prints all X, so neither
  // side keeps its former cached text.
  taker = std::move(given);
  EXPECT_EQ(taker.to_uint(), 5u);
  EXPECT_FALSE(taker.has_x());
  EXPECT_TRUE(given.has_x());
  EXPECT_STREQ(given.to_hex(), "XXXXXXXXXX");
}

TEST(NuvoUinteger, SumWidthsAndUndefinedPlanes) {
  struct Case {
    uint64_t a;
    int wa;
    uint64_t b;
    int wb;
    u128 want;
    int want_width;
  };
  // A sum takes the wider width plus one bit only when it carries out of it: 200 + 100 = 300 needs
  // 9 bits, while 100 + 100 = 200 fits in 8.
  const Case cases[] = {
      {200, 8, 100, 8, 300, 9},
      {100, 8, 100, 8, 200, 8},
      {0xFFFFFFFF, 32, 1, 32, u128(1) << 32, 33},
      {~0ull, 64, 1, 1, u128(1) << 64, 65},
      {~0ull, 64, 1, 64, u128(1) << 64, 65},
      {5, 3, 0xFFFFFFFFF, 36, 0x1000000004ull, 37},
      {0x7FFFFFFF, 31, 1, 1, 0x80000000u, 32},
  };
  for (const Case& c : cases) {
    const U s = with_x(c.a, c.wa, 0) + with_x(c.b, c.wb, 0);
    EXPECT_EQ(s.width(), c.want_width) << c.a << "+" << c.b;
    EXPECT_TRUE(to128(s) == c.want) << c.a << "+" << c.b;
  }
  // The wider operand's plane wins, the other's undefined bits are ignored.
  const U mixed = with_x(0, 8, 1) + U(3, 16);
  EXPECT_EQ(mixed.width(), 16);
  EXPECT_FALSE(mixed.has_x());
  // With equal widths the right operand's plane wins: an x bit at 0x80 on the right survives, on
  // the left it is dropped.
  EXPECT_EQ(xbits(with_x(0, 8, 0) + with_x(0, 8, 0x80)), 0x80u);
  EXPECT_EQ(xbits(with_x(0, 8, 0x80) + with_x(0, 8, 0)), 0u);
  // With a plain number on the right, 0xFFFFFFF0 + 0x20 carries into bit 32, so the width grows to
  // 33.
  const U n = U(0xFFFFFFF0, 32) + 0x20u;
  EXPECT_EQ(n.width(), 33);
  EXPECT_TRUE(to128(n) == 0x100000010ull);
}

TEST(NuvoUinteger, DifferenceAndProductWidths) {
  // A difference keeps the left operand's width and wraps: 3 - 5 in 4 bits is 14.
  const U d = U(3, 4) - U(5, 8);
  EXPECT_EQ(d.width(), 4);
  EXPECT_EQ(d.to_uint(), 14u);
  const U p = U(5, 8) * U(7, 8);
  EXPECT_EQ(p.width(), 16);
  EXPECT_EQ(p.to_uint(), 35u);
  // A product's width is the sum of the widths, also past 64 bits: 40 + 30 = 70.
  const U big = from128(u128(1) << 39, 40) * U(3, 30);
  EXPECT_EQ(big.width(), 70);
  EXPECT_TRUE(to128(big) == (u128(3) << 39));
  U flagged(3, 8);
  flagged.set_z();
  // An undefined bit in either factor marks all 16 result bits undefined, but a z factor does not
  // make the product z.
  const U px = with_x(1, 8, 1) * U(3, 8);
  EXPECT_EQ(xbits(px), 0xFFFFu);
  EXPECT_TRUE(px.has_x());
  EXPECT_FALSE((flagged * U(2, 8)).is_z());
}

TEST(NuvoUinteger, AndOrPerBitTruthTable) {
  // 'X' is a 1-bit undefined value.
  struct Case {
    char a, b, and_r, or_r;
  };
  // Each row gives a, b, a & b and a | b for one bit: 0 decides &, 1 decides |, and otherwise an
  // undefined input gives X.
  const Case cases[] = {{'1', 'X', 'X', '1'}, {'0', 'X', '0', 'X'}, {'X', 'X', 'X', 'X'}, {'X', '1', 'X', '1'},
                        {'X', '0', '0', 'X'}, {'1', '0', '0', '1'}, {'1', '1', '1', '1'}, {'0', '0', '0', '0'}};
  auto make = [](char c) { return with_x(c == '1', 1, c == 'X'); };
  auto text = [](U v) { return std::string(v.to_bin()); };
  for (const Case& c : cases) {
    EXPECT_EQ(text(make(c.a) & make(c.b)), std::string(1, c.and_r)) << c.a << "&" << c.b;
    EXPECT_EQ(text(make(c.a) | make(c.b)), std::string(1, c.or_r)) << c.a << "|" << c.b;
    U wide_a = make(c.a), wide_b = make(c.b);
    // Widening the operands to different multi-word widths checks the same table in the lowest
    // bit.
    wide_a.resize(40);
    wide_b.resize(70);
    EXPECT_EQ(text(wide_a & wide_b).back(), c.and_r);
    EXPECT_EQ(text(wide_a | wide_b).back(), c.or_r);
  }
  EXPECT_TRUE((make('1') & make('X')).has_x());
  const U ones = from128(mask128(64), 64);
  const U low = U(0xFFFF, 16);
  // & takes the wider width, 64, so 0xFFFF comes back zero-extended.
  EXPECT_EQ((ones & low).width(), 64);
  EXPECT_TRUE(to128(ones & low) == 0xFFFF);
  EXPECT_TRUE(to128(ones | low) == mask128(64));
  U z(0, 4);
  z.set_z();
  // A z operand on either side makes & and | z.
  EXPECT_TRUE((z & U(1, 4)).is_z());
  EXPECT_TRUE((U(1, 4) | z).is_z());
}

TEST(NuvoUinteger, XorAndNotUndefinedRules) {
  // ^ takes the wider width, and an undefined bit in either operand marks every result bit
  // undefined (all 40 here), while the value bits are still xored.
  const U x = with_x(0, 8, 1) ^ U(0xF0, 40);
  EXPECT_EQ(x.width(), 40);
  EXPECT_EQ(x.to_uint(), 0xF0u);
  EXPECT_EQ(xbits(x), mask128(40));
  EXPECT_TRUE(x.has_x());
  const U clean = U(0xF0, 8) ^ U(0x0F, 8);
  EXPECT_EQ(clean.to_uint(), 0xFFu);
  EXPECT_FALSE(clean.has_x());
  U z(0, 8);
  z.set_z();
  // A z operand of 8 bits carries through against a 4-bit operand but not against a 12-bit one.
  EXPECT_TRUE((U(1, 4) ^ z).is_z());
  EXPECT_FALSE((z ^ U(1, 12)).is_z());
  // ~ flips the value bits within the width and leaves the undefined plane as it was.
  const U n = ~with_x(0x0F, 12, 0x100);
  EXPECT_EQ(n.to_uint(), 0xFF0u);
  EXPECT_EQ(xbits(n), 0x100u);
  EXPECT_TRUE(to128(~from128(0, 100)) == mask128(100));
}

TEST(NuvoUinteger, ShiftWidthRules) {
  struct Case {
    uint64_t a;
    int wa;
    bool left;
    unsigned n;
    u128 want;
    int want_width;
  };
  // << adds n to the width. >> subtracts n but keeps at least 1 bit: 0xAB >> 10 is 0 in 1 bit, and
  // 0x81 >> 7 is 1. The rows cross word boundaries, for example 40 bits << 70 gives 110.
  const Case cases[] = {
      {0xAB, 8, true, 4, 0xAB0, 12},
      {0xAB, 8, false, 10, 0, 1},
      {0x81, 8, false, 7, 1, 1},
      {0xFF, 8, true, 24, 0xFF000000u, 32},
      {0xFF, 8, true, 40, u128(0xFF) << 40, 48},
      {0xFFFFFFFF, 32, true, 32, u128(0xFFFFFFFF) << 32, 64},
      {0xFFFFFFFFFFull, 40, true, 70, u128(0xFFFFFFFFFFull) << 70, 110},
      {0xFFFFFFFFFFull, 40, false, 36, 0xF, 4},
      {0xFFFFFFFFFFull, 40, false, 40, 0, 1},
      {0x8000000000ull, 40, false, 39, 1, 1},
  };
  for (const Case& c : cases) {
    const U v = with_x(c.a, c.wa, 0);
    const U r = c.left ? v << c.n : v >> c.n;
    EXPECT_EQ(r.width(), c.want_width) << c.a << (c.left ? "<<" : ">>") << c.n;
    EXPECT_TRUE(to128(r) == c.want) << c.a << (c.left ? "<<" : ">>") << c.n;
  }
  // Undefined bits move with the value: 0x81 << 4 puts them at 0x810.
  const U xs = with_x(0, 8, 0x81) << 4;
  EXPECT_EQ(xbits(xs), 0x810u);
  EXPECT_EQ(xbits(with_x(0, 40, 0x8000000000ull) >> 38), 2u);
  U huge(1, 8);
  huge.set_z();
  // A left shift by 0x80000000 comes back 1 bit wide with the z state kept, and a right shift by
  // 0xFFFFFFFF is 1 bit wide too.
  const U gone = huge << 0x80000000u;
  EXPECT_EQ(gone.width(), 1);
  EXPECT_TRUE(gone.is_z());
  EXPECT_EQ((huge >> 0xFFFFFFFFu).width(), 1);
  // The shifting constructor: a negative left shift moves down.
  const U down(U(0xF0, 8), -4, true);
  EXPECT_EQ(down.width(), 4);
  EXPECT_EQ(down.to_uint(), 0xFu);
  // A right shift through the constructor keeps the 8-bit width, unlike the free >>.
  const U right(U(0xF0, 8), 4, false);
  EXPECT_EQ(right.width(), 8);
  EXPECT_EQ(right.to_uint(), 0xFu);
}

TEST(NuvoUinteger, CompoundShiftsStayInTheirWidth) {
  // Compound shifts keep the width, so bits shifted past either end are lost and a shift by the
  // width or more clears the value.
  U a(0xFFFFFFFF, 32);
  a <<= 32;
  EXPECT_TRUE(a.is_zero());
  U b(0xFFFFFFFF, 32);
  b >>= 40;
  EXPECT_TRUE(b.is_zero());
  U c = from128(mask128(40), 40);
  c <<= 8;
  EXPECT_TRUE(to128(c) == (mask128(40) & ~mask128(8)));
  // The undefined plane shifts too: bits 0 and 1 move to 98 and 99 (0xC in word 3), then down by
  // 97 to bits 1 and 2 (6).
  U d = with_x(0, 100, 0x3);
  d <<= 98;
  EXPECT_EQ(d.x_word(3), 0xCu);
  d >>= 97;
  EXPECT_EQ(d.x_word(0), 6u);
}

TEST(NuvoUinteger, DivisionAndRemainder) {
  // A quotient keeps the dividend's width and a remainder the divisor's: 200 / 7 = 28 in 8 bits,
  // and 200 % 7 = 4 in 4 bits.
  const U q = U(200, 8) / U(7, 8);
  EXPECT_EQ(q.width(), 8);
  EXPECT_EQ(q.to_uint(), 28u);
  const U r = U(200, 8) % U(7, 4);
  EXPECT_EQ(r.width(), 4);
  EXPECT_EQ(r.to_uint(), 4u);
  for (int wide : {8, 32, 40}) {
    // Dividing by zero gives all x, the quotient at the dividend's width and the remainder at the
    // divisor's.
    const U qz = U(5, wide) / U(0, 12);
    EXPECT_EQ(qz.width(), wide);
    EXPECT_TRUE(qz.has_x());
    EXPECT_EQ(qz.x_word(0), wide >= 32 ? 0xFFFFFFFFu : 0xFFu);
    const U rz = U(5, wide) % U(0, 40);
    EXPECT_EQ(rz.width(), 40);
    EXPECT_EQ(rz.x_word(1), 0xFFu);
  }
  // A width over 32 throws a std::string, which thrown_string reads back.
  EXPECT_EQ(thrown_string([] { (void)(U(9, 40) / U(1, 8)); }),
            "NUVO_UINTEGER operator / only supports division between 32 bit NUVO_UINTEGERs");
  EXPECT_EQ(thrown_string([] { (void)(U(9, 8) % U(1, 33)); }),
            "NUVO_UINTEGER operator % only supports division between 32 bit NUVO_UINTEGERs");
}

TEST(NuvoUinteger, Comparisons) {
  // Equality goes by value across widths, but it is false when either side has an x bit or is z,
  // against a value or a plain number alike.
  U five(5, 8), five16(5, 16);
  EXPECT_TRUE(five == five16);
  U fx = five16;
  fx.set_x_bit(15);
  EXPECT_FALSE(five == fx);
  EXPECT_TRUE(five == 5u);
  U fz = five;
  fz.set_z();
  EXPECT_FALSE(fz == 5u);
  EXPECT_FALSE(5u == fz);
  EXPECT_TRUE(5u != fz);
  EXPECT_FALSE(fz == five);
  EXPECT_TRUE(U(0x100, 16) > U(0xFF, 8));
  // Ordering comparisons, unlike equality, ignore undefined bits.
  EXPECT_TRUE(with_x(3, 8, 0xFF) > U(2, 8)); // undefined bits ignored
  EXPECT_TRUE(from128(u128(1) << 64, 70) > U(0xFFFFFFFF, 32));
  EXPECT_TRUE(U(7, 40) == 7u);
  // A 40-bit value equals a plain number only if its upper word is zero too.
  EXPECT_FALSE(from128(u128(1) << 32 | 7, 40) == 7u);
  EXPECT_TRUE(U(7, 8) >= 7u && 7u <= U(7, 8) && U(6, 8) < 7u && 8u > U(7, 8));
  EXPECT_TRUE(U(0, 70) <= U(0, 3));
}

TEST(NuvoUinteger, CompoundArithmeticWrapsInItsWidth) {
  U a(0xFF, 8);
  // Increment and decrement wrap within 8 bits.
  ++a;
  EXPECT_EQ(a.to_uint(), 0u);
  --a;
  EXPECT_EQ(a.to_uint(), 0xFFu);
  U w = from128(mask128(64), 64);
  w.set_x_bit(3);
  // += keeps the left operand's width: the carry out of 64 bits is lost, and bit 3 stays
  // undefined.
  w += U(1, 1);
  EXPECT_TRUE(w.is_zero());
  EXPECT_EQ(w.x_word(0), 8u); // undefined plane of the left operand kept
  w -= 1u;
  EXPECT_TRUE(to128(w) == mask128(64));
  U m(0xF0F0, 16);
  m &= U(0xFF, 8);
  EXPECT_EQ(m.to_uint(), 0xF0u);
  m |= from128(mask128(40), 40);
  EXPECT_EQ(m.to_uint(), 0xFFFFu);
  U sel(0xAA, 8);
  // assign_where takes the bits the mask 0x0F selects from 0x55 and keeps the rest: 0xAA becomes
  // 0xA5.
  sel.assign_where(U(0x0F, 8), U(0x55, 8));
  EXPECT_EQ(sel.to_uint(), 0xA5u);
}

// The compound &= and |= work in place; they must agree with the free operators
// cut to the left operand's width, undefined planes and flags included, also
// when the right operand is the value itself.
TEST(NuvoUinteger, CompoundAndOrMatchTheFreeOperators) {
  nuvo_random_seed(7);
  for (int round = 0; round < 2000; ++round) {
    const int wa = 1 + nuvo_random() % 100, wb = 1 + nuvo_random() % 100;
    U a(0, wa), b(0, wb), xa(0, wa), xb(0, wb);
    a.randomize();
    b.randomize();
    xa.randomize();
    xb.randomize();
    // a's plane is xa & xb and b's is xb & ~xa, so in the words they share no bit is undefined in
    // both operands.
    for (int i = 0; i < a.num_words(); ++i)
      a.set_x_word(i, xa.word(i) & xb.word(i % b.num_words()));
    for (int i = 0; i < b.num_words(); ++i)
      b.set_x_word(i, xb.word(i) & ~xa.word(i % a.num_words()));
    SCOPED_TRACE(testing::Message() << "round " << round << " wa " << wa << " wb " << wb);
    for (const bool is_and : {true, false}) {
      // expected is made wa bits wide first, so assignment cuts the free operator's result to the
      // left operand's width.
      U expected(0, wa);
      expected = is_and ? (a & b) : (a | b);
      U got(a);
      if (is_and)
        got &= b;
      else
        got |= b;
      ASSERT_EQ(got.width(), wa);
      // The compound result's has_x is set when either operand's is.
      ASSERT_EQ(got.has_x(), a.has_x() || b.has_x());
      for (int i = 0; i < got.num_words(); ++i) {
        ASSERT_EQ(got.word(i), expected.word(i));
        ASSERT_EQ(got.x_word(i), expected.x_word(i));
      }
    }
    U self(a);
    self |= self;
    for (int i = 0; i < a.num_words(); ++i)
      ASSERT_EQ(self.word(i), a.word(i) & ~a.x_word(i));
  }
}

// Random widths up to 128 bits against the compiler's 128-bit arithmetic, which
// catches carries and shifts that go wrong at word boundaries.
TEST(NuvoUinteger, MatchesInt128Arithmetic) {
  // Fixed seeds keep runs repeatable, and the trace names the seed, round and widths of a failing
  // case.
  for (uint64_t seed : {1u, 2u, 3u}) {
    nuvo_random_seed(seed);
    for (int round = 0; round < 3000; ++round) {
      const int wa = 1 + nuvo_random() % 127, wb = 1 + nuvo_random() % 127;
      U a(0, wa), b(0, wb);
      a.randomize();
      b.randomize();
      const u128 va = to128(a), vb = to128(b);
      const int w = wa > wb ? wa : wb;
      SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round << " wa " << wa << " wb " << wb);

      const U sum = a + b;
      ASSERT_TRUE(to128(sum) == va + vb);
      // The sum gains one bit exactly when it carries past the wider width.
      ASSERT_EQ(sum.width(), ((va + vb) >> w) != 0 ? w + 1 : w);
      ASSERT_TRUE(to128(a - b) == ((va - vb) & mask128(wa)));
      ASSERT_TRUE(to128(a & b) == (va & vb));
      ASSERT_TRUE(to128(a | b) == (va | vb));
      ASSERT_TRUE(to128(a ^ b) == (va ^ vb));
      ASSERT_TRUE(to128(~a) == (~va & mask128(wa)));
      ASSERT_EQ(a == b, va == vb);
      ASSERT_EQ(a < b, va < vb);
      ASSERT_EQ(a >= b, va >= vb);
      // Products and left shifts are checked only while their widths fit in 128 bits.
      if (wa + wb <= 128) {
        const U p = a * b;
        ASSERT_EQ(p.width(), wa + wb);
        ASSERT_TRUE(to128(p) == va * vb);
      }
      const unsigned n = nuvo_random() % 130;
      if (wa + n <= 128) {
        const U l = a << n;
        ASSERT_EQ(l.width(), wa + int(n));
        ASSERT_TRUE(to128(l) == va << n);
      }
      const U r = a >> n;
      // >> leaves wa - n bits, but at least 1.
      ASSERT_EQ(r.width(), int(n) >= wa ? 1 : wa - int(n));
      ASSERT_TRUE(to128(r) == (n >= 128 ? 0 : va >> n));
      U c = a;
      c <<= n;
      ASSERT_TRUE(to128(c) == (n >= 128 ? 0 : (va << n) & mask128(wa)));
      c = a;
      c >>= n;
      ASSERT_TRUE(to128(c) == (n >= 128 ? 0 : va >> n));
      c = a;
      c += b;
      ASSERT_TRUE(to128(c) == ((va + vb) & mask128(wa)));
      c = a;
      c.resize(unsigned(wb));
      ASSERT_TRUE(to128(c) == (va & mask128(wb)));
      // Division is checked only where both widths are at most 32 and the divisor is nonzero.
      if (wa <= 32 && wb <= 32 && vb != 0) {
        ASSERT_TRUE(to128(a / b) == va / vb);
        ASSERT_TRUE(to128(a % b) == va % vb);
      }

      // Undefined planes of & and | across word boundaries.
      for (int i = 0; i < 4; ++i) {
        a.set_x_word(i, nuvo_random() & nuvo_random());
        b.set_x_word(i, nuvo_random() & nuvo_random());
      }
      // Bit 0 is made undefined on both sides, so both results must report has_x.
      a.set_x_bit(0);
      b.set_x_bit(0);
      u128 xa = 0, xb = 0;
      for (int i = 3; i >= 0; --i) {
        xa = (xa << 32) | a.x_word(i);
        xb = (xb << 32) | b.x_word(i);
      }
      // ka and kb are the defined 1 bits of each operand.
      const u128 ka = va & ~xa, kb = vb & ~xb;
      const U conj = a & b, disj = a | b;
      u128 xc = 0, xd = 0;
      for (int i = 3; i >= 0; --i) {
        xc = (xc << 32) | conj.x_word(i);
        xd = (xd << 32) | disj.x_word(i);
      }
      // The value bits of & and | come from the defined bits only, so an undefined position reads
      // 0 in the value.
      ASSERT_TRUE(to128(conj) == (ka & kb));
      // An & bit is undefined where one side is undefined and the other is not a defined 0.
      ASSERT_TRUE(xc == ((xa & (kb | xb)) | (xb & (ka | xa))));
      ASSERT_TRUE(to128(disj) == (ka | kb));
      // An | bit is undefined where one side is undefined and the other is not a defined 1,
      // limited to the wider width.
      ASSERT_TRUE(xd == (((xa & ~kb) | (xb & ~ka)) & mask128(w)));
      ASSERT_TRUE(conj.has_x() && disj.has_x());
    }
  }
}

} // namespace
