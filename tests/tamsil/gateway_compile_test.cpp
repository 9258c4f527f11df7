// Compiling a netlist through the gateway's working object, then simulating the
// model file it wrote through the exported class, as a host does.
#include "common/queued_messages.h"
#include "common/scratch_dir.h"
#include "frontend/vo_parser.h"
#include "sim/operator_code_table.h"
#include "support/console.h"
#include "support/message_queue.h"
#include "tamsil/export_gateway.h"
#include "tamsil/gateway_core.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A mapping file of our own, with names unlike the installed one's, so the test
// shows that the netlist's names come from the file.
const char kTestMap[] = R"(<?xml version="1.0"?>
<Library>
<Module VName="FF" Id="1">
  <ParameterSection n_Parameters="1">
    <Param W array_width integer 1/>
  </ParameterSection>
  <PortSection n_Ports="5">
    <ClkPort C clk 0 x 0/>
    <InpPort D datain 0 x 0/>
    <InpPort E ena 1 x 0/>
    <InpPort CLR clear 2 x 0/>
    <OutPort Q dataout 0 x 0/>
  </PortSection>
</Module>
<Module VName="XORR" Id="6">
  <ParameterSection n_Parameters="1">
    <Param N width_datain integer 2/>
  </ParameterSection>
  <PortSection n_Ports="2">
    <InpPort I datain 0 x 0/>
    <OutPort O dataout 0 x 0/>
  </PortSection>
</Module>
<Module VName="ORR" Id="3">
  <ParameterSection n_Parameters="1">
    <Param N width_datain integer 2/>
  </ParameterSection>
  <PortSection n_Ports="2">
    <InpPort I datain 0 x 0/>
    <OutPort O dataout 0 x 0/>
  </PortSection>
</Module>
<Module VName="ANDR" Id="7">
  <ParameterSection n_Parameters="1">
    <Param N width_datain integer 2/>
  </ParameterSection>
  <PortSection n_Ports="2">
    <InpPort I datain 0 x 0/>
    <OutPort O dataout 0 x 0/>
  </PortSection>
</Module>
<Module VName="DEC" Id="21">
  <ParameterSection n_Parameters="2">
    <Param WI width_i integer 1/>
    <Param WO width_o integer 2/>
  </ParameterSection>
  <PortSection n_Ports="2">
    <InpPort I datain 0 x 0/>
    <OutPort O dataout 0 x 0/>
  </PortSection>
</Module>
<Module VName="ADD" Id="4">
  <ParameterSection n_Parameters="3">
    <Param WA width_a integer 1/>
    <Param WB width_b integer 1/>
    <Param WO width_o integer 1/>
  </ParameterSection>
  <PortSection n_Ports="5">
    <InpPort A dataa 0 x 0/>
    <InpPort B datab 1 x 0/>
    <InpPort CI cin 2 x 0/>
    <OutPort S dataout 0 x 0/>
    <OutPort CO cout 1 x 0/>
  </PortSection>
</Module>
</Library>
)";

// A 4-bit register with an enable, and the reductions and the decoder of it.
const char kRegisterNetlist[] = R"(// registers, reductions and a decoder
module design (clk, a, en, q, par, any, none, hot);
  input clk;
  input [3:0] a;
  input en;
  output [3:0] q;
  output par;
  output any;
  output none;
  output [15:0] hot;
  wire [3:0] r;
  wire p;
  wire o;
  wire n;
  wire [15:0] h;
  FF reg0 (.C(clk), .D(a), .E({4{en}}), .Q(r));
  defparam reg0.W = 4;
  XORR x (.I(r), .O(p));
  defparam x.N = 4;
  ORR o1 (.I({r[1:0], 2'b0}), .O(o));
  defparam o1.N = 4;
  ANDR a1 (.I(~r), .O(n));
  defparam a1.N = 4;
  DEC d (.I(r), .O(h));
  defparam d.WI = 4, d.WO = 16;
  assign q = r;
  assign par = p;
  assign any = o;
  assign none = n;
  assign hot = h;
endmodule
)";

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True for any existing path, a directory included.
bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// Compiles netlists against the fixture's own mapping file, then simulates the written model file
// through the exported gateway class.
class GatewayCompileTest : public ::testing::Test {
protected:
  // Every test starts with an empty message queue and the test mapping file written to the scratch
  // directory.
  void SetUp() override {
    ClearQueuedMessages();
    // An empty path would mean there is no scratch directory to write into.
    ASSERT_FALSE(scratch_.Path().empty());
    map_ = Write("cells.xml", kTestMap);
  }
  void TearDown() override { ClearQueuedMessages(); }

  // Overwrites any earlier file of the same name and returns its full path.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = scratch_.File(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Compiles with a fresh core; the console text goes to console_.
  std::unique_ptr<VoParser> Compile(const std::string& netlist, bool* ok, const std::string& map = "") {
    // The core lives only for this call; the returned parser has to work without it, which
    // TheParserKeepsNoDatabase checks.
    GatewayCore core;
    // An empty map argument means the fixture's map file.
    return core.CompileNetlist(netlist, map.empty() ? map_ : map, ok);
  }

  // Simulates the model: inputs by name, one step per row, outputs after each.
  std::vector<std::vector<double>> Simulate(const std::string& netlist, const std::vector<std::string>& inputs,
                                            const std::vector<std::string>& outputs,
                                            const std::vector<std::vector<double>>& rows, int cyclesPerRow = 1) {
    std::vector<std::vector<double>> results;
    ExportTamsilC_Gateway gateway;
    const std::list<std::string> inputList(inputs.begin(), inputs.end());
    gateway.ExportAddInputNames(inputList);
    gateway.ExportAddOutputNames(std::list<std::string>(outputs.begin(), outputs.end()));
    // Passed empty; this helper never reads what set-up puts into it.
    std::vector<bool> feedthrough;
    // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
    // value; the console text explains a failed set-up.
    EXPECT_FALSE(
        gateway.ExportSetupModels(netlist, false, static_cast<int>(inputs.size()), inputList, feedthrough, false))
        << console_.Text();
    // Each row gives input values by position, matching the order of `inputs`; a shorter row
    // leaves the remaining inputs as they were.
    for (const std::vector<double>& row : rows) {
      for (size_t i = 0; i < row.size(); ++i)
        gateway.ExportWriteInput(static_cast<int>(i), row[i]);
      // The outputs are read only after the row's cycles, so a row shows what its inputs give
      // after cyclesPerRow runs.
      gateway.ExportRun(cyclesPerRow);
      std::vector<double> values;
      for (size_t o = 0; o < outputs.size(); ++o)
        values.push_back(gateway.ExportReadOutput(static_cast<int>(o)));
      // One result row per input row, with the outputs in the order they were named.
      results.push_back(values);
    }
    return results;
  }

  ScratchDir scratch_;
  std::string map_;
  ConsoleCapture console_;
};

TEST_F(GatewayCompileTest, CompiledNetlistSimulates) {
  const std::string netlist = Write("design.vo", kRegisterNetlist);
  bool ok = false;
  const std::unique_ptr<VoParser> parser = Compile(netlist, &ok);
  ASSERT_TRUE(ok) << console_.Text();
  EXPECT_EQ(console_.Take(), "");
  // The compile writes its model file next to the netlist, named as the netlist path plus
  // ".simdb".
  EXPECT_TRUE(Exists(netlist + ".simdb"));
  ASSERT_NE(parser, nullptr);
  EXPECT_EQ(parser->GetDesignName(), "design");
  EXPECT_EQ(parser->GetNumInputs(), 2); // the clock is no design input
  EXPECT_EQ(parser->GetInputName(0), "a");
  EXPECT_EQ(parser->GetFirstClock(), "clk");

  // A flip-flop samples while a cycle settles and takes the sample at the next
  // clock: two cycles per row show each row's value.
  const auto results =
      Simulate(netlist, {"a", "en"}, {"q", "par", "any", "none", "hot"}, {{5, 1}, {0, 1}, {11, 1}, {6, 0}, {6, 1}}, 2);
  const std::vector<std::vector<double>> expected = {
      {5, 0, 1, 0, 32}, {0, 0, 0, 1, 1}, {11, 1, 1, 0, 2048}, {11, 1, 1, 0, 2048}, {6, 0, 1, 0, 64}};
  EXPECT_EQ(results, expected);
}

// The returned parser outlives the compile's database; a second parse is refused.
TEST_F(GatewayCompileTest, TheParserKeepsNoDatabase) {
  const std::string netlist = Write("design.vo", kRegisterNetlist);
  bool ok = false;
  const std::unique_ptr<VoParser> parser = Compile(netlist, &ok);
  ASSERT_TRUE(ok);
  console_.Take();
  // Parse returns 0 and queues exactly one internal error, since the database it would fill went
  // away with the core.
  EXPECT_EQ(parser->Parse(), 0);
  const Messages messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, MessageLevel::InternalError);
  // Names read during the compile stay available after the refused parse.
  EXPECT_EQ(parser->GetDesignName(), "design");
}

// An output of the design that is read again inside it.
TEST_F(GatewayCompileTest, ReadingADesignOutputInsideTheDesignSimulates) {
  // y is just a, and the XOR cell reads y with bit 0 inverted; for a = 3 it sees 0010, one bit
  // set, so p = 1, and for a = 14 it sees 1111, so p = 0.
  const std::string netlist = Write("loop.vo", R"(
module loop (a, y, p, z);
  input [3:0] a;
  output [3:0] y;
  output p;
  output [3:0] z;
  wire w;
  XORR x (.I({y[3:1], ~y[0]}), .O(w));
  defparam x.N = 4;
  assign y = a;
  assign p = w;
  assign z = y;
endmodule
)");
  bool ok = false;
  // Only the model file is needed here, so the returned parser is dropped at once.
  Compile(netlist, &ok);
  ASSERT_TRUE(ok) << console_.Text();
  // One cycle per row is enough, as nothing in this design is clocked.
  const auto results = Simulate(netlist, {"a"}, {"y", "p", "z"}, {{1}, {3}, {0}, {14}});
  const std::vector<std::vector<double>> expected = {{1, 0, 1}, {3, 1, 3}, {0, 1, 0}, {14, 0, 14}};
  EXPECT_EQ(results, expected);
}

TEST_F(GatewayCompileTest, AdderOfTheArithmeticCells) {
  // Skips the test when operator code 4 is not registered in the build.
  if (Sim::FindOperatorCode(4) == nullptr)
    GTEST_SKIP() << "the adder cells are not built";
  const std::string netlist = Write("sum.vo", R"(
module sum (a, b, s, c);
  input [7:0] a;
  input [7:0] b;
  output [7:0] s;
  output c;
  wire [7:0] w;
  wire k;
  ADD add (.A(a), .B(b), .CI(1'b0), .S(w), .CO(k));
  defparam add.WA = 8, add.WB = 8, add.WO = 8;
  assign s = w;
  assign c = k;
endmodule
)");
  bool ok = false;
  Compile(netlist, &ok);
  ASSERT_TRUE(ok) << console_.Text();
  // Zero cycles per row: the adder is combinational and settles without a clock; 200 + 100 = 300
  // wraps to 300 - 256 = 44 with carry 1, and 255 + 1 gives 0 with carry 1.
  const auto results = Simulate(netlist, {"a", "b"}, {"s", "c"}, {{200, 100}, {1, 2}, {255, 1}}, 0);
  const std::vector<std::vector<double>> expected = {{44, 1}, {3, 0}, {0, 1}};
  EXPECT_EQ(results, expected);
}

// A netlist that does not parse: one Fatal Error, no model file, ok false; an
// older model file stays as it was.
TEST_F(GatewayCompileTest, AFailedParseWritesNothing) {
  const std::string netlist = Write("bad.vo", "module bad (a; endmodule\n");
  // A model file left by an earlier compile, used to show that a failed parse does not touch it.
  Write("bad.vo.simdb", "old model");
  // Starting ok as true shows that the compile itself sets it to false.
  bool ok = true;
  const std::unique_ptr<VoParser> parser = Compile(netlist, &ok);
  EXPECT_FALSE(ok);
  const std::string text = console_.Take();
  // rfind at position 0 checks that the text starts with this prefix, and the find from position 1
  // below checks the prefix occurs only once, so exactly one message was printed.
  EXPECT_EQ(text.rfind("Trellion Fatal Error: bad: ", 0), 0u) << text;
  EXPECT_EQ(text.find("Trellion", 1), std::string::npos) << text;
  EXPECT_EQ(FileBytes(netlist + ".simdb"), "old model");

  ok = true;
  // A netlist path that does not exist fails the same way and creates no model file.
  Compile(scratch_.File("none.vo"), &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(console_.Take(), "Trellion Fatal Error: none: Failed to open VO File\n");
  EXPECT_FALSE(Exists(scratch_.File("none.vo.simdb")));
}

TEST_F(GatewayCompileTest, AnUnwritableModelFileGivesOkFalse) {
  const std::string netlist = Write("design.vo", kRegisterNetlist);
  // A directory standing where the model file goes makes the save fail.
  std::filesystem::create_directory(netlist + ".simdb");
  bool ok = true;
  Compile(netlist, &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(console_.Take().find("Trellion Fatal Error: design: "), std::string::npos);
}

// A mapping file named as the model file would be destroyed by the save.
TEST_F(GatewayCompileTest, TheModelFileNeverOverwritesAnInput) {
  const std::string netlist = Write("design.vo", kRegisterNetlist);
  // The mapping file is put at exactly the path the compile would save its model file to.
  const std::string map = Write("design.vo.simdb", kTestMap);
  bool ok = true;
  Compile(netlist, &ok, map);
  EXPECT_FALSE(ok);
  // The compile fails before the save, so the mapping file keeps its bytes.
  EXPECT_EQ(FileBytes(map), kTestMap);
  EXPECT_NE(console_.Take().find("Trellion Fatal Error: design: "), std::string::npos);
}

// Clock messages: several clocks warn; clocks made inside the design are an error.
TEST_F(GatewayCompileTest, ClockMessagesNameTheClocks) {
  struct Case {
    // Two names separated by one space: the first goes to f1's clock and the second to f2's.
    const char* clocks; // the connections of two flip-flops' clock ports
    const char* printed;
  };
  // Clock names that are design inputs count as clocks, while g and h are internal wires and count
  // as internally derived clocks; one repeated clock prints nothing, and "g h" prints both the
  // warning and the error.
  const Case cases[] = {
      {"clkA clkA", ""},
      {"clkA clkB",
       "Trellion Warning: top: 'top' is a multiple (2) clock system, but will be simulated as a single clock "
       "system.\ntop clocks:\n\tclkA clkB \n\n"},
      {"g g",
       "Trellion Error: top: 'top' includes 1 internally derived clock signal.\nIt will be simulated as a single "
       "clock system, so may not give correct simulation results.\ntop intenal clocks:\n\tg \n"},
      {"g h", "Trellion Warning: top: 'top' is a multiple (2) clock system, but will be simulated as a single clock "
              "system.\ntop clocks:\n\tg h \n\n"
              "Trellion Error: top: 'top' includes 2 internally derived clock signals.\nIt will be simulated as a "
              "single clock system, so may not give correct simulation results.\ntop intenal clocks:\n\tg h \n"},
  };
  for (const Case& c : cases) {
    const std::string clocks = c.clocks;
    // Splits the case at its single space into f1's and f2's clock names.
    const std::string first = clocks.substr(0, clocks.find(' '));
    const std::string second = clocks.substr(clocks.find(' ') + 1);
    // The same file is rewritten for each case, so every compile sees only that case's netlist.
    const std::string netlist = Write("top.vo", "module top (clkA, clkB, d, q);\n"
                                                "  input clkA;\n  input clkB;\n  input d;\n  output q;\n"
                                                "  wire g;\n  wire h;\n  wire m;\n  wire r;\n"
                                                "  FF f1 (.C(" +
                                                    first +
                                                    "), .D(d), .Q(m));\n"
                                                    "  FF f2 (.C(" +
                                                    second +
                                                    "), .D(m), .Q(r));\n"
                                                    "  assign q = r;\nendmodule\n");
    bool ok = false;
    Compile(netlist, &ok);
    // Both the warning and the error are only printed: the compile still succeeds.
    EXPECT_TRUE(ok) << c.clocks;
    EXPECT_EQ(console_.Take(), c.printed) << c.clocks;
  }
}

} // namespace
