#include "netdb/simdb.h"

#include "netdb/input.h"
#include "netdb/logfile.h"
#include "netdb/parameter.h"
#include "netdb/port.h"
#include "netdb/slice.h"
#include "support/message_queue.h"

#include <algorithm>

namespace NDB {

namespace {

const char* const kTopName = "(top)";

// The log file the dump is written through.
constexpr int kDumpLogFile = 2;
// Operator codes counted by the usage statistics: 0 .. kUsageCodes - 1.
constexpr int kUsageCodes = 200;

// Walks a node's input ports, whatever the caller does with them.
template <typename Visit>
void ForEachInput(Node& node, Visit visit) {
  struct Walker {
    Visit* visit;
    int Call(Port* port) {
      if (Input* input = port->AsInput())
        (*visit)(*input);
      return 0;
    }
  } walker{&visit};
  node.ForEachPort(MakeMemberCallback(&walker, &Walker::Call));
}

} // namespace

SimDB::SimDB() { CreateTop(); }

SimDB::~SimDB() { DestroyNodes(); }

void SimDB::DestroyNodes() {
  // Inputs orphan their slices as they go, so the order is free. Once inputs
  // were given back, a node holds nothing but arena memory beside its
  // parameters, and its ports may be gone; nodes given back are never read
  // again (their parameters went before them).
  for (Node* node : nodes_) {
    if (!spent_)
      Arena::Destroy(node);
    else if (!parametersDropped_)
      node->DropParameters();
  }
  Arena::Destroy(top_);
  nodes_.clear();
  nodeIndex_.Clear();
  nameIndexes_.clear();
  top_ = nullptr;
  zero_ = nullptr;
  one_ = nullptr;
}

Input* SimDB::NewInput(const InternedName* name, Node* node) {
  return node == top_ ? memory_.New<Input>(name, node) : linkMemory_.New<Input>(name, node);
}

void* SimDB::NodePlace(size_t bytes, size_t alignment) {
  return top_ == nullptr ? memory_.Allocate(bytes, alignment) : nodeMemory_.Allocate(bytes, alignment);
}

Port* SimDB::NewOutput(const InternedName* name, Node* node) {
  return node == top_ ? memory_.New<Port>(name, node) : nodeMemory_.New<Port>(name, node);
}

Slice* SimDB::NewSlice(Port* source, Input* dest, int sourceLow) {
  if (source->AsInput() != nullptr && source->GetNode() != top_)
    keepLinked_ = true;
  if (dest->GetNode() == top_)
    return memory_.New<Slice>(source, dest, sourceLow);
  return linkMemory_.New<Slice>(source, dest, sourceLow);
}

void SimDB::Linked(const Node& node) {
  if (!giveBackLinked_ || keepLinked_ || &node == top_)
    return;
  // Decided at the first call: the counts cover every node's links.
  if (!spent_ && parametersDropped_) {
    nodesGo_ = true;
    CountLinkReads();
  }
  spent_ = true;
  const bool nodesGo = nodesGo_;
  // A port given back is forgotten by its node, whose list may outlive it.
  for (Port*& port : node.ports_) {
    Input* input = port->AsInput();
    if (input == nullptr)
      continue;
    for (const Slice* slice : input->slices_) {
      Node* source = nodesGo ? slice->GetSource()->GetNode() : nullptr;
      linkMemory_.Done(slice);
      if (source != nullptr && source != top_)
        LinkRead(source);
    }
    linkMemory_.Done(input);
    if (nodesGo)
      port = nullptr;
  }
  if (nodesGo)
    LinkRead(const_cast<Node*>(&node));
}

void SimDB::CountLinkReads() {
  for (Node* node : nodes_)
    node->linkReads_ = 1;
  for (Node* node : nodes_)
    ForEachInput(*node, [this](Input& input) {
      for (const Slice* slice : input.slices_) {
        Node* source = slice->GetSource()->GetNode();
        if (source != top_)
          ++source->linkReads_;
      }
    });
}

void SimDB::LinkRead(Node* node) {
  if (--node->linkReads_ != 0)
    return;
  // The list is rarely in the caches (lists that grew reuse storage anywhere
  // in the arena): fetched now, read when the node's turn comes.
  node->FetchPortList();
  Node*& slot = going_[goingAt_];
  goingAt_ = (goingAt_ + 1) % kGoingDelay;
  Node* const due = slot;
  slot = node;
  if (due != nullptr)
    GiveBackNode(due);
}

void SimDB::GiveBackNode(Node* node) {
  // Only its output ports are left in the list: its inputs went with its link.
  for (const Port* port : node->ports_)
    if (port != nullptr)
      nodeMemory_.Done(port);
  nodeMemory_.Done(node);
}

void SimDB::DropParameters() {
  for (Node* node : nodes_)
    if (node != top_)
      node->DropParameters();
  parameterMemory_.Release();
  parametersDropped_ = true;
}

NodeNameIndexes& SimDB::NameIndexesOf(const Node* node) {
  std::unique_ptr<NodeNameIndexes>& indexes = nameIndexes_[node];
  if (indexes == nullptr)
    indexes = std::make_unique<NodeNameIndexes>();
  return *indexes;
}

void SimDB::DropNameIndexes(const Node* node) { nameIndexes_.erase(node); }

const InternedName* SimDB::InternName(std::string_view text) { return interned_.Intern(text); }

void SimDB::CreateTop() {
  top_ = Node::Make(kTopName, this);
  zero_ = top_->NewPort("(zero)", Port::kOutput);
  one_ = top_->NewPort("(one)", Port::kOutput);
}

Node* SimDB::NewNode(std::string_view name) {
  if (Node* existing = GetNode(name)) {
    QueueMessage(MessageLevel::Error, "Namespace collision when creating node. Name:" + std::string(name));
    return existing;
  }
  Node* node = Node::Make(name, this);
  nodes_.push_back(node);
  nodeIndex_.Add(nodes_.size() - 1, nodes_);
  return node;
}

void SimDB::DeleteNode(Node*& node) {
  if (node == nullptr)
    return;
  const size_t found = nodeIndex_.Find(node->GetName(), nodes_);
  if (found == NodeIndex::kNone || nodes_[found] != node) {
    QueueMessage(MessageLevel::InternalError,
                 "Attempted to delete node using a pointer that wasn't in the inventory. Node list corrupted?");
    return;
  }
  // Its own slices go first so their sources' fanouts drop; then no slice
  // anywhere may keep pointing at one of its ports.
  ForEachInput(*node, [](Input& input) { input.DeleteAllSlices(); });
  RemoveSlicesFrom(node);
  nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(found));
  // The later nodes moved up one place.
  nodeIndex_.Rebuild(nodes_);
  Arena::Destroy(node);
  node = nullptr;
}

void SimDB::RemoveSlicesFrom(const Node* node) {
  ForEachInput(*top_, [node](Input& input) { input.DeleteSlicesFrom(node); });
  for (Node* other : nodes_)
    ForEachInput(*other, [node](Input& input) { input.DeleteSlicesFrom(node); });
}

Node* SimDB::GetNode(std::string_view name) const {
  const size_t found = nodeIndex_.Find(name, nodes_);
  return found == NodeIndex::kNone ? nullptr : nodes_[found];
}

void SimDB::ForEachNode(const MemberCallback<Node*>& walk) const {
  for (size_t i = 0; i < nodes_.size(); ++i)
    walk(nodes_[i]);
}

void SimDB::Reset() {
  DestroyNodes();
  interned_.Clear();
  memory_.Release();
  parameterMemory_.Release();
  linkMemory_.Release();
  nodeMemory_.Release();
  giveBackLinked_ = false;
  parametersDropped_ = false;
  nodesGo_ = false;
  keepLinked_ = false;
  spent_ = false;
  std::fill(std::begin(going_), std::end(going_), nullptr);
  goingAt_ = 0;
  clocks_.clear();
  clockIndex_.clear();
  clockCount_ = 0;
  CreateTop();
}

Port* SimDB::GetZero() const { return zero_; }

Port* SimDB::GetOne() const { return one_; }

Port* SimDB::NewDesignInput(const std::string& name) { return top_->NewPort(name, Port::kOutput); }

Port* SimDB::NewDesignOutput(const std::string& name) { return top_->NewPort(name, Port::kInput); }

Port* SimDB::GetTopPort(const std::string& name) const { return top_->GetPort(name); }

void SimDB::ForEachTopPort(const MemberCallback<Port*>& walk) const { top_->ForEachPort(walk); }

void SimDB::SetTopParameter(const std::string& name, const std::string& value) {
  top_->SetParameter(name, ParamValue(value));
}

std::string SimDB::GetTopParameterString(const std::string& name) const {
  const Parameter* parameter = top_->GetParameter(name);
  return parameter == nullptr ? "" : parameter->GetValue().ToString();
}

int SimDB::AddClock(const std::string& name) {
  const int known = GetClockNumber(name);
  if (known != 0) {
    QueueMessage(MessageLevel::Warning,
                 "Attemped to create clocks with duplicate names. Proceeding, assuming the clocks ARE IDENTICAL.");
    return known;
  }
  SetClock(name, ++clockCount_);
  return clockCount_;
}

void SimDB::SetClock(const std::string& name, int number) {
  const auto found = clockIndex_.find(name);
  if (found != clockIndex_.end()) {
    clocks_[found->second].second = number;
    return;
  }
  clockIndex_.emplace(name, clocks_.size());
  clocks_.emplace_back(name, number);
}

int SimDB::GetClockNumber(const std::string& name) const {
  const auto found = clockIndex_.find(name);
  return found == clockIndex_.end() ? 0 : clocks_[found->second].second;
}

bool SimDB::Dump(const std::string& path) const {
  if (logfile_open(kDumpLogFile, path, false))
    return true;
  logfile_printf("DUMP OF DESIGN NETLIST DB\n");
  logfile_printf("Clocks:");
  logfile_indent(1);
  for (const auto& clock : clocks_)
    logfile_printf("clock #%d: '%s'", clock.second, clock.first.c_str());
  logfile_outdent(1);
  logfile_printf("%s", "");
  LogTypeUsage();
  logfile_printf("%s", "");
  logfile_printf("Design I/O:");
  logfile_indent(1);
  top_->Dump();
  logfile_outdent(1);
  logfile_printf("%s", "");
  logfile_printf("Nodes (%d total):", NodeCount());
  logfile_indent(1);
  for (const Node* node : nodes_)
    node->Dump();
  logfile_outdent(1);
  logfile_printf("Dump complete.");
  logfile_close_all();
  return false;
}

void SimDB::LogTypeUsage() const {
  // Codes outside the table are left out of the counts and the total.
  std::vector<int> typeCounts(kUsageCodes, 0);
  for (const Node* node : nodes_) {
    const int code = node->OperatorCode().Get();
    if (code >= 0 && code < kUsageCodes)
      ++typeCounts[code];
  }
  logfile_printf("Node Usage by Type:");
  int total = 0;
  for (int code = 0; code < kUsageCodes; ++code) {
    if (typeCounts[code] == 0)
      continue;
    logfile_printf("  type %3d  times %d", code, typeCounts[code]);
    total += typeCounts[code];
  }
  logfile_printf("  Grand Total: %d", total);
}

} // namespace NDB
