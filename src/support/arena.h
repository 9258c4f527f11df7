// A bump allocator for objects that live and die together: memory comes from
// a few large blocks and is given back all at once when the arena goes.
// Objects made here must have their destructors run by their owner (New makes
// them, Destroy ends one); Destroy never returns memory.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class Arena {
public:
  Arena() = default;
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* Allocate(size_t bytes, size_t alignment) {
    size_t at = (used_ + alignment - 1) & ~(alignment - 1);
    if (at + bytes > size_) {
      NewBlock(bytes + alignment);
      at = (used_ + alignment - 1) & ~(alignment - 1);
    }
    used_ = at + bytes;
    return block_ + at;
  }

  // Storage that may be handed back with Reuse when it is outgrown: bytes a
  // power of two, aligned for a pointer. A block handed back earlier with the
  // same size is taken first.
  void* AllocateReusable(size_t bytes, size_t alignment);
  // Hands back a block of AllocateReusable for a later request of that size.
  void Reuse(void* block, size_t bytes);

  template <typename T, typename... Args>
  T* New(Args&&... args) {
    return new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  template <typename T>
  static void Destroy(T* object) {
    if (object != nullptr)
      object->~T();
  }

  // Gives every block back; objects still alive must have been destroyed.
  void Release();

  // Bytes taken from the system so far.
  size_t Footprint() const { return footprint_; }

private:
  void NewBlock(size_t atLeast);
  // The free list of the size, or -1 when the size has none.
  static int ReuseClass(size_t bytes, size_t alignment);

  // Blocks handed back, one list per power of two, linked through their
  // first word.
  static constexpr int kReuseClasses = 32;
  void* reusable_[kReuseClasses] = {};

  struct BlockFree {
    void operator()(char* block) const;
  };
  std::vector<std::unique_ptr<char, BlockFree>> blocks_;
  char* block_ = nullptr;
  size_t used_ = 0;
  size_t size_ = 0;
  size_t footprint_ = 0;
};
