// Shifters and rotators (codes 15 to 18) settled in one-cell designs, with
// amounts at and far beyond the width and values wider than a word.
#include "design_fixture.h"

namespace nodes_test {
namespace {

constexpr int kShl = 15, kShr = 16, kRol = 17, kRor = 18;
constexpr int kZeroMode = 0, kSignMode = 1, kArithmetic = 2;

NUVO_UINTEGER Words(uint32_t low, uint32_t high, int width) {
  NUVO_UINTEGER v(low, width);
  v.set_word(1, high);
  return v;
}

struct ShiftCase {
  int code;
  int widthIn, widthOut;
  int fillMode; // the "fill" parameter (shifters only)
  NUVO_UINTEGER datain;
  uint32_t amount;
  uint32_t fillInput; // the fill port (shifters only)
  const char* expected;
};

std::string Settle(const ShiftCase& c) {
  Params params = {{"width_in", c.widthIn}, {"width_amount", 32}, {"width_out", c.widthOut}};
  std::vector<Drive> drives = {{"datain", c.widthIn, c.datain}, {"amount", 32, Value(c.amount, 32)}};
  if (c.code == kShl || c.code == kShr) {
    params.emplace_back("fill", c.fillMode);
    drives.push_back({"fill", 1, Value(c.fillInput, 1)});
  }
  return SettleCell(c.code, params, drives, "dataout", c.widthOut);
}

void RunCases(const std::vector<ShiftCase>& cases) {
  for (const ShiftCase& c : cases) {
    EXPECT_EQ(Settle(c), c.expected) << "code " << c.code << ", " << c.widthIn << " -> " << c.widthOut
                                     << " bits, fill mode " << c.fillMode << ", amount " << c.amount << ", fill input "
                                     << c.fillInput;
  }
}

constexpr uint32_t kHuge = 0x80000000u;

TEST(ShiftLeft, AmountsFillAndSignExtension) {
  RunCases({
      {kShl, 8, 8, kZeroMode, Value(0x81, 8), 1, 0, "02"},
      {kShl, 8, 8, kZeroMode, Value(0x81, 8), 1, 1, "03"},
      {kShl, 8, 8, kZeroMode, Value(0x81, 8), 8, 0, "00"},
      {kShl, 8, 8, kZeroMode, Value(0x81, 8), 8, 1, "FF"},
      {kShl, 8, 8, kZeroMode, Value(0x81, 8), 40, 0, "00"},
      {kShl, 8, 8, kZeroMode, Value(0x81, 8), 40, 1, "FF"},
      {kShl, 8, 8, kZeroMode, Value(0x81, 8), kHuge, 0, "00"},
      {kShl, 8, 8, kZeroMode, Value(0x81, 8), kHuge, 1, "FF"},
      {kShl, 4, 8, kSignMode, Value(0x9, 4), 1, 0, "F2"},
      {kShl, 4, 8, kZeroMode, Value(0x9, 4), 1, 0, "12"},
      // Fill ones across the word boundary.
      {kShl, 40, 40, kZeroMode, Value(0x3, 40), 35, 1, "1FFFFFFFFF"},
      {kShl, 64, 64, kZeroMode, Value(0x1, 64), 33, 1, "00000003FFFFFFFF"},
      {kShl, 64, 64, kZeroMode, Value(0x1, 64), 64, 1, "FFFFFFFFFFFFFFFF"},
      {kShl, 64, 64, kZeroMode, Value(0x1, 64), kHuge, 0, "0000000000000000"},
      // Sign extension from 40 to 64 bits, then out through 64 bits.
      {kShl, 40, 64, kSignMode, Words(0, 0x80, 40), 4, 0, "FFFFF80000000000"},
      // The undefined plane moves with the value plane.
      {kShl, 40, 40, kZeroMode, Value(0x1, 40, 0x1), 33, 0, "0X00000000"},
  });
}

TEST(ShiftRight, LogicalAndArithmetic) {
  RunCases({
      {kShr, 8, 8, kZeroMode, Value(0x81, 8), 1, 0, "40"},
      {kShr, 8, 8, kZeroMode, Value(0x81, 8), 1, 1, "C0"},
      {kShr, 8, 8, kZeroMode, Value(0x81, 8), 0, 1, "81"},
      {kShr, 8, 8, kZeroMode, Value(0x81, 8), kHuge, 0, "00"},
      {kShr, 8, 8, kZeroMode, Value(0x81, 8), kHuge, 1, "FF"},
      {kShr, 8, 8, kArithmetic, Value(0x81, 8), 1, 0, "C0"},
      {kShr, 8, 8, kArithmetic, Value(0x81, 8), 9, 0, "FF"},
      {kShr, 8, 8, kArithmetic, Value(0x41, 8), 9, 0, "00"},
      {kShr, 8, 8, kArithmetic, Value(0x41, 8), 1, 1, "20"}, // the fill input is not read
      {kShr, 8, 8, kArithmetic, Value(0x81, 8), kHuge, 0, "FF"},
      {kShr, 16, 8, kZeroMode, Value(0x1234, 16), 4, 0, "23"},
      {kShr, 4, 8, kArithmetic, Value(0x9, 4), 1, 0, "FC"},
      {kShr, 64, 64, kZeroMode, Value(0, 64), 31, 1, "FFFFFFFE00000000"},
      {kShr, 40, 40, kZeroMode, Words(0, 0x80, 40), 39, 0, "0000000001"},
      {kShr, 64, 64, kArithmetic, Words(0, 0x80000000u, 64), 40, 0, "FFFFFFFFFF800000"},
      {kShr, 40, 40, kZeroMode, Words(0x100, 0, 40), 4, 0, "0000000010"},
      {kShr, 40, 40, kZeroMode, Value(0x100, 40, 0x100), 4, 0, "00000000X0"},
  });
}

TEST(Rotate, WithinTheInputWidth) {
  RunCases({
      {kRol, 8, 8, 0, Value(0x81, 8), 1, 0, "03"},
      {kRol, 8, 8, 0, Value(0x81, 8), 9, 0, "03"},
      {kRol, 8, 8, 0, Value(0x81, 8), 8, 0, "81"},
      {kRor, 8, 8, 0, Value(0x81, 8), 1, 0, "C0"},
      {kRor, 8, 8, 0, Value(0x81, 8), 9, 0, "C0"},
      {kRol, 4, 8, 0, Value(0x9, 4), 1, 0, "03"}, // rotated in 4 bits, then zero-extended
      {kRol, 40, 40, 0, Words(1, 0x80, 40), 4, 0, "0000000018"},
      {kRol, 40, 40, 0, Words(1, 0x80, 40), kHuge, 0, "0000000180"}, // 2^31 mod 40 = 8
      {kRor, 64, 64, 0, Value(1, 64), 1, 0, "8000000000000000"},
      {kRor, 40, 32, 0, Value(0x1, 40, 0x1), 8, 0, "00000000"}, // bit 0 lands at bit 32, cut away
      {kRor, 40, 40, 0, Value(0x1, 40, 0x1), 8, 0, "0X00000000"},
  });
}

} // namespace
} // namespace nodes_test
