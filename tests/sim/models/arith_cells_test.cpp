// The arithmetic and counter cells against the recorder library: what each
// hands its model (parameters with their names, types and values, in order)
// and which ports it declares (order, widths, what an unconnected input reads).
#include "common/recorder_library.h"
#include "common/scratch_dir.h"
#include "sim/manager.h"
#include "sim/mgr_new_node.h"
#include "sim/model_dll_path.h"
#include "sim/models/node_counter.h"
#include "sim/models/node_gray_counter.h"
#include "sim/models/node_hem_accumulate.h"
#include "sim/models/node_hem_mult_add.h"
#include "sim/models/node_lpm_add_sub.h"
#include "sim/models/node_lpm_mult.h"
#include "sim/models/node_parallel_add.h"
#include "sim/port_in.h"
#include "support/message_queue.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Directory of the built model libraries; Link points each scratch-directory library name at a
// file here.
const std::string kModelDir = std::string(TAMSIL_TEST_ROOT) + "/bin";

// Fake parameter source: each query is logged in asked, and the first pair in values with that
// name answers it, so a duplicate name after the first is never seen.
struct Params {
  using Values = std::vector<std::pair<std::string, NDB::ParamValue>>;
  // Left implicit so a braced list of name/value pairs converts straight into the Params argument
  // of Contract.
  Params(Values v = {}) : values(std::move(v)) {} // NOLINT: tests write a list of values
  Values values;
  // Every name the node queried, in call order, including names with no value; the order test
  // checks its length and order.
  std::vector<std::string> asked;
  // Linear search by exact name. On a miss it returns false and leaves *out untouched, and the
  // tests then see the cell's default value in the contract.
  bool Answer(const char* name, NDB::ParamValue* out) {
    asked.emplace_back(name);
    for (const auto& [key, value] : values) {
      if (key == name) {
        *out = value;
        return true;
      }
    }
    return false;
  }
  // Wraps this object's address with Answer. The Params has to stay alive for as long as the node
  // may call the query.
  NDB::ParamQuery Query() { return NDB::ParamQuery(this, &Params::Answer); }
};

// Each test runs against a private scratch directory. Support libraries are linked under their own
// names. Every cell's model library name is linked to the recorder, so whichever cell is built,
// the recorder logs what it was told.
class ArithCellsTest : public ::testing::Test {
protected:
  // Members are built before this body runs, so scratch_ already exists when the links are made in
  // it.
  ArithCellsTest() {
    for (const char* support : Sim::Node_ZMOD::kSupportLibraries)
      Link(support, support);
    // One name for each of the seven cells tested below; all seven load the same recorder library.
    for (const char* model : {"zmod_lpm_mult", "zmod_hemaccumulate", "zmod_lpm_add_sub", "zmod_parallel_add",
                              "zmod_lpm_counter", "zmod_hemmult_add", "zmod_h_graycounter"})
      Link(model, "zmod_recorder");
    // Set only after the links exist, so every node created in the test looks its model up among
    // them.
    Sim::ModelDllPath() = scratch_.Path();
    // Cleared here and again on teardown, so queued messages never carry over from one test to the
    // next.
    ClearQueuedMessages();
  }
  ~ArithCellsTest() override {
    ClearQueuedMessages();
    // The body runs before scratch_ is destroyed; clearing the path here stops the global from
    // naming the directory after it is gone.
    Sim::ModelDllPath().clear();
  }

  // What the model was told, one line each: "string name = "text"", "integer
  // name = n", then "port width what-it-reads-unconnected" in declaration order.
  template <typename Cell>
  std::string Contract(Params params = {}) {
    // Empties the log so only the node created next shows in the contract.
    recorder_.Reset();
    // cellN gives every node in one test a distinct name.
    Cell* node = Mgr::NewNode<Cell>(&manager_, "cell" + std::to_string(++cells_), params.Query());
    // Maps a port name to what it reads: "clock" for clocks, "out" for outputs, and for inputs the
    // name of the driver bound to them. Unconnected inputs have drivers named "(unused)", "(zero)"
    // or "(one)".
    std::map<std::string, std::string> reads;
    for (const auto& clock : node->Clocks())
      reads[clock->name] = "clock";
    // Assumes every input binding's port is a Port_In.
    for (const auto& input : node->InputBindings())
      reads[input->name] = static_cast<Sim::Port_In*>(input->port)->GetDriver()->GetName();
    for (const auto& output : node->OutputBindings())
      reads[output->name] = "out";
    std::istringstream log(recorder_.TakeLog());
    std::string line, contract;
    while (std::getline(log, line)) {
      // Drops the log's prefix up to and including the first ": ", leaving just the recorded text.
      line = line.substr(line.find(": ") + 2);
      // The creation notice itself is not part of the contract.
      if (line == "create")
        continue;
      // Port lines keep the word after "port " as the name and the last word as the width. For
      // example, an unconnected dataa with width 8 becomes "dataa 8 (unused)". A port missing from
      // reads gets an empty reading, because operator[] inserts an empty string.
      if (line.rfind("port ", 0) == 0) {
        const std::string name = line.substr(5, line.find(' ', 5) - 5);
        line = name + " " + line.substr(line.rfind(' ') + 1) + " " + reads[name];
      }
      contract += line + "\n";
    }
    return contract;
  }

  // Makes scratch/name.so a symlink to kModelDir/target.so. create_symlink throws if the link
  // already exists.
  void Link(const std::string& name, const std::string& target) {
    std::filesystem::create_symlink(kModelDir + "/" + target + ".so", scratch_.File(name + ".so"));
  }

  // Declared first, so it is destroyed last, after the manager and the nodes it owns.
  ScratchDir scratch_;
  RecorderLibrary recorder_;
  Sim::Manager manager_{"design"};
  // Counter behind the unique cell names.
  int cells_ = 0;
};

// With nothing given, all four texts come before the integers. Unconnected data inputs read
// (unused), while aclr, sum and clken read fixed levels.
TEST_F(ArithCellsTest, MultiplierPassesTextsFirst) {
  EXPECT_EQ(Contract<Sim::Node_LpmMult>(), "string lpm_representation = \"UNSIGNED\"\n"
                                           "string lpm_type = \"lpm_mult\"\n"
                                           "string lpm_hint = \"UNUSED\"\n"
                                           "string use_hhdl_implementation = \"OFF\"\n"
                                           "integer lpm_widtha = 1\n"
                                           "integer lpm_widthb = 1\n"
                                           "integer lpm_widthp = 1\n"
                                           "integer lpm_widths = 1\n"
                                           "integer lpm_pipeline = 0\n"
                                           "clock 1 clock\n"
                                           "dataa 1 (unused)\n"
                                           "datab 1 (unused)\n"
                                           "sum 1 (zero)\n"
                                           "aclr 1 (zero)\n"
                                           "clken 1 (one)\n"
                                           "result 1 out\n");
  // The integer 7 given for the text parameter lpm_representation is passed as its decimal text
  // "7". Each width follows its parameter: dataa 8, datab 6, sum 3, result 14.
  const std::string overridden = Contract<Sim::Node_LpmMult>(
      {{{"lpm_widtha", 8}, {"lpm_widthb", 6}, {"lpm_widthp", 14}, {"lpm_widths", 3}, {"lpm_representation", 7}}});
  EXPECT_NE(overridden.find("string lpm_representation = \"7\"\n"), std::string::npos) << overridden;
  EXPECT_NE(overridden.find("dataa 8 (unused)\ndatab 6 (unused)\nsum 3 (zero)\n"), std::string::npos) << overridden;
  EXPECT_NE(overridden.find("result 14 out\n"), std::string::npos) << overridden;
}

// width_in 12 sets the data port's width. width_out keeps its default of 8, which sets the result
// width.
TEST_F(ArithCellsTest, AccumulatorAndAddSubPassInReadOrder) {
  EXPECT_EQ(Contract<Sim::Node_HemAccumulate>({{{"width_in", 12}, {"extra_latency", "two"}}}),
            "string lpm_representation = \"UNSIGNED\"\n"
            "string use_wys = \"ON\"\n"
            "string lpm_hint = \"UNUSED\"\n"
            "string lpm_type = \"hemaccumulate\"\n"
            "integer width_in = 12\n"
            "integer width_out = 8\n"
            "integer extra_latency = 0\n" // an integer stored as text passes as 0
            "clock 1 clock\n"
            "cin 1 (zero)\n"
            "data 12 (unused)\n"
            "add_sub 1 (one)\n"
            "sload 1 (zero)\n"
            "clken 1 (one)\n"
            "sign_data 1 (zero)\n"
            "aclr 1 (zero)\n"
            "result 8 out\n"
            "cout 1 out\n"
            "overflow 1 out\n");
  // The single lpm_width 16 sets dataa, datab and result alike. The given direction text passes
  // through unchanged.
  EXPECT_EQ(Contract<Sim::Node_LpmAddSub>({{{"lpm_width", 16}, {"lpm_direction", "SUB"}}}),
            "string lpm_representation = \"UNSIGNED\"\n"
            "string lpm_direction = \"SUB\"\n"
            "string lpm_hint = \"UNUSED\"\n"
            "string lpm_type = \"lpm_add_sub\"\n"
            "integer lpm_width = 16\n"
            "integer lpm_pipeline = 0\n"
            "clock 1 clock\n"
            "cin 1 (zero)\n"
            "dataa 16 (unused)\n"
            "datab 16 (unused)\n"
            "add_sub 1 (one)\n"
            "clken 1 (one)\n"
            "aclr 1 (zero)\n"
            "result 16 out\n"
            "cout 1 out\n"
            "overflow 1 out\n");
}

// data is width × size wide: 4 × 2 = 8 by default.
TEST_F(ArithCellsTest, ParallelAdderRenamesAndMultipliesItsDataWidth) {
  EXPECT_EQ(Contract<Sim::Node_ParallelAdd>(), "integer width = 4\n"
                                               "integer size = 2\n"
                                               "integer widthr = 4\n"
                                               "integer shift = 0\n"
                                               "integer pipeline = 0\n"
                                               "string representation = \"UNSIGNED\"\n"
                                               "string msw_subtract = \"NO\"\n"
                                               "string result_alignment = \"LSB\"\n"
                                               "string lpm_type = \"parallel_add\"\n"
                                               "clock 1 clock\n"
                                               "data 8 (unused)\n"
                                               "aclr 1 (zero)\n"
                                               "clken 1 (one)\n"
                                               "result 4 out\n");
  // The values are given as width_in and msw but arrive as width and msw_subtract. data becomes 6
  // × 5 = 30, while result stays 4 because widthr was not given.
  const std::string wide = Contract<Sim::Node_ParallelAdd>({{{"width_in", 6}, {"size", 5}, {"msw", "YES"}}});
  EXPECT_NE(wide.find("integer width = 6\ninteger size = 5\n"), std::string::npos) << wide;
  EXPECT_NE(wide.find("string msw_subtract = \"YES\"\n"), std::string::npos) << wide;
  EXPECT_NE(wide.find("data 30 (unused)\n"), std::string::npos) << wide;
  EXPECT_NE(wide.find("result 4 out\n"), std::string::npos) << wide;
}

// width, svalue and modulus are given bare and arrive with the lpm_ prefix. The integer svalue 5
// passes as the text "5". q follows width at 9 bits, while eq stays 16 bits wide.
TEST_F(ArithCellsTest, CounterPrefixesEveryName) {
  EXPECT_EQ(Contract<Sim::Node_Counter>({{{"width", 9}, {"svalue", 5}, {"modulus", 300}}}),
            "integer lpm_width = 9\n"
            "integer lpm_modulus = 300\n"
            "string lpm_direction = \"UNUSED\"\n"
            "string lpm_avalue = \"UNUSED\"\n"
            "string lpm_svalue = \"5\"\n"
            "string lpm_pvalue = \"UNUSED\"\n"
            "string lpm_type = \"lpm_counter\"\n"
            "string lpm_hint = \"UNUSED\"\n"
            "string lpm_port_updown = \"PORT_CONNECTIVITY\"\n"
            "clock 1 clock\n"
            "data 9 (unused)\n"
            "clk_en 1 (one)\n"
            "cnt_en 1 (one)\n"
            "updown 1 (one)\n"
            "aclr 1 (zero)\n"
            "aset 1 (zero)\n"
            "aload 1 (zero)\n"
            "sclr 1 (zero)\n"
            "sset 1 (zero)\n"
            "sload 1 (zero)\n"
            "cin 1 (zero)\n"
            "q 9 out\n"
            "cout 1 out\n"
            "eq 16 out\n");
}

// Unlike the counter above, this cell's unconnected updown reads (zero).
TEST_F(ArithCellsTest, GrayCounterDefaults) {
  EXPECT_EQ(Contract<Sim::Node_GrayCounter>(), "integer width = 3\n"
                                               "integer pvalue = 0\n"
                                               "string lpm_type = \"h_graycounter\"\n"
                                               "clock 1 clock\n"
                                               "cnt_en 1 (one)\n"
                                               "clk_en 1 (one)\n"
                                               "updown 1 (zero)\n"
                                               "aclr 1 (zero)\n"
                                               "sclr 1 (zero)\n"
                                               "q 3 out\n"
                                               "qbin 3 out\n");
}

// Lines of a contract that start with prefix, and those that end with suffix.
int CountLines(const std::string& contract, const std::string& prefix, const std::string& suffix = "") {
  std::istringstream lines(contract);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    // An empty prefix matches every line, and an empty suffix compares zero characters and so
    // always matches. For example, CountLines(c, "", " out") counts every line ending in " out".
    if (line.rfind(prefix, 0) == 0 && line.size() >= suffix.size() &&
        line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
      ++count;
  }
  return count;
}

bool Has(const std::string& contract, const std::string& line) {
  // The trailing newline anchors the text at a line end, so "integer width_c = 2" does not match a
  // contract holding "integer width_c = 22".
  return contract.find(line + "\n") != std::string::npos;
}

// Rows giving 216 parameters and 34 or 39 inputs are the family names the cell recognises. Case is
// ignored and one inner space is optional, but a doubled or leading space is not. Every other
// name, and no name at all, gets the 220-parameter set with the addnsub and source inputs reading
// (unused).
TEST_F(ArithCellsTest, MultiplyAddFamilies) {
  struct Case {
    // parameters counts string plus integer lines. vInputs says whether a 22-bit datac input is
    // declared.
    const char* family; // null: not given
    int parameters, integers, inputs, outputs;
    const char* unconnected; // what addnsub1, addnsub3, sourcea and sourceb read
    const char* portAddnsub1;
    bool vInputs;
  } cases[] = {
      {nullptr, 220, 44, 24, 7, "(unused)", "PORT_CONNECTIVITY", false},
      {"Pelmora", 220, 44, 24, 7, "(unused)", "PORT_CONNECTIVITY", false},
      {"pelmora iv", 216, 44, 34, 9, "(zero)", "UNUSED", false},
      {"PeLmOrAiIi", 216, 44, 34, 9, "(zero)", "UNUSED", false},
      {"merovy", 216, 44, 34, 9, "(zero)", "UNUSED", false},
      {"DUNVIK II GX", 216, 44, 34, 9, "(zero)", "UNUSED", false},
      {"PELMORAV", 216, 44, 39, 9, "(zero)", "UNUSED", true},
      {"Pelmora V", 216, 44, 39, 9, "(zero)", "UNUSED", true},
      {"Pelmora  V", 220, 44, 24, 7, "(unused)", "PORT_CONNECTIVITY", false},
      {" Pelmora V", 220, 44, 24, 7, "(unused)", "PORT_CONNECTIVITY", false},
      {"Pelmora VI", 220, 44, 24, 7, "(unused)", "PORT_CONNECTIVITY", false},
      {"Dunvik", 220, 44, 24, 7, "(unused)", "PORT_CONNECTIVITY", false},
  };
  for (const Case& c : cases) {
    Params params;
    if (c.family != nullptr)
      params.values.push_back({"intended_device_family", c.family});
    const std::string contract = Contract<Sim::Node_HemMultAdd>(params);
    // With no family given, the contract is still expected to name the family Pelmora.
    const std::string family = c.family != nullptr ? c.family : "Pelmora";
    SCOPED_TRACE("family \"" + family + "\"");
    EXPECT_EQ(CountLines(contract, "string ") + CountLines(contract, "integer "), c.parameters);
    EXPECT_EQ(CountLines(contract, "integer "), c.integers);
    // All four clocks are declared whatever the family.
    EXPECT_EQ(CountLines(contract, "clock"), 4);
    EXPECT_EQ(CountLines(contract, "", " out"), c.outputs);
    // Only unconnected-input readings end in ")": clocks end "clock", outputs end "out", and
    // parameter lines end in a quote or a digit.
    EXPECT_EQ(CountLines(contract, "", ")"), c.inputs); // inputs read (unused), (zero) or (one)
    for (const char* input : {"addnsub1 1 ", "addnsub3 1 ", "sourcea 1 ", "sourceb 1 "})
      EXPECT_TRUE(Has(contract, input + std::string(c.unconnected))) << input;
    EXPECT_TRUE(Has(contract, "string port_addnsub1 = \"" + std::string(c.portAddnsub1) + "\""));
    EXPECT_TRUE(Has(contract, "string intended_device_family = \"" + family + "\""));
    EXPECT_EQ(Has(contract, "datac 22 (unused)"), c.vInputs);
    // port_mult0_is_saturated appears only in the 220-parameter set.
    EXPECT_EQ(Has(contract, "string port_mult0_is_saturated = \"UNUSED\""), c.parameters == 220);
  }
}

TEST_F(ArithCellsTest, MultiplyAddOrderAndOddParameters) {
  // port_addnsub1 is given explicitly although this family's default is UNUSED. loadconst_value is
  // given as an integer, and there are four multipliers with 18-bit a inputs.
  Params params({{"intended_device_family", "PelmoraV"},
                 {"port_addnsub1", "PORT_CONNECTIVITY"},
                 {"loadconst_value", 12},
                 {"number_of_multipliers", 4},
                 {"width_a", 18}});
  const std::string contract = Contract<Sim::Node_HemMultAdd>(params);

  // The family is asked for first, then the others in byte order.
  Params watched = params;
  recorder_.Reset();
  Mgr::NewNode<Sim::Node_HemMultAdd>(&manager_, "watched", watched.Query());
  // All 220 names are queried even though only 216 are passed for this family.
  ASSERT_EQ(watched.asked.size(), 220u);
  EXPECT_EQ(watched.asked[0], "intended_device_family");
  EXPECT_TRUE(std::is_sorted(watched.asked.begin() + 1, watched.asked.end()));

  // Passed in byte order, the family between loadconst_value and lpm_type.
  std::vector<std::string> passed;
  std::istringstream lines(contract);
  for (std::string line; std::getline(lines, line);) {
    // The name is the text between the first space and " = ", e.g. "width_c" from "integer width_c
    // = 22".
    if (line.rfind("string ", 0) == 0 || line.rfind("integer ", 0) == 0)
      passed.push_back(line.substr(line.find(' ') + 1, line.find(" = ") - line.find(' ') - 1));
  }
  ASSERT_EQ(passed.size(), 216u);
  // "intended_device_family" sorts before "loadconst_value" byte-wise, so the family's place is
  // out of order. It is checked separately, then removed before the sort check.
  const auto family = std::find(passed.begin(), passed.end(), "intended_device_family");
  ASSERT_NE(family, passed.end());
  EXPECT_EQ(*(family - 1), "loadconst_value");
  EXPECT_EQ(*(family + 1), "lpm_type");
  passed.erase(family);
  EXPECT_TRUE(std::is_sorted(passed.begin(), passed.end()));

  // The given value is kept even though this family would default it to UNUSED.
  EXPECT_TRUE(Has(contract, "string port_addnsub1 = \"PORT_CONNECTIVITY\"")); // the netlist wins
  EXPECT_TRUE(Has(contract, "string port_addnsub3 = \"UNUSED\""));
  EXPECT_TRUE(Has(contract, "string addnsub_multiplier_register1 = \"UNREGISTERED\""));
  EXPECT_TRUE(Has(contract, "string addnsub_multiplier_pipeline_aclr3 = \"NONE\""));
  // The integer 12 passes as its decimal text.
  EXPECT_TRUE(Has(contract, "string loadconst_value = \"12\""));
  // width_c is not given, yet arrives as 22.
  EXPECT_TRUE(Has(contract, "integer width_c = 22"));
  // dataa is 4 multipliers × 18 bits = 72. sourcea takes one bit per multiplier, and scanina and
  // scanouta follow width_a.
  EXPECT_TRUE(Has(contract, "dataa 72 (unused)"));
  EXPECT_TRUE(Has(contract, "sourcea 4 (zero)"));
  EXPECT_TRUE(Has(contract, "scanina 18 (unused)"));
  EXPECT_TRUE(Has(contract, "scanouta 18 out"));
  // The V family's inputs come after every output.
  EXPECT_LT(contract.find("chainout_sat_overflow 1 out"), contract.find("coefsel0 3 (unused)"));
  EXPECT_LT(contract.find("coefsel3 3 (unused)"), contract.find("datac 22 (unused)"));

  // A text value for loadconst_value is passed through as given.
  const std::string text = Contract<Sim::Node_HemMultAdd>({{{"loadconst_value", "ALL"}}});
  EXPECT_TRUE(Has(text, "string loadconst_value = \"ALL\""));
  // The default contract keeps loadconst_value 64, a 1-bit dataa and CLOCK0 here, where the
  // V-family contract above had UNREGISTERED.
  const std::string defaults = Contract<Sim::Node_HemMultAdd>();
  EXPECT_TRUE(Has(defaults, "string loadconst_value = \"64\""));
  EXPECT_TRUE(Has(defaults, "string lpm_type = \"hemmult_add\""));
  EXPECT_TRUE(Has(defaults, "dataa 1 (unused)"));
  EXPECT_TRUE(Has(defaults, "string addnsub_multiplier_register1 = \"CLOCK0\""));
}

TEST_F(ArithCellsTest, WithoutItsLibraryACellDeclaresNothing) {
  // Only this test's scratch copy of the link is removed; each test's fixture makes a fresh set.
  std::filesystem::remove(scratch_.File("zmod_lpm_counter.so"));
  Params none;
  Sim::Node_Counter* node = Mgr::NewNode<Sim::Node_Counter>(&manager_, "c", none.Query());
  // Without its library the node reports its model unusable and binds no ports at all.
  EXPECT_FALSE(node->IsModelUsable());
  EXPECT_TRUE(node->InputBindings().empty());
  EXPECT_TRUE(node->OutputBindings().empty());
}

} // namespace
