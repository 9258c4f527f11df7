#include "sched_test_nodes.h"

#include "support/console.h"

#include <utility>

namespace schedtest {
namespace {

using OrderingTest = GraphFixture;
using Answers = std::vector<std::pair<std::string, bool>>;

Answers Flatten(const Sim::FeedthroughMap& map) {
  Answers out;
  for (const auto& [key, reaches] : map)
    out.emplace_back(key.name, reaches);
  return out;
}

TEST_F(OrderingTest, RenumberPutsDriverBeforeDrivenInChain) {
  Sim::Node_Perimeter_Out* out = Output("y");
  TestGate* b = Gate("B");
  TestGate* a = Gate("A");
  Sim::Node_Perimeter_In* in = Input("x");
  Link(in, a);
  Link(a, b);
  Link(b, out);
  manager.Run(-1);
  manager.GetScheduler()->Initialise();
  EXPECT_LT(in->GetId(), a->GetId());
  EXPECT_LT(a->GetId(), b->GetId());
  // B's only dependent drives nothing, so B keeps the larger id against it.
  EXPECT_GT(b->GetId(), out->GetId());
}

TEST_F(OrderingTest, SingleDependentThatDrivesNothingKeepsDriverId) {
  TestGate* sink = Gate("sink");
  TestGate* driver = Gate("driver");
  Link(driver, sink);
  manager.Run(-1);
  manager.GetScheduler()->Initialise();
  EXPECT_EQ(sink->GetId(), 2u);
  EXPECT_EQ(driver->GetId(), 3u);
  EXPECT_EQ(driver->GetSuccessor(), sink);
}

TEST_F(OrderingTest, IdsAreExchangedNeverCreated) {
  std::vector<TestGate*> gates;
  for (int i = 0; i < 8; ++i)
    gates.push_back(Gate("g" + std::to_string(i), 2));
  for (int i = 0; i < 8; ++i) {
    Link(gates[(i * 5 + 3) % 8], gates[i], "in0");
    Link(gates[(i * 3 + 1) % 8], gates[i], "in1");
  }
  manager.Run(-1);
  manager.GetScheduler()->Initialise();
  std::vector<unsigned> ids;
  for (TestGate* gate : gates)
    ids.push_back(gate->GetId());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<unsigned>{2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(OrderingTest, DesignInputsSortByHostOrderMissingNamesLast) {
  for (const char* name : {"p", "c", "a", "q", "b"})
    Input(name);
  manager.SetPortOrder({"c", "a", "b"});
  manager.Run(-1);
  std::vector<std::string> names;
  for (const Sim::Node_Base* node : manager.GetScheduler()->DesignInputs())
    names.push_back(node->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"c", "a", "b", "p", "q"}));
}

TEST_F(OrderingTest, FeedthroughAnswersInHostOrder) {
  // c: through a register's data input only; a: through its asynchronous
  // clear; b: through plain logic; d: drives nothing.
  Sim::Node_Perimeter_In* a = Input("a");
  Sim::Node_Perimeter_In* b = Input("b");
  Sim::Node_Perimeter_In* c = Input("c");
  Input("d");
  TestReg* reg = Reg("r");
  TestGate* logic = Gate("logic");
  Link(c, reg, "d");
  Link(a, reg, "clr");
  Link(reg, Output("q"));
  Link(b, logic);
  Link(logic, Output("y"));
  manager.SetPortOrder({"c", "a", "b", "d"});

  Sim::FeedthroughMap answers{{{"stale", 9}, true}};
  manager.QueryFeedthrough(answers);
  EXPECT_EQ(Flatten(answers), (Answers{{"c", false}, {"a", true}, {"b", true}, {"d", false}}));
  EXPECT_EQ(answers.begin()->first.index, 0);
  EXPECT_EQ(answers.rbegin()->first.index, 3);
  for (const Sim::Manager::Entry& entry : manager.Entries()) {
    if (entry.node) {
      EXPECT_EQ(entry.node->GetVisitCount(), 0);
    }
  }
}

TEST_F(OrderingTest, FeedthroughExactOnReconvergingPaths) {
  // Ten paths reconverge on one node that feeds only a register's data input;
  // a later path reaches the same register's clear. A walk that counts every
  // encounter against a budget gives up on the register before the clear.
  Sim::Node_Perimeter_In* in = Input("x");
  TestGate* join = Gate("join", 10);
  for (int i = 0; i < 10; ++i) {
    TestGate* path = Gate("p" + std::to_string(i));
    Link(in, path);
    Link(path, join, "in" + std::to_string(i));
  }
  TestGate* toClear = Gate("toClear");
  TestReg* reg = Reg("r");
  Link(in, toClear);
  Link(join, reg, "d");
  Link(toClear, reg, "clr");
  Link(reg, Output("y"));

  Sim::FeedthroughMap answers;
  manager.QueryFeedthrough(answers);
  EXPECT_EQ(Flatten(answers), (Answers{{"x", true}}));
}

TEST_F(OrderingTest, FeedthroughOnDeepChainUsesNoRecursion) {
  constexpr int kDepth = 200000;
  Sim::Node_Perimeter_In* in = Input("x");
  Sim::Node_Base* previous = in;
  for (int i = 0; i < kDepth; ++i) {
    TestGate* gate = Gate("g" + std::to_string(i));
    gate->log = nullptr;
    Link(previous, gate);
    previous = gate;
  }
  Link(previous, Output("y"));
  Sim::FeedthroughMap answers;
  manager.QueryFeedthrough(answers);
  EXPECT_EQ(Flatten(answers), (Answers{{"x", true}}));
}

TEST_F(OrderingTest, DumpDependentsListsNamesInOrder) {
  TestGate* driver = Gate("d");
  Link(driver, Gate("u"));
  Link(driver, Gate("v"));
  manager.Run(-1);
  Sim::Scheduler* scheduler = manager.GetScheduler();
  scheduler->BuildDependents();
  ConsoleCapture capture;
  manager.DumpDependents(driver);
  manager.DumpDependents(manager.FindNode("u"));
  EXPECT_EQ(capture.Text(), "Dep[d] :  u v\nDep[u] : \n");
}

} // namespace
} // namespace schedtest
