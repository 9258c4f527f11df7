// The trace settings of the gateway's working object: the trace window and the
// list of traced names of the current simulation.
#include "common/scratch_dir.h"
#include "common/wire_model.h"
#include "sim/feedthrough_key.h"
#include "sim/manager.h"
#include "support/console.h"
#include "support/message_queue.h"
#include "tamsil/gateway_core.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

class GatewayTraceTest : public ::testing::Test {
protected:
  // Each test gets a freshly written wire model; an empty path means it could not be written.
  void SetUp() override {
    ClearQueuedMessages();
    model_ = WriteWireModel(scratch_);
    ASSERT_FALSE(model_.empty());
  }

  bool SetUpSimulation() {
    Sim::FeedthroughMap answers;
    // Sets up with design input a and no feed-through request; true means failure.
    return core_.SetupModels(model_, false, 1, {"a"}, answers, false);
  }

  ScratchDir scratch_;
  std::string model_;
  ConsoleCapture console_;
  GatewayCore core_;
};

TEST_F(GatewayTraceTest, DirectivesSetTheWindowAndTheNames) {
  ASSERT_FALSE(SetUpSimulation());
  Sim::Manager* manager = core_.GetManager();
  // This is the window end right after set-up; ResetTraceWindow below changes it to INT_MAX.
  EXPECT_EQ(manager->traceWindowEnd, 8388607);

  core_.AddTraceDirective("#start", 10);
  core_.AddTraceDirective("#end", 20);
  // A name without '#' is appended to the traced names, and its number is not used.
  core_.AddTraceDirective("u1", 99);
  // An unknown '#' directive changes nothing, while the empty name is still appended.
  core_.AddTraceDirective("#other", 5);
  core_.AddTraceDirective("", 0);
  EXPECT_EQ(manager->traceWindowStart, 10);
  EXPECT_EQ(manager->traceWindowEnd, 20);
  EXPECT_EQ(manager->TraceNames(), (std::vector<std::string>{"u1", ""}));

  core_.ResetTraceWindow();
  EXPECT_EQ(manager->traceWindowStart, 0);
  EXPECT_EQ(manager->traceWindowEnd, INT_MAX);
  // Resetting the window keeps both traced names.
  EXPECT_EQ(manager->TraceNames().size(), 2u);
}

// Before any set-up there is no simulation to trace: nothing happens.
TEST_F(GatewayTraceTest, DirectivesWithoutASimulationDoNothing) {
  core_.AddTraceDirective("#start", 10);
  core_.AddTraceDirective("u1", 0);
  core_.ResetTraceWindow();
  // No manager exists, so each call returned without queuing any message.
  EXPECT_EQ(core_.GetManager(), nullptr);
  EXPECT_FALSE(HasQueuedMessage(0));
}

} // namespace
