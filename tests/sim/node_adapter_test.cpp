/*
 * Tests drive Node_Adapter and Node_Downshifter directly, with no manager: each test builds loose
 * output ports as drivers, sizes or shifts the node, connects its inputs, sets driver values and
 * checks the output after Evaluate. An adapter is sized first with an input count and an output
 * width. It is then given fields as (source low bit, output low bit, width, driver, invert), and
 * Evaluate returns true only when the output changed. Rejected calls are checked through the
 * queued kernel messages, which each fixture clears before and after every test so that no test
 * sees another's reports.
 */
#include "kernel_test_support.h"

#include "sim/node_adapter.h"
#include "sim/node_constant_sngl.h"
#include "sim/node_downshifter.h"
#include "sim/port_constant.h"
#include "sim/port_out.h"

#include <gtest/gtest.h>

namespace {

using namespace KernelTest;
using Sim::Node_Adapter;
using Sim::Port_Out_Con;
using Sim::Port_Out_Con_Int;

// Each test starts from an adapter that is initialised with id 2 but not yet sized, so the order
// of sizing and adding inputs is part of what the tests check.
class AdapterTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClearQueuedMessages();
    adapter.Init("Adapter(n:a)", NoQuery(), 2);
  }
  void TearDown() override { ClearQueuedMessages(); }

  Node_Adapter adapter;
};

TEST_F(AdapterTest, AssemblesNarrowFieldsInWords) {
  Port_Out_Con_Int a("A", nullptr, 8);
  Port_Out_Con_Int b("B", nullptr, 8);
  adapter.SetSize(2, 8);
  // This field moves bits 4..7 of A into output bits 0..3, so input 0 must be 8 bits wide (4 + 4),
  // while input 1 reads only B's bits 0..3 and is 4 wide.
  adapter.AddInput(4, 0, 4, &a, false);
  adapter.AddInput(0, 4, 4, &b, false);
  ASSERT_EQ(adapter.GetCount(), 2);
  EXPECT_TRUE(adapter.IsNarrow());
  EXPECT_EQ(adapter.FindPort("in 000"), adapter.GetInput(0));
  EXPECT_EQ(adapter.GetInput(0)->GetWidth(), 8);
  EXPECT_EQ(adapter.GetInput(1)->GetName(), "in 001");
  EXPECT_EQ(adapter.GetInput(1)->GetWidth(), 4);
  EXPECT_EQ(adapter.GetInput(1)->GetDriver(), &b);

  a.SetValueInt(0xA5);
  b.SetValueInt(0x3C);
  EXPECT_TRUE(adapter.Evaluate());
  // A is 0xA5, so its bits 4..7 give 0xA to the low nibble; B is 0x3C, so its bits 0..3 give 0xC
  // to the high nibble: 0xCA.
  EXPECT_EQ(adapter.GetOutput()->GetValueInt(), 0xCAu);
  // Nothing changed since the last Evaluate, so the second call must report no change.
  EXPECT_FALSE(adapter.Evaluate());
  EXPECT_EQ(adapter.TypeLabel(), "*ADAPTER");
  EXPECT_TRUE(adapter.IsIdle());
  EXPECT_TRUE(TakeMessages().empty());
}

// An adapter reads its fields from its own input list, unless it is sized
// again after filing ports: the earlier inputs then stay filed and the new
// fields must still read the new inputs, a wide field (through the input)
// among them.
TEST_F(AdapterTest, SizedAgainItReadsTheNewInputs) {
  Port_Out_Con_Int a("A", nullptr, 8);
  Port_Out_Con_Int b("B", nullptr, 8);
  Port_Out_Con wide("W", nullptr, 40);
  adapter.SetSize(2, 8);
  adapter.AddInput(0, 0, 4, &a, false);
  adapter.AddInput(0, 4, 4, &a, false);
  Sim::Port_In* first = adapter.GetInput(0);
  adapter.SetSize(2, 40);
  adapter.AddInput(0, 0, 4, &b, false);
  adapter.AddInput(0, 4, 36, &wide, false);
  ASSERT_EQ(adapter.GetCount(), 2);
  // Sizing again files fresh input ports, so input 0 is no longer the port taken before the
  // resize.
  EXPECT_NE(adapter.GetInput(0), first);
  EXPECT_EQ(adapter.GetInput(0)->GetDriver(), &b);
  EXPECT_EQ(adapter.GetInput(1)->GetDriver(), &wide);
  EXPECT_EQ(adapter.FindPort("in 001"), adapter.GetInput(1));
  a.SetValueInt(0xF);
  b.SetValueInt(0x5);
  wide.SetValue(NUVO_UINTEGER(0x3u, 40));
  EXPECT_TRUE(adapter.Evaluate());
  // B's 0x5 fills bits 0..3 and W's 0x3, moved up four bits, gives 0x30, so the result is 0x35;
  // A's 0xF must not appear anywhere.
  EXPECT_EQ(adapter.GetOutput()->GetValue().to_uint(), 0x35u);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(AdapterTest, FieldsThatOnlyDeliverZerosAddNoInput) {
  Sim::Node_Constant_Sngl* top = Sim::TopNode();
  Port_Out_Con_Int a("A", nullptr, 8);
  adapter.SetSize(4, 8);
  // A field from the zero port and an inverted field from the one port both deliver only zeros and
  // file no input; the later one-port field does file one, after A, so the count is 2 although
  // four were sized.
  adapter.AddInput(0, 0, 2, top->ZeroPort(), false);
  adapter.AddInput(0, 2, 2, top->OnePort(), true);
  adapter.AddInput(0, 4, 4, &a, false);
  adapter.AddInput(0, 0, 2, top->OnePort(), false);
  ASSERT_EQ(adapter.GetCount(), 2);
  EXPECT_EQ(adapter.GetInput(0)->GetName(), "in 000");
  EXPECT_EQ(adapter.GetInput(0)->GetDriver(), &a);
  a.SetValueInt(0x5);
  adapter.Evaluate();
  // A's 0x5 lands in bits 4..7 (0x50) and the one-port field sets bits 0..1 (0x3): 0x53.
  EXPECT_EQ(adapter.GetOutput()->GetValueInt(), 0x53u);
}

TEST_F(AdapterTest, InvertedFieldsInvertOnlyTheirBits) {
  Port_Out_Con_Int a("A", nullptr, 8);
  adapter.SetSize(1, 8);
  // Only A's bits 0..3 are inverted, and they go into output bits 2..5; output bits outside the
  // field stay 0 whatever A holds.
  adapter.AddInput(0, 2, 4, &a, true);
  a.SetValueInt(0x0F);
  adapter.Evaluate();
  EXPECT_EQ(adapter.GetOutput()->GetValueInt(), 0x00u);
  a.SetValueInt(0x00);
  adapter.Evaluate();
  // With A at 0x00 the field inverts to 0xF, and moved up two bits that gives 0x3C; with A at 0x0F
  // it inverted to 0.
  EXPECT_EQ(adapter.GetOutput()->GetValueInt(), 0x3Cu);
}

TEST_F(AdapterTest, AFieldReachingBitThirtyOneMakesTheAdapterWide) {
  Port_Out_Con a("A", nullptr, 32);
  Port_Out_Con_Int b("B", nullptr, 16);
  adapter.SetSize(3, 32);
  adapter.AddInput(0, 0, 8, &b, false);
  adapter.AddInput(8, 8, 16, &b, false);
  EXPECT_TRUE(adapter.IsNarrow());
  // This field ends at output bit 31, which turns the adapter wide; its input is 32 bits wide (24
  // + 8).
  adapter.AddInput(24, 24, 8, &a, false);
  EXPECT_FALSE(adapter.IsNarrow());
  EXPECT_EQ(adapter.GetInput(2)->GetWidth(), 32);
  b.SetValueInt(0x1234);
  a.SetValueInt(0xAB000000);
  EXPECT_TRUE(adapter.Evaluate());
  // B's bits 0..7 give 0x34, its bits 8..23 give 0x12 at bits 8..23, and A's top byte 0xAB lands
  // in bits 24..31: 0xAB001234.
  EXPECT_EQ(Show(adapter.GetOutput()->GetValue()), Show(Value(32, {0xAB001234})));
  // The fields counted while the adapter was narrow keep their ranges.
  const std::string text = *adapter.Describe();
  for (const char* range : {" [0:7]=", " [8:23]=", " [24:31]="})
    EXPECT_NE(text.find(range), std::string::npos) << range << " in" << text;
}

TEST_F(AdapterTest, WideFieldsCarryUndefinedBitsAndNarrowFieldsDoNot) {
  Port_Out_Con wide("W", nullptr, 48);
  Port_Out_Con narrowDriver("N", nullptr, 40);
  adapter.SetSize(3, 40);
  adapter.AddInput(40, 0, 8, &wide, false);         // top byte of W into the bottom byte
  adapter.AddInput(0, 16, 8, &narrowDriver, false); // below bit 31: read as a word
  adapter.AddInput(4, 32, 8, &wide, false);         // a 12-bit input port: narrow, so no undefined bits
  EXPECT_FALSE(adapter.IsNarrow());
  // The second list is the undefined mask, marking W's bit 8 and bit 40 as undefined.
  wide.SetValue(Value(48, {0x00000AB0, 0x5A00}, {0x00000100, 0x0100}));
  narrowDriver.SetValue(Value(40, {0x77}, {0xFF}));
  EXPECT_TRUE(adapter.Evaluate());
  // W's bits 40..47 are 0x5A with bit 40 undefined, so output bit 0 is undefined. N's 0x77 lands
  // in bits 16..23 with its undefined bits dropped. W's bits 4..11 are 0xAB in bits 32..39, and
  // its undefined bit 8 is dropped as well.
  EXPECT_EQ(Show(adapter.GetOutput()->GetValue()), Show(Value(40, {0x0077005A, 0xAB}, {0x00000001, 0})));
  EXPECT_FALSE(adapter.Evaluate());
}

TEST_F(AdapterTest, MisuseIsReportedWithoutWritingOutOfBounds) {
  Port_Out_Con_Int a("A", nullptr, 8);
  // Evaluating before sizing only reports the problem and returns false.
  EXPECT_FALSE(adapter.Evaluate());
  adapter.AddInput(0, 0, 4, &a, false);
  adapter.SetSize(1, 8);
  adapter.AddInput(0, 0, 4, &a, false);
  // The adapter is sized for one input, so this second field is refused and the count stays 1.
  adapter.AddInput(4, 4, 4, &a, false);
  EXPECT_EQ(adapter.GetCount(), 1);

  Node_Adapter other;
  other.Init("Adapter(m:b)", NoQuery(), 3);
  other.SetSize(4, 8);
  // Negative bit positions, a zero width and a range whose end overflows int are each refused with
  // the same range report.
  other.AddInput(-1, 0, 4, &a, false);
  other.AddInput(0, -1, 4, &a, false);
  other.AddInput(0, 0, 0, &a, false);
  other.AddInput(0x7FFFFFF0, 0, 0x20, &a, false);
  // A null driver is reported, but it still files an input, which reads from the top node's unused
  // port.
  other.AddInput(0, 0, 4, nullptr, false);
  ASSERT_EQ(other.GetCount(), 1) << "a missing source reads undefined, not a crash";
  EXPECT_EQ(other.GetInput(0)->GetDriver(), Sim::TopNode()->UnusedPort());

  const std::string range =
      "Attempted to define a Node_Adapter input with an invalid bit range. Action could not complete.";
  EXPECT_EQ(TakeMessages(),
            (Messages{{5, "Attempted to use Node_Adapter before size and inputs set."},
                      {5, "Attempted to define a Node_Adapter input before sizing. Action could not complete."},
                      {5, "Attempted to add more inputs to a Node_Adapter than it was sized for. Action could not "
                          "complete."},
                      {5, range},
                      {5, range},
                      {5, range},
                      {5, range},
                      {5, "Tried to make an input port read from a null port"}}));
}

class DownshifterTest : public ::testing::Test {
protected:
  void SetUp() override { ClearQueuedMessages(); }
  void TearDown() override { ClearQueuedMessages(); }

  // Init must run before FindPort, since Init creates the ports; the width reaches the node
  // through the WidthQuery, and the source then drives the "from" input.
  void Make(int width, uint16_t shift, Sim::Port_Base* source) {
    WidthQuery query{width};
    shifter.Init("Downshift(s:q:3)", query.Query(), 2);
    shifter.SetShift(shift);
    shifter.FindPort("from")->SetDriver(source);
  }

  Sim::Node_Downshifter shifter;
};

TEST_F(DownshifterTest, ShiftsANarrowSource) {
  Port_Out_Con_Int source("q", nullptr, 16);
  Make(16, 3, &source);
  source.SetValueInt(0xFFF8);
  EXPECT_TRUE(shifter.Evaluate());
  // 0xFFF8 shifted right by 3 is 0x1FFF.
  EXPECT_EQ(shifter.FindPort("to")->GetValueInt(), 0x1FFFu);
  EXPECT_EQ(shifter.FindPort("to")->GetWidth(), 16);
  EXPECT_FALSE(shifter.Evaluate());
  EXPECT_EQ(shifter.GetShift(), 3);
  EXPECT_EQ(shifter.TypeLabel(), "*DNSHIFT");

  // A shift past the 16-bit width clears the output, and that counts as a change.
  shifter.SetShift(40);
  EXPECT_TRUE(shifter.Evaluate());
  EXPECT_EQ(shifter.FindPort("to")->GetValueInt(), 0u);
}

TEST_F(DownshifterTest, ShiftsAWideSourceWithItsUndefinedBits) {
  Port_Out_Con source("q", nullptr, 40);
  Make(40, 8, &source);
  source.SetValue(Value(40, {0x12345678, 0x9A}, {0x00000F00, 0x80}));
  EXPECT_TRUE(shifter.Evaluate());
  // The 40-bit value 0x9A12345678 shifted by 8 is 0x9A123456, and the mask 0x8000000F00 becomes
  // 0x8000000F, so undefined bits shift along with the data.
  EXPECT_EQ(Show(shifter.FindPort("to")->GetValue()), Show(Value(40, {0x9A123456, 0}, {0x8000000F, 0})));
  EXPECT_FALSE(shifter.Evaluate());
  shifter.SetShift(0);
  EXPECT_TRUE(shifter.Evaluate());
  // With a shift of 0 the output equals the source, undefined bits included.
  EXPECT_EQ(Show(shifter.FindPort("to")->GetValue()), Show(source.GetValue()));
}

// A one-word source is read where its driver keeps the value, and the output
// stored into in line: the read follows a relink and an inversion at once.
TEST_F(DownshifterTest, FollowsARelinkedOrInvertedWordSource) {
  Port_Out_Con first("q", nullptr, 32);
  Port_Out_Con second("r", nullptr, 32);
  Make(32, 4, &first);
  first.SetValue(Value(32, {0x12345678}, {0x00000F00}));
  second.SetValue(Value(32, {0xABCDEF01}, {0}));
  Sim::Port_Base* to = shifter.FindPort("to");
  EXPECT_TRUE(shifter.Evaluate());
  // 0x12345678 shifted right by 4 is 0x01234567, and the undefined mask 0xF00 becomes 0xF0.
  EXPECT_EQ(Show(to->GetValue()), Show(Value(32, {0x01234567}, {0x000000F0})));
  first.SetValue(Value(32, {0x12345678}, {0}));
  EXPECT_TRUE(shifter.Evaluate());
  // Clearing the undefined bits on the same driver must show up in the next read, with no relink.
  EXPECT_EQ(Show(to->GetValue()), Show(Value(32, {0x01234567}, {0})));

  shifter.FindPort("from")->SetDriver(&second);
  EXPECT_TRUE(shifter.Evaluate());
  // After the relink the new driver is read: 0xABCDEF01 shifted right by 4 is 0x0ABCDEF0.
  EXPECT_EQ(Show(to->GetValue()), Show(Value(32, {0x0ABCDEF0}, {0})));
  EXPECT_FALSE(shifter.Evaluate());

  static_cast<Sim::Port_In*>(shifter.FindPort("from"))->SetInversion(nullptr);
  EXPECT_TRUE(shifter.Evaluate());
  // After SetInversion(nullptr) the read is complemented: ~0xABCDEF01 is 0x543210FE, and shifted
  // right by 4 that gives 0x0543210F.
  EXPECT_EQ(Show(to->GetValue()), Show(Value(32, {0x0543210F}, {0})));
}

} // namespace
