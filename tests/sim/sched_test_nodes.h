// Small node classes and a graph fixture for the manager and scheduler tests.
#pragma once

#include "sim/manager.h"
#include "sim/mgr_new_node.h"
#include "sim/node_concurrent.h"
#include "sim/node_perimeter_in.h"
#include "sim/node_perimeter_out.h"
#include "sim/port_in.h"
#include "sim/scheduler.h"
#include "support/message_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace schedtest {

// Records what the nodes do, in order.
using EventLog = std::vector<std::string>;

// Parameters handed to test nodes through the parameter query.
struct TestParams {
  int inputs = 1;
  int Query(const char* name, NDB::ParamValue* value) {
    if (name != nullptr && std::string(name) == "inputs") {
      *value = inputs;
      return 1;
    }
    return 0;
  }
};

// A combinational gate: XOR of its narrow inputs "in0".., optionally inverted.
// Never idle by default, as a node without a clock hook of its own.
class TestGate : public Sim::Node_Concurrent {
public:
  bool invert = false;
  bool idle = false;
  int evaluations = 0;
  int preSchedules = 0;
  EventLog* log = nullptr;

  ~TestGate() override {
    if (log)
      log->push_back("delete " + GetName());
  }
  void CreatePorts(const NDB::ParamQuery& query) override {
    NDB::ParamValue count(1);
    query("inputs", &count);
    for (int i = 0; i < count.GetInt(); ++i)
      inputs_.push_back(AddPort(NewInputPort("in" + std::to_string(i), 8, Sim::Unconnected::Zero)));
    out_ = AddPort(NewCombOutputPort("out", 8));
  }
  bool Evaluate() override {
    ++evaluations;
    if (log)
      log->push_back("eval " + GetName());
    uint32_t value = 0;
    for (Sim::Port_Base* in : inputs_)
      value ^= in->GetValueInt();
    return out_->SetValueInt(invert ? ~value : value);
  }
  bool IsIdle() const override { return idle; }
  bool ClockHook() override {
    if (log)
      log->push_back("clock " + GetName());
    return false;
  }
  void PreSchedule() override { ++preSchedules; }
  void PreDelete() override {
    if (log)
      log->push_back("predelete " + GetName());
  }

private:
  std::vector<Sim::Port_Base*> inputs_;
  Sim::Port_Base* out_ = nullptr;
};

// A register with a data input "d" and an asynchronous clear "clr": the clear
// acts at once, so a change on it reaches "q" without a clock edge.
class TestReg : public Sim::Node_Concurrent {
public:
  int clocks = 0;

  bool IsSequential() const override { return true; }
  bool HasCombinationalPath() const override { return true; }
  bool IsCombinationalFrom(Sim::Node_Base* driver) const override {
    return static_cast<Sim::Port_In*>(clr_)->GetDriver()->GetOwner() == driver;
  }
  bool IsIdle() const override { return true; } // clocked through its clock-pending bit
  void CreatePorts(const NDB::ParamQuery&) override {
    d_ = AddPort(NewInputPort("d", 8, Sim::Unconnected::Zero));
    clr_ = AddPort(NewInputPort("clr", 1, Sim::Unconnected::Zero));
    q_ = AddPort(NewCombOutputPort("q", 8));
  }
  bool ClockHook() override {
    ++clocks;
    state_ = d_->GetValueInt();
    return Evaluate();
  }
  bool Evaluate() override { return q_->SetValueInt(clr_->GetValueInt() ? 0 : state_); }

private:
  Sim::Port_Base* d_ = nullptr;
  Sim::Port_Base* clr_ = nullptr;
  Sim::Port_Base* q_ = nullptr;
  uint32_t state_ = 0;
};

// A manager with helpers to make and link nodes.
class GraphFixture : public ::testing::Test {
protected:
  GraphFixture() { ClearQueuedMessages(); }
  ~GraphFixture() override { ClearQueuedMessages(); }

  TestGate* Gate(const std::string& name, int inputs = 1) {
    TestParams params{inputs};
    TestGate* gate = Mgr::NewNode<TestGate>(&manager, name, NDB::ParamQuery(&params, &TestParams::Query));
    gate->log = &log;
    return gate;
  }
  Sim::Node_Perimeter_In* Input(const std::string& name) {
    return Mgr::NewNode<Sim::Node_Perimeter_In>(&manager, name, NDB::ParamQuery());
  }
  Sim::Node_Perimeter_Out* Output(const std::string& name) {
    return Mgr::NewNode<Sim::Node_Perimeter_Out>(&manager, name, NDB::ParamQuery());
  }
  TestReg* Reg(const std::string& name) { return Mgr::NewNode<TestReg>(&manager, name, NDB::ParamQuery()); }

  // Links the input port of `to` to the output port of `from`; perimeter
  // nodes have one port each, so their port name may be left out.
  static void Link(Sim::Node_Base* from, Sim::Node_Base* to, const std::string& toPort = "in0",
                   const std::string& fromPort = "") {
    Sim::Port_Base* source = from->FindPort(!fromPort.empty()                                        ? fromPort
                                            : dynamic_cast<Sim::Node_Perimeter_In*>(from) != nullptr ? "(perimeter io)"
                                            : dynamic_cast<TestReg*>(from) != nullptr                ? "q"
                                                                                                     : "out");
    const bool toOutput = dynamic_cast<Sim::Node_Perimeter_Out*>(to) != nullptr;
    to->FindPort(toOutput ? "(perimeter io)" : toPort)->SetDriver(source);
  }

  // All queued messages as "level:text" lines.
  static std::vector<std::string> TakeMessages() {
    std::vector<std::string> out;
    int level = 0;
    std::string text;
    while (PopQueuedMessage(&level, &text, 0))
      out.push_back(std::to_string(level) + ":" + text);
    return out;
  }

  EventLog log;
  Sim::Manager manager{"design"};
};

} // namespace schedtest
