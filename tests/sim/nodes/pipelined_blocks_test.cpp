// The lpm_mux cells (code 112, combinational and pipelined) and the shift
// register with taps (code 105), driven cycle by cycle as a host drives them.
#include "design_fixture.h"

#include "sim/feedthrough_key.h"
#include "sim/operator_codes.h"
#include "sim/port_base.h"

namespace nodes_test {
namespace {

using namespace Sim::OpCode;

// Four 8-bit inputs 0x11, 0x22, 0x33, 0x44, input 0 in bits 0 to 7.
constexpr uint32_t kFourInputs = 0x44332211u;

TEST(MuxConc, SelectsPackedInput) {
  const Params params = {{"lpm_width", 8}, {"lpm_size", 4}, {"lpm_widths", 32}};
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "11"},
      {2, "33"},
      {3, "44"},
      // Out of range: undefined bits over input 0's value plane, and an 8-bit
      // result holds only the value plane. Bit 31 set is out of range too.
      {4, "11"},
      {0x80000000u, "11"},
      {0xFFFFFFFFu, "11"}};
  for (const auto& [sel, expected] : cases) {
    EXPECT_EQ(
        SettleCell(kLpmMux, params, {{"data", 32, Value(kFourInputs, 32)}, {"sel", 32, Value(sel, 32)}}, "result", 8),
        expected)
        << sel;
  }
}

TEST(MuxConc, WideInputsAndUndefinedOutOfRange) {
  NUVO_UINTEGER data(0u, 96);
  for (int i = 0; i < 3; ++i)
    data.set_word(i, 0x10101010u * (i + 1));
  const Params params = {{"lpm_width", 32}, {"lpm_size", 3}, {"lpm_widths", 32}};
  const std::pair<uint32_t, const char*> cases[] = {
      {1, "20202020"}, {2, "30303030"}, {3, "XXXXXXXX"}, {0x80000001u, "XXXXXXXX"}};
  for (const auto& [sel, expected] : cases) {
    EXPECT_EQ(SettleCell(kLpmMux, params, {{"data", 96, data}, {"sel", 32, Value(sel, 32)}}, "result", 32), expected)
        << sel;
  }
  // Inputs that straddle word boundaries (12 bits each).
  EXPECT_EQ(SettleCell(kLpmMux, {{"lpm_width", 12}, {"lpm_size", 4}, {"lpm_widths", 2}},
                       {{"data", 48,
                         [] {
                           NUVO_UINTEGER v(0xCBA98765u, 48);
                           v.set_word(1, 0xFEDC);
                           return v;
                         }()},
                        {"sel", 2, Value(2, 2)}},
                       "result", 12),
            "CCB");
}

// A piped lpm_mux "mux" with data, sel, clken and aclr from design inputs and
// its result on "y".
struct PipedMux {
  explicit PipedMux(int depth, const std::vector<std::string>& controls = {"clken", "aclr"}) {
    design.Cell("mux", kLpmMux, {{"lpm_width", 8}, {"lpm_size", 4}, {"lpm_widths", 2}, {"lpm_pipeline", depth}});
    design.Input("data", 32);
    design.Input("sel", 2);
    design.Wire("mux", "data", 32, "(top)", "data");
    design.Wire("mux", "sel", 2, "(top)", "sel");
    for (const std::string& control : controls) {
      design.Input(control, 1);
      design.Wire("mux", control, 1, "(top)", control);
    }
    design.Output("y", 8, "mux", "result");
  }
  Design design;
};

struct Step {
  std::vector<std::pair<std::string, uint32_t>> writes;
  int cycles;
  const char* y;
};

void RunSteps(Design& design, const std::vector<Step>& steps) {
  for (size_t i = 0; i < steps.size(); ++i) {
    for (const auto& [input, value] : steps[i].writes)
      design.Write(input, value);
    design.Run(steps[i].cycles);
    EXPECT_EQ(design.Read("y"), steps[i].y) << "step " << i;
  }
}

// A run's clock comes before its propagation samples the inputs, so a choice
// written before Run(0) is pushed by the next clock.
TEST(MuxPiped, LatencyOneAndThree) {
  {
    PipedMux mux(1);
    ASSERT_FALSE(mux.design.Build());
    RunSteps(mux.design, {
                             {{{"data", kFourInputs}, {"sel", 2}, {"clken", 1}, {"aclr", 0}}, 0, "00"},
                             {{}, 1, "33"},
                             {{{"sel", 3}}, 1, "33"}, // the clock precedes this run's sample
                             {{}, 1, "44"},
                         });
  }
  PipedMux mux(3);
  ASSERT_FALSE(mux.design.Build());
  RunSteps(mux.design, {
                           {{{"data", kFourInputs}, {"sel", 1}, {"clken", 1}, {"aclr", 0}}, 0, "00"},
                           {{}, 1, "00"},
                           {{{"sel", 2}}, 0, "00"},
                           {{}, 1, "00"},
                           {{{"sel", 3}}, 0, "00"},
                           {{}, 1, "22"}, // the first choice after its third clock
                           {{}, 1, "33"},
                           {{}, 1, "44"},
                           {{}, 1, "44"},
                       });
}

TEST(MuxPiped, ClockEnableFreezesAndClearActsAtOnce) {
  PipedMux mux(2);
  ASSERT_FALSE(mux.design.Build());
  RunSteps(mux.design, {
                           {{{"data", kFourInputs}, {"sel", 0}, {"clken", 1}, {"aclr", 0}}, 0, "00"},
                           {{}, 1, "00"},
                           {{{"sel", 1}}, 0, "00"},
                           {{}, 1, "11"},
                           {{{"clken", 0}}, 0, "11"},
                           {{}, 3, "11"}, // disabled clocks rewrite the result from the frozen line
                           {{{"clken", 1}}, 0, "11"},
                           {{}, 1, "22"},
                           {{{"aclr", 1}}, 0, "00"}, // no clock needed
                           {{}, 2, "00"},            // held clear, the line stays empty
                           {{{"aclr", 0}, {"sel", 3}}, 0, "00"},
                           {{}, 1, "00"},
                           {{}, 1, "44"},
                       });
}

// Unconnected, clken reads 1 and aclr 0: the pipeline runs.
TEST(MuxPiped, UnconnectedControlsLeaveItRunning) {
  PipedMux mux(1, {});
  ASSERT_FALSE(mux.design.Build());
  RunSteps(mux.design, {{{{"data", kFourInputs}, {"sel", 3}}, 0, "00"}, {{}, 1, "44"}});
}

// A depth below 1 or a line too large for the state limit is refused at build
// with a Fatal Error; the node stays inert with result 0.
TEST(MuxPiped, RefusedDepthsLeaveAnInertNode) {
  for (const int depth : {-1, -2147483647 - 1, 1 << 30}) {
    PipedMux mux(depth);
    ASSERT_FALSE(mux.design.Build());
    EXPECT_EQ(mux.design.Node("mux")->TypeLabel(), "MUX PIPE");
    EXPECT_EQ(TakeReportedMessages(), (Messages{{4, "Pipelined lpm_mux model given invalid pipeline depth"}})) << depth;
    RunSteps(mux.design,
             {{{{"data", kFourInputs}, {"sel", 3}, {"clken", 1}, {"aclr", 0}}, 3, "00"}, {{{"aclr", 1}}, 1, "00"}});
  }
}

// A shift register "sr" of T taps, d stages apart, w bits, with shiftin and
// clken from design inputs; shiftout on "out", taps on "taps".
struct ShiftRegister {
  ShiftRegister(int taps, int distance, int width) {
    design.Cell("sr", kShiftTaps, {{"number_of_taps", taps}, {"tap_distance", distance}, {"width", width}});
    design.Input("shiftin", width);
    design.Input("clken", 1);
    design.Wire("sr", "shiftin", width, "(top)", "shiftin");
    design.Wire("sr", "clken", 1, "(top)", "clken");
    design.Output("out", width, "sr", "shiftout");
    design.Output("taps", width * taps, "sr", "taps");
  }
  Design design;
};

TEST(ShiftTaps, TapIsStageIPlusOneTimesDistance) {
  ShiftRegister sr(2, 2, 4);
  Design& design = sr.design;
  ASSERT_FALSE(design.Build());
  design.Write("clken", 1u);
  for (uint32_t value : {1u, 2u, 3u, 4u}) {
    design.Write("shiftin", value);
    design.Run(0);
    design.Run(1);
  }
  EXPECT_EQ(design.Read("taps"), "13"); // stage 2 = 3 low, stage 4 = 1 high
  EXPECT_EQ(design.Read("out"), "1");
  design.Write("shiftin", 5u);
  design.Run(0);
  design.Run(1);
  EXPECT_EQ(design.Read("taps"), "24");
  EXPECT_EQ(design.Read("out"), "2");
}

// Taps of 40 bits straddle words; the undefined plane travels with the value.
TEST(ShiftTaps, WideStagesCopyBothPlanes) {
  ShiftRegister sr(3, 1, 40);
  Design& design = sr.design;
  ASSERT_FALSE(design.Build());
  design.Write("clken", 1u);
  const NUVO_UINTEGER values[] = {Value(0xA, 40), Value(0xB, 40, 0xF0), Value(0xC, 40)};
  for (const NUVO_UINTEGER& value : values) {
    design.Write("shiftin", value);
    design.Run(0);
    design.Run(1);
  }
  EXPECT_EQ(design.Read("taps"), "000000000A"
                                 "00000000XB"
                                 "000000000C");
  EXPECT_EQ(design.Read("out"), "000000000A");
}

// Its first clock comes before any sample: a 0 is shifted in. With clken 0
// clocks change nothing and report nothing.
TEST(ShiftTaps, ClockEnableAndFirstClock) {
  ShiftRegister sr(1, 2, 8);
  Design& design = sr.design;
  ASSERT_FALSE(design.Build());
  design.Write("clken", 1u);
  design.Write("shiftin", 0x5Au);
  design.Run(1); // shifts in the 0 sampled at creation, then samples 0x5A
  design.Run(1);
  EXPECT_EQ(design.Read("out"), "00");
  design.Run(1);
  EXPECT_EQ(design.Read("out"), "5A");
  design.Write("shiftin", 0x77u);
  design.Write("clken", 0u);
  design.Run(3);
  EXPECT_EQ(design.Read("out"), "5A");
  EXPECT_FALSE(design.Node("sr")->ClockHook());
}

TEST(ShiftTaps, CountsBelowOneBecomeOneAndHugeSizesAreRefused) {
  {
    Design design;
    design.Cell("sr", kShiftTaps, {{"number_of_taps", 0}, {"tap_distance", -3}, {"width", 4}});
    ASSERT_FALSE(design.Build());
    EXPECT_EQ(design.Node("sr")->FindPort("taps")->GetWidth(), 4);
    EXPECT_EQ(TakeReportedMessages(), Messages{});
  }
  for (const auto& [taps, distance] : {std::pair<int, int>{1 << 20, 1 << 20}, {1 << 22, 1}, {2, 1 << 25}}) {
    ShiftRegister sr(taps, distance, 8);
    ASSERT_FALSE(sr.design.Build());
    const Messages messages = TakeReportedMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
              (std::pair<int, std::string>{4, "Shift register with taps sr given a size beyond the state limit"}));
    sr.design.Write("clken", 1u);
    sr.design.Write("shiftin", 1u);
    sr.design.Run(2);
    EXPECT_EQ(sr.design.Read("out"), "00");
  }
}

// The pipelined blocks hold state across clocks: only the piped mux's aclr
// reaches an output without one.
TEST(PipelinedBlocks, FeedthroughOnlyThroughAsyncClear) {
  PipedMux mux(2);
  Design& design = mux.design;
  design.Cell("sr", kShiftTaps, {{"width", 8}});
  design.Input("shiftin", 8);
  design.Wire("sr", "shiftin", 8, "(top)", "shiftin");
  design.Output("out", 8, "sr", "shiftout");
  ASSERT_FALSE(design.Build());
  EXPECT_TRUE(design.Node("mux")->IsSequential());
  EXPECT_TRUE(design.Node("sr")->IsSequential());
  design.Manager().SetPortOrder({"data", "sel", "clken", "aclr", "shiftin"});
  Sim::FeedthroughMap answers;
  design.Manager().QueryFeedthrough(answers);
  std::vector<std::pair<std::string, bool>> flat;
  for (const auto& [key, reaches] : answers)
    flat.emplace_back(key.name, reaches);
  EXPECT_EQ(flat, (std::vector<std::pair<std::string, bool>>{
                      {"data", false}, {"sel", false}, {"clken", false}, {"aclr", true}, {"shiftin", false}}));
}

} // namespace
} // namespace nodes_test
