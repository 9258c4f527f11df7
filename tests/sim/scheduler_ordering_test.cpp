/*
 * Checks the order the scheduler gives nodes once the manager has run. Initialise exchanges node
 * ids so drivers get smaller ids than their dependents, and design inputs follow the host's port
 * order. The feedthrough query answers, for each design input in host order, whether it reaches a
 * design output other than through a register's data input. Nodes are often made in the reverse of
 * data flow so that ids must move, and ReferenceIds recomputes the expected ids with plain
 * exchange passes.
 */
#include "sched_test_nodes.h"

#include "support/console.h"

#include <map>
#include <random>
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

// Made in the reverse of data flow, so Initialise has to exchange the creation ids.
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

// The driver keeps 3 because its only dependent has no dependents of its own, the case
// ReferenceIds rules out with count(d) >= m.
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

// Gate 0 reads g3 and g1, and so on by the two formulas, which builds loops; the exchange still
// leaves exactly the ids 2 to 9.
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

// The id exchange as plainly written: every pass looks at every driver. The
// scheduler skips the drivers that cannot exchange, which must give these ids.
std::map<const Sim::Node_Base*, unsigned> ReferenceIds(const Sim::Manager& manager) {
  // Every node but the top node takes part, in entry order, which is also the order each pass
  // visits drivers.
  std::vector<const Sim::Node_Base*> nodes;
  for (const Sim::Manager::Entry& entry : manager.Entries())
    if (entry.Node() != nullptr && entry.Name() != "(top)")
      nodes.push_back(entry.Node());
  std::map<const Sim::Node_Base*, std::vector<const Sim::Node_Base*>> dependents;
  std::map<const Sim::Node_Base*, unsigned> ids;
  for (const Sim::Node_Base* node : nodes)
    ids[node] = node->GetId();
  for (const Sim::Node_Base* node : nodes)
    for (int k = 0; k < node->InputCount(); ++k)
      if (const Sim::Node_Base* driver = node->InputDriver(static_cast<size_t>(k)); ids.count(driver) != 0)
        dependents[driver].push_back(node);
  const auto count = [&](const Sim::Node_Base* node) {
    const auto found = dependents.find(node);
    return found == dependents.end() ? size_t{0} : found->second.size();
  };
  for (int pass = 0; pass < 64; ++pass) {
    bool swapped = false;
    for (const Sim::Node_Base* driver : nodes) {
      const size_t m = count(driver);
      const Sim::Node_Base* chosen = nullptr;
      unsigned best = 2147483647u;
      for (size_t i = 0; i < m; ++i) {
        const Sim::Node_Base* d = dependents[driver][i];
        // A driver with several dependents may exchange with any of them; one with a single
        // dependent may only if that dependent has a dependent itself. The lowest id among them is
        // chosen.
        if ((m > 1 || count(d) >= m) && ids[d] < best) {
          best = ids[d];
          chosen = d;
        }
      }
      // With driver id 5 and dependents 7 and 3, the driver takes 3 and that dependent takes 5;
      // with no lower id nothing changes.
      if (chosen == nullptr || best >= ids[driver])
        continue;
      ids[chosen] = ids[driver];
      ids[driver] = best;
      swapped = true;
    }
    // A pass that exchanges nothing ends the loop before 64 passes.
    if (!swapped)
      break;
  }
  return ids;
}

// Layers of gates reading two gates of the layer before through late-made
// joiners (as adapters are made after the cells they feed), with wide fan-out
// from the inputs: ids travel many passes.
TEST_F(OrderingTest, RenumberGivesThePlainPassesIds) {
  std::mt19937 random(7);
  std::vector<Sim::Node_Base*> sources;
  for (int i = 0; i < 6; ++i)
    sources.push_back(Input("i" + std::to_string(i)));
  std::vector<std::vector<Sim::Node_Base*>> layers{sources};
  for (int level = 0; level < 12; ++level) {
    layers.emplace_back();
    for (int j = 0; j < 40; ++j)
      layers.back().push_back(Gate("g" + std::to_string(level) + "_" + std::to_string(j)));
  }
  for (size_t level = 1; level < layers.size(); ++level) {
    const std::vector<Sim::Node_Base*>& previous = layers[level - 1];
    for (Sim::Node_Base* gate : layers[level]) {
      // Each joiner is made after the gate it feeds, so it starts with the larger id.
      TestGate* joiner = Gate("j" + gate->GetName(), 2);
      Link(previous[random() % previous.size()], joiner, "in0");
      // One joiner in five reads straight from a design input, widening the fan-out of the inputs.
      Link(random() % 5 == 0 ? sources[random() % sources.size()] : previous[random() % previous.size()], joiner,
           "in1");
      Link(joiner, gate);
    }
  }
  const std::vector<Sim::Node_Base*>& previous = layers.back();
  Link(previous.front(), Output("y"));
  manager.Run(-1);
  // Computed from the ids as made, before Initialise changes them.
  const std::map<const Sim::Node_Base*, unsigned> expected = ReferenceIds(manager);
  size_t moved = 0;
  for (const auto& [node, id] : expected)
    moved += node->GetId() != id;
  manager.GetScheduler()->Initialise();
  for (const auto& [node, id] : expected)
    EXPECT_EQ(node->GetId(), id) << node->GetName();
  // The exchange did move most ids.
  EXPECT_GT(moved, 300u);
}

TEST_F(OrderingTest, DesignInputsSortByHostOrderMissingNamesLast) {
  for (const char* name : {"p", "c", "a", "q", "b"})
    Input(name);
  manager.SetPortOrder({"c", "a", "b"});
  manager.Run(-1);
  std::vector<std::string> names;
  for (const Sim::Node_Base* node : manager.GetScheduler()->DesignInputs())
    names.push_back(node->GetName());
  // The listed names come first in the host's order, and p and q, which are not listed, come after
  // them.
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

  // The query drops the stale entry and leaves one answer per design input, keyed by host index 0
  // to 3.
  Sim::FeedthroughMap answers{{{"stale", 9}, true}};
  manager.QueryFeedthrough(answers);
  EXPECT_EQ(Flatten(answers), (Answers{{"c", false}, {"a", true}, {"b", true}, {"d", false}}));
  EXPECT_EQ(answers.begin()->first.index, 0);
  EXPECT_EQ(answers.rbegin()->first.index, 3);
  for (const Sim::Manager::Entry& entry : manager.Entries()) {
    if (entry.Node()) {
      EXPECT_EQ(entry.Node()->GetVisitCount(), 0);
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
  // join feeds only the data input, so x reaches y only through toClear and the clear.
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
    // Keeps the event log from taking an entry for each of the 200000 gates.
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
  // Each line gives the node and its dependents in link order; u has none.
  EXPECT_EQ(capture.Text(), "Dep[d] :  u v\nDep[u] : \n");
}

} // namespace
} // namespace schedtest
