#include "sim/node_base.h"

#include "sim/node_constant_sngl.h"
#include "sim/port_constant.h"
#include "sim/port_in.h"
#include "sim/type_labels.h"
#include "support/message_queue.h"

namespace Sim {

Node_Base::Node_Base() = default;

Node_Base::~Node_Base() = default;

Port_Base* Node_Base::FindPort(const std::string& name) {
  Port_Base* port = OwnPort(name);
  if (port != nullptr)
    return port;
  return ReportMissingPort(name);
}

Port_Base* Node_Base::OwnPort(const std::string& name) const {
  const auto found = ports_.find(name);
  return found == ports_.end() ? nullptr : found->second.get();
}

Port_Base* Node_Base::ReportMissingPort(const std::string& name) const {
  QueueMessage(MessageLevel::Error, "Referenced non-existent port name '" + name + "' on '" + TypeLabel() +
                                        "'node '" + name_ + "'. Unable to connect models (using X instead).");
  return TopNode()->UnusedPort();
}

void Node_Base::SetManager(Manager*) {}

Manager* Node_Base::GetManager() const {
  return nullptr;
}

bool Node_Base::IsIdle() const {
  return false;
}

bool Node_Base::HasCombinationalPath() const {
  return false;
}

bool Node_Base::IsCombinationalFrom(Node_Base*) const {
  return false;
}

bool Node_Base::IsDeletable() const {
  return true;
}

std::string Node_Base::TypeLabel() const {
  return Labels::Node_Base;
}

void Node_Base::CreatePorts(const NDB::ParamQuery&) {
  QueueMessage(MessageLevel::InternalError,
               "CreatePorts() reached in abstract class Node_Base. Function should be overridden when creating "
               "node model. Call was on object: " +
                   name_);
}

std::unique_ptr<std::string> Node_Base::Describe() const {
  return nullptr;
}

void Node_Base::OnInputConnected(Port_In*) {}

void Node_Base::PreSchedule() {}

bool Node_Base::ClockHook() {
  return false;
}

void Node_Base::ResetHook() {}

void Node_Base::PreDelete() {}

std::unique_ptr<Port_Base> Node_Base::NewInputPort(const std::string& name, int width, int kind) {
  if (width >= 32)
    return std::make_unique<Port_In>(name, this, width, kind);
  return std::make_unique<Port_In_Int>(name, this, width, kind);
}

bool Node_Base::HashFlag() const {
  return false;
}

namespace {

template <typename T>
void EraseFirst(std::vector<T*>& list, const T* item) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == item) {
      list.erase(it);
      return;
    }
  }
}

} // namespace

Port_Base* Node_Base::AddPort(std::unique_ptr<Port_Base> port) {
  if (!port) {
    QueueMessage(MessageLevel::Warning,
                 "Attempted to add null ptr to a port list (INTERNAL ERROR - WILL ATTEMPT TO CONTINUE)");
    return nullptr;
  }
  Port_Base* const added = port.get();
  std::unique_ptr<Port_Base>& slot = ports_[added->GetName()];
  if (slot) {
    // The displaced port leaves the lists (it no longer belongs to the node's
    // interface) but other ports may still read it.
    EraseFirst(inputs_, slot.get());
    EraseFirst(registeredOutputs_, slot.get());
    displacedPorts_.push_back(std::move(slot));
  }
  slot = std::move(port);
  if (added->IsInput())
    inputs_.push_back(added);
  if (added->IsOutput() && added->IsRegistered())
    registeredOutputs_.push_back(added);
  return added;
}

std::vector<Node_Base*> Node_Base::GetDrivers() const {
  std::vector<Node_Base*> drivers;
  drivers.reserve(inputs_.size() + 1);
  for (Port_Base* port : inputs_) {
    // Constant ports count as inputs but read no driver; a null owner would end
    // the list early, so neither is listed.
    const auto* input = dynamic_cast<const Port_In*>(port);
    if (input == nullptr)
      continue;
    Node_Base* owner = input->GetDriver()->GetOwner();
    if (owner != nullptr)
      drivers.push_back(owner);
  }
  drivers.push_back(nullptr);
  return drivers;
}

bool Node_Base::Clock() {
  bool changed = false;
  for (Port_Base* port : registeredOutputs_)
    changed = port->Latch() || changed;
  return ClockHook() || changed;
}

void Node_Base::Reset() {
  for (Port_Base* port : registeredOutputs_) {
    port->Reset();
    port->Latch();
  }
  ResetHook();
}

std::vector<int> Node_Base::GetInputWidths() const {
  std::vector<int> widths;
  widths.reserve(inputs_.size() + 1);
  for (const Port_Base* port : inputs_)
    widths.push_back(port->GetWidth());
  widths.push_back(0);
  return widths;
}

int Node_Base::NameHash(const std::string& name, bool flag) {
  constexpr size_t kLength = 14;
  std::string text = name;
  // Short names are padded with their own characters, read backwards from the
  // last one and starting over there.
  if (!name.empty() && name.size() < kLength) {
    size_t next = name.size();
    while (text.size() < kLength) {
      next = next == 0 ? name.size() - 1 : next - 1;
      text.push_back(name[next]);
    }
  }
  uint32_t h = 0;
  const size_t stop = text.size() > kLength ? text.size() - kLength : 0;
  for (size_t i = text.size(); i > stop; --i) {
    const auto c = static_cast<int8_t>(text[i - 1]);
    h = (h << 1) ^ static_cast<uint32_t>(static_cast<int32_t>(c));
  }
  h &= 0x1FFFEu;
  return static_cast<int>(h) + (flag ? 1 : 0);
}

void Node_Base::SetNameAndId(const std::string& name, unsigned id) {
  name_ = name;
  id_ = id;
  queued_ = false;
  visitCount_ = 0;
  nameHash_ = NameHash(name, HashFlag());
  successor_ = nullptr;
}

} // namespace Sim
