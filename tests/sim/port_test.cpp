/*
 * Exercises the port classes on their own, outside any design. A probe node's factories choose
 * narrow word ports or wide two-plane ports by width. Combinational outputs report whether a write
 * changed them, and inputs read their driver, or an unconnected default, at their own width, with
 * optional inversion. Registered outputs hold a write until Latch, and misuse is reported through
 * the message queue without changing anything. Show strings give the width, the value-plane words
 * high word first, the undefined-plane words, and a trailing X when any bit is undefined.
 */
#include "kernel_test_support.h"

#include "sim/node_constant_sngl.h"
#include "sim/port_constant.h"
#include "sim/port_out.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace KernelTest;
using Sim::Port_Base;
using Sim::Port_In;
using Spec = ProbeNode::PortSpec;

// Empties the message queue around each test, so a test's TakeMessages sees only what its own
// calls reported.
class PortTest : public ::testing::Test {
protected:
  void SetUp() override { ClearQueuedMessages(); }
  void TearDown() override { ClearQueuedMessages(); }
};

TEST_F(PortTest, FactoriesSplitWideAndNarrowAtThirtyTwoBits) {
  struct Case {
    int width;
    int expectedWidth;
    bool wide;
  };
  // Width 32 already takes the wide classes; a width of zero or below becomes a one-bit narrow
  // port.
  const Case cases[] = {{1, 1, false}, {31, 31, false}, {32, 32, true}, {40, 40, true}, {0, 1, false}, {-5, 1, false}};
  ProbeNode node;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    auto in = node.NewInputPort("i", c.width, 0);
    auto comb = node.NewCombOutputPort("c", c.width);
    auto reg = node.NewRegisteredOutputPort("r", c.width);
    // A narrow port is the _Int subclass and a wide one only the base class; both pass the cast to
    // the base.
    EXPECT_EQ(dynamic_cast<Sim::Port_In_Int*>(in.get()) == nullptr, c.wide);
    EXPECT_NE(dynamic_cast<Port_In*>(in.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Sim::Port_Out_Con_Int*>(comb.get()) == nullptr, c.wide);
    EXPECT_NE(dynamic_cast<Sim::Port_Out_Con*>(comb.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Sim::Port_Out_Reg_Int*>(reg.get()) == nullptr, c.wide);
    EXPECT_NE(dynamic_cast<Sim::Port_Out_Reg*>(reg.get()), nullptr);
    for (Port_Base* port : {in.get(), comb.get(), reg.get()}) {
      EXPECT_EQ(port->GetWidth(), c.expectedWidth);
      EXPECT_EQ(port->GetOwner(), &node);
    }
    EXPECT_TRUE(in->IsInput() && !in->IsOutput());
    EXPECT_TRUE(comb->IsOutput() && !comb->IsInput() && !comb->IsRegistered());
    EXPECT_TRUE(reg->IsOutput() && reg->IsRegistered());
  }
}

TEST_F(PortTest, CombinationalChangeFlagsCompareTheValueBeforeItIsCut) {
  // A narrow port compares the unmasked word.
  Sim::Port_Out_Con_Int narrow("q", nullptr, 5);
  EXPECT_TRUE(narrow.SetValueInt(0x25));
  EXPECT_EQ(narrow.GetValueInt(), 0x05u);
  // The stored word is 0x25 cut to 5 bits, 0x05, and the new 0x25 is compared before its cut, so
  // it still reports a change; only a write of 0x05 reports none.
  EXPECT_TRUE(narrow.SetValueInt(0x25));
  EXPECT_FALSE(narrow.SetValueInt(0x05));
  EXPECT_EQ(Show(narrow.GetValue()), "5:5/0");

  // A wide port compares both planes and the flags, zero-extended.
  Sim::Port_Out_Con wide("q", nullptr, 40);
  const NUVO_UINTEGER low = Value(40, {0x12345678, 0x9A});
  EXPECT_TRUE(wide.SetValue(low));
  EXPECT_FALSE(wide.SetValue(low));
  // Bits 40 to 47 (0xAB) differ from the last write, so a change is reported, yet the stored value
  // is cut back to 40 bits and equals low.
  EXPECT_TRUE(wide.SetValue(Value(48, {0x12345678, 0xAB9A})));
  EXPECT_EQ(Show(wide.GetValue()), Show(low));
  EXPECT_EQ(wide.GetValueInt(), 0x12345678u);
  EXPECT_TRUE(wide.SetValue(Value(40, {0x12345678, 0x9A}, {0, 0x80})));
  EXPECT_TRUE(wide.GetValue().has_x());

  // Through the word setter a wide port sees a 32-bit value.
  EXPECT_TRUE(wide.SetValueInt(7));
  EXPECT_EQ(Show(wide.GetValue()), "40:0,7/0,0");
  EXPECT_FALSE(wide.SetValueInt(7));
}

TEST_F(PortTest, ResetClearsWideCombinationalValuesButNotNarrowOnes) {
  Sim::Port_Out_Con_Int narrow("q", nullptr, 8);
  narrow.SetValueInt(0x5A);
  // Reset leaves the narrow word at 0x5A (shown as 90); the wide port below goes back to zero.
  narrow.Reset();
  EXPECT_EQ(narrow.GetValueInt(), 0x5Au);
  EXPECT_FALSE(narrow.IsZero());
  EXPECT_EQ(Show(narrow.GetValue()), "8:90/0");

  Sim::Port_Out_Con wide("q", nullptr, 40);
  wide.SetValueInt(0x5A);
  wide.Reset();
  EXPECT_EQ(wide.GetValueInt(), 0u);
  EXPECT_TRUE(wide.IsZero());
}

TEST_F(PortTest, UnconnectedInputsReadTheirKindAtTheirOwnWidth) {
  struct Case {
    int width;
    int kind;
    const char* expected;
  };
  // Wide inputs read the constant at their full width; narrow ones only its value plane.
  const Case cases[] = {
      {32, 0, "32:0/4294967295 X"},
      {32, 1, "32:0/0"},
      {32, 2, "32:4294967295/0"},
      {40, 0, "40:0,0/255,4294967295 X"},
      {40, 1, "40:0,0/0,0"},
      {40, 2, "40:255,4294967295/0,0"},
      {7, 0, "7:0/0"},
      {7, 1, "7:0/0"},
      {7, 2, "7:127/0"},
      {7, 9, "7:0/0"},
      {40, 9, "40:0,0/255,4294967295 X"},
  };
  ProbeNode node;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " bits, kind " << c.kind);
    // Kind 0 reads fully undefined on a wide port but as plain 0 on a narrow one, kind 2 reads all
    // ones at the port's width, and kind 9 reads like kind 0.
    auto port = node.NewInputPort("i", c.width, c.kind);
    EXPECT_EQ(Show(port->GetValue()), c.expected);
    EXPECT_EQ(port->GetValueInt(), port->GetValue().word(0));
    EXPECT_EQ(port->IsZero(), port->GetValue().is_zero());
  }
  EXPECT_TRUE(node.connected.empty()) << "a default driver is not a link";
}

TEST_F(PortTest, InversionAppliesToBothReads) {
  Sim::Port_Out_Con wideDriver("q", nullptr, 40);
  Port_In wide("i", nullptr, 40, 0);
  wide.SetDriver(&wideDriver);
  // A null mask inverts every bit, so the driver's 0 reads as all ones.
  wide.SetInversion(nullptr);
  EXPECT_EQ(Show(wide.GetValue()), "40:255,4294967295/0,0");
  EXPECT_EQ(wide.GetValueInt(), 0xFFFFFFFFu);
  EXPECT_FALSE(wide.IsZero());

  // An undefined driver value makes every inverted bit undefined.
  wideDriver.SetValue(Value(40, {1, 0}, {0, 0x10}));
  // One undefined driver bit, bit 36, makes every inverted bit undefined, while the value plane
  // shows the inverted 1 as 0xFFFFFFFE.
  EXPECT_EQ(Show(wide.GetValue()), "40:255,4294967294/255,4294967295 X");

  // A mask inverts only its own bits.
  wideDriver.SetValue(Value(40, {0x0F0F, 0x01}));
  // The 48-bit mask is cut to 40 bits, giving 0xFF low and 0x01 high: 0x0F0F XOR 0xFF is 0x0FF0,
  // and 0x01 XOR 0x01 clears the high word.
  wide.SetInversion(std::make_unique<NUVO_UINTEGER>(Value(48, {0xFF, 0x101})).get());
  EXPECT_EQ(Show(wide.GetValue()), "40:0,4080/0,0");
  EXPECT_EQ(wide.GetValueInt(), 0x0FF0u);

  Sim::Port_Out_Con_Int narrowDriver("q", nullptr, 8);
  narrowDriver.SetValueInt(0x12);
  Sim::Port_In_Int narrow("i", nullptr, 7, 0);
  narrow.SetDriver(&narrowDriver);
  narrow.SetInversion(nullptr);
  // Driver 0x12 at 7 bits is 0010010, which inverts to 1101101, 0x6D; the mask 0x03 below flips
  // only the two low bits, giving 0x11.
  EXPECT_EQ(narrow.GetValueInt(), 0x6Du);
  EXPECT_EQ(Show(narrow.GetValue()), "7:109/0");
  NUVO_UINTEGER mask = Value(7, {0x03});
  narrow.SetInversion(&mask);
  EXPECT_EQ(narrow.GetValueInt(), 0x11u);
}

TEST_F(PortTest, InputsReadTheirDriverAfreshAtTheirOwnWidth) {
  ProbeNode owner;
  Sim::Port_Out_Con_Int narrowDriver("q", nullptr, 16);
  Sim::Port_Out_Con wideDriver("w", nullptr, 64);
  Sim::Port_In_Int narrow("i", &owner, 8, 0);
  Port_In wide("j", &owner, 40, 0);

  narrow.SetDriver(&narrowDriver);
  wide.SetDriver(&narrowDriver);
  narrowDriver.SetValueInt(0xABCD);
  // The 8-bit input takes the low byte 0xCD, and the 40-bit input zero-extends 0xABCD (43981); the
  // next driver write shows at once on both inputs.
  EXPECT_EQ(narrow.GetValueInt(), 0xCDu);
  EXPECT_EQ(Show(wide.GetValue()), "40:0,43981/0,0");
  narrowDriver.SetValueInt(0x1200);
  EXPECT_TRUE(narrow.IsZero());
  EXPECT_EQ(wide.GetValueInt(), 0x1200u);

  narrow.SetDriver(&wideDriver);
  wide.SetDriver(&wideDriver);
  wideDriver.SetValue(Value(64, {0x87654321, 0xFFFFFFFF}, {0, 0x1}));
  EXPECT_EQ(narrow.GetValueInt(), 0x21u) << "narrow inputs read only the value plane";
  // The high word 0xFFFFFFFF is cut to 0xFF, and the undefined bit 32 stays as bit 0 of the high
  // undefined word.
  EXPECT_EQ(Show(wide.GetValue()), "40:255,2271560481/1,0 X");
  EXPECT_EQ(wide.GetValueInt(), 0x87654321u);
  EXPECT_EQ(owner.connected.size(), 4u);
  EXPECT_EQ(owner.connected[3], &wide);
}

TEST_F(PortTest, RegisteredPortsStageUntilLatched) {
  ProbeNode node({{"r", 40, Spec::RegOutput}, {"n", 8, Spec::RegOutput}});
  node.Init("n", NoQuery(), 1);
  Port_Base* wide = node.FindPort("r");
  Port_Base* narrow = node.FindPort("n");
  EXPECT_EQ(Show(wide->GetValue()), "40:0,0/255,4294967295 X") << "reset latches the undefined staged value";
  EXPECT_EQ(Show(narrow->GetValue()), "8:0/0");

  // A registered port only stages a write, so no change is reported and reads keep the latched
  // value until Latch, which returns false when nothing new was staged.
  EXPECT_FALSE(wide->SetValue(NUVO_UINTEGER(3, 32)));
  EXPECT_FALSE(narrow->SetValueInt(0x1FF));
  EXPECT_TRUE(wide->IsZero());
  EXPECT_TRUE(wide->Latch());
  EXPECT_EQ(Show(wide->GetValue()), "40:0,3/0,0");
  EXPECT_EQ(wide->GetValueInt(), 3u);
  EXPECT_FALSE(wide->Latch());
  EXPECT_TRUE(narrow->Latch());
  // The staged 0x1FF is cut to 8 bits when latched.
  EXPECT_EQ(narrow->GetValueInt(), 0xFFu);
  EXPECT_EQ(Show(narrow->GetValue()), "8:255/0");
}

TEST_F(PortTest, MisuseIsReportedAndChangesNothing) {
  ProbeNode owner;
  Sim::Port_Out_Con_Int driver("q", nullptr, 8);
  driver.SetValueInt(0x42);
  Sim::Port_In_Int input("i", &owner, 8, 1);
  Sim::Port_In_Int other("o", nullptr, 8, 2);
  input.SetDriver(&driver);
  owner.connected.clear();
  TakeMessages();

  input.SetDriver(&other);
  input.SetDriver(nullptr);
  EXPECT_FALSE(input.SetValue(NUVO_UINTEGER(1, 8)));
  EXPECT_FALSE(input.SetValueInt(1));
  driver.SetDriver(&input);
  // Each misuse is reported once at level 5, in call order.
  EXPECT_EQ(TakeMessages(), (Messages{{5, "Tried to make an input port read from another input port"},
                                      {5, "Tried to make an input port read from a null port"},
                                      {5, "Cannot assign values to INPUT ports."},
                                      {5, "Cannot assign values to INPUT ports."},
                                      {5, "Cannot assign port dependancies to OUTPUT ports"}}));
  EXPECT_EQ(input.GetDriver(), &driver);
  EXPECT_EQ(input.GetValueInt(), 0x42u);
  EXPECT_TRUE(owner.connected.empty());
}

TEST_F(PortTest, ConstantPortsAreFixed) {
  Sim::Node_Constant_Sngl* top = Sim::TopNode();
  Sim::Port_Constant* one = top->OnePort();
  // Writes, Latch, Reset and SetDriver leave the constant port reading all ones and report
  // nothing.
  EXPECT_TRUE(one->IsInput() && one->IsOutput() && one->IsRegistered());
  EXPECT_FALSE(one->SetValue(NUVO_UINTEGER(0, 32)));
  EXPECT_FALSE(one->SetValueInt(0));
  EXPECT_FALSE(one->Latch());
  one->Reset();
  one->SetDriver(top->ZeroPort());
  EXPECT_EQ(one->GetValueInt(), 0xFFFFFFFFu);
  EXPECT_TRUE(top->ZeroPort()->IsZero());
  EXPECT_TRUE(top->UnusedPort()->IsZero()) << "only the value plane counts";
  EXPECT_TRUE(top->UnusedPort()->GetValue().has_x());
  EXPECT_TRUE(TakeMessages().empty());
}

} // namespace
