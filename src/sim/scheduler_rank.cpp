// The evaluation ranks. The id exchange leaves many drivers after the nodes
// they drive, so smallest id first evaluates many nodes more than once a cycle.
// Dependency order evaluates each node once, but the order of evaluations shows
// wherever a node keeps more than its last evaluation (OrderSensitive: an
// asynchronous control seeing a glitch, a latch, a model library), and wherever
// values go round a combinational loop.
//
// So the nodes that can show the order, and every node that can reach them
// before a clock edge, keep their id order and come first. No other node drives
// one of them, so their evaluations, and the values they see, are the same in
// both orders; the rest have only their last evaluation count, and that sees
// the same settled inputs in any order. They follow in dependency order, ties
// by registry index. A design with a combinational loop keeps id order
// throughout, as does one with nodes that an unstable-loop report left queued.
//
// An adapter among the rest whose one reader is among the rest too moves to
// just below that reader (later, so still after the drivers it followed).
// Nothing then evaluates between the two, so the reader's turn can evaluate
// the adapter first with the same effect, and the adapter can leave the queue
// (FoldAdapters).
#include "sim/node_adapter.h"
#include "sim/node_base.h"
#include "sim/scheduler.h"

#include <algorithm>
#include <typeinfo>

namespace Sim {

namespace {

// Links (driver, node) by registry index, in compressed rows by node: the
// drivers of node k are driver[start[k] .. start[k + 1]).
struct DriverRows {
  PagedVector<uint32_t> start;
  PagedVector<int> driver;
  PagedVector<uint8_t> atOnce; // the link can change the node before an edge
};

// Hands a table's storage back at once, not when its scope ends.
template <typename T>
void Free(PagedVector<T>& table) {
  PagedVector<T>().swap(table);
}

} // namespace

// The kept nodes first, by id, then the rest by key, ties by registry index:
// both placed by counting rather than sorted, since ids and keys are small
// and dense. A sort is the fallback should two kept nodes share an id.
PagedVector<int> Scheduler::RankOrder(const PagedVector<uint8_t>& keep, const PagedVector<uint32_t>& key) const {
  const size_t count = nodeAt_.size();
  size_t idEnd = 0;
  size_t keyEnd = 0;
  size_t placed = 0;
  for (size_t k = 0; k < count; ++k) {
    if (nodeAt_[k] == nullptr)
      continue;
    ++placed;
    if (keep[k])
      idEnd = std::max<size_t>(idEnd, size_t{rankAt_[k]} + 1);
    else
      keyEnd = std::max<size_t>(keyEnd, size_t{key[k]} + 1);
  }
  PagedVector<int> order;
  order.reserve(placed);
  {
    PagedVector<int> byId(idEnd, -1);
    for (size_t k = 0; k < count; ++k) {
      if (nodeAt_[k] == nullptr || !keep[k])
        continue;
      int& at = byId[rankAt_[k]];
      if (at >= 0)
        return SortedRankOrder(keep, key);
      at = static_cast<int>(k);
    }
    for (const int k : byId)
      if (k >= 0)
        order.push_back(k);
  }
  // Where each key's run begins, after the kept nodes.
  PagedVector<uint32_t> next(keyEnd + 1, 0);
  for (size_t k = 0; k < count; ++k)
    if (nodeAt_[k] != nullptr && !keep[k])
      ++next[key[k] + 1];
  next[0] = static_cast<uint32_t>(order.size());
  for (size_t i = 1; i <= keyEnd; ++i)
    next[i] += next[i - 1];
  order.resize(placed);
  for (size_t k = 0; k < count; ++k)
    if (nodeAt_[k] != nullptr && !keep[k])
      order[next[key[k]]++] = static_cast<int>(k);
  return order;
}

PagedVector<int> Scheduler::SortedRankOrder(const PagedVector<uint8_t>& keep, const PagedVector<uint32_t>& key) const {
  PagedVector<int> order;
  order.reserve(nodeCount_);
  for (size_t k = 0; k < nodeAt_.size(); ++k)
    if (nodeAt_[k] != nullptr)
      order.push_back(static_cast<int>(k));
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const size_t i = static_cast<size_t>(a), j = static_cast<size_t>(b);
    if (keep[i] != keep[j])
      return keep[i] > keep[j];
    if (keep[i])
      return rankAt_[i] < rankAt_[j];
    return key[i] < key[j];
  });
  return order;
}

void Scheduler::ComputeRanks() {
  const size_t count = nodeAt_.size();
  rankAt_.assign(count, 0);
  foldedInto_.assign(count, -1);
  // Until the ranks are set, rankAt_ holds the ids. What the ranks ask of
  // each node is asked in the same walk, as a large design's nodes are far
  // apart in memory.
  const bool ranked =
      useRanks_ && dependentStart_.size() == count + 1 && dependentAtOnce_.size() == dependentIndex_.size();
  PagedVector<uint8_t> kinds(ranked ? count : 0, 0);
  bool queued = false;
  for (size_t k = 0; k < count; ++k) {
    const Node_Base* node = nodeAt_[k];
    if (node == nullptr)
      continue;
    rankAt_[k] = node->GetId();
    if (!ranked)
      continue;
    queued = queued || node->IsQueued();
    kinds[k] = static_cast<uint8_t>((node->OrderSensitive() ? kSensitive : 0) |
                                    (typeid(*node) == typeid(Node_Adapter) ? kAdapter : 0));
  }
  if (!ranked || queued)
    return;

  // Each node's drivers, and which links change it before a clock edge.
  DriverRows rows;
  rows.start.assign(count + 1, 0);
  for (size_t k = 0; k < count; ++k)
    for (const int* d = DependentsBegin(static_cast<int>(k)); d != DependentsEnd(static_cast<int>(k)); ++d)
      ++rows.start[static_cast<size_t>(*d) + 1];
  for (size_t k = 1; k <= count; ++k)
    rows.start[k] += rows.start[k - 1];
  rows.driver.assign(rows.start[count], 0);
  rows.atOnce.assign(rows.start[count], 0);
  // Each row's start serves as its fill cursor, which ends where the next row
  // begins; the starts move back into place after.
  PagedVector<uint32_t> pending(count, 0); // links changing the node at once, not yet levelled
  // The same flags by driver, as BuildDependents found them.
  const PagedVector<uint8_t>& forwardAtOnce = dependentAtOnce_;
  for (size_t k = 0; k < count; ++k) {
    for (uint32_t e = dependentStart_[k]; e != dependentStart_[k + 1]; ++e) {
      const size_t node = static_cast<size_t>(dependentIndex_[e]);
      const uint32_t at = rows.start[node]++;
      rows.driver[at] = static_cast<int>(k);
      rows.atOnce[at] = forwardAtOnce[e];
      pending[node] += rows.atOnce[at];
    }
  }
  for (size_t k = count; k > 0; --k)
    rows.start[k] = rows.start[k - 1];
  rows.start[0] = 0;

  // Levels along the links that act at once (longest path, registry order
  // among ready nodes); a node never levelled lies on a combinational loop.
  PagedVector<uint32_t> level(count, 0);
  PagedVector<int> ready;
  ready.reserve(nodeCount_);
  for (size_t k = 0; k < count; ++k)
    if (nodeAt_[k] != nullptr && pending[k] == 0)
      ready.push_back(static_cast<int>(k));
  size_t levelled = 0;
  for (size_t next = 0; next < ready.size(); ++next, ++levelled) {
    const size_t k = static_cast<size_t>(ready[next]);
    for (uint32_t e = dependentStart_[k]; e != dependentStart_[k + 1]; ++e) {
      if (!forwardAtOnce[e])
        continue;
      const size_t node = static_cast<size_t>(dependentIndex_[e]);
      level[node] = std::max(level[node], level[k] + 1);
      if (--pending[node] == 0)
        ready.push_back(dependentIndex_[e]);
    }
  }
  Free(pending);
  Free(ready);
  if (levelled != nodeCount_)
    return;

  // The nodes that can show the order and all that reach them before an edge:
  // every driver of an order-sensitive node (its clocked inputs decide when it
  // looks at the others), and the drivers that act at once on the rest.
  PagedVector<uint8_t> keep(count, 0);
  std::vector<size_t> stack;
  for (size_t k = 0; k < count; ++k)
    if ((kinds[k] & kSensitive) != 0) {
      keep[k] = 1;
      stack.push_back(k);
    }
  while (!stack.empty()) {
    const size_t node = stack.back();
    stack.pop_back();
    const bool sensitive = (kinds[node] & kSensitive) != 0;
    for (uint32_t i = rows.start[node]; i != rows.start[node + 1]; ++i) {
      const size_t driver = static_cast<size_t>(rows.driver[i]);
      if (keep[driver] || !(sensitive || rows.atOnce[i]))
        continue;
      keep[driver] = 1;
      stack.push_back(driver);
    }
  }

  // A clocked input only needs its driver settled first, so such a node sorts
  // after the drivers of all its links.
  PagedVector<uint32_t> key(count, 0);
  for (size_t k = 0; k < count; ++k) {
    key[k] = level[k];
    for (uint32_t i = rows.start[k]; i != rows.start[k + 1]; ++i)
      if (!rows.atOnce[i])
        key[k] = std::max(key[k], level[static_cast<size_t>(rows.driver[i])] + 1);
  }
  Free(level);
  Free(rows.start);
  Free(rows.driver);
  Free(rows.atOnce);

  PagedVector<int> order = RankOrder(keep, key);
  Free(key);
  PlaceAdaptersBelowReaders(keep, kinds, order);
  for (size_t r = 0; r < order.size(); ++r)
    rankAt_[static_cast<size_t>(order[r])] = static_cast<uint32_t>(r);
}

// Adapters are pure: evaluated later they give the same value, and only their
// reader sees it. An adapter feeding another adapter stays where it is.
void Scheduler::PlaceAdaptersBelowReaders(const PagedVector<uint8_t>& keep, const PagedVector<uint8_t>& kinds,
                                          PagedVector<int>& order) {
  const size_t count = nodeAt_.size();
  const auto isAdapter = [&](size_t k) { return (kinds[k] & kAdapter) != 0; };
  // Each reader's adapters, in their order, as linked lists by registry index.
  PagedVector<int> first(count, -1), last(count, -1), next(count, -1);
  PagedVector<uint8_t> folds(count, 0);
  bool any = false;
  for (const int a : order) {
    const size_t k = static_cast<size_t>(a);
    if (keep[k] || DependentCount(a) != 1 || !isAdapter(k))
      continue;
    const int reader = *DependentsBegin(a);
    const size_t r = static_cast<size_t>(reader);
    if (reader == a || keep[r] || folds[r] == kMaxFolds || isAdapter(r))
      continue;
    ++folds[r];
    foldedInto_[k] = reader;
    (last[r] < 0 ? first[r] : next[static_cast<size_t>(last[r])]) = a;
    last[r] = a;
    any = true;
  }
  Free(last);
  Free(folds);
  if (!any)
    return;
  PagedVector<int> placed;
  placed.reserve(order.size());
  for (const int k : order) {
    if (foldedInto_[static_cast<size_t>(k)] >= 0)
      continue;
    for (int a = first[static_cast<size_t>(k)]; a >= 0; a = next[static_cast<size_t>(a)])
      placed.push_back(a);
    placed.push_back(k);
  }
  order.swap(placed);
}

} // namespace Sim
