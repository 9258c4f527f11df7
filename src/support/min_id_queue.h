// A set of small unsigned ids that always yields its smallest member first.
// Ids are dense, so a bitmap answers push and pop in a few word operations
// without allocating: one bit per id and, on a queue of many words, one
// summary bit per 64-bit word of ids telling whether that word may hold any.
//
// Pops mostly come from the word the last pop came from, so a cursor keeps
// that word, and only once it runs dry is the next one searched for: through
// the summary, or on a queue of few words (no summary, so cheaper pushes) by
// reading the words that follow. Summary bits are cleared there, lazily,
// rather than on every pop; a word past the last one stays empty with its
// summary bit set, and one more after it is never empty, so the search always
// ends and an empty queue answers End() instead of needing a count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MinIdQueue {
public:
  // Makes room for ids 0 .. capacity - 1 and empties the queue; summarised:
  // whether it keeps the summary (worth it for many words).
  void Reset(size_t capacity, bool summarised = true);

  bool Summarised() const { return summarised_; }
  size_t Capacity() const { return endWord_ * 64; }
  // What PopMin and PeekMin answer on an empty queue; above every id.
  uint32_t End() const { return static_cast<uint32_t>(Capacity()); }
  bool Empty() const;
  size_t Size() const;

  // Adds an id below Capacity(); an id already present is not added twice.
  void Push(uint32_t id) {
    if (summarised_)
      Push<true>(words_.data(), summary_.data(), firstWord_, id);
    else
      Push<false>(words_.data(), summary_.data(), firstWord_, id);
  }

  // The queue's words and cursor held apart, for a run of pushes and pops
  // with nothing else reading or writing the queue in between: then neither
  // a store to a word nor a call the compiler cannot see into obliges it to
  // reload them. Hands the cursor back when it ends, and on HandBack, before
  // the queue itself is used; TakeBack takes it again after. Summarised must
  // be the queue's own.
  template <bool Summarised>
  class Cursor {
  public:
    explicit Cursor(MinIdQueue& queue) : queue_(queue), words_(queue.words_.data()), firstWord_(queue.firstWord_) {}
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    ~Cursor() { HandBack(); }
    void HandBack() { queue_.firstWord_ = firstWord_; }
    void TakeBack() { firstWord_ = queue_.firstWord_; }
    // The summary is read from the queue: a store to a word cannot change
    // where it lies, and it needs no register through the evaluations.
    void Push(uint32_t id) { MinIdQueue::Push<Summarised>(words_, queue_.summary_.data(), firstWord_, id); }
    // Push when add, else nothing; without a branch on add, for the pushes
    // whose condition follows the data and so defeats prediction.
    void PushIf(bool add, uint32_t id) {
      const size_t w = id >> 6;
      const uint64_t bit = uint64_t{add};
      words_[w] |= bit << (id & 63);
      if constexpr (Summarised)
        queue_.summary_[w >> 6] |= bit << (w & 63);
      firstWord_ = add && w < firstWord_ ? w : firstWord_;
    }
    // As the queue's own; Pop answers false instead of End().
    uint32_t PeekMin() {
      if (words_[firstWord_] == 0 && !Advance())
        return queue_.End();
      return static_cast<uint32_t>((firstWord_ << 6) + static_cast<size_t>(__builtin_ctzll(words_[firstWord_])));
    }
    bool Pop(uint32_t& id) {
      uint64_t word = words_[firstWord_];
      if (word == 0) {
        if (!Advance())
          return false;
        word = words_[firstWord_];
      }
      words_[firstWord_] = word & (word - 1);
      id = static_cast<uint32_t>((firstWord_ << 6) + static_cast<size_t>(__builtin_ctzll(word)));
      return true;
    }

  private:
    bool Advance() {
      HandBack();
      const bool found = queue_.Advance();
      TakeBack();
      return found;
    }

    MinIdQueue& queue_;
    uint64_t* const words_;
    size_t firstWord_;
  };

  // The smallest id, left in the queue, or End() when it is empty. Through a
  // cursor, whose peeks and pops are the same with or without a summary.
  uint32_t PeekMin() { return Cursor<true>(*this).PeekMin(); }

  // Removes and returns the smallest id, or returns End() when it is empty.
  uint32_t PopMin() {
    uint32_t id;
    return Cursor<true>(*this).Pop(id) ? id : End();
  }

private:
  template <bool Summarised>
  static void Push(uint64_t* words, uint64_t* summary, size_t& firstWord, uint32_t id) {
    const size_t w = id >> 6;
    words[w] |= uint64_t{1} << (id & 63);
    if constexpr (Summarised)
      summary[w >> 6] |= uint64_t{1} << (w & 63);
    if (w < firstWord)
      firstWord = w;
  }
  // Moves the cursor from its word, found empty, to the first non-empty
  // word; false when there is none.
  bool Advance();

  // The ids' words, then the end word (always empty), then one never empty.
  std::vector<uint64_t> words_;
  std::vector<uint64_t> summary_; // set for every non-empty word, and the end
  size_t endWord_ = 0;
  size_t firstWord_ = 0; // no word below this one holds an id
  bool summarised_ = true;
};
