// The arithmetic and counter model libraries, driven through their entry
// points as the cells drive them: results, signs, carries, latency, enables,
// clears and undefined operands.
#include "common/model_harness.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A multiplier of 8 x 8 bits into 16, with the given extra parameters.
struct Mult {
  // widthp sets both the parameter and the result port width, so a case can narrow or widen the
  // product. All parameters and ports are declared before Init.
  explicit Mult(const char* representation, int pipeline = 0, int widthp = 16) : h("zmod_lpm_mult") {
    h.Param("lpm_representation", representation);
    h.Param("lpm_widtha", 8);
    h.Param("lpm_widthb", 8);
    h.Param("lpm_widthp", widthp);
    h.Param("lpm_widths", 16);
    h.Param("lpm_pipeline", pipeline);
    h.Clock("clock");
    h.Input("dataa", 8);
    h.Input("datab", 8);
    h.Output("result", widthp);
  }
  ModelHarness h;
};

TEST(LpmMultModel, ProductsSignedAndUnsignedAtTheResultWidth) {
  struct Case {
    const char* representation;
    int widthp;
    uint32_t a, b;
    const char* result;
  } cases[] = {
      {"UNSIGNED", 16, 200, 3, "0258"},   {"UNSIGNED", 16, 0xFF, 0xFF, "FE01"},
      {"signed", 16, 0xFD, 5, "FFF1"},    // -3 * 5, representation ignoring case
      {"SIGNED", 16, 0x80, 0x80, "4000"}, // -128 * -128
      {"SIGNED", 4, 0xFD, 5, "1"},        // -15 cut to 4 bits
      {"SIGNED", 20, 0xFD, 5, "FFFF1"},   // sign-extended beyond both widths
      {"UNSIGNED", 20, 0xFD, 5, "004F1"},
  };
  // Each case builds a fresh multiplier, so no state carries over; with pipeline 0, a single
  // Evaluate settles the result. Unsigned 0xFD is 253, and 253 * 5 = 1265 = 0x4F1, which the
  // 20-bit case zero-pads to 004F1. Unsigned 200 * 3 = 600 = 0x258.
  for (const Case& c : cases) {
    Mult m(c.representation, 0, c.widthp);
    ASSERT_TRUE(m.h.Ready());
    m.h.Init();
    m.h.Set("dataa", c.a);
    m.h.Set("datab", c.b);
    m.h.Evaluate();
    EXPECT_EQ(m.h.Hex("result"), c.result) << c.representation << " " << c.a << " * " << c.b;
  }
}

TEST(LpmMultModel, SumIsAddedSignExtendedWhenConnected) {
  Mult m("SIGNED");
  // The optional sum port is connected after construction but before Init. Here 2 * 3 = 6 plus -16
  // gives -10, which is FFF6 at 16 bits.
  m.h.Input("sum", 16);
  m.h.Init();
  m.h.Set("dataa", 2u);
  m.h.Set("datab", 3u);
  m.h.Set("sum", 0xFFF0u); // -16
  m.h.Evaluate();
  EXPECT_EQ(m.h.Hex("result"), "FFF6");
}

TEST(LpmMultModel, PipelineLatencyEnableClearAndUndefinedOperands) {
  Mult m("UNSIGNED", 2);
  m.h.Input("clken", 1);
  m.h.Input("aclr", 1);
  m.h.Init();
  m.h.Set("clken", 1u);
  m.h.Set("dataa", 6u);
  m.h.Set("datab", 7u);
  // With pipeline 2, the product takes two edges: 0 after the first, and 6 * 7 = 42 after the
  // second.
  m.h.Cycle();
  EXPECT_EQ(m.h.Word("result"), 0u);
  m.h.Cycle();
  EXPECT_EQ(m.h.Word("result"), 42u);

  m.h.Set("dataa", 1u);
  // With clken low, the stages hold 42 even though dataa changed.
  m.h.Set("clken", 0u);
  m.h.Cycle(3);
  EXPECT_EQ(m.h.Word("result"), 42u);

  // aclr clears the result on Evaluate alone, with no clock edge.
  m.h.Set("aclr", 1u);
  m.h.Evaluate();
  EXPECT_EQ(m.h.Word("result"), 0u);
  m.h.Set("aclr", 0u);
  m.h.Set("clken", 1u);
  // Once the undefined operand has passed both stages, every result bit is undefined.
  m.h.SetUndefined("datab");
  m.h.Cycle(2);
  EXPECT_EQ(m.h.Hex("result"), "XXXX");

  // A hostile width is not multiplied out.
  Mult huge("UNSIGNED", 0, 1 << 20);
  huge.h.Init();
  huge.h.Set("dataa", 1u);
  huge.h.Set("datab", 1u);
  huge.h.Evaluate();
  EXPECT_TRUE(huge.h.Get("result").has_x());
}

// An adder/subtractor of 4 bits.
struct AddSub {
  AddSub(const char* representation, const char* direction, int pipeline = 0) : h("zmod_lpm_add_sub") {
    h.Param("lpm_representation", representation);
    h.Param("lpm_direction", direction);
    h.Param("lpm_width", 4);
    h.Param("lpm_pipeline", pipeline);
    h.Clock("clock");
    h.Input("dataa", 4);
    h.Input("datab", 4);
    h.Output("result", 4);
    h.Output("cout", 1);
    h.Output("overflow", 1);
  }
  // Joins the three outputs as "result cout overflow", each in hex. With 4-bit data, every field
  // is a single digit.
  std::string Outputs() { return h.Hex("result") + " " + h.Hex("cout") + " " + h.Hex("overflow"); }
  ModelHarness h;
};

TEST(LpmAddSubModel, CarriesBorrowsAndOverflow) {
  struct Case {
    const char* representation;
    const char* direction;
    uint32_t a, b;
    int cin;             // -1: unconnected
    const char* outputs; // result cout overflow
  } cases[] = {
      {"UNSIGNED", "ADD", 9, 8, -1, "1 1 1"}, {"UNSIGNED", "ADD", 3, 4, -1, "7 0 0"},
      {"UNSIGNED", "ADD", 3, 4, 1, "8 0 0"},  {"UNSIGNED", "SUB", 5, 3, -1, "2 1 0"},
      {"UNSIGNED", "SUB", 3, 5, -1, "E 0 1"},                                           // borrow
      {"UNSIGNED", "SUB", 5, 3, 0, "1 1 0"},                                            // cin 0 borrows one more
      {"SIGNED", "ADD", 7, 1, -1, "8 0 1"},   {"SIGNED", "ADD", 0xF, 0xF, -1, "E 1 0"}, // -1 + -1
      {"SIGNED", "SUB", 8, 1, -1, "7 1 1"},                                             // -8 - 1
      {"SIGNED", "SUB", 2, 5, -1, "D 0 0"},
  };
  // cin is connected only when the case gives one, so -1 exercises the unconnected carry-in.
  // Traces: unsigned 9 + 8 = 17 leaves 1 with cout set; signed 7 + 1 = 8 reads as -8, so overflow
  // is set; signed 2 - 5 = -3 is D.
  for (const Case& c : cases) {
    AddSub s(c.representation, c.direction);
    if (c.cin >= 0)
      s.h.Input("cin", 1);
    s.h.Init();
    s.h.Set("dataa", c.a);
    s.h.Set("datab", c.b);
    if (c.cin >= 0)
      s.h.Set("cin", static_cast<uint32_t>(c.cin));
    s.h.Evaluate();
    EXPECT_EQ(s.Outputs(), c.outputs) << c.representation << " " << c.direction << " " << c.a << ", " << c.b;
  }
}

TEST(LpmAddSubModel, DirectionFromThePortPipelineAndUndefined) {
  // The direction parameter UNUSED leaves the add_sub port to choose. Pipeline 1 registers all
  // three outputs.
  AddSub s("UNSIGNED", "UNUSED", 1);
  s.h.Input("add_sub", 1);
  s.h.Init();
  s.h.Set("dataa", 6u);
  s.h.Set("datab", 2u);
  // add_sub 0 subtracts: 6 - 2 = 4 with cout 1, the no-borrow flag. add_sub 1 then adds, giving 8.
  s.h.Set("add_sub", 0u);
  s.h.Evaluate();
  EXPECT_EQ(s.Outputs(), "0 0 0"); // registered: nothing before the first edge
  s.h.Cycle();
  EXPECT_EQ(s.Outputs(), "4 1 0");
  s.h.Set("add_sub", 1u);
  s.h.Cycle();
  EXPECT_EQ(s.Outputs(), "8 0 0");
  // An undefined direction makes every output undefined after the edge.
  s.h.SetUndefined("add_sub");
  s.h.Cycle();
  EXPECT_EQ(s.Outputs(), "X X X");
}

// An accumulator of 4-bit data into 8 bits.
struct Accumulator {
  // Init runs inside the constructor with clken and add_sub already high, so each test starts
  // enabled and adding. All four controls are connected.
  explicit Accumulator(const char* representation, int extraLatency = 0) : h("zmod_hemaccumulate") {
    h.Param("lpm_representation", representation);
    h.Param("width_in", 4);
    h.Param("width_out", 8);
    h.Param("extra_latency", extraLatency);
    h.Clock("clock");
    for (const char* control : {"sload", "clken", "add_sub", "aclr"})
      h.Input(control, 1);
    h.Input("data", 4);
    h.Output("result", 8);
    h.Output("cout", 1);
    h.Output("overflow", 1);
    h.Init();
    h.Set("clken", 1u);
    h.Set("add_sub", 1u);
  }
  std::string Outputs() { return h.Hex("result") + " " + h.Hex("cout") + " " + h.Hex("overflow"); }
  ModelHarness h;
};

TEST(HemAccumulateModel, AccumulatesLoadsSubtractsAndClears) {
  Accumulator acc("UNSIGNED");
  ASSERT_TRUE(acc.h.Ready());
  // 3 added on each of three edges gives 9.
  acc.h.Set("data", 3u);
  acc.h.Cycle(3);
  EXPECT_EQ(acc.Outputs(), "09 0 0");
  acc.h.Set("clken", 0u);
  acc.h.Cycle(2);
  EXPECT_EQ(acc.Outputs(), "09 0 0");
  acc.h.Set("clken", 1u);
  // add_sub 0 switches to subtracting.
  acc.h.Set("add_sub", 0u);
  acc.h.Set("data", 0xAu);
  acc.h.Cycle();
  EXPECT_EQ(acc.Outputs(), "FF 0 1"); // 9 - 10 borrows
  // sload replaces the sum with data instead of adding to it.
  acc.h.Set("sload", 1u);
  acc.h.Set("data", 5u);
  acc.h.Cycle();
  EXPECT_EQ(acc.Outputs(), "05 0 0");
  // aclr clears without an edge.
  acc.h.Set("aclr", 1u);
  acc.h.Evaluate();
  EXPECT_EQ(acc.Outputs(), "00 0 0");
  acc.h.Cycle();
  EXPECT_EQ(acc.Outputs(), "00 0 0"); // holds while asserted
}

TEST(HemAccumulateModel, SignedLoadExtendsAndOverflows) {
  Accumulator acc("SIGNED");
  acc.h.Set("sload", 1u);
  // A loaded -1 is sign-extended to the 8-bit FF. Adding 7 then gives 0x106, so the result is 06
  // and the carry out is set.
  acc.h.Set("data", 0xFu); // -1
  acc.h.Cycle();
  EXPECT_EQ(acc.Outputs(), "FF 0 0");
  acc.h.Set("sload", 0u);
  acc.h.Set("data", 7u);
  acc.h.Cycle();
  EXPECT_EQ(acc.Outputs(), "06 1 0");
  for (int i = 0; i < 17; ++i)
    acc.h.Cycle(); // 6 + 17 * 7 = 125
  EXPECT_EQ(acc.Outputs(), "7D 0 0");
  // 125 + 7 = 132 = 0x84, which is above the signed 8-bit limit of 127, so overflow is set.
  acc.h.Cycle();
  EXPECT_EQ(acc.Outputs(), "84 0 1");
}

TEST(HemAccumulateModel, ExtraLatencyDelaysAndUndefinedDataSpoils) {
  Accumulator acc("UNSIGNED", 1);
  acc.h.Set("data", 2u);
  // With extra latency 1, each sum appears one edge late: 0 first, then 2.
  acc.h.Cycle();
  EXPECT_EQ(acc.h.Word("result"), 0u);
  acc.h.Cycle();
  EXPECT_EQ(acc.h.Word("result"), 2u);
  // The edge right after data becomes undefined still shows 4, the delayed sum of two defined 2s.
  // The undefined input shows on the next edge.
  acc.h.SetUndefined("data");
  acc.h.Cycle();
  EXPECT_EQ(acc.h.Word("result"), 4u);
  acc.h.Cycle();
  EXPECT_EQ(acc.h.Hex("result"), "XX");
}

// Three 4-bit operands packed on data.
struct ParallelAdd {
  // The data input packs three 4-bit operands, with operand 0 in the low digit. Init runs in the
  // constructor, and with pipeline 0 a single Evaluate gives the result.
  ParallelAdd(int widthr, int shift, const char* representation, const char* msw, const char* alignment)
      : h("zmod_parallel_add") {
    h.Param("width", 4);
    h.Param("size", 3);
    h.Param("widthr", widthr);
    h.Param("shift", shift);
    h.Param("pipeline", 0);
    h.Param("representation", representation);
    h.Param("msw_subtract", msw);
    h.Param("result_alignment", alignment);
    h.Clock("clock");
    h.Input("data", 12);
    h.Output("result", widthr);
    h.Init();
  }
  ModelHarness h;
};

TEST(ParallelAddModel, ShiftedSignedSubtractedAndAligned) {
  struct Case {
    int widthr, shift;
    const char* representation;
    const char* msw;
    const char* alignment;
    uint32_t data; // operand 2, 1, 0 as hex digits
    const char* result;
  } cases[] = {
      {6, 0, "UNSIGNED", "NO", "LSB", 0xFFF, "2D"},  // 15 * 3
      {4, 0, "UNSIGNED", "NO", "LSB", 0xFFF, "D"},   // low bits
      {4, 0, "UNSIGNED", "NO", "MSB", 0xFFF, "B"},   // 45 = 101101, top 4 of 6 bits
      {8, 1, "UNSIGNED", "NO", "LSB", 0x111, "07"},  // 1 + 2 + 4
      {8, 0, "SIGNED", "NO", "LSB", 0xF12, "02"},    // 2 + 1 - 1
      {8, 0, "SIGNED", "NO", "LSB", 0xFFF, "FD"},    // -3
      {8, 0, "UNSIGNED", "YES", "LSB", 0x235, "06"}, // 5 + 3 - 2
      {8, 0, "UNSIGNED", "YES", "LSB", 0x900, "F7"}, // 0 + 0 - 9
  };
  // For 0xFFF, the sum 15 * 3 = 45 = 0x2D fits in 6 bits. At 4 bits, LSB alignment keeps the low
  // digit D, and MSB alignment keeps 1011 = B.
  for (const Case& c : cases) {
    ParallelAdd p(c.widthr, c.shift, c.representation, c.msw, c.alignment);
    p.h.Set("data", c.data);
    p.h.Evaluate();
    EXPECT_EQ(p.h.Hex("result"), c.result) << std::hex << c.data << " " << c.representation << " " << c.alignment;
  }
}

TEST(ParallelAddModel, UndefinedDataAndHostileShift) {
  ParallelAdd p(6, 0, "UNSIGNED", "NO", "LSB");
  p.h.SetUndefined("data");
  p.h.Evaluate();
  EXPECT_EQ(p.h.Hex("result"), "XX");
  // A shift of 1 << 30 is expected to give an undefined result rather than a shifted sum.
  ParallelAdd huge(6, 1 << 30, "UNSIGNED", "NO", "LSB");
  huge.h.Set("data", 1u);
  huge.h.Evaluate();
  EXPECT_EQ(huge.h.Hex("result"), "XX");
}

// A counter of 4 bits with the given extra parameters and connected controls.
struct Counter {
  // texts are extra string parameters, and controls lists the control ports to connect. A modulus
  // of 0 leaves the full 4-bit range, since the full case wraps 15 to 0. Init and one Evaluate run
  // here, so q already shows its power-up value before any Run.
  Counter(std::vector<std::pair<const char*, const char*>> texts, std::vector<const char*> controls, int modulus = 0)
      : h("zmod_lpm_counter") {
    h.Param("lpm_width", 4);
    h.Param("lpm_modulus", modulus);
    for (const auto& [name, text] : texts)
      h.Param(name, text);
    h.Clock("clock");
    h.Input("data", 4);
    for (const char* control : controls)
      h.Input(control, 1);
    h.Output("q", 4);
    h.Output("cout", 1);
    h.Output("eq", 16);
    h.Init();
    h.Evaluate();
  }
  // Records q after each edge, so the first element is the value after one count, not the starting
  // value.
  std::vector<uint32_t> Run(int cycles) {
    std::vector<uint32_t> seen;
    for (int i = 0; i < cycles; ++i) {
      h.Cycle();
      seen.push_back(h.Word("q"));
    }
    return seen;
  }
  ModelHarness h;
};

TEST(LpmCounterModel, ModulusDirectionAndTerminalCount) {
  Counter up({}, {}, 5);
  // Modulus 5 counts 1, 2, 3, 4 and wraps to 0. After six steps q is 1, and three more steps bring
  // it to 4.
  EXPECT_EQ(up.Run(6), (std::vector<uint32_t>{1, 2, 3, 4, 0, 1}));
  up.h.Cycle(3);
  EXPECT_EQ(up.h.Word("q"), 4u);
  // At 4, the modulus terminal count, cout is set and eq is one-hot: bit 4, which is 16.
  EXPECT_EQ(up.h.Word("cout"), 1u);
  EXPECT_EQ(up.h.Word("eq"), 1u << 4);

  Counter down({{"lpm_direction", "DOWN"}}, {}, 5);
  EXPECT_EQ(down.h.Word("cout"), 1u); // 0 is the terminal count counting down
  EXPECT_EQ(down.Run(3), (std::vector<uint32_t>{4, 3, 2}));

  // The power-up value 14 shows before any edge. Counting up with updown 1 wraps 15 to 0.
  Counter full({{"lpm_pvalue", "14"}}, {"updown"});
  EXPECT_EQ(full.h.Word("q"), 14u);
  full.h.Set("updown", 1u);
  EXPECT_EQ(full.Run(3), (std::vector<uint32_t>{15, 0, 1}));
  full.h.Set("updown", 0u);
  EXPECT_EQ(full.Run(2), (std::vector<uint32_t>{0, 15}));

  // Declared used but unconnected: the port's idle value (up) wins over the parameter.
  Counter used({{"lpm_direction", "DOWN"}, {"lpm_port_updown", "PORT_USED"}}, {});
  EXPECT_EQ(used.Run(2), (std::vector<uint32_t>{1, 2}));
}

TEST(LpmCounterModel, SynchronousAndAsynchronousControlsInPriority) {
  // avalue 9 is the value for aset, and an unused svalue makes sset load all ones.
  Counter c({{"lpm_avalue", "9"}, {"lpm_svalue", "UNUSED"}},
            {"clk_en", "cnt_en", "cin", "aclr", "aset", "aload", "sclr", "sset", "sload"});
  for (const char* control : {"clk_en", "cnt_en", "cin"})
    c.h.Set(control, 1u);
  c.h.Set("data", 6u);
  // data 6 is ignored while no load is asserted, so the counter keeps counting.
  EXPECT_EQ(c.Run(2), (std::vector<uint32_t>{1, 2}));
  c.h.Set("sload", 1u);
  c.h.Set("sset", 1u);
  EXPECT_EQ(c.Run(1), (std::vector<uint32_t>{15})); // sset over sload; svalue unused sets all ones
  c.h.Set("sset", 0u);
  EXPECT_EQ(c.Run(1), (std::vector<uint32_t>{6}));
  c.h.Set("sload", 0u);
  c.h.Set("cin", 0u);
  EXPECT_EQ(c.Run(1), (std::vector<uint32_t>{6})); // no carry in, no count
  c.h.Set("clk_en", 0u);
  c.h.Set("sclr", 1u);
  EXPECT_EQ(c.Run(1), (std::vector<uint32_t>{6})); // synchronous controls wait for clk_en

  // aload takes data 3 on Evaluate alone. aset then wins over aload and gives 9, and aclr wins
  // over both and gives 0 with eq bit 0 set.
  c.h.Set("aload", 1u);
  c.h.Set("data", 3u);
  c.h.Evaluate();
  EXPECT_EQ(c.h.Word("q"), 3u);
  c.h.Set("aset", 1u);
  c.h.Evaluate();
  EXPECT_EQ(c.h.Word("q"), 9u);
  c.h.Set("aclr", 1u);
  c.h.Evaluate();
  EXPECT_EQ(c.h.Word("q"), 0u);
  EXPECT_EQ(c.h.Word("eq"), 1u);
  c.h.Set("aclr", 0u);
  c.h.Set("aset", 0u);
  c.h.Set("aload", 0u);
  c.h.Set("clk_en", 1u);
  // An undefined cnt_en makes q and every eq bit undefined after the edge.
  c.h.SetUndefined("cnt_en");
  c.h.Set("sclr", 0u);
  c.h.Set("cin", 1u);
  c.h.Cycle();
  EXPECT_EQ(c.h.Hex("q"), "X");
  EXPECT_EQ(c.h.Hex("eq"), "XXXX");
}

// A control counts only once declared connected, also when that comes after
// the counter has run: until then it reads its idle value whatever was sent.
TEST(LpmCounterModel, AControlConnectedAfterARunTakesEffect) {
  Counter c({}, {});
  EXPECT_EQ(c.Run(2), (std::vector<uint32_t>{1, 2}));
  // aclr and clk_en are not connected yet, so these values are ignored and the count goes on to 3.
  c.h.Set("aclr", 1u);
  c.h.Set("clk_en", 0u);
  EXPECT_EQ(c.Run(1), (std::vector<uint32_t>{3}));
  // Once aclr is connected, the same value clears on Evaluate.
  c.h.Input("aclr", 1);
  c.h.Set("aclr", 1u);
  c.h.Evaluate();
  EXPECT_EQ(c.h.Word("q"), 0u);
  c.h.Set("aclr", 0u);
  // Once clk_en is connected, its low value holds q at 0 until it goes high.
  c.h.Input("clk_en", 1);
  c.h.Set("clk_en", 0u);
  EXPECT_EQ(c.Run(2), (std::vector<uint32_t>{0, 0}));
  c.h.Set("clk_en", 1u);
  EXPECT_EQ(c.Run(1), (std::vector<uint32_t>{1}));
}

// Value parameters as decimal texts of any size, cut to the counter's width;
// a text that is not a number is reported and leaves the default.
TEST(LpmCounterModel, ValueTextsOfAnySize) {
  struct Case {
    int width;
    const char* name;
    const char* text;
    const char* control; // the control that loads the value, or none for the power-up value
    const char* seen;
    const char* printed;
  } cases[] = {
      {40, "lpm_pvalue", "4294967296", nullptr, "0100000000", ""},
      {40, "lpm_svalue", "4294967297", "sset", "0100000001", ""},
      {40, "lpm_avalue", "1099511627774", "aset", "FFFFFFFFFE", ""},
      {40, "lpm_pvalue", "-2", nullptr, "FFFFFFFFFE", ""},
      {130, "lpm_pvalue", "340282366920938463463374607431768211457", nullptr, "100000000000000000000000000000001", ""},
      {8, "lpm_pvalue", "300", nullptr, "2C", ""}, // wider than the counter: the low bits
      {40, "lpm_pvalue", "12x", nullptr, "0000000000",
       "zmod_lpm_counter: parameter lpm_pvalue is \"12x\", not a decimal number; its default is used\n"},
      {40, "lpm_svalue", "4294967296.0", "sset", "FFFFFFFFFF",
       "zmod_lpm_counter: parameter lpm_svalue is \"4294967296.0\", not a decimal number; its default is used\n"},
      {40, "lpm_svalue", "unused", "sset", "FFFFFFFFFF", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + c.text);
    ModelHarness h("zmod_lpm_counter");
    h.Param("lpm_width", c.width);
    h.Param(c.name, c.text);
    h.Clock("clock");
    h.Input("data", c.width);
    h.Input("cnt_en", 1);
    // Only the control that loads the case's value is connected, so the other values stay unused.
    if (c.control != nullptr)
      h.Input(c.control, 1);
    h.Output("q", c.width);
    h.Output("cout", 1);
    h.Output("eq", 16);
    // Parameter texts are reported during Init, so stdout is captured around Init only. An empty
    // expected string means no report was printed.
    testing::internal::CaptureStdout();
    h.Init();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    if (c.control != nullptr)
      h.Set(c.control, 1u);
    // svalue reaches q only through a synchronous set, so it needs an edge. pvalue and avalue show
    // on Evaluate.
    if (std::string(c.name) == "lpm_svalue")
      h.Cycle();
    else
      h.Evaluate();
    // Worked values: 4294967296 is 2^32, which is 0100000000 at 40 bits; 300 - 256 = 44 = 0x2C; -2
    // is FFFFFFFFFE in 40-bit two's complement. A rejected pvalue falls back to 0, and a rejected
    // svalue falls back to all ones, the same as "unused".
    EXPECT_EQ(h.Hex("q"), c.seen);
  }
}

TEST(GrayCounterModel, GraySequenceDirectionAndClears) {
  ModelHarness h("zmod_h_graycounter");
  h.Param("width", 3);
  h.Param("pvalue", 0);
  h.Param("lpm_type", "h_graycounter");
  h.Clock("clock");
  for (const char* control : {"clk_en", "updown", "sclr", "aclr"})
    h.Input(control, 1);
  h.Output("q", 3);
  h.Output("qbin", 3);
  h.Init();
  h.Set("clk_en", 1u);
  h.Set("updown", 1u);
  std::vector<uint32_t> gray, binary;
  for (int i = 0; i < 8; ++i) {
    h.Cycle();
    gray.push_back(h.Word("q"));
    binary.push_back(h.Word("qbin"));
  }
  // The gray code of each binary value is binary ^ (binary >> 1): 2 gives 3, 4 gives 6, and 7
  // gives 4.
  EXPECT_EQ(gray, (std::vector<uint32_t>{1, 3, 2, 6, 7, 5, 4, 0}));
  EXPECT_EQ(binary, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 0}));

  // Counting down from 0 wraps to 7.
  h.Set("updown", 0u);
  h.Cycle();
  EXPECT_EQ(h.Word("qbin"), 7u);
  h.Set("clk_en", 0u);
  h.Set("sclr", 1u);
  h.Cycle();
  EXPECT_EQ(h.Word("qbin"), 7u); // sclr waits for clk_en
  h.Set("clk_en", 1u);
  h.Cycle();
  EXPECT_EQ(h.Word("qbin"), 0u);
  h.Set("sclr", 0u);
  // From 0, two down counts give binary 6, whose gray code is 6 ^ 3 = 5.
  h.Cycle(2);
  EXPECT_EQ(h.Word("q"), 5u); // binary 6, counting down
  h.Set("aclr", 1u);
  h.Evaluate();
  EXPECT_EQ(h.Word("q"), 0u);
  // An undefined asynchronous clear makes q undefined.
  h.SetUndefined("aclr");
  h.Evaluate();
  EXPECT_EQ(h.Hex("q"), "X");
}

TEST(GrayCounterModel, PowerUpValue) {
  ModelHarness h("zmod_h_graycounter");
  h.Param("width", 4);
  h.Param("pvalue", 5);
  h.Clock("clock");
  h.Output("q", 4);
  h.Output("qbin", 4);
  h.Init();
  h.Evaluate();
  EXPECT_EQ(h.Word("qbin"), 5u);
  // Binary 5 has gray code 5 ^ 2 = 7.
  EXPECT_EQ(h.Word("q"), 7u);
  h.Cycle(); // every control unconnected: counts up
  EXPECT_EQ(h.Word("qbin"), 6u);
}

} // namespace
