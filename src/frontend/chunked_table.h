// A table that grows in large fixed chunks: no copy of the whole when it grows,
// no unused half at the end, and one block per few thousand entries (a large
// netlist holds millions of terms and wires while it is parsed). Chunks are
// mapped from the system directly, so a chunk released while the parse goes on
// (ReleaseBefore) is given back at once instead of idling in the heap's free
// lists: the database keeps growing from blocks of its own meanwhile.
#pragma once

#include "support/page_memory.h"

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Parser {

template <typename T>
class ChunkedTable {
  static_assert(std::is_trivially_destructible<T>::value, "chunks are unmapped without destructor calls");

public:
  static constexpr size_t kChunk = 4096;

  ChunkedTable() = default;
  ~ChunkedTable() { ReleaseBefore(chunks_.size() * kChunk); }
  ChunkedTable(const ChunkedTable&) = delete;
  ChunkedTable& operator=(const ChunkedTable&) = delete;
  ChunkedTable& operator=(ChunkedTable&& other) noexcept {
    std::swap(chunks_, other.chunks_);
    std::swap(size_, other.size_);
    std::swap(released_, other.released_);
    return *this;
  }

  size_t size() const { return size_; }
  T& operator[](size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const T& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
  T& back() { return (*this)[size_ - 1]; }

  void push_back(const T& value) {
    Reserve(size_ + 1);
    (*this)[size_++] = value;
  }
  void resize(size_t size) {
    Reserve(size);
    for (size_t i = size_; i < size; ++i)
      (*this)[i] = T{};
    size_ = size;
  }
  // Gives back every chunk that holds only entries below index: entries
  // there must not be read again. The size stays.
  void ReleaseBefore(size_t index) {
    for (; released_ < index / kChunk && released_ < chunks_.size(); ++released_) {
      PageMemory::Unmap(chunks_[released_], kChunkBytes);
      chunks_[released_] = nullptr;
    }
  }

private:
  static constexpr size_t kChunkBytes = sizeof(T) * kChunk;

  void Reserve(size_t size) {
    while (chunks_.size() * kChunk < size) {
      chunks_.push_back(nullptr);
      void* memory = PageMemory::Map(kChunkBytes);
      if (memory == nullptr) {
        chunks_.pop_back();
        throw std::bad_alloc();
      }
      chunks_.back() = static_cast<T*>(memory);
      std::uninitialized_value_construct_n(chunks_.back(), kChunk);
    }
  }

  std::vector<T*> chunks_;
  size_t size_ = 0;
  size_t released_ = 0; // chunks given back, all at the front
};

} // namespace Parser
