// Flip-flops as a host sees them through the exported class: when a written
// value reaches a register's output, what an asynchronous clear does without a
// clock, and which inputs the feed-through answers say reach an output.
#include "common/scratch_dir.h"
#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "sim/operator_codes.h"
#include "support/console.h"
#include "support/message_queue.h"
#include "tamsil/export_gateway.h"

#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace Sim::OpCode;

class GatewayRegistersTest : public ::testing::Test {
protected:
  GatewayRegistersTest() { ClearQueuedMessages(); }
  ~GatewayRegistersTest() override { ClearQueuedMessages(); }

  // Design "regs": a flip-flop "ff" of the given width (no "array_width" for one
  // bit) whose datain, clear, aload, adata and ena come from the design inputs d,
  // clr, ld, ad and en (each as wide as the register); q := ff.dataout.
  void WriteRegisterDesign(int width) {
    NDB::SimDB db;
    NDB::Node* ff = db.NewNode("ff");
    ff->OperatorCode().Set(kDffe);
    if (width != 1)
      ff->SetParameter("array_width", width);
    const std::pair<const char*, const char*> wires[] = {
        {"d", "datain"}, {"clr", "clear"}, {"ld", "aload"}, {"ad", "adata"}, {"en", "ena"}};
    for (const auto& [input, port] : wires) {
      NDB::Port* source = db.NewDesignInput(input);
      source->Width() = width;
      NDB::Port* sink = ff->NewPort(port, NDB::Port::kInput);
      sink->Width() = width;
      sink->AsInput()->NewSlice(0, width, source, 0);
    }
    NDB::Port* dataout = ff->NewPort("dataout", NDB::Port::kOutput);
    dataout->Width() = width;
    NDB::Input* q = db.NewDesignOutput("q")->AsInput();
    q->Width() = width;
    q->NewSlice(0, width, dataout, 0);
    ASSERT_FALSE(db.Save(scratch_.File("regs.simdb")));
    ClearQueuedMessages();
  }

  // Set-up with the inputs in the order d, clr, ld, ad, en and the output q;
  // the feed-through answers are computed when a vector is given.
  bool Setup(ExportTamsilC_Gateway& gateway, std::vector<bool>* feedthrough = nullptr) {
    const std::list<std::string> inputs = {"d", "clr", "ld", "ad", "en"};
    gateway.ExportAddInputNames(inputs);
    gateway.ExportAddOutputNames({"q"});
    std::vector<bool> unused;
    std::vector<bool>& answers = feedthrough != nullptr ? *feedthrough : unused;
    answers.assign(inputs.size(), false);
    return gateway.ExportSetupModels(scratch_.File("regs"), false, static_cast<int>(inputs.size()), inputs, answers,
                                     feedthrough != nullptr);
  }

  ScratchDir scratch_;
  ConsoleCapture console_;
};

enum Input { kD, kClr, kLd, kAd, kEn };

struct TimingStep {
  const char* what;
  std::vector<std::pair<int, double>> writes; // input position, value
  int cycles;
  double q;
};

void RunTiming(ExportTamsilC_Gateway& gateway, const std::vector<TimingStep>& steps) {
  for (const TimingStep& step : steps) {
    for (const auto& [input, value] : step.writes)
      gateway.ExportWriteInput(input, value);
    EXPECT_FALSE(gateway.ExportRun(step.cycles));
    EXPECT_EQ(gateway.ExportReadOutput(0), step.q) << step.what;
  }
}

// A value written before a run is sampled while that run propagates and
// reaches q at the next clock; a run of 0 cycles samples without clocking.
TEST_F(GatewayRegistersTest, WrittenValueAppearsAfterTheNextClock) {
  for (const int width : {1, 8}) {
    SCOPED_TRACE("width " + std::to_string(width));
    WriteRegisterDesign(width);
    ExportTamsilC_Gateway gateway;
    ASSERT_FALSE(Setup(gateway));
    const double a = width == 1 ? 1 : 0x5A, b = width == 1 ? 0 : 0x33;
    RunTiming(gateway, {
                           {"enabled, controls released", {{kEn, width == 1 ? 1 : 0xFF}, {kClr, 0}, {kLd, 0}}, 0, 0},
                           {"settle samples, does not clock", {{kD, a}}, 0, 0},
                           {"the clock takes the sample", {}, 1, a},
                           {"the clock of this run precedes its sample", {{kD, b}}, 1, a},
                           {"next clock", {}, 1, b},
                           {"disabled", {{kEn, 0}, {kD, a}}, 2, b},
                           {"enabled again", {{kEn, width == 1 ? 1 : 0xFF}}, 0, b},
                           {"clocked", {}, 1, a},
                       });
  }
  EXPECT_EQ(console_.Text(), "");
}

// clear acts in the run that propagates it, without a clock, and holds its
// bits across clocks; the bus register clears only the bits that are set.
TEST_F(GatewayRegistersTest, AsyncClearActsWithoutAClockBitByBit) {
  WriteRegisterDesign(8);
  ExportTamsilC_Gateway gateway;
  ASSERT_FALSE(Setup(gateway));
  RunTiming(gateway, {
                         {"loaded", {{kEn, 0xFF}, {kClr, 0}, {kLd, 0}, {kD, 0x3C}}, 2, 0x3C},
                         {"clear without a clock", {{kClr, 0x0F}}, 0, 0x30},
                         {"cleared bits hold across clocks", {{kD, 0xFF}}, 2, 0xF0},
                         {"releasing is no clock", {{kClr, 0}}, 0, 0xF0},
                         {"clocked", {}, 1, 0xFF},
                         {"clear beats load in bit 0", {{kLd, 0x81}, {kAd, 0x01}, {kClr, 0x01}}, 0, 0x7E},
                     });
  EXPECT_EQ(console_.Text(), "");
}

// Only the asynchronous controls reach q without passing the register's clock.
TEST_F(GatewayRegistersTest, FeedthroughAnswersFollowTheAsyncControls) {
  for (const int width : {1, 8}) {
    SCOPED_TRACE("width " + std::to_string(width));
    WriteRegisterDesign(width);
    ExportTamsilC_Gateway gateway;
    std::vector<bool> feedthrough;
    ASSERT_FALSE(Setup(gateway, &feedthrough));
    EXPECT_EQ(feedthrough, (std::vector<bool>{false, true, true, false, false}));
  }
  EXPECT_EQ(console_.Text(), "");
}

} // namespace
