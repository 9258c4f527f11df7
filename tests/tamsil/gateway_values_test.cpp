/*
 * Checks how the exported gateway moves values between the host and a wire model. The model's
 * outputs copy inputs of 64, 40 and 8 bits, and one output takes only the low 33 bits of the
 * 40-bit input. Doubles become integers on write and numbers again on read, while wide values
 * travel as SystemC fixed-point objects. Bad indexes are queued as errors and calls before set-up
 * are reported at once. A port formatter can reinterpret numbers both ways, and one test drives
 * the core directly to see the cycle count.
 */
#include <cmath>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <systemc>

#include "common/scratch_dir.h"
#include "netdb/input.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "sim/manager.h"
#include "support/console.h"
#include "support/message_queue.h"
#include "support/nuvo_uinteger.h"
#include "tamsil/export_gateway.h"
#include "tamsil/gateway_core.h"

namespace {

const char kInternalErrorLine[] =
    " A Trellion Internal Error has occurred. Please contact Hembrik technical support for assistance.";

// Design: each output is wired straight from the input of the same width;
// out33 takes the low 33 bits of in40.
std::string WriteModel(const ScratchDir& scratch) {
  // An empty scratch path or a failed save yields an empty model path, which SetUp treats as
  // failure.
  if (scratch.Path().empty())
    return "";
  const std::string model = scratch.File("wires");
  NDB::SimDB db;
  auto addInput = [&db](const char* name, int width) {
    NDB::Port* port = db.NewDesignInput(name);
    port->Width() = width;
    return port;
  };
  auto addOutput = [&db](const char* name, int width, NDB::Port* source) {
    auto* port = db.NewDesignOutput(name)->AsInput();
    port->Width() = width;
    // Each slice starts at bit 0 of its source, so out33 gets bits 0 to 32 of in40.
    port->NewSlice(0, width, source, 0);
  };
  NDB::Port* in64 = addInput("in64", 64);
  NDB::Port* in40 = addInput("in40", 40);
  NDB::Port* in8 = addInput("in8", 8);
  addOutput("out64", 64, in64);
  addOutput("out40", 40, in40);
  addOutput("out33", 33, in40);
  addOutput("out8", 8, in8);
  if (db.Save(model + ".simdb"))
    return "";
  return model;
}

class GatewayValuesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClearQueuedMessages();
    model_ = WriteModel(scratch_);
    ASSERT_FALSE(model_.empty());
  }

  // Set-up with the inputs in64, in40, in8 and the outputs out64, out40, out33, out8.
  bool Setup(ExportTamsilC_Gateway& gateway) {
    const std::list<std::string> inputs = {"in64", "in40", "in8"};
    gateway.ExportAddInputNames(inputs);
    gateway.ExportAddOutputNames({"out64", "out40", "out33", "out8"});
    std::vector<bool> feedthrough;
    // Count 3 matches the three inputs; the empty vector is enough since no answers are requested.
    return gateway.ExportSetupModels(model_, false, 3, inputs, feedthrough, false);
  }

  ScratchDir scratch_;
  std::string model_;
  ConsoleCapture console_;
};

TEST_F(GatewayValuesTest, NumbersTruncateTowardZeroAndOddDoublesStaySafe) {
  ExportTamsilC_Gateway gateway;
  ASSERT_FALSE(Setup(gateway));
  struct Case {
    double written;
    double read;
  };
  const Case cases[] = {
      {2.9, 2.0}, {-2.9, -2.0}, {std::nan(""), 0.0}, {1e30, 9223372036854775807.0}, {-1e30, -9223372036854775808.0},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(gateway.ExportWriteInput(0, c.written));
    EXPECT_FALSE(gateway.ExportRun(1));
    EXPECT_EQ(gateway.ExportReadOutput(0), c.read) << c.written;
  }
  // An 8-bit input keeps the low bits of the number.
  gateway.ExportWriteInput(2, -2.9);
  gateway.ExportRun(1);
  EXPECT_EQ(gateway.ExportReadOutput(3), 254.0);
  EXPECT_EQ(console_.Text().find("Trellion"), std::string::npos) << console_.Text();
}

TEST_F(GatewayValuesTest, WideValuesTravelAsWords) {
  ExportTamsilC_Gateway gateway;
  ASSERT_FALSE(Setup(gateway));
  // A 40-bit signed value: the top word carries bits 32..39 only.
  sc_dt::sc_fix negative(40, 40);
  negative = -2;
  gateway.ExportWriteWideInput(1, negative);
  sc_dt::sc_ufix wide(64, 64);
  wide = 0;
  wide.range(63, 0) = 0xFFFFFFFFFFFFFFFFull;
  gateway.ExportWriteUnsignedWideInput(0, wide);
  gateway.ExportRun(1);
  EXPECT_EQ(gateway.ExportReadOutput(1), 1099511627774.0); // 2^40 - 2
  // The 64-bit output is read back signed, so all ones gives -1.
  EXPECT_EQ(gateway.ExportReadOutput(0), -1.0);

  sc_dt::sc_ufix read(64, 64);
  read = 0;
  gateway.ExportReadUnsignedWideOutput(read, 0);
  EXPECT_EQ(read.range(63, 32).to_uint(), 0xFFFFFFFFu);
  EXPECT_EQ(read.range(31, 0).to_uint(), 0xFFFFFFFFu);

  // The binary point does not move the bits.
  sc_dt::sc_ufix fraction(40, 8);
  fraction.range(39, 32) = 0x12u;
  fraction.range(31, 0) = 0x3456789Au;
  gateway.ExportWriteUnsignedWideInput(1, fraction);
  gateway.ExportRun(1);
  // The raw 40 bits 0x123456789A arrive unchanged, although only 8 of them are integer bits in the
  // source.
  EXPECT_EQ(gateway.ExportReadOutput(1), static_cast<double>(0x123456789Aull));
}

TEST_F(GatewayValuesTest, WideReadLeavesBitsAboveTheOutputAndDropsBitsBeyondTheTarget) {
  ExportTamsilC_Gateway gateway;
  ASSERT_FALSE(Setup(gateway));
  sc_dt::sc_ufix value(40, 40);
  value.range(39, 32) = 0xFFu; // bit 32 set, and bits above it
  value.range(31, 0) = 0x00000005u;
  gateway.ExportWriteUnsignedWideInput(1, value);
  gateway.ExportRun(1);

  sc_dt::sc_fix target(40, 40);
  // Bits 33 to 39 hold 0xA4 >> 1, which is 0x52.
  target.range(39, 32) = 0xA4u; // bits 33..39 hold 1010010, bit 32 0
  target.range(31, 0) = 0u;
  // Only the 33 output bits are written, so bits 33 to 39 of the signed target keep 0x52 instead
  // of copying bit 32.
  gateway.ExportReadWideOutput(target, 2); // out33: bit 32 set, no sign extension
  EXPECT_EQ(target.range(39, 33).to_uint(), 0x52u);
  EXPECT_EQ(target.range(32, 32).to_uint(), 1u);
  EXPECT_EQ(target.range(31, 0).to_uint(), 5u);

  sc_dt::sc_ufix narrow(8, 8);
  narrow = 0;
  // An 8-bit target receives the low 8 bits of out33, here 5.
  gateway.ExportReadUnsignedWideOutput(narrow, 2);
  EXPECT_EQ(narrow.to_uint(), 5u);
  // A settle run prints anything queued, so the console check below would see it.
  gateway.ExportRun(0);
  EXPECT_EQ(console_.Text().find("Trellion"), std::string::npos) << console_.Text();
}

TEST_F(GatewayValuesTest, BadIndexesPostFatalErrorsThatTheNextRunPrints) {
  ExportTamsilC_Gateway gateway;
  ASSERT_FALSE(Setup(gateway));
  console_.Take();
  // Failed reads return 0.0 and failed writes return false. Nothing is printed until the next run.
  EXPECT_EQ(gateway.ExportReadOutput(-1), 0.0);
  EXPECT_FALSE(gateway.ExportWriteInput(3, 1.0));
  sc_dt::sc_ufix target(40, 40);
  target.range(39, 32) = 0xFFu;
  target.range(31, 0) = 0xFFFFFFFFu;
  // Index 4 is past the four outputs.
  gateway.ExportReadUnsignedWideOutput(target, 4);
  // A failed read delivers a 32-bit zero: bits above it keep their contents.
  EXPECT_EQ(target.range(39, 32).to_uint(), 0xFFu);
  EXPECT_EQ(target.range(31, 0).to_uint(), 0u);
  EXPECT_EQ(console_.Text(), "");
  gateway.ExportRun(0);
  EXPECT_EQ(console_.Take(), "Trellion Fatal Error: wires: Passed an output index (-1) that was out of bounds\n"
                             "Trellion Fatal Error: wires: Passed an input index (3) that was out of bounds\n"
                             "Trellion Fatal Error: wires: Passed an output index (4) that was out of bounds\n");
}

TEST_F(GatewayValuesTest, EveryOperationBeforeSetupReportsTheMissingManager) {
  ExportTamsilC_Gateway gateway;
  // With no manager, each call prints the internal error line at once, without a newline. The run
  // below is the fifth such call.
  EXPECT_FALSE(gateway.ExportWriteInput(0, 1.0));
  sc_dt::sc_fix value(8, 8);
  value = 3;
  EXPECT_FALSE(gateway.ExportWriteWideInput(0, value));
  EXPECT_EQ(gateway.ExportReadOutput(0), 0.0);
  gateway.ExportReadWideOutput(value, 0);
  // The 32-bit zero cut to 8 bits still reads 0.
  EXPECT_EQ(value.to_int(), 0); // the 32-bit zero, cut to the target
  EXPECT_FALSE(gateway.ExportRun(1));
  const std::string text = console_.Take();
  std::string expected;
  for (int i = 0; i < 5; ++i)
    expected += kInternalErrorLine;
  EXPECT_EQ(text, expected);
}

TEST_F(GatewayValuesTest, CoreRunZeroSettlesWithoutCountingACycle) {
  GatewayCore core;
  core.AddInputNames({"in64", "in40", "in8"});
  core.AddOutputNames({"out64", "out40", "out33", "out8"});
  Sim::FeedthroughMap answers;
  ASSERT_FALSE(core.SetupModels(model_, false, 3, {"in64", "in40", "in8"}, answers, false));
  // At core level, the named ports are resolved in a separate call after set-up.
  core.ResolvePerimeterNodes();
  EXPECT_FALSE(core.WriteInput(2, 77.0));
  EXPECT_FALSE(core.Run(0));
  EXPECT_EQ(core.ReadOutput(3), 77.0);
  // Run(0) propagated 77 to out8 but left the cycle count at 1.
  EXPECT_EQ(core.GetManager()->CurrentCycle(), 1); // no cycle run yet
  EXPECT_FALSE(core.Run(2));
  EXPECT_EQ(core.GetManager()->CurrentCycle(), 3);
  // A negative count runs nothing.
  EXPECT_FALSE(core.Run(-1));
  EXPECT_EQ(core.GetManager()->CurrentCycle(), 3);
  // The core returns true for a bad index, where the exported write returns false.
  EXPECT_TRUE(core.WriteInput(-1, 1.0));
  // A failed wide read yields a 32-bit zero.
  EXPECT_EQ(core.ReadWideOutput(9).width(), 32u);
}

TEST_F(GatewayValuesTest, FormatterAppliesToNumbersOnly) {
  ExportTamsilC_Gateway gateway;
  ASSERT_FALSE(Setup(gateway));
  // in64 fixed-point with 3 fraction bits; out8 read as a signed byte.
  gateway.Exportcreate_port_formatter("fuu", "uuus", {64, 40, 8}, {3, 0, 0}, {64, 40, 33, 8}, {0, 0, 0, 0}, 0, 0);
  gateway.ExportWriteInput(0, 1.5);
  gateway.ExportWriteInput(2, 255);
  gateway.ExportRun(1);
  // 1.5 with 3 fraction bits is 1.5 * 8 = 12, which out64 returns as a plain number.
  EXPECT_EQ(gateway.ExportReadOutput(0), 12.0);
  // 255 read in the signed 8-bit format of out8 is -1.
  EXPECT_EQ(gateway.ExportReadOutput(3), -1.0);
  EXPECT_EQ(gateway.FormatInput(1.5, 0), 12.0);
  EXPECT_EQ(gateway.FormatOutput(255, 3), -1.0);

  // A newer formatter replaces the old one; deleting it restores plain numbers.
  gateway.Exportcreate_port_formatter("off", "", {}, {}, {}, {}, 0, 0);
  EXPECT_EQ(gateway.ExportReadOutput(3), 255.0);
  gateway.Exportcreate_port_formatter("uuu", "uuus", {64, 40, 8}, {0, 0, 0}, {64, 40, 33, 8}, {0, 0, 0, 0}, 0, 0);
  EXPECT_EQ(gateway.ExportReadOutput(3), -1.0);
  // Deleting the formatter returns reads and FormatOutput to plain numbers.
  gateway.Exportdelete_port_formatter();
  EXPECT_EQ(gateway.ExportReadOutput(3), 255.0);
  EXPECT_EQ(gateway.FormatOutput(255, 3), 255.0);
}

} // namespace
