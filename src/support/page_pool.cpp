#include "support/page_pool.h"

#include "support/page_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

namespace PagePool {

namespace {

// A run of kept pages; the record lives in its own first bytes, so keeping
// pages never allocates (it happens in destructors).
struct Piece {
  Piece* next;
  size_t bytes;
};

struct Pool {
  std::mutex mutex;
  Piece* head = nullptr;
  size_t kept = 0;
  int keepers = 0;
};

// Never destroyed: arenas may give blocks back while the program ends.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

void Push(Pool& pool, char* memory, size_t bytes) {
  Piece piece{pool.head, bytes};
  std::memcpy(memory, &piece, sizeof piece);
  pool.head = reinterpret_cast<Piece*>(memory);
  pool.kept += bytes;
}

Piece Read(const Piece* at) {
  Piece piece{};
  std::memcpy(&piece, at, sizeof piece);
  return piece;
}

// Up to most bytes of kept pages (the first piece, split when it is larger),
// or null when none are kept; *bytes says how many.
char* Pop(Pool& pool, size_t most, size_t* bytes) {
  const std::lock_guard<std::mutex> lock(pool.mutex);
  if (pool.head == nullptr)
    return nullptr;
  char* const memory = reinterpret_cast<char*>(pool.head);
  const Piece piece = Read(pool.head);
  pool.head = piece.next;
  pool.kept -= piece.bytes;
  *bytes = piece.bytes < most ? piece.bytes : most;
  if (piece.bytes > *bytes)
    Push(pool, memory + *bytes, piece.bytes - *bytes);
  return memory;
}

// The first kept piece when it has exactly that size and alignment, or null.
char* PopExact(Pool& pool, size_t bytes, size_t alignment) {
  const std::lock_guard<std::mutex> lock(pool.mutex);
  Piece* const head = pool.head;
  if (head == nullptr || Read(head).bytes != bytes || reinterpret_cast<uintptr_t>(head) % alignment != 0)
    return nullptr;
  pool.head = Read(head).next;
  pool.kept -= bytes;
  return reinterpret_cast<char*>(head);
}

size_t WholePages(size_t bytes) {
  const size_t page = PageMemory::PageBytes();
  return (bytes + page - 1) / page * page;
}

// Take, saying how many bytes from the start are kept pages (the rest are
// fresh, so zero).
char* TakeCounting(size_t bytes, size_t* keptBytes) {
  Pool& pool = ThePool();
  const size_t alignment = bytes >= kBlockBytes ? kBlockBytes : PageMemory::PageBytes();
  *keptBytes = bytes;
  if (char* whole = PopExact(pool, bytes, alignment))
    return whole;
  *keptBytes = 0;
  char* const region =
      static_cast<char*>(alignment == kBlockBytes ? PageMemory::MapAligned(bytes, alignment) : PageMemory::Map(bytes));
  if (region == nullptr)
    return nullptr;
  // A large table is filled to its end, so its fresh part may take huge
  // pages: the last one is wasted at most in part.
  if (alignment == kBlockBytes)
    PageMemory::AdviseHuge(region, bytes);
  // Kept pages replace the fresh ones from the start: moving pages keeps
  // them as they are, with no copy and no clearing.
  size_t at = 0;
  size_t moved = 0;
  while (at < bytes) {
    char* const kept = Pop(pool, bytes - at, &moved);
    if (kept == nullptr)
      break;
    if (mremap(kept, moved, moved, MREMAP_MAYMOVE | MREMAP_FIXED, region + at) == MAP_FAILED)
      PageMemory::Unmap(kept, moved); // the fresh pages there stay
    at += moved;
  }
  *keptBytes = at;
  return region;
}

} // namespace

void* Take(size_t bytes) {
  size_t kept = 0;
  return TakeCounting(bytes, &kept);
}

void* TakeZeroed(size_t bytes) {
  size_t kept = 0;
  char* const memory = TakeCounting(bytes, &kept);
  if (memory != nullptr && kept > 0)
    std::memset(memory, 0, kept);
  return memory;
}

void Give(void* memory, size_t bytes) {
  if (memory == nullptr)
    return;
  Pool& pool = ThePool();
  {
    const std::lock_guard<std::mutex> lock(pool.mutex);
    if (pool.keepers > 0 && bytes >= sizeof(Piece)) {
      Push(pool, static_cast<char*>(memory), bytes);
      return;
    }
  }
  PageMemory::Unmap(memory, bytes);
}

size_t KeptBytes() {
  Pool& pool = ThePool();
  const std::lock_guard<std::mutex> lock(pool.mutex);
  return pool.kept;
}

void Trim(size_t bytes) {
  Pool& pool = ThePool();
  const size_t keep = WholePages(bytes);
  // Unmapped outside the lock, as the last Keep does.
  Piece* dropped = nullptr;
  {
    const std::lock_guard<std::mutex> lock(pool.mutex);
    while (pool.head != nullptr && pool.kept > keep) {
      Piece* const head = pool.head;
      const Piece piece = Read(head);
      const size_t excess = pool.kept - keep;
      if (piece.bytes > excess) {
        // The piece's tail goes; excess is whole pages, as every piece is.
        char* const tail = reinterpret_cast<char*>(head) + (piece.bytes - excess);
        const Piece shorter{piece.next, piece.bytes - excess};
        std::memcpy(head, &shorter, sizeof shorter);
        pool.kept -= excess;
        const Piece cut{dropped, excess};
        std::memcpy(tail, &cut, sizeof cut);
        dropped = reinterpret_cast<Piece*>(tail);
        break;
      }
      pool.head = piece.next;
      pool.kept -= piece.bytes;
      const Piece whole{dropped, piece.bytes};
      std::memcpy(head, &whole, sizeof whole);
      dropped = head;
    }
  }
  while (dropped != nullptr) {
    const Piece read = Read(dropped);
    PageMemory::Unmap(dropped, read.bytes);
    dropped = read.next;
  }
}

Keep::Keep() {
  Pool& pool = ThePool();
  const std::lock_guard<std::mutex> lock(pool.mutex);
  ++pool.keepers;
}

Keep::~Keep() {
  Pool& pool = ThePool();
  Piece* piece = nullptr;
  {
    const std::lock_guard<std::mutex> lock(pool.mutex);
    if (--pool.keepers > 0)
      return;
    piece = pool.head;
    pool.head = nullptr;
    pool.kept = 0;
  }
  while (piece != nullptr) {
    const Piece read = Read(piece);
    PageMemory::Unmap(piece, read.bytes);
    piece = read.next;
  }
}

void* Allocate(size_t bytes) {
  if (bytes < kPooledFrom)
    return ::operator new(bytes);
  void* memory = Take(WholePages(bytes));
  if (memory == nullptr)
    throw std::bad_alloc();
  return memory;
}

void Release(void* memory, size_t bytes) {
  if (bytes < kPooledFrom)
    ::operator delete(memory);
  else
    Give(memory, WholePages(bytes));
}

void* Reserve(size_t bytes) {
  if (bytes < kPooledFrom)
    return ::operator new(bytes);
  const size_t whole = WholePages(bytes);
  void* const memory = whole >= kBlockBytes ? PageMemory::MapAligned(whole, kBlockBytes) : PageMemory::Map(whole);
  if (memory == nullptr)
    throw std::bad_alloc();
  if (whole >= kBlockBytes)
    PageMemory::AdviseHuge(memory, whole);
  return memory;
}

void ReleaseUsed(void* memory, size_t bytes, size_t used) {
  if (bytes < kPooledFrom)
    return ::operator delete(memory);
  const size_t whole = WholePages(bytes);
  const size_t kept = used < bytes ? WholePages(used) : whole;
  Give(kept == 0 ? nullptr : memory, kept);
  PageMemory::Unmap(kept < whole ? static_cast<char*>(memory) + kept : nullptr, whole - kept);
}

} // namespace PagePool
