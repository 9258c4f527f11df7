/*
 * Holds one design node: the object is placed in the database's arena with its name's characters
 * and a zero byte right after it. Ports and parameters live in small lists that are searched in
 * place; when a list grows past kUnindexedNames entries, a name index kept by the owning SimDB is
 * filled and then updated on each addition. Ports are sorted lazily: an out-of-order addition
 * clears portsSorted_, and the next walk, save or dump sorts them. Save and Load write and read
 * one node record of the model file, and Load goes through NewPort and SetParameter, so duplicates
 * and indexes are handled exactly as for built nodes.
 */
#include "netdb/node.h"

#include "netdb/db_format.h"
#include "netdb/input.h"
#include "netdb/logfile.h"
#include "netdb/parameter.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "support/arena.h"
#include "support/message_queue.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace NDB {

namespace {

// The constant ports of (top) are made by the database itself, never stored.
// Views compare their lengths first: most names differ from both at once.
bool IsConstantPortName(std::string_view name) {
  return name == std::string_view("(zero)") || name == std::string_view("(one)");
}

// A loaded width outside 0 .. kMaxBitPosition marks the reader failed.
bool IsSaneWidth(int width) { return width >= 0 && width <= DbFormat::kMaxBitPosition; }

// Up to this many ports or parameters a node is searched in place.
constexpr size_t kUnindexedNames = 16;
// Byte-wise comparison of names, giving the order ForEachPort promises.
bool ByName(const Port* a, const Port* b) { return a->GetName() < b->GetName(); }

} // namespace

Node::Node(size_t nameSize, SimDB* owner) : owner_(owner), nameSize_(static_cast<uint32_t>(nameSize)) {}

Node* Node::Make(std::string_view name, SimDB* owner) {
  static_assert(sizeof(Node) % alignof(Node) == 0, "the name starts right after the node");
  // One block holds the node, the name and a zero byte; the name "alu" asks for sizeof(Node) + 4
  // bytes.
  void* memory = owner->NodePlace(sizeof(Node) + name.size() + 1, alignof(Node));
  Node* node = new (memory) Node(name.size(), owner);
  // node + 1 is the first byte past the object, where NameText reads the name.
  char* text = reinterpret_cast<char*>(node + 1);
  std::memcpy(text, name.data(), name.size());
  text[name.size()] = '\0';
  return node;
}

Node::~Node() {
  // Only destructors run here; the memory belongs to the owner's arena.
  for (Port* port : ports_)
    DestroyPort(port);
  for (Parameter* parameter : params_)
    Arena::Destroy(parameter);
  // Only a node that once asked for its indexes has an entry for the database to drop.
  if (hasIndexes_)
    owner_->DropNameIndexes(this);
}

Port* Node::NewPort(const std::string& name, int direction) {
  // The same duplicate handling as the interned overload, done before the name is interned.
  if (Port* existing = GetPort(name)) {
    QueueMessage(MessageLevel::Error, "Encountered duplicate port name '" + name + "' on node '" +
                                          std::string(GetName()) + "'. Ports require unique names.");
    return existing;
  }
  return NewPort(owner_->InternName(name), direction);
}

Port* Node::NewPort(const InternedName* name, int direction) {
  if (Port* existing = GetPort(name->text)) {
    const std::string& text = name->text;
    QueueMessage(MessageLevel::Error, "Encountered duplicate port name '" + text + "' on node '" +
                                          std::string(GetName()) + "'. Ports require unique names.");
    return existing;
  }
  // Checked after the duplicate test, so a taken name returns the existing port whatever the
  // direction.
  if (direction != Port::kInput && direction != Port::kOutput) {
    QueueMessage(MessageLevel::InternalError, "Unrecognized Port direction code in NewPort.");
    return nullptr;
  }
  Port* port = MakePort(name, direction);
  // The flag survives only while each new name sorts after the last: adding "b" after "a" keeps
  // it, adding "a" after "b" clears it. Equal names never reach here.
  if (!ports_.empty() && portsSorted_ && !ByName(ports_.back(), port))
    portsSorted_ = false;
  // The list grows in the owner's arena.
  ports_.push_back(port, &owner_->Memory());
  // The seventeenth port fills the index from the whole list; each later port is added on its own.
  if (ports_.size() == kUnindexedNames + 1) {
    auto& index = Indexes().ports;
    for (Port* known : ports_)
      index.emplace(known->GetName(), known);
  } else if (PortsIndexed()) {
    Indexes().ports.emplace(port->GetName(), port);
  }
  return port;
}

bool Node::PortsIndexed() const { return ports_.size() > kUnindexedNames; }

bool Node::ParametersIndexed() const { return params_.size() > kUnindexedNames; }

NodeNameIndexes& Node::Indexes() const {
  // Marks the node so that its destructor asks the database to drop the indexes.
  hasIndexes_ = true;
  return owner_->NameIndexesOf(this);
}

void Node::DestroyPort(Port* port) {
  // A null port is allowed, because LoadPort passes its scratch port even when none was made.
  if (Input* input = port != nullptr ? port->AsInput() : nullptr)
    input->~Input();
  else if (port != nullptr)
    port->~Port();
}

bool Node::IsSavedPort(const Port* port) { return !IsConstantPortName(port->GetName()); }

Port* Node::MakePort(const InternedName* name, int direction) {
  // Any direction other than kInput makes an output; NewPort rejects unknown codes before calling.
  if (direction == Port::kInput)
    return owner_->NewInput(name, this);
  return owner_->NewOutput(name, this);
}

Port* Node::GetPort(std::string_view name) const {
  if (PortsIndexed()) {
    const auto& ports = Indexes().ports;
    const auto found = ports.find(name);
    return found == ports.end() ? nullptr : found->second;
  }
  for (Port* port : ports_)
    if (port->GetName() == name)
      return port;
  return nullptr;
}

Port* Node::GetPort(const InternedName* name) const {
  // The index is keyed by text, so an indexed node looks the name up by its text.
  if (PortsIndexed())
    return GetPort(name->text);
  for (Port* port : ports_)
    if (port->NameEntry() == name)
      return port;
  return nullptr;
}

void Node::SortPorts() const {
  if (portsSorted_)
    return;
  // The list is mutable, so a const walk or save can reorder it.
  std::sort(ports_.begin(), ports_.end(), ByName);
  portsSorted_ = true;
}

void Node::ForEachPort(const MemberCallback<Port*>& walk) const {
  SortPorts();
  // Indexed: a walk that adds ports must not invalidate the loop.
  for (size_t i = 0; i < ports_.size(); ++i)
    walk(ports_[i]);
}

Parameter* Node::SetParameter(const std::string& name, const ParamValue& value) {
  const std::string& text = value.GetText();
  // An empty text is filed as null, and the value then stands for its number.
  return SetParameter(owner_->InternName(name), value.GetInt(), text.empty() ? nullptr : owner_->InternName(text));
}

Parameter* Node::SetParameter(const InternedName* name, int number, const InternedName* text) {
  // (top)'s parameters stay when the others go (SimDB::DropParameters).
  Arena& memory = this == owner_->GetTop() ? owner_->Memory() : owner_->parameterMemory_;
  Parameter* parameter = memory.New<Parameter>(name);
  parameter->SetValue(number, text);
  const size_t position = ParameterPosition(name->text);
  // ParameterPosition answers params_.size() for a missing name, so this test tells replacement
  // from addition.
  if (position < params_.size()) {
    // Replaced in place, so the table keeps the order names were first set.
    Arena::Destroy(params_[position]);
    params_[position] = parameter;
    return parameter;
  }
  params_.push_back(parameter, &owner_->Memory());
  // The seventeenth parameter fills the index with every position; later ones add their own.
  if (params_.size() == kUnindexedNames + 1) {
    auto& index = Indexes().params;
    for (size_t i = 0; i < params_.size(); ++i)
      index.emplace(params_[i]->GetName(), i);
  } else if (ParametersIndexed()) {
    // The new parameter is last, so its position is size - 1.
    Indexes().params.emplace(parameter->GetName(), params_.size() - 1);
  }
  return parameter;
}

void Node::DropParameters() {
  // Emptied so that a later seventeenth parameter refills it from scratch; emplace keeps an
  // existing key, so old positions would otherwise survive.
  if (ParametersIndexed())
    Indexes().params.clear();
  for (Parameter* parameter : params_)
    Arena::Destroy(parameter);
  params_.clear();
}

size_t Node::ParameterPosition(std::string_view name) const {
  if (ParametersIndexed()) {
    const auto& params = Indexes().params;
    const auto found = params.find(name);
    return found == params.end() ? params_.size() : found->second;
  }
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i]->GetName() == name)
      return i;
  return params_.size();
}

Parameter* Node::GetParameter(const std::string& name) const {
  const size_t position = ParameterPosition(name);
  return position < params_.size() ? params_[position] : nullptr;
}

bool Node::GetParameterValue(const char* name, ParamValue* out) const {
  if (name == nullptr)
    return false;
  // Builds a std::string from the C string for the lookup.
  const Parameter* parameter = GetParameter(name);
  if (parameter == nullptr)
    return false;
  if (out != nullptr)
    *out = parameter->GetValue();
  return true;
}

void Node::ForEachParameter(const MemberCallback<Parameter*>& walk) const {
  for (size_t i = 0; i < params_.size(); ++i)
    walk(params_[i]);
}

void Node::Save(DbWriter& writer, int64_t& sliceCount, int& nextIndex) const {
  writer.WriteString(GetName());
  // The node's name takes one index, then each saved port's name takes the next: with nextIndex 5
  // and two saved ports, the node gets 5, the ports 6 and 7, and nextIndex ends at 8.
  saveIndex_ = nextIndex++;
  writer.WriteInt(clockDomain_.Get());
  writer.WriteInt(operatorCode_.Get());
  // Sorted before writing, so the file lists ports in name order and loading never needs to sort.
  SortPorts();
  for (const Port* port : ports_) {
    if (!IsSavedPort(port))
      continue;
    // The number is filed on the interned name entry, not on the port.
    port->NameEntry()->saveIndex = nextIndex++;
    port->Save(writer, sliceCount);
  }
  // After the port list come the parameters, each preceded by false, then true.
  writer.WriteInt(DbFormat::kEndOfPorts);
  for (const Parameter* parameter : params_)
    parameter->Save(writer);
  writer.WriteBool(true);
}

void Node::Dump() const {
  logfile_printf("NODE '%s'", NameText());
  logfile_printf("operator: %d    clock domain: %d ", operatorCode_.Get(), clockDomain_.Get());
  logfile_indent(1);
  SortPorts();
  for (const Port* port : ports_)
    port->Dump();
  for (const Parameter* parameter : params_)
    parameter->Dump();
  logfile_outdent(1);
  // An empty line separates nodes in the log.
  logfile_printf("%s", "");
}

void Node::Load(DbReader& reader, LoadNames& names) {
  // Added before reading, so the name list follows the file's order.
  names.AddNode(this);
  clockDomain_ = reader.ReadInt();
  operatorCode_ = reader.ReadInt();
  for (;;) {
    const int marker = reader.ReadInt();
    // A failed read also ends the loop, so truncated data cannot repeat it forever.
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
    const InternedName* name = owner_->InternName(reader.ReadStringView());
    // The value's own form: the number, then the text (characters after a
    // zero byte dropped, as a value's load drops them).
    const int number = reader.ReadInt();
    const std::string_view text = reader.ReadStringView();
    // Checked before SetParameter, so a truncated record files nothing.
    if (reader.Failed())
      return;
    SetParameter(name, number, text.empty() ? nullptr : owner_->InternName(text));
  }
}

void Node::LoadPort(DbReader& reader, LoadNames& names, int direction) {
  const std::string_view text = reader.ReadStringView();
  // A name that failed to read creates no port.
  if (reader.Failed())
    return;
  const InternedName* name = owner_->InternName(text);
  // On a repeated name, the port that has it already: the one its text finds.
  Port* port = NewPort(name, direction);
  names.AddPort(port);
  // A duplicate name of the other kind still has its own fields to skip.
  Port* scratch = nullptr;
  // A same-direction duplicate takes the record's fields itself; one of the other direction hands
  // them to a throwaway port.
  if (port->Direction() != direction)
    port = scratch = MakePort(name, direction);
  port->Load(reader);
  // Checks whichever port took the record.
  if (!IsSaneWidth(port->Width().Get()))
    reader.Fail();
  // Null unless a scratch port was made.
  DestroyPort(scratch);
}

} // namespace NDB
