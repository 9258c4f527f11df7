// The operator-code rows of the built-in cells: which class a database node
// becomes, by its code and parameters, and what each answers the scheduler.
#include "design_fixture.h"

#include "sim/nodes/node_bit_select.h"
#include "sim/port_base.h"

namespace nodes_test {
namespace {

// The label is the eight-character text that TypeLabel returns for the built node.
struct RowCase {
  const char* what;
  int code;
  Params params;
  const char* label;
};

// Each code reads one deciding parameter. For code 2, absent or 1 gives "MUX-2to1", any other
// value up to 32 (0 and negatives included) gives "MUX_2to1", and above 32 gives "MUX 2to1". The
// logic codes 3, 6 and 7 switch only on "width_datain" above 32; "width" alone does not count. The
// adder takes "signed" 1 first, then "width_o", else "width", with 32 or more choosing the wide
// unsigned class. Multiply and the other signed codes need "signed" to be exactly the number 1.
TEST(OperatorCodeRows, ChooseClassByCodeAndParameter) {
  const RowCase cases[] = {
      {"dff without array_width", 1, {}, "DFFE BIT"},
      {"dff array_width 1", 1, {{"array_width", 1}}, "DFFE BIT"},
      {"dff array_width 8", 1, {{"array_width", 8}}, "DFFE REG"},
      {"dff array_width 0", 1, {{"array_width", 0}}, "DFFE REG"},
      {"dff array_width as text", 1, {{"array_width", "8"}}, "DFFE REG"}, // a text holds the number 0
      {"mux2 absent", 2, {}, "MUX-2to1"},
      {"mux2 array_width 1", 2, {{"array_width", 1}}, "MUX-2to1"},
      {"mux2 array_width 32", 2, {{"array_width", 32}}, "MUX_2to1"},
      {"mux2 array_width 0", 2, {{"array_width", 0}}, "MUX_2to1"},
      {"mux2 array_width -7", 2, {{"array_width", -7}}, "MUX_2to1"},
      {"mux2 array_width 33", 2, {{"array_width", 33}}, "MUX 2to1"},
      {"or absent", 3, {}, "COMB-OR "},
      {"or 32", 3, {{"width_datain", 32}}, "COMB-OR "},
      {"or 33", 3, {{"width_datain", 33}}, "COMB OR "},
      {"or negative", 3, {{"width_datain", -5}}, "COMB-OR "},
      {"or width only", 3, {{"width", 40}}, "COMB-OR "},
      {"xor absent", 6, {}, "COMB-XOR"},
      {"xor 64", 6, {{"width_datain", 64}}, "COMB XOR"},
      {"and 32", 7, {{"width_datain", 32}}, "COMB-AND"},
      {"and 40", 7, {{"width_datain", 40}}, "COMB AND"},
      {"selector absent: wide", 9, {}, "SELECTOR"},
      {"selector 32", 9, {{"width_data", 32}}, "SELECTOR"},
      {"selector 33", 9, {{"width_data", 33}}, "SELECTOR"},
      {"tri", 11, {}, "BUF TRI "},
      {"bit picker absent: word", 12, {}, "MUX-    "},
      {"bit picker 32", 12, {{"width_data", 32}}, "MUX-    "},
      {"bit picker 33", 12, {{"width_data", 33}}, "MUX     "},
      {"shl", 15, {}, "SHL BITS"},
      {"shr", 16, {}, "SHR BITS"},
      {"rol", 17, {}, "ROL BITS"},
      {"ror", 18, {}, "ROR BITS"},
      {"drain", 19, {}, "BUFDRAIN"},
      {"decoder", 21, {}, "DECODER "},
      {"bus mux", 22, {}, "BUS MUX "},
      {"latch", 23, {}, "LATCH CC"},
      {"shift taps", 105, {}, "SHIFTAPS"},
      {"lpm_mux absent", 112, {}, "MUX CONC"},
      {"lpm_mux 0", 112, {{"lpm_pipeline", 0}}, "MUX CONC"},
      {"lpm_mux 2", 112, {{"lpm_pipeline", 2}}, "MUX PIPE"},
      {"lpm_mux -1", 112, {{"lpm_pipeline", -1}}, "MUX PIPE"},
      {"lpm_mux as text", 112, {{"lpm_pipeline", "2"}}, "MUX CONC"}, // a text holds the number 0
      // Arithmetic and comparators.
      {"adder signed ignores width_o", 4, {{"signed", 1}, {"width_o", 8}}, "SIGN ADD"},
      {"adder width_o 31", 4, {{"width_o", 31}}, "UNSN-ADD"},
      {"adder width_o 32", 4, {{"width_o", 32}}, "UNSN ADD"},
      {"adder signed 0, width_o 8", 4, {{"signed", 0}, {"width_o", 8}}, "UNSN-ADD"},
      {"adder no widths: default 1", 4, {}, "UNSN-ADD"},
      {"adder width 40 without width_o", 4, {{"width", 40}}, "UNSN ADD"},
      {"adder width 31 without width_o", 4, {{"width", 31}}, "UNSN-ADD"},
      {"adder width_o decides over width", 4, {{"width", 40}, {"width_o", 20}}, "UNSN-ADD"},
      {"adder signed as text", 4, {{"signed", "1"}, {"width_o", 40}}, "UNSN ADD"},
      {"mul signed", 5, {{"signed", 1}}, "SIGN MUL"},
      {"mul absent", 5, {}, "UNSN MUL"},
      {"mul signed 2", 5, {{"signed", 2}}, "UNSN MUL"},
      {"mul signed as text", 5, {{"signed", "1"}}, "UNSN MUL"},
      {"addsub signed", 8, {{"signed", 1}}, "SIGN +/-"},
      {"addsub", 8, {}, "UNSN +/-"},
      {"cmp signed", 10, {{"signed", 1}}, "SIGN <= "},
      {"cmp", 10, {}, "UNSN <= "},
      {"div signed", 13, {{"signed", 1}}, "SIGN DIV"},
      {"div", 13, {}, "UNSN DIV"},
      {"mod signed", 14, {{"signed", 1}}, "SIGN MOD"},
      {"mod", 14, {}, "UNSN MOD"},
      {"lpm compare", 103, {}, "LPM COMP"},
      {"lpm compare pipeline 0", 103, {{"lpm_pipeline", 0}}, "LPM COMP"},
      {"abs", 111, {}, "ABSOLUTE"},
      {"sync ram", 100, {}, "SYNC RAM"},
      {"dual-port ram", 108, {}, "DUAL RAM"},
      {"single-clock fifo", 113, {}, "SC FIFO "},
      {"dual-clock fifo", 114, {}, "DC FIFO "},
  };
  // Each row builds its own Design, so nothing carries between rows. ASSERT_NE keeps a missing
  // node from being dereferenced, though a failed ASSERT ends the whole test, not just the row.
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    Design design;
    design.Cell("cell", c.code, c.params);
    ASSERT_FALSE(design.Build());
    ASSERT_NE(design.Node("cell"), nullptr);
    EXPECT_EQ(design.Node("cell")->TypeLabel(), c.label);
  }
}

// Code 103 is pipelined whenever "lpm_pipeline" is present and not 0.
TEST(OperatorCodeRows, PipelinedCompareChosenByDepth) {
  // Any depth other than 0 counts, so -1 is pipelined like 2. ClearQueuedMessages drops what the
  // build queued, so the next iteration starts without it.
  for (const int depth : {2, -1}) {
    Design design;
    design.Cell("cell", 103, {{"lpm_pipeline", depth}});
    ASSERT_FALSE(design.Build());
    EXPECT_TRUE(design.Node("cell")->IsSequential()) << depth;
    ClearQueuedMessages();
  }
}

// Widths below 1 never reach a port: the node gets one-bit ports and still
// evaluates.
TEST(OperatorCodeRows, NonPositiveWidthsBecomeOneBit) {
  // The tri buffer at width 0 gets one-bit ports: datain 1 with enable 1 gives 1.
  EXPECT_EQ(SettleCell(11, {{"width", 0}}, {{"datain", 1, Value(1, 1)}, {"enable", 1, Value(1, 1)}}, "dataout", 1),
            "1");
  // With one-bit input and output, the decoder sets output bit 0 for input 0, giving 1.
  EXPECT_EQ(SettleCell(21, {{"width_i", -3}, {"width_o", -1}}, {{"datain", 1, Value(0, 1)}}, "dataout", 1), "1");
  // An AND over a single one-bit input that is 1 gives 1.
  EXPECT_EQ(SettleCell(7, {{"width_datain", 0}}, {{"datain", 1, Value(1, 1)}}, "dataout", 1), "1");
  Design design;
  // A negative "array_width" gives the register class, as 0 does in the rows table, yet its
  // dataout is still one bit wide.
  design.Cell("ff", 1, {{"array_width", -4}});
  ASSERT_FALSE(design.Build());
  EXPECT_EQ(design.Node("ff")->FindPort("dataout")->GetWidth(), 1);
}

// Inputs the database node does not have read their unconnected kind: a data
// input reads undefined, which a word port sees as 0 and a wide port keeps at
// its full width.
TEST(OperatorCodeRows, UnconnectedDataReadsUndefined) {
  // Only enable is driven and datain is left unconnected. At 8 bits the output reads 00, while at
  // 32 and 40 bits every digit reads undefined.
  const std::pair<int, const char*> cases[] = {{8, "00"}, {32, "XXXXXXXX"}, {40, "XXXXXXXXXX"}};
  for (const auto& [width, expected] : cases)
    EXPECT_EQ(SettleCell(11, {{"width", width}}, {{"enable", 1, Value(1, 1)}}, "dataout", width), expected) << width;
}

// The word and wide selectors share a label: only a present "width_data" of
// 32 or less makes the word class.
TEST(OperatorCodeSelectRows, SelectorClassByWidthData) {
  // Even a negative "width_data" picks the word class. When it is absent the class is wide, even
  // with "width_sel" set.
  const std::pair<Params, bool> cases[] = {{{}, false},
                                           {{{"width_sel", 8}}, false},
                                           {{{"width_data", 32}}, true},
                                           {{{"width_data", -1}}, true},
                                           {{{"width_data", 33}}, false}};
  for (const auto& [params, word] : cases) {
    Design design;
    design.Cell("cell", 9, params);
    ASSERT_FALSE(design.Build());
    // Both classes report "SELECTOR", so only the dynamic type shows which one was built. Exactly
    // one of the two casts must succeed.
    EXPECT_EQ(dynamic_cast<Sim::Node_Selector_Sm*>(design.Node("cell")) != nullptr, word);
    EXPECT_EQ(dynamic_cast<Sim::Node_Selector*>(design.Node("cell")) != nullptr, !word);
  }
}

// Combinational cells are never clocked; the three library blocks are clocked
// every cycle and only the pipelined two hold state across it.
TEST(OperatorCodeSelectRows, IdleAndSequentialAnswers) {
  // HasCombinationalPath is true only for the pipelined lpm_mux. This matches its aclr reaching
  // the result without a clock in the document's feedthrough test.
  const struct {
    int code;
    Params params;
    bool idle, sequential, combinationalPath;
  } cases[] = {
      {2, {}, true, false, false},
      {2, {{"array_width", 8}}, true, false, false},
      {2, {{"array_width", 40}}, true, false, false},
      {9, {}, true, false, false},
      {12, {}, true, false, false},
      {15, {}, true, false, false},
      {18, {}, true, false, false},
      {22, {}, true, false, false},
      {105, {}, false, true, false},
      {112, {}, false, false, false},
      {112, {{"lpm_pipeline", 1}}, false, true, true},
  };
  // Each row builds its own design, and TypeLabel in each message shows which class answered
  // wrongly.
  for (const auto& c : cases) {
    Design design;
    design.Cell("cell", c.code, c.params);
    ASSERT_FALSE(design.Build());
    Sim::Node_Base* node = design.Node("cell");
    EXPECT_EQ(node->IsIdle(), c.idle) << node->TypeLabel();
    EXPECT_EQ(node->IsSequential(), c.sequential) << node->TypeLabel();
    EXPECT_EQ(node->HasCombinationalPath(), c.combinationalPath) << node->TypeLabel();
  }
}

} // namespace
} // namespace nodes_test
