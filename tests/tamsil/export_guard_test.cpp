/*
 * Checks that ExportGuarded runs its callable, turns any exception into one queued InternalError
 * message of the form "Exception in op: " plus the exception's text, and returns false. A normal
 * return gives true and queues nothing. The queue is cleared first so that messages left by other
 * tests cannot disturb the counts.
 */
#include "tamsil/export_guard.h"

#include "support/message_queue.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ExportGuardTest, AnyThrowBecomesOneInternalErrorMessage) {
  ClearQueuedMessages();
  // The cases cover a standard exception, a C string, a std::string, and an int, which has no text
  // and is reported as "unknown exception".
  const std::pair<void (*)(), const char*> throwers[] = {
      {[] { throw std::runtime_error("boom"); }, "Exception in op: boom"},
      {[] { throw "width"; }, "Exception in op: width"},
      {[] { throw std::string("text"); }, "Exception in op: text"},
      {[] { throw 7; }, "Exception in op: unknown exception"},
  };
  for (const auto& [thrower, expected] : throwers) {
    EXPECT_FALSE(ExportGuarded("op", thrower));
    int level = -1;
    std::string text;
    ASSERT_TRUE(PopQueuedMessage(&level, &text, MessageLevel::Info));
    EXPECT_EQ(level, MessageLevel::InternalError);
    EXPECT_EQ(text, expected);
    // With the single message popped, nothing remains, so each throw produces exactly one message.
    EXPECT_FALSE(HasQueuedMessage(MessageLevel::Info));
  }
  int calls = 0;
  EXPECT_TRUE(ExportGuarded("op", [&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(HasQueuedMessage(MessageLevel::Info));
}

} // namespace
