// The event-driven, levelised scheduler of one manager's node graph. Each cycle
// clocks the nodes whose clock-pending bit is set, then evaluates queued nodes
// smallest id first until nothing changes. Ids are exchanged before the first
// cycle so that drivers tend to come before the nodes they drive.
#pragma once

#include "sim/feedthrough_key.h"
#include "support/min_id_queue.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Sim {

class Manager;
class Node_Base;

class Scheduler {
public:
  Scheduler(Manager* manager, const std::vector<std::string>* traceNames);
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void AddNode(Node_Base* node, int registryIndex);
  std::vector<bool>& ClockPendingBits() { return clockPending_; }
  void ClearNodes() { nodes_.clear(); designInputs_.clear(); }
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
  const std::vector<Node_Base*>& Nodes() const { return nodes_; }
  const std::vector<Node_Base*>& DesignInputs() const { return designInputs_; }

  // Ordering and feed-through analysis.
  void SortInputsByPortOrder(const std::map<std::string, int>& portOrder);
  void BuildDependents();
  void Renumber();
  void OrderFanout();
  void ComputeFeedthrough(FeedthroughMap& answers);
  bool ReachesOutput(Node_Base* node);
  void DumpDependents(Node_Base* node);
  // The nodes a driver feeds while the dependents are built (empty otherwise).
  const std::vector<Node_Base*>& DependentsOf(const Node_Base* node) const;

  void Initialise();

private:
  void ClockStep();
  void Propagate();
  void Queue(Node_Base* node);
  void QueueSuccessors(Node_Base* node);
  void ScheduleFanout(Node_Base* node);
  void ReportUnstable();
  void OnDependentsBuilt() {}
  void TraceHook() {}

  Manager* manager_;
  const std::vector<std::string>* traceNames_;
  int cycleCount_ = 0;
  bool warned_ = false;
  std::vector<bool> clockPending_;
  std::vector<Node_Base*> nodes_;
  std::vector<Node_Base*> designInputs_;
  std::vector<Node_Base*> nodesById_;
  // The nodes each driver feeds, by the driver's registry index; an empty list
  // means no entry.
  struct DependentList {
    Node_Base* driver = nullptr;
    std::vector<Node_Base*> nodes;
  };
  std::vector<DependentList> dependents_;
  bool initialised_ = false;
  int evaluationLimit_ = 0;
  int64_t evaluations_ = 0;  // 64-bit so an oscillating design always reaches the limit
  MinIdQueue queue_;
};

} // namespace Sim
