// Flip-flops (code 1) and the latch (code 23) as a host sees them: values are
// written to design inputs, the manager runs whole cycles (or 0 to settle
// without a clock) and design outputs are read.
#include "design_fixture.h"
#include "sim/operator_codes.h"
#include "sim/port_in.h"

namespace nodes_test {
namespace {

using namespace Sim::OpCode;

// One step of a register scenario: inputs written, cycles run, output expected.
struct Step {
  std::vector<std::pair<std::string, uint32_t>> writes;
  int cycles;
  const char* q;
};

// A flip-flop "ff" with every named control wired from a design input of the
// same name (width W) and its dataout on the design output "q".
Design& RegisterDesign(Design& design, const Params& params, int width, const std::vector<std::string>& controls) {
  design.Cell("ff", kDffe, params);
  for (const std::string& port : controls) {
    design.Input(port, width);
    design.Wire("ff", port, width, "(top)", port);
  }
  design.Output("q", width, "ff", "dataout");
  return design;
}

void RunSteps(Design& design, const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    for (const auto& [input, value] : steps[i].writes)
      design.Write(input, value);
    design.Run(steps[i].cycles);
    EXPECT_EQ(design.Read("q"), steps[i].q);
  }
}

// A value written before a run is sampled during that run's propagation and
// appears after the next clock; a settle (run 0) never clocks.
TEST(FlipFlop, SampleThenClockTiming) {
  for (const Params& params : {Params{}, Params{{"array_width", 4}}}) {
    const bool bus = !params.empty();
    SCOPED_TRACE(bus ? "Node_DFFE" : "Node_DFFE_Bit");
    Design design;
    RegisterDesign(design, params, bus ? 4 : 1, {"datain"});
    ASSERT_FALSE(design.Build());
    EXPECT_EQ(design.Node("ff")->TypeLabel(), bus ? "DFFE REG" : "DFFE BIT");
    const char* one = bus ? "1" : "1";
    RunSteps(design, {
                         {{{"datain", 1}}, 1, "0"}, // first clock precedes the first sample
                         {{}, 1, one},
                         {{{"datain", 0}}, 0, one}, // settle: sampled, not clocked
                         {{}, 0, one},
                         {{}, 1, "0"},
                         {{{"datain", 1}}, 2, one},
                     });
  }
}

TEST(FlipFlop, BitAsyncPriorityAndEnable) {
  Design design;
  RegisterDesign(design, {}, 1, {"datain", "adata", "preset", "clear", "aload", "ena"});
  ASSERT_FALSE(design.Build());
  RunSteps(design, {
                       {{{"ena", 1}, {"preset", 1}, {"clear", 1}}, 0, "1"}, // preset wins, no clock needed
                       {{{"preset", 0}}, 0, "0"},                           // clear acts at once
                       {{{"datain", 1}}, 1, "0"},                           // held by clear across the edge
                       {{{"clear", 0}, {"aload", 1}, {"adata", 1}, {"datain", 0}}, 0, "1"},
                       {{}, 1, "1"},             // the load holds the state: the edge keeps it
                       {{{"aload", 0}}, 1, "1"}, // datain is sampled only now
                       {{}, 1, "0"},
                       {{{"datain", 1}, {"ena", 0}}, 2, "0"}, // disabled: the edge keeps the state
                       {{{"ena", 1}}, 2, "1"},
                   });
}

// Bus controls act bit by bit: a preset bit sets its bit, a clear bit clears
// its bit, a load bit takes its adata bit, preset > clear > load per bit, and
// bits without a control clock normally.
TEST(FlipFlop, BusAsyncControlsBitByBit) {
  Design design;
  RegisterDesign(design, {{"array_width", 4}}, 4, {"datain", "adata", "preset", "clear", "aload", "ena"});
  ASSERT_FALSE(design.Build());
  RunSteps(design, {
                       {{{"ena", 0xF}, {"datain", 0x2}}, 2, "2"},
                       {{{"preset", 0x5}}, 0, "7"}, // at once, without a clock
                       {{{"preset", 0}, {"clear", 0x3}}, 0, "4"},
                       {{{"preset", 0x4}, {"clear", 0xC}}, 0, "4"}, // bit 2: preset wins over clear
                       {{{"preset", 0}, {"clear", 0x1}, {"datain", 0xF}}, 0, "4"},
                       {{}, 1, "E"}, // bit 0 held clear, the others clock
                       {{{"clear", 0}, {"aload", 0x6}, {"adata", 0x2}}, 0, "A"},
                       {{{"datain", 0x0}}, 0, "A"},
                       {{}, 1, "2"}, // loaded bits hold, the others clock 0
                       {{{"aload", 0}, {"ena", 0x3}, {"datain", 0x7}}, 0, "2"},
                       {{}, 1, "3"}, // only the enabled bits load
                   });
}

// An asserted control bit that is also undefined follows the undefined-bit
// rules of OR and AND NOT: the state bit turns undefined unless it already has
// the value the control gives.
TEST(FlipFlop, BusUndefinedControlBitsLeaveUndefinedState) {
  Design design;
  RegisterDesign(design, {{"array_width", 32}}, 32, {"datain", "preset", "clear"});
  ASSERT_FALSE(design.Build());
  design.Write("preset", 0u);
  design.Write("clear", 0u);
  design.Write("datain", 0x0Fu);
  design.Run(2);
  EXPECT_EQ(design.Read("q"), "0000000F");
  design.Write("preset", Value(0x11, 32, 0x11)); // bit 0 already 1; bit 4 was 0
  design.Run(0);
  EXPECT_EQ(design.Read("q"), "000000XF");
  design.Write("preset", 0u);
  design.Write("clear", Value(0x101, 32, 0x101)); // bit 0 was 1; bit 8 already 0
  design.Run(0);
  EXPECT_EQ(design.Read("q"), "000000XX");
  TakeMessages();
}

// Undefined enable, data and clear bits of a wide register, one case per bit
// (case k at bit 4k, so hex digit k from the right shows it). The edge follows
// (enable AND data) OR (NOT enable AND state) bit by bit with the undefined-bit
// rules of AND and OR: an undefined enable leaves a bit defined only where state
// and data are both known 0, whatever the value plane under the undefined bit.
TEST(FlipFlop, WideRegisterUndefinedEnableAndClearTable) {
  struct Case {
    char held, data, ena, clear; // '0', '1', 'X' (value-plane 1 under it) or 'x' (0 under it)
    char expected;
  };
  const Case cases[] = {
      {'1', '0', 'X', '0', 'X'}, // may have sampled 0: not 0
      {'1', '0', 'x', '0', 'X'}, // the value plane under the X does not count
      {'0', '1', 'X', '0', 'X'}, // may have sampled 1
      {'1', '1', 'X', '0', 'X'}, // X AND 1 OR X AND 1
      {'0', '0', 'x', '0', '0'}, // both known 0
      {'1', '0', '0', '0', '1'}, // disabled: holds
      {'0', 'X', '0', '0', '0'}, // disabled: undefined data not taken
      {'0', 'X', '1', '0', 'X'}, // enabled: undefined data taken
      {'1', '1', '1', 'X', 'X'}, // a clear that may act on a 1
      {'0', '0', '1', 'X', '0'}, // a clear that may act on a 0
  };
  constexpr int kWidth = 4 * (sizeof cases / sizeof cases[0]);
  auto pattern = [&](char Case::*field) {
    NUVO_UINTEGER value(0u, kWidth);
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
      const char c = cases[k].*field;
      if (c == '1' || c == 'X')
        value.set_bit(static_cast<int>(4 * k), 1);
      if (c == 'X' || c == 'x')
        value.set_x_bit(static_cast<int>(4 * k));
    }
    return value;
  };
  std::string expected;
  for (const Case& c : cases)
    expected.insert(expected.begin(), c.expected);

  Design design;
  RegisterDesign(design, {{"array_width", kWidth}}, kWidth, {"datain", "ena", "clear"});
  ASSERT_FALSE(design.Build());
  NUVO_UINTEGER ones(0u, kWidth);
  ones = ~ones;
  design.Write("ena", ones);
  design.Write("clear", NUVO_UINTEGER(0u, kWidth));
  design.Write("datain", pattern(&Case::held));
  design.Run(2);
  ASSERT_EQ(design.Read("q"), Hex(pattern(&Case::held)));
  design.Write("datain", pattern(&Case::data));
  design.Write("ena", pattern(&Case::ena));
  design.Write("clear", pattern(&Case::clear));
  design.Run(2);
  EXPECT_EQ(design.Read("q"), expected);
  TakeMessages();
}

// The next clock edge is skipped while datain equals the state: the node's
// clock-pending bit follows its pending flag through the manager.
TEST(FlipFlop, PendingFollowsDataAgainstState) {
  for (const Params& params : {Params{}, Params{{"array_width", 8}}}) {
    Design design;
    RegisterDesign(design, params, params.empty() ? 1 : 8, {"datain"});
    ASSERT_FALSE(design.Build());
    EXPECT_FALSE(design.Node("ff")->IsIdle()); // pending from creation
    design.Write("datain", 0u);
    design.Run(1);
    EXPECT_TRUE(design.Node("ff")->IsIdle());
    EXPECT_FALSE(design.ClockPending("ff"));
    design.Write("datain", 1u);
    design.Run(0);
    EXPECT_FALSE(design.Node("ff")->IsIdle());
    EXPECT_TRUE(design.ClockPending("ff"));
    design.Run(1);
    EXPECT_EQ(design.Read("q"), params.empty() ? "1" : "01");
    // The edge leaves the flag as the last evaluation set it: clocked again,
    // changing nothing, until an input changes.
    EXPECT_TRUE(design.ClockPending("ff"));
    EXPECT_FALSE(design.Node("ff")->ClockHook());
  }
}

// A bus wider than 32 bits without an ena port is enabled in every bit: an
// unconnected wide input reads its constant at its own full width.
TEST(FlipFlop, WideBusUnconnectedEnableCoversEveryBit) {
  Design design;
  RegisterDesign(design, {{"array_width", 40}}, 40, {"datain"});
  ASSERT_FALSE(design.Build());
  NUVO_UINTEGER ones(0xFFFFFFFF, 40);
  ones.set_word(1, 0xFF);
  design.Write("datain", ones);
  design.Run(2);
  EXPECT_EQ(design.Read("q"), "FFFFFFFFFF");
}

// A wide register that held undefined bits reads as a plain number again once
// it has clocked defined data.
TEST(FlipFlop, WideRegisterLeavesUndefinedState) {
  Design design;
  RegisterDesign(design, {{"array_width", 40}}, 40, {"datain"});
  ASSERT_FALSE(design.Build());
  design.Run(2); // datain never written: all bits undefined
  EXPECT_EQ(design.Read("q"), "XXXXXXXXXX");
  EXPECT_EQ(design.ReadNumber("q"), 0); // flagged undefined
  design.Write("datain", Value(0xAB, 40));
  design.Run(2);
  EXPECT_EQ(design.Read("q"), "00000000AB");
  EXPECT_EQ(design.ReadNumber("q"), 0xAB);
  TakeMessages();
}

// Unconnected controls are never read while they stay constant 0; an inversion
// set on one after the build makes it read ones, and the next evaluation
// acts on it (narrow and wide buses).
TEST(FlipFlop, ControlInvertedAfterTheBuildActs) {
  for (const int width : {8, 48}) {
    SCOPED_TRACE(width);
    Design design;
    RegisterDesign(design, {{"array_width", width}}, width, {"datain"});
    ASSERT_FALSE(design.Build());
    design.Write("datain", 0u);
    design.Run(2);
    EXPECT_EQ(design.Read("q"), std::string(static_cast<size_t>(width / 4), '0'));
    auto* preset = dynamic_cast<Sim::Port_In*>(design.Node("ff")->FindPort("preset"));
    ASSERT_NE(preset, nullptr);
    preset->SetInversion(nullptr);
    design.Write("datain", 1u);
    design.Run(0);
    EXPECT_EQ(design.Read("q"), std::string(static_cast<size_t>(width / 4), 'F'));
  }
}

TEST(FlipFlop, OnlyAsyncControlsAreCombinationalPaths) {
  for (const Params& params : {Params{}, Params{{"array_width", 4}}}) {
    Design design;
    RegisterDesign(design, params, params.empty() ? 1 : 4, {"datain", "adata", "clear", "aload", "preset"});
    ASSERT_FALSE(design.Build());
    Sim::Node_Base* ff = design.Node("ff");
    EXPECT_TRUE(ff->IsSequential());
    EXPECT_TRUE(ff->HasCombinationalPath());
    for (const char* driver : {"clear", "aload", "preset"})
      EXPECT_TRUE(ff->IsCombinationalFrom(design.Node(driver))) << driver;
    for (const char* driver : {"datain", "adata"})
      EXPECT_FALSE(ff->IsCombinationalFrom(design.Node(driver))) << driver;
  }
}

TEST(Latch, FollowsWhileEnabledAndObeysClearAndPreset) {
  Design design;
  design.Cell("latch", kLatch);
  for (const char* port : {"datain", "latch_enable", "aclr", "apre"}) {
    design.Input(port, 1);
    design.Wire("latch", port, 1, "(top)", port);
  }
  design.Output("q", 1, "latch", "dataout");
  ASSERT_FALSE(design.Build());
  EXPECT_EQ(design.Node("latch")->TypeLabel(), "LATCH CC");
  EXPECT_FALSE(design.Node("latch")->IsIdle());
  EXPECT_FALSE(design.Node("latch")->IsSequential());
  RunSteps(design, {
                       {{{"datain", 1}}, 0, "0"}, // closed: holds its first value
                       {{{"latch_enable", 1}}, 0, "1"},
                       {{{"datain", 0}}, 0, "0"},
                       {{{"datain", 1}}, 1, "1"},
                       {{{"latch_enable", 0}, {"datain", 0}}, 1, "1"},
                       {{{"aclr", 1}, {"apre", 1}}, 0, "0"}, // clear beats preset, enable or not
                       {{{"aclr", 0}}, 0, "1"},
                       {{{"apre", 0}}, 1, "1"},
                   });
}

} // namespace
} // namespace nodes_test
