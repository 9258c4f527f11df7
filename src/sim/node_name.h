// A node's name as the registry stores it: the letters, closed by a zero, just
// after their count, in a block of names the manager keeps (NameStore). One
// pointer, instead of a string object and, for names past 15 letters, a heap
// block of its own: a large design has one name per node and per adapter.
// Reads as a std::string_view; converts to a std::string where one is needed
// (messages), and joins strings with + as a std::string does.
#pragma once

#include "support/arena.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace Sim {

class NodeName {
public:
  // The empty name.
  NodeName() : chars_(kEmpty + sizeof(uint32_t)) {}
  // The name whose letters start at chars, as Encode laid them out.
  static NodeName At(const char* chars) { return NodeName(chars); }

  std::string_view View() const {
    uint32_t size;
    std::memcpy(&size, chars_ - sizeof size, sizeof size);
    return {chars_, size};
  }
  operator std::string_view() const { return View(); }
  operator std::string() const { return std::string(View()); }
  const char* c_str() const { return chars_; }
  size_t size() const { return View().size(); }
  bool empty() const { return size() == 0; }
  // Where the letters lie: two names are the same stored name when equal.
  const char* Letters() const { return chars_; }

  // The bytes Encode writes for a name of that many letters.
  static size_t EncodedSize(size_t letters) { return sizeof(uint32_t) + letters + 1; }
  // Lays the name out at place (EncodedSize bytes) and answers it.
  static NodeName Encode(std::string_view name, char* place) {
    const auto size = static_cast<uint32_t>(name.size());
    std::memcpy(place, &size, sizeof size);
    std::memcpy(place + sizeof size, name.data(), name.size());
    place[sizeof size + name.size()] = '\0';
    return NodeName(place + sizeof size);
  }
  // A copy of the name in the arena.
  static NodeName Store(std::string_view name, Arena& arena) {
    return Encode(name, static_cast<char*>(arena.Allocate(EncodedSize(name.size()), 1)));
  }

private:
  explicit NodeName(const char* chars) : chars_(chars) {}
  static constexpr char kEmpty[sizeof(uint32_t) + 1] = {};
  const char* chars_;
};

inline bool operator==(NodeName a, std::string_view b) { return a.View() == b; }
inline bool operator==(std::string_view a, NodeName b) { return a == b.View(); }
inline bool operator==(NodeName a, NodeName b) { return a.View() == b.View(); }
inline bool operator==(NodeName a, const char* b) { return a.View() == b; }
inline bool operator==(const char* a, NodeName b) { return a == b.View(); }
inline bool operator!=(NodeName a, std::string_view b) { return !(a == b); }
inline bool operator!=(std::string_view a, NodeName b) { return !(a == b); }
inline bool operator!=(NodeName a, NodeName b) { return !(a == b); }
inline bool operator!=(NodeName a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, NodeName b) { return !(a == b); }

inline std::string operator+(const std::string& a, NodeName b) { return std::string(a).append(b.View()); }
inline std::string operator+(std::string&& a, NodeName b) { return std::move(a.append(b.View())); }
inline std::string operator+(const char* a, NodeName b) { return std::string(a).append(b.View()); }
inline std::string operator+(NodeName a, const std::string& b) { return std::string(a.View()).append(b); }
inline std::string operator+(NodeName a, const char* b) { return std::string(a.View()).append(b); }
inline std::string operator+(NodeName a, char b) { return std::string(a.View()) + b; }

inline std::ostream& operator<<(std::ostream& out, NodeName name) { return out << name.View(); }

} // namespace Sim
