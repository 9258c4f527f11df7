// The pages a set-up gives back are kept for its own later tables only until
// the first run has built the scheduler, or not at all when set-up failed.
#include "common/scratch_dir.h"
#include "common/wire_model.h"
#include "sim/feedthrough_key.h"
#include "support/console.h"
#include "support/message_queue.h"
#include "support/page_memory.h"
#include "support/page_pool.h"
#include "tamsil/gateway_core.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// True when a page handed to the pool now is kept there.
bool PagesAreKept() {
  const size_t before = PagePool::KeptBytes();
  PagePool::Give(PageMemory::Map(PageMemory::PageBytes()), PageMemory::PageBytes());
  return PagePool::KeptBytes() > before;
}

class GatewayKeptPagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClearQueuedMessages();
    model_ = WriteWireModel(scratch_);
    ASSERT_FALSE(model_.empty());
  }

  bool SetUpSimulation(const std::string& model) {
    Sim::FeedthroughMap answers;
    return core_.SetupModels(model, false, 1, {"a"}, answers, true);
  }

  ScratchDir scratch_;
  std::string model_;
  ConsoleCapture console_;
  GatewayCore core_;
};

TEST_F(GatewayKeptPagesTest, KeptFromSetUpUntilTheFirstRun) {
  ASSERT_FALSE(PagesAreKept());
  ASSERT_FALSE(SetUpSimulation(model_));
  EXPECT_TRUE(PagesAreKept());
  EXPECT_FALSE(core_.Run(0));
  EXPECT_EQ(PagePool::KeptBytes(), 0u);
  EXPECT_FALSE(PagesAreKept());

  // A second set-up keeps them again, the previous simulation's included.
  ASSERT_FALSE(SetUpSimulation(model_));
  EXPECT_TRUE(PagesAreKept());
  EXPECT_FALSE(core_.Run(1));
  EXPECT_EQ(PagePool::KeptBytes(), 0u);
}

TEST_F(GatewayKeptPagesTest, NothingIsKeptAfterAFailedSetUp) {
  EXPECT_TRUE(SetUpSimulation(scratch_.File("missing.vo")));
  EXPECT_EQ(PagePool::KeptBytes(), 0u);
  EXPECT_FALSE(PagesAreKept());
}

} // namespace
