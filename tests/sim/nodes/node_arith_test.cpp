// Adders, add/subtract units and multipliers as a host sees them: one cell
// built by the graph builder, its inputs written, its outputs read.
#include "cell_outputs_fixture.h"

#include "sim/mgr_new_node.h"
#include "sim/nodes/node_adder.h"
#include "sim/operator_codes.h"
#include "sim/port_in.h"
#include "sim/port_out.h"

namespace nodes_test {
namespace {

using namespace Sim::OpCode;

// Builds a value of up to 64 bits: the low word from value, the high word only when the width
// passes 32, and bit n of undefined marks bit n undefined.
NUVO_UINTEGER Wide(uint64_t value, int width, uint64_t undefined = 0) {
  NUVO_UINTEGER v(static_cast<uint32_t>(value), width);
  if (width > 32)
    v.set_word(1, static_cast<uint32_t>(value >> 32));
  for (int bit = 0; bit < 64 && bit < width; ++bit) {
    if ((undefined >> bit) & 1u)
      v.set_x_bit(bit);
  }
  return v;
}

struct AdderCase {
  const char* what;
  Params params;
  int wa, wb, wo;
  NUVO_UINTEGER a, b;
  uint32_t cin;
  const char* expected; // dataout, then cout
};

TEST(Adders, SumAndCarry) {
  // Worked cases: 200 + 100 = 300 leaves 0x2C with a carry. 0xFF00000001 + 0x0100000000 overflows
  // 40 bits, leaving 1 with a carry. Signed -1 + -1 at 4 bits gives 0xE with a carry, while 7 + 7
  // gives 0xE without one. 8-bit ports drop the undefined bit, so 3 + 1 reads 04.
  const AdderCase cases[] = {
      {"no parameters: one bit", {}, 1, 1, 1, Value(1, 1), Value(1, 1), 1, "1 1"},
      {"word 200 + 100", {{"width", 8}}, 8, 8, 8, Value(200, 8), Value(100, 8), 0, "2C 1"},
      {"word 255 + 0 + 1", {{"width", 8}}, 8, 8, 8, Value(255, 8), Value(0, 8), 1, "00 1"},
      {"word ignores undefined bits", {{"width", 8}}, 8, 8, 8, Value(3, 8), Value(1, 8, 0x1), 0, "04 0"},
      {"wide 32 carries", {{"width", 32}}, 32, 32, 32, Value(0xFFFFFFFF, 32), Value(1, 32), 0, "00000000 1"},
      {"wide 32 undefined in, defined out",
       {{"width", 32}},
       32,
       32,
       32,
       Value(2, 32, 0xF0),
       Value(1, 32),
       1,
       "00000004 0"},
      {"wide 40 undefined in, defined out",
       {{"width", 40}},
       40,
       40,
       40,
       Wide(0xFF00000001, 40, 0xF00),
       Wide(0x0100000000, 40),
       0,
       "0000000001 1"},
      {"wide 64 carry across words",
       {{"width", 64}},
       64,
       64,
       64,
       Wide(~0ull, 64),
       Wide(0, 64),
       1,
       "0000000000000000 1"},
      {"wide narrower output",
       {{"width", 40}, {"width_o", 36}},
       40,
       40,
       36,
       Wide(0xF00000000, 40),
       Wide(0x100000000, 40),
       0,
       "000000000 1"},
      {"signed -1 + -1 at 4", {{"signed", 1}, {"width", 4}}, 4, 4, 4, Value(0xF, 4), Value(0xF, 4), 0, "E 1"},
      {"signed 7 + 7 at 4", {{"signed", 1}, {"width", 4}}, 4, 4, 4, Value(7, 4), Value(7, 4), 0, "E 0"},
      {"signed 7 + -1 at 4", {{"signed", 1}, {"width", 4}}, 4, 4, 4, Value(7, 4), Value(0xF, 4), 0, "6 0"},
      {"signed -1 + -1 into 8",
       {{"signed", 1}, {"width", 4}, {"width_o", 8}},
       4,
       4,
       8,
       Value(0xF, 4),
       Value(0xF, 4),
       0,
       "FE 1"},
      {"signed 1 + -3 into 8",
       {{"signed", 1}, {"width", 4}, {"width_o", 8}},
       4,
       4,
       8,
       Value(1, 4),
       Value(0xD, 4),
       0,
       "FE 1"},
      {"signed -1 + 0 + cin at 40",
       {{"signed", 1}, {"width", 40}},
       40,
       40,
       40,
       Wide(0xFFFFFFFFFF, 40),
       Wide(0, 40),
       1,
       "0000000000 0"},
      {"signed -5 + 2 at 40 into 48",
       {{"signed", 1}, {"width", 40}, {"width_o", 48}},
       40,
       40,
       48,
       Wide(0xFFFFFFFFFB, 40),
       Wide(2, 40),
       0,
       "FFFFFFFFFFFD 1"},
  };
  for (const AdderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // cin is wired as one bit, and the result text lists dataout, then cout, joined by a space.
    CellDesign cell(kAdder, c.params, {{"dataa", c.wa}, {"datab", c.wb}, {"cin", 1}}, {{"dataout", c.wo}, {"cout", 1}});
    ASSERT_FALSE(cell.Failed());
    EXPECT_EQ(cell.Settle({{"dataa", c.a}, {"datab", c.b}, {"cin", Value(c.cin, 1)}}), c.expected);
  }
}

// A word adder made with an output of 32 bits (the table never does) is built
// after an Internal Error; its carry is still the one out of the output width.
TEST(Adders, WordAdderBeyondItsLimit) {
  NDB::SimDB db;
  NDB::Node* dbNode = db.NewNode("add");
  // A width of 32 is beyond what the small unsigned adder accepts, so construction posts an
  // Internal Error but still yields a node.
  dbNode->SetParameter("width", 32);
  Sim::Manager manager("m");
  Sim::Node_Base* node =
      Mgr::NewNode<Sim::Node_UnsnAdd_Sm>(&manager, "add", NDB::ParamQuery(dbNode, &NDB::Node::GetParameterValue));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(TakeMessages(),
            (Messages{{MessageLevel::InternalError, "Small UnsnAdd configured with bitwidth beyond limits"}}));
  // Driver ports with no owner node let the test set operands directly and evaluate the node
  // without a manager run.
  Sim::Port_Out_Con a("a", nullptr, 32), b("b", nullptr, 32);
  node->FindPort("dataa")->SetDriver(&a);
  node->FindPort("datab")->SetDriver(&b);
  a.SetValueInt(0xFFFFFFFF);
  b.SetValueInt(2);
  // 0xFFFFFFFF + 2 = 0x100000001, so dataout keeps 1 and the carry out of 32 bits is 1.
  node->Evaluate();
  EXPECT_EQ(node->FindPort("dataout")->GetValueInt(), 1u);
  EXPECT_EQ(node->FindPort("cout")->GetValueInt(), 1u);
}

struct ProductCase {
  const char* what;
  Params params;
  int wa, wb, wo;
  NUVO_UINTEGER a, b;
  const char* expected;
};

TEST(Multipliers, ProductAtOutputWidth) {
  // Worked cases: 255 * 255 = 65025 = 0xFE01, and an 8-bit output keeps 0x01. Signed 0x8 is -8, so
  // -8 * 7 = -56 is 0xC8, sign-extended to 0xFC8 at 12 bits and cut to 0x8 at 4. (2^40 - 1)^2 =
  // 2^80 - 2^41 + 1 gives FFFFFFFFFE0000000001. An undefined 32-bit operand bit makes all 64
  // product bits X, and a 72-bit output keeps its top byte 00.
  const ProductCase cases[] = {
      {"255 * 255 into 16", {{"width", 8}, {"width_o", 16}}, 8, 8, 16, Value(255, 8), Value(255, 8), "FE01"},
      {"255 * 255 into 8", {{"width", 8}}, 8, 8, 8, Value(255, 8), Value(255, 8), "01"},
      // Narrow ports carry no undefined bits; 32-bit ones do.
      {"undefined bit: product undefined",
       {{"width", 32}, {"width_o", 64}},
       32,
       32,
       64,
       Value(3, 32, 0x4),
       Value(2, 32),
       "XXXXXXXXXXXXXXXX"},
      {"undefined covers only the product",
       {{"width", 32}, {"width_o", 72}},
       32,
       32,
       72,
       Value(3, 32),
       Value(1, 32, 1),
       "00XXXXXXXXXXXXXXXX"},
      {"signed -8 * 7 into 8", {{"signed", 1}, {"width", 4}, {"width_o", 8}}, 4, 4, 8, Value(8, 4), Value(7, 4), "C8"},
      {"signed -8 * 7 into 12",
       {{"signed", 1}, {"width", 4}, {"width_o", 12}},
       4,
       4,
       12,
       Value(8, 4),
       Value(7, 4),
       "FC8"},
      {"signed -8 * 7 into 4", {{"signed", 1}, {"width", 4}}, 4, 4, 4, Value(8, 4), Value(7, 4), "8"},
      {"signed -8 * -8 into 8", {{"signed", 1}, {"width", 4}, {"width_o", 8}}, 4, 4, 8, Value(8, 4), Value(8, 4), "40"},
      {"wide 40 x 40 into 80",
       {{"width", 40}, {"width_o", 80}},
       40,
       40,
       80,
       Wide(0xFFFFFFFFFF, 40),
       Wide(0xFFFFFFFFFF, 40),
       "FFFFFFFFFE0000000001"},
      {"signed wide -1 * 3 into 80",
       {{"signed", 1}, {"width", 40}, {"width_o", 80}},
       40,
       40,
       80,
       Wide(0xFFFFFFFFFF, 40),
       Wide(3, 40),
       "FFFFFFFFFFFFFFFFFFFD"},
      {"signed wide mixed widths",
       {{"signed", 1}, {"width_a", 33}, {"width_b", 8}, {"width_o", 64}},
       33,
       8,
       64,
       Wide(0x100000000, 33),
       Wide(0x81, 8),
       "0000007F00000000"}, // -2^32 * -127
  };
  for (const ProductCase& c : cases) {
    SCOPED_TRACE(c.what);
    CellDesign cell(kMultiplier, c.params, {{"dataa", c.wa}, {"datab", c.wb}}, {{"dataout", c.wo}});
    ASSERT_FALSE(cell.Failed());
    EXPECT_EQ(cell.Settle({{"dataa", c.a}, {"datab", c.b}}), c.expected);
  }
}

struct AddSubCase {
  const char* what;
  Params params;
  int wa, wb, wo;
  NUVO_UINTEGER a, b;
  int flag; // -1: flag not connected
  const char* expected;
};

// Flag 1 adds; flag 0 and an unwired flag subtract, so 5 - 7 = -2 reads FFFFFFFE.
TEST(AddSubUnits, FlagChoosesOperation) {
  // Worked cases: dataa 0x1FF is cut to 8 bits, 0xFF, before 1 is added, so the sum wraps to 00. A
  // sum takes datab's undefined bits, where 0x100 marks hex digit 2. A difference takes dataa's,
  // where 0x10 marks digit 1. With a narrow datab the sum keeps dataa's. Signed -3 + 2, -3 - 2 and
  // 3 - -2 give FF, FB and 05.
  const AddSubCase cases[] = {
      {"default 32 bits add", {}, 32, 32, 32, Value(5, 32), Value(7, 32), 1, "0000000C"},
      {"default 32 bits subtract", {}, 32, 32, 32, Value(5, 32), Value(7, 32), 0, "FFFFFFFE"},
      {"unconnected flag subtracts", {}, 32, 32, 32, Value(5, 32), Value(7, 32), -1, "FFFFFFFE"},
      {"dataa cut to output first",
       {{"width_a", 12}, {"width_b", 8}, {"width_o", 8}},
       12,
       8,
       8,
       Value(0x1FF, 12),
       Value(1, 8),
       1,
       "00"},
      {"sum takes datab's undefined bits",
       {{"width", 32}},
       32,
       32,
       32,
       Value(1, 32, 0x10),
       Value(2, 32, 0x100),
       1,
       "00000X03"},
      {"difference takes dataa's", {{"width", 32}}, 32, 32, 32, Value(3, 32, 0x10), Value(2, 32, 0x100), 0, "000000X1"},
      {"narrow datab: sum takes dataa's",
       {{"width_a", 40}, {"width_b", 8}, {"width_o", 40}},
       40,
       8,
       40,
       Wide(0x100, 40, 0x1000),
       Value(2, 8),
       1,
       "000000X102"},
      {"wide subtract borrows across words",
       {{"width", 64}},
       64,
       64,
       64,
       Wide(0x100000000, 64),
       Wide(1, 64),
       0,
       "00000000FFFFFFFF"},
      {"signed -3 + 2 into 8",
       {{"signed", 1}, {"width", 4}, {"width_o", 8}},
       4,
       4,
       8,
       Value(0xD, 4),
       Value(2, 4),
       1,
       "FF"},
      {"signed -3 - 2 into 8",
       {{"signed", 1}, {"width", 4}, {"width_o", 8}},
       4,
       4,
       8,
       Value(0xD, 4),
       Value(2, 4),
       0,
       "FB"},
      {"signed 3 - -2 into 8",
       {{"signed", 1}, {"width", 4}, {"width_o", 8}},
       4,
       4,
       8,
       Value(3, 4),
       Value(0xE, 4),
       0,
       "05"},
      {"signed sum takes datab's undefined bits",
       {{"signed", 1}, {"width", 32}},
       32,
       32,
       32,
       Value(1, 32, 0x10),
       Value(2, 32),
       1,
       "00000003"},
      {"signed wide -1 + -1 into 40",
       {{"signed", 1}, {"width_a", 8}, {"width_b", 40}, {"width_o", 40}},
       8,
       40,
       40,
       Value(0xFF, 8),
       Wide(0xFFFFFFFFFF, 40),
       1,
       "FFFFFFFFFE"},
  };
  for (const AddSubCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Tap> inputs = {{"dataa", c.wa}, {"datab", c.wb}};
    std::vector<std::pair<std::string, NUVO_UINTEGER>> values = {{"dataa", c.a}, {"datab", c.b}};
    // A negative flag leaves the flag port unwired.
    if (c.flag >= 0) {
      inputs.push_back({"flag", 1});
      values.push_back({"flag", Value(static_cast<uint32_t>(c.flag), 1)});
    }
    CellDesign cell(kAddSub, c.params, inputs, {{"dataout", c.wo}});
    ASSERT_FALSE(cell.Failed());
    EXPECT_EQ(cell.Settle(values), c.expected);
  }
}

// An operand inverted after the build reads inverted from the next evaluation
// on, narrow, one word (read where its driver keeps the word) and wide.
TEST(Adders, OperandInvertedAfterTheBuild) {
  // Widths 8, 32 and 48 cover an operand narrower than a word, exactly one word and wider than
  // one.
  for (const int width : {8, 32, 48}) {
    SCOPED_TRACE(width);
    Design design;
    design.Cell("add", kAdder, {{"width", width}});
    for (const char* port : {"dataa", "datab"}) {
      design.Input(port, width);
      design.Wire("add", port, width, "(top)", port);
    }
    design.Output("q", width, "add", "dataout");
    ASSERT_FALSE(design.Build());
    design.Write("dataa", 1u);
    design.Write("datab", 2u);
    design.Run(0);
    // Four bits per hex digit: width 8 reads 2 digits and 48 reads 12, and 1 + 2 puts 3 in the
    // lowest.
    const size_t digits = static_cast<size_t>(width / 4);
    EXPECT_EQ(design.Read("q"), std::string(digits - 1, '0') + "3");
    auto* datab = dynamic_cast<Sim::Port_In*>(design.Node("add")->FindPort("datab"));
    ASSERT_NE(datab, nullptr);
    // From here datab reads inverted; writing dataa = 2 makes the sum 2 + ~2, which is all ones at
    // every width.
    datab->SetInversion(nullptr);
    design.Write("dataa", 2u);
    design.Run(0);
    EXPECT_EQ(design.Read("q"), std::string(digits - 1, 'F') + "F");
  }
}

// The arithmetic cells are clocked every cycle and the clock never changes them.
TEST(ArithmeticCells, ClockedEveryCycleToNoEffect) {
  // Three of the codes have no named constant; each cell is built with no wires at all.
  for (const int code : {kAdder, kMultiplier, kAddSub, 13, 14, 111}) {
    SCOPED_TRACE(code);
    Design design;
    design.Cell("cell", code);
    ASSERT_FALSE(design.Build());
    // After one cycle each cell is still clock-pending and not idle, yet ClockHook reports no
    // change.
    design.Run(1);
    EXPECT_FALSE(design.Node("cell")->IsIdle());
    EXPECT_TRUE(design.ClockPending("cell"));
    EXPECT_FALSE(design.Node("cell")->ClockHook());
  }
}

} // namespace
} // namespace nodes_test
