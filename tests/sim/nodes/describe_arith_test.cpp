// The trace texts of the arithmetic cells and comparators, byte for byte.
#include "design_fixture.h"

namespace nodes_test {
namespace {

// Answers "null" when a cell gives no trace text, as the "abs" cell does.
std::string Describe(Design& design, const std::string& node) {
  std::unique_ptr<std::string> text = design.Node(node)->Describe();
  return text ? *text : "null";
}

TEST(DescribeArith, TextsOfSettledCells) {
  Design design;
  const Params w8 = {{"width", 8}};
  design.Cell("add", 4, w8);
  design.Cell("mul", 5, {{"signed", 1}, {"width", 8}});
  design.Cell("sub", 8, w8);
  design.Cell("le", 10, w8);
  design.Cell("div", 13, {{"signed", 1}, {"width", 8}});
  design.Cell("mod", 14, w8);
  design.Cell("abs", 111, {{"lpm_width", 8}});
  design.Cell("cmp", 103, {{"lpm_width", 8}});
  design.Cell("pipe", 103, {{"lpm_width", 8}, {"lpm_pipeline", 1}});
  design.Input("a", 8);
  design.Input("b", 8);
  design.Input("one", 1);
  for (const char* cell : {"add", "mul", "sub", "le", "div", "mod", "abs", "cmp", "pipe"}) {
    // The "abs" cell takes its single operand on "data"; every other cell takes "dataa" and
    // "datab".
    design.Wire(cell, cell == std::string("abs") ? "data" : "dataa", 8, "(top)", "a");
    if (cell != std::string("abs"))
      design.Wire(cell, "datab", 8, "(top)", "b");
  }
  design.Wire("add", "cin", 1, "(top)", "one");
  design.Wire("le", "equ_ok", 1, "(top)", "one");
  ASSERT_FALSE(design.Build());
  design.Write("a", 0xFBu); // -5 as a signed byte
  design.Write("b", 0x07u);
  design.Write("one", 1u);
  design.Run(0);
  // 251 + 7 + 1 is 259, which leaves 3 in 8 bits with a carry out.
  EXPECT_EQ(Describe(design, "add"), "251 + 7 +cin  -->  3+cout");
  // The signed product -5 * 7 = -35 is 221 as a byte, while the operands still print unsigned.
  EXPECT_EQ(Describe(design, "mul"), "251 * 7  -->  221");
  EXPECT_EQ(Describe(design, "sub"), "251 - 7  -->  244");
  EXPECT_EQ(Describe(design, "le"), "251 <= 7  -->  0");
  EXPECT_EQ(Describe(design, "div"), "251 / 7  -->  0");
  // 251 = 35 * 7 + 6, so the unsigned remainder is 6.
  EXPECT_EQ(Describe(design, "mod"), "251 % 7  -->  6");
  EXPECT_EQ(Describe(design, "abs"), "null");
  // The unpipelined comparator compares 0xFB and 0x07 unsigned, so GT, NE and GE are set.
  EXPECT_EQ(Describe(design, "cmp"), "FB, 07  -->  LT 0  EQ 0  GT 1  LE 0  NE 1  GE 1");
  // With one pipeline stage the flags still read 0 after Run(0).
  EXPECT_EQ(Describe(design, "pipe"), "FB, 07  -->  LT 0  EQ 0  GT 0  LE 0  NE 0  GE 0");
  design.Write("one", 0u);
  design.Run(0);
  // Without the carry in, 251 + 7 = 258 leaves 2.
  EXPECT_EQ(Describe(design, "add"), "251 + 7  -->  2+cout");
  // Clearing equ_ok turns the test from <= into <.
  EXPECT_EQ(Describe(design, "le"), "251 < 7  -->  0");
}

} // namespace
} // namespace nodes_test
