// The running name index of a model-file load: entry n is the n-th name the
// file wrote. Each entry remembers what bore the name (a node, a port, or one
// of the fixed names), so that linking a slice finds its node and port without
// looking the texts up, wherever the bearer is the one the text would find.
#pragma once

#include "support/reserved_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace NDB {

class Node;
class Port;

class LoadNames {
public:
  // Room for names up to what the bytes left of the file could hold: a
  // million-cell file names millions of ports, and a table grown by doubling
  // would copy them and touch twice the pages.
  void ReserveFor(int64_t bytesLeft) {
    // The shortest record naming something: a port's marker, an empty name
    // block and its width.
    constexpr int64_t kLeastNamingBytes = 12;
    if (bytesLeft > 0)
      entries_.Reserve(entries_.size() + static_cast<size_t>(bytesLeft / kLeastNamingBytes));
  }
  void AddText(const std::string* text) { entries_.push_back(Tagged(text, kText)); }
  void AddNode(Node* node) { entries_.push_back(Tagged(node, kNode)); }
  void AddPort(Port* port) { entries_.push_back(Tagged(port, kPort)); }

  size_t size() const { return entries_.size(); }
  std::string_view Text(size_t i) const;
  // The node or port that bore entry i; null when another kind did.
  Node* NodeAt(size_t i) const { return Kind(i) == kNode ? reinterpret_cast<Node*>(Pointer(i)) : nullptr; }
  Port* PortAt(size_t i) const { return Kind(i) == kPort ? reinterpret_cast<Port*>(Pointer(i)) : nullptr; }

  // NodeAt for any i: null past the end.
  Node* NodeAtIfAny(size_t i) const { return i < entries_.size() ? NodeAt(i) : nullptr; }
  // Start fetching entry i, or what bore it (prefetch hints; any i is safe).
  void FetchEntry(size_t i) const {
    if (i < entries_.size())
      __builtin_prefetch(&entries_[i]);
  }
  void FetchBearer(size_t i) const {
    if (i < entries_.size())
      __builtin_prefetch(reinterpret_cast<const void*>(Pointer(i)));
  }

private:
  // The kind lives in the low bits of the pointer: every bearer is aligned to 8.
  static constexpr uintptr_t kText = 0;
  static constexpr uintptr_t kNode = 1;
  static constexpr uintptr_t kPort = 2;
  static constexpr uintptr_t kKindMask = 3;

  template <typename T>
  static uintptr_t Tagged(T* pointer, uintptr_t kind) {
    return reinterpret_cast<uintptr_t>(pointer) | kind;
  }
  uintptr_t Kind(size_t i) const { return entries_[i] & kKindMask; }
  uintptr_t Pointer(size_t i) const { return entries_[i] & ~kKindMask; }

  ReservedTable<uintptr_t> entries_;
};

} // namespace NDB
