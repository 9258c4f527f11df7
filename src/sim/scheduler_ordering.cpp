// The scheduler's graph analyses: who drives whom, the id exchange that puts
// drivers before the nodes they drive, and the feed-through answers.
#include "sim/node_base.h"
#include "sim/node_perimeter_out.h"
#include "sim/scheduler.h"
#include "support/console.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace Sim {

void Scheduler::SortInputsByPortOrder(const std::map<std::string, int>& portOrder) {
  // Inputs the host did not name sort last, keeping their registration order.
  const auto position = [&portOrder](const Node_Base* node) -> long long {
    const auto it = portOrder.find(node->GetName());
    return it == portOrder.end() ? LLONG_MAX : it->second;
  };
  std::stable_sort(designInputs_.begin(), designInputs_.end(),
                   [&position](const Node_Base* a, const Node_Base* b) { return position(a) < position(b); });
}

int Scheduler::IndexOf(const Node_Base* node) const {
  const int index = node->GetIndex();
  if (index < 0 || static_cast<size_t>(index) >= nodeAt_.size() || nodeAt_[index] != node)
    return -1;
  return index;
}

void Scheduler::ClearDependents() {
  // Handed back, not just emptied: the map is set-up only and as large as the links.
  PagedVector<uint32_t>().swap(dependentStart_);
  PagedVector<int>().swap(dependentIndex_);
}

void Scheduler::BuildDependents() {
  // Only this scheduler's nodes can be drivers (IndexOf): a node retired from
  // the registry may still have linked ports, but it is never evaluated.
  // One walk over the nodes' inputs lists the links (driver, dependent) in
  // node-list order; filing them by driver from that list, rather than from a
  // second walk through the nodes and ports, keeps each driver's dependents
  // in that order.
  struct Link {
    uint32_t driver;
    int dependent;
  };
  PagedVector<Link> links;
  links.reserve(nodes_.size() * 3);
  for (const Node_Base* node : nodes_) {
    if (node->GetIndex() == topIndex_)
      continue;
    const size_t inputs = static_cast<size_t>(node->InputCount());
    for (size_t k = 0; k != inputs; ++k) {
      const Node_Base* driver = node->InputDriver(k);
      if (driver == nullptr)
        continue;
      const int index = IndexOf(driver);
      if (index < 0 || index == topIndex_)
        continue;
      links.push_back({static_cast<uint32_t>(index), node->GetIndex()});
    }
  }
  dependentStart_.assign(nodeAt_.size() + 1, 0);
  for (const Link& link : links)
    ++dependentStart_[link.driver + 1];
  for (size_t k = 1; k < dependentStart_.size(); ++k)
    dependentStart_[k] += dependentStart_[k - 1];
  dependentIndex_.assign(dependentStart_.back(), 0);
  PagedVector<uint32_t> fill(dependentStart_.begin(), dependentStart_.end() - 1);
  for (const Link& link : links)
    dependentIndex_[fill[link.driver]++] = link.dependent;
}

// A driver takes the id of its smallest-id dependent when that is smaller than
// its own; a driver of a single node does so only when that node drives
// something itself. At most 64 passes are made, each over the drivers in
// registry order, until one exchanges nothing.
//
// A driver exchanges when some candidate's id is below its own, so a driver
// that exchanged nothing when last looked at can only do so now after a
// candidate's id fell below its own or its own id rose. An exchange does
// exactly one of each: the driver's id falls (marking the drivers that list it
// as a candidate and have a larger id) and the chosen node's rises (marking
// that node's own driver entry). A pass looks only at the marked drivers, still in registry order (a
// mark behind the pass's position waits for the next pass), so it exchanges
// exactly what a pass over every driver would.
void Scheduler::Renumber() {
  if (dependentStart_.size() != nodeAt_.size() + 1)
    return;
  const size_t count = nodeAt_.size();
  PagedVector<uint32_t> ids(count, 0);
  for (size_t k = 0; k < count; ++k)
    if (nodeAt_[k])
      ids[k] = nodeAt_[k]->GetId();

  // Which dependents a driver may swap with never changes during the passes,
  // so each driver's candidates (in dependent order) are listed once; drivers
  // without any are left out.
  PagedVector<uint32_t> drivers;
  PagedVector<uint32_t> candidateStart;
  PagedVector<uint32_t> candidates;
  for (size_t k = 0; k < count; ++k) {
    const int m = DependentCount(static_cast<int>(k));
    if (nodeAt_[k] == nullptr || m == 0)
      continue;
    const size_t before = candidates.size();
    for (const int* d = DependentsBegin(static_cast<int>(k)); d != DependentsEnd(static_cast<int>(k)); ++d)
      if (m > 1 || DependentCount(*d) >= m)
        candidates.push_back(static_cast<uint32_t>(*d));
    if (candidates.size() == before)
      continue;
    drivers.push_back(static_cast<uint32_t>(k));
    candidateStart.push_back(static_cast<uint32_t>(before));
  }
  candidateStart.push_back(static_cast<uint32_t>(candidates.size()));

  // By node: its own position in drivers (or none), and the drivers listing
  // it as a candidate.
  constexpr uint32_t kNoDriver = ~uint32_t{0};
  PagedVector<uint32_t> driverAt(count, kNoDriver);
  for (size_t i = 0; i < drivers.size(); ++i)
    driverAt[drivers[i]] = static_cast<uint32_t>(i);
  PagedVector<uint32_t> listedStart(count + 1, 0);
  for (const uint32_t c : candidates)
    ++listedStart[c + 1];
  for (size_t k = 1; k <= count; ++k)
    listedStart[k] += listedStart[k - 1];
  PagedVector<uint32_t> listedBy(candidates.size());
  {
    PagedVector<uint32_t> fill(listedStart.begin(), listedStart.end() - 1);
    for (size_t i = 0; i < drivers.size(); ++i)
      for (uint32_t c = candidateStart[i]; c < candidateStart[i + 1]; ++c)
        listedBy[fill[candidates[c]]++] = static_cast<uint32_t>(i);
  }

  // Every driver is looked at in the first pass.
  PagedVector<uint64_t> marked((drivers.size() + 63) / 64, ~uint64_t{0});
  if (drivers.size() % 64 != 0)
    marked.back() = (uint64_t{1} << (drivers.size() % 64)) - 1;
  const auto mark = [&marked](uint32_t i) { marked[i >> 6] |= uint64_t{1} << (i & 63); };

  bool swapped = true;
  for (int pass = 0; pass < 64 && swapped; ++pass) {
    swapped = false;
    for (size_t word = 0; word < marked.size(); ++word) {
      // Read again after every look: an exchange may mark drivers further on.
      uint64_t ahead = ~uint64_t{0};
      while (const uint64_t bits = marked[word] & ahead) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctzll(bits));
        ahead = bit == 63 ? 0 : ~uint64_t{0} << (bit + 1);
        marked[word] &= ~(uint64_t{1} << bit);
        const size_t i = word * 64 + bit;
        const uint32_t k = drivers[i];
        uint32_t best = 2147483647u;
        int64_t chosen = -1;
        for (uint32_t c = candidateStart[i]; c < candidateStart[i + 1]; ++c) {
          if (ids[candidates[c]] < best) {
            best = ids[candidates[c]];
            chosen = candidates[c];
          }
        }
        if (chosen < 0 || best >= ids[k])
          continue;
        ids[static_cast<size_t>(chosen)] = ids[k];
        ids[k] = best;
        swapped = true;
        // A driver whose own id is not above the fallen one still cannot.
        for (uint32_t w = listedStart[k]; w < listedStart[k + 1]; ++w)
          if (best < ids[drivers[listedBy[w]]])
            mark(listedBy[w]);
        if (driverAt[static_cast<size_t>(chosen)] != kNoDriver)
          mark(driverAt[static_cast<size_t>(chosen)]);
      }
    }
  }

  for (size_t k = 0; k < count; ++k)
    if (nodeAt_[k])
      nodeAt_[k]->SetId(ids[k]);
}

void Scheduler::OrderFanout() {
  if (dependentStart_.size() != nodeAt_.size() + 1)
    return;
  for (size_t k = 0; k < nodeAt_.size(); ++k) {
    if (nodeAt_[k] == nullptr)
      continue;
    int* list = dependentIndex_.data() + dependentStart_[k];
    const int m = DependentCount(static_cast<int>(k));
    for (int i = 1; i < m; ++i)
      if (nodeAt_[list[i]]->GetId() < nodeAt_[list[0]]->GetId())
        std::swap(list[i], list[0]);
  }
}

void Scheduler::ComputeFeedthrough(FeedthroughMap& answers) {
  BuildDependents();
  answers.clear();
  int k = 0;
  for (Node_Base* input : designInputs_) {
    answers[FeedthroughKey{input->GetName(), k}] = ReachesOutput(input);
    ++k;
  }
}

// An exact reachability walk with an explicit stack: each node is entered at
// most once, so reconverging paths cannot exhaust a visit budget and the depth
// of the design does not grow the call stack.
bool Scheduler::ReachesOutput(Node_Base* node) {
  if (IndexOf(node) < 0 || dependentStart_.size() != nodeAt_.size() + 1)
    return false;
  std::vector<Node_Base*> stack{node};
  std::vector<Node_Base*> entered{node};
  node->SetVisitCount(1);
  bool found = false;
  while (!stack.empty() && !found) {
    Node_Base* driver = stack.back();
    stack.pop_back();
    const int k = driver->GetIndex();
    for (const int* d = DependentsBegin(k); d != DependentsEnd(k); ++d) {
      Node_Base* dependent = nodeAt_[*d];
      if (dependent->GetVisitCount() != 0)
        continue;
      if (dynamic_cast<Node_Perimeter_Out*>(dependent) != nullptr) {
        found = true;
        break;
      }
      if (dependent->IsSequential() && !(dependent->HasCombinationalPath() && dependent->IsCombinationalFrom(driver)))
        continue;
      dependent->SetVisitCount(1);
      entered.push_back(dependent);
      stack.push_back(dependent);
    }
  }
  // Visit counters are 0 outside a query.
  for (Node_Base* visited : entered)
    visited->SetVisitCount(0);
  return found;
}

void Scheduler::DumpDependents(Node_Base* node) {
  ConsolePrintf("Dep[%s] : ", node->GetName().c_str());
  const int k = IndexOf(node);
  if (k >= 0 && dependentStart_.size() == nodeAt_.size() + 1)
    for (const int* d = DependentsBegin(k); d != DependentsEnd(k); ++d)
      ConsolePrintf(" %s", nodeAt_[*d]->GetName().c_str());
  ConsolePrintf("\n");
}

} // namespace Sim
