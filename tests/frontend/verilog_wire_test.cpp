/*
 * A wire of a given width keeps one source and a list of sinks for each bit. SetSource and AddSink
 * ignore any bit position outside 0 to BitCount() - 1, given as their last or second-to-last
 * argument.
 */
#include "frontend/verilog_wire.h"

#include <gtest/gtest.h>

namespace {

TEST(VerilogWireTest, BitsOutsideTheWireAreIgnored) {
  VerilogWire wire(VerilogWireRecord{"w", 4, true, false});
  ASSERT_EQ(wire.BitCount(), 4);
  for (int bit = 0; bit < 4; ++bit) {
    EXPECT_EQ(wire.SourceBit(bit), -1);
    EXPECT_EQ(wire.SourceNode(bit), "");
  }

  // On a 4-bit wire, positions 4 and -1 are dropped, so bit 3 keeps source bit -1.
  wire.SetSource(3, "u1", "dataout", 4);
  wire.SetSource(3, "u1", "dataout", -1);
  wire.SetSource(7, "u2", "q", 1);
  EXPECT_EQ(wire.SourceBit(1), 7);
  EXPECT_EQ(wire.SourceNode(1), "u2");
  EXPECT_EQ(wire.SourcePort(1), "q");
  EXPECT_EQ(wire.SourceBit(3), -1);

  wire.AddSink(5, "u3", "datain", 2, 9);
  wire.AddSink(6, "u4", "dataa", 2, 10);
  wire.AddSink(1, "u5", "datab", 4, 0);
  wire.AddSink(1, "u5", "datab", -2, 0);
  EXPECT_EQ(wire.SinkCount(2), 2);
  EXPECT_EQ(wire.SinkNode(2, 1), "u4");
  EXPECT_EQ(wire.SinkPort(2, 0), "datain");
  EXPECT_EQ(wire.SinkValue(2, 1), 6);
  EXPECT_EQ(wire.SinkExtra(2, 0), 9);
  for (int bit : {0, 1, 3})
    EXPECT_EQ(wire.SinkCount(bit), 0);
}

// A default wire reports width 1 but holds no bits, so position 0 is outside it and is ignored.
TEST(VerilogWireTest, ADefaultWireHasNoBits) {
  VerilogWire wire;
  EXPECT_EQ(wire.GetWidth(), 1);
  EXPECT_EQ(wire.BitCount(), 0);
  wire.SetSource(0, "u", "p", 0);
  wire.AddSink(0, "u", "p", 0, 0);
  EXPECT_EQ(wire.SinkCount(0), 0);
}

} // namespace
