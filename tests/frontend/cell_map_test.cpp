// The cell library's own mapping file, as installed: it names every operator
// code the simulator knows, and the port and parameter names it gives are the
// ones the cells declare and read.
#include "common/queued_messages.h"
#include "common/scratch_dir.h"
#include "frontend/lib_module.h"
#include "frontend/tokenizer.h"
#include "frontend/vo_parser.h"
#include "frontend/xml_map_tmc.h"
#include "netdb/node.h"
#include "netdb/param_value.h"
#include "netdb/simdb.h"
#include "sim/manager.h"
#include "sim/node_base.h"
#include "sim/operator_code_table.h"

#include "sim/model_dll_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kMapPath = std::string(TAMSIL_TEST_ROOT) + "/trellion/share/tamsil_cells.xml";

// One module as the file spells it out.
struct CellEntry {
  std::string name;
  int code = 0;
  std::map<std::string, std::string> params; // netlist name -> database name
  std::vector<std::pair<std::string, std::string>> inputs, outputs, clocks;
};

// The value of attribute="value" in a line; "" when absent.
std::string Attribute(const std::string& line, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const size_t at = line.find(key);
  if (at == std::string::npos)
    return std::string();
  const size_t start = at + key.size();
  return line.substr(start, line.find('"', start) - start);
}

// A plain reading of the file, independent of the mapping reader.
std::vector<CellEntry> ReadEntries() {
  std::vector<CellEntry> entries;
  std::ifstream file(kMapPath);
  std::string line;
  while (std::getline(file, line)) {
    const auto pair = std::make_pair(Attribute(line, "Name"), Attribute(line, "DbName"));
    if (line.find("<Module VName") != std::string::npos)
      entries.push_back({Attribute(line, "VName"), std::stoi(Attribute(line, "Id")), {}, {}, {}, {}});
    else if (line.find("<Param ") != std::string::npos)
      entries.back().params.insert(pair);
    else if (line.find("<InpPort ") != std::string::npos)
      entries.back().inputs.push_back(pair);
    else if (line.find("<OutPort ") != std::string::npos)
      entries.back().outputs.push_back(pair);
    else if (line.find("<ClkPort ") != std::string::npos)
      entries.back().clocks.push_back(pair);
  }
  return entries;
}

std::vector<int> KnownCodes() {
  std::vector<int> codes;
  for (int code = 1; code <= 114; ++code) {
    if (code <= 19 || (code >= 21 && code <= 23) || code >= 100)
      codes.push_back(code);
  }
  return codes;
}

// Records the parameter names a cell asks for while it is made.
struct AskedNames {
  std::set<std::string> names;
  int Ask(const char* name, NDB::ParamValue* /*value*/) {
    if (name != nullptr)
      names.insert(name);
    return 0;
  }
};

TEST(CellMapTest, EveryKnownCodeHasOneModuleThatTheReaderAgreesWith) {
  ClearQueuedMessages();
  XmlMapTmc map(kMapPath);
  ASSERT_EQ(map.Load(), 1);
  const std::vector<CellEntry> entries = ReadEntries();
  std::set<int> codes;
  for (const CellEntry& entry : entries) {
    EXPECT_TRUE(codes.insert(entry.code).second) << "code " << entry.code << " twice";
    LibModule* module = map.GetModule(entry.name);
    ASSERT_NE(module, nullptr) << entry.name;
    EXPECT_EQ(module->GetId(), entry.code);
    for (const auto& [name, dbName] : entry.params)
      EXPECT_EQ(module->GetParamMapping(name), dbName) << entry.name << "." << name;
    for (const auto& [name, dbName] : entry.inputs) {
      EXPECT_EQ(module->GetInputMapping(name), dbName) << entry.name << "." << name;
      EXPECT_FALSE(module->IsClockInput(name)) << entry.name << "." << name;
    }
    for (const auto& [name, dbName] : entry.outputs)
      EXPECT_EQ(module->GetOutputMapping(name), dbName) << entry.name << "." << name;
    for (const auto& clock : entry.clocks)
      EXPECT_TRUE(module->IsClockInput(clock.first)) << entry.name << "." << clock.first;
  }
  const std::vector<int> known = KnownCodes();
  EXPECT_EQ(codes, std::set<int>(known.begin(), known.end()));
  EXPECT_TRUE(TakeMessages().empty());
}

// Every name a netlist uses for a module, a parameter or a port is a word the
// tokenizer reads as an identifier: a keyword there cannot be written.
TEST(CellMapTest, NetlistNamesAreIdentifiersNotKeywords) {
  auto isIdentifier = [](const std::string& name) {
    if (name.empty() || !Parser::Tokenizer::IsLetter(name[0]) || Parser::Tokenizer::KeywordCode(name.c_str()) != 0)
      return false;
    for (const char c : name) {
      if (!Parser::Tokenizer::IsLetter(c) && !Parser::Tokenizer::IsDigit(c) && c != '_')
        return false;
    }
    return true;
  };
  const std::vector<CellEntry> entries = ReadEntries();
  ASSERT_FALSE(entries.empty());
  for (const CellEntry& entry : entries) {
    EXPECT_TRUE(isIdentifier(entry.name)) << entry.name;
    for (const auto& param : entry.params)
      EXPECT_TRUE(isIdentifier(param.first)) << entry.name << "." << param.first;
    for (const auto& ports : {entry.inputs, entry.outputs, entry.clocks}) {
      for (const auto& port : ports)
        EXPECT_TRUE(isIdentifier(port.first)) << entry.name << "." << port.first;
    }
  }
}

// The dual-port RAM's data and output registers are set from a netlist under
// names of their own and stored under the model file's names.
TEST(CellMapTest, DualPortRamRegistersAreSetFromANetlist) {
  ClearQueuedMessages();
  ScratchDir scratch;
  const std::string netlist = scratch.File("ram.vo");
  std::ofstream(netlist) << "module ram (d, q);\n  input [7:0] d;\n  output [7:0] q;\n  wire [7:0] w;\n"
                            "  lpm_ram_dp r (.data(d), .q(w));\n"
                            "  defparam r.width = 8, r.indata = \"UNREGISTERED\", r.outdata = \"UNREGISTERED\";\n"
                            "  assign q = w;\nendmodule\n";
  NDB::SimDB db;
  VoParser parser(netlist, kMapPath, &db);
  ASSERT_EQ(parser.Parse(), 1);
  NDB::Node* node = db.GetNode("r");
  ASSERT_NE(node, nullptr);
  for (const char* name : {"input", "output"}) {
    NDB::ParamValue value;
    ASSERT_TRUE(node->GetParameterValue(name, &value)) << name;
    EXPECT_EQ(value.GetText(), "UNREGISTERED") << name;
  }
  TakeMessages();
}

// The parameters by which the operator-code table chooses among a code's classes.
const std::map<int, std::vector<std::string>> kTestedByTable = {
    {1, {"array_width"}}, {2, {"array_width"}},    {3, {"width_datain"}},   {4, {"signed", "width_o"}},
    {5, {"signed"}},      {6, {"width_datain"}},   {7, {"width_datain"}},   {8, {"signed"}},
    {9, {"width_data"}},  {10, {"signed"}},        {12, {"width_data"}},    {13, {"signed"}},
    {14, {"signed"}},     {103, {"lpm_pipeline"}}, {112, {"lpm_pipeline"}},
};

// Codes from 100 up whose cells the simulator evaluates itself.
const std::set<int> kBuiltInAbove100 = {103, 105, 111, 112};

// Makes the cell as the table would and returns the parameter names its class
// asked for; the node is left in the manager for port lookups.
std::set<std::string> MakeCell(const CellEntry& entry, const Sim::OperatorCodeRow& row, int testedValue,
                               Sim::Manager* manager, Sim::Node_Base** node) {
  NDB::SimDB db;
  NDB::Node* dbNode = db.NewNode(entry.name);
  dbNode->OperatorCode() = entry.code;
  const auto tested = kTestedByTable.find(entry.code);
  if (testedValue != 0 && tested != kTestedByTable.end()) {
    for (const std::string& name : tested->second)
      dbNode->SetParameter(name, NDB::ParamValue(testedValue));
  }
  AskedNames asked;
  const Sim::NodeRequest request{manager, entry.name, NDB::ParamQuery(&asked, &AskedNames::Ask), *dbNode};
  *node = row.make(request);
  return asked.names;
}

// Each cell the simulator can make declares every port the file names, and the
// file lists exactly the parameters its classes read or the table tests (every
// class of a code is made once). Cells whose class is not built are left out,
// and so are the ports (and parameters read after the load) of model-backed
// cells whose model library is not installed.
TEST(CellMapTest, PortAndParameterNamesAreTheCellsOwn) {
  ClearQueuedMessages();
  // Load the installed model libraries, so model-backed cells are checked too.
  Sim::ModelDllPath() = std::string(TAMSIL_TEST_ROOT) + "/bin";
  int checked = 0;
  for (const CellEntry& entry : ReadEntries()) {
    const Sim::OperatorCodeRow* row = Sim::FindOperatorCode(entry.code);
    if (row == nullptr)
      continue;
    std::set<std::string> read;
    bool hasPorts = true;
    for (const int testedValue : {0, 1, 8, 40}) {
      Sim::Manager manager("cells");
      Sim::Node_Base* node = nullptr;
      const std::set<std::string> asked = MakeCell(entry, *row, testedValue, &manager, &node);
      ASSERT_NE(node, nullptr) << entry.name;
      read.insert(asked.begin(), asked.end());
      TakeMessages();
      size_t listed = 0;
      for (const auto& ports : {entry.inputs, entry.outputs}) {
        for (const auto& port : ports) {
          node->FindPort(port.second);
          ++listed;
        }
      }
      const size_t missing = TakeMessages().size();
      // A model-backed cell whose model library is not installed declares no port at all.
      if (missing == listed && entry.code >= 100 && !kBuiltInAbove100.count(entry.code))
        continue;
      // The multiply-add cell declares one of three port sets by its device
      // family; the file lists them all.
      if (entry.code == 109)
        continue;
      hasPorts = hasPorts && missing == 0;
      EXPECT_TRUE(hasPorts) << entry.name << " (" << testedValue << ") lacks a port the file names";
    }
    if (read.empty() && !entry.params.empty())
      continue; // a model library that is not installed
    ++checked;
    const auto tested = kTestedByTable.find(entry.code);
    if (tested != kTestedByTable.end())
      read.insert(tested->second.begin(), tested->second.end());
    std::set<std::string> listed;
    for (const auto& param : entry.params)
      listed.insert(param.second);
    EXPECT_EQ(read, listed) << entry.name;
  }
  Sim::ModelDllPath().clear();
  EXPECT_GT(checked, 0);
}

} // namespace
