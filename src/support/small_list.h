// A short list of pointers or small values (a node's ports, inputs and
// fan-out; a database node's ports and parameters, an input's slices): the
// first few entries in the list itself, more in memory from an arena, or from
// the heap when none is given. Most such lists hold one to three entries, so
// most never allocate, and a large design is spared a heap block per list.
// Storage a list outgrows in an arena is handed back for the next list of
// that size.
#pragma once

#include "support/arena.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T, uint32_t kInline>
class SmallList {
  static_assert(std::is_trivially_copyable<T>::value && kInline > 0, "a list of pointers or small values");

public:
  SmallList() : capacity_(kInline), onHeap_(0) {}
  ~SmallList() { FreeHeap(); }
  SmallList(const SmallList&) = delete;
  SmallList& operator=(const SmallList&) = delete;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }
  T* data() { return capacity_ > kInline ? external_ : inline_; }
  const T* data() const { return capacity_ > kInline ? external_ : inline_; }

  // Grows into the arena when one is given, else onto the heap, by doubling.
  void push_back(T value, Arena* arena) {
    if (size_ == capacity_)
      Grow(arena, capacity_ * 2);
    data()[size_++] = value;
  }
  // Room for at least that many entries, so a list whose length is known
  // grows at most once.
  void reserve(size_t count, Arena* arena) {
    if (count > capacity_)
      Grow(arena, static_cast<uint32_t>(count));
  }
  // Removes the entry, keeping the order of the others.
  void erase(T* at) {
    T* const last = end();
    std::memmove(static_cast<void*>(at), at + 1, static_cast<size_t>(last - at - 1) * sizeof(T));
    --size_;
  }
  // Keeps the entries before newEnd (for erase-remove).
  void Truncate(T* newEnd) { size_ = static_cast<uint32_t>(newEnd - data()); }
  // Empties the list; its room stays.
  void clear() { size_ = 0; }

private:
  void Grow(Arena* arena, uint32_t capacity) {
    T* grown =
        arena != nullptr ? static_cast<T*>(arena->AllocateReusable(capacity * sizeof(T), alignof(T))) : new T[capacity];
    std::memcpy(static_cast<void*>(grown), data(), size_ * sizeof(T));
    if (capacity_ > kInline && !onHeap_ && arena != nullptr)
      arena->Reuse(external_, capacity_ * sizeof(T));
    FreeHeap();
    external_ = grown;
    capacity_ = capacity;
    onHeap_ = arena == nullptr;
  }
  void FreeHeap() {
    if (capacity_ > kInline && onHeap_)
      delete[] external_;
  }

  uint32_t size_ = 0;
  uint32_t capacity_ : 31;
  uint32_t onHeap_ : 1;
  union {
    T inline_[kInline];
    T* external_;
  };
};
