#include "sim/scheduler.h"

#include "sim/manager.h"
#include "sim/node_base.h"
#include "sim/node_perimeter_in.h"
#include "support/message_queue.h"

#include <algorithm>
#include <climits>

namespace Sim {

Scheduler::Scheduler(Manager* manager, const std::vector<std::string>* traceNames)
    : manager_(manager), traceNames_(traceNames) {}

void Scheduler::AddNode(Node_Base* node, int registryIndex) {
  nodes_.push_back(node);
  node->SetIndex(registryIndex);
  // The (top) constant node is a perimeter input by type but no design input.
  if (dynamic_cast<Node_Perimeter_In*>(node) != nullptr && node->GetName() != "(top)")
    designInputs_.push_back(node);
  node->SetManager(manager_);
  if (registryIndex >= 0 && static_cast<size_t>(registryIndex) < clockPending_.size())
    clockPending_[registryIndex] = !node->IsIdle();
}

void Scheduler::SetClockPending(int registryIndex, bool pending) {
  if (registryIndex < 0 || static_cast<size_t>(registryIndex) >= clockPending_.size())
    return;
  clockPending_[registryIndex] = pending;
}

void Scheduler::Initialise() {
  // Ids are unique and bounded by the largest one handed out, which may exceed
  // the registry's size when a node replaced another of the same name.
  size_t slots = clockPending_.size() + 1;
  for (const Node_Base* node : nodes_)
    slots = std::max<size_t>(slots, size_t{node->GetId()} + 1);
  nodesById_.assign(slots, nullptr);
  queue_.Reset(slots);

  BuildDependents();
  OnDependentsBuilt();
  Renumber();
  OrderFanout();

  for (Node_Base* node : nodes_) {
    nodesById_[node->GetId()] = node;
    std::vector<Node_Base*>& deps = dependents_[node->GetIndex()].nodes;
    std::vector<Node_Base*>& fanout = node->Fanout();
    if (deps.size() == 1) {
      node->SetSuccessor(deps.front());
      fanout.clear();
    } else {
      node->SetSuccessor(nullptr);
      fanout = std::move(deps);
    }
    deps.clear();
    Queue(node);
  }
  dependents_.clear();

  evaluationLimit_ = EvaluationLimitFor(nodes_.size());
  initialised_ = true;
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

void Scheduler::ClockStep() {
  for (Node_Base* node : nodes_)
    if (clockPending_[node->GetIndex()] && node->Clock())
      QueueSuccessors(node);
}

void Scheduler::Propagate() {
  for (Node_Base* input : designInputs_)
    if (!input->IsIdle())
      Queue(input);
  evaluations_ = 0;
  while (!queue_.Empty()) {
    Node_Base* node = nodesById_[queue_.PopMin()];
    node->SetQueued(false);
    if (node->Evaluate())
      QueueSuccessors(node);
    if (++evaluations_ > evaluationLimit_)
      ReportUnstable();
  }
}

void Scheduler::Queue(Node_Base* node) {
  if (node->IsQueued())
    return;
  node->SetQueued(true);
  queue_.Push(node->GetId());
}

void Scheduler::QueueSuccessors(Node_Base* node) {
  if (Node_Base* successor = node->GetSuccessor()) {
    Queue(successor);
    return;
  }
  ScheduleFanout(node);
}

void Scheduler::ScheduleFanout(Node_Base* node) {
  for (Node_Base* dependent : node->Fanout())
    Queue(dependent);
}

void Scheduler::ReportUnstable() {
  if (!warned_) {
    QueueMessage(MessageLevel::Warning,
                 "Design may contain an unstable concurrent logic loop; nodes did not converge to stable values "
                 "within reasonable time.");
    QueueMessage(MessageLevel::Info,
                 "Simulation speed and results may be affected. This warning will only be displayed once.");
  }
  // The drained nodes keep their queued flag, so they are never queued again.
  std::string list;
  while (!queue_.Empty()) {
    const uint32_t id = queue_.PopMin();
    if (!warned_ && nodesById_[id] != nullptr)
      list += " " + nodesById_[id]->GetName();
  }
  if (warned_)
    return;
  QueueMessage(MessageLevel::Info, "The following nodes may be unstable: " + list);
  warned_ = true;
}

} // namespace Sim
