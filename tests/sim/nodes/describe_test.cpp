// The trace texts of the cells: nothing in the system prints them, but they
// must format their values safely and in the documented shapes.
#include "design_fixture.h"

namespace nodes_test {
namespace {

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
  design.Wire("bus", "ena", 4, "(top)", "off");
  ASSERT_FALSE(design.Build());
  design.Write("a", 0x25u);
  design.Write("p", 1u);
  design.Write("off", 0u);
  design.Run(0);
  EXPECT_EQ(Describe(design, "dec"), "data 5  -->  20");
  EXPECT_EQ(Describe(design, "tri"), "Disable  -->  Z");
  EXPECT_EQ(Describe(design, "or"), "00000025   -->  1");
  EXPECT_EQ(Describe(design, "ff"), "Reset to 1");
  EXPECT_EQ(Describe(design, "latch"), "in 1   --dis-->   out 0");
  // Disabled comes first, as for the one-bit register.
  EXPECT_EQ(Describe(design, "bus"), "Disabled 0 (seeing 5)  -->  holding 5");
}

} // namespace
} // namespace nodes_test
