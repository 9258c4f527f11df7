#include "sched_test_nodes.h"

#include "kernel_test_support.h"
#include "sim/node_adapter.h"
#include "sim/nodes/node_comb_reduce.h"

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

namespace schedtest {
namespace {

using SchedulerTest = GraphFixture;

size_t CountPrefix(const EventLog& log, const std::string& prefix) {
  return std::count_if(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
}

TEST_F(SchedulerTest, FirstCycleClocksNeverIdleNodesThenEvaluatesAll) {
  Sim::Node_Perimeter_In* in = Input("a");
  TestGate* g1 = Gate("g1");
  TestGate* g2 = Gate("g2");
  g2->idle = true;
  Link(in, g1);
  Link(g1, g2);
  in->SetInput64(1, 0);
  manager.Run(1);

  const auto firstEval =
      std::find_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("eval", 0) == 0; });
  EXPECT_EQ(EventLog(log.begin(), firstEval), EventLog{"clock g1"});
  EXPECT_EQ(g1->evaluations, 1);
  EXPECT_EQ(g2->evaluations, 1);
  EXPECT_EQ(g2->FindPort("out")->GetValueInt(), 1u);

  // A settle neither clocks nor counts.
  log.clear();
  manager.Run(0);
  EXPECT_EQ(CountPrefix(log, "clock"), 0u);
  EXPECT_EQ(manager.GetScheduler()->GetCycleCount(), 1);
  EXPECT_EQ(manager.GetScheduler()->NodeCount(), 4u);
}

TEST_F(SchedulerTest, ChangeWaveEvaluatesEachNodeOnceInDriverOrder) {
  // Made sink first, so ids start out against the flow.
  Sim::Node_Perimeter_Out* out = Output("y");
  std::vector<TestGate*> chain;
  for (int i = 5; i >= 0; --i)
    chain.insert(chain.begin(), Gate("g" + std::to_string(i)));
  Sim::Node_Perimeter_In* in = Input("a");
  Link(in, chain.front());
  for (size_t i = 1; i < chain.size(); ++i)
    Link(chain[i - 1], chain[i]);
  Link(chain.back(), out);
  in->SetInput64(0, 0);
  manager.Run(1);

  log.clear();
  in->SetInput64(9, 0);
  manager.Run(1);
  EXPECT_EQ(CountPrefix(log, "eval"), chain.size());
  EXPECT_EQ(log.back(), "eval g5");
  EXPECT_EQ(out->ReadInt64(), 9);
  for (size_t i = 1; i < chain.size(); ++i)
    EXPECT_LT(chain[i - 1]->GetId(), chain[i]->GetId());
}

TEST_F(SchedulerTest, LargeDesignEvaluatesEachChangedNodeOnce) {
  // Large enough for the scheduler to prefetch ahead and for its queue to keep
  // a summary of its words (both from 32,768 nodes): gate i reads gates i - 1
  // and i / 2, made last to first.
  constexpr int kGates = 36000;
  std::vector<TestGate*> gates(kGates);
  Sim::Node_Perimeter_Out* out = Output("y");
  for (int i = kGates - 1; i >= 0; --i) {
    gates[i] = Gate("g" + std::to_string(i), 2);
    gates[i]->log = nullptr;
  }
  Sim::Node_Perimeter_In* in = Input("a");
  Link(in, gates[0]);
  for (int i = 1; i < kGates; ++i) {
    Link(gates[i - 1], gates[i], "in0");
    Link(gates[i / 2], gates[i], "in1");
  }
  Link(gates.back(), out);
  in->SetInput64(0, 0);
  manager.Run(1);

  for (TestGate* gate : gates)
    gate->evaluations = 0;
  in->SetInput64(0x5A, 0);
  manager.Run(1);
  // Every value was 0 before, so exactly the nonzero ones changed.
  std::vector<uint32_t> value(kGates);
  value[0] = 0x5A;
  for (int i = 1; i < kGates; ++i)
    value[i] = value[i - 1] ^ value[i / 2];
  EXPECT_EQ(out->ReadInt64(), value.back());
  for (int i = 0; i < kGates; ++i) {
    ASSERT_LE(gates[i]->evaluations, 1) << i;
    if (value[i] != 0) {
      ASSERT_EQ(gates[i]->evaluations, 1) << i;
    }
  }
}

TEST_F(SchedulerTest, SuccessorAndFanoutLists) {
  Sim::Node_Perimeter_In* in = Input("a");
  TestGate* split = Gate("split");
  TestGate* twice = Gate("twice", 2); // fed twice by one driver
  TestGate* left = Gate("left");
  TestGate* leaf = Gate("leaf");
  Link(in, split);
  Link(split, twice, "in0");
  Link(split, twice, "in1");
  Link(split, left);
  Link(left, leaf);
  in->SetInput64(0, 0);
  manager.Run(1);

  EXPECT_EQ(in->GetSuccessor(), split);
  EXPECT_EQ(split->GetSuccessor(), nullptr);
  ASSERT_EQ(split->Fanout().size(), 3u);
  for (Sim::Node_Base* node : split->Fanout())
    EXPECT_GE(node->GetId(), split->Fanout().front()->GetId());
  EXPECT_EQ(leaf->GetSuccessor(), nullptr);
  EXPECT_TRUE(leaf->Fanout().empty());

  log.clear();
  in->SetInput64(3, 0);
  manager.Run(1);
  EXPECT_EQ(CountPrefix(log, "eval twice"), 1u);
  EXPECT_EQ(CountPrefix(log, "eval leaf"), 1u);
}

// A driver's fan-out list is filed when first asked, from the links set-up
// saw, in set-up's order; asked again after the run is set up anew (the list
// then exists and is filed at once), it is the same.
TEST_F(SchedulerTest, FanoutListsFiledOnAskMatchSetUp) {
  Sim::Node_Perimeter_In* in = Input("a");
  TestGate* split = Gate("split");
  std::vector<TestGate*> readers;
  for (const char* name : {"r3", "r1", "r2"}) {
    readers.push_back(Gate(name));
    Link(split, readers.back());
  }
  Link(in, split);
  in->SetInput64(0, 0);
  manager.Run(1);
  const auto listed = [&] {
    std::vector<std::string> names;
    for (const Sim::Node_Base* node : split->Fanout())
      names.push_back(node->GetName());
    return names;
  };
  const std::vector<std::string> first = listed();
  ASSERT_EQ(first.size(), 3u);
  for (const Sim::Node_Base* node : split->Fanout())
    EXPECT_GE(node->GetId(), split->Fanout().front()->GetId());
  EXPECT_EQ(split->GetSuccessor(), nullptr);
  manager.Reset();
  manager.Run(1);
  EXPECT_EQ(listed(), first);
}

TEST(SchedulerLimit, GrowsWithSquareOfNodeCount) {
  EXPECT_EQ(Sim::Scheduler::EvaluationLimitFor(0), 100);
  EXPECT_EQ(Sim::Scheduler::EvaluationLimitFor(10), 200);
  EXPECT_LT(Sim::Scheduler::EvaluationLimitFor(46340), INT_MAX);
  EXPECT_EQ(Sim::Scheduler::EvaluationLimitFor(46341), INT_MAX);
  EXPECT_EQ(Sim::Scheduler::EvaluationLimitFor(1000000), INT_MAX);
}

TEST_F(SchedulerTest, UnstableLoopReportedOnceAndDrainedNodesStayQueued) {
  // Ring B (b1 = b2 ^ x, b2 = b1) is stable while x is 0; ring A (two
  // inverting nodes) never is. B is made first, so it settles before A spins.
  Sim::Node_Perimeter_In* x = Input("x");
  TestGate* b1 = Gate("b1", 2);
  TestGate* b2 = Gate("b2");
  for (const char* filler : {"f1", "f2", "f3", "f4"})
    Gate(filler); // ten nodes with (top): the limit is 200
  TestGate* a1 = Gate("a1");
  TestGate* a2 = Gate("a2");
  a1->invert = true;
  Link(x, b1, "in1");
  Link(b2, b1, "in0");
  Link(b1, b2);
  Link(a2, a1);
  Link(a1, a2);
  x->SetInput64(0, 0);
  manager.Run(1);

  const Sim::Scheduler* scheduler = manager.GetScheduler();
  EXPECT_EQ(scheduler->EvaluationLimit(), 200);
  EXPECT_EQ(scheduler->LastEvaluations(), 201);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "2:Design may contain an unstable concurrent logic loop; nodes did not converge to stable "
                         "values within reasonable time.");
  EXPECT_EQ(messages[1], "0:Simulation speed and results may be affected. This warning will only be displayed once.");
  EXPECT_TRUE(messages[2] == "0:The following nodes may be unstable:  a1" ||
              messages[2] == "0:The following nodes may be unstable:  a2")
      << messages[2];
  EXPECT_EQ(scheduler->QueueSize(), 0);

  // Ring A is silenced for good; ring B now oscillates and overruns without a report.
  const int a1Evaluations = a1->evaluations;
  const int a2Evaluations = a2->evaluations;
  x->SetInput64(1, 0);
  manager.Run(1);
  EXPECT_EQ(scheduler->LastEvaluations(), 201);
  EXPECT_TRUE(TakeMessages().empty());
  manager.Run(1);
  EXPECT_EQ(scheduler->LastEvaluations(), 0);
  EXPECT_EQ(a1->evaluations, a1Evaluations);
  EXPECT_EQ(a2->evaluations, a2Evaluations);

  // A new scheduler leaves the drained node out as well.
  TestGate* const drained = messages[2].back() == '1' ? a1 : a2;
  const int drainedEvaluations = drained->evaluations;
  Sim::FeedthroughMap answers;
  manager.QueryFeedthrough(answers);
  manager.Run(1);
  EXPECT_TRUE(drained->IsQueued());
  EXPECT_EQ(drained->evaluations, drainedEvaluations);
}

TEST_F(SchedulerTest, ClockBitsFollowRegistryIndexPastNullEntries) {
  manager.FindNode("ghost1");
  manager.FindNode("ghost2");
  Sim::Node_Perimeter_In* in = Input("a");
  TestReg* reg = Reg("r");
  Sim::Node_Perimeter_Out* out = Output("y");
  Link(in, reg, "d");
  Link(reg, out);
  in->SetInput64(7, 0);
  manager.Run(1);
  EXPECT_EQ(reg->clocks, 0); // idle registers start without a clock bit

  ASSERT_EQ(reg->GetIndex(), 4);
  manager.SetClockPending(2, true); // a null entry: nothing to clock
  manager.Run(1);
  EXPECT_EQ(reg->clocks, 0);
  manager.SetClockPending(reg->GetIndex(), true);
  manager.Run(1);
  EXPECT_EQ(reg->clocks, 1);
  EXPECT_EQ(out->ReadInt64(), 7);
  manager.SetClockPending(reg->GetIndex(), false);
  manager.Run(1);
  EXPECT_EQ(reg->clocks, 1);
}

// Never idle, with the default clock hook: "out" adds one to "in0", through
// a register when Registered.
template <bool Registered>
class HooklessNode : public Sim::Node_Concurrent {
public:
  void CreatePorts(const NDB::ParamQuery&) override {
    in_ = AddPort(NewInputPort("in0", 8, Sim::Unconnected::Zero));
    out_ = AddPort(Registered ? NewRegisteredOutputPort("out", 8) : NewCombOutputPort("out", 8));
  }
  bool Evaluate() override { return out_->SetValueInt(in_->GetValueInt() + 1) && !Registered; }

private:
  Sim::Port_Base* in_ = nullptr;
  Sim::Port_Base* out_ = nullptr;
};

TEST_F(SchedulerTest, ClockStepDropsOnlyNodesWhoseClockDoesNothing) {
  Sim::Node_Perimeter_In* in = Input("a");
  auto* latch = Mgr::NewNode<HooklessNode<true>>(&manager, "latch", NDB::ParamQuery());
  auto* plain = Mgr::NewNode<HooklessNode<false>>(&manager, "plain", NDB::ParamQuery());
  Sim::Node_Perimeter_Out* latched = Output("y1");
  Sim::Node_Perimeter_Out* direct = Output("y2");
  Link(in, latch);
  Link(in, plain);
  Link(latch, latched);
  Link(plain, direct);
  for (int64_t value : {3, 9, 4, 4, 20}) {
    in->SetInput64(value, 0);
    manager.Run(1);
    EXPECT_EQ(direct->ReadInt64(), value + 1);
    // The next clock latches what this cycle staged.
    manager.Run(1);
    EXPECT_EQ(latched->ReadInt64(), value + 1) << "a register of the default hook latches every clock";
  }
  EXPECT_TRUE(plain->ClocksNothing());
  EXPECT_FALSE(latch->ClocksNothing());
}

TEST_F(SchedulerTest, ResetRunStartsOver) {
  TestGate* gate = Gate("g");
  manager.Run(2);
  manager.Reset();
  EXPECT_EQ(manager.GetScheduler()->GetCycleCount(), 0);
  manager.Run(1);
  EXPECT_EQ(gate->evaluations, 2); // Initialise queued every node again
  EXPECT_EQ(manager.CurrentCycle(), 2);
}

// What a host and the adapter's own port see, cycle by cycle, and each
// propagation's evaluations.
std::vector<int64_t> RunAdapterDesign(bool fold, int* folded) {
  Sim::Scheduler::FoldAdapters(fold);
  Sim::Manager manager("design");
  auto* a = Mgr::NewNode<Sim::Node_Perimeter_In>(&manager, "a", NDB::ParamQuery());
  auto* b = Mgr::NewNode<Sim::Node_Perimeter_In>(&manager, "b", NDB::ParamQuery());
  auto* y = Mgr::NewNode<Sim::Node_Perimeter_Out>(&manager, "y", NDB::ParamQuery());
  auto* adapter = Mgr::NewNode<Sim::Node_Adapter>(&manager, "Adapter(y)", NDB::ParamQuery());
  adapter->SetSize(2, 8);
  adapter->AddInput(0, 0, 4, a->GetPort(), false);
  adapter->AddInput(0, 4, 4, b->GetPort(), true);
  y->GetPort()->SetDriver(adapter->GetOutput());
  // An adapter read by an order-sensitive node keeps its own place in the queue.
  TestGate* gate = Mgr::NewNode<TestGate>(&manager, "g", NDB::ParamQuery());
  auto* kept = Mgr::NewNode<Sim::Node_Adapter>(&manager, "Adapter(g)", NDB::ParamQuery());
  kept->SetSize(1, 8);
  kept->AddInput(1, 0, 4, a->GetPort(), false);
  gate->FindPort("in0")->SetDriver(kept->GetOutput());

  std::vector<int64_t> seen;
  const uint32_t inputs[][2] = {{0x3, 0x0}, {0x3, 0x0}, {0x13, 0x0}, {0x5, 0xA}, {0x5, 0xA}, {0xF0, 0x1}};
  for (const auto& in : inputs) {
    a->SetInput64(in[0], 0);
    b->SetInput64(in[1], 0);
    manager.Run(1);
    seen.push_back(y->ReadInt64());
    seen.push_back(adapter->GetOutput()->GetValueInt());
    seen.push_back(manager.GetScheduler()->LastEvaluations());
  }
  *folded = manager.GetScheduler()->FoldedAdapters();
  Sim::Scheduler::FoldAdapters(true);
  return seen;
}

TEST(SchedulerFold, FoldedAdapterKeepsItsOutputAndTheEvaluations) {
  int queuedFolds = -1, folds = -1;
  const std::vector<int64_t> queued = RunAdapterDesign(false, &queuedFolds);
  const std::vector<int64_t> folded = RunAdapterDesign(true, &folds);
  EXPECT_EQ(queuedFolds, 0);
  EXPECT_EQ(folds, 1);
  EXPECT_EQ(folded, queued);
  EXPECT_EQ(folded[0], 0xF3);     // b's field inverted
  EXPECT_EQ(folded[3 * 3], 0x55); // the fourth cycle's y
}

// Nodes that break the evaluation contract, so that a design without a
// combinational loop still never settles: every evaluation reports a change.
// The counter's input only acts at a clock edge.
class Counter : public Sim::Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  bool ChangesAtOnceFrom(const Sim::Node_Base*) const override { return false; }
  bool IsIdle() const override { return true; }
  void CreatePorts(const NDB::ParamQuery&) override {
    AddPort(NewInputPort("in0", 8, Sim::Unconnected::Zero));
    out_ = AddPort(NewCombOutputPort("out", 8));
  }
  bool Evaluate() override {
    out_->SetValueInt((out_->GetValueInt() + 1) & 0xFF);
    return true;
  }

private:
  Sim::Port_Base* out_ = nullptr;
};

class Echo : public Sim::Node_Concurrent {
public:
  bool OrderSensitive() const override { return false; }
  bool IsIdle() const override { return true; }
  void CreatePorts(const NDB::ParamQuery&) override {
    in_ = AddPort(NewInputPort("in0", 8, Sim::Unconnected::Zero));
    out_ = AddPort(NewCombOutputPort("out", 8));
  }
  bool Evaluate() override {
    out_->SetValueInt(in_->GetValueInt());
    return true;
  }

private:
  Sim::Port_Base* in_ = nullptr;
  Sim::Port_Base* out_ = nullptr;
};

// A counter feeding an echo through an adapter, the echo feeding the counter:
// what each propagation reports and leaves queued.
// Fillers move the limit and the evaluations before it: up to two gates, each
// a node and an evaluation, and from the third on a pair besides, two nodes
// and three evaluations.
std::vector<std::string> RunNeverSettling(bool fold, int fillers, int* folded) {
  Sim::Scheduler::FoldAdapters(fold);
  ClearQueuedMessages();
  std::vector<std::string> seen;
  {
    Sim::Manager manager("design");
    for (int i = 0; i < fillers % 3; ++i)
      Mgr::NewNode<TestGate>(&manager, "f" + std::to_string(i), NDB::ParamQuery());
    if (fillers >= 3) {
      TestGate* second = Mgr::NewNode<TestGate>(&manager, "p2", NDB::ParamQuery());
      TestGate* first = Mgr::NewNode<TestGate>(&manager, "p1", NDB::ParamQuery());
      first->invert = true;
      second->FindPort("in0")->SetDriver(first->FindPort("out"));
    }
    auto* counter = Mgr::NewNode<Counter>(&manager, "c", NDB::ParamQuery());
    auto* echo = Mgr::NewNode<Echo>(&manager, "e", NDB::ParamQuery());
    auto* adapter = Mgr::NewNode<Sim::Node_Adapter>(&manager, "Adapter(e)", NDB::ParamQuery());
    // An input besides, which queues the adapter again after the report.
    auto* x = Mgr::NewNode<Sim::Node_Perimeter_In>(&manager, "x", NDB::ParamQuery());
    adapter->SetSize(2, 8);
    adapter->AddInput(0, 0, 4, counter->FindPort("out"), true);
    adapter->AddInput(0, 4, 4, x->GetPort(), false);
    echo->FindPort("in0")->SetDriver(adapter->GetOutput());
    counter->FindPort("in0")->SetDriver(echo->FindPort("out"));
    for (int cycle = 0; cycle < 3; ++cycle) {
      x->SetInput64(static_cast<uint32_t>(cycle), 0);
      manager.Run(1);
      seen.push_back("evaluations " + std::to_string(manager.GetScheduler()->LastEvaluations()));
      for (const Sim::Node_Base* node : {static_cast<Sim::Node_Base*>(counter), static_cast<Sim::Node_Base*>(echo),
                                         static_cast<Sim::Node_Base*>(adapter)})
        seen.push_back(node->GetName() + (node->IsQueued() ? " queued " : " ") +
                       std::to_string(const_cast<Sim::Node_Base*>(node)->FindPort("out")->GetValueInt()));
      int level = 0;
      std::string text;
      while (PopQueuedMessage(&level, &text, 0))
        seen.push_back(text);
    }
    *folded = manager.GetScheduler()->FoldedAdapters();
  }
  Sim::Scheduler::FoldAdapters(true);
  return seen;
}

// The unstable-loop limit met while an adapter is folded: the same count, the
// same nodes reported and left queued, the same values, wherever in the round
// of three evaluations the limit falls (after the adapter, the echo or the
// counter, which leaves the adapter queued).
TEST(SchedulerFold, NeverSettlingDesignReportsAsWithTheAdapterQueued) {
  std::set<std::string> reported;
  for (int fillers = 0; fillers < 6; ++fillers) {
    int queuedFolds = -1, folds = -1;
    const std::vector<std::string> queued = RunNeverSettling(false, fillers, &queuedFolds);
    const std::vector<std::string> folded = RunNeverSettling(true, fillers, &folds);
    EXPECT_EQ(queuedFolds, 0);
    EXPECT_EQ(folds, 1);
    EXPECT_EQ(folded, queued) << fillers << " fillers";
    for (const std::string& line : folded)
      if (line.rfind("The following nodes may be unstable:", 0) == 0)
        reported.insert(line);
  }
  EXPECT_EQ(reported,
            (std::set<std::string>{"The following nodes may be unstable:  c", "The following nodes may be unstable:  e",
                                   "The following nodes may be unstable:  Adapter(e)"}));
}

// A 2-input AND gate whose adapter is run with it as a pair: a driver
// relinked, or an inversion set, after the first cycle is what the next
// cycles read, as through the nodes themselves.
TEST(SchedulerFold, GatePairFollowsPlansChangedAfterSetUp) {
  Sim::Manager manager("design");
  Sim::Node_Perimeter_In* in[3];
  for (int i = 0; i < 3; ++i)
    in[i] =
        Mgr::NewNode<Sim::Node_Perimeter_In>(&manager, std::string(1, static_cast<char>('a' + i)), NDB::ParamQuery());
  auto* y = Mgr::NewNode<Sim::Node_Perimeter_Out>(&manager, "y", NDB::ParamQuery());
  KernelTest::WidthQuery two{2};
  auto* gate = Mgr::NewNode<Sim::Node_CombAnd_Sm>(&manager, "g", two.Query());
  auto* adapter = Mgr::NewNode<Sim::Node_Adapter>(&manager, "Adapter(g)", NDB::ParamQuery());
  adapter->SetSize(2, 2);
  adapter->AddInput(0, 0, 1, in[0]->GetPort(), false);
  adapter->AddInput(0, 1, 1, in[1]->GetPort(), false);
  gate->FindPort("datain")->SetDriver(adapter->GetOutput());
  y->GetPort()->SetDriver(gate->FindPort("dataout"));

  // Inputs a, b, c by cycle, the plan change made before that cycle, and y.
  // a changes every cycle: a driver linked after set-up (c) is in no fan-out,
  // so only a queues the adapter.
  struct Step {
    uint32_t a, b, c;
    int change; // 0 none, 1 the adapter's second field reads c, 2 the gate's input inverted
    int64_t y;
  };
  const Step steps[] = {{1, 1, 0, 0, 1}, {0, 1, 1, 0, 0}, {1, 0, 1, 1, 1}, {0, 1, 1, 0, 0},
                        {1, 1, 0, 0, 0}, {0, 1, 0, 2, 1}, {1, 0, 1, 0, 0}, {0, 0, 0, 0, 1}};
  for (const Step& step : steps) {
    if (step.change == 1)
      adapter->GetInput(1)->SetDriver(in[2]->GetPort());
    if (step.change == 2)
      static_cast<Sim::Port_In*>(gate->FindPort("datain"))->SetInversion(nullptr);
    in[0]->SetInput64(step.a, 0);
    in[1]->SetInput64(step.b, 0);
    in[2]->SetInput64(step.c, 0);
    manager.Run(1);
    EXPECT_EQ(y->ReadInt64(), step.y) << step.a << step.b << step.c << " change " << step.change;
    EXPECT_EQ(manager.GetScheduler()->GatePairs(), 1);
  }
}

} // namespace
} // namespace schedtest
