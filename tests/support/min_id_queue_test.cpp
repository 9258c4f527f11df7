/*
 * Checks MinIdQueue, a set of ids below a capacity given to Reset that pops the smallest id first.
 * It is compared against expected lists and against std::set under pseudo-random traffic. Both
 * modes Reset can select, summarised and read word by word, must behave the same. A Cursor works
 * on the queue for a stretch of calls: the test touches the queue directly only between HandBack
 * and TakeBack, and it hands the cursor back before checking the queue at the end.
 */
#include "support/min_id_queue.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::vector<uint32_t> Drain(MinIdQueue& queue) {
  std::vector<uint32_t> out;
  while (!queue.Empty())
    out.push_back(queue.PopMin());
  return out;
}

TEST(MinIdQueue, YieldsSmallestFirstWithoutDuplicates) {
  MinIdQueue queue;
  queue.Reset(5000);
  // Only a lower bound is checked, so the capacity may come out above 5000.
  EXPECT_GE(queue.Capacity(), 5000u);
  // The ids lie on each side of 64 and of 4096, and 64 is pushed twice; the repeat adds nothing,
  // so six remain.
  for (uint32_t id : {4999u, 64u, 63u, 0u, 4096u, 64u, 4095u})
    queue.Push(id);
  EXPECT_EQ(queue.Size(), 6u);
  EXPECT_EQ(Drain(queue), (std::vector<uint32_t>{0, 63, 64, 4095, 4096, 4999}));
}

TEST(MinIdQueue, PushBelowTheLastPoppedIdComesNext) {
  MinIdQueue queue;
  queue.Reset(10000);
  queue.Push(9000);
  queue.Push(8000);
  EXPECT_EQ(queue.PopMin(), 8000u);
  // 3 lies below the id just popped, and it must still come out first.
  queue.Push(3);
  queue.Push(8500);
  EXPECT_EQ(Drain(queue), (std::vector<uint32_t>{3, 8500, 9000}));
}

TEST(MinIdQueue, MatchesAnOrderedSetOnMixedTraffic) {
  for (const bool summarised : {true, false}) {
    SCOPED_TRACE(summarised ? "summarised" : "read word by word");
    MinIdQueue queue;
    queue.Reset(20000, summarised);
    std::set<uint32_t> reference;
    uint32_t state = 1;
    for (int step = 0; step < 50000; ++step) {
      // A linear congruential step. Its top four bits pick the action: values below 9 push, so
      // about 9 in 16 steps push and the rest pop. An empty reference forces a push.
      state = state * 1664525u + 1013904223u;
      if ((state >> 28) < 9 || reference.empty()) {
        const uint32_t id = (state >> 8) % 20000;
        queue.Push(id);
        reference.insert(id);
      } else {
        // PeekMin must agree with PopMin without removing anything; the Size check below catches a
        // peek that pops.
        ASSERT_EQ(queue.PeekMin(), *reference.begin());
        ASSERT_EQ(queue.PopMin(), *reference.begin());
        reference.erase(reference.begin());
      }
      ASSERT_EQ(queue.Size(), reference.size());
    }
    EXPECT_EQ(queue.Empty(), reference.empty());
  }
}

template <bool Summarised>
void CheckCursorAgainstAnOrderedSet() {
  MinIdQueue queue;
  queue.Reset(20000, Summarised);
  std::set<uint32_t> reference;
  uint32_t state = 7;
  MinIdQueue::Cursor<Summarised> cursor(queue);
  for (int step = 0; step < 50000; ++step) {
    state = state * 1664525u + 1013904223u;
    const uint32_t id = (state >> 8) % 20000;
    const uint32_t kind = state >> 28;
    // Top four bits: 0 pushes on the queue between HandBack and TakeBack, 1 is a PushIf with a
    // false condition, 2 to 4 push through the cursor, 5 to 7 pop through the cursor, and 8 to 15
    // pop on the queue itself. An empty reference turns a pop kind into a cursor push.
    if (kind < 5 || reference.empty()) {
      // Plain pushes, pushes that do nothing, and pushes on the queue itself.
      if (kind == 0) {
        cursor.HandBack();
        queue.Push(id);
        cursor.TakeBack();
      } else {
        cursor.PushIf(kind != 1, id);
      }
      if (kind != 1)
        reference.insert(id);
      continue;
    }
    ASSERT_EQ(cursor.PeekMin(), *reference.begin());
    uint32_t popped = 0;
    if (kind < 8) {
      ASSERT_TRUE(cursor.Pop(popped));
    } else {
      cursor.HandBack();
      popped = queue.PopMin();
      cursor.TakeBack();
    }
    ASSERT_EQ(popped, *reference.begin());
    reference.erase(reference.begin());
  }
  while (!reference.empty()) {
    uint32_t popped = 0;
    ASSERT_TRUE(cursor.Pop(popped));
    ASSERT_EQ(popped, *reference.begin());
    reference.erase(reference.begin());
  }
  uint32_t none = 0;
  // Once everything is drained, Pop returns false and PeekMin answers End, as the queue itself
  // does.
  EXPECT_FALSE(cursor.Pop(none));
  EXPECT_EQ(cursor.PeekMin(), queue.End());
  // The queue is checked empty only after the cursor has handed its place back.
  cursor.HandBack();
  EXPECT_TRUE(queue.Empty());
}

TEST(MinIdQueue, ACursorMatchesAnOrderedSetAndHandsItsPlaceBack) {
  CheckCursorAgainstAnOrderedSet<true>();
  CheckCursorAgainstAnOrderedSet<false>();
}

TEST(MinIdQueue, AnEmptyQueueAnswersEndAndStaysUsable) {
  for (const bool summarised : {true, false}) {
    SCOPED_TRACE(summarised ? "summarised" : "read word by word");
    MinIdQueue queue;
    queue.Reset(200, summarised);
    // Popping or peeking an empty queue returns End rather than failing, and the queue stays
    // usable for later pushes.
    EXPECT_EQ(queue.PopMin(), queue.End());
    EXPECT_EQ(queue.PeekMin(), queue.End());
    queue.Push(130);
    queue.Push(5);
    EXPECT_EQ(queue.PopMin(), 5u);
    EXPECT_EQ(queue.PopMin(), 130u);
    EXPECT_EQ(queue.PopMin(), queue.End());
    EXPECT_TRUE(queue.Empty());
    queue.Push(199);
    queue.Push(70);
    EXPECT_EQ(queue.PopMin(), 70u);
    EXPECT_FALSE(queue.Empty());
    EXPECT_EQ(queue.PeekMin(), 199u);
    EXPECT_EQ(queue.PopMin(), 199u);
    EXPECT_EQ(queue.PopMin(), queue.End());
    EXPECT_EQ(queue.PopMin(), queue.End()) << "asked again at the end";
    // The last id of a capacity of whole words.
    queue.Reset(128, summarised);
    queue.Push(127);
    EXPECT_EQ(queue.Size(), 1u);
    EXPECT_EQ(queue.PopMin(), 127u);
    EXPECT_EQ(queue.PopMin(), queue.End());
    EXPECT_EQ(queue.Size(), 0u);
  }
}

TEST(MinIdQueue, ResetEmpties) {
  for (const bool summarised : {true, false}) {
    MinIdQueue queue;
    queue.Reset(1, summarised);
    queue.Push(0);
    // After Reset to zero capacity the queue is empty, yet id 0 can still be pushed and popped.
    queue.Reset(0, summarised);
    EXPECT_TRUE(queue.Empty());
    queue.Push(0);
    EXPECT_EQ(queue.PopMin(), 0u);
  }
}

} // namespace
