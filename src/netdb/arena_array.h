// A growable array of plain values kept in the database's arena: nodes hold a
// few ports and parameters, inputs a few slices, and a million of each must
// not mean a million heap allocations. Growing abandons the old storage to the
// arena, which costs at most as much again as the final array.
#pragma once

#include "support/arena.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace NDB {

template <typename T>
class ArenaArray {
  static_assert(std::is_trivially_copyable<T>::value, "kept by plain copies");

public:
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  void push_back(Arena& memory, T value, uint32_t firstCapacity) {
    if (size_ == capacity_)
      Grow(memory, capacity_ == 0 ? firstCapacity : capacity_ * 2);
    data_[size_++] = value;
  }
  // Keeps the first count values (for erase-remove).
  void Truncate(T* newEnd) { size_ = static_cast<uint32_t>(newEnd - data_); }
  void erase(T* at) {
    std::memmove(at, at + 1, static_cast<size_t>(end() - at - 1) * sizeof(T));
    --size_;
  }
  void clear() { size_ = 0; }

private:
  void Grow(Arena& memory, uint32_t capacity) {
    T* data = static_cast<T*>(memory.Allocate(sizeof(T) * capacity, alignof(T)));
    if (size_ != 0)
      std::memcpy(data, data_, sizeof(T) * size_);
    data_ = data;
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

} // namespace NDB
