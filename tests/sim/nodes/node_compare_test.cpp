// Comparators as a host sees them: the <= / < comparators and the library
// compare cell, plain and pipelined.
#include "cell_outputs_fixture.h"
#include "sim/operator_codes.h"

namespace nodes_test {
namespace {

using namespace Sim::OpCode;

// Checks comparator cells as a host would see them: each case builds a one-cell design through the
// fixture, drives its inputs, settles and reads the outputs as space-separated text in the order
// the output taps were listed. The <= / < cell picks strict or non-strict comparison from its
// equ_ok input. The library compare cell reports six relations, with the pipelined variant stepped
// edge by edge by `RunSteps`. The last test asks the manager which design inputs reach outputs
// without a register.
struct CmpCase {
  const char* what;
  Params params;
  int wa, wb;
  NUVO_UINTEGER a, b;
  int equOk; // -1: not connected
  const char* expected;
};

TEST(CmpLE, LessOrLessEqual) {
  const CmpCase cases[] = {
      {"equal, equ_ok 0", {}, 6, 6, Value(9, 6), Value(9, 6), 0, "0"},
      {"equal, equ_ok 1", {}, 6, 6, Value(9, 6), Value(9, 6), 1, "1"},
      {"equal, equ_ok unconnected: <", {}, 6, 6, Value(9, 6), Value(9, 6), -1, "0"},
      {"unsigned -8 vs 1", {{"width_a", 4}, {"width_b", 8}}, 4, 8, Value(8, 4), Value(1, 8), 1, "0"},
      {"signed -8 vs 1 (<=)", {{"signed", 1}, {"width_a", 4}, {"width_b", 8}}, 4, 8, Value(8, 4), Value(1, 8), 1, "1"},
      {"signed -8 vs 1 (<)", {{"signed", 1}, {"width_a", 4}, {"width_b", 8}}, 4, 8, Value(8, 4), Value(1, 8), 0, "1"},
      {"signed -1 (4) vs -1 (40)",
       {{"signed", 1}, {"width_a", 4}, {"width_b", 40}},
       4,
       40,
       Value(0xF, 4),
       [] {
         // -1 at 40 bits: word 0 holds bits 0 to 31 as all ones and word 1 holds bits 32 to 39 as
         // 0xFF, so the 4-bit 0xF is equal to it after sign extension and strict < gives 0.
         NUVO_UINTEGER v(0xFFFFFFFF, 40);
         v.set_word(1, 0xFF);
         return v;
       }(),
       0,
       "0"},
      {"signed -2 (40) vs -1 (4)",
       {{"signed", 1}, {"width_a", 40}, {"width_b", 4}},
       40,
       4,
       [] {
         // -2 at 40 bits, the same as -1 except bit 0, so -2 < -1 gives 1.
         NUVO_UINTEGER v(0xFFFFFFFE, 40);
         v.set_word(1, 0xFF);
         return v;
       }(),
       Value(0xF, 4),
       0,
       "1"},
      {"unsigned wide high word decides",
       {{"width", 40}},
       40,
       40,
       [] {
         // 2^32: only word 1 is set, so a exceeds b = 0xFFFFFFFF and a <= b gives 0.
         NUVO_UINTEGER v(0, 40);
         v.set_word(1, 1);
         return v;
       }(),
       Value(0xFFFFFFFF, 40),
       1,
       "0"},
      {"undefined bits ignored", {{"width", 32}}, 32, 32, Value(3, 32, 0x4), Value(3, 32), 1, "1"},
  };
  for (const CmpCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Tap> inputs = {{"dataa", c.wa}, {"datab", c.wb}};
    std::vector<std::pair<std::string, NUVO_UINTEGER>> values = {{"dataa", c.a}, {"datab", c.b}};
    // A negative equOk leaves the port unconnected; it then reads 0 and the cell compares with
    // strict <, as the third case expects.
    if (c.equOk >= 0) {
      inputs.push_back({"equ_ok", 1});
      values.push_back({"equ_ok", Value(static_cast<uint32_t>(c.equOk), 1)});
    }
    CellDesign cell(kCompareLe, c.params, inputs, {{"out", 1}});
    ASSERT_FALSE(cell.Failed());
    EXPECT_EQ(cell.Settle(values), c.expected);
    // The plain comparator settles to idle, unlike the library compare cell below.
    EXPECT_TRUE(cell.design().Node("cell")->IsIdle());
  }
}

// Settle and Outputs print these taps in this order, so an expected "1 0 0 1 1 0" reads alb, aleb
// and aneb set.
const std::vector<Tap> kLpmOutputs = {{"alb", 1}, {"aeb", 1}, {"agb", 1}, {"aleb", 1}, {"aneb", 1}, {"ageb", 1}};

TEST(LpmCompare, SixRelationsSignedOnlyOnExactText) {
  struct Case {
    NDB::ParamValue representation;
    const char* expected;
  };
  // Only the exact text "SIGNED" compares 0xF as -1. Lower case, a trailing space or the integer 1
  // all leave it unsigned, where 15 > 1 sets agb, aneb and ageb.
  const Case cases[] = {
      {"SIGNED", "1 0 0 1 1 0"},   // -1 < 1
      {"UNSIGNED", "0 0 1 0 1 1"}, // 15 > 1
      {"signed", "0 0 1 0 1 1"},   {"SIGNED ", "0 0 1 0 1 1"}, {1, "0 0 1 0 1 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.representation.ToString());
    CellDesign cell(kLpmCompare, {{"lpm_width", 4}, {"lpm_representation", c.representation}},
                    {{"dataa", 4}, {"datab", 4}}, kLpmOutputs);
    ASSERT_FALSE(cell.Failed());
    EXPECT_EQ(cell.Settle({{"dataa", Value(0xF, 4)}, {"datab", Value(1, 4)}}), c.expected);
    // Equal operands give aeb, aleb and ageb under either representation.
    EXPECT_EQ(cell.Settle({{"dataa", Value(3, 4)}, {"datab", Value(3, 4)}}), "0 1 0 1 0 1");
  }
}

TEST(LpmCompare, ClearZeroesAllAndClockEnableIsIgnored) {
  CellDesign cell(kLpmCompare, {{"lpm_width", 40}}, {{"dataa", 40}, {"datab", 40}, {"aclr", 1}, {"clken", 1}},
                  kLpmOutputs);
  ASSERT_FALSE(cell.Failed());
  // With aclr set, every output is 0 even though 1 < 2. With clken at 0, releasing the clear shows
  // the relation at once.
  EXPECT_EQ(
      cell.Settle({{"dataa", Value(1, 40)}, {"datab", Value(2, 40)}, {"aclr", Value(1, 1)}, {"clken", Value(0, 1)}}),
      "0 0 0 0 0 0");
  EXPECT_EQ(cell.Settle({{"aclr", Value(0, 1)}}), "1 0 0 1 1 0");
  EXPECT_FALSE(cell.design().Node("cell")->IsIdle());
}

// The relations of one step's operands, as alb aeb agb.
struct Step {
  uint32_t a, b;
  uint32_t clken, aclr;
  // Three of the six outputs only, to match the taps RunSteps builds.
  const char* after; // alb aeb agb after the step's clock edge
};

// Each step writes its inputs, settles (the cell samples them) and clocks once.
void RunSteps(int depth, const std::vector<Step>& steps) {
  CellDesign cell(kLpmCompare, {{"lpm_width", 8}, {"lpm_pipeline", depth}},
                  {{"dataa", 8}, {"datab", 8}, {"clken", 1}, {"aclr", 1}}, {{"alb", 1}, {"aeb", 1}, {"agb", 1}});
  ASSERT_FALSE(cell.Failed());
  EXPECT_EQ(cell.design().Node("cell")->TypeLabel(), "LPM COMP");
  int n = 0;
  std::string before = "0 0 0"; // what the empty pipeline shows
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "depth " << depth << " step " << n++);
    const std::string settled = cell.Settle(
        {{"dataa", Value(s.a, 8)}, {"datab", Value(s.b, 8)}, {"clken", Value(s.clken, 1)}, {"aclr", Value(s.aclr, 1)}});
    // Between edges the outputs hold, except that a clear acts at once.
    EXPECT_EQ(settled, s.aclr != 0 ? "0 0 0" : before);
    // One clock edge; the stages move only if clken was 1 at that edge.
    cell.design().Run(1);
    EXPECT_EQ(cell.Outputs(), s.after);
    // The settled outputs of the next step must still equal this edge's result unless that step
    // clears.
    before = cell.Outputs();
  }
}

// Operand pairs that give 1 < 2, 2 = 2 and 3 > 2.
constexpr uint32_t kLess[2] = {1, 2}, kEqual[2] = {2, 2}, kGreater[2] = {3, 2};

TEST(LpmComparePiped, DepthOneShowsWhatTheEdgeTookIn) {
  RunSteps(1, {
                  {kLess[0], kLess[1], 1, 0, "1 0 0"},
                  {kGreater[0], kGreater[1], 1, 0, "0 0 1"},
                  {kEqual[0], kEqual[1], 0, 0, "0 0 1"}, // disabled: nothing moves
                  {kEqual[0], kEqual[1], 1, 0, "0 1 0"},
                  {kLess[0], kLess[1], 1, 1, "0 0 0"}, // cleared, and the edge takes nothing
                  {kLess[0], kLess[1], 1, 0, "1 0 0"},
              });
}

TEST(LpmComparePiped, DepthThreeShowsTwoEnabledEdgesLater) {
  // Trace: the first three enabled edges take less, greater and equal, and the third edge shows
  // the first one's less. The disabled fourth edge holds. The next two show greater, then equal.
  // After the clear, the two following edges show the emptied stages, and the last one shows step
  // seven's equal.
  RunSteps(3, {
                  {kLess[0], kLess[1], 1, 0, "0 0 0"},
                  {kGreater[0], kGreater[1], 1, 0, "0 0 0"},
                  {kEqual[0], kEqual[1], 1, 0, "1 0 0"},
                  {kGreater[0], kGreater[1], 0, 0, "1 0 0"}, // disabled edge
                  {kLess[0], kLess[1], 1, 0, "0 0 1"},
                  {kLess[0], kLess[1], 1, 0, "0 1 0"},
                  {kLess[0], kLess[1], 0, 1, "0 0 0"}, // the clear empties every stage
                  {kEqual[0], kEqual[1], 1, 0, "0 0 0"},
                  {kEqual[0], kEqual[1], 1, 0, "0 0 0"},
                  {kGreater[0], kGreater[1], 1, 0, "0 1 0"},
              });
}

// Unconnected, the clear reads 0 and the clock enable 1: the pipeline runs.
TEST(LpmComparePiped, UnconnectedControlsLetThePipelineRun) {
  // Depth 2: the first edge still shows the empty pipeline, and the second shows 1 < 2.
  CellDesign cell(kLpmCompare, {{"lpm_width", 8}, {"lpm_pipeline", 2}}, {{"dataa", 8}, {"datab", 8}},
                  {{"alb", 1}, {"aeb", 1}, {"agb", 1}});
  ASSERT_FALSE(cell.Failed());
  EXPECT_EQ(cell.Settle({{"dataa", Value(1, 8)}, {"datab", Value(2, 8)}}), "0 0 0");
  cell.design().Run(1);
  EXPECT_EQ(cell.Outputs(), "0 0 0");
  cell.design().Run(1);
  EXPECT_EQ(cell.Outputs(), "1 0 0");
}

TEST(LpmComparePiped, InvalidOrOversizeDepthLeavesAnInertNode) {
  struct Case {
    int depth;
    const char* message;
  };
  const Case cases[] = {
      {-1, "Pipelined LpmCompare model given invalid pipeline depth"},
      {INT32_MAX, "LpmCompare unable to allocate pipeline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    CellDesign cell(kLpmCompare, {{"lpm_width", 8}, {"lpm_pipeline", c.depth}}, {{"dataa", 8}, {"datab", 8}},
                    {{"alb", 1}, {"aeb", 1}, {"agb", 1}});
    // Each depth gets exactly one fatal error at or above Warning. The outputs then stay 0 however
    // long the design runs.
    ASSERT_FALSE(cell.Failed()); // the build itself succeeds; the message fails set-up
    Messages reported;
    for (const auto& message : TakeMessages()) {
      // Lower levels are dropped, so informational messages do not affect the comparison.
      if (message.first >= MessageLevel::Warning)
        reported.push_back(message);
    }
    EXPECT_EQ(reported, (Messages{{MessageLevel::FatalError, c.message}}));
    EXPECT_EQ(cell.Settle({{"dataa", Value(1, 8)}, {"datab", Value(2, 8)}}), "0 0 0");
    cell.design().Run(2);
    EXPECT_EQ(cell.Outputs(), "0 0 0");
  }
}

// A design input reaches a design output without a register only through the
// plain comparators and the pipelined one's clear.
TEST(Comparators, FeedthroughAnswers) {
  Design design;
  design.Cell("piped", kLpmCompare, {{"lpm_width", 8}, {"lpm_pipeline", 2}});
  design.Cell("plain", kLpmCompare, {{"lpm_width", 8}});
  design.Cell("le", kCompareLe, {{"width", 8}});
  // "pclr" is the only name whose second letter is 'c', so it alone is one bit wide.
  for (const char* input : {"pa", "pclr", "qa", "la"})
    design.Input(input, input[1] == 'c' ? 1 : 8);
  design.Wire("piped", "dataa", 8, "(top)", "pa");
  design.Wire("piped", "aclr", 1, "(top)", "pclr");
  design.Wire("plain", "dataa", 8, "(top)", "qa");
  design.Wire("le", "dataa", 8, "(top)", "la");
  design.Output("y1", 1, "piped", "alb");
  design.Output("y2", 1, "plain", "alb");
  design.Output("y3", 1, "le", "out");
  ASSERT_FALSE(design.Build());
  // The expected list below follows this order of inputs.
  design.Manager().SetPortOrder({"pa", "pclr", "qa", "la"});
  Sim::FeedthroughMap answers;
  design.Manager().QueryFeedthrough(answers);
  std::vector<std::pair<std::string, bool>> flat;
  for (const auto& [key, through] : answers)
    flat.emplace_back(key.name, through);
  // The pipelined cell's data input does not reach y1 without a register, but its clear does. Both
  // plain cells pass their data straight through.
  EXPECT_EQ(flat,
            (std::vector<std::pair<std::string, bool>>{{"pa", false}, {"pclr", true}, {"qa", true}, {"la", true}}));
  // Setting lpm_pipeline makes the library compare cell sequential.
  EXPECT_TRUE(design.Node("piped")->IsSequential());
}

} // namespace
} // namespace nodes_test
