// A table that grows in large fixed chunks: no copy of the whole when it grows,
// no unused half at the end, and one heap block per few thousand entries (a
// large netlist holds millions of terms and wires while it is parsed).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Parser {

template <typename T>
class ChunkedTable {
public:
  static constexpr size_t kChunk = 4096;

  size_t size() const { return size_; }
  T& operator[](size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const T& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
  T& back() { return (*this)[size_ - 1]; }

  void push_back(const T& value) {
    Reserve(size_ + 1);
    (*this)[size_++] = value;
  }
  // Entries added by growing start as T{}.
  void resize(size_t size) {
    Reserve(size);
    for (size_t i = size_; i < size; ++i)
      (*this)[i] = T{};
    size_ = size;
  }

private:
  void Reserve(size_t size) {
    while (chunks_.size() * kChunk < size)
      chunks_.push_back(std::make_unique<T[]>(kChunk));
  }

  std::vector<std::unique_ptr<T[]>> chunks_;
  size_t size_ = 0;
};

} // namespace Parser
