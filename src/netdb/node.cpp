#include "netdb/node.h"

#include "netdb/db_format.h"
#include "netdb/input.h"
#include "netdb/logfile.h"
#include "netdb/parameter.h"
#include "netdb/port.h"
#include "support/message_queue.h"

namespace NDB {

namespace {

// The constant ports of (top) are made by the database itself, never stored.
bool IsConstantPortName(const std::string& name) { return name == "(zero)" || name == "(one)"; }

bool IsSaneWidth(int width) { return width >= 0 && width <= DbFormat::kMaxBitPosition; }

} // namespace

Node::Node(const std::string& name, SimDB* owner) : owner_(owner), name_(name) {}

Node::~Node() = default;

Port* Node::NewPort(const std::string& name, int direction) {
  if (Port* existing = GetPort(name)) {
    QueueMessage(MessageLevel::Error,
                 "Encountered duplicate port name '" + name + "' on node '" + name_ + "'. Ports require unique names.");
    return existing;
  }
  std::unique_ptr<Port> port;
  if (direction == Port::kInput)
    port = std::make_unique<Input>(name, this);
  else if (direction == Port::kOutput)
    port = std::make_unique<Port>(name, this);
  else {
    QueueMessage(MessageLevel::InternalError, "Unrecognized Port direction code in NewPort.");
    return nullptr;
  }
  Port* created = port.get();
  ports_.emplace(name, std::move(port));
  return created;
}

Port* Node::GetPort(const std::string& name) const {
  const auto found = ports_.find(name);
  return found == ports_.end() ? nullptr : found->second.get();
}

void Node::ForEachPort(const MemberCallback<Port*>& walk) const {
  for (const auto& entry : ports_)
    walk(entry.second.get());
}

Parameter* Node::SetParameter(const std::string& name, const ParamValue& value) {
  auto parameter = std::make_unique<Parameter>(name, this);
  parameter->SetValue(value);
  const auto found = paramIndex_.find(name);
  if (found != paramIndex_.end()) {
    // Replaced in place, so the table keeps the order names were first set.
    params_[found->second] = std::move(parameter);
    return params_[found->second].get();
  }
  paramIndex_.emplace(name, params_.size());
  params_.push_back(std::move(parameter));
  return params_.back().get();
}

Parameter* Node::GetParameter(const std::string& name) const {
  const auto found = paramIndex_.find(name);
  return found == paramIndex_.end() ? nullptr : params_[found->second].get();
}

bool Node::GetParameterValue(const char* name, ParamValue* out) const {
  if (name == nullptr)
    return false;
  const Parameter* parameter = GetParameter(name);
  if (parameter == nullptr)
    return false;
  if (out != nullptr)
    *out = parameter->GetValue();
  return true;
}

void Node::ForEachParameter(const MemberCallback<Parameter*>& walk) const {
  for (size_t i = 0; i < params_.size(); ++i)
    walk(params_[i].get());
}

void Node::Save(DbWriter& writer, std::vector<Slice*>& slices, NameIndexMap& names, int& nextIndex) const {
  writer.WriteString(name_);
  names[name_] = nextIndex++;
  writer.WriteInt(clockDomain_.Get());
  writer.WriteInt(operatorCode_.Get());
  for (const auto& entry : ports_) {
    if (IsConstantPortName(entry.first))
      continue;
    names[entry.first] = nextIndex++;
    entry.second->Save(writer, slices);
  }
  writer.WriteInt(DbFormat::kEndOfPorts);
  for (const auto& parameter : params_)
    parameter->Save(writer);
  writer.WriteBool(true);
}

void Node::Dump() const {
  logfile_printf("NODE '%s'", name_.c_str());
  logfile_printf("operator: %d    clock domain: %d ", operatorCode_.Get(), clockDomain_.Get());
  logfile_indent(1);
  for (const auto& entry : ports_)
    entry.second->Dump();
  for (const auto& parameter : params_)
    parameter->Dump();
  logfile_outdent(1);
  logfile_printf("%s", "");
}

void Node::Load(DbReader& reader, NameList& names) {
  names.push_back(name_);
  clockDomain_ = reader.ReadInt();
  operatorCode_ = reader.ReadInt();
  for (;;) {
    const int marker = reader.ReadInt();
    if (reader.Failed() || marker == DbFormat::kEndOfPorts)
      break;
    if (marker == DbFormat::kOutputPortMarker)
      LoadPort(reader, names, Port::kOutput);
    else if (marker == DbFormat::kInputPortMarker)
      LoadPort(reader, names, Port::kInput);
    else
      reader.Fail();
  }
  // Every pass consumes bytes or fails, so a file that ends inside the list
  // stops here instead of reading empty parameters forever.
  while (!reader.ReadBool() && !reader.Failed()) {
    const std::string name = reader.ReadString();
    ParamValue value;
    value.Load(reader);
    if (reader.Failed())
      return;
    SetParameter(name, value);
  }
}

void Node::LoadPort(DbReader& reader, NameList& names, int direction) {
  const std::string name = reader.ReadString();
  if (reader.Failed())
    return;
  names.push_back(name);
  Port* port = NewPort(name, direction);
  // A duplicate name of the other kind still has its own fields to skip.
  std::unique_ptr<Port> scratch;
  if (port->Direction() != direction) {
    scratch = direction == Port::kInput ? std::make_unique<Input>(name, this) : std::make_unique<Port>(name, this);
    port = scratch.get();
  }
  port->Load(reader);
  if (!IsSaneWidth(port->Width().Get()))
    reader.Fail();
}

} // namespace NDB
