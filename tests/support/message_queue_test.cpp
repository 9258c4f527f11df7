/*
 * Tests the global message queue. Each pop takes the oldest message whose level is at or above a
 * minimum and leaves the others in posting order. A pop on an empty or unmatched queue leaves its
 * out arguments alone. IntToString must format like printf. The fixture empties the shared queue
 * before and after each test, so no messages carry over from one test to the next.
 */
#include "support/int_to_string.h"
#include "support/message_queue.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace {

class MessageQueueTest : public ::testing::Test {
protected:
  void SetUp() override { ClearQueuedMessages(); }
  void TearDown() override { ClearQueuedMessages(); }

  // Pops with INT_MIN as the minimum so every remaining message matches, giving their levels
  // oldest first.
  static std::vector<int> DrainLevels() {
    std::vector<int> levels;
    int level = 0;
    std::string text;
    while (PopQueuedMessage(&level, &text, INT_MIN))
      levels.push_back(level);
    return levels;
  }
};

TEST_F(MessageQueueTest, EmptyQueueAnswersNothingAndLeavesOutArgumentsAlone) {
  EXPECT_FALSE(HasQueuedMessage(0));
  int level = 77;
  std::string text = "kept";
  EXPECT_FALSE(PopQueuedMessage(&level, &text, 0));
  EXPECT_EQ(level, 77);
  EXPECT_EQ(text, "kept");
}

struct PopCase {
  std::vector<int> posted;
  int minLevel;
  bool found;
  int poppedLevel;
  std::vector<int> remaining;
};

TEST_F(MessageQueueTest, PopTakesOldestAtOrAboveLevelAndKeepsTheRestInOrder) {
  // For example, {1, 3, 0} with minimum 2: only 3 qualifies, so it pops and 1, 0 remain in order.
  // {5, 5, 4} with minimum 5 takes the first 5.
  const PopCase cases[] = {
      {{1, 3, 0}, 2, true, 3, {1, 0}}, {{1, 3, 0}, 0, true, 1, {3, 0}}, {{1, 3, 0}, 4, false, 0, {1, 3, 0}},
      {{-5, 2}, 0, true, 2, {-5}},     {{-5}, 0, false, 0, {-5}},       {{5, 5, 4}, 5, true, 5, {5, 4}},
  };
  for (const PopCase& c : cases) {
    ClearQueuedMessages();
    for (size_t i = 0; i < c.posted.size(); ++i)
      QueueMessage(c.posted[i], "m" + IntToString(static_cast<int>(i)));
    EXPECT_EQ(HasQueuedMessage(c.minLevel), c.found);
    int level = -100;
    std::string text;
    EXPECT_EQ(PopQueuedMessage(&level, &text, c.minLevel), c.found);
    if (c.found) {
      EXPECT_EQ(level, c.poppedLevel);
    }
    EXPECT_EQ(DrainLevels(), c.remaining);
  }
}

TEST_F(MessageQueueTest, KeepsTextsAndDuplicatesInPostingOrder) {
  // Ten thousand equal entries check that duplicates are neither merged nor reordered and that a
  // large queue drains fully.
  for (int i = 0; i < 10000; ++i)
    QueueMessage(MessageLevel::Warning, "same");
  QueueMessage(MessageLevel::Error, "last");
  int count = 0;
  int level = 0;
  std::string text;
  while (PopQueuedMessage(&level, &text, MessageLevel::Info)) {
    ++count;
    if (count <= 10000) {
      EXPECT_EQ(text, "same");
    }
  }
  EXPECT_EQ(count, 10001);
  // text still holds the last popped message because the final, failing pop leaves it alone.
  EXPECT_EQ(text, "last");
}

TEST(IntToStringTest, FormatsLikePrintf) {
  const std::pair<int, const char*> cases[] = {
      {0, "0"}, {42, "42"}, {-7, "-7"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& [value, text] : cases)
    EXPECT_EQ(IntToString(value), text);
}

} // namespace
