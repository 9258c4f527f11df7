/*
 * Tests exercise Node_Base through ProbeNode, a test node built from a list of port specs, and
 * through two local subclasses. They cover what Init resets and files, the driver list, the
 * clocking of registered outputs, filing and displacing ports by name, failed lookups, the name
 * hash and the width of the type labels. ProbeNode counts resets, records connections and returns
 * a settable clock-hook result, so the tests can see what the base class called. Errors are
 * checked as (severity, text) pairs drained from the kernel's message queue, which is cleared
 * around every test.
 */
#include "kernel_test_support.h"

#include "sim/manager.h"
#include "sim/mgr_new_node.h"
#include "sim/node_constant_sngl.h"
#include "sim/port_constant.h"
#include "sim/port_out.h"
#include "sim/type_labels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace KernelTest;
using Sim::Port_Base;
using Spec = ProbeNode::PortSpec;

class NodeBaseTest : public ::testing::Test {
protected:
  void SetUp() override { ClearQueuedMessages(); }
  void TearDown() override { ClearQueuedMessages(); }
};

TEST_F(NodeBaseTest, InitNamesResetsAndFilesThePorts) {
  ProbeNode node(
      {{"a", 8, Spec::Input}, {"q", 8, Spec::CombOutput}, {"r", 40, Spec::RegOutput}, {"b", 40, Spec::Input, 1}});
  // State is set before Init so the test can show that Init clears the queued flag, the successor
  // and the visit count.
  node.SetQueued(true);
  node.SetSuccessor(&node);
  node.SetVisitCount(3);
  node.Init("probe", NoQuery(), 7);
  EXPECT_EQ(node.GetName(), "probe");
  EXPECT_EQ(node.GetId(), 7u);
  EXPECT_EQ(node.GetIndex(), -1) << "not scheduled yet";
  EXPECT_FALSE(node.IsQueued());
  EXPECT_EQ(node.GetSuccessor(), nullptr);
  EXPECT_EQ(node.GetVisitCount(), 0);
  EXPECT_EQ(node.resets, 1);
  EXPECT_EQ(node.InputCount(), 2);
  EXPECT_EQ(node.Inputs()[0]->GetName(), "a");
  EXPECT_EQ(node.Inputs()[1]->GetName(), "b");
  ASSERT_EQ(node.RegisteredOutputs().size(), 1u);
  EXPECT_EQ(node.RegisteredOutputs()[0]->GetName(), "r");
  // These are the widths of the two inputs in filing order, then a trailing 0.
  EXPECT_EQ(node.GetInputWidths(), (std::vector<int>{8, 40, 0}));
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(NodeBaseTest, DriversFollowTheInputOrderAndEndInNull) {
  ProbeNode source({{"q", 8, Spec::CombOutput}});
  source.Init("source", NoQuery(), 2);
  ProbeNode sink({{"a", 8, Spec::Input}, {"b", 8, Spec::Input}, {"c", 8, Spec::Input}});
  sink.Init("sink", NoQuery(), 3);
  sink.FindPort("a")->SetDriver(source.FindPort("q"));
  sink.FindPort("c")->SetDriver(source.FindPort("q"));
  // The unconnected input b reports the top node as its driver, and the list ends in nullptr.
  const std::vector<Sim::Node_Base*> expected = {&source, Sim::TopNode(), &source, nullptr};
  EXPECT_EQ(sink.GetDrivers(), expected);
  // ProbeNode recorded one connection for each of the two SetDriver calls.
  EXPECT_EQ(sink.connected.size(), 2u);
  // The (top) node's constant ports count as inputs but have no driver.
  EXPECT_EQ(Sim::TopNode()->GetDrivers(), std::vector<Sim::Node_Base*>{nullptr});
}

TEST_F(NodeBaseTest, ClockLatchesEveryRegisteredPortThenRunsTheHook) {
  ProbeNode node({{"r1", 8, Spec::RegOutput}, {"r2", 40, Spec::RegOutput}});
  node.Init("regs", NoQuery(), 2);
  Port_Base* r1 = node.FindPort("r1");
  Port_Base* r2 = node.FindPort("r2");
  r1->SetValueInt(5);
  r2->SetValueInt(6);
  // The first clock latches both staged values and reports a change. A second clock with nothing
  // new reports false, until the hook's result is set to true.
  EXPECT_TRUE(node.Clock());
  EXPECT_EQ(r1->GetValueInt(), 5u);
  EXPECT_EQ(r2->GetValueInt(), 6u) << "the second port latches even when the first changed";
  EXPECT_FALSE(node.Clock());
  node.clockHookResult = true;
  EXPECT_TRUE(node.Clock());

  // Reset runs the probe's reset again, raising the count to 2, and the latched values survive it.
  node.Reset();
  EXPECT_EQ(node.resets, 2);
  EXPECT_EQ(r1->GetValueInt(), 5u) << "a narrow register keeps its words through a reset";
  EXPECT_EQ(r2->GetValueInt(), 6u) << "reset latches the staged value again";
}

// A node of the default clock hook.
class HooklessNode : public Sim::Node_Concurrent {
public:
  // The flag chooses whether q is a registered or a combinational output, which gives nodes with
  // and without registers that both keep the default clock hook.
  explicit HooklessNode(bool registered) : registered_(registered) {}
  void CreatePorts(const NDB::ParamQuery&) override {
    AddPort(registered_ ? NewRegisteredOutputPort("q", 8) : NewCombOutputPort("q", 8));
  }
  bool Evaluate() override { return false; }

private:
  bool registered_;
};

TEST_F(NodeBaseTest, OnlyTheDefaultHookWithoutRegistersClocksNothing) {
  ProbeNode hooked({{"q", 8, Spec::CombOutput}});
  hooked.Init("hooked", NoQuery(), 2);
  HooklessNode registered(true);
  registered.Init("registered", NoQuery(), 3);
  HooklessNode plain(false);
  plain.Init("plain", NoQuery(), 4);
  EXPECT_FALSE(plain.ClocksNothing()) << "not known before a clock";
  for (Sim::Node_Base* node : std::initializer_list<Sim::Node_Base*>{&hooked, &registered, &plain})
    EXPECT_FALSE(node->Clock());
  EXPECT_FALSE(hooked.ClocksNothing());
  EXPECT_FALSE(registered.ClocksNothing());
  // Hooked has its own clock hook and registered latches a port, so after a clock only plain
  // clocks nothing.
  EXPECT_TRUE(plain.ClocksNothing());
}

TEST_F(NodeBaseTest, AddPortDisplacesAnEarlierPortOfTheSameName) {
  ProbeNode node({{"a", 8, Spec::Input}, {"r", 8, Spec::RegOutput}});
  node.Init("n", NoQuery(), 2);
  Port_Base* old = node.FindPort("a");
  // Filing a 16-wide input under the name a displaces the old port. Filing a combinational output
  // under the name r takes r off the registered list.
  Port_Base* replacement = node.AddPort(node.NewInputPort("a", 16, 0));
  Port_Base* output = node.AddPort(node.NewCombOutputPort("r", 8));
  EXPECT_NE(replacement, old);
  EXPECT_EQ(node.FindPort("a"), replacement);
  EXPECT_EQ(node.FindPort("r"), output);
  EXPECT_EQ(std::vector<Port_Base*>(node.Inputs().begin(), node.Inputs().end()), std::vector<Port_Base*>{replacement});
  EXPECT_TRUE(node.RegisteredOutputs().empty());
  EXPECT_EQ(old->GetWidth(), 8) << "a displaced port stays readable for links that still point at it";

  // A null port is refused with a severity-2 report and a null result.
  EXPECT_EQ(node.AddPort(nullptr), nullptr);
  EXPECT_EQ(TakeMessages(),
            (Messages{{2, "Attempted to add null ptr to a port list (INTERNAL ERROR - WILL ATTEMPT TO CONTINUE)"}}));
}

// Ports filed in mixed order, past the count where a node indexes its ports,
// then one displaced by a port of another kind: each list keeps its filing
// order and every name finds its latest port.
TEST_F(NodeBaseTest, PortListsKeepFilingOrderAcrossKindsAndDisplacements) {
  std::vector<Spec> specs;
  std::vector<std::string> inputs, registered;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "p" + std::to_string(i);
    // i % 3 sorts the twenty ports into inputs, registered outputs and combinational outputs, and
    // the expected lists are built in the same filing order.
    const Spec::Kind kind = i % 3 == 0 ? Spec::Input : i % 3 == 1 ? Spec::RegOutput : Spec::CombOutput;
    specs.push_back({name, 4, kind});
    if (kind == Spec::Input)
      inputs.push_back(name);
    if (kind == Spec::RegOutput)
      registered.push_back(name);
  }
  ProbeNode node(specs);
  node.Init("many", NoQuery(), 2);
  // "p1" was a registered output; it becomes the last input.
  Port_Base* old = node.FindPort("p1");
  Port_Base* replacement = node.AddPort(node.NewInputPort("p1", 4, 0));
  // p1 was the first registered output, so it leaves the front of that list.
  registered.erase(registered.begin());
  inputs.push_back("p1");
  const auto names = [](Sim::PortSpan ports) {
    std::vector<std::string> out;
    for (const Port_Base* port : ports)
      out.push_back(port->GetName());
    return out;
  };
  EXPECT_EQ(names(node.Inputs()), inputs);
  EXPECT_EQ(names(node.RegisteredOutputs()), registered);
  // The displacement replaced p1's entry rather than adding one, so there are still twenty
  // entries.
  EXPECT_EQ(node.PortEntries().size(), 20u);
  EXPECT_EQ(node.FindPort("p1"), replacement);
  EXPECT_NE(old, replacement);
  for (const Spec& spec : specs)
    EXPECT_EQ(node.FindPort(spec.name)->GetName(), spec.name);
  EXPECT_TRUE(TakeMessages().empty());
}

// A node of more ports than the short counts of its port table hold, made on
// the heap and in a manager's arenas: every port stays filed in its list, in
// order, and is found by name (and ended once, which the sanitizers check).
TEST_F(NodeBaseTest, ANodeOfVeryManyPortsKeepsThemAll) {
  constexpr int kPorts = 70000;
  const auto fill = [](Sim::Node_Base& node) {
    for (int i = 0; i < kPorts; ++i) {
      const std::string name = "m" + std::to_string(i);
      if (i % 3 == 0)
        node.AddPort(node.NewInputPort(name, 4, 0));
      else if (i % 3 == 1)
        node.AddPort(static_cast<ProbeNode&>(node).NewRegisteredOutputPort(name, 4));
      else
        node.AddPort(node.NewCombOutputPort(name, 4));
    }
  };
  const auto check = [](const Sim::Node_Base& node) {
    ASSERT_EQ(node.PortEntries().size(), static_cast<size_t>(kPorts));
    // Of the names 0..69999, 23334 have i % 3 == 0 (inputs) and 23333 have i % 3 == 1 (registered
    // outputs).
    ASSERT_EQ(node.Inputs().size(), static_cast<size_t>((kPorts + 2) / 3));
    ASSERT_EQ(node.RegisteredOutputs().size(), static_cast<size_t>((kPorts + 1) / 3));
    EXPECT_EQ(node.Inputs()[0]->GetName(), "m0");
    EXPECT_EQ(node.Inputs()[node.Inputs().size() - 1]->GetName(), "m69999");
    EXPECT_EQ(node.RegisteredOutputs()[1]->GetName(), "m4");
    // The last entry is m69998, not the last-filed m69999, so PortEntries does not follow plain
    // filing order across kinds.
    EXPECT_EQ(node.PortEntries()[kPorts - 1]->GetName(), "m69998");
    // m65536 lies past 65535, the largest 16-bit count, so lookups must work beyond a short index.
    for (const char* name : {"m0", "m40001", "m65536", "m69998"})
      EXPECT_EQ(node.OwnPort(name)->GetName(), name);
  };
  ProbeNode onHeap;
  onHeap.Init("heap", NoQuery(), 2);
  fill(onHeap);
  check(onHeap);
  Sim::Manager manager("top");
  // The same fill is repeated on a node made through Mgr::NewNode, which InArena confirms sits in
  // the manager's arena.
  auto* inArena = Mgr::NewNode<ProbeNode>(&manager, "arena", NDB::ParamQuery());
  ASSERT_TRUE(inArena->InArena());
  fill(*inArena);
  check(*inArena);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(NodeBaseTest, FindPortMissIsReportedAndReadsUndefined) {
  ProbeNode node({{"a", 8, Spec::Input}});
  node.Init("alu", NoQuery(), 2);
  Port_Base* port = node.FindPort("b");
  // A missing name yields the top node's unused port, so the connection reads undefined values
  // instead of failing; the report has severity 3.
  EXPECT_EQ(port, Sim::TopNode()->UnusedPort());
  EXPECT_EQ(TakeMessages(), (Messages{{3, "Referenced non-existent port name 'b' on 'UNKNOWN!'node 'alu'. Unable to "
                                          "connect models (using X instead)."}}));
}

TEST_F(NodeBaseTest, TheBaseCreatePortsReportsThatItWasReached) {
  // Bare overrides only IsSequential, Evaluate and NewCombOutputPort, so CreatePorts, TypeLabel,
  // Describe, IsDeletable and IsIdle all run the Node_Base versions.
  struct Bare : Sim::Node_Base {
    bool IsSequential() const override { return false; }
    bool Evaluate() override { return false; }
    std::unique_ptr<Port_Base> NewCombOutputPort(const std::string&, int) override { return nullptr; }
  } bare;
  bare.CreatePorts(NoQuery());
  EXPECT_EQ(TakeMessages(), (Messages{{5, "CreatePorts() reached in abstract class Node_Base. Function should be "
                                          "overridden when creating node model. Call was on object: "}}));
  EXPECT_EQ(bare.TypeLabel(), "UNKNOWN!");
  EXPECT_EQ(bare.Describe(), nullptr);
  EXPECT_TRUE(bare.IsDeletable());
  EXPECT_FALSE(bare.IsIdle());
}

TEST_F(NodeBaseTest, NameHash) {
  struct Case {
    const char* name;
    bool flag;
    int hash;
  };
  // The flag only adds 1 to the hash, as each flagged case shows next to its plain one.
  const Case cases[] = {
      {"", false, 0},
      {"", true, 1},
      {"a", false, 0x3FDE}, // 'a' fourteen times
      {"a", true, 0x3FDF},
      {"abc", false, 0x76F0}, // "abccbacbacbacb"
      {"(top)", false, 0x15ECC},
      {"\xE9t\xE9", false, 0x176CC},      // characters above 127 count as negative
      {"abcdefghijklm", false, 0x12458},  // thirteen: one character of padding
      {"abcdefghijklmn", false, 0x14458}, // fourteen: none
      {"Adapter(g423:datain)", false, 0x1BCDE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sim::Node_Base::NameHash(c.name, c.flag), c.hash);
  }
  // Only the last fourteen characters count.
  EXPECT_EQ(Sim::Node_Base::NameHash("x_0123456789abcd", false), Sim::Node_Base::NameHash("yy0123456789abcd", false));
  // These fifteen-character names differ in their last character, which lies within the last
  // fourteen, so their hashes differ.
  EXPECT_NE(Sim::Node_Base::NameHash("0123456789abcde", false), Sim::Node_Base::NameHash("0123456789abcdf", false));

  // A ProbeNode built with the flag set hashes its name with it, so "abc" gives 0x76F0 + 1.
  ProbeNode flagged({}, true);
  flagged.Init("abc", NoQuery(), 2);
  EXPECT_EQ(flagged.GetNameHash(), 0x76F1);
}

TEST(TypeLabelsTest, EveryLabelIsEightCharacters) {
  const char* const labels[] = {
      Sim::Labels::Node_Base,          Sim::Labels::Node_Concurrent,    Sim::Labels::Node_Perimeter_In,
      Sim::Labels::Node_Perimeter_Out, Sim::Labels::Node_Constant_Sngl, Sim::Labels::Node_Adapter,
      Sim::Labels::Node_Downshifter,   Sim::Labels::Node_Mux2to1,       Sim::Labels::Node_MuxSimple,
      Sim::Labels::Node_MuxSmall,      Sim::Labels::Node_UnsnAdd,       Sim::Labels::Node_SignAdd,
      Sim::Labels::Node_UnsnAdd_Sm,    Sim::Labels::Node_UnsnMul,       Sim::Labels::Node_SignMul,
      Sim::Labels::Node_CombOr,        Sim::Labels::Node_CombOr_Sm,     Sim::Labels::Node_CombAnd,
      Sim::Labels::Node_CombAnd_Sm,    Sim::Labels::Node_CombXor,       Sim::Labels::Node_CombXor_Sm,
      Sim::Labels::Node_DFFE,          Sim::Labels::Node_DFFE_Bit,      Sim::Labels::Node_UnsnAddSub,
      Sim::Labels::Node_SignAddSub,    Sim::Labels::Node_Selector,      Sim::Labels::Node_Selector_Sm,
      Sim::Labels::Node_UnsnCmpLE,     Sim::Labels::Node_SignCmpLE,     Sim::Labels::Node_BufTri,
      Sim::Labels::Node_Mux,           Sim::Labels::Node_Mux_Sm,        Sim::Labels::Node_UnsnDiv,
      Sim::Labels::Node_SignDiv,       Sim::Labels::Node_UnsnMod,       Sim::Labels::Node_SignMod,
      Sim::Labels::Node_SHL,           Sim::Labels::Node_SHR,           Sim::Labels::Node_ROL,
      Sim::Labels::Node_ROR,           Sim::Labels::Node_BufDrn,        Sim::Labels::Node_Decoder,
      Sim::Labels::Node_Latch,         Sim::Labels::Node_LpmCompare,    Sim::Labels::Node_LpmComparePiped,
      Sim::Labels::Node_HemShiftTaps,  Sim::Labels::Node_Abs,           Sim::Labels::Node_MuxConc,
      Sim::Labels::Node_MuxPiped,      Sim::Labels::Node_BusMux2,       Sim::Labels::Node_ZMOD,
      Sim::Labels::Node_HemSyncRam,    Sim::Labels::Node_LpmMult,       Sim::Labels::Node_HemAccumulate,
      Sim::Labels::Node_LpmAddSub,     Sim::Labels::Node_ParallelAdd,   Sim::Labels::Node_Counter,
      Sim::Labels::Node_RamDP,         Sim::Labels::Node_HemMultAdd,    Sim::Labels::Node_GrayCounter,
      Sim::Labels::Node_SnglFifo,      Sim::Labels::Node_DualFifo,
  };
  // Each label is measured with strlen, so it must be exactly eight characters long with nothing
  // after them.
  for (const char* label : labels)
    EXPECT_EQ(std::strlen(label), 8u) << '"' << label << '"';
}

} // namespace
