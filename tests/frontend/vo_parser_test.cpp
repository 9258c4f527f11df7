// The compiler driver: what it answers about a parsed design, and its messages.
#include "common/queued_messages.h"
#include "common/scratch_dir.h"
#include "frontend/input_slice_walker.h"
#include "frontend/vo_parser.h"
#include "netdb/simdb.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

const char kMap[] = R"(<Module VName="FF" Id="1">
  <PortSection n_Ports="3">
    <ClkPort C clk 0 x 0/>
    <InpPort D datain 0 x 0/>
    <OutPort Q dataout 0 x 0/>
  </PortSection>
</Module>
)";

class VoParserTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClearQueuedMessages();
    map_ = Write("cells.xml", kMap);
  }
  void TearDown() override { ClearQueuedMessages(); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = scratch_.File(name);
    std::ofstream(path) << text;
    return path;
  }

  ScratchDir scratch_;
  std::string map_;
  NDB::SimDB db_;
};

// Declarations in header order, the clock taken out; positions past either end
// answer the "no such" values.
TEST_F(VoParserTest, AccessorsDescribeTheDesign) {
  const std::string netlist = Write("top.vo", R"(module top (y, clk, b, a, z);
  input [7:0] a;
  input clk;
  input [0:0] b;
  output y;
  output [3:0] z;
  wire w;
  FF f (.C(clk), .D(a[0]), .Q(w));
  assign y = w;
  assign z = a[3:0];
endmodule
)");
  VoParser parser(netlist, map_, &db_);
  ASSERT_EQ(parser.Parse(), 1);
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(parser.GetDesignName(), "top");
  EXPECT_EQ(parser.GetNumInputs(), 2);
  EXPECT_EQ(parser.GetNumOutputs(), 2);
  EXPECT_EQ(parser.GetInputName(0), "b");
  EXPECT_EQ(parser.GetInputName(1), "a");
  EXPECT_EQ(parser.GetOutputName(0), "y");
  EXPECT_EQ(parser.GetOutputName(1), "z");
  EXPECT_EQ(parser.GetInputWidth(1), 8);
  EXPECT_EQ(parser.GetInputWidth(0), 1);
  EXPECT_TRUE(parser.InputHasRange(0));
  EXPECT_FALSE(parser.OutputHasRange(0));
  EXPECT_EQ(parser.GetOutputWidth(1), 4);
  for (int n : {-1, 2}) {
    EXPECT_EQ(parser.GetInputName(n), "***ERR***");
    EXPECT_EQ(parser.GetOutputName(n), "***ERR***");
    EXPECT_EQ(parser.GetInputWidth(n), 0);
    EXPECT_EQ(parser.GetOutputWidth(n), 0);
    EXPECT_FALSE(parser.InputHasRange(n));
  }
  EXPECT_EQ(parser.GetNumClocks(), 1);
  EXPECT_EQ(parser.GetClockList(), "clk ");
  EXPECT_EQ(parser.GetFirstClock(), "clk");
  EXPECT_EQ(parser.GetNumDerivedClocks(), 0);
  EXPECT_EQ(parser.GetDerivedClockList(), "");
  EXPECT_EQ(parser.LoadMap(), 1);
}

// The slice pass only reads: a parsed design saves to the same bytes before
// and after it.
TEST_F(VoParserTest, TheSlicePassLeavesAParsedDesignUnchanged) {
  const std::string netlist = Write("top.vo", R"(module top (clk, a, b, q);
  input clk;
  input [7:0] a;
  input [3:0] b;
  output [11:0] q;
  wire [7:0] r;
  wire s;
  FF f (.C(clk), .D({a[6:0], ~b[0]}), .Q(s));
  assign q = {b, ~a[7:4], s, 3'b1};
endmodule
)");
  VoParser parser(netlist, map_, &db_);
  ASSERT_EQ(parser.Parse(), 1);
  ASSERT_FALSE(db_.Save(scratch_.File("before.simdb")));
  InputSliceWalker walker;
  walker.Run(&db_);
  ASSERT_FALSE(db_.Save(scratch_.File("after.simdb")));
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(bytes(scratch_.File("before.simdb")), bytes(scratch_.File("after.simdb")));
  EXPECT_FALSE(bytes(scratch_.File("after.simdb")).empty());
  TakeMessages();
}

// Only the first module is compiled; every later one is named in a Warning,
// whatever it holds.
TEST_F(VoParserTest, LaterModulesAreNamedAsIgnored) {
  const std::string netlist = Write("top.vo", R"(module top (a, y);
  input a;
  output y;
  assign y = a;
endmodule
module helper (b); always @(posedge b) x <= 4'hF; endmodule
// module commented
module
  other (c);
endmodule
)");
  VoParser parser(netlist, map_, &db_);
  ASSERT_EQ(parser.Parse(), 1);
  EXPECT_EQ(parser.GetDesignName(), "top");
  EXPECT_EQ(
      TakeMessages(),
      (Messages{{MessageLevel::Warning, "The netlist holds more than one module: compiled 'top', ignored 'helper'"},
                {MessageLevel::Warning, "The netlist holds more than one module: compiled 'top', ignored 'other'"}}));
}

// A netlist that does not open: one Fatal Error, and every query answers as for
// an empty design.
TEST_F(VoParserTest, AMissingNetlistAnswersEmpty) {
  VoParser parser(scratch_.File("none.vo"), map_, &db_);
  EXPECT_EQ(parser.Parse(), 0);
  EXPECT_EQ(TakeMessages(), (Messages{{MessageLevel::FatalError, "Failed to open VO File"}}));
  EXPECT_EQ(parser.GetDesignName(), "");
  EXPECT_EQ(parser.GetNumInputs(), 0);
  EXPECT_EQ(parser.GetInputName(0), "***ERR***");
  EXPECT_EQ(parser.GetOutputWidth(0), 0);
  EXPECT_EQ(parser.GetNumClocks(), 0);
  EXPECT_EQ(parser.GetClockList(), "");
  EXPECT_EQ(parser.GetFirstClock(), "");
  EXPECT_EQ(db_.NodeCount(), 0);
}

// A grammar failure is one Fatal Error with the grammar's text; a mapping file
// that does not load adds the reader's own message first.
TEST_F(VoParserTest, FailuresBecomeOneFatalError) {
  const std::string netlist = Write("top.vo", "module top (a);\n  input a;\n  FF f (.Q(a));\nendmodule\n");
  VoParser parser(netlist, map_, &db_);
  EXPECT_EQ(parser.Parse(), 0);
  Messages messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, MessageLevel::FatalError);

  VoParser noMap(netlist, scratch_.File("none.xml"), &db_);
  EXPECT_EQ(noMap.Parse(), 0);
  messages = TakeMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].first, MessageLevel::Error);
  EXPECT_EQ(messages[1], (Messages::value_type{MessageLevel::FatalError, "Unable to load XML map file"}));
  EXPECT_EQ(noMap.LoadMap(), -1);
}

} // namespace
