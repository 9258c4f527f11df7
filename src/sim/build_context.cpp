#include "sim/build_context.h"

#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "sim/adapter_feeder.h"
#include "sim/manager.h"
#include "sim/mgr_new_node.h"
#include "sim/node_adapter.h"
#include "sim/node_downshifter.h"
#include "sim/node_perimeter_in.h"
#include "sim/node_perimeter_out.h"
#include "sim/operator_code_table.h"
#include "sim/port_in.h"
#include "sim/port_names.h"
#include "support/int_to_string.h"
#include "support/message_queue.h"

#include <algorithm>
#include <cstdint>

namespace Sim {

namespace {

const char* const kTop = "(top)";

// A port of (top) that stands for a design input (output port of (top)) or a
// design output (input port); the constant ports are neither.
bool IsDesignPort(const NDB::Port* port, int direction) {
  if (port == nullptr || port->Direction() != direction)
    return false;
  const std::string& name = port->GetName();
  return name != "(one)" && name != "(zero)" && name != "(unused)";
}

// A connection of another width than the cell's port almost always means a
// width parameter is missing from the netlist.
void WarnOnWidthMismatch(const NDB::Input& input, int cellWidth) {
  const int width = input.Width().Get();
  if (width == cellWidth)
    return;
  QueueMessage(MessageLevel::Warning,
               "Connection width differs from the port: " + std::string(input.GetNode()->GetName()) + "." +
                   input.GetName() + " has " + IntToString(cellWidth) + " bits, its connection " + IntToString(width) +
                   " (a width parameter may be missing)");
}

} // namespace

bool BuildContext::CreateNode(NDB::Node* node) {
  if (node == nullptr)
    return true;
  // Registered under its name once made: the index slot is fetched meanwhile.
  manager_->Prefetch(node->GetName());
  const int code = node->OperatorCode().Get();
  const OperatorCodeRow* row = FindOperatorCode(code);
  if (row == nullptr) {
    QueueMessage(MessageLevel::FatalError,
                 "Unrecognized operator code (" + IntToString(code) + ") for DB node " + std::string(node->GetName()));
    failed_ = true;
    return true;
  }
  const NodeRequest request{manager_, node->GetName(), NDB::ParamQuery(node, &NDB::Node::GetParameterValue), *node};
  row->make(request);
  // A node that was not registered gets its (null) entry only when linking
  // first asks for it, as a lookup by name would: entries fix registry positions.
  node->SetBuildIndex(static_cast<int>(entries_.size()));
  Manager::Entry* last = manager_->LastRegisteredEntry();
  Manager::Entry* entry =
      last != nullptr && last->Name() == node->GetName() ? last : manager_->FindEntry(node->GetName());
  entries_.push_back({entry, node});
  if (entry != nullptr && entry->Node() != nullptr)
    FilePorts(*node, entry->Node());
  return true;
}

// While the new node is still in the caches: links later read each source
// port from the database port instead of from its node's entry and port list.
void BuildContext::FilePorts(const NDB::Node& node, Node_Base* made) {
  filing_ = made;
  node.ForEachPort(MakeMemberCallback(this, &BuildContext::FilePort));
  filing_ = nullptr;
}

bool BuildContext::FilePort(NDB::Port* port) {
  // A port the node does not have is left to the lookup, which reports it.
  port->SetBuildTag(filing_->OwnPortShared(SharedName(*port)));
  return true;
}

bool BuildContext::FetchSourcePort(NDB::Slice* slice) {
  if (slice != nullptr)
    __builtin_prefetch(slice->GetSource());
  return true;
}

bool BuildContext::FetchFiledPort(NDB::Slice* slice) {
  const NDB::Port* source = slice != nullptr ? slice->GetSource() : nullptr;
  if (source != nullptr)
    __builtin_prefetch(source->GetBuildTag());
  return true;
}

Port_Base* BuildContext::FiledPort(const NDB::Port& port) const {
  // A node replaced under its name since: only the lookup finds its successor.
  return manager_->HasRetired() ? nullptr : static_cast<Port_Base*>(port.GetBuildTag());
}

Manager::Entry* BuildContext::EntryOf(const NDB::Node& node) const {
  const int index = node.GetBuildIndex();
  const Filed* filed =
      index >= 0 && static_cast<size_t>(index) < entries_.size() ? &entries_[static_cast<size_t>(index)] : nullptr;
  // (top), a node pass 1 did not see or did not register: by name.
  if (filed == nullptr || filed->node != &node || filed->entry == nullptr)
    return manager_->EntryOf(node.GetName());
  return filed->entry;
}

Manager::Entry* BuildContext::RegisteredEntry(const std::string& name) {
  Manager::Entry* last = manager_->LastRegisteredEntry();
  return last != nullptr && last->Name() == name ? last : manager_->EntryOf(name);
}

const std::string* BuildContext::SharedName(const NDB::Port& port) {
  const NDB::InternedName* key = port.NameEntry();
  const auto found = sharedNames_.find(key);
  if (found != sharedNames_.end())
    return found->second;
  // A name no port bears yet is not kept: a port made later may take it.
  const std::string* shared = FindPortName(port.GetName());
  if (shared != nullptr)
    sharedNames_.emplace(key, shared);
  return shared;
}

BuildContext::PortName BuildContext::NameOf(const NDB::Port& port) {
  return {port.GetName(), SharedName(port), FiledPort(port)};
}

Port_Base* BuildContext::PortOf(Node_Base* node, const NDB::Port& port) {
  return node->FindPortShared(SharedName(port), port.GetName());
}

bool BuildContext::CreateDesignInput(NDB::Port* port) {
  if (IsDesignPort(port, NDB::Port::kOutput))
    NewPerimeterNode<Node_Perimeter_In>(*port);
  return true;
}

// Design outputs are linked as soon as they exist, before the internal nodes.
bool BuildContext::CreateDesignOutput(NDB::Port* port) {
  if (!IsDesignPort(port, NDB::Port::kInput))
    return true;
  NewPerimeterNode<Node_Perimeter_Out>(*port);
  LinkPort(port);
  return true;
}

template <typename T>
void BuildContext::NewPerimeterNode(const NDB::Port& port) {
  width_ = port.Width().Get();
  Mgr::NewNode<T>(manager_, port.GetName(), WidthQuery());
}

bool BuildContext::LinkNode(NDB::Node* node) {
  if (node == nullptr)
    return true;
  node->ForEachPort(MakeMemberCallback(this, &BuildContext::LinkPort));
  node->GetDatabase()->Linked(*node);
  return true;
}

bool BuildContext::AnswerWidth(const char* /*name*/, NDB::ParamValue* answer) {
  if (answer != nullptr)
    answer->SetInt(width_);
  return true;
}

bool BuildContext::LinkPort(NDB::Port* port) {
  if (port == nullptr) {
    QueueMessage(MessageLevel::InternalError, "Port linking pass was given a null pointer");
    return true;
  }
  NDB::Input* input = port->AsInput();
  if (port->Direction() != NDB::Port::kInput || input == nullptr)
    return true;
  const int cellWidth = CellPortWidth(*input);
  if (input->SliceCount() >= 2) {
    WarnOnWidthMismatch(*input, cellWidth);
    LinkThroughAdapter(input, cellWidth);
    return true;
  }
  NDB::Slice* slice = input->GetSliceAt(0);
  if (slice == nullptr) {
    QueueMessage(MessageLevel::Warning, "Found a floating input port    (unconnected: " +
                                            std::string(input->GetNode()->GetName()) + "." + input->GetName() + ")");
    Manager::Entry* top = manager_->EntryOf(kTop);
    const PortName dest = NameOf(*input);
    ConnectPorts(top, Named("(unused)"), EntryFor(*input, dest), dest, false);
    return true;
  }
  WarnOnWidthMismatch(*input, cellWidth);
  int sourceLow = 0;
  NDB::Port* source = slice->GetSource(&sourceLow);
  // A direct link or a downshifter hands the cell's port every source bit up to
  // the port's width, so it serves only a slice that covers the whole port. A
  // narrower slice must leave the other bits 0 and invert only its own bits,
  // and a shift must fit a downshifter's 16 bits: a one-field adapter does both.
  const int sliceWidth = slice->Width().Get();
  if (sliceWidth < input->Width().Get() || sliceWidth < cellWidth || sourceLow > UINT16_MAX) {
    LinkThroughAdapter(input, cellWidth);
    return true;
  }
  if (sourceLow != 0)
    return LinkThroughDownshifter(input, slice);
  // The source is looked up before the destination, as names always were.
  const PortName from = NameOf(*source);
  Manager::Entry* fromEntry = EntryFor(*source, from);
  const PortName to = NameOf(*input);
  ConnectPorts(fromEntry, from, EntryFor(*input, to), to, slice->Inverted().Get() != 0);
  return true;
}

int BuildContext::CellPortWidth(const NDB::Input& input) {
  if (const Port_Base* filed = FiledPort(input))
    return filed->GetWidth();
  const Node_Base* cell = EntryOf(*input.GetNode())->Node();
  const Port_Base* port = cell != nullptr ? cell->OwnPortShared(SharedName(input)) : nullptr;
  return port != nullptr ? port->GetWidth() : input.Width().Get();
}

// The adapter covers the cell's whole port, so bits the connection leaves out
// read 0 however wide the port is.
void BuildContext::LinkThroughAdapter(NDB::Input* input, int cellWidth) {
  // The sources lie anywhere in memory: their database ports are fetched
  // while the adapter is named and registered, and their simulation ports
  // while it is sized, instead of one after the other as the fields are made.
  input->ForEachSlice(MakeMemberCallback(this, &BuildContext::FetchSourcePort));
  const std::string_view nodeName = input->GetNode()->GetName();
  std::string name;
  name.reserve(nodeName.size() + input->GetName().size() + 10);
  name.append("Adapter(").append(nodeName).append(":").append(input->GetName()).append(")");
  manager_->Prefetch(name);
  Node_Adapter* adapter = Mgr::NewNode<Node_Adapter>(manager_, name, NDB::ParamQuery());
  if (adapter == nullptr)
    return;
  input->ForEachSlice(MakeMemberCallback(this, &BuildContext::FetchFiledPort));
  adapter->SetSize(input->SliceCount(), std::max(input->Width().Get(), cellWidth));
  AdapterFeeder feeder{this, adapter};
  input->ForEachSlice(MakeMemberCallback(&feeder, &AdapterFeeder::AddSlice));
  Manager::Entry* from = RegisteredEntry(name);
  const PortName to = NameOf(*input);
  ConnectPorts(from, Named("out"), EntryFor(*input, to), to, false);
}

// Every input that reads the same source port from the same low bit shares one
// downshifter.
bool BuildContext::LinkThroughDownshifter(NDB::Input* input, NDB::Slice* slice) {
  int sourceLow = 0;
  NDB::Port* source = slice->GetSource(&sourceLow);
  const std::string sourceNodeName(source->GetNode()->GetName());
  const std::string& sourcePortName = source->GetName();
  Manager::Entry* sourceEntry = EntryOf(*source->GetNode());
  Node_Base* sourceNode = sourceEntry->Node();
  if (sourceNode == nullptr) {
    QueueMessage(MessageLevel::InternalError, "Linker could not find downshifted output node " + sourceNodeName);
    return false;
  }
  Port_Base* sourcePort = PortOf(sourceNode, *source);
  if (sourcePort == nullptr) {
    QueueMessage(MessageLevel::InternalError,
                 "Linker could not find downshifted output port" + sourceNodeName + "." + sourcePortName);
    return false;
  }
  const std::string name = "Downshift(" + sourceNodeName + ":" + sourcePortName + ":" + IntToString(sourceLow) + ")";
  Manager::Entry* shifterEntry = manager_->EntryOf(name);
  if (shifterEntry->Node() == nullptr) {
    width_ = sourcePort->GetWidth();
    Node_Downshifter* shifter = Mgr::NewNode<Node_Downshifter>(manager_, name, WidthQuery());
    if (shifter != nullptr)
      shifter->SetShift(static_cast<uint16_t>(sourceLow));
    ConnectPorts(sourceEntry, NameOf(*source), shifterEntry, Named("from"), false);
  }
  const PortName to = NameOf(*input);
  ConnectPorts(shifterEntry, Named("to"), EntryFor(*input, to), to, slice->Inverted().Get() != 0);
  return true;
}

bool BuildContext::Connect(Manager::Entry* sourceEntry, const std::string& sourcePort, Manager::Entry* destEntry,
                           const std::string& destPort, bool inverted) {
  return ConnectPorts(sourceEntry, Named(sourcePort), destEntry, Named(destPort), inverted);
}

bool BuildContext::ConnectPorts(Manager::Entry* sourceEntry, const PortName& sourcePortName, Manager::Entry* destEntry,
                                const PortName& destPortName, bool inverted) {
  const std::string& sourcePort = sourcePortName.text;
  const std::string& destPort = destPortName.text;
  // A filed port's node exists and has the port, so neither is looked up.
  Port_Base* from = sourcePortName.filed;
  Port_Base* to = destPortName.filed;
  Node_Base* source = from != nullptr ? nullptr : sourceEntry->Node();
  Node_Base* dest = to != nullptr ? nullptr : destEntry->Node();
  if (from == nullptr && source == nullptr) {
    QueueMessage(MessageLevel::Error, "Linker could not find output node " + sourceEntry->Name());
    return false;
  }
  if (to == nullptr && dest == nullptr) {
    QueueMessage(MessageLevel::Error, "Linker could not find input node " + destEntry->Name());
    return false;
  }
  // On (top), a design port's name resolves to its perimeter node's port.
  if (from == nullptr)
    from = source->FindPortShared(sourcePortName.shared, sourcePort);
  if (to == nullptr)
    to = dest->FindPortShared(destPortName.shared, destPort);
  if (from == nullptr) {
    QueueMessage(MessageLevel::Error, "Linker could not find output port " + sourceEntry->Name() + "." + sourcePort);
    return false;
  }
  if (to == nullptr) {
    QueueMessage(MessageLevel::Error, "Linker could not find input port " + destEntry->Name() + "." + destPort);
    return false;
  }
  if (inverted) {
    // Only a plain input port answers as an input and not as an output.
    auto* input = to->IsInput() && !to->IsOutput() ? static_cast<Port_In*>(to) : nullptr;
    if (input == nullptr) {
      QueueMessage(MessageLevel::InternalError, "Linker attempting to route data into a NON-INPUT port");
      return false;
    }
    input->SetInversion(nullptr);
  }
  to->SetDriver(from);
  return true;
}

} // namespace Sim
