// The trace texts of the cells: nothing in the system prints them, but they
// must format their values safely and in the documented shapes.
#include "design_fixture.h"

namespace nodes_test {
namespace {

// Answers "null" when the node has no trace text.
std::string Describe(Design& design, const std::string& node) {
  std::unique_ptr<std::string> text = design.Node(node)->Describe();
  return text ? *text : "null";
}

TEST(Describe, TextsOfSettledCells) {
  Design design;
  design.Cell("dec", 21, {{"width_i", 3}, {"width_o", 8}});
  design.Cell("tri", 11, {{"width", 8}});
  design.Cell("or", 3, {{"width_datain", 8}});
  design.Cell("ff", 1);
  design.Cell("latch", 23);
  design.Cell("bus", 1, {{"array_width", 4}});
  design.Input("a", 8);
  design.Input("off", 4);
  design.Input("p", 1);
  design.Wire("dec", "datain", 3, "(top)", "a");
  design.Wire("tri", "datain", 8, "(top)", "a");
  design.Wire("or", "datain", 8, "(top)", "a");
  design.Wire("ff", "preset", 1, "(top)", "p");
  design.Wire("latch", "datain", 1, "(top)", "p");
  design.Wire("bus", "preset", 4, "(top)", "a");
  // The bus register's 4-bit preset takes the low 4 bits of 0x25, which is 5, and its enable comes
  // from "off", written as 0.
  design.Wire("bus", "ena", 4, "(top)", "off");
  ASSERT_FALSE(design.Build());
  design.Write("a", 0x25u);
  design.Write("p", 1u);
  design.Write("off", 0u);
  design.Run(0);
  // The decoder reads only the low 3 bits of 0x25, which is 5, and its 8-bit output 0x20 has bit 5
  // set.
  EXPECT_EQ(Describe(design, "dec"), "data 5  -->  20");
  // The tristate's enable is never wired, so it shows as disabled and drives Z.
  EXPECT_EQ(Describe(design, "tri"), "Disable  -->  Z");
  EXPECT_EQ(Describe(design, "or"), "00000025   -->  1");
  // With preset held at 1, the one-bit register reports a reset to 1.
  EXPECT_EQ(Describe(design, "ff"), "Reset to 1");
  // The latch's enable is not wired either, so its output stays 0 while its input is 1.
  EXPECT_EQ(Describe(design, "latch"), "in 1   --dis-->   out 0");
  // Disabled comes first, as for the one-bit register.
  EXPECT_EQ(Describe(design, "bus"), "Disabled 0 (seeing 5)  -->  holding 5");
}

} // namespace
} // namespace nodes_test

namespace nodes_test {
namespace {

// The multiplexers, selectors, shifters and the shift register, settled.
TEST(Describe, TextsOfSelectingCells) {
  Design design;
  // Each cell's parameters sit at the same index in params, so the two arrays must stay in step.
  const std::pair<const char*, int> cells[] = {{"simple", 2}, {"small", 2}, {"wide", 2},  {"bus", 22},
                                               {"pick", 12},  {"sel", 9},   {"shl", 15},  {"shr", 16},
                                               {"rol", 17},   {"ror", 18},  {"taps", 105}};
  const Params params[] = {{{"width", 8}},
                           {{"array_width", 8}},
                           {{"array_width", 40}},
                           {{"width", 8}},
                           {{"width", 8}},
                           {{"width_sel", 8}, {"width_data", 8}},
                           {{"width", 8}},
                           {{"width", 8}},
                           {{"width", 8}},
                           {{"width", 8}},
                           {{"number_of_taps", 2}, {"tap_distance", 1}, {"width", 8}}};
  for (size_t i = 0; i < std::size(cells); ++i)
    design.Cell(cells[i].first, cells[i].second, params[i]);
  design.Input("a", 8);
  design.Input("b", 8);
  design.Input("one", 1);
  for (const char* cell : {"simple", "small", "wide", "bus"}) {
    design.Wire(cell, "dataa", 8, "(top)", "a");
    design.Wire(cell, "datab", 8, "(top)", "b");
  }
  // "simple" and "bus" select on one bit, "small" on all of b; "wide" gets no select.
  design.Wire("simple", "outputselect", 1, "(top)", "one");
  design.Wire("small", "outputselect", 8, "(top)", "b");
  design.Wire("bus", "select", 1, "(top)", "one");
  design.Wire("pick", "datain", 8, "(top)", "a");
  design.Wire("pick", "select", 8, "(top)", "one");
  design.Wire("sel", "data", 8, "(top)", "a");
  design.Wire("sel", "mask", 8, "(top)", "b");
  for (const char* cell : {"shl", "shr", "rol", "ror"}) {
    design.Wire(cell, "datain", 8, "(top)", "a");
    design.Wire(cell, "amount", 8, "(top)", "one");
  }
  design.Wire("taps", "shiftin", 8, "(top)", "a");
  ASSERT_FALSE(design.Build());
  design.Write("a", 0x25u);
  design.Write("b", 0x0Fu);
  design.Write("one", 1u);
  design.Run(0);
  // Run(1) clocks once, so the shift register takes in a.
  design.Run(1);
  // Select 1 picks datab, 0x0F, printed as 15.
  EXPECT_EQ(Describe(design, "simple"), "(37, 15)  sel B  -->  15");
  EXPECT_EQ(Describe(design, "small"), "(37, 15)  sel 15  -->  47");
  // The 40-bit mux prints 10 hex digits per operand; with its select unwired, the select shows X
  // and the output shows dataa.
  EXPECT_EQ(Describe(design, "wide"), "(0000000025, 000000000F)  sel XXXXXXXXXX  -->  0000000025");
  EXPECT_EQ(Describe(design, "bus"), "(25, 0F)  sel 1  -->  0F");
  // Bit 1 of 0x25, binary 100101, is 0.
  EXPECT_EQ(Describe(design, "pick"), "data 25   sel 1  -->  0");
  EXPECT_EQ(Describe(design, "sel"), "data 25  sel 0F  -->  1");
  // 0x25 shifted left by one is 0x4A; shifted right it is 0x12.
  EXPECT_EQ(Describe(design, "shl"), "25 << 1  -->  4A");
  EXPECT_EQ(Describe(design, "shr"), "25 >> 1  -->  12");
  EXPECT_EQ(Describe(design, "rol"), "25 <| 1  -->  4A");
  // Rotating right moves the low 1 of 0x25 into the top bit, 0x12 | 0x80 = 0x92; rotating left
  // matches the shift, since the top bit is 0.
  EXPECT_EQ(Describe(design, "ror"), "25 |> 1  -->  92");
  // After the single clock, one of the two 8-bit taps holds 0x25 and the output is still 0.
  EXPECT_EQ(Describe(design, "taps"), "in 25  -->  out 0   taps 0025");
  TakeMessages();
}

} // namespace
} // namespace nodes_test
