// The scheduler's graph analyses: who drives whom, the id exchange that puts
// drivers before the nodes they drive, and the feed-through answers.
#include "sim/node_base.h"
#include "sim/node_perimeter_out.h"
#include "sim/port_in.h"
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
  PagedVector<uint8_t>().swap(dependentAtOnce_);
}

void Scheduler::BuildDependents(bool withAtOnce) {
  // Only this scheduler's nodes can be drivers (IndexOf): a node retired from
  // the registry may still have linked ports, but it is never evaluated.
  // One walk over the nodes' inputs lists the links (driver, dependent) in
  // node-list order; filing them by driver from that list, rather than from a
  // second walk through the nodes and ports, keeps each driver's dependents
  // in that order. The walk also asks each node, while at hand, whether the
  // link changes it at once (the ranks need it), kept in the driver's top bit.
  struct Link {
    uint32_t driver;
    int dependent;
  };
  constexpr uint32_t kAtOnce = uint32_t{1} << 31;
  PagedVector<Link> links;
  links.reserve(nodeCount_ * 3);
  // The inputs are taken a batch at a time and followed to their drivers one
  // step of the chain per sweep (input port, driver's port, driver, its
  // registry slot), each sweep starting the reads of the next: on a large
  // design each step is a read from anywhere, and a batch keeps many of them
  // on their way at once.
  struct Reader {
    const void* at; // the input port, then the driver's port, then the driver
    const Node_Base* node;
  };
  constexpr size_t kBatch = 512;
  Reader batch[kBatch];
  size_t filled = 0;
  const auto follow = [&]() {
    for (size_t j = 0; j != filled; ++j) {
      const auto* port = static_cast<const Port_Base*>(batch[j].at);
      // Constant ports (inputs that answer as outputs too) read no driver.
      const Port_Base* driverPort = port->IsOutput() ? nullptr : static_cast<const Port_In*>(port)->GetDriver();
      batch[j].at = driverPort;
      if (driverPort != nullptr)
        __builtin_prefetch(driverPort);
    }
    for (size_t j = 0; j != filled; ++j) {
      const auto* driverPort = static_cast<const Port_Base*>(batch[j].at);
      const Node_Base* driver = driverPort != nullptr ? driverPort->GetOwner() : nullptr;
      batch[j].at = driver;
      if (driver != nullptr)
        __builtin_prefetch(driver);
    }
    for (size_t j = 0; j != filled; ++j) {
      const auto* driver = static_cast<const Node_Base*>(batch[j].at);
      const int index = driver != nullptr ? driver->GetIndex() : -1;
      if (index >= 0 && static_cast<size_t>(index) < nodeAt_.size())
        __builtin_prefetch(&nodeAt_[static_cast<size_t>(index)]);
    }
    for (size_t j = 0; j != filled; ++j) {
      const auto* driver = static_cast<const Node_Base*>(batch[j].at);
      if (driver == nullptr)
        continue;
      const int index = IndexOf(driver);
      if (index < 0 || index == topIndex_)
        continue;
      const Node_Base* node = batch[j].node;
      const uint32_t atOnce = withAtOnce && node->ChangesAtOnceFrom(driver) ? kAtOnce : 0;
      links.push_back({static_cast<uint32_t>(index) | atOnce, node->GetIndex()});
    }
    filled = 0;
  };
  for (const Node_Base* node : nodeAt_) {
    if (node == nullptr || node->GetIndex() == topIndex_)
      continue;
    for (const Port_Base* port : node->Inputs()) {
      if (filled == kBatch)
        follow();
      __builtin_prefetch(port);
      batch[filled++] = {port, node};
    }
  }
  follow();
  dependentStart_.assign(nodeAt_.size() + 1, 0);
  for (const Link& link : links)
    ++dependentStart_[(link.driver & ~kAtOnce) + 1];
  for (size_t k = 1; k < dependentStart_.size(); ++k)
    dependentStart_[k] += dependentStart_[k - 1];
  dependentIndex_.assign(dependentStart_.back(), 0);
  dependentAtOnce_.assign(withAtOnce ? dependentStart_.back() : 0, 0);
  PagedVector<uint32_t> fill(dependentStart_.begin(), dependentStart_.end() - 1);
  for (const Link& link : links) {
    const uint32_t at = fill[link.driver & ~kAtOnce]++;
    dependentIndex_[at] = link.dependent;
    if (withAtOnce)
      dependentAtOnce_[at] = (link.driver & kAtOnce) != 0 ? 1 : 0;
  }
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
//
// The passes work on their own numbering of the nodes whose ids can change:
// the drivers first, in registry order, then the other candidates. A driver's
// place is its number, so its id, candidates and listings are read without
// going through the registry index, and the ids lie in one dense table.
void Scheduler::Renumber() {
  if (dependentStart_.size() != nodeAt_.size() + 1)
    return;
  const size_t count = nodeAt_.size();

  // Which dependents a driver may swap with never changes during the passes,
  // so each driver's candidates (in dependent order, by registry index here)
  // are listed once; drivers without any are left out. Sized for the most
  // there can be, then cut to what was listed.
  PagedVector<uint32_t> drivers(count);
  PagedVector<uint32_t> candidateStart(count + 1);
  PagedVector<uint32_t> candidates(dependentIndex_.size());
  uint32_t driverCount = 0;
  uint32_t listed = 0;
  // A driver of one node reads that node's count: from anywhere on a large
  // design, so it is asked for a few drivers ahead.
  constexpr size_t kAhead = 16;
  for (size_t k = 0; k < count; ++k) {
    if (k + kAhead < count && DependentCount(static_cast<int>(k + kAhead)) == 1)
      __builtin_prefetch(&dependentStart_[static_cast<size_t>(*DependentsBegin(static_cast<int>(k + kAhead)))]);
    const int m = DependentCount(static_cast<int>(k));
    if (nodeAt_[k] == nullptr || m == 0)
      continue;
    const uint32_t before = listed;
    for (const int* d = DependentsBegin(static_cast<int>(k)); d != DependentsEnd(static_cast<int>(k)); ++d)
      if (m > 1 || DependentCount(*d) >= m)
        candidates[listed++] = static_cast<uint32_t>(*d);
    if (listed == before)
      continue;
    drivers[driverCount] = static_cast<uint32_t>(k);
    candidateStart[driverCount++] = before;
  }
  candidateStart[driverCount] = listed;
  candidateStart.resize(driverCount + 1);
  candidates.resize(listed);

  // The numbering: drivers by their place, then each other candidate as first
  // listed. placeOf is by registry index; nodeOf leads back.
  constexpr uint32_t kUnplaced = ~uint32_t{0};
  drivers.resize(driverCount);
  PagedVector<uint32_t> nodeOf;
  nodeOf.swap(drivers);
  {
    PagedVector<uint32_t> placeOf(count, kUnplaced);
    for (uint32_t i = 0; i < driverCount; ++i)
      placeOf[nodeOf[i]] = i;
    for (uint32_t& c : candidates) {
      uint32_t& place = placeOf[c];
      if (place == kUnplaced) {
        place = static_cast<uint32_t>(nodeOf.size());
        nodeOf.push_back(c);
      }
      c = place;
    }
  }
  const size_t placed = nodeOf.size();
  PagedVector<uint32_t> ids(placed);
  for (size_t p = 0; p < placed; ++p) {
    if (p + kAhead < placed)
      __builtin_prefetch(nodeAt_[nodeOf[p + kAhead]]);
    ids[p] = nodeAt_[nodeOf[p]]->GetId();
  }

  // By place, the drivers listing it as a candidate.
  PagedVector<uint32_t> listedStart(placed + 1, 0);
  for (const uint32_t c : candidates)
    ++listedStart[c + 1];
  for (size_t p = 1; p <= placed; ++p)
    listedStart[p] += listedStart[p - 1];
  // Each place's start serves as its fill cursor, which ends where the next
  // place's list begins; the starts move back into place after.
  PagedVector<uint32_t> listedBy(candidates.size());
  for (uint32_t i = 0; i < driverCount; ++i)
    for (uint32_t c = candidateStart[i]; c < candidateStart[i + 1]; ++c)
      listedBy[listedStart[candidates[c]]++] = i;
  for (size_t p = placed; p > 0; --p)
    listedStart[p] = listedStart[p - 1];
  listedStart[0] = 0;

  // Every driver is looked at in the first pass.
  PagedVector<uint64_t> marked((driverCount + 63) / 64, ~uint64_t{0});
  if (driverCount % 64 != 0)
    marked.back() = (uint64_t{1} << (driverCount % 64)) - 1;
  Exchange(driverCount, candidateStart.data(), candidates.data(), listedStart.data(), listedBy.data(), ids.data(),
           marked);

  for (size_t p = 0; p < placed; ++p) {
    if (p + kAhead < placed)
      __builtin_prefetch(nodeAt_[nodeOf[p + kAhead]], 1);
    nodeAt_[nodeOf[p]]->SetId(ids[p]);
  }
}

namespace {

// On a large design the tables outgrow the caches and a visit waits on
// scattered reads: the driver's lists, then the ids they name. A scout walks
// the marks a few drivers ahead of the pass and starts those reads early,
// one step of the chain per visit. It only reads: a mark that lands behind
// it is simply visited without its reads started.
class ExchangeScout {
public:
  ExchangeScout(const uint32_t* candidateStart, const uint32_t* candidates, const uint32_t* listedStart,
                const uint32_t* listedBy, const uint32_t* ids, const uint64_t* marked, size_t words)
      : candidateStart_(candidateStart), candidates_(candidates), listedStart_(listedStart), listedBy_(listedBy),
        ids_(ids), marked_(marked), words_(words) {}

  // At the start of a pass, before it takes the first word's marks.
  void Start() {
    word_ = 0;
    bits_ = words_ != 0 ? marked_[0] : 0;
    for (uint32_t& driver : ring_)
      driver = kNone;
    for (unsigned k = 0; k != kRing; ++k)
      Step();
  }

  // Once a visit: the ids the oldest scouted driver reads, its lists' entries
  // for the one scouted kDistance later, its list starts for a new one.
  void Visit() {
    if (const uint32_t driver = ring_[head_ % kRing]; driver != kNone) {
      StartIdReads(candidates_, candidateStart_[driver], candidateStart_[driver + 1]);
      StartIdReads(listedBy_, listedStart_[driver], listedStart_[driver + 1]);
    }
    Step();
  }

private:
  static constexpr unsigned kDistance = 8;
  static constexpr unsigned kRing = 2 * kDistance;
  static constexpr unsigned kReadsAhead = 4; // of a long list, only the first
  static constexpr uint32_t kNone = ~uint32_t{0};

  void StartIdReads(const uint32_t* list, uint32_t begin, uint32_t end) const {
    for (uint32_t e = begin; e != end && e != begin + kReadsAhead; ++e)
      __builtin_prefetch(ids_ + list[e]);
  }
  uint32_t NextMarked() {
    while (bits_ == 0) {
      if (++word_ >= words_)
        return kNone;
      bits_ = marked_[word_];
    }
    const auto driver = static_cast<uint32_t>(word_ * 64 + static_cast<unsigned>(__builtin_ctzll(bits_)));
    bits_ &= bits_ - 1;
    return driver;
  }
  void Step() {
    const uint32_t driver = NextMarked();
    ring_[head_ % kRing] = driver;
    if (driver != kNone) {
      __builtin_prefetch(candidateStart_ + driver);
      __builtin_prefetch(listedStart_ + driver);
      __builtin_prefetch(ids_ + driver);
    }
    if (const uint32_t earlier = ring_[(head_ + kRing - kDistance) % kRing]; earlier != kNone) {
      __builtin_prefetch(candidates_ + candidateStart_[earlier]);
      __builtin_prefetch(listedBy_ + listedStart_[earlier]);
    }
    ++head_;
  }

  const uint32_t* candidateStart_;
  const uint32_t* candidates_;
  const uint32_t* listedStart_;
  const uint32_t* listedBy_;
  const uint32_t* ids_;
  const uint64_t* marked_;
  size_t words_;
  size_t word_ = 0;
  uint64_t bits_ = 0;
  unsigned head_ = 0;
  uint32_t ring_[kRing] = {};
};

// Below this many drivers the tables stay in the caches, where the scout's
// reads only cost time.
constexpr uint32_t kScoutFromDrivers = uint32_t{1} << 20;

// The passes over the marked drivers, on plain arrays so that the loops keep
// them in registers.
template <bool Scouted>
void ExchangePasses(uint32_t driverCount, const uint32_t* candidateStart, const uint32_t* candidates,
                    const uint32_t* listedStart, const uint32_t* listedBy, uint32_t* ids, uint64_t* marked,
                    size_t words, ExchangeScout& scout) {
  bool swapped = true;
  for (int pass = 0; pass < 64 && swapped; ++pass) {
    swapped = false;
    if constexpr (Scouted)
      scout.Start();
    for (size_t word = 0; word < words; ++word) {
      // The word's marks are taken out and looked at in order; a mark an
      // exchange sets ahead in this word joins them, one behind waits in
      // marked for the next pass.
      uint64_t bits = marked[word];
      marked[word] = 0;
      while (bits != 0) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctzll(bits));
        bits &= bits - 1;
        const auto i = static_cast<uint32_t>(word * 64 + bit);
        if constexpr (Scouted)
          scout.Visit();
        // The first candidate with the smallest id (ids are below 2^31).
        uint32_t c = candidateStart[i];
        const uint32_t end = candidateStart[i + 1];
        uint32_t chosen = candidates[c];
        uint32_t best = ids[chosen];
        for (++c; c < end; ++c) {
          const uint32_t id = ids[candidates[c]];
          if (id < best) {
            best = id;
            chosen = candidates[c];
          }
        }
        if (best >= ids[i] || best >= 2147483647u)
          continue;
        ids[chosen] = ids[i];
        ids[i] = best;
        swapped = true;
        // A driver whose own id is not above the fallen one still cannot.
        for (uint32_t w = listedStart[i]; w < listedStart[i + 1]; ++w) {
          const uint32_t d = listedBy[w];
          if (best < ids[d])
            marked[d >> 6] |= uint64_t{1} << (d & 63);
        }
        if (chosen < driverCount)
          marked[chosen >> 6] |= uint64_t{1} << (chosen & 63);
        // Most exchanges mark drivers in other words.
        if (const uint64_t landed = marked[word]) {
          const uint64_t ahead = bit == 63 ? 0 : ~uint64_t{0} << (bit + 1);
          bits |= landed & ahead;
          marked[word] = landed & ~ahead;
        }
      }
    }
  }
}

} // namespace

void Scheduler::Exchange(uint32_t driverCount, const uint32_t* candidateStart, const uint32_t* candidates,
                         const uint32_t* listedStart, const uint32_t* listedBy, uint32_t* ids,
                         PagedVector<uint64_t>& markedWords) {
  uint64_t* const marked = markedWords.data();
  const size_t words = markedWords.size();
  ExchangeScout scout(candidateStart, candidates, listedStart, listedBy, ids, marked, words);
  if (driverCount >= kScoutFromDrivers)
    ExchangePasses<true>(driverCount, candidateStart, candidates, listedStart, listedBy, ids, marked, words, scout);
  else
    ExchangePasses<false>(driverCount, candidateStart, candidates, listedStart, listedBy, ids, marked, words, scout);
}

void Scheduler::OrderFanout() {
  if (dependentStart_.size() != nodeAt_.size() + 1)
    return;
  for (size_t k = 0; k < nodeAt_.size(); ++k) {
    if (nodeAt_[k] == nullptr)
      continue;
    int* list = dependentIndex_.data() + dependentStart_[k];
    const int m = DependentCount(static_cast<int>(k));
    for (int i = 1; i < m; ++i) {
      if (nodeAt_[list[i]]->GetId() >= nodeAt_[list[0]]->GetId())
        continue;
      std::swap(list[i], list[0]);
      // The link's flag goes with it.
      if (!dependentAtOnce_.empty())
        std::swap(dependentAtOnce_[dependentStart_[k] + i], dependentAtOnce_[dependentStart_[k]]);
    }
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
