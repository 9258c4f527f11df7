// A set of small unsigned ids that always yields its smallest member first.
// Ids are dense, so a two-level bitmap answers push and pop in a few word
// operations without allocating: one bit per id, and one summary bit per
// 64-bit word of ids telling whether that word may hold any id.
//
// Pops mostly come from the word the last pop came from, so a cursor keeps
// that word and the summary is only consulted once it runs dry. Summary bits
// are cleared there, lazily, rather than on every pop; a word past the last
// one stays empty with its summary bit set, so the search always ends and
// an empty queue answers End() instead of needing a count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MinIdQueue {
public:
  // Makes room for ids 0 .. capacity - 1 and empties the queue.
  void Reset(size_t capacity);

  size_t Capacity() const { return (words_.size() - 1) * 64; }
  // What PopMin and PeekMin answer on an empty queue; above every id.
  uint32_t End() const { return static_cast<uint32_t>(Capacity()); }
  bool Empty() const;
  size_t Size() const;

  // Adds an id below Capacity(); an id already present is not added twice.
  void Push(uint32_t id) { Push(words_.data(), summary_.data(), firstWord_, id); }

  // Push for a run of pushes with nothing else reading or writing the queue
  // in between: it holds the queue's words and cursor itself, so that a
  // store to a word does not oblige the compiler to reload them. Hands the
  // cursor back when it ends.
  class Pusher {
  public:
    explicit Pusher(MinIdQueue& queue)
        : queue_(queue), words_(queue.words_.data()), summary_(queue.summary_.data()), firstWord_(queue.firstWord_) {}
    Pusher(const Pusher&) = delete;
    Pusher& operator=(const Pusher&) = delete;
    ~Pusher() { queue_.firstWord_ = firstWord_; }
    void Push(uint32_t id) { MinIdQueue::Push(words_, summary_, firstWord_, id); }
    // Push when add, else nothing; without a branch on add, for the pushes
    // whose condition follows the data and so defeats prediction.
    void PushIf(bool add, uint32_t id) {
      const size_t w = id >> 6;
      const uint64_t bit = uint64_t{add};
      words_[w] |= bit << (id & 63);
      summary_[w >> 6] |= bit << (w & 63);
      firstWord_ = add && w < firstWord_ ? w : firstWord_;
    }

  private:
    MinIdQueue& queue_;
    uint64_t* const words_;
    uint64_t* const summary_;
    size_t firstWord_;
  };

  // The smallest id, left in the queue, or End() when it is empty.
  uint32_t PeekMin() {
    if (words_[firstWord_] == 0 && !Advance())
      return End();
    return static_cast<uint32_t>((firstWord_ << 6) + static_cast<size_t>(__builtin_ctzll(words_[firstWord_])));
  }

  // Removes and returns the smallest id, or returns End() when it is empty.
  uint32_t PopMin() {
    uint64_t word = words_[firstWord_];
    if (word == 0) {
      if (!Advance())
        return End();
      word = words_[firstWord_];
    }
    words_[firstWord_] = word & (word - 1);
    return static_cast<uint32_t>((firstWord_ << 6) + static_cast<size_t>(__builtin_ctzll(word)));
  }

private:
  static void Push(uint64_t* words, uint64_t* summary, size_t& firstWord, uint32_t id) {
    const size_t w = id >> 6;
    words[w] |= uint64_t{1} << (id & 63);
    summary[w >> 6] |= uint64_t{1} << (w & 63);
    if (w < firstWord)
      firstWord = w;
  }
  // Moves the cursor to the first non-empty word; false when there is none.
  bool Advance();

  std::vector<uint64_t> words_;   // one more than the ids need: the end word
  std::vector<uint64_t> summary_; // set for every non-empty word, and the end
  size_t firstWord_ = 0;          // no word below this one holds an id
};
