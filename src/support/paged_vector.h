// A vector for the large tables of a set-up (ids, ranks, links by node):
// tens of megabytes each on a large design, made and dropped pass after pass.
// Storage of half a huge page or more comes from the page pool, so that a
// table reuses pages an earlier one, or the design database, already touched;
// smaller storage comes from the heap as usual.
#pragma once

#include "support/page_pool.h"

#include <cstddef>
#include <memory>
#include <vector>

// AddressSanitizer watches heap blocks but not pooled pages: under it the
// tables come from the heap, so that their bounds are still checked.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPagedTablesFromHeap = true;
#else
inline constexpr bool kPagedTablesFromHeap = false;
#endif

template <typename T>
class PagedAllocator {
public:
  using value_type = T;

  PagedAllocator() = default;
  template <typename U>
  PagedAllocator(const PagedAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    if (FromHeap(count))
      return std::allocator<T>().allocate(count);
    return static_cast<T*>(PagePool::Allocate(count * sizeof(T)));
  }
  void deallocate(T* memory, size_t count) noexcept {
    if (FromHeap(count))
      return std::allocator<T>().deallocate(memory, count);
    PagePool::Release(memory, count * sizeof(T));
  }

private:
  // Pooled storage is whole pages, aligned for any T; a T aligned beyond what
  // plain new gives takes its small tables from the aligning heap allocator.
  static bool FromHeap(size_t count) {
    if constexpr (kPagedTablesFromHeap)
      return true;
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      return count * sizeof(T) < PagePool::kPooledFrom;
    return false;
  }

public:
  template <typename U>
  bool operator==(const PagedAllocator<U>&) const noexcept {
    return true;
  }
  template <typename U>
  bool operator!=(const PagedAllocator<U>&) const noexcept {
    return false;
  }
};

template <typename T>
using PagedVector = std::vector<T, PagedAllocator<T>>;
