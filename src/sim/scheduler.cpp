#include "sim/scheduler.h"

namespace Sim {

// Interface in place; the bodies arrive with the node classes.
Scheduler::Scheduler(Manager* manager, const std::vector<std::string>* traceNames)
    : manager_(manager), traceNames_(traceNames) {}

void Scheduler::AddNode(Node_Base*, int) {}
void Scheduler::SetClockPending(int, bool) {}
void Scheduler::Cycle() {}
void Scheduler::Settle() {}
void Scheduler::ResetRun() {}
void Scheduler::SortInputsByPortOrder(const std::map<std::string, int>&) {}
void Scheduler::BuildDependents() {}
void Scheduler::Renumber() {}
void Scheduler::OrderFanout() {}
void Scheduler::ComputeFeedthrough(FeedthroughMap&) {}
bool Scheduler::ReachesOutput(Node_Base*) { return false; }
void Scheduler::DumpDependents(Node_Base*) {}
const std::vector<Node_Base*>& Scheduler::DependentsOf(const Node_Base*) const { return nodes_; }
void Scheduler::Initialise() {}

} // namespace Sim
