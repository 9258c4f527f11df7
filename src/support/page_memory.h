// Memory taken from the system in whole pages, bypassing the heap, so that a
// block given back leaves the process at once instead of idling in the heap's
// free lists.
#pragma once

#include <cstddef>

namespace PageMemory {

// The system's page size.
size_t PageBytes();
// Zeroed pages of at least bytes, or null when the system has none.
void* Map(size_t bytes);
// The same, starting at a multiple of alignment (a power of two, at least a
// page); the mapping is exactly bytes long.
void* MapAligned(size_t bytes, size_t alignment);
// Gives back what Map or MapAligned returned for the same size; null is ignored.
void Unmap(void* memory, size_t bytes);
// Asks for huge pages in a range that will be filled: one fault and one
// clearing then serves a huge page instead of each small page in it. Only a
// hint; the range works the same without it. A huge page counts whole once
// touched, so only for ranges used to their end.
void AdviseHuge(void* memory, size_t bytes);

} // namespace PageMemory
