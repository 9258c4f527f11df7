// A small design built in a database and turned into a simulation by the graph
// builder, driven the way the gateway drives it: write design inputs, run the
// manager, read design outputs.
#pragma once

#include "common/queued_messages.h"
#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "sim/graph_builder.h"
#include "sim/manager.h"
#include "sim/node_perimeter_in.h"
#include "sim/node_perimeter_out.h"
#include "sim/scheduler.h"
#include "support/message_queue.h"
#include "support/nuvo_uinteger.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nodes_test {

using Params = std::vector<std::pair<std::string, NDB::ParamValue>>;
// A value with the given undefined bits (mask of the low 32 bits).
inline NUVO_UINTEGER Value(uint32_t value, int width, uint32_t undefined = 0) {
  NUVO_UINTEGER v(value, width);
  for (int bit = 0; bit < 32 && bit < width; ++bit) {
    if ((undefined >> bit) & 1u)
      v.set_x_bit(bit);
  }
  return v;
}

inline NUVO_UINTEGER AllX(int width) {
  NUVO_UINTEGER v(0u, width);
  v.set_all_x();
  return v;
}

inline std::string Hex(NUVO_UINTEGER value) { return value.to_hex(); }

class Design {
public:
  Design() { ClearQueuedMessages(); }
  ~Design() { ClearQueuedMessages(); }

  // A cell with an operator code and parameters; its output ports get widths.
  NDB::Node* Cell(const std::string& name, int code, const Params& params = {}) {
    NDB::Node* node = db_.NewNode(name);
    node->OperatorCode().Set(code);
    for (const auto& [key, value] : params)
      node->SetParameter(key, value);
    return node;
  }

  void Input(const std::string& name, int width) { db_.NewDesignInput(name)->Width().Set(width); }

  // Feeds the cell's input from a source port's bits [low, low + width).
  // The source node "(top)" names design inputs and the constants.
  void Wire(const std::string& node, const std::string& port, int width, const std::string& sourceNode,
            const std::string& sourcePort, int sourceLow = 0) {
    NDB::Node* dst = node == "(top)" ? db_.GetTop() : db_.GetNode(node);
    NDB::Port* in = dst->GetPort(port);
    if (in == nullptr) {
      in = dst->NewPort(port, NDB::Port::kInput);
      in->Width().Set(width);
    }
    in->AsInput()->NewSlice(0, width, SourcePort(sourceNode, sourcePort, sourceLow + width), sourceLow);
  }

  // A design output fed by a cell's output port.
  void Output(const std::string& name, int width, const std::string& sourceNode, const std::string& sourcePort) {
    db_.NewDesignOutput(name)->Width().Set(width);
    Wire("(top)", name, width, sourceNode, sourcePort);
  }

  // Builds the simulation; true when the build failed.
  bool Build() {
    manager_ = std::make_unique<Sim::Manager>("design");
    return Sim::GraphBuilder::Build(db_, *manager_);
  }

  void Write(const std::string& input, const NUVO_UINTEGER& value) {
    auto* node = dynamic_cast<Sim::Node_Perimeter_In*>(manager_->FindNode(input));
    ASSERT_NE(node, nullptr) << input;
    node->SetInput(value);
  }
  void Write(const std::string& input, uint32_t value) { Write(input, NUVO_UINTEGER(value, 32)); }

  std::string Read(const std::string& output) {
    auto* node = dynamic_cast<Sim::Node_Perimeter_Out*>(manager_->FindNode(output));
    if (node == nullptr)
      return "missing";
    return Hex(node->ReadValue());
  }

  // The output as the gateway's number read sees it: 0 while flagged undefined.
  int64_t ReadNumber(const std::string& output) {
    auto* node = dynamic_cast<Sim::Node_Perimeter_Out*>(manager_->FindNode(output));
    return node == nullptr ? -1 : node->ReadInt64();
  }

  void Run(int cycles) { manager_->Run(cycles); }

  // The scheduler's clock-pending bit of a node (false before the first run).
  bool ClockPending(const std::string& name) {
    Sim::Scheduler* scheduler = manager_->GetScheduler();
    Sim::Node_Base* node = manager_->FindNode(name);
    if (scheduler == nullptr || node == nullptr || node->GetIndex() < 0)
      return false;
    return scheduler->ClockPendingBits().at(static_cast<size_t>(node->GetIndex()));
  }

  Sim::Node_Base* Node(const std::string& name) { return manager_->FindNode(name); }
  Sim::Manager& Manager() { return *manager_; }
  NDB::SimDB& Database() { return db_; }

private:
  NDB::Port* SourcePort(const std::string& node, const std::string& port, int width) {
    NDB::Node* src = node == "(top)" ? db_.GetTop() : db_.GetNode(node);
    NDB::Port* out = src->GetPort(port);
    if (out == nullptr) {
      out = src->NewPort(port, NDB::Port::kOutput);
      out->Width().Set(width);
    }
    return out;
  }

  NDB::SimDB db_;
  std::unique_ptr<Sim::Manager> manager_;
};

} // namespace nodes_test

namespace nodes_test {

// One input of a single-cell design: the cell's port, its width and the value
// written to the design input of the same name.
struct Drive {
  std::string port;
  int width;
  NUVO_UINTEGER value;
};

// Builds a design of one cell whose listed inputs come from design inputs and
// whose output port feeds the design output "y"; settles once and answers the
// output's hexadecimal text ('X' for undefined digits, 'Z' for high impedance).
inline std::string SettleCell(int code, const Params& params, const std::vector<Drive>& drives,
                              const std::string& outPort, int outWidth) {
  Design design;
  design.Cell("cell", code, params);
  for (const Drive& drive : drives) {
    design.Input(drive.port, drive.width);
    design.Wire("cell", drive.port, drive.width, "(top)", drive.port);
  }
  design.Output("y", outWidth, "cell", outPort);
  if (design.Build())
    return "build failed";
  for (const Drive& drive : drives)
    design.Write(drive.port, drive.value);
  design.Run(0);
  return design.Read("y");
}

} // namespace nodes_test
