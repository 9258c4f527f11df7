// Nanoseconds per evaluation of one built-in cell, by family and data width.
// Each cell is made the way the graph builder makes it (its operator-code row
// and a database node's parameters); every input is driven by an output port
// of its own width, and each iteration flips the data inputs between two sets
// of values, so every evaluation sees new operands.
//
// To add a family, add a row to kFamilies: its operator code, the parameters
// that take the data width, any fixed parameters, and the inputs held at a
// constant word (controls); every other input gets varying data. A clocked
// family is also clocked after each evaluation.
#include "netdb/node.h"
#include "netdb/simdb.h"
#include "sim/manager.h"
#include "sim/node_base.h"
#include "sim/operator_code_table.h"
#include "sim/port_out.h"
#include "support/message_queue.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Family {
  const char* name;
  int code;
  std::vector<const char*> widthParams;           // each set to the data width
  std::vector<std::pair<const char*, int>> fixed; // other parameters
  std::vector<std::pair<const char*, uint32_t>> controls;
  bool clocked = false;
};

const Family kFamilies[] = {
    {"or", 3, {"width_datain"}, {}, {}},
    {"add", 4, {"width"}, {}, {{"cin", 1}}},
    {"add_signed", 4, {"width"}, {{"signed", 1}}, {{"cin", 1}}},
    {"mul", 5, {"width"}, {}, {}},
    {"mul_signed", 5, {"width"}, {{"signed", 1}}, {}},
    {"addsub", 8, {"width"}, {}, {{"flag", 1}}},
    {"addsub_signed", 8, {"width"}, {{"signed", 1}}, {{"flag", 0}}},
    {"cmp_le", 10, {"width"}, {}, {{"equ_ok", 1}}},
    {"cmp_le_signed", 10, {"width"}, {{"signed", 1}}, {{"equ_ok", 0}}},
    {"div", 13, {"width"}, {}, {}},
    {"div_signed", 13, {"width"}, {{"signed", 1}}, {}},
    {"mod", 14, {"width"}, {}, {}},
    {"mod_signed", 14, {"width"}, {{"signed", 1}}, {}},
    {"lpm_compare", 103, {"lpm_width"}, {}, {{"aclr", 0}, {"clken", 1}}},
    {"lpm_compare_piped", 103, {"lpm_width"}, {{"lpm_pipeline", 2}}, {{"aclr", 0}, {"clken", 1}}},
    {"abs", 111, {"lpm_width"}, {}, {}},
    {"mux2_simple", 2, {"data_width"}, {}, {}},
    {"mux2_per_bit", 2, {"array_width"}, {}, {}},
    {"bus_mux2", 22, {"width"}, {}, {}},
    {"bit_pick", 12, {"width_data"}, {{"width_select", 8}}, {{"select", 5}}},
    {"selector", 9, {"width_sel", "width_data"}, {}, {}},
    {"shl_fill", 15, {"width"}, {}, {{"amount", 3}, {"fill", 1}}},
    {"shr_arith", 16, {"width"}, {{"fill", 2}}, {{"amount", 3}}},
    {"rol", 17, {"width"}, {}, {{"amount", 3}}},
    {"lpm_mux", 112, {"lpm_width"}, {{"lpm_size", 4}, {"lpm_widths", 2}}, {{"sel", 2}}},
    {"lpm_mux_piped",
     112,
     {"lpm_width"},
     {{"lpm_size", 4}, {"lpm_widths", 2}, {"lpm_pipeline", 2}},
     {{"sel", 2}, {"aclr", 0}, {"clken", 1}},
     true},
    {"dffe", 1, {"array_width"}, {}, {{"preset", 0}, {"clear", 0}, {"aload", 0}, {"sclr", 0}, {"sload", 0}}, true},
    {"shift_taps", 105, {"width"}, {{"number_of_taps", 4}, {"tap_distance", 3}}, {{"aclr", 0}, {"clken", 1}}, true},
};

const int kWidths[] = {8, 32, 64, 128};

// One cell with a driver per input and two sets of data values.
class CellBench {
public:
  CellBench(const Family& family, int width) : manager_("bench") {
    NDB::Node* dbNode = db_.NewNode("cell");
    dbNode->OperatorCode().Set(family.code);
    for (const char* name : family.widthParams)
      dbNode->SetParameter(name, width);
    for (const auto& [name, value] : family.fixed)
      dbNode->SetParameter(name, value);
    const Sim::OperatorCodeRow* row = Sim::FindOperatorCode(family.code);
    if (row == nullptr)
      return;
    const Sim::NodeRequest request{&manager_, dbNode->GetName(), NDB::ParamQuery(dbNode, &NDB::Node::GetParameterValue),
                                   *dbNode};
    node_ = row->make(request);
    if (node_ != nullptr)
      DriveInputs(family);
    ClearQueuedMessages();
  }

  Sim::Node_Base* node() const { return node_; }

  // Writes value set `which` into every data driver.
  void Load(int which) {
    for (Data& data : data_)
      data.driver->SetValue(data.values[which]);
  }

private:
  struct Data {
    Sim::Port_Base* driver;
    NUVO_UINTEGER values[2];
  };

  static std::unique_ptr<Sim::Port_Base> MakeDriver(int width) {
    if (width >= 32)
      return std::make_unique<Sim::Port_Out_Con>("d", nullptr, width);
    return std::make_unique<Sim::Port_Out_Con_Int>("d", nullptr, width);
  }

  void DriveInputs(const Family& family) {
    for (Sim::Port_Base* input : node_->Inputs()) {
      drivers_.push_back(MakeDriver(input->GetWidth()));
      Sim::Port_Base* driver = drivers_.back().get();
      input->SetDriver(driver);
      const uint32_t* control = FindControl(family, input->GetName());
      if (control != nullptr) {
        driver->SetValueInt(*control);
        continue;
      }
      Data data{driver, {NUVO_UINTEGER(0u, input->GetWidth()), NUVO_UINTEGER(0u, input->GetWidth())}};
      for (NUVO_UINTEGER& value : data.values) {
        value.randomize();
        value.set_bit(0, 1); // never a zero divisor
      }
      data_.push_back(std::move(data));
    }
  }

  static const uint32_t* FindControl(const Family& family, const std::string& port) {
    for (const auto& [name, value] : family.controls) {
      if (port == name)
        return &value;
    }
    return nullptr;
  }

  // The drivers outlive the manager, which deletes the node and its inputs.
  NDB::SimDB db_;
  std::vector<std::unique_ptr<Sim::Port_Base>> drivers_;
  std::vector<Data> data_;
  Sim::Manager manager_;
  Sim::Node_Base* node_ = nullptr;
};

void EvaluateCell(benchmark::State& state, const Family* family, int width) {
  CellBench bench(*family, width);
  Sim::Node_Base* node = bench.node();
  if (node == nullptr) {
    state.SkipWithError("operator code not built");
    return;
  }
  int which = 0;
  for (auto _ : state) {
    bench.Load(which);
    which ^= 1;
    benchmark::DoNotOptimize(node->Evaluate());
    if (family->clocked)
      benchmark::DoNotOptimize(node->ClockHook());
  }
}

const int registered = [] {
  for (const Family& family : kFamilies) {
    for (const int width : kWidths) {
      const std::string name = std::string("NodeEval/") + family.name + "/" + std::to_string(width);
      benchmark::RegisterBenchmark(name.c_str(), EvaluateCell, &family, width);
    }
  }
  return 0;
}();

} // namespace
