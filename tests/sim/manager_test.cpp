#include "sched_test_nodes.h"

#include "sim/node_adapter.h"
#include "sim/node_constant_sngl.h"

#include <algorithm>

namespace schedtest {
namespace {

using ManagerTest = GraphFixture;

// True while a narrow output's word lies within the port's own bytes (its
// class's, past the base class's), not in the manager's gathered block.
bool WordInPort(const Sim::Port_Base* port) {
  const auto* word = reinterpret_cast<const char*>(port->LowWordAddress());
  const auto* narrow = static_cast<const Sim::Port_Out_Con_Int*>(port);
  return word >= reinterpret_cast<const char*>(narrow) && word < reinterpret_cast<const char*>(narrow + 1);
}

TEST_F(ManagerTest, FreshManagerHoldsOnlyTop) {
  EXPECT_EQ(manager.NodeCount(), 1);
  EXPECT_EQ(manager.GetName(), "design");
  EXPECT_EQ(manager.FindNode("(top)"), Sim::TopNode());
  EXPECT_EQ(Sim::TopNode()->GetManager(), &manager);
  EXPECT_EQ(Sim::TopNode()->GetId(), 0u);
  EXPECT_EQ(manager.CurrentCycle(), -1);
  EXPECT_EQ(manager.GetScheduler(), nullptr);
  EXPECT_EQ(manager.traceWindowStart, 0);
  EXPECT_EQ(manager.traceWindowEnd, 8388607);
}

TEST_F(ManagerTest, LookupMissRecordsNullEntryAndRaisesLaterIds) {
  EXPECT_EQ(Gate("first")->GetId(), 2u);
  EXPECT_EQ(manager.FindNode("ghost"), nullptr);
  EXPECT_EQ(manager.NodeCount(), 3);
  EXPECT_EQ(manager.FindNode("ghost"), nullptr);
  EXPECT_EQ(manager.NodeCount(), 3);
  // One higher than without the miss.
  EXPECT_EQ(Gate("second")->GetId(), 4u);
  // A node made under a name looked up earlier takes that entry.
  TestGate* ghost = Gate("ghost");
  EXPECT_EQ(manager.NodeCount(), 4);
  EXPECT_EQ(manager.FindNode("ghost"), ghost);
  EXPECT_EQ(ghost->GetId(), 5u);
}

TEST_F(ManagerTest, EmptyQueryLeavesNodeDefaults) {
  Sim::Node_Perimeter_In* in = Input("a");
  EXPECT_EQ(in->FindPort("(perimeter io)")->GetWidth(), 32);
  EXPECT_EQ(in->GetManager(), nullptr); // perimeter inputs ignore the manager
}

TEST_F(ManagerTest, ReusedNameIsFatalAndKeepsOldNodeAlive) {
  Sim::Node_Perimeter_In* in = Input("a");
  TestGate* old = Gate("g");
  TestGate* sink = Gate("sink");
  Link(in, old);
  Link(old, sink);
  TakeMessages();

  TestGate* replacement = Gate("g");
  EXPECT_EQ(TakeMessages(),
            std::vector<std::string>{"4:Node name 'g' was not unique. This is an unrecoverable design violation."});
  EXPECT_EQ(manager.FindNode("g"), replacement);
  EXPECT_EQ(manager.NodeCount(), 4);
  // Ids stay unique: the replacement does not share the id of the node before it.
  EXPECT_NE(replacement->GetId(), sink->GetId());
  EXPECT_GT(Gate("later")->GetId(), replacement->GetId());

  // "sink" still reads the retired node's port: running must touch no freed memory.
  in->SetInput64(5, 0);
  manager.Run(1);
  EXPECT_EQ(old->evaluations, 0);
  EXPECT_EQ(sink->FindPort("in0")->GetValueInt(), 0u);
}

TEST_F(ManagerTest, TopIsNeverReplaced) {
  TestGate* impostor = Gate("(top)");
  ASSERT_EQ(TakeMessages().size(), 1u);
  EXPECT_EQ(manager.FindNode("(top)"), Sim::TopNode());
  EXPECT_NE(impostor->GetId(), 0u);
  manager.Run(1);
  EXPECT_EQ(impostor->evaluations, 0);
}

TEST_F(ManagerTest, PortOrderKeepsFirstPosition) {
  manager.SetPortOrder({"a", "b", "a"});
  EXPECT_EQ(manager.GetPortOrder(), (std::map<std::string, int>{{"a", 0}, {"b", 1}}));
  EXPECT_FALSE(manager.SetPortIndex("b", 7));
  EXPECT_TRUE(manager.SetPortIndex("c", 7));
}

TEST_F(ManagerTest, RunCountsCycles) {
  TestGate* gate = Gate("g");
  manager.Run(-2); // builds the scheduler, runs nothing
  ASSERT_NE(manager.GetScheduler(), nullptr);
  EXPECT_EQ(gate->evaluations, 0);
  EXPECT_EQ(gate->preSchedules, 1);

  manager.Run(0);
  EXPECT_EQ(manager.GetScheduler()->GetCycleCount(), 0);
  EXPECT_EQ(manager.CurrentCycle(), 1);
  EXPECT_EQ(gate->evaluations, 1);
  manager.Run(3);
  EXPECT_EQ(manager.GetScheduler()->GetCycleCount(), 3);
  manager.Run(-2);
  EXPECT_EQ(manager.GetScheduler()->GetCycleCount(), 3);
  EXPECT_EQ(gate->preSchedules, 1);
}

TEST_F(ManagerTest, FeedthroughQueryDropsSchedulerAndNextRunRebuilds) {
  TestGate* gate = Gate("g");
  manager.Run(2);
  Sim::FeedthroughMap answers;
  manager.QueryFeedthrough(answers);
  EXPECT_EQ(manager.GetScheduler(), nullptr);
  EXPECT_EQ(manager.CurrentCycle(), -1);
  EXPECT_EQ(gate->preSchedules, 1); // the query reused the existing scheduler

  manager.Run(1);
  EXPECT_EQ(gate->preSchedules, 2);
  EXPECT_EQ(manager.GetScheduler()->GetCycleCount(), 1);
}

TEST_F(ManagerTest, NewNodeOrRemovalDropsScheduler) {
  Gate("g");
  manager.Run(1);
  ASSERT_NE(manager.GetScheduler(), nullptr);
  TestGate* added = Gate("h");
  EXPECT_EQ(manager.GetScheduler(), nullptr);
  manager.Run(1);
  EXPECT_EQ(added->evaluations, 1);

  manager.RemoveNode("h");
  EXPECT_EQ(manager.GetScheduler(), nullptr);
  EXPECT_EQ(manager.FindNode("h"), nullptr);
  EXPECT_EQ(manager.NodeCount(), 3);
  EXPECT_EQ(log.back(), "predelete h");
  // The emptied entry keeps its name: found again, and filled again in place.
  ASSERT_NE(manager.FindEntry("h"), nullptr);
  EXPECT_EQ(manager.FindEntry("h")->Name(), "h");
  TestGate* again = Gate("h");
  EXPECT_EQ(manager.FindNode("h"), again);
  EXPECT_EQ(manager.NodeCount(), 3);
  EXPECT_EQ(manager.Entries().front().Name(), "(top)");
  manager.RemoveNode("(top)");
  EXPECT_EQ(manager.FindNode("(top)"), Sim::TopNode());
}

TEST_F(ManagerTest, ClockPendingBeforeFirstRunIsIgnored) {
  manager.SetClockPending(0, true);
  manager.SetClockPending(99, true);
  EXPECT_EQ(manager.GetScheduler(), nullptr);
}

TEST(ManagerTeardown, EveryPreDeleteBeforeAnyDelete) {
  EventLog log;
  {
    Sim::Manager manager("t");
    for (const char* name : {"x", "y", "z"})
      Mgr::NewNode<TestGate>(&manager, name, NDB::ParamQuery())->log = &log;
  }
  EXPECT_EQ(log, (EventLog{"predelete x", "predelete y", "predelete z", "delete x", "delete y", "delete z"}));
  // The shared (top) node outlives the manager and forgets it.
  EXPECT_EQ(Sim::TopNode()->GetManager(), nullptr);
  Sim::Manager next("u");
  EXPECT_EQ(Sim::TopNode()->GetManager(), &next);
}

// Nodes and ports live in the manager's arena and the registry's index grows
// in place: every name still finds its entry, each node's name is its
// registry entry's, and ports dropped unfiled or displaced end cleanly (the
// sanitizer build checks the teardown).
TEST_F(ManagerTest, ManyNodesKeepTheirEntriesAndPortsEndCleanly) {
  std::vector<TestGate*> gates;
  for (int i = 0; i < 300; ++i) {
    gates.push_back(Gate("g" + std::to_string(i)));
    EXPECT_EQ(manager.FindNode("miss" + std::to_string(i)), nullptr);
  }
  EXPECT_EQ(manager.NodeCount(), 601);
  for (int i = 0; i < 300; ++i) {
    const std::string name = "g" + std::to_string(i);
    Sim::Manager::Entry* entry = manager.FindEntry(name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Node(), gates[static_cast<size_t>(i)]);
    EXPECT_EQ(gates[static_cast<size_t>(i)]->GetName().Letters(), entry->Name().Letters()) << "the registry's copy";
    EXPECT_EQ(manager.FindEntry("miss" + std::to_string(i))->Node(), nullptr);
  }
  EXPECT_EQ(manager.FindEntry("never"), nullptr);

  Link(gates[0], gates[1]);
  { auto unfiled = gates[2]->NewInputPort("spare", 40, Sim::Unconnected::One); }
  gates[1]->AddPort(gates[1]->NewInputPort("in0", 8, Sim::Unconnected::Zero));
  manager.RemoveNode("g0");
  manager.Run(1);
}

// The scheduler has the manager gather narrow outputs' values into one block
// in evaluation order; every reader (a port, an adapter's gather plan) must
// follow, again when a rebuilt scheduler gathers them anew.
TEST_F(ManagerTest, NarrowOutputsGatheredIntoTheManagerKeepTheirValuesAndReaders) {
  Sim::Node_Perimeter_In* a = Input("a");
  Sim::Node_Perimeter_In* b = Input("b");
  TestGate* g1 = Gate("g1");
  Link(a, g1);
  auto* adapter = Mgr::NewNode<Sim::Node_Adapter>(&manager, "Adapter(g2)", NDB::ParamQuery());
  adapter->SetSize(2, 8);
  adapter->AddInput(0, 0, 4, g1->FindPort("out"), false);
  adapter->AddInput(0, 4, 4, b->GetPort(), true);
  TestGate* g2 = Gate("g2");
  g2->FindPort("in0")->SetDriver(adapter->GetOutput());
  Sim::Node_Perimeter_Out* y = Output("y");
  Link(g2, y);
  Gate("spare");

  Sim::Port_Base* moved = g1->FindPort("out");
  const auto inPort = WordInPort;
  EXPECT_TRUE(inPort(moved));
  const uint32_t inputs[][2] = {{0x3, 0x0}, {0x5, 0xA}, {0xC, 0x1}, {0x7, 0xF}};
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& in : inputs) {
      a->SetInput64(in[0], 0);
      b->SetInput64(in[1], 0);
      manager.Run(1);
      EXPECT_EQ(y->ReadInt64(), static_cast<int64_t>((in[0] & 0xF) | ((~in[1] & 0xF) << 4)));
      EXPECT_FALSE(inPort(moved));
    }
    // The next run builds a scheduler that gathers them again.
    manager.RemoveNode("spare");
  }
}

// A gathered output displaced by a later port of its name still has readers:
// the next gathering moves its word back into it before the old block goes.
TEST_F(ManagerTest, DisplacedGatheredOutputMovesBackAtTheNextGathering) {
  Sim::Node_Perimeter_In* a = Input("a");
  TestGate* g = Gate("g");
  Link(a, g);
  Sim::Node_Perimeter_Out* y = Output("y");
  Link(g, y);
  Gate("spare");
  Sim::Port_Base* displaced = g->FindPort("out");
  a->SetInput64(0x5, 0);
  manager.Run(1);
  EXPECT_FALSE(WordInPort(displaced));

  g->AddPort(g->NewCombOutputPort("out", 8));
  EXPECT_NE(g->FindPort("out"), displaced);
  manager.RemoveNode("spare");
  for (const uint32_t in : {0x6u, 0x9u}) {
    a->SetInput64(in, 0);
    manager.Run(1);
    EXPECT_TRUE(WordInPort(displaced));
    EXPECT_EQ(y->ReadInt64(), static_cast<int64_t>(in));
  }
}

TEST(ManagerTeardown, OlderManagerLeavesTopWithNewer) {
  auto first = std::make_unique<Sim::Manager>("first");
  Sim::Manager second("second");
  first.reset();
  EXPECT_EQ(Sim::TopNode()->GetManager(), &second);
}

} // namespace
} // namespace schedtest
