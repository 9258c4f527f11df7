#include "sim/manager.h"

#include "sim/scheduler.h"

namespace Sim {

// Interface in place; the bodies arrive with the node classes.
Manager::Manager(const std::string& topLevelName) : name_(topLevelName) {
  registry_.push_back({"(top)", nullptr});
  positions_["(top)"] = 0;
}

Manager::~Manager() = default;

Node_Base* Manager::FindNode(const std::string& name) {
  Entry* entry = Lookup(name);
  return entry ? entry->node : nullptr;
}

Manager::Entry* Manager::Lookup(const std::string& name) {
  auto it = positions_.find(name);
  if (it != positions_.end())
    return &registry_[it->second];
  positions_[name] = registry_.size();
  registry_.push_back({name, nullptr});
  return &registry_.back();
}

void Manager::RemoveNode(const std::string&) {}
bool Manager::NoParameters(const char*, NDB::ParamValue*) { return false; }

bool Manager::SetPortIndex(const std::string& name, int index) { return portOrder_.emplace(name, index).second; }

void Manager::SetPortOrder(const std::vector<std::string>& inputNames) {
  for (size_t i = 0; i < inputNames.size(); ++i)
    SetPortIndex(inputNames[i], static_cast<int>(i));
}

void Manager::Run(int) {}
void Manager::QueryFeedthrough(FeedthroughMap&) {}
void Manager::BuildScheduler() {}
void Manager::SetClockPending(int, bool) {}
int Manager::CurrentCycle() const { return -1; }
void Manager::Reset() {}
void Manager::DumpDependents(Node_Base*) {}
unsigned Manager::RegisterNewNode(const std::string&, Node_Base*) { return 0; }
void Manager::DropScheduler() { scheduler_.reset(); }
void Manager::Retire(Node_Base*) {}

} // namespace Sim
