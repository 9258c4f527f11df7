/*
 * Wraps anonymous private read-write mappings taken outside the heap, an aligned variant that
 * trims its spare lead and tail, their release, and a huge-page hint.
 */
#include "support/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace PageMemory {

size_t PageBytes() {
  // The function-local static calls sysconf only on the first call.
  static const size_t bytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return bytes;
}

void* Map(size_t bytes) {
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void* MapAligned(size_t bytes, size_t alignment) {
  // Mapped with room to spare, then the parts before and after the aligned
  // range are given back.
  char* memory = static_cast<char*>(Map(bytes + alignment));
  if (memory == nullptr)
    return nullptr;
  const uintptr_t address = reinterpret_cast<uintptr_t>(memory);
  // With alignment 0x200000 and an address ending in 0x123000, lead is 0xdd000 and the result
  // starts on the next boundary; the final mask makes an already aligned address give 0.
  const size_t lead = (alignment - (address & (alignment - 1))) & (alignment - 1);
  if (lead != 0)
    munmap(memory, lead);
  const size_t trail = alignment - lead;
  if (trail != 0)
    munmap(memory + lead + bytes, trail);
  return memory + lead;
}

void Unmap(void* memory, size_t bytes) {
  if (memory != nullptr)
    munmap(memory, bytes);
}

void AdviseHuge(void* memory, size_t bytes) {
  if (memory != nullptr)
    madvise(memory, bytes, MADV_HUGEPAGE);
}

} // namespace PageMemory
