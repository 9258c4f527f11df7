#include "support/min_id_queue.h"

void MinIdQueue::Reset(size_t capacity, bool summarised) {
  const size_t wordCount = (capacity + 63) / 64;
  endWord_ = wordCount == 0 ? 1 : wordCount;
  words_.assign(endWord_ + 2, 0);
  words_[endWord_ + 1] = ~uint64_t{0};
  summary_.assign(endWord_ / 64 + 1, 0);
  summary_[endWord_ >> 6] |= uint64_t{1} << (endWord_ & 63);
  firstWord_ = 0;
  summarised_ = summarised;
}

bool MinIdQueue::Advance() {
  if (!summarised_) {
    // The word past the end word ends the search.
    size_t w = firstWord_ + 1;
    while (words_[w] == 0)
      ++w;
    firstWord_ = w < endWord_ ? w : endWord_;
    return w < endWord_;
  }
  size_t s = firstWord_ >> 6;
  // The word at the cursor ran dry (the end word's bit stays, to end the search).
  if (firstWord_ != endWord_)
    summary_[s] &= ~(uint64_t{1} << (firstWord_ & 63));
  for (;;) {
    while (summary_[s] == 0)
      ++s;
    const size_t w = (s << 6) + static_cast<size_t>(__builtin_ctzll(summary_[s]));
    firstWord_ = w;
    if (w == endWord_)
      return false;
    if (words_[w] != 0)
      return true;
    summary_[s] &= summary_[s] - 1; // emptied by pops since it was set
  }
}

bool MinIdQueue::Empty() const {
  for (size_t w = firstWord_; w < endWord_; ++w)
    if (words_[w] != 0)
      return false;
  return true;
}

size_t MinIdQueue::Size() const {
  size_t size = 0;
  for (size_t w = 0; w < endWord_; ++w)
    size += static_cast<size_t>(__builtin_popcountll(words_[w]));
  return size;
}
