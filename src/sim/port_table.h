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

  PortSpan RunOf(Run run) const { return {table_ + Start(run), counts_[run]}; }
  // Every entry, a port in two runs twice.
  PortSpan Entries() const { return {table_, Size()}; }
  size_t Size() const { return size_t{counts_[kInputs]} + counts_[kRegistered] + counts_[kOthers]; }

  // Room for that many entries, so that a node that knows its ports grows at
  // most once; from the arena when one is given, else from the heap.
  void Reserve(size_t entries, Arena* arena) {
    if (entries > capacity_)
      Grow(arena, static_cast<uint32_t>(entries));
  }
  // Adds the port at the end of the run.
  void Append(Run run, Port_Base* port, Arena* arena) {
    if (Size() == capacity_)
      Grow(arena, capacity_ < 2 ? 2 : 2 * capacity_);
    Port_Base** const at = table_ + Start(run) + counts_[run];
    std::memmove(static_cast<void*>(at + 1), at, static_cast<size_t>(table_ + Size() - at) * sizeof(Port_Base*));
    *at = port;
    ++counts_[run];
  }
  // Takes the port out of every run it is in; the others keep their order.
  void Remove(const Port_Base* port) {
    for (int run = kRuns - 1; run >= 0; --run) {
      Port_Base** const begin = table_ + Start(static_cast<Run>(run));
      for (Port_Base** at = begin; at != begin + counts_[run]; ++at) {
        if (*at != port)
          continue;
        std::memmove(static_cast<void*>(at), at + 1,
                     static_cast<size_t>(table_ + Size() - at - 1) * sizeof(Port_Base*));
        --counts_[run];
        break;
      }
    }
  }
  // Forgets every entry; the block stays.
  void Clear() { counts_[kInputs] = counts_[kRegistered] = counts_[kOthers] = 0; }

private:
  size_t Start(Run run) const {
    return run == kInputs ? 0 : run == kRegistered ? counts_[kInputs] : size_t{counts_[kInputs]} + counts_[kRegistered];
  }
  void Grow(Arena* arena, uint32_t capacity) {
    const size_t bytes = capacity * sizeof(Port_Base*);
    auto* grown = static_cast<Port_Base**>(arena != nullptr ? arena->AllocateReusable(bytes, alignof(Port_Base*))
                                                            : ::operator new(bytes));
    if (table_ != nullptr)
      std::memcpy(static_cast<void*>(grown), table_, Size() * sizeof(Port_Base*));
    if (table_ != nullptr && !onHeap_ && arena != nullptr)
      arena->Reuse(table_, capacity_ * sizeof(Port_Base*));
    FreeHeap();
    table_ = grown;
    capacity_ = capacity;
    onHeap_ = arena == nullptr;
  }
  void FreeHeap() {
    if (onHeap_)
      ::operator delete(table_);
  }

  Port_Base** table_ = nullptr;
  uint32_t counts_[kRuns] = {};
  uint32_t capacity_ : 31;
  uint32_t onHeap_ : 1;
};

} // namespace Sim
