// The multiplexers and bit selectors (codes 2, 9, 12, 22) settled in one-cell
// designs: inputs from design inputs, the output on the design output "y".
#include "design_fixture.h"

#include "sim/operator_codes.h"
#include "sim/port_base.h"

#include <initializer_list>

namespace nodes_test {
namespace {

using namespace Sim::OpCode;

// A value from its 32-bit words, least significant first.
NUVO_UINTEGER Words(std::initializer_list<uint32_t> words, int width) {
  // Starts all zero at the given width, so any word not listed stays 0. Words({0x11111111, 0xAA},
  // 40) writes word 0 and then word 1, and reads as hex AA11111111.
  NUVO_UINTEGER v(0u, width);
  int i = 0;
  for (uint32_t w : words)
    v.set_word(i++, w);
  return v;
}

// One settle of a single cell: code and params build it, drives feed its inputs, and outPort is
// read at outWidth bits as hex text to compare with expected.
struct Case {
  const char* what;
  int code;
  Params params;
  std::vector<Drive> drives;
  const char* outPort;
  int outWidth;
  const char* expected;
};

// Each case runs in its own settle, and its label is streamed into the failure message so a
// failing row can be named. EXPECT_EQ lets the rows after a failure still run.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(SettleCell(c.code, c.params, c.drives, c.outPort, c.outWidth), c.expected) << c.what;
}

// The parameter picks the behaviour: "data_width" or "width" gives one select bit that passes a
// whole input, while "array_width" gives a select of the data width in which bit i set takes bit i
// from datab. For example, in the 32-bit row the result is (0x0000FFFF & 0x00FFFF00) | (0xFFFF0000
// & ~0x00FFFF00) = 0xFF00FF00. In the 40-bit per-bit row the low word is 0xFFFF0000 from datab
// plus 0x000F from dataa, and the top byte is 0xF0 from dataa.
TEST(Mux2to1, WholeAndPerBitSelection) {
  // These read as AA11111111 and BB22222222. The whole-value row must return b40's high byte too.
  const NUVO_UINTEGER a40 = Words({0x11111111, 0xAA}, 40), b40 = Words({0x22222222, 0xBB}, 40);
  RunCases({
      {"simple, select unconnected reads 0: dataa",
       kMux2,
       {{"data_width", 8}},
       {{"dataa", 8, Value(0x12, 8)}, {"datab", 8, Value(0x34, 8)}},
       "dataout",
       8,
       "12"},
      {"simple, select 1: datab",
       kMux2,
       {{"width", 8}},
       {{"dataa", 8, Value(0x12, 8)}, {"datab", 8, Value(0x34, 8)}, {"outputselect", 1, Value(1, 1)}},
       "dataout",
       8,
       "34"},
      // Wider than a word the whole value passes, not bits 0 to 31 only.
      {"simple 40 bits",
       kMux2,
       {{"data_width", 40}},
       {{"dataa", 40, a40}, {"datab", 40, b40}, {"outputselect", 1, Value(1, 1)}},
       "dataout",
       40,
       "BB22222222"},
      {"small: bits 1, 2 from datab",
       kMux2,
       {{"array_width", 4}},
       {{"dataa", 4, Value(0xC, 4)}, {"datab", 4, Value(0xA, 4)}, {"outputselect", 4, Value(0x6, 4)}},
       "dataout",
       4,
       "A"},
      {"small 32 bits",
       kMux2,
       {{"array_width", 32}},
       {{"dataa", 32, Value(0xFFFF0000, 32)},
        {"datab", 32, Value(0x0000FFFF, 32)},
        {"outputselect", 32, Value(0x00FFFF00, 32)}},
       "dataout",
       32,
       "FF00FF00"},
      // Bits come from the value planes: undefined data bits read as their
      // value bit, and the result has no undefined bits.
      {"wide per bit across the word boundary",
       kMux2,
       {{"array_width", 40}},
       {{"dataa", 40, Words({0x0000000F, 0xF0}, 40)},
        {"datab", 40, Value(0xFFFF0000, 40, 0xF0000000)},
        {"outputselect", 40, Words({0xFFFF0000, 0x0F}, 40)}},
       "dataout",
       40,
       "F0FFFF000F"},
  });
}

// The widths of the two inputs and of the output are set apart. The chosen input is cut to width_o
// or zero-filled up to it, and an unconnected select reads 0 and picks dataa. For example, select
// 1 cuts 0xABCD to 12 bits, giving BCD.
TEST(BusMux2, IndependentWidthsAndUndefinedPassing) {
  // Value 0x12345678 with bits 8 to 15 undefined. They print as XX only when the output is wide
  // enough to carry the undefined plane.
  const NUVO_UINTEGER wideX = Value(0x12345678, 40, 0x0000FF00);
  RunCases({
      {"select 1 passes the low 12 bits of datab",
       kBusMux2,
       {{"width_a", 8}, {"width_b", 16}, {"width_o", 12}},
       {{"dataa", 8, Value(0x55, 8)}, {"datab", 16, Value(0xABCD, 16)}, {"select", 1, Value(1, 1)}},
       "dataout",
       12,
       "BCD"},
      {"select 0 zero-fills dataa",
       kBusMux2,
       {{"width_a", 8}, {"width_b", 16}, {"width_o", 12}},
       {{"dataa", 8, Value(0x55, 8)}, {"datab", 16, Value(0xABCD, 16)}},
       "dataout",
       12,
       "055"},
      {"undefined bits pass at 40 bits",
       kBusMux2,
       {{"width", 40}},
       {{"dataa", 40, wideX}, {"datab", 40, Value(0, 40)}},
       "dataout",
       40,
       "001234XX78"},
      {"a narrow output keeps only value bits",
       kBusMux2,
       {{"width", 40}, {"width_o", 16}},
       {{"dataa", 40, wideX}},
       "dataout",
       16,
       "5678"},
  });
  // The expected text comes from Hex of the same value, so at select 1 dataout must print exactly
  // as datab's set_z state does, whatever that form is.
  NUVO_UINTEGER z(0u, 32);
  z.set_z();
  EXPECT_EQ(SettleCell(kBusMux2, {{"width", 32}}, {{"datab", 32, z}, {"select", 1, Value(1, 1)}}, "dataout", 32),
            Hex(z));
}

// A select at or beyond the data width names no bit: 0, never a throw.
TEST(BitPicker, SelectBoundaries) {
  // Only bits 0 and 39 are set, since 0x80 in word 1 is bit 39.
  const NUVO_UINTEGER wide = Words({0x00000001, 0x80}, 40);
  const struct {
    Params params;
    NUVO_UINTEGER data;
    int dataWidth;
    uint32_t select;
    const char* expected;
  } cases[] = {
      {{{"width_data", 8}}, Value(0x80, 8), 8, 7, "1"},
      {{{"width_data", 8}}, Value(0x80, 8), 8, 6, "0"},
      {{{"width_data", 8}}, Value(0x80, 8), 8, 8, "0"},
      {{{"width_data", 8}}, Value(0x80, 8), 8, 31, "0"},
      {{{"width_data", 8}}, Value(0x80, 8), 8, 32, "0"},
      {{{"width_data", 32}}, Value(0x80000000, 32), 32, 31, "1"},
      {{{"width_data", 32}}, Value(0x80000000, 32), 32, 63, "0"},
      {{{"width_data", 40}}, wide, 40, 39, "1"},
      {{{"width_data", 40}}, wide, 40, 0, "1"},
      {{{"width_data", 40}}, wide, 40, 40, "0"},
      {{{"width_data", 40}}, wide, 40, 64, "0"},
      {{{"width_data", 40}}, wide, 40, 0x80000000u, "0"},
      {{{"width_data", 40}}, wide, 40, 0xFFFFFFFFu, "0"},
  };
  // Each row gets a 32-bit select port, so selects such as 0x80000000 and 0xFFFFFFFF reach the
  // cell whole. These rows check that a select with bit 31 set gives 0 rather than being taken as
  // a small or negative index.
  for (const auto& c : cases) {
    Params params = c.params;
    params.emplace_back("width_select", 32);
    EXPECT_EQ(SettleCell(kBitMux, params, {{"datain", c.dataWidth, c.data}, {"select", 32, Value(c.select, 32)}},
                         "dataout", 1),
              c.expected)
        << c.dataWidth << " bits, select " << c.select;
  }
}

// Only "width" set above 32 makes the word class, which warns once at build and
// picks from the low 32 bits.
TEST(BitPicker, WordClassAboveItsLimit) {
  // The design is wired by hand because the select input is 40 bits wide, which the one-drive
  // helper's rows do not cover.
  Design design;
  design.Cell("pick", kBitMux, {{"width", 40}});
  design.Input("datain", 40);
  design.Input("select", 40);
  design.Wire("pick", "datain", 40, "(top)", "datain");
  design.Wire("pick", "select", 40, "(top)", "select");
  design.Output("y", 1, "pick", "dataout");
  // The warning does not fail the build: Build still returns false, as after every build in these
  // tests.
  ASSERT_FALSE(design.Build());
  // This is the same label the rows table gives code 12 with "width_data" absent or at most 32.
  EXPECT_EQ(design.Node("pick")->TypeLabel(), "MUX-    ");
  EXPECT_EQ(TakeReportedMessages(), (Messages{{5, "Small Node_Mux configured above bitwidth limit"}}));
  // Bits 1 and 32 are set. A select of 32 therefore would read 1 if the picker looked past the low
  // word.
  design.Write("datain", Words({0x2, 0x1}, 40));
  // Select 1 reads bit 1, giving 1. Select 32 gives 0 even though bit 32 is set, because only the
  // low 32 bits are picked from. Select 39 names bit 39, which is 0.
  for (const auto& [select, expected] : {std::pair<uint32_t, const char*>{1, "1"}, {32, "0"}, {39, "0"}}) {
    design.Write("select", select);
    design.Run(0);
    EXPECT_EQ(design.Read("y"), expected) << select;
  }
}

// The output is 1 only when some bit is a defined 1 in both data and mask, within the mask width.
// For example, 0x90 with mask 0x10 shares bit 4 and gives 1, while 0x90 with mask 0x0F shares
// nothing and gives 0.
TEST(Selector, DefinedOneInBothDataAndMask) {
  // Bits 32 to 39 are set and the low word is 0. With a 6-bit mask no set data bit is inside it.
  const NUVO_UINTEGER highOnly = Words({0, 0xFF}, 40);
  RunCases({
      {"word: common bit",
       kSelector,
       {{"width_sel", 8}, {"width_data", 8}},
       {{"data", 8, Value(0x90, 8)}, {"mask", 8, Value(0x10, 8)}},
       "out",
       1,
       "1"},
      {"word: no common bit",
       kSelector,
       {{"width_sel", 8}, {"width_data", 8}},
       {{"data", 8, Value(0x90, 8)}, {"mask", 8, Value(0x0F, 8)}},
       "out",
       1,
       "0"},
      {"wide: bits above the mask width never count",
       kSelector,
       {{"width_sel", 6}, {"width_data", 40}},
       {{"data", 40, highOnly}, {"mask", 6, Value(0x3F, 6)}},
       "out",
       1,
       "0"},
      {"wide: common bit above 32",
       kSelector,
       {{"width_sel", 40}, {"width_data", 40}},
       {{"data", 40, highOnly}, {"mask", 40, Words({0, 0x80}, 40)}},
       "out",
       1,
       "1"},
      {"wide: an undefined data bit counts as 0",
       kSelector,
       {{"width_sel", 32}},
       {{"data", 32, Value(0x1, 32, 0x1)}, {"mask", 32, Value(0x1, 32)}},
       "out",
       1,
       "0"},
      {"wide: an undefined mask bit counts as 0",
       kSelector,
       {{"width_sel", 32}},
       {{"data", 32, Value(0x3, 32)}, {"mask", 32, Value(0x3, 32, 0x3)}},
       "out",
       1,
       "0"},
  });
}

// Without "width_data" the data width is the select width after its read.
TEST(Selector, DataWidthDefaultsToSelectWidth) {
  // Only port widths after the build are checked, so no inputs are wired. "width_sel" 12 alone
  // gives 12, no parameters give 6, and "width_data" 3 wins over "width_sel".
  for (const auto& [params, expected] :
       {std::pair<Params, int>{{{"width_sel", 12}}, 12}, {{}, 6}, {{{"width_sel", 12}, {"width_data", 3}}, 3}}) {
    Design design;
    design.Cell("sel", kSelector, params);
    ASSERT_FALSE(design.Build());
    EXPECT_EQ(design.Node("sel")->FindPort("data")->GetWidth(), expected);
  }
}

} // namespace
} // namespace nodes_test
