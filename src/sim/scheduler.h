// The event-driven, levelised scheduler of one manager's node graph. Each cycle
// clocks the nodes whose clock-pending bit is set, then evaluates queued nodes
// smallest rank first until nothing changes. Ids are exchanged before the first
// cycle so that drivers tend to come before the nodes they drive; the ranks
// then follow the ids where the order can show and dependency order elsewhere
// (scheduler_rank.cpp).
#pragma once

#include "sim/feedthrough_key.h"
#include "support/min_id_queue.h"
#include "support/paged_vector.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Sim {

class GatePair;
class Manager;
class Node_Adapter;
class Node_Base;
class WordGate;

class Scheduler {
public:
  Scheduler(Manager* manager, const std::vector<std::string>* traceNames);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void AddNode(Node_Base* node, int registryIndex);
  // Cleared and sized by the manager before it adds the nodes; set bits
  // through AddNode and SetClockPending.
  std::vector<bool>& ClockPendingBits() { return clockPending_; }
  void ClearNodes();
  void SetClockPending(int registryIndex, bool pending);

  void Cycle();
  void Settle();
  void ResetRun();

  Manager* GetManager() const { return manager_; }
  int GetCycleCount() const { return cycleCount_; }
  int QueueSize() const { return static_cast<int>(queue_.Size()); }
  int EvaluationLimit() const { return evaluationLimit_; }
  // Evaluations one propagation may take before it is reported as unstable.
  static int EvaluationLimitFor(size_t nodeCount);
  // Evaluations of the last propagation (tests and benchmarks).
  int64_t LastEvaluations() const { return evaluations_; }
  // Evaluations of every propagation under this scheduler (benchmarks).
  int64_t TotalEvaluations() const { return totalEvaluations_; }
  // Adapters folded into their readers (tests and benchmarks).
  int FoldedAdapters() const { return foldedAdapters_; }
  // Gates run with their adapter from one line (tests and benchmarks).
  int GatePairs() const;
  size_t NodeCount() const { return nodeCount_; }
  const std::vector<Node_Base*>& DesignInputs() const { return designInputs_; }

  // Ordering and feed-through analysis.
  void SortInputsByPortOrder(const std::map<std::string, int>& portOrder);
  // withAtOnce: also notes which links change their node at once (ranks).
  void BuildDependents(bool withAtOnce = false);
  void Renumber();
  void OrderFanout();
  // Files every fan-out list set-up left to the first ask (Node_Base::Fanout),
  // from the dependents built again: the ids are as set-up left them, so the
  // lists are those set-up would have filed.
  void FileFanouts();
  // The evaluation rank of every node (by registry index).
  void ComputeRanks();
  void ComputeFeedthrough(FeedthroughMap& answers);
  bool ReachesOutput(Node_Base* node);
  void DumpDependents(Node_Base* node);

  void Initialise();

  // Ranked evaluation order (the default) or plain smallest-id order for every
  // node: lets a differential run compare the two in one process.
  static void UseRanks(bool use) { useRanks_ = use; }
  static bool UsesRanks() { return useRanks_; }
  // Adapters folded into their readers (the default, under ranks) or queued as
  // nodes of their own; the evaluations and their order are the same.
  static void FoldAdapters(bool fold) { foldAdapters_ = fold; }
  static bool FoldsAdapters() { return foldAdapters_; }

private:
  static inline bool useRanks_ = true;
  static inline bool foldAdapters_ = true;
  // Folds per reader at most: folds_ holds them in its low bits (kFoldMask),
  // then kPair when the reader is run with its adapter as a pair, and above
  // kPairShift the pair's place in pairs_; for any other rank, where its
  // prefetch lines begin in hotLines_ plus one (0: none).
  static constexpr uint32_t kMaxFolds = 31;
  static constexpr uint32_t kFoldMask = 31;
  static constexpr uint32_t kPair = 32;
  static constexpr uint32_t kPairShift = 6;
  static constexpr size_t kMaxLineStart = size_t{1} << (32 - kPairShift);
  // Marks a rank's last prefetch line (line addresses leave bit 0 free).
  static constexpr uintptr_t kLastLine = 1;
  uint32_t FoldsAt(uint32_t rank) const { return folds_[rank] & kFoldMask; }
  // Runs a 2-input gate and its one folded adapter from a GatePair where
  // their plans allow; remade when a plan changed since.
  void MakePairs();
  void ClockStep();
  template <bool Summarised>
  void ClockStepWith();
  // Sets up every rank (SetUpRank) and has the manager keep the narrow
  // outputs' values in rank order.
  void GatherNarrowCells(uint32_t slotCount);
  void SetUpRank(uint32_t rank, const Node_Base& node);
  void Propagate();
  // Evaluates the queued nodes until none is left; the evaluations.
  template <bool Prefetch>
  int64_t Drain();
  // Moves each adapter that may be folded to just below its reader
  // (scheduler_rank.cpp); records it in foldedInto_.
  // kinds: by registry index, kSensitive (OrderSensitive) and kAdapter (the
  // node is exactly a Node_Adapter).
  static constexpr uint8_t kSensitive = 1;
  static constexpr uint8_t kAdapter = 2;
  void PlaceAdaptersBelowReaders(const PagedVector<uint8_t>& keep, const PagedVector<uint8_t>& kinds,
                                 PagedVector<int>& order);
  // Registry indices in rank order before the adapters move: the kept nodes
  // by id (rankAt_ holds the ids until the ranks are set), then the rest by
  // key, ties by registry index.
  PagedVector<int> RankOrder(const PagedVector<uint8_t>& keep, const PagedVector<uint32_t>& key) const;
  PagedVector<int> SortedRankOrder(const PagedVector<uint8_t>& keep, const PagedVector<uint32_t>& key) const;

  // Queues a rank; or marks a folded adapter pending and queues its reader's
  // rank.
  void QueueRank(uint32_t rank);
  void QueueFolded(uint32_t adapter, uint32_t reader);
  // The reader's turn: evaluates its pending folded adapters, each counted as
  // the evaluation it stands for; true when the reader itself is to evaluate.
  // The evaluations so far, whether a folded adapter changed, and whether
  // the evaluation limit stopped the propagation.
  struct FoldedTurn {
    int64_t evaluations;
    bool changed;
    bool stopped;
  };
  FoldedTurn EvaluateOtherFolded(uint32_t folded, uint32_t rank, FoldedTurn turn);
  // The limit reached on a folded adapter of the reader: drains the queue
  // with the reader, and reports.
  void StopAtAdapter(uint32_t rank, bool changed);
  Node_Adapter* Adapter(uint32_t rank) const;
  // Queues the successors of the rank when changed (BranchFree: see the
  // definition).
  template <bool BranchFree, typename Queue>
  void WalkSuccessors(uint32_t rank, bool changed, Queue& queue);
  // The range of successor ids of the rank (its node at registry index k),
  // which begins where the last one linked ended; and the node's own
  // successor or fan-out list.
  void LinkSuccessors(uint32_t rank, int k);
  void LinkFanout(Node_Base* node, int k);
  size_t CountSuccessorIds();
  // The memory an evaluation of the node is likely to touch: the node, its
  // ports and the words its inputs read.
  void CollectHotLines(uint32_t rank);
  bool MakesPair(uint32_t rank, GatePair& pair) const;
  // Set-up only: by rank, whether MakesPair holds, asked once.
  void MarkPairs(uint32_t slotCount);
  bool Pairable(uint32_t rank) const { return (pairable_[rank >> 6] >> (rank & 63)) & 1; }
  PagedVector<uint64_t> pairable_;
  bool CollectsHotLines(uint32_t rank) const;
  // The lines of every rank, counted, then filled.
  size_t CountHotLines(uint32_t slotCount);
  void FillHotLines(uint32_t slotCount, size_t lines);
  // Room kept beyond the counted tables for page rounding: one huge page each.
  static constexpr size_t kTrimSlackBytes = size_t{4} << 20;
  void AddHotLines(const Node_Base* node, uint32_t begin, bool called);
  // Starts loading what the next queued node (of that rank) will touch.
  void PrefetchNext(uint32_t rank);
  void ReportUnstable();
  // Renumber's passes, on its own numbering of the nodes (drivers first).
  static void Exchange(uint32_t driverCount, const uint32_t* candidateStart, const uint32_t* candidates,
                       const uint32_t* listedStart, const uint32_t* listedBy, uint32_t* ids,
                       PagedVector<uint64_t>& markedWords);
  void OnDependentsBuilt() {}
  // Registry index of a node of this scheduler, or -1.
  int IndexOf(const Node_Base* node) const;
  int DependentCount(int index) const { return static_cast<int>(dependentStart_[index + 1] - dependentStart_[index]); }
  const int* DependentsBegin(int index) const { return dependentIndex_.data() + dependentStart_[index]; }
  const int* DependentsEnd(int index) const { return dependentIndex_.data() + dependentStart_[index + 1]; }
  void ClearDependents();
  void TraceHook() {}

  Manager* manager_;
  const std::vector<std::string>* traceNames_;
  int cycleCount_ = 0;
  bool warned_ = false;
  std::vector<bool> clockPending_;
  // The same bits, 64 to a word, so the clock step skips unclocked nodes a
  // word at a time. Kept in step by AddNode, SetClockPending and Initialise;
  // the clock step drops the nodes whose clock does nothing (ClocksNothing).
  std::vector<uint64_t> clockWords_;
  void MirrorClockBit(size_t index, bool pending);
  size_t nodeCount_ = 0; // non-null entries of nodeAt_
  std::vector<Node_Base*> designInputs_;
  // Per rank, what the per-cycle path needs, so that queueing a node touches
  // dense arrays only: the node and its successors as a range of
  // successorIds_ (a single successor is a range of one; folded adapters
  // last, from foldedSuccessors, each as two entries: its rank and its
  // reader's). The ranges follow in rank order, so a range
  // ends where the next rank's begins (slots_ has one more entry, the end).
  // 16 bytes, four to a line.
  struct IdSlot {
    Node_Base* node = nullptr;
    uint32_t successorsBegin = 0;
    uint32_t foldedSuccessors = 0;
  };
  PagedVector<IdSlot> slots_;
  uint32_t SuccessorsEnd(uint32_t rank) const { return slots_[rank + 1].successorsBegin; }
  // By rank, the adapters folded into the node, the ranks just below its own
  // (and the node's pair, see kPair).
  PagedVector<uint32_t> folds_;
  // The gates run with their adapter as one step, in rank order; and the plan
  // generation they were made at.
  PagedVector<GatePair> pairs_;
  uint64_t pairsMadeAt_ = 0;
  // The rank of the node at each registry index; the queue, the slots and the
  // queued flags work on ranks.
  PagedVector<uint32_t> rankAt_;
  // Set-up only: by registry index, the reader an adapter is folded into, or -1.
  PagedVector<int> foldedInto_;
  // Set-up only: by registry index, the driver whose successors last listed it.
  PagedVector<int> linkedFrom_;
  uint32_t RankOf(const Node_Base* node) const;
  PagedVector<uint32_t> successorIds_;
  // The queued flags by rank. A node's own flag is only written when an
  // unstable-loop report leaves it queued for good, so queueing never touches
  // the node; the next scheduler starts from those flags. A folded adapter's
  // flag says it is pending; kDrained marks one the report left queued.
  // Not a character type, so that storing a flag does not oblige the
  // compiler to reload the queue's words and cursor after it.
  enum Mark : uint8_t { kIdle = 0, kQueued = 1, kDrained = 2 };
  PagedVector<Mark> queued_;
  // By rank, the node's truth-table gate when it reads folded adapters and
  // was planned at set-up (for the others one never planned, so that the
  // loop tests one thing): evaluated here, without the virtual call,
  // whenever it is still planned.
  PagedVector<const WordGate*> gates_;
  // A large design outgrows the caches and evaluation waits on misses on
  // scattered node and port objects; loading the next node's while this one
  // evaluates overlaps them.
  PagedVector<uintptr_t> hotLines_;
  std::vector<uintptr_t> hotScratch_; // set-up only: one node's addresses
  bool prefetch_ = false;
  // This scheduler's node at each registry index (null for null entries).
  PagedVector<Node_Base*> nodeAt_;
  int topIndex_ = -1; // registry index of the (top) node
  // The dependents map while it exists (set-up only), in compressed rows by
  // registry index: driver k feeds the nodes whose registry indices are
  // dependentIndex_[dependentStart_[k] .. dependentStart_[k + 1]). Flat arrays
  // keep the 64 renumbering passes within the cache on large designs.
  PagedVector<uint32_t> dependentStart_;
  PagedVector<int> dependentIndex_;
  // By link, as dependentIndex_: whether it changes the node at once
  // (ChangesAtOnceFrom), asked while BuildDependents has the node at hand.
  PagedVector<uint8_t> dependentAtOnce_;
  bool initialised_ = false;
  // Whether set-up left any fan-out list to the first ask.
  bool fanoutsLeft_ = false;
  int evaluationLimit_ = 0;
  int64_t evaluations_ = 0; // 64-bit so an oscillating design always reaches the limit
  int64_t totalEvaluations_ = 0;
  int foldedAdapters_ = 0;
  MinIdQueue queue_;
};

} // namespace Sim
