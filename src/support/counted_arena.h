// An arena whose blocks leave one at a time: each object made here is counted
// in its block, and a block goes back to the system as soon as every object in
// it is done with. For objects finished with in about the order they were made
// (a design database's inputs and slices, as a build links node after node),
// so that their memory leaves while the next owner grows.
#pragma once

#include "support/arena.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

class CountedArena {
public:
  CountedArena() = default;
  CountedArena(const CountedArena&) = delete;
  CountedArena& operator=(const CountedArena&) = delete;

  // Made and counted; ended by its owner, or never once done with (Done).
  template <typename T, typename... Args>
  T* New(Args&&... args) {
    return new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // Raw room for one object, counted like New's.
  void* Allocate(size_t bytes, size_t alignment) {
    void* place = arena_.Allocate(bytes, alignment);
    CountInLastBlock();
    return place;
  }

  // The object made here at that address is done with: nothing reads it
  // again and its destructor never runs. Its block goes back when it held
  // the last object counted there (never the block allocations go on from).
  // Each object is done with at most once.
  void Done(const void* object);

  // Gives every block back.
  void Release();

  // Bytes held now.
  size_t Footprint() const { return arena_.Footprint(); }

private:
  void CountInLastBlock();
  // The block holding the address, found in blocks sorted by address.
  size_t BlockHolding(uintptr_t address);

  Arena arena_;
  // Objects not yet done with, by block.
  std::vector<uint32_t> live_;
  // Block starts and their indices in address order; remade when blocks were
  // added since.
  std::vector<std::pair<uintptr_t, size_t>> byAddress_;
};
