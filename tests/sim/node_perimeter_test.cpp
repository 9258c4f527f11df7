/*
 * Tests the perimeter nodes that join a simulation to its host. An input node holds a pending
 * value that each evaluation copies onto its port. An output node reads the value driving its port
 * back as a number or as a full value with undefined bits. Reading an undefined output posts
 * queued messages: one when a run of undefined cycles opens and one when it closes, up to a fixed
 * cap per port. The top node resolves design port names to these nodes' ports and falls back to
 * its unused port for unknown names.
 */
#include "kernel_test_support.h"

#include "sim/manager.h"
#include "sim/mgr_new_node.h"
#include "sim/node_constant_sngl.h"
#include "sim/node_perimeter_in.h"
#include "sim/node_perimeter_out.h"
#include "sim/port_constant.h"

#include <gtest/gtest.h>

namespace {

using namespace KernelTest;
using Sim::Node_Perimeter_In;
using Sim::Node_Perimeter_Out;

class PerimeterTest : public ::testing::Test {
protected:
  void SetUp() override { ClearQueuedMessages(); }
  void TearDown() override { ClearQueuedMessages(); }

  // The width reaches the node only through the parameter query; NewOutput does the same for
  // outputs.
  Node_Perimeter_In* NewInput(const std::string& name, int width) {
    WidthQuery query{width};
    return Mgr::NewNode<Node_Perimeter_In>(&manager, name, query.Query());
  }
  Node_Perimeter_Out* NewOutput(const std::string& name, int width) {
    WidthQuery query{width};
    return Mgr::NewNode<Node_Perimeter_Out>(&manager, name, query.Query());
  }

  Sim::Manager manager{"design"};
};

TEST_F(PerimeterTest, InputsTakeTheirWidthFromTheQuery) {
  Node_Perimeter_In* in = NewInput("din", 40);
  EXPECT_EQ(in->FindPort("(perimeter io)")->GetWidth(), 40);
  // A fresh input's pending value is all undefined: the text lists words high first, so 255 and
  // 4294967295 mark the top 8 and low 32 of the 40 bits.
  EXPECT_EQ(Show(in->GetPending()), "40:0,0/255,4294967295 X");
  EXPECT_EQ(in->TypeLabel(), "PERIM IO");
  Node_Perimeter_In* unasked = Mgr::NewNode<Node_Perimeter_In>(&manager, "plain", NDB::ParamQuery());
  EXPECT_EQ(unasked->GetPort()->GetWidth(), 32) << "a query that answers nothing leaves 32 bits";
}

TEST_F(PerimeterTest, SetInput64CutsToThePendingWidth) {
  struct Case {
    int width;
    const char* expected;
  };
  // Every case writes 0x0123456789ABCDEF; at 40 bits the high word keeps only 0x67, 103, and at
  // 100 bits two zero words sit above the value.
  const Case cases[] = {
      {8, "8:239/0"},
      {32, "32:2309737967/0"},
      {40, "40:103,2309737967/0,0"},
      {64, "64:19088743,2309737967/0,0"},
      {100, "100:0,0,19088743,2309737967/0,0,0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Node_Perimeter_In* in = NewInput("w" + std::to_string(c.width), c.width);
    // The low word comes first: at width 8 only 0xEF, 239, survives.
    in->SetInput64(0x89ABCDEF, 0x01234567);
    EXPECT_EQ(Show(in->GetPending()), c.expected);
  }
}

TEST_F(PerimeterTest, SetInputKeepsThePendingWidth) {
  Node_Perimeter_In* in = NewInput("din", 40);
  in->SetInput(Value(16, {0xBEEF}));
  // 0xBEEF, 48879, lands in the low word; the 16-bit value is widened to the node's 40 bits.
  EXPECT_EQ(Show(in->GetPending()), "40:0,48879/0,0");
  in->SetInput(Value(48, {0x11111111, 0xFFFF}, {0, 0x8000}));
  // The high word 0xFFFF keeps only its low 8 bits, 255.
  EXPECT_EQ(Show(in->GetPending()), "40:255,286331153/0,0 X") << "undefined bits above the width are cut";
}

TEST_F(PerimeterTest, AnInputDrivesPendingAndIsIdleOnlyWhenItMatches) {
  Node_Perimeter_In* in = NewInput("din", 8);
  // Not idle at first, because the port has not yet taken the all-undefined pending value.
  EXPECT_FALSE(in->IsIdle());
  in->SetInput(NUVO_UINTEGER(0x5A, 8));
  EXPECT_FALSE(in->IsIdle());
  // Evaluate copies pending onto the port; only then does the node count as idle.
  EXPECT_TRUE(in->Evaluate());
  EXPECT_EQ(in->GetPort()->GetValueInt(), 0x5Au);
  EXPECT_TRUE(in->IsIdle());
  EXPECT_TRUE(in->Evaluate()) << "an input always reports a change";
  in->SetInput(NUVO_UINTEGER(0x5B, 8));
  // A pending value that differs from the port makes the node busy again until the next
  // evaluation.
  EXPECT_FALSE(in->IsIdle());
}

TEST_F(PerimeterTest, OutputsCaptureAndReadBack) {
  Node_Perimeter_In* in = NewInput("din", 40);
  Node_Perimeter_Out* out = NewOutput("dout", 40);
  // An output starts idle, and its Evaluate reports no change even after its driver has changed.
  EXPECT_TRUE(out->IsIdle());
  EXPECT_EQ(out->TypeLabel(), "PERIM IO");
  out->GetPort()->SetDriver(in->GetPort());
  in->SetInput64(0x3456789A, 0x12);
  in->Evaluate();
  EXPECT_FALSE(out->Evaluate());
  // 0x12 high and 0x3456789A low give 0x123456789A; the value text shows them as 18 and 878082202.
  EXPECT_EQ(out->ReadInt64(), 0x123456789A);
  EXPECT_EQ(Show(out->ReadValue()), "40:18,878082202/0,0");

  // A 100-bit output driven by the 40-bit input still reads back the 40-bit number.
  Node_Perimeter_Out* wide = NewOutput("wide", 100);
  wide->GetPort()->SetDriver(in->GetPort());
  wide->Evaluate();
  EXPECT_EQ(wide->ReadInt64(), 0x123456789A);

  // With no driver the number reads 0, while the full value holds undefined bits.
  Node_Perimeter_Out* floating = NewOutput("floating", 40);
  floating->Evaluate();
  EXPECT_EQ(floating->ReadInt64(), 0);
  EXPECT_TRUE(floating->ReadValue().has_x());
  EXPECT_TRUE(TakeMessages().empty()) << "nothing is reported before the first run";
}

TEST_F(PerimeterTest, UndefinedRunsAreReportedByCycle) {
  // Narrow ports carry no undefined bits, so the design port is 32 bits wide.
  Node_Perimeter_In* in = NewInput("din", 32);
  Node_Perimeter_Out* out = NewOutput("dout", 32);
  out->GetPort()->SetDriver(in->GetPort());

  // Four cycles from a fresh manager leave it at cycle 5; din was never written, so dout is
  // undefined from the start.
  manager.Run(4);
  EXPECT_EQ(manager.CurrentCycle(), 5);
  // This first read of the undefined value posts the opening message with the current cycle.
  out->ReadValue();
  manager.Run(1);
  // One cycle later the run is still open, so this read posts nothing.
  out->ReadInt64();
  in->SetInput(NUVO_UINTEGER(1, 32));
  // Three cycles reach cycle 9; the defined reads then close the run, ending it at cycle 8, the
  // cycle before the current one.
  manager.Run(3);
  EXPECT_EQ(out->ReadInt64(), 1);
  out->ReadValue();
  EXPECT_EQ(TakeMessages(), (Messages{{2, "Output value on port dout is undefined at cycle:5"},
                                      {2, "Output value on port dout is undefined from cycle 5 to cycle 8"}}));

  // A run of one cycle gives only its first message.
  in->SetInput(Value(32, {0}, {1}));
  manager.Run(1);
  out->ReadValue();
  in->SetInput(NUVO_UINTEGER(2, 32));
  manager.Run(1);
  out->ReadValue();
  EXPECT_EQ(TakeMessages(), (Messages{{2, "Output value on port dout is undefined at cycle:10"}}));
}

TEST_F(PerimeterTest, AnOutputFallsSilentAfterOneHundredMessages) {
  Node_Perimeter_In* in = NewInput("din", 32);
  Node_Perimeter_Out* out = NewOutput("dout", 32);
  out->GetPort()->SetDriver(in->GetPort());
  const NUVO_UINTEGER undefined = Value(32, {0}, {0xFF});
  int messages = 0;
  // Each round is one undefined cycle, then two defined ones, with a read after each, so each
  // round opens and closes a run.
  for (int i = 0; i < 50; ++i) {
    in->SetInput(undefined);
    manager.Run(1);
    out->ReadValue();
    in->SetInput(NUVO_UINTEGER(0, 32));
    manager.Run(2);
    out->ReadValue();
    const Messages posted = TakeMessages();
    messages += 2;
    // The fiftieth round reaches the cap and adds the closing notice as a third message.
    ASSERT_EQ(posted.size(), i < 49 ? 2u : 3u) << "round " << i;
  }
  // Fifty rounds of two messages make the hundred the cap allows; after that this port posts
  // nothing.
  EXPECT_EQ(messages, Node_Perimeter_Out::MAX_UNDEFINED_MESSAGES);
  in->SetInput(undefined);
  manager.Run(1);
  out->ReadValue();
  in->SetInput(NUVO_UINTEGER(0, 32));
  manager.Run(2);
  out->ReadValue();
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(PerimeterTest, TheLastOfOneHundredIsFollowedByTheClosingMessage) {
  Node_Perimeter_In* in = NewInput("din", 32);
  Node_Perimeter_Out* out = NewOutput("dout", 32);
  out->GetPort()->SetDriver(in->GetPort());
  // Each round takes two cycles and posts only an opening message, because a one-cycle run does
  // not close with a second one; 99 rounds end at cycle 199.
  for (int i = 0; i < 99; ++i) {
    in->SetInput(Value(32, {0}, {1}));
    manager.Run(1);
    out->ReadValue();
    in->SetInput(NUVO_UINTEGER(0, 32));
    manager.Run(1);
    out->ReadValue();
  }
  TakeMessages();
  // The next cycle is 200, and its message is the hundredth, so the closing notice follows
  // straight away.
  in->SetInput(Value(32, {0}, {1}));
  manager.Run(1);
  out->ReadValue();
  EXPECT_EQ(TakeMessages(), (Messages{{2, "Output value on port dout is undefined at cycle:200"},
                                      {2, "No further undefined values will be reported for port dout"}}));
}

TEST_F(PerimeterTest, TopResolvesDesignPortsByName) {
  Sim::Node_Constant_Sngl* top = Sim::TopNode();
  Node_Perimeter_In* in = NewInput("din", 8);
  Node_Perimeter_Out* out = NewOutput("dout", 8);
  // The top node finds design ports by the names of their nodes.
  EXPECT_EQ(top->FindPort("din"), in->GetPort());
  EXPECT_EQ(top->FindPort("dout"), out->GetPort());
  // The constant ports answer to bracketed names.
  EXPECT_EQ(top->FindPort("(zero)"), top->ZeroPort());
  EXPECT_EQ(top->FindPort("(one)"), top->OnePort());
  EXPECT_EQ(top->FindPort("(unused)"), top->UnusedPort());
  EXPECT_EQ(top->FindPort("(top)"), top->GetPort()) << "(top) is a registered node like the design ports";
  EXPECT_TRUE(TakeMessages().empty());

  // An unknown name yields the unused port and posts a level-3 message naming the port and the top
  // node.
  EXPECT_EQ(top->FindPort("nowhere"), top->UnusedPort());
  EXPECT_EQ(TakeMessages(), (Messages{{3, "Referenced non-existent port name 'nowhere' on 'PERIM IO'node '(top)'. "
                                          "Unable to connect models (using X instead)."}}));
  // The top node cannot be deleted, has nothing to compute and stays idle.
  EXPECT_FALSE(top->IsDeletable());
  EXPECT_FALSE(top->Evaluate());
  EXPECT_TRUE(top->IsIdle());
}

TEST(TopNodeTest, ForgetsAManagerThatWentAway) {
  ClearQueuedMessages();
  {
    // The top node follows the most recently created manager.
    Sim::Manager older("older");
    {
      Sim::Manager newer("newer");
      EXPECT_EQ(Sim::TopNode()->GetManager(), &newer);
    }
    // Destroying the newer manager leaves the top node with no manager, although the older one
    // still exists.
    EXPECT_EQ(Sim::TopNode()->GetManager(), nullptr);
  }
  // With no manager the lookup returns the unused port and posts one message.
  EXPECT_EQ(Sim::TopNode()->FindPort("din"), Sim::TopNode()->UnusedPort());
  EXPECT_EQ(TakeMessages().size(), 1u);
}

} // namespace
