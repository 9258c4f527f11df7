#include "sim/scheduler.h"

#include "sim/gate_pair.h"
#include "sim/manager.h"
#include "sim/node_adapter.h"
#include "sim/node_base.h"
#include "sim/node_perimeter_in.h"
#include "sim/plan_generation.h"
#include "sim/port_in.h"
#include "sim/port_out.h"
#include "sim/word_gate.h"
#include "support/message_queue.h"
#include "support/page_pool.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

namespace Sim {

namespace {

// What gates_ names for a node without a planned gate.
const WordGate kNoGate;

} // namespace

Scheduler::Scheduler(Manager* manager, const std::vector<std::string>* traceNames)
    : manager_(manager), traceNames_(traceNames) {}

Scheduler::~Scheduler() = default;

int Scheduler::GatePairs() const { return static_cast<int>(pairs_.size()); }

void Scheduler::AddNode(Node_Base* node, int registryIndex) {
  if (node == nullptr || registryIndex < 0)
    return;
  const size_t slots = std::max(clockPending_.size(), static_cast<size_t>(registryIndex) + 1);
  clockPending_.resize(slots, false);
  nodeAt_.resize(slots, nullptr);
  nodeAt_[registryIndex] = node;
  ++nodeCount_;
  node->SetIndex(registryIndex);
  const bool top = std::string_view(node->GetName()) == "(top)"; // lengths first, no strlen
  if (top)
    topIndex_ = registryIndex;
  // The (top) constant node is a perimeter input by type but no design input.
  if (node->IsPerimeterIn() && !top)
    designInputs_.push_back(node);
  node->SetManager(manager_);
  clockPending_[registryIndex] = !node->IsIdle();
  MirrorClockBit(static_cast<size_t>(registryIndex), clockPending_[registryIndex]);
}

uint32_t Scheduler::RankOf(const Node_Base* node) const { return rankAt_[static_cast<size_t>(node->GetIndex())]; }

// Only adapters are folded.
inline Node_Adapter* Scheduler::Adapter(uint32_t rank) const { return static_cast<Node_Adapter*>(slots_[rank].node); }

void Scheduler::MirrorClockBit(size_t index, bool pending) {
  const size_t word = index >> 6;
  if (word >= clockWords_.size())
    clockWords_.resize(word + 1, 0);
  const uint64_t bit = uint64_t{1} << (index & 63);
  clockWords_[word] = pending ? clockWords_[word] | bit : clockWords_[word] & ~bit;
}

void Scheduler::ClearNodes() {
  nodeCount_ = 0;
  designInputs_.clear();
  nodeAt_.clear();
  // The manager sizes the clock bits to its registry first: room for every
  // node at once, not a table doubling through the registry.
  nodeAt_.reserve(clockPending_.size());
  clockWords_.clear();
  topIndex_ = -1;
}

void Scheduler::SetClockPending(int registryIndex, bool pending) {
  if (registryIndex < 0 || static_cast<size_t>(registryIndex) >= clockPending_.size())
    return;
  clockPending_[registryIndex] = pending;
  MirrorClockBit(static_cast<size_t>(registryIndex), pending);
}

void Scheduler::Initialise() {
  // Ids are unique and bounded by the largest one handed out, which may exceed
  // the registry's size when a node replaced another of the same name.
  size_t slotCount = clockPending_.size() + 1;
  for (const Node_Base* node : nodeAt_)
    if (node != nullptr)
      slotCount = std::max<size_t>(slotCount, size_t{node->GetId()} + 1);
  slots_.assign(slotCount + 1, IdSlot{});
  folds_.assign(slotCount, 0);
  queued_.assign(slotCount, kIdle);
  gates_.assign(slotCount, &kNoGate);
  successorIds_.clear();
  // A small design stays in the caches, where prefetches only cost time; its
  // queue is read word by word faster than it keeps a summary.
  constexpr size_t kPrefetchFromNodes = 32768;
  prefetch_ = nodeCount_ >= kPrefetchFromNodes;
  queue_.Reset(slotCount, prefetch_);
  hotLines_.clear();

  clockWords_.assign((clockPending_.size() + 63) / 64, 0);
  for (size_t k = 0; k < clockPending_.size(); ++k)
    if (clockPending_[k])
      MirrorClockBit(k, true);

  BuildDependents(true);
  OnDependentsBuilt();
  Renumber();
  OrderFanout();
  ComputeRanks();

  if (!foldAdapters_)
    foldedInto_.assign(foldedInto_.size(), -1);
  linkedFrom_.assign(nodeAt_.size(), -1);
  foldedAdapters_ =
      static_cast<int>(std::count_if(foldedInto_.begin(), foldedInto_.end(), [](int r) { return r >= 0; }));
  // Each node's rank is set up in the gather's walk in rank order, which
  // visits every node anyway; here only the arrays are read. Until its
  // successors are linked, a slot keeps its node's registry index in
  // foldedSuccessors, so the walks in rank order need not visit the nodes for it.
  for (size_t k = 0; k < nodeAt_.size(); ++k) {
    if (nodeAt_[k] == nullptr)
      continue;
    slots_[rankAt_[k]].node = nodeAt_[k];
    slots_[rankAt_[k]].foldedSuccessors = static_cast<uint32_t>(k);
  }
  GatherNarrowCells(slotCount);
  // Whether a rank pairs is asked once, here: the prefetch lines' count and
  // fill and the pairs all need it, and nothing in between changes a plan.
  MarkPairs(slotCount);
  // The prefetch lines and the successor lists are counted before either is
  // made, so that each takes exactly its room and the page pool keeps no
  // more than they take: growing them, or kept pages never reused, would add
  // to set-up's peak memory. A reader's lines take in those of its folded
  // adapters, which are never queued themselves and have none.
  const size_t lines = prefetch_ ? CountHotLines(slotCount) : 0;
  const size_t successors = CountSuccessorIds();
  // The lines come after the dependents and linkedFrom_ go back to the pool.
  const size_t freedBeforeLines = dependentStart_.capacity() * sizeof(uint32_t) +
                                  dependentIndex_.capacity() * sizeof(int) + linkedFrom_.capacity() * sizeof(int);
  const size_t lineBytes = lines * sizeof(uintptr_t);
  PagePool::Trim(successors * sizeof(uint32_t) + (lineBytes > freedBeforeLines ? lineBytes - freedBeforeLines : 0) +
                 kTrimSlackBytes);
  successorIds_.reserve(successorIds_.size() + successors);
  // In rank order, so that each range ends where the next begins.
  for (uint32_t rank = 0; rank != slotCount; ++rank) {
    if (slots_[rank].node != nullptr)
      LinkSuccessors(rank, static_cast<int>(slots_[rank].foldedSuccessors));
    else
      slots_[rank].successorsBegin = slots_[rank].foldedSuccessors = static_cast<uint32_t>(successorIds_.size());
  }
  slots_[slotCount].successorsBegin = static_cast<uint32_t>(successorIds_.size());
  // The nodes' own lists in registry order, the order they lie in memory.
  for (size_t k = 0; k < nodeAt_.size(); ++k)
    if (nodeAt_[k] != nullptr)
      LinkFanout(nodeAt_[k], static_cast<int>(k));
  // The set-up tables are handed back as soon as their step ends.
  ClearDependents();
  PagedVector<int>().swap(linkedFrom_);
  // The lines tell pairs by their marks (MarkPairs), so they may come first;
  // then the set-up tables the pairs do not read go back, and the pairs may
  // take the room every set-up table handed back.
  if (prefetch_)
    FillHotLines(slotCount, lines);
  std::vector<uintptr_t>().swap(hotScratch_);
  PagedVector<int>().swap(foldedInto_);
  MakePairs();
  PagedVector<uint64_t>().swap(pairable_);

  evaluationLimit_ = EvaluationLimitFor(nodeCount_);
  initialised_ = true;
}

void Scheduler::MakePairs() {
  // Counted first, so that the pairs take exactly their room. At set-up the
  // ranks that pair are known already (MarkPairs).
  const bool marked = !pairable_.empty();
  const auto ranks = static_cast<uint32_t>(folds_.size());
  size_t count = 0;
  GatePair pair;
  for (uint32_t rank = 0; rank != ranks; ++rank)
    count += (marked ? Pairable(rank) : MakesPair(rank, pair)) ? 1 : 0;
  // As many as folds_ can number; any beyond run as before.
  count = std::min<size_t>(count, size_t{1} << (32 - kPairShift));
  PagedVector<GatePair>().swap(pairs_);
  pairs_.reserve(count);
  for (uint32_t rank = 0; rank != ranks; ++rank) {
    // A rank that does not pair keeps its prefetch lines.
    if ((folds_[rank] & kPair) != 0)
      folds_[rank] = FoldsAt(rank);
    if (pairs_.size() == count || (marked && !Pairable(rank)) || !MakesPair(rank, pair))
      continue;
    pairs_.push_back(pair);
    folds_[rank] = FoldsAt(rank) | kPair | static_cast<uint32_t>(pairs_.size() - 1) << kPairShift;
  }
  pairsMadeAt_ = PlanGeneration::Now();
}

void Scheduler::MarkPairs(uint32_t slotCount) {
  pairable_.assign((size_t{slotCount} + 63) / 64, 0);
  GatePair pair;
  for (uint32_t rank = 0; rank != slotCount; ++rank)
    if (MakesPair(rank, pair))
      pairable_[rank >> 6] |= uint64_t{1} << (rank & 63);
}

bool Scheduler::MakesPair(uint32_t rank, GatePair& pair) const {
  const Node_Base* reader = slots_[rank].node;
  const WordGate* gate = reader != nullptr && FoldsAt(rank) == 1 ? reader->GetWordGate() : nullptr;
  return gate != nullptr && pair.Make(*Adapter(rank - 1), *gate);
}

// Only nodes evaluated through their own turn collect lines: not folded
// adapters, nor pairs (see CollectHotLines). The lines are counted and filled
// before the pairs are made, so a pair is told by whether it can be made.
bool Scheduler::CollectsHotLines(uint32_t rank) const {
  const Node_Base* node = slots_[rank].node;
  return node != nullptr && foldedInto_[static_cast<size_t>(node->GetIndex())] < 0 && !Pairable(rank);
}

size_t Scheduler::CountHotLines(uint32_t slotCount) {
  size_t lines = 0;
  for (uint32_t rank = 0; rank != slotCount; ++rank) {
    if (!CollectsHotLines(rank))
      continue;
    CollectHotLines(rank);
    lines += hotLines_.size();
    hotLines_.clear();
  }
  PagedVector<uintptr_t>().swap(hotLines_);
  return lines;
}

void Scheduler::FillHotLines(uint32_t slotCount, size_t lines) {
  hotLines_.reserve(lines);
  // Where a rank's lines begin, plus one, lies in folds_ above kPairShift,
  // where pairs keep their place in pairs_; the last line of each rank is
  // marked in bit 0. Ranks whose lines would begin beyond what those bits
  // number have none.
  for (uint32_t rank = 0; rank != slotCount; ++rank) {
    const size_t begin = hotLines_.size();
    if (begin + 1 >= kMaxLineStart || !CollectsHotLines(rank))
      continue;
    CollectHotLines(rank);
    if (hotLines_.size() == begin)
      continue;
    hotLines_[hotLines_.size() - 1] |= kLastLine;
    folds_[rank] |= static_cast<uint32_t>(begin + 1) << kPairShift;
  }
}

// The queued flag, gate and folds of the node's rank, and its place in the
// queue; in any order of ranks, as the queue is a set. Before the gather, as
// the gate's plan is taken as it stood before the words moved.
void Scheduler::SetUpRank(uint32_t rank, const Node_Base& node) {
  // A node left queued by an unstable-loop report stays out of the queue.
  queued_[rank] = node.IsQueued() ? kQueued : kIdle;
  // Only readers of folded adapters are looked up, and only gates planned
  // now: any other evaluates through the node, which uses its gate too.
  const WordGate* gate = node.GetWordGate();
  gates_[rank] = gate != nullptr && gate->Planned() ? gate : &kNoGate;
  const int reader = foldedInto_[static_cast<size_t>(node.GetIndex())];
  if (reader < 0) {
    QueueRank(rank);
    return;
  }
  const uint32_t readerRank = rankAt_[static_cast<size_t>(reader)];
  ++folds_[readerRank];
  QueueFolded(rank, readerRank);
}

// Before the prefetch lines are collected, which take in the words' places.
void Scheduler::GatherNarrowCells(uint32_t slotCount) {
  PagedVector<Port_Out_Con_Int*> ports;
  for (uint32_t rank = 0; rank != slotCount; ++rank) {
    const Node_Base* node = slots_[rank].node;
    if (node == nullptr)
      continue;
    SetUpRank(rank, *node);
    // Only nodes the manager ends at teardown, so the ports outlive the block.
    if (!node->IsDeletable())
      continue;
    for (Port_Base* port : node->PortEntries())
      if (Port_Out_Con_Int* narrow = Port_Out_Con_Int::Exactly(port))
        ports.push_back(narrow);
  }
  manager_->GatherNarrowCells(std::move(ports));
}

// What LinkSuccessors will list: each driver's dependents once, a folded
// adapter as two entries. Leaves linkedFrom_ as it found it. In registry
// order: the count is the same in any.
size_t Scheduler::CountSuccessorIds() {
  size_t ids = 0;
  for (size_t driver = 0; driver < nodeAt_.size(); ++driver) {
    if (nodeAt_[driver] == nullptr)
      continue;
    const int k = static_cast<int>(driver);
    for (const int* d = DependentsBegin(k); d != DependentsEnd(k); ++d) {
      int& linked = linkedFrom_[static_cast<size_t>(*d)];
      if (linked == k)
        continue;
      linked = k;
      ids += foldedInto_[static_cast<size_t>(*d)] >= 0 ? 2 : 1;
    }
  }
  linkedFrom_.assign(linkedFrom_.size(), -1);
  return ids;
}

void Scheduler::LinkSuccessors(uint32_t rank, int k) {
  IdSlot& slot = slots_[rank];
  // Plain successors first, then folded adapters, so that a fan-out is queued
  // without testing each entry. A node reading the driver on several inputs
  // (an adapter gathering many of its bits) is listed once: queueing it again
  // does nothing.
  const auto firstLink = [&](int d) {
    if (linkedFrom_[static_cast<size_t>(d)] == k)
      return false;
    linkedFrom_[static_cast<size_t>(d)] = k;
    return true;
  };
  slot.successorsBegin = static_cast<uint32_t>(successorIds_.size());
  for (const int* d = DependentsBegin(k); d != DependentsEnd(k); ++d)
    if (foldedInto_[static_cast<size_t>(*d)] < 0 && firstLink(*d))
      successorIds_.push_back(rankAt_[static_cast<size_t>(*d)]);
  slot.foldedSuccessors = static_cast<uint32_t>(successorIds_.size());
  for (const int* d = DependentsBegin(k); d != DependentsEnd(k); ++d) {
    const int reader = foldedInto_[static_cast<size_t>(*d)];
    if (reader >= 0 && firstLink(*d)) {
      successorIds_.push_back(rankAt_[static_cast<size_t>(*d)]);
      successorIds_.push_back(rankAt_[static_cast<size_t>(reader)]);
    }
  }
}

void Scheduler::LinkFanout(Node_Base* node, int k) {
  node->ClearFanout();
  if (DependentCount(k) == 1) {
    node->SetSuccessor(nodeAt_[*DependentsBegin(k)]);
    return;
  }
  node->SetSuccessor(nullptr);
  // A large design is spared a list per driver with several dependents.
  if (DependentCount(k) >= 2 && node->LeaveFanoutToAsk(manager_)) {
    fanoutsLeft_ = true;
    return;
  }
  for (const int* d = DependentsBegin(k); d != DependentsEnd(k); ++d)
    node->AddFanout(nodeAt_[*d]);
}

void Scheduler::FileFanouts() {
  if (!fanoutsLeft_)
    return;
  fanoutsLeft_ = false;
  const bool built = dependentStart_.size() == nodeAt_.size() + 1;
  if (!built) {
    BuildDependents();
    OrderFanout();
  }
  for (size_t k = 0; k < nodeAt_.size(); ++k) {
    Node_Base* node = nodeAt_[k];
    if (node == nullptr || !node->FanoutLeftToAsk())
      continue;
    node->ClearFanout();
    for (const int* d = DependentsBegin(static_cast<int>(k)); d != DependentsEnd(static_cast<int>(k)); ++d)
      node->AddFanout(nodeAt_[*d]);
  }
  if (!built)
    ClearDependents();
}

int Scheduler::EvaluationLimitFor(size_t nodeCount) {
  const double n = static_cast<double>(nodeCount);
  const float limit = static_cast<float>(n * n + 100.0);
  return limit >= 2147483647.0f ? INT_MAX : static_cast<int>(limit);
}

void Scheduler::Cycle() {
  if (!initialised_)
    Initialise();
  ClockStep();
  ++cycleCount_;
  Propagate();
  if (!traceNames_->empty())
    TraceHook();
}

void Scheduler::Settle() {
  if (!initialised_)
    Initialise();
  Propagate();
  if (!traceNames_->empty())
    TraceHook();
}

void Scheduler::ResetRun() {
  cycleCount_ = 0;
  warned_ = false;
  initialised_ = false;
}

void Scheduler::CollectHotLines(uint32_t rank) {
  const auto begin = static_cast<uint32_t>(hotLines_.size());
  // A pair's line, like its gate's and adapter's cells, lies in rank order,
  // which the queue follows: prefetching them and the words it gathers as
  // well measured no faster, and the lines would take room.
  if ((folds_[rank] & kPair) != 0)
    return;
  AddHotLines(slots_[rank].node, begin, true);
  for (uint32_t folded = rank - FoldsAt(rank); folded != rank; ++folded)
    AddHotLines(slots_[folded].node, begin, false);
}

void Scheduler::AddHotLines(const Node_Base* node, uint32_t begin, bool called) {
  hotScratch_.clear();
  node->AddHotAddresses(hotScratch_, called);
  // Each cache line once: objects made one after the other often share one,
  // so the search starts from the line added last.
  for (const uintptr_t address : hotScratch_) {
    const uintptr_t line = address & ~uintptr_t{63};
    bool known = false;
    for (size_t i = hotLines_.size(); i != begin && !known; --i)
      known = hotLines_[i - 1] == line;
    if (!known)
      hotLines_.push_back(line);
  }
}

void Scheduler::PrefetchNext(uint32_t rank) {
  if (rank == queue_.End())
    return;
  const uint32_t fold = folds_[rank];
  if ((fold & kPair) != 0 || fold >> kPairShift == 0)
    return;
  // A marked line is the same cache line: prefetched as it stands.
  for (const uintptr_t* line = hotLines_.data() + (fold >> kPairShift) - 1;; ++line) {
    __builtin_prefetch(reinterpret_cast<const void*>(*line));
    if ((*line & kLastLine) != 0)
      return;
  }
}

// Walks the registry indices rather than the nodes, so unclocked nodes cost a
// share of a word test and no memory access. Nodes are registered in index order, so this
// is node-list order. A node whose clock showed it does nothing (a cell that
// is never idle but keeps no state) leaves the words, though not its pending
// bit: clocking it again would change nothing.
void Scheduler::ClockStep() {
  if (queue_.Summarised())
    ClockStepWith<true>();
  else
    ClockStepWith<false>();
}

template <bool Summarised>
void Scheduler::ClockStepWith() {
  // No bit lies beyond the words: the nodes past them (null entries) are
  // never clocked.
  const size_t count = std::min({clockPending_.size(), nodeAt_.size(), clockWords_.size() * 64});
  // The word is read again after every clock, since a node's clock may change
  // the pending bits of the nodes after it.
  size_t k = 0;
  while (k < count) {
    const size_t word = k >> 6;
    const uint64_t bits = clockWords_[word] & (~uint64_t{0} << (k & 63));
    if (bits == 0) {
      k = (word + 1) << 6;
      continue;
    }
    k = (word << 6) + static_cast<size_t>(__builtin_ctzll(bits));
    if (k >= count)
      break;
    if (Node_Base* node = nodeAt_[k]; node != nullptr) {
      if (node->Clock()) {
        MinIdQueue::Cursor<Summarised> queue(queue_);
        WalkSuccessors<false>(rankAt_[k], true, queue);
      } else if (node->ClocksNothing())
        clockWords_[word] &= ~(uint64_t{1} << (k & 63));
    }
    ++k;
  }
}

// The turn of a reader's folded adapters after the first: what popping each
// would do. A pending adapter is evaluated and counted, and queues the reader
// when its output changed; stopped when that reached the evaluation limit,
// after reporting it.
Scheduler::FoldedTurn Scheduler::EvaluateOtherFolded(uint32_t folded, uint32_t rank, FoldedTurn turn) {
  for (; folded != rank; ++folded) {
    if (queued_[folded] != kQueued)
      continue;
    queued_[folded] = kIdle;
    turn.changed |= Adapter(folded)->EvaluateFolded();
    if (++turn.evaluations > evaluationLimit_) {
      StopAtAdapter(rank, turn.changed);
      turn.stopped = true;
      return turn;
    }
  }
  return turn;
}

// The limit reached on a folded adapter: what is still pending at the reader
// is drained with the rest.
void Scheduler::StopAtAdapter(uint32_t rank, bool changed) {
  if (changed && queued_[rank] == kIdle)
    queued_[rank] = kQueued;
  queue_.Push(rank);
  ReportUnstable();
}

void Scheduler::Propagate() {
  if (PlanGeneration::Now() != pairsMadeAt_)
    MakePairs();
  for (Node_Base* input : designInputs_)
    if (!input->IsIdle())
      QueueRank(RankOf(input));
  // The queue keeps a summary exactly when the scheduler prefetches (Initialise).
  const int64_t evaluations = prefetch_ ? Drain<true>() : Drain<false>();
  evaluations_ = evaluations;
  totalEvaluations_ += evaluations;
}

// The queue's words and cursor are held in locals (the cursor) through the
// evaluations, which never touch the queue; they are handed back only where
// the queue itself is used (an evaluation limit reached, several folded
// adapters' turn).
template <bool Prefetch>
int64_t Scheduler::Drain() {
  int64_t evaluations = 0;
  const int64_t limit = evaluationLimit_;
  MinIdQueue::Cursor<Prefetch> queue(queue_);
  const auto stopAtAdapter = [&](uint32_t rank, bool changed) {
    queue.HandBack();
    StopAtAdapter(rank, changed);
    queue.TakeBack();
  };
  const auto reportUnstable = [&] {
    queue.HandBack();
    ReportUnstable();
    queue.TakeBack();
  };
  for (uint32_t rank; queue.Pop(rank);) {
    if constexpr (Prefetch)
      PrefetchNext(queue.PeekMin());
    const uint32_t fold = folds_[rank];
    // Without prefetch lines, only pairs and readers of folded adapters have
    // any bit of their folds set.
    if (Prefetch ? (fold & (kPair | kFoldMask)) == 0 : fold == 0) {
      queued_[rank] = kIdle;
      if (slots_[rank].node->Evaluate())
        WalkSuccessors<false>(rank, true, queue);
      if (++evaluations > limit)
        reportUnstable();
      continue;
    }
    if ((fold & kPair) != 0) {
      // A gate and its one folded adapter, as below, from the pair's line.
      const GatePair& pair = pairs_[fold >> kPairShift];
      bool changed = false;
      if (queued_[rank - 1] == kQueued) {
        queued_[rank - 1] = kIdle;
        changed = pair.Gather();
        if (++evaluations > limit) {
          stopAtAdapter(rank, changed);
          continue;
        }
      }
      if ((queued_[rank] | static_cast<uint8_t>(changed)) != kQueued)
        continue;
      queued_[rank] = kIdle;
      WalkSuccessors<true>(rank, pair.Gate(), queue);
      if (++evaluations > limit)
        reportUnstable();
      continue;
    }
    // The folded adapters' turn, as if each had been popped. Most readers
    // gather one: the first is evaluated here, the others apart.
    const uint32_t folds = fold & kFoldMask;
    const uint32_t first = rank - folds;
    bool changed = false;
    if (queued_[first] == kQueued) {
      queued_[first] = kIdle;
      changed = Adapter(first)->EvaluateFolded();
      if (++evaluations > limit) {
        stopAtAdapter(rank, changed);
        continue;
      }
    }
    if (folds != 1) {
      queue.HandBack();
      const FoldedTurn turn = EvaluateOtherFolded(first + 1, rank, {evaluations, changed, false});
      queue.TakeBack();
      evaluations = turn.evaluations;
      if (turn.stopped)
        continue;
      changed = turn.changed;
    }
    // Queued (1), or not queued (0) and an adapter changed; never when drained (2).
    if ((queued_[rank] | static_cast<uint8_t>(changed)) != kQueued)
      continue;
    // A gate reading its folded adapter: evaluated here when planned.
    queued_[rank] = kIdle;
    const WordGate* gate = gates_[rank];
    changed = gate->Planned() ? gate->Evaluate() : slots_[rank].node->Evaluate();
    if (changed)
      WalkSuccessors<true>(rank, true, queue);
    if (++evaluations > limit)
      reportUnstable();
  }
  return evaluations;
}

inline void Scheduler::QueueRank(uint32_t rank) {
  if (queued_[rank] != kIdle)
    return;
  queued_[rank] = kQueued;
  queue_.Push(rank);
}

// A folded adapter's rank lies just below its reader's, with nothing else in
// between, so queueing the reader's rank instead pops it where the adapter
// would have popped.
inline void Scheduler::QueueFolded(uint32_t adapter, uint32_t reader) {
  if (queued_[adapter] != kIdle)
    return;
  queued_[adapter] = kQueued;
  queue_.Push(reader);
}

// Plain successors first, then folded adapters as pairs of ranks; a single
// successor is a range of one. Walked by pointer, with the queued flags' and
// the queue's places held in locals, so that no store obliges reloading
// them. Forced inline: as a call it cost 4% of the evaluation loop's
// instructions.
//
// Branch-free where whether a successor is queued already follows the data
// (a pair's fan-out, walked whether or not its gate changed): each is marked
// and pushed without a branch on it, and a mark stays as it is unless idle.
// With a branch on each mark after a change where most successors are
// already queued or most are not (after a clock and a cell's evaluation),
// which takes fewer instructions there.
template <bool BranchFree, typename Queue>
__attribute__((always_inline)) inline void Scheduler::WalkSuccessors(uint32_t rank, bool changed, Queue& queue) {
  const uint32_t* const ids = successorIds_.data();
  const IdSlot& slot = slots_[rank];
  const uint32_t* const folded = ids + slot.foldedSuccessors;
  const uint32_t* const end = ids + SuccessorsEnd(rank);
  Mark* const queued = queued_.data();
  // The mark's rank and the rank pushed: the same for a plain successor, the
  // adapter and its reader for a folded one.
  const auto visit = [&](uint32_t marked, uint32_t pushed) {
    if constexpr (BranchFree) {
      const uint8_t mark = queued[marked];
      const bool idle = changed & (mark == kIdle);
      queued[marked] = static_cast<Mark>(mark | static_cast<uint8_t>(idle));
      queue.PushIf(idle, pushed);
    } else if (queued[marked] == kIdle) {
      queued[marked] = kQueued;
      queue.Push(pushed);
    }
  };
  for (const uint32_t* id = ids + slot.successorsBegin; id != folded; ++id)
    visit(*id, *id);
  for (const uint32_t* pair = folded; pair != end; pair += 2)
    visit(pair[0], pair[1]);
}

void Scheduler::ReportUnstable() {
  if (!warned_) {
    QueueMessage(MessageLevel::Warning,
                 "Design may contain an unstable concurrent logic loop; nodes did not converge to stable values "
                 "within reasonable time.");
    QueueMessage(MessageLevel::Info,
                 "Simulation speed and results may be affected. This warning will only be displayed once.");
  }
  // The drained nodes keep a queued flag, so they are never queued again. A
  // reader's rank may stand for pending folded adapters only.
  std::vector<Node_Base*> drained;
  const auto drain = [&](uint32_t rank) {
    queued_[rank] = kDrained;
    Node_Base* node = slots_[rank].node;
    if (node == nullptr)
      return;
    node->SetQueued(true);
    drained.push_back(node);
  };
  for (uint32_t rank = queue_.PopMin(); rank != queue_.End(); rank = queue_.PopMin()) {
    for (uint32_t folded = rank - FoldsAt(rank); folded != rank; ++folded)
      if (queued_[folded] == kQueued)
        drain(folded);
    if (queued_[rank] == kQueued)
      drain(rank);
  }
  if (warned_)
    return;
  // Listed smallest id first, whatever the ranks.
  std::sort(drained.begin(), drained.end(),
            [](const Node_Base* a, const Node_Base* b) { return a->GetId() < b->GetId(); });
  std::string list;
  for (const Node_Base* node : drained)
    list += " " + node->GetName();
  QueueMessage(MessageLevel::Info, "The following nodes may be unstable: " + list);
  warned_ = true;
}

} // namespace Sim
