#include "support/min_id_queue.h"

void MinIdQueue::Reset(size_t capacity) {
  const size_t wordCount = (capacity + 63) / 64;
  const size_t endWord = wordCount == 0 ? 1 : wordCount;
  words_.assign(endWord + 1, 0);
  summary_.assign(endWord / 64 + 1, 0);
  summary_[endWord >> 6] |= uint64_t{1} << (endWord & 63);
  firstWord_ = 0;
}

bool MinIdQueue::Advance() {
  const size_t endWord = words_.size() - 1;
  size_t s = firstWord_ >> 6;
  // The word at the cursor ran dry (the end word's bit stays, to end the search).
  if (firstWord_ != endWord)
    summary_[s] &= ~(uint64_t{1} << (firstWord_ & 63));
  for (;;) {
    while (summary_[s] == 0)
      ++s;
    const size_t w = (s << 6) + static_cast<size_t>(__builtin_ctzll(summary_[s]));
    firstWord_ = w;
    if (w == endWord)
      return false;
    if (words_[w] != 0)
      return true;
    summary_[s] &= summary_[s] - 1; // emptied by pops since it was set
  }
}

bool MinIdQueue::Empty() const {
  for (size_t w = firstWord_; w + 1 < words_.size(); ++w)
    if (words_[w] != 0)
      return false;
  return true;
}

size_t MinIdQueue::Size() const {
  size_t size = 0;
  for (const uint64_t word : words_)
    size += static_cast<size_t>(__builtin_popcountll(word));
  return size;
}
