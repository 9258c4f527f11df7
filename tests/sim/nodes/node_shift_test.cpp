// Shifters and rotators (codes 15 to 18) settled in one-cell designs, with
// amounts at and far beyond the width and values wider than a word.
#include "design_fixture.h"
#include "sim/operator_codes.h"

namespace nodes_test {
namespace {

using namespace Sim::OpCode;
// These are the values of the "fill" parameter. Mode 0 fills vacated bits from the fill input:
// 0x81 << 1 with fill 1 is 0x03. Mode 1 sign-extends the input to the output width before
// shifting: 4-bit 0x9 becomes 0xF9, and << 1 gives 0xF2. Mode 2 on a right shift copies the sign
// bit.
constexpr int kZeroMode = 0, kSignMode = 1, kArithmetic = 2;

// The low word and word 1 are set. Words(0, 0x80, 40) is bit 39 alone.
NUVO_UINTEGER Words(uint32_t low, uint32_t high, int width) {
  NUVO_UINTEGER v(low, width);
  v.set_word(1, high);
  return v;
}

// The fill mode and fill input are used for the two shifters only. Rotators settle without the
// fill parameter and the fill port.
struct ShiftCase {
  int code;
  int widthIn, widthOut;
  int fillMode; // the "fill" parameter (shifters only)
  NUVO_UINTEGER datain;
  uint32_t amount;
  uint32_t fillInput; // the fill port (shifters only)
  const char* expected;
};

// The amount port is always 32 bits wide, so amounts up to 0xFFFFFFFF reach the cell.
std::string Settle(const ShiftCase& c) {
  Params params = {{"width_in", c.widthIn}, {"width_amount", 32}, {"width_out", c.widthOut}};
  std::vector<Drive> drives = {{"datain", c.widthIn, c.datain}, {"amount", 32, Value(c.amount, 32)}};
  if (c.code == kShiftLeft || c.code == kShiftRight) {
    params.emplace_back("fill", c.fillMode);
    drives.push_back({"fill", 1, Value(c.fillInput, 1)});
  }
  return SettleCell(c.code, params, drives, "dataout", c.widthOut);
}

// The failure message names every field except datain.
void RunCases(const std::vector<ShiftCase>& cases) {
  for (const ShiftCase& c : cases) {
    EXPECT_EQ(Settle(c), c.expected) << "code " << c.code << ", " << c.widthIn << " -> " << c.widthOut
                                     << " bits, fill mode " << c.fillMode << ", amount " << c.amount << ", fill input "
                                     << c.fillInput;
  }
}

// Only bit 31 is set. Shifts must treat this as a very large amount, never as a negative or
// wrapped one, and rotations reduce it modulo the width.
constexpr uint32_t kHuge = 0x80000000u;

// 0x81 << 1 is 0x102, cut to 8 bits 0x02. Any amount at or above the width leaves only fill. In
// the 40-bit row, bits 35 and 36 come from 0x3 and bits 0 to 34 are filled with ones: 37 ones, or
// 1FFFFFFFFF. Sign-extending bit 39 to 64 bits sets bits 39 to 63, and << 4 leaves bits 43 to 63,
// or FFFFF80000000000.
TEST(ShiftLeft, AmountsFillAndSignExtension) {
  RunCases({
      {kShiftLeft, 8, 8, kZeroMode, Value(0x81, 8), 1, 0, "02"},
      {kShiftLeft, 8, 8, kZeroMode, Value(0x81, 8), 1, 1, "03"},
      {kShiftLeft, 8, 8, kZeroMode, Value(0x81, 8), 8, 0, "00"},
      {kShiftLeft, 8, 8, kZeroMode, Value(0x81, 8), 8, 1, "FF"},
      {kShiftLeft, 8, 8, kZeroMode, Value(0x81, 8), 40, 0, "00"},
      {kShiftLeft, 8, 8, kZeroMode, Value(0x81, 8), 40, 1, "FF"},
      {kShiftLeft, 8, 8, kZeroMode, Value(0x81, 8), kHuge, 0, "00"},
      {kShiftLeft, 8, 8, kZeroMode, Value(0x81, 8), kHuge, 1, "FF"},
      {kShiftLeft, 4, 8, kSignMode, Value(0x9, 4), 1, 0, "F2"},
      {kShiftLeft, 4, 8, kZeroMode, Value(0x9, 4), 1, 0, "12"},
      // Fill ones across the word boundary.
      {kShiftLeft, 40, 40, kZeroMode, Value(0x3, 40), 35, 1, "1FFFFFFFFF"},
      {kShiftLeft, 64, 64, kZeroMode, Value(0x1, 64), 33, 1, "00000003FFFFFFFF"},
      {kShiftLeft, 64, 64, kZeroMode, Value(0x1, 64), 64, 1, "FFFFFFFFFFFFFFFF"},
      {kShiftLeft, 64, 64, kZeroMode, Value(0x1, 64), kHuge, 0, "0000000000000000"},
      // Sign extension from 40 to 64 bits, then out through 64 bits.
      {kShiftLeft, 40, 64, kSignMode, Words(0, 0x80, 40), 4, 0, "FFFFF80000000000"},
      // The undefined plane moves with the value plane.
      {kShiftLeft, 40, 40, kZeroMode, Value(0x1, 40, 0x1), 33, 0, "0X00000000"},
  });
}

// 0x81 >> 1 is 0x40, or 0xC0 when the fill input is 1 or the shift is arithmetic. An arithmetic
// amount at or above the width gives all sign bits: FF for 0x81, 00 for 0x41. Cutting 0x1234 >> 4
// = 0x123 to 8 bits gives 23. Bit 63 shifted arithmetically by 40 sets bits 23 to 63, giving
// FFFFFFFFFF800000.
TEST(ShiftRight, LogicalAndArithmetic) {
  RunCases({
      {kShiftRight, 8, 8, kZeroMode, Value(0x81, 8), 1, 0, "40"},
      {kShiftRight, 8, 8, kZeroMode, Value(0x81, 8), 1, 1, "C0"},
      {kShiftRight, 8, 8, kZeroMode, Value(0x81, 8), 0, 1, "81"},
      {kShiftRight, 8, 8, kZeroMode, Value(0x81, 8), kHuge, 0, "00"},
      {kShiftRight, 8, 8, kZeroMode, Value(0x81, 8), kHuge, 1, "FF"},
      {kShiftRight, 8, 8, kArithmetic, Value(0x81, 8), 1, 0, "C0"},
      {kShiftRight, 8, 8, kArithmetic, Value(0x81, 8), 9, 0, "FF"},
      {kShiftRight, 8, 8, kArithmetic, Value(0x41, 8), 9, 0, "00"},
      {kShiftRight, 8, 8, kArithmetic, Value(0x41, 8), 1, 1, "20"}, // the fill input is not read
      {kShiftRight, 8, 8, kArithmetic, Value(0x81, 8), kHuge, 0, "FF"},
      {kShiftRight, 16, 8, kZeroMode, Value(0x1234, 16), 4, 0, "23"},
      {kShiftRight, 4, 8, kArithmetic, Value(0x9, 4), 1, 0, "FC"},
      {kShiftRight, 64, 64, kZeroMode, Value(0, 64), 31, 1, "FFFFFFFE00000000"},
      {kShiftRight, 40, 40, kZeroMode, Words(0, 0x80, 40), 39, 0, "0000000001"},
      {kShiftRight, 64, 64, kArithmetic, Words(0, 0x80000000u, 64), 40, 0, "FFFFFFFFFF800000"},
      {kShiftRight, 40, 40, kZeroMode, Words(0x100, 0, 40), 4, 0, "0000000010"},
      {kShiftRight, 40, 40, kZeroMode, Value(0x100, 40, 0x100), 4, 0, "00000000X0"},
  });
}

// The amount is reduced modulo the input width, so for 8 bits 9 acts as 1 and 8 as 0: 0x81 rotated
// left by 1 is 0x03, and right by 1 is 0xC0. Bits 0 and 39 of a 40-bit value rotated left by 4
// land at bits 4 and 3, giving 0x18.
TEST(Rotate, WithinTheInputWidth) {
  RunCases({
      {kRotateLeft, 8, 8, 0, Value(0x81, 8), 1, 0, "03"},
      {kRotateLeft, 8, 8, 0, Value(0x81, 8), 9, 0, "03"},
      {kRotateLeft, 8, 8, 0, Value(0x81, 8), 8, 0, "81"},
      {kRotateRight, 8, 8, 0, Value(0x81, 8), 1, 0, "C0"},
      {kRotateRight, 8, 8, 0, Value(0x81, 8), 9, 0, "C0"},
      {kRotateLeft, 4, 8, 0, Value(0x9, 4), 1, 0, "03"}, // rotated in 4 bits, then zero-extended
      {kRotateLeft, 40, 40, 0, Words(1, 0x80, 40), 4, 0, "0000000018"},
      {kRotateLeft, 40, 40, 0, Words(1, 0x80, 40), kHuge, 0, "0000000180"}, // 2^31 mod 40 = 8
      {kRotateRight, 64, 64, 0, Value(1, 64), 1, 0, "8000000000000000"},
      {kRotateRight, 40, 32, 0, Value(0x1, 40, 0x1), 8, 0, "00000000"}, // bit 0 lands at bit 32, cut away
      {kRotateRight, 40, 40, 0, Value(0x1, 40, 0x1), 8, 0, "0X00000000"},
  });
}

} // namespace
} // namespace nodes_test
