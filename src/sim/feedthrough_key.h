// The key of one feed-through answer: a design input's name and its position
// among the sorted design inputs. Keys order by position alone, so an answer
// map iterates in the host's input order.
#pragma once

#include <map>
#include <string>

namespace Sim {

struct FeedthroughKey {
  std::string name;
  int index = 0;

  bool operator<(const FeedthroughKey& other) const { return index < other.index; }
};

using FeedthroughMap = std::map<FeedthroughKey, bool>;

} // namespace Sim
