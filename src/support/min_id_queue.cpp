#include "support/min_id_queue.h"

void MinIdQueue::Reset(size_t capacity) {
  const size_t wordCount = (capacity + 63) / 64;
  words_.assign(wordCount == 0 ? 1 : wordCount, 0);
  summary_.assign((words_.size() + 63) / 64, 0);
  firstSummary_ = 0;
  count_ = 0;
}
