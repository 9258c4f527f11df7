// The scheduler's graph analyses: who drives whom, the id exchange that puts
// drivers before the nodes they drive, and the feed-through answers.
#include "sim/node_base.h"
#include "sim/node_perimeter_out.h"
#include "sim/scheduler.h"
#include "support/console.h"

#include <algorithm>
#include <climits>

namespace Sim {

namespace {

const std::vector<Node_Base*> kNoDependents;

} // namespace

void Scheduler::SortInputsByPortOrder(const std::map<std::string, int>& portOrder) {
  // Inputs the host did not name sort last, keeping their registration order.
  const auto position = [&portOrder](const Node_Base* node) -> long long {
    const auto it = portOrder.find(node->GetName());
    return it == portOrder.end() ? LLONG_MAX : it->second;
  };
  std::stable_sort(designInputs_.begin(), designInputs_.end(),
                   [&position](const Node_Base* a, const Node_Base* b) { return position(a) < position(b); });
}

const std::vector<Node_Base*>& Scheduler::DependentsOf(const Node_Base* node) const {
  const int index = node->GetIndex();
  if (index < 0 || static_cast<size_t>(index) >= dependents_.size() || dependents_[index].driver != node)
    return kNoDependents;
  return dependents_[index].nodes;
}

void Scheduler::BuildDependents() {
  dependents_.assign(clockPending_.size(), {});
  // Only this scheduler's nodes can be drivers: a node retired from the
  // registry may still have linked ports, but it is never evaluated.
  for (Node_Base* node : nodes_)
    dependents_[node->GetIndex()].driver = node;

  for (Node_Base* node : nodes_) {
    if (node->GetName() == "(top)")
      continue;
    for (Node_Base* driver : node->GetDrivers()) {
      if (driver == nullptr)
        break;
      const int index = driver->GetIndex();
      if (index < 0 || static_cast<size_t>(index) >= dependents_.size() || dependents_[index].driver != driver)
        continue;
      if (driver->GetName() == "(top)")
        continue;
      dependents_[index].nodes.push_back(node);
    }
  }
}

// A driver takes the id of its smallest-id dependent when that is smaller than
// its own; a driver of a single node does so only when that node drives
// something itself. The pass count is fixed.
void Scheduler::Renumber() {
  for (int pass = 0; pass < 64; ++pass) {
    for (DependentList& entry : dependents_) {
      if (entry.driver == nullptr || entry.nodes.empty())
        continue;
      const size_t m = entry.nodes.size();
      uint32_t best = 2147483647u;
      Node_Base* chosen = nullptr;
      for (Node_Base* candidate : entry.nodes) {
        if (candidate->GetId() < best && (m > 1 || DependentsOf(candidate).size() >= m)) {
          best = candidate->GetId();
          chosen = candidate;
        }
      }
      if (chosen == nullptr || best >= entry.driver->GetId())
        continue;
      chosen->SetId(entry.driver->GetId());
      entry.driver->SetId(best);
    }
  }
}

void Scheduler::OrderFanout() {
  for (DependentList& entry : dependents_) {
    if (entry.driver == nullptr)
      continue;
    std::vector<Node_Base*>& list = entry.nodes;
    for (size_t i = 1; i < list.size(); ++i)
      if (list[i]->GetId() < list[0]->GetId())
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
  std::vector<Node_Base*> stack{node};
  std::vector<Node_Base*> entered{node};
  node->SetVisitCount(1);
  bool found = false;
  while (!stack.empty() && !found) {
    Node_Base* driver = stack.back();
    stack.pop_back();
    for (Node_Base* dependent : DependentsOf(driver)) {
      if (dependent->GetVisitCount() != 0)
        continue;
      if (dynamic_cast<Node_Perimeter_Out*>(dependent) != nullptr) {
        found = true;
        break;
      }
      if (dependent->IsSequential() &&
          !(dependent->HasCombinationalPath() && dependent->IsCombinationalFrom(driver)))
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
  for (const Node_Base* dependent : DependentsOf(node))
    ConsolePrintf(" %s", dependent->GetName().c_str());
  ConsolePrintf("\n");
}

} // namespace Sim
