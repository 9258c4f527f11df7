// A table of small entries appended one by one, for a pass that knows an upper
// bound on how many it may hold but not how many it will (a model-file load
// knows the bytes left, not the names in them). Room for the bound is taken
// as address space only: pages are touched as entries fill them and nothing
// is copied as the table grows; when the table goes, the pages it filled go
// to the page pool and the rest back to the system. Without a bound, or past
// it, the table grows by doubling, as a vector does.
#pragma once

#include "support/page_pool.h"
#include "support/paged_vector.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

template <typename T>
class ReservedTable {
  static_assert(std::is_trivially_copyable<T>::value, "entries are moved as bytes");

public:
  ReservedTable() = default;
  ~ReservedTable() { Free(); }
  ReservedTable(const ReservedTable&) = delete;
  ReservedTable& operator=(const ReservedTable&) = delete;

  // Room for at least count entries; only widens the room. A bound the
  // system cannot give room for is ignored: the table then grows as needed.
  void Reserve(size_t count) {
    if (count > capacity_ && count <= SIZE_MAX / sizeof(T))
      MoveTo(count, std::nothrow);
  }
  void push_back(const T& value) {
    if (size_ == capacity_)
      MoveTo(capacity_ < 16 ? 16 : capacity_ * 2);
    data_[size_++] = value;
  }
  size_t size() const { return size_; }
  const T& operator[](size_t i) const { return data_[i]; }
  const T* data() const { return data_; }

private:
  // AddressSanitizer watches heap blocks only: under it the room is a heap
  // block, as a paged vector's is.
  static T* Allocate(size_t count) {
    if constexpr (kPagedTablesFromHeap)
      return std::allocator<T>().allocate(count);
    return static_cast<T*>(PagePool::Allocate(count * sizeof(T)));
  }
  static T* Room(size_t count, std::nothrow_t) {
    try {
      if constexpr (kPagedTablesFromHeap)
        return Allocate(count);
      return static_cast<T*>(PagePool::Reserve(count * sizeof(T)));
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  void Free() {
    if (data_ == nullptr)
      return;
    if constexpr (kPagedTablesFromHeap)
      std::allocator<T>().deallocate(data_, capacity_);
    else
      PagePool::ReleaseUsed(data_, capacity_ * sizeof(T), size_ * sizeof(T));
  }
  void MoveTo(size_t capacity) { MoveInto(Allocate(capacity), capacity); }
  void MoveTo(size_t capacity, std::nothrow_t) {
    if (T* const data = Room(capacity, std::nothrow))
      MoveInto(data, capacity);
  }
  void MoveInto(T* data, size_t capacity) {
    if (size_ > 0)
      std::memcpy(static_cast<void*>(data), data_, size_ * sizeof(T));
    Free();
    data_ = data;
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};
