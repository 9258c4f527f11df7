// A set of small unsigned ids that always yields its smallest member first.
// Ids are dense, so a two-level bitmap answers push and pop in a few word
// operations without allocating: one bit per id, and one summary bit per
// 64-bit word of ids telling whether that word holds any id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MinIdQueue {
public:
  // Makes room for ids 0 .. capacity - 1 and empties the queue.
  void Reset(size_t capacity);

  size_t Capacity() const { return words_.size() * 64; }
  bool Empty() const { return count_ == 0; }
  size_t Size() const { return count_; }

  // Adds an id below Capacity(); an id already present is not added twice.
  void Push(uint32_t id) {
    const size_t w = id >> 6;
    const uint64_t bit = uint64_t{1} << (id & 63);
    if (words_[w] & bit)
      return;
    words_[w] |= bit;
    summary_[w >> 6] |= uint64_t{1} << (w & 63);
    ++count_;
    if (w >> 6 < firstSummary_)
      firstSummary_ = w >> 6;
  }

  // The smallest id, left in the queue; the queue must not be empty.
  uint32_t PeekMin() {
    const size_t w = FirstWord();
    return static_cast<uint32_t>((w << 6) + static_cast<size_t>(__builtin_ctzll(words_[w])));
  }

  // Removes and returns the smallest id; the queue must not be empty.
  uint32_t PopMin() {
    const size_t w = FirstWord();
    const uint64_t word = words_[w];
    const uint32_t id = static_cast<uint32_t>((w << 6) + static_cast<size_t>(__builtin_ctzll(word)));
    words_[w] = word & (word - 1);
    if (words_[w] == 0)
      summary_[w >> 6] &= ~(uint64_t{1} << (w & 63));
    --count_;
    return id;
  }

private:
  // The first non-empty word; the queue must not be empty.
  size_t FirstWord() {
    while (summary_[firstSummary_] == 0)
      ++firstSummary_;
    return (firstSummary_ << 6) + static_cast<size_t>(__builtin_ctzll(summary_[firstSummary_]));
  }

  std::vector<uint64_t> words_;
  std::vector<uint64_t> summary_;
  size_t firstSummary_ = 0; // no summary word below this one is non-zero
  size_t count_ = 0;
};
