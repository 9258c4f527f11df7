#include "sim/node_base.h"

#include "sim/manager.h"
#include "sim/node_constant_sngl.h"
#include "sim/port_constant.h"
#include "sim/port_in.h"
#include "sim/port_names.h"
#include "sim/scheduler.h"
#include "sim/type_labels.h"
#include "support/message_queue.h"

#include <utility>

namespace Sim {

namespace {

// Set by MakeIn just before the node's constructor runs, taken by it at once.
thread_local const NodeArenas* constructionArenas = nullptr;

} // namespace

void Node_Base::ConstructIn(const NodeArenas* arenas) { constructionArenas = arenas; }

Node_Base::Details::Details(const NodeArenas* nodeArenas) : arenasOrRare(reinterpret_cast<uintptr_t>(nodeArenas)) {}

Node_Base::Details::~Details() {
  Links* block = LinksBlock();
  if (Arenas() != nullptr)
    Arena::Destroy(block);
  else
    delete block;
  delete RareBlock();
}

Node_Base::Details::Rare& Node_Base::Details::RareFields() {
  if (Rare* block = RareBlock())
    return *block;
  auto* block = new Rare();
  block->arenas = Arenas();
  arenasOrRare = reinterpret_cast<uintptr_t>(block) | kRareBlock;
  return *block;
}

Node_Base::Details::Links& Node_Base::Details::LinkFields() {
  if (Links* block = LinksBlock())
    return *block;
  const NodeArenas* arenas = Arenas();
  Links* block = arenas != nullptr ? arenas->details->New<Links>() : new Links();
  if ((links & kSuccessorOnly) != 0)
    block->successor = reinterpret_cast<Node_Base*>(links & ~kSuccessorOnly);
  links = reinterpret_cast<uintptr_t>(block);
  return *block;
}

Node_Base::Node_Base() {
  const NodeArenas* arenas = std::exchange(constructionArenas, nullptr);
  details_ = arenas != nullptr ? arenas->details->New<Details>(arenas) : new Details(nullptr);
}

Node_Base* Node_Base::GetSuccessor() const {
  const uintptr_t links = details_->links;
  if ((links & Details::kSuccessorOnly) != 0)
    return reinterpret_cast<Node_Base*>(links & ~Details::kSuccessorOnly);
  const Details::Links* block = details_->LinksBlock();
  return block != nullptr ? block->successor : nullptr;
}

void Node_Base::SetSuccessor(Node_Base* successor) {
  if (Details::Links* block = details_->LinksBlock()) {
    block->successor = successor;
    return;
  }
  // Nodes are aligned, so the low bit is free for the mark.
  details_->links = successor != nullptr ? reinterpret_cast<uintptr_t>(successor) | Details::kSuccessorOnly : 0;
}

const Node_Base::FanoutList& Node_Base::Fanout() const {
  static const FanoutList none;
  if (FanoutLeftToAsk()) {
    const auto* manager = reinterpret_cast<const Manager*>(details_->links & ~Details::kFanoutOnAsk);
    if (Scheduler* scheduler = manager->GetScheduler())
      scheduler->FileFanouts();
    if (FanoutLeftToAsk())
      return none;
  }
  const Details::Links* block = details_->LinksBlock();
  return block != nullptr ? block->fanout : none;
}

void Node_Base::ClearFanout() {
  if (FanoutLeftToAsk())
    details_->links = 0;
  if (Details::Links* block = details_->LinksBlock())
    block->fanout.clear();
}

bool Node_Base::LeaveFanoutToAsk(Manager* manager) {
  if (details_->LinksBlock() != nullptr)
    return false;
  // Managers are aligned, so the low bits are free for the mark.
  details_->links = reinterpret_cast<uintptr_t>(manager) | Details::kFanoutOnAsk;
  return true;
}

void Node_Base::AddFanout(Node_Base* node) { details_->LinkFields().fanout.push_back(node, DetailArena()); }

Node_Base::~Node_Base() {
  // The ports ask their owner where they live, so they go while it still knows.
  if (Details::Rare* rare = details_->RareBlock())
    rare->displacedPorts.clear();
  // A registered output in the input run as well goes with that run.
  for (Port_Base* port : details_->ports.RunOf(PortTable::kRegistered))
    if (!port->IsInput())
      DestroyPort(port);
  for (Port_Base* port : details_->ports.RunOf(PortTable::kInputs))
    DestroyPort(port);
  for (Port_Base* port : details_->ports.RunOf(PortTable::kOthers))
    DestroyPort(port);
  details_->ports.Clear();
  if (InArena())
    Arena::Destroy(details_);
  else
    delete details_;
}

void Node_Base::Destroy(Node_Base* node) {
  if (node == nullptr)
    return;
  if (node->InArena())
    node->~Node_Base();
  else
    delete node;
}

void DestroyPort(Port_Base* port) {
  if (port == nullptr)
    return;
  const Node_Base* owner = port->GetOwner();
  if (owner != nullptr && owner->InArena())
    Arena::Destroy(port);
  else
    delete port;
}

void Node_Base::AddHotAddresses(std::vector<uintptr_t>& addresses, bool) const {
  // A node's own fields follow the few of Node_Base, in its first line or the
  // next; a narrow port's hot words lie within its first 56 bytes.
  const auto start = reinterpret_cast<uintptr_t>(this);
  addresses.push_back(start);
  addresses.push_back(start + 63);
  for (const Port_Base* port : PortEntries()) {
    addresses.push_back(reinterpret_cast<uintptr_t>(port));
    addresses.push_back(reinterpret_cast<uintptr_t>(port) + 55);
    // Input and not output: a Port_In (constant ports answer both).
    if (!port->IsInput() || port->IsOutput())
      continue;
    const Port_Base* driver = static_cast<const Port_In*>(port)->GetDriver();
    const uint32_t* word = driver != nullptr ? driver->LowWordAddress() : nullptr;
    if (word != nullptr)
      addresses.push_back(reinterpret_cast<uintptr_t>(word));
  }
}

Port_Base* Node_Base::FindPort(const std::string& name) {
  Port_Base* port = OwnPort(name);
  if (port != nullptr)
    return port;
  return ReportMissingPort(name);
}

Port_Base* Node_Base::OwnPort(const std::string& name) const { return OwnPortShared(FindPortName(name)); }

Port_Base* Node_Base::OwnPortShared(const std::string* shared) const { return PortNamed(shared); }

// Every FindPort looks among the node's own ports first, so a port found
// there is what FindPort would answer.
Port_Base* Node_Base::FindPortShared(const std::string* shared, const std::string& name) {
  Port_Base* port = OwnPortShared(shared);
  return port != nullptr ? port : FindPort(name);
}

Port_Base* Node_Base::PortNamed(const std::string* name) const {
  if (name == nullptr)
    return nullptr;
  const Details::Rare* rare = details_->RareBlock();
  if (rare != nullptr && !rare->portIndex.empty()) {
    const auto& index = rare->portIndex;
    const auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
  }
  for (Port_Base* port : PortEntries())
    if (&port->GetName() == name)
      return port;
  return nullptr;
}

Port_Base* Node_Base::ReportMissingPort(const std::string& name) const {
  QueueMessage(MessageLevel::Error, "Referenced non-existent port name '" + name + "' on '" + TypeLabel() + "'node '" +
                                        GetName() + "'. Unable to connect models (using X instead).");
  return TopNode()->UnusedPort();
}

void Node_Base::SetManager(Manager*) {}

Manager* Node_Base::GetManager() const { return nullptr; }

bool Node_Base::IsIdle() const { return false; }

bool Node_Base::HasCombinationalPath() const { return false; }

bool Node_Base::IsCombinationalFrom(Node_Base*) const { return false; }

bool Node_Base::IsDeletable() const { return true; }

std::string Node_Base::TypeLabel() const { return Labels::Node_Base; }

void Node_Base::CreatePorts(const NDB::ParamQuery&) {
  QueueMessage(MessageLevel::InternalError,
               "CreatePorts() reached in abstract class Node_Base. Function should be overridden when creating "
               "node model. Call was on object: " +
                   GetName());
}

std::unique_ptr<std::string> Node_Base::Describe() const { return nullptr; }

void Node_Base::OnInputConnected(Port_In*) {}

void Node_Base::OnInputInverted(Port_In*) {}

void Node_Base::OnReadsMoved() {}

void Node_Base::FollowMovedWords() {
  // Input and not output: a Port_In (constant ports answer both).
  for (Port_Base* port : Inputs())
    if (port != nullptr && port->IsInput() && !port->IsOutput())
      static_cast<Port_In*>(port)->FollowDriver();
  OnReadsMoved();
}

void Node_Base::PreSchedule() {}

bool Node_Base::ClockHook() {
  clockFlags_ |= kDefaultHook;
  return false;
}

void Node_Base::ResetHook() {}

void Node_Base::PreDelete() {}

std::unique_ptr<Port_Base> Node_Base::NewInputPort(const std::string& name, int width, int kind) {
  if (width >= 32)
    return MakePort<Port_In>(name, this, width, kind);
  return MakePort<Port_In_Int>(name, this, width, kind);
}

bool Node_Base::HashFlag() const { return false; }

Port_Base* Node_Base::AddPort(std::unique_ptr<Port_Base> port) {
  if (!port) {
    QueueMessage(MessageLevel::Warning,
                 "Attempted to add null ptr to a port list (INTERNAL ERROR - WILL ATTEMPT TO CONTINUE)");
    return nullptr;
  }
  Port_Base* const added = port.release();
  PortTable& ports = details_->ports;
  const std::string* const name = &added->GetName();
  if (Port_Base* displaced = PortNamed(name)) {
    // The displaced port leaves the table (it no longer belongs to the node's
    // interface) but other ports may still read it.
    ports.Remove(displaced);
    Details::Rare& rare = details_->RareFields();
    rare.displacedPorts.emplace_back(displaced);
    if (!rare.portIndex.empty())
      rare.portIndex[name] = added;
  }
  const bool input = added->IsInput();
  const bool registered = added->IsOutput() && added->IsRegistered();
  if (input)
    ports.Append(PortTable::kInputs, added, DetailArena());
  if (registered)
    ports.Append(PortTable::kRegistered, added, DetailArena());
  if (!input && !registered)
    ports.Append(PortTable::kOthers, added, DetailArena());
  // A linear search serves the few ports of most nodes; wide adapters get an index.
  constexpr size_t kIndexFrom = 16;
  if (Details::Rare* rare = details_->RareBlock(); rare != nullptr && !rare->portIndex.empty()) {
    rare->portIndex.emplace(name, added);
  } else if (ports.Size() >= kIndexFrom) {
    auto& index = details_->RareFields().portIndex;
    for (Port_Base* filed : ports.Entries())
      index.emplace(&filed->GetName(), filed);
  }
  clockFlags_ = static_cast<uint8_t>((clockFlags_ & ~kLatches) | (RegisteredOutputs().empty() ? 0 : kLatches));
  return added;
}

void Node_Base::ReservePorts(size_t ports, size_t) { details_->ports.Reserve(ports, DetailArena()); }

bool Node_Base::ChangesAtOnceFrom(const Node_Base*) const { return true; }

Node_Base* Node_Base::InputDriver(size_t k) const {
  const Port_Base* port = Inputs()[k];
  // Constant ports (inputs that answer as outputs too) read no driver; a
  // null owner would end the list early, so neither is listed.
  if (port->IsOutput())
    return nullptr;
  return static_cast<const Port_In*>(port)->GetDriver()->GetOwner();
}

std::vector<Node_Base*> Node_Base::GetDrivers() const {
  std::vector<Node_Base*> drivers;
  drivers.reserve(Inputs().size() + 1);
  for (size_t k = 0; k != Inputs().size(); ++k)
    if (Node_Base* owner = InputDriver(k))
      drivers.push_back(owner);
  drivers.push_back(nullptr);
  return drivers;
}

bool Node_Base::LatchRegisteredOutputs() {
  bool changed = false;
  for (Port_Base* port : RegisteredOutputs())
    changed = port->Latch() || changed;
  return changed;
}

void Node_Base::Reset() {
  for (Port_Base* port : RegisteredOutputs()) {
    port->Reset();
    port->Latch();
  }
  ResetHook();
}

std::vector<int> Node_Base::GetInputWidths() const {
  std::vector<int> widths;
  widths.reserve(Inputs().size() + 1);
  for (const Port_Base* port : Inputs())
    widths.push_back(port->GetWidth());
  widths.push_back(0);
  return widths;
}

int Node_Base::NameHash(std::string_view name, bool flag) {
  constexpr size_t kLength = 14;
  const size_t n = name.size();
  // The last kLength characters count; short names are padded to kLength
  // with their own characters, read backwards from the last one and starting
  // over there (counted along rather than divided: every node is hashed).
  char padded[kLength];
  std::string_view counted = name.substr(n > kLength ? n - kLength : 0);
  if (n != 0 && n < kLength) {
    std::copy(name.begin(), name.end(), padded);
    size_t back = n;
    for (size_t i = n; i < kLength; ++i) {
      padded[i] = name[--back];
      if (back == 0)
        back = n;
    }
    counted = std::string_view(padded, kLength);
  }
  uint32_t h = 0;
  for (size_t i = counted.size(); i > 0; --i) {
    const auto c = static_cast<int8_t>(counted[i - 1]);
    h = (h << 1) ^ static_cast<uint32_t>(static_cast<int32_t>(c));
  }
  h &= 0x1FFFEu;
  return static_cast<int>(h) + (flag ? 1 : 0);
}

void Node_Base::SetNameAndId(std::string_view name, unsigned id) {
  // A name kept from the registry (KeepName) is not copied.
  if (name.data() != details_->name.Letters()) {
    std::string& own = details_->RareFields().ownName;
    own.assign(NodeName::EncodedSize(name.size()), '\0');
    details_->name = NodeName::Encode(name, own.data());
  }
  id_ = id;
  queued_ = false;
  visitCount_ = 0;
  nameHash_ = NameHash(name, HashFlag());
  SetSuccessor(nullptr);
}

} // namespace Sim
