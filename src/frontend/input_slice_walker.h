// The pass that runs over a freshly parsed design before it is saved: it visits
// every input of every node once and walks the run of adjacent slices of each
// input fed by several slices. It only reads; the design is left as it was.
#pragma once

#include <deque>
#include <vector>

namespace NDB {
class Input;
class Slice;
class Node;
class Port;
class SimDB;
} // namespace NDB

class InputSliceWalker {
public:
  InputSliceWalker() = default;
  InputSliceWalker(const InputSliceWalker&) = delete;
  InputSliceWalker& operator=(const InputSliceWalker&) = delete;

  // Visits every collected input once, in collection order; returns the node count.
  int Run(NDB::SimDB* db);

  // Database walks (bound as member callbacks); they tell the walk nothing.
  bool CollectNodeInputs(NDB::Node* node);
  bool CollectInput(NDB::Port* port);
  bool ForgetNodeInputs(NDB::Node* node);
  bool ForgetInput(NDB::Port* port);

  // Follows the slices that lie next to each other from bit 0 up to the first gap.
  bool WalkAdjacentSlices(NDB::Input* input);

  // Whether two nodes take their preset, clear, aload and enable from the same bits.
  static bool SameControlInputs(NDB::Node* a, NDB::Node* b);

  int PendingCount() const { return static_cast<int>(pending_.size()); }

private:
  std::deque<NDB::Input*> pending_;
  // One input's slices at a time; kept so a walk allocates nothing per input.
  std::vector<NDB::Slice*> scratch_;
  NDB::SimDB* db_ = nullptr;
  int nodeCountBefore_ = 0;
  int nodeCountAfter_ = 0;
};
