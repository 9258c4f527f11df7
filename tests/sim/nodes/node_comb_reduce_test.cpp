// Reductions as a host sees them: a database node of code 3 (OR), 7 (AND) or
// 6 (XOR), built by the graph builder, settled, its one-bit output read.
#include "design_fixture.h"

#include "sim/operator_codes.h"
#include "sim/port_in.h"
#include "support/message_queue.h"

namespace nodes_test {
namespace {

using namespace Sim::OpCode;

struct ReduceCase {
  const char* what;
  int code;
  Params params;
  int inWidth;
  NUVO_UINTEGER in;
  const char* expected;
};

TEST(CombReduce, ReducesTableOfCases) {
  const ReduceCase cases[] = {
      // No parameters: every reduction is two bits wide.
      {"or default 2 bits", kOrReduce, {}, 8, Value(0x04, 8), "0"},
      {"or default 2 bits set", kOrReduce, {}, 8, Value(0x02, 8), "1"},
      {"and default 2 bits", kAndReduce, {}, 8, Value(0xF3, 8), "1"},
      {"xor default 2 bits", kXorReduce, {}, 8, Value(0x07, 8), "0"},
      // The word AND reads only "width_datain"; the word OR takes "width".
      {"and ignores width", kAndReduce, {{"width", 8}}, 8, Value(0x03, 8), "1"},
      {"or takes width", kOrReduce, {{"width", 8}}, 8, Value(0x80, 8), "1"},
      {"or width_datain wins", kOrReduce, {{"width", 8}, {"width_datain", 4}}, 8, Value(0x80, 8), "0"},
      {"xor 3 bits odd", kXorReduce, {{"width_datain", 3}}, 3, Value(0x7, 3), "1"},
      {"xor 3 bits even", kXorReduce, {{"width_datain", 3}}, 3, Value(0x6, 3), "0"},
      {"xor 32 ones", kXorReduce, {{"width_datain", 32}}, 32, Value(0xFFFFFFFF, 32), "0"},
      {"and 32 ones", kAndReduce, {{"width_datain", 32}}, 32, Value(0xFFFFFFFF, 32), "1"},
      // Word classes read the value plane only: an undefined input reads 0.
      {"or word undefined", kOrReduce, {{"width_datain", 32}}, 32, AllX(32), "0"},
      // Wide classes fold bits 0 to W - 1 of the value plane.
      {"and 40 ones",
       kAndReduce,
       {{"width_datain", 40}},
       40,
       [] {
         NUVO_UINTEGER v(0xFFFFFFFF, 40);
         v.set_word(1, 0xFF);
         return v;
       }(),
       "1"},
      {"and 40 one zero",
       kAndReduce,
       {{"width_datain", 40}},
       40,
       [] {
         NUVO_UINTEGER v(0xFFFFFFFF, 40);
         v.set_word(1, 0x7F);
         return v;
       }(),
       "0"},
      {"or 40 high bit",
       kOrReduce,
       {{"width_datain", 40}},
       40,
       [] {
         NUVO_UINTEGER v(0, 40);
         v.set_word(1, 0x80);
         return v;
       }(),
       "1"},
      {"or 40 zero", kOrReduce, {{"width_datain", 40}}, 40, Value(0, 40), "0"},
      {"xor 40 parity",
       kXorReduce,
       {{"width_datain", 40}},
       40,
       [] {
         NUVO_UINTEGER v(0x1, 40);
         v.set_word(1, 0x3);
         return v;
       }(),
       "1"},
      // An undefined bit counts as the value its plane holds.
      {"xor 40 undefined bit", kXorReduce, {{"width_datain", 40}}, 40, Value(0x3, 40, 0x2), "0"},
  };
  for (const ReduceCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SettleCell(c.code, c.params, {{"datain", c.inWidth, c.in}}, "dataout", 1), c.expected);
    EXPECT_FALSE(HasQueuedMessage(MessageLevel::Error));
  }
}

// Narrow word reductions evaluate through a truth table: every input of every
// width up to one past the table's limit, against the reduction itself.
TEST(CombReduce, NarrowWordReductionsGiveEveryInputsResult) {
  for (const int code : {kOrReduce, kAndReduce, kXorReduce}) {
    for (int width = 1; width <= 7; ++width) {
      SCOPED_TRACE(std::to_string(code) + " width " + std::to_string(width));
      Design design;
      design.Cell("cell", code, {{"width_datain", width}});
      design.Input("a", width);
      design.Wire("cell", "datain", width, "(top)", "a");
      design.Output("y", 1, "cell", "dataout");
      ASSERT_FALSE(design.Build());
      const uint32_t all = (1u << width) - 1;
      for (uint32_t in = 0; in <= all; ++in) {
        design.Write("a", in);
        design.Run(0);
        const bool expected = code == kOrReduce ? in != 0 : code == kAndReduce ? in == all : __builtin_parity(in) != 0;
        ASSERT_EQ(design.Read("y"), expected ? "1" : "0") << "input " << in;
      }
    }
  }
}

// A word reduction chosen because "width_datain" is absent, with "width" above
// 32: one Internal Error at build, then only bits 0 to 31 are reduced.
TEST(CombReduce, WordClassAboveLimitReportsOnceAndReducesLowWord) {
  struct LimitCase {
    int code;
    const char* message;
    uint32_t low;
    uint32_t high;
    const char* expected;
  };
  const LimitCase cases[] = {
      {kOrReduce, "Small CombOr config exceeded size limits", 0, 0xFF, "0"},
      {kXorReduce, "Small CombXor config exceeded size limits", 1, 0x1, "1"},
  };
  for (const LimitCase& c : cases) {
    Design design;
    design.Cell("cell", c.code, {{"width", 40}});
    design.Input("a", 40);
    design.Wire("cell", "datain", 40, "(top)", "a");
    design.Output("y", 1, "cell", "dataout");
    ASSERT_FALSE(design.Build());
    EXPECT_EQ(design.Node("cell")->TypeLabel(), c.code == kOrReduce ? "COMB-OR " : "COMB-XOR");
    const Messages built = TakeMessages();
    int limitMessages = 0;
    for (const auto& [level, text] : built) {
      if (text == c.message) {
        EXPECT_EQ(level, MessageLevel::InternalError);
        ++limitMessages;
      }
    }
    EXPECT_EQ(limitMessages, 1);
    NUVO_UINTEGER in(c.low, 40);
    in.set_word(1, c.high);
    design.Write("a", in);
    design.Run(0);
    EXPECT_EQ(design.Read("y"), c.expected);
  }
}

// A word reduction reads its driver's word through a plan made at the link;
// an inversion set after the build must reach the next evaluation.
TEST(CombReduce, WordInputInvertedAfterTheBuild) {
  for (const int code : {kOrReduce, kAndReduce, kXorReduce}) {
    SCOPED_TRACE(code);
    Design design;
    design.Cell("cell", code, {{"width_datain", 4}});
    design.Input("a", 4);
    design.Wire("cell", "datain", 4, "(top)", "a");
    design.Output("y", 1, "cell", "dataout");
    ASSERT_FALSE(design.Build());
    design.Write("a", 0xEu);
    design.Run(0);
    EXPECT_EQ(design.Read("y"), code == kAndReduce ? "0" : "1");
    auto* datain = dynamic_cast<Sim::Port_In*>(design.Node("cell")->FindPort("datain"));
    ASSERT_NE(datain, nullptr);
    datain->SetInversion(nullptr);
    // 0xF reads 0x0 through the inversion, 0x8 reads 0x7.
    design.Write("a", 0xFu);
    design.Run(0);
    EXPECT_EQ(design.Read("y"), "0");
    design.Write("a", 0x8u);
    design.Run(0);
    EXPECT_EQ(design.Read("y"), code == kAndReduce ? "0" : "1");
  }
}

} // namespace
} // namespace nodes_test
