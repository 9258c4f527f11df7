// A bump allocator for objects that live and die together: memory comes from
// a few large blocks and is given back all at once when the arena goes.
// Objects made here must have their destructors run by their owner (New makes
// them, Destroy ends one); Destroy never returns memory.
#pragma once

#include <cstddef>
#include <cstdint>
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

  void* Allocate(size_t bytes, size_t alignment) { return AllocateAligning(bytes, alignment, 0); }
  // Allocate, placed so that the byte at offset (below bytes) rather than the
  // first is aligned: an object whose hot fields start there gets them at the
  // start of a cache line. Alignment is of the address, not of the place in
  // the block.
  void* AllocateAligning(size_t bytes, size_t alignment, size_t offset) {
    size_t at = AlignedAt(alignment, offset);
    if (at + bytes > size_) {
      NewBlock(bytes + alignment);
      at = AlignedAt(alignment, offset);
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

  // Bytes taken from the system so far (less blocks given back early).
  size_t Footprint() const { return footprint_; }

  // Blocks in the order they were made; allocations go on from the last.
  size_t BlockCount() const { return blocks_.size(); }
  const char* BlockStart(size_t index) const { return blocks_[index].memory; }
  // Gives one block back to the system ahead of the others, for an owner
  // that knows every object in it is done with (CountedArena). The block
  // allocations go on from, or one given back already, stays.
  void ReleaseBlock(size_t index);

private:
  void NewBlock(size_t atLeast);
  // The first place from used_ whose byte at offset lies on the alignment.
  size_t AlignedAt(size_t alignment, size_t offset) const {
    const uintptr_t start = reinterpret_cast<uintptr_t>(block_) + used_ + offset;
    return used_ + (((start + alignment - 1) & ~(alignment - 1)) - start);
  }
  // The free list of the size, or -1 when the size has none.
  static int ReuseClass(size_t bytes, size_t alignment);

  // Blocks handed back, one list per power of two, linked through their
  // first word.
  static constexpr int kReuseClasses = 32;
  void* reusable_[kReuseClasses] = {};

  // Small blocks come from the heap, large ones are mapped: blocks of a
  // large arena outside the heap leave no holes in it when others free theirs.
  struct Block {
    char* memory;
    size_t size;
  };
  static void FreeBlock(const Block& block);
  std::vector<Block> blocks_;
  char* block_ = nullptr;
  size_t used_ = 0;
  size_t size_ = 0;
  size_t footprint_ = 0;
};
