/*
 * Checks how the gateway core turns messages from the shared queue into console text. It covers
 * the format each level prints with the model's top-level name, which levels count as printed and
 * which set the sticky error flag, and the printing order. It also covers the minimum-level filter
 * and that texts are copied literally. ConsoleCapture collects the printed output so each test
 * compares exact strings.
 */
#include "support/console.h"
#include "support/message_queue.h"
#include "tamsil/gateway_core.h"

#include <gtest/gtest.h>

namespace {

class GatewayReportTest : public ::testing::Test {
protected:
  GatewayReportTest() {
    ClearQueuedMessages();
    // A path with no separator makes "top" the top-level name carried by every message line.
    core.SplitModelPath("top");
  }

  GatewayCore core;
  ConsoleCapture console;
};

TEST_F(GatewayReportTest, EachLevelPrintsItsOwnFormat) {
  struct Case {
    int level;
    const char* text;
    const char* printed;
    int counted;
    bool error;
  };
  // Info prints over two lines with no final newline and is not counted. Trace and the unknown
  // levels 6 and -1 print nothing. An internal error prints a fixed line without its text and is
  // counted, but does not set the error flag.
  const Case cases[] = {
      {MessageLevel::Info, "a", " Trellion Info: top\n    a", 0, false},
      {MessageLevel::Trace, "b", "", 0, false},
      {MessageLevel::Warning, "c", "Trellion Warning: top: c\n", 1, false},
      {MessageLevel::Error, "d", "Trellion Error: top: d\n", 1, true},
      {MessageLevel::FatalError, "e", "Trellion Fatal Error: top: e\n", 1, true},
      {MessageLevel::InternalError, "secret",
       " A Trellion Internal Error has occurred. Please contact Hembrik technical support for assistance.", 1, false},
      {6, "f", "", 0, false},
      {-1, "g", "", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // A fresh core per case keeps earlier cases' printed count and error flag out of the
    // expectations.
    GatewayCore fresh;
    fresh.SplitModelPath("top");
    QueueMessage(c.level, c.text);
    EXPECT_EQ(fresh.ReportMessages(MessageLevel::Info), c.error);
    EXPECT_EQ(console.Take(), c.printed);
    EXPECT_EQ(fresh.GetPrintedCount(), c.counted);
    ClearQueuedMessages(); // a negative level is never taken out by minLevel 0
  }
}

TEST_F(GatewayReportTest, PrintsOldestFirstAndDropsTraces) {
  QueueMessage(MessageLevel::Info, "a");
  QueueMessage(MessageLevel::Trace, "b");
  QueueMessage(MessageLevel::Warning, "c");
  EXPECT_FALSE(core.ReportMessages(MessageLevel::Info));
  // The info text ends without a newline, so the warning line follows it directly.
  EXPECT_EQ(console.Text(), " Trellion Info: top\n    aTrellion Warning: top: c\n");
  EXPECT_EQ(core.GetPrintedCount(), 1);
  // The dropped trace has left the queue as well.
  EXPECT_FALSE(HasQueuedMessage(MessageLevel::Info));
}

TEST_F(GatewayReportTest, ErrorFlagStaysSetAcrossReports) {
  QueueMessage(MessageLevel::Error, "bad");
  EXPECT_TRUE(core.ReportMessages(MessageLevel::Info));
  QueueMessage(MessageLevel::Warning, "mild");
  // The warning alone would give false; true comes from the flag set by the earlier error.
  EXPECT_TRUE(core.ReportMessages(MessageLevel::Info));
  EXPECT_TRUE(core.GetErrorFlag());
}

TEST_F(GatewayReportTest, TextsAreNeverFormats) {
  core.SplitModelPath("t%sp");
  QueueMessage(MessageLevel::Warning, "100% %d %n");
  QueueMessage(MessageLevel::Info, "50%");
  core.ReportMessages(MessageLevel::Info);
  EXPECT_EQ(console.Text(), "Trellion Warning: t%sp: 100% %d %n\n Trellion Info: t%sp\n    50%");
}

TEST_F(GatewayReportTest, MinLevelLeavesLowerMessagesQueued) {
  QueueMessage(MessageLevel::Info, "low");
  QueueMessage(MessageLevel::Warning, "high");
  // The info message is below the minimum, so it stays queued until a later call with a lower
  // minimum prints it.
  core.ReportMessages(MessageLevel::Warning);
  EXPECT_EQ(console.Take(), "Trellion Warning: top: high\n");
  core.ReportMessages(MessageLevel::Info);
  EXPECT_EQ(console.Take(), " Trellion Info: top\n    low");
}

TEST_F(GatewayReportTest, EmptyQueuePrintsNothing) {
  EXPECT_FALSE(core.ReportMessages(MessageLevel::Info));
  EXPECT_EQ(console.Text(), "");
}

TEST_F(GatewayReportTest, DestroyingACoreEmptiesTheSharedQueue) {
  QueueMessage(MessageLevel::Warning, "pending for another gateway");
  { GatewayCore other; }
  EXPECT_FALSE(HasQueuedMessage(MessageLevel::Info));
}

} // namespace
