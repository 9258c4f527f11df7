// The words of our FIFO models, oldest first, and how their sizes are checked.
#pragma once

#include "memory/bit_memory.h"
#include "support/nuvo_uinteger.h"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace MemoryModel {

// True when numwords words of width bits fit the models' limit; else prints why.
inline bool FifoSizeAllowed(const char* library, int64_t numWords, int width) {
  if (numWords >= 1 && numWords * width <= kMaxMemoryBits)
    return true;
  std::printf("%s: a FIFO of %lld words of %d bits is outside the model's limit of 1 word to %lld bits; "
              "its outputs stay undefined\n",
              library, static_cast<long long>(numWords), width, static_cast<long long>(kMaxMemoryBits));
  std::fflush(stdout);
  return false;
}

// The stored words, oldest first, each at the FIFO's width. A ring that grows
// only when the count passes every earlier count, so a FIFO in use allocates
// nothing per word.
class FifoWords {
public:
  explicit FifoWords(int width = 1) : width_(width < 1 ? 1 : width) {}

  int64_t Size() const { return static_cast<int64_t>(count_); }
  const NUVO_UINTEGER& Front() const { return slots_[head_]; }
  void PopFront() {
    head_ = Wrap(head_ + 1);
    --count_;
  }
  // Stored at the FIFO's width: cut or extended with zeros, flags kept.
  void PushBack(const NUVO_UINTEGER& word) {
    if (count_ == slots_.size())
      Grow();
    slots_[Wrap(head_ + count_)] = word;
    ++count_;
  }
  void Clear() {
    head_ = 0;
    count_ = 0;
  }

private:
  // A place of the ring from one below twice its size: the modulo without a
  // division (head_ and count_ never exceed the size).
  size_t Wrap(size_t place) const { return place >= slots_.size() ? place - slots_.size() : place; }
  void Grow() {
    std::vector<NUVO_UINTEGER> grown;
    grown.reserve(slots_.empty() ? 4 : 2 * slots_.size());
    for (size_t k = 0; k < count_; ++k)
      grown.push_back(std::move(slots_[(head_ + k) % slots_.size()]));
    while (grown.size() < grown.capacity())
      grown.emplace_back(0u, width_);
    slots_.swap(grown);
    head_ = 0;
  }

  int width_;
  std::vector<NUVO_UINTEGER> slots_;
  size_t head_ = 0;
  size_t count_ = 0;
};

} // namespace MemoryModel
