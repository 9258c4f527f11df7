// Dividers, remainders and absolute value as a host sees them. Wide division is
// checked against 128-bit arithmetic (widths up to 127 bits): exact at any width, never throwing, a zero
// divisor and the signed most-negative by -1 undefined, the dividend divided at
// its own width before the result is cut to the output.
#include "cell_outputs_fixture.h"
#include "sim/operator_codes.h"

#include <algorithm>
#include <random>

namespace nodes_test {
namespace {

using namespace Sim::OpCode;

using i128 = __int128;
using u128 = unsigned __int128;

u128 Mask(int width) { return (static_cast<u128>(1) << width) - 1; }

NUVO_UINTEGER Wide(u128 value, int width) {
  value &= Mask(width);
  NUVO_UINTEGER v(static_cast<uint32_t>(value), width);
  for (int i = 1; i < v.num_words(); ++i)
    v.set_word(i, static_cast<uint32_t>(value >> (32 * i)));
  return v;
}

i128 SignExtend(u128 value, int width) {
  const u128 bits = value & Mask(width);
  const bool negative = (bits >> (width - 1)) & 1u;
  // The magnitude of a negative number of at most 127 bits fits without overflow.
  return negative ? -static_cast<i128>(Mask(width) - bits + 1) : static_cast<i128>(bits);
}

// The text a port of `width` bits shows for the low bits of a number.
std::string HexAt(u128 value, int width) {
  const int digits = (width + 3) / 4;
  value &= Mask(width);
  std::string text(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    text[static_cast<size_t>(i)] = "0123456789ABCDEF"[static_cast<int>(value & 0xF)];
  return text;
}

// An undefined result; a port narrower than 32 bits holds no undefined bits and
// reads 0.
std::string Undefined(int width) { return std::string(static_cast<size_t>((width + 3) / 4), width < 32 ? '0' : 'X'); }

struct Widths {
  int wa, wb, wo;
};

// What the four cells must show for a / b and a % b.
struct Expected {
  std::string unsignedQuotient, unsignedRemainder, signedQuotient, signedRemainder;
};

Expected Reference(u128 a, u128 b, const Widths& w) {
  Expected e;
  const u128 ua = a & Mask(w.wa), ub = b & Mask(w.wb);
  if (ub == 0) {
    e.unsignedQuotient = e.unsignedRemainder = Undefined(w.wo);
  } else {
    e.unsignedQuotient = HexAt(ua / ub, w.wo);
    e.unsignedRemainder = HexAt(ua % ub, w.wo);
  }
  const int dividendWidth = std::max(w.wa, w.wo);
  const i128 sa = SignExtend(a, w.wa), sb = SignExtend(b, w.wb);
  const bool overflow = sa == -(static_cast<i128>(1) << (dividendWidth - 1)) && sb == -1;
  if (sb == 0 || overflow) {
    e.signedQuotient = e.signedRemainder = Undefined(w.wo);
    return e;
  }
  e.signedQuotient = HexAt(static_cast<u128>(sa / sb), w.wo);
  u128 remainder = static_cast<u128>(sa % sb) & Mask(w.wo);
  // A remainder that is not negative never reads as negative at the output.
  if (sa % sb >= 0)
    remainder &= ~(static_cast<u128>(1) << (w.wo - 1));
  e.signedRemainder = HexAt(remainder, w.wo);
  return e;
}

// The four cells side by side on the same operands.
class DivisionBench {
public:
  explicit DivisionBench(const Widths& w) : widths_(w) {
    const Params unsignedParams = {{"width_a", w.wa}, {"width_b", w.wb}, {"width_o", w.wo}};
    Params signedParams = unsignedParams;
    signedParams.push_back({"signed", 1});
    design_.Cell("udiv", kDivider, unsignedParams);
    design_.Cell("umod", kModulo, unsignedParams);
    design_.Cell("sdiv", kDivider, signedParams);
    design_.Cell("smod", kModulo, signedParams);
    design_.Input("a", w.wa);
    design_.Input("b", w.wb);
    for (const char* cell : {"udiv", "umod", "sdiv", "smod"}) {
      design_.Wire(cell, "dataa", w.wa, "(top)", "a");
      design_.Wire(cell, "datab", w.wb, "(top)", "b");
      design_.Output(std::string(cell) + "_y", w.wo, cell, "dataout");
    }
    failed_ = design_.Build();
  }

  bool Failed() const { return failed_; }

  void Check(u128 a, u128 b) {
    SCOPED_TRACE(testing::Message() << "a " << Hex(Wide(a, widths_.wa)) << " b " << Hex(Wide(b, widths_.wb)));
    design_.Write("a", Wide(a, widths_.wa));
    design_.Write("b", Wide(b, widths_.wb));
    design_.Run(0);
    const Expected e = Reference(a, b, widths_);
    EXPECT_EQ(design_.Read("udiv_y"), e.unsignedQuotient);
    EXPECT_EQ(design_.Read("umod_y"), e.unsignedRemainder);
    EXPECT_EQ(design_.Read("sdiv_y"), e.signedQuotient);
    EXPECT_EQ(design_.Read("smod_y"), e.signedRemainder);
  }

  template <typename T, size_t N>
  void CheckAllPairs(const T (&values)[N]) {
    for (const T a : values) {
      for (const T b : values)
        Check(a, b);
    }
  }

private:
  Widths widths_;
  Design design_;
  bool failed_ = true;
};

TEST(Division, WideAgainstReference) {
  const Widths widthSets[] = {{40, 40, 40}, {64, 64, 64},   {64, 40, 64},   {40, 64, 40},  {64, 33, 40},   {40, 40, 64},
                              {96, 96, 96}, {127, 65, 127}, {100, 127, 70}, {80, 70, 120}, {127, 100, 127}};
  const u128 one = 1;
  const u128 specials[] = {0, 1, 2, 3, 7, ~u128{0}, ~u128{0} - 1, one << 32, (one << 32) + 5, one << 39,
                           (one << 39) - 1, one << 63, (one << 63) - 1, 0xFFFFFFFF, 0x123456789ABCDEF1ull, one << 64,
                           (one << 95) | 1, one << 126, (one << 126) - 1,
                           (static_cast<u128>(0xFEDCBA9876543210ull) << 64) | 0x0F1E2D3C4B5A6978ull,
                           // A quotient digit estimate that is one too large.
                           static_cast<u128>(0x7FFFFFFF80000000ull) << 64, (static_cast<u128>(0x80000000) << 64) | 1};
  std::mt19937_64 random(12);
  for (const Widths& w : widthSets) {
    SCOPED_TRACE(testing::Message() << "widths " << w.wa << " " << w.wb << " " << w.wo);
    DivisionBench bench(w);
    ASSERT_FALSE(bench.Failed());
    bench.CheckAllPairs(specials);
    for (int i = 0; i < 200; ++i) {
      const u128 a = (static_cast<u128>(random()) << 64) | random();
      const u128 b = ((static_cast<u128>(random()) << 64) | random()) >> (random() % 128); // every size
      bench.Check(a, b);
    }
  }
  EXPECT_FALSE(HasQueuedMessage(MessageLevel::Warning));
}

// Narrow ports (computed on words) and 32-bit ones: the six-bit defaults, the dividend divided at its own width
// before the cut to the output, the signed remainder's top-bit clearing.
TEST(Division, NarrowCasesAndOutputWidth) {
  const Widths widthSets[] = {{6, 6, 6},   {8, 8, 8},    {8, 8, 4},    {16, 8, 3},   {4, 8, 16},   {8, 8, 3},
                              {16, 16, 3}, {32, 32, 16}, {32, 32, 31}, {24, 32, 32}, {32, 32, 32}, {8, 32, 31}};
  const uint64_t specials[] = {0,    1,    2,    3,    5,      7,      63,         120,        128,       200,
                               1000, 0xFF, 0xF9, 0xFD, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  for (const Widths& w : widthSets) {
    SCOPED_TRACE(testing::Message() << "widths " << w.wa << " " << w.wb << " " << w.wo);
    DivisionBench bench(w);
    ASSERT_FALSE(bench.Failed());
    bench.CheckAllPairs(specials);
  }
  // Worked examples: 63 / 5 and 63 % 5 at the defaults; -7 / 2 and -7 % 2;
  // 1000 % 7 into 3 bits is 6.
  EXPECT_EQ(Reference(63, 5, {6, 6, 6}).unsignedQuotient, "0C");
  EXPECT_EQ(Reference(63, 5, {6, 6, 6}).unsignedRemainder, "03");
  EXPECT_EQ(Reference(0xF9, 2, {8, 8, 8}).signedQuotient, "FD");
  EXPECT_EQ(Reference(0xF9, 2, {8, 8, 16}).signedRemainder, "FFFF");
  EXPECT_EQ(Reference(1000, 7, {16, 16, 3}).unsignedRemainder, "6");
  EXPECT_EQ(Reference(0x80, 0xFF, {8, 8, 8}).signedQuotient, "00");
}

TEST(Division, DefaultsAndUnconnectedDivisor) {
  EXPECT_EQ(SettleCell(kDivider, {}, {{"dataa", 6, Value(63, 6)}, {"datab", 6, Value(5, 6)}}, "dataout", 6), "0C");
  EXPECT_EQ(SettleCell(kModulo, {}, {{"dataa", 6, Value(63, 6)}, {"datab", 6, Value(5, 6)}}, "dataout", 6), "03");
  // An unconnected divisor reads 0 (narrow) or undefined bits whose value plane is
  // 0 (wide): the output is undefined either way (a narrow port shows 0), and
  // nothing is thrown.
  EXPECT_EQ(SettleCell(kDivider, {{"width", 6}}, {{"dataa", 6, Value(9, 6)}}, "dataout", 6), "00");
  EXPECT_EQ(SettleCell(kDivider, {{"width", 32}}, {{"dataa", 32, Value(9, 32)}}, "dataout", 32), "XXXXXXXX");
  EXPECT_EQ(SettleCell(kModulo, {{"signed", 1}, {"width", 40}}, {{"dataa", 40, Value(9, 40)}}, "dataout", 40),
            "XXXXXXXXXX");
  // Undefined dividend bits do not reach the quotient.
  EXPECT_EQ(SettleCell(kDivider, {{"width", 32}}, {{"dataa", 32, Value(0x19, 32, 0x10)}, {"datab", 32, Value(2, 32)}},
                       "dataout", 32),
            "0000000C");
}

struct AbsCase {
  int width;
  NUVO_UINTEGER data;
  const char* expected; // result, then overflow
};

TEST(AbsoluteValue, ResultAndOverflow) {
  NUVO_UINTEGER minusOne40(0xFFFFFFFF, 40);
  minusOne40.set_word(1, 0xFF);
  NUVO_UINTEGER minusTwoUndefined40(0xFFFFFFFE, 40); // -2 with bit 35 undefined
  minusTwoUndefined40.set_word(1, 0xFF);
  minusTwoUndefined40.set_x_bit(35);
  const AbsCase cases[] = {
      {4, Value(5, 4), "5 0"},
      {4, Value(0xB, 4), "5 0"},
      {4, Value(8, 4), "8 1"},
      {4, Value(0, 4), "0 0"},
      {1, Value(1, 1), "1 1"},
      {1, Value(0, 1), "0 0"},
      {32, Value(0xFFFFFFFF, 32, 0x100), "00000001 0"}, // the added one drops undefined bits
      {32, Value(0x80000000, 32), "80000000 1"},
      {40, minusOne40, "0000000001 0"},
      {40, minusTwoUndefined40, "0X00000002 0"}, // a wide negation keeps them
      {40, Value(0x7, 40, 0x1), "000000000X 0"}, // non-negative passes as it is
  };
  for (const AbsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << Hex(c.data));
    CellDesign cell(kAbsolute, {{"lpm_width", c.width}}, {{"data", c.width}}, {{"result", c.width}, {"overflow", 1}});
    ASSERT_FALSE(cell.Failed());
    EXPECT_EQ(cell.Settle({{"data", c.data}}), c.expected);
  }
  // Only "lpm_width" sets the width.
  EXPECT_EQ(SettleCell(kAbsolute, {{"width", 8}}, {{"data", 1, Value(1, 1)}}, "result", 1), "1");
}

} // namespace
} // namespace nodes_test
