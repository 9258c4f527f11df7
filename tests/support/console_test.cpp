/*
 * Checks that a ConsoleCapture scope gathers printf-formatted and plain text, passing a literal
 * percent sign through, then hands output back to the sink set before it.
 */
#include "support/console.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleTest, CaptureCollectsFormattedAndPlainTextAndRestoresTheSink) {
  std::string outer;
  SetConsoleSink([&outer](const std::string& text) { outer += text; });
  {
    ConsoleCapture capture;
    ConsolePrintf("%s=%d\n", "a", 5);
    ConsoleWrite("100% plain");
    EXPECT_EQ(capture.Text(), "a=5\n100% plain");
  }
  ConsoleWrite("after");
  EXPECT_EQ(outer, "after");
  SetConsoleSink(nullptr);
}

} // namespace
