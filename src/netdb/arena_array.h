// A growable array of pointers kept in the database's arena: nodes hold a few
// ports and parameters, inputs a few slices, and a million of each must not
// mean a million heap allocations. Most such lists hold one entry, which is
// kept in place of the storage pointer; longer lists double their storage and
// hand the outgrown block back to the arena, where the next list of that size
// takes it up.
#pragma once

#include "support/arena.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace NDB {

template <typename T>
class ArenaArray {
  static_assert(std::is_pointer<T>::value, "one entry is kept in place of the storage pointer");

public:
  T* begin() { return Data(); }
  T* end() { return Data() + size_; }
  const T* begin() const { return Data(); }
  const T* end() const { return Data() + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return Data()[i]; }
  const T& operator[](size_t i) const { return Data()[i]; }
  T& back() { return Data()[size_ - 1]; }
  const T& back() const { return Data()[size_ - 1]; }

  void push_back(Arena& memory, T value) {
    if (size_ == capacity_)
      Grow(memory);
    Data()[size_++] = value;
  }
  // Keeps the values before newEnd (for erase-remove).
  void Truncate(T* newEnd) { size_ = static_cast<uint32_t>(newEnd - Data()); }
  void erase(T* at) {
    std::memmove(at, at + 1, static_cast<size_t>(end() - at - 1) * sizeof(T));
    --size_;
  }
  void clear() { size_ = 0; }

private:
  T* Data() { return capacity_ <= 1 ? &single_ : data_; }
  const T* Data() const { return capacity_ <= 1 ? &single_ : data_; }

  void Grow(Arena& memory) {
    if (capacity_ == 0) {
      capacity_ = 1;
      return;
    }
    const uint32_t capacity = capacity_ * 2;
    T* data = static_cast<T*>(memory.AllocateReusable(sizeof(T) * capacity, alignof(T)));
    std::memcpy(data, Data(), sizeof(T) * size_);
    if (capacity_ > 1)
      memory.Reuse(data_, sizeof(T) * capacity_);
    data_ = data;
    capacity_ = capacity;
  }

  // The one entry while the capacity is at most 1, the storage after.
  union {
    T* data_ = nullptr;
    T single_;
  };
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

} // namespace NDB
