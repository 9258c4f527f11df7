// A node's filed ports in one block: the inputs, then the registered outputs,
// then the other ports, each run in filing order. A port that answers both as
// an input and as a registered output (a constant port) is listed in both
// runs. One block instead of a list per kind keeps the details of the many
// small nodes of a large design short.
#pragma once

#include "support/arena.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Sim {

class Port_Base;

// A run of the table, read-only.
class PortSpan {
public:
  PortSpan(Port_Base* const* begin, size_t size) : begin_(begin), size_(size) {}
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Port_Base* const* begin() const { return begin_; }
  Port_Base* const* end() const { return begin_ + size_; }
  Port_Base* operator[](size_t i) const { return begin_[i]; }
  Port_Base* front() const { return begin_[0]; }

private:
  Port_Base* const* begin_;
  size_t size_;
};

class PortTable {
public:
  enum Run { kInputs, kRegistered, kOthers, kRuns };

  PortTable() : capacity_(0), onHeap_(0) {}
  ~PortTable() { FreeHeap(); }
  PortTable(const PortTable&) = delete;
  PortTable& operator=(const PortTable&) = delete;

  PortSpan RunOf(Run run) const { return {table_ + Start(run), Count(run)}; }
  // Every entry, a port in two runs twice.
  PortSpan Entries() const { return {table_, Size()}; }
  size_t Size() const { return size_t{Count(kInputs)} + Count(kRegistered) + Count(kOthers); }

  // Room for that many entries, so that a node that knows its ports grows at
  // most once; from the arena when one is given, else from the heap.
  void Reserve(size_t entries, Arena* arena) {
    if (entries > Capacity())
      Grow(arena, entries);
  }
  // Adds the port at the end of the run.
  void Append(Run run, Port_Base* port, Arena* arena) {
    if (Size() == Capacity())
      Grow(arena, Capacity() < 2 ? 2 : 2 * Capacity());
    Port_Base** const at = table_ + Start(run) + Count(run);
    std::memmove(static_cast<void*>(at + 1), at, static_cast<size_t>(table_ + Size() - at) * sizeof(Port_Base*));
    *at = port;
    SetCount(run, Count(run) + 1);
  }
  // Takes the port out of every run it is in; the others keep their order.
  void Remove(const Port_Base* port) {
    for (int run = kRuns - 1; run >= 0; --run) {
      const Run r = static_cast<Run>(run);
      Port_Base** const begin = table_ + Start(r);
      for (Port_Base** at = begin; at != begin + Count(r); ++at) {
        if (*at != port)
          continue;
        std::memmove(static_cast<void*>(at), at + 1,
                     static_cast<size_t>(table_ + Size() - at - 1) * sizeof(Port_Base*));
        SetCount(r, Count(r) - 1);
        break;
      }
    }
  }
  // Forgets every entry; the block stays.
  void Clear() {
    for (int run = 0; run != kRuns; ++run)
      SetCount(static_cast<Run>(run), 0);
  }

private:
  // The counts and the room of a table of up to kLarge - 1 entries are kept
  // here in 16 bits each; a larger one (a node of very many ports) keeps
  // them in a header at the start of its block, and capacity_ says kLarge.
  static constexpr uint32_t kLarge = 0x7FFF;
  struct Header {
    uint32_t counts[kRuns];
    uint32_t capacity;
  };
  static_assert(sizeof(Header) % alignof(Port_Base*) == 0, "the entries follow the header aligned");
  bool Large() const { return capacity_ == kLarge; }
  Header* HeaderOf() const { return reinterpret_cast<Header*>(reinterpret_cast<char*>(table_) - sizeof(Header)); }
  uint32_t Count(Run run) const { return Large() ? HeaderOf()->counts[run] : counts_[run]; }
  void SetCount(Run run, uint32_t count) {
    if (Large())
      HeaderOf()->counts[run] = count;
    else
      counts_[run] = static_cast<uint16_t>(count);
  }
  uint32_t Capacity() const { return Large() ? HeaderOf()->capacity : capacity_; }
  size_t Start(Run run) const {
    return run == kInputs ? 0 : run == kRegistered ? Count(kInputs) : size_t{Count(kInputs)} + Count(kRegistered);
  }
  // Where the block starts and how many bytes it holds.
  char* Block() const { return Large() ? reinterpret_cast<char*>(HeaderOf()) : reinterpret_cast<char*>(table_); }
  size_t BlockBytes() const { return (Large() ? sizeof(Header) : 0) + size_t{Capacity()} * sizeof(Port_Base*); }

  void Grow(Arena* arena, size_t capacity) {
    const bool large = capacity >= kLarge;
    const size_t bytes = (large ? sizeof(Header) : 0) + capacity * sizeof(Port_Base*);
    char* block = static_cast<char*>(arena != nullptr ? arena->AllocateReusable(bytes, alignof(Port_Base*))
                                                      : ::operator new(bytes));
    auto* grown = reinterpret_cast<Port_Base**>(block + (large ? sizeof(Header) : 0));
    uint32_t counts[kRuns];
    for (int run = 0; run != kRuns; ++run)
      counts[run] = Count(static_cast<Run>(run));
    if (table_ != nullptr)
      std::memcpy(static_cast<void*>(grown), table_, Size() * sizeof(Port_Base*));
    if (table_ != nullptr && !onHeap_ && arena != nullptr)
      arena->Reuse(Block(), BlockBytes());
    FreeHeap();
    table_ = grown;
    onHeap_ = arena == nullptr;
    if (large) {
      capacity_ = kLarge;
      Header* header = HeaderOf();
      std::memcpy(header->counts, counts, sizeof counts);
      header->capacity = static_cast<uint32_t>(capacity);
      return;
    }
    capacity_ = static_cast<uint16_t>(capacity);
    for (int run = 0; run != kRuns; ++run)
      counts_[run] = static_cast<uint16_t>(counts[run]);
  }
  void FreeHeap() {
    if (onHeap_)
      ::operator delete(Block());
  }

  Port_Base** table_ = nullptr;
  uint16_t counts_[kRuns] = {};
  uint16_t capacity_ : 15;
  uint16_t onHeap_ : 1;
};

} // namespace Sim
