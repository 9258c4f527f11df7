// Pages that a set-up gives back (a design database's arena when the
// database goes, a scheduler's tables when it is dropped, the scratch tables
// of one pass) kept for its next large blocks. Touching a page for the first
// time costs far more than writing it again: the system clears it, and on a
// virtual machine often backs it first. So while a Keep is alive, pages given
// back stay mapped here and are handed out again, moved into place without a
// copy; the last Keep to go gives them all back to the system. Safe to use
// from any thread.
#pragma once

#include <cstddef>

namespace PagePool {

// Huge-page size: a request of at least this much is aligned to it, so that
// kept huge pages move as they are and fresh ones can be huge.
constexpr size_t kBlockBytes = size_t{2} << 20;

// A mapping of bytes (a multiple of the page size), made of kept pages as far
// as the pool holds them and fresh pages for the rest; null when the system
// has no memory. Kept pages hold what was last written there, not zeros.
void* Take(size_t bytes);
// Take for an owner that counts on zeroed memory (an arena): kept pages in
// it are cleared, which costs far less than the system clearing fresh ones.
void* TakeZeroed(size_t bytes);
// Hands back what Take returned (or any whole pages mapped apart from the
// heap): kept while a Keep is alive, else given back to the system.
void Give(void* memory, size_t bytes);

// Bytes held in the pool now (tests).
size_t KeptBytes();

// Gives kept pages back to the system until at most bytes (rounded up to a
// page) stay kept: for a set-up that knows what its remaining tables take,
// so that pages it will not reuse do not add to its peak.
void Trim(size_t bytes);

// While one is alive, pages given back are kept for the next Take.
class Keep {
public:
  Keep();
  // The last one gives every kept page back to the system.
  ~Keep();
  Keep(const Keep&) = delete;
  Keep& operator=(const Keep&) = delete;
};

// Memory for a large table: from the pool (whole pages) when it is at least
// kPooledFrom bytes, else from the heap. Release takes the same size.
constexpr size_t kPooledFrom = size_t{64} << 10;
void* Allocate(size_t bytes);
void Release(void* memory, size_t bytes);
// Room for a table that may fill only part of it (ReservedTable): fresh
// pages only, as kept pages moved in past what it fills would go back to the
// system unused. Heap memory below kPooledFrom; throws when the system has
// none. Given back with ReleaseUsed.
void* Reserve(size_t bytes);
// Release for memory of which only the first used bytes were ever written:
// their pages are kept as Release keeps them, the rest go straight back to
// the system (they were never touched, so keeping them saves nothing).
void ReleaseUsed(void* memory, size_t bytes, size_t used);

} // namespace PagePool
