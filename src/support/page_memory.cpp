#include "support/page_memory.h"

#include <sys/mman.h>

namespace PageMemory {

void* Map(size_t bytes) {
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void Unmap(void* memory, size_t bytes) {
  if (memory != nullptr)
    munmap(memory, bytes);
}

} // namespace PageMemory
