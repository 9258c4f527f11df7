// The state shared by the graph builder's passes, and the passes themselves:
// node creation, perimeter nodes, and the linking of input ports.
#pragma once

#include "netdb/param_value.h"
#include "netdb/port.h"
#include "sim/manager.h"
#include "support/paged_vector.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace NDB {
class Input;
struct InternedName;
class Node;
class Port;
class Slice;
} // namespace NDB

namespace Sim {

class Port_Base;

class BuildContext {
public:
  explicit BuildContext(Manager* manager) : manager_(manager) {}

  bool Failed() const { return failed_; }
  // Room for the registry entries of that many database nodes.
  void Reserve(size_t nodes) { entries_.reserve(nodes); }

  // Pass 1: the node of the operator-code table for one database node.
  bool CreateNode(NDB::Node* node);
  // Passes 2 and 3: a perimeter node per design input / output port of (top).
  bool CreateDesignInput(NDB::Port* port);
  bool CreateDesignOutput(NDB::Port* port);
  // Pass 4: links every input port of the node.
  bool LinkNode(NDB::Node* node);
  // Links one input port to its driver; false when a downshifter's source is missing.
  bool LinkPort(NDB::Port* port);
  // One link from a source port to a destination port, optionally inverted.
  // The nodes are given by their registry entries (Manager::EntryOf).
  bool Connect(Manager::Entry* sourceNode, const std::string& sourcePort, Manager::Entry* destNode,
               const std::string& destPort, bool inverted);
  // The query of perimeter nodes and downshifters: every name answers the current width.
  bool AnswerWidth(const char* name, NDB::ParamValue* answer);
  // The registry entry of a database node's simulation node, found by the
  // index filed on the node in pass 1 instead of by its name.
  Manager::Entry* EntryOf(const NDB::Node& node) const;
  // The port of the simulation node bearing the database port's name, as
  // FindPort answers it.
  Port_Base* PortOf(Node_Base* node, const NDB::Port& port);
  // The same for the node pass 1 made for the port's node, when pass 1 filed
  // it on the port and it still holds; else null (then look it up).
  Port_Base* FiledPort(const NDB::Port& port) const;

private:
  template <typename T>
  void NewPerimeterNode(const NDB::Port& port);
  // The width of the cell's own port for the input, or the input's width when
  // the cell has no such port (a design output, or a port the link reports).
  int CellPortWidth(const NDB::Input& input);
  void LinkThroughAdapter(NDB::Input* input, int cellWidth);
  bool LinkThroughDownshifter(NDB::Input* input, NDB::Slice* slice);
  // Start fetching the slice's source port, database or filed simulation one.
  bool FetchSourcePort(NDB::Slice* slice);
  bool FetchFiledPort(NDB::Slice* slice);
  // Files on each port of the database node the port of the node made for it.
  void FilePorts(const NDB::Node& node, Node_Base* made);
  bool FilePort(NDB::Port* port);
  NDB::ParamQuery WidthQuery() { return NDB::ParamQuery(this, &BuildContext::AnswerWidth); }
  // A port name and, when known, its shared copy (port_names.h) and the
  // port pass 1 filed for it (FiledPort).
  struct PortName {
    const std::string& text;
    const std::string* shared;
    Port_Base* filed;
  };
  PortName NameOf(const NDB::Port& port);
  static PortName Named(const std::string& text) { return {text, nullptr, nullptr}; }
  // The registry entry of the port's node, or null when the port was filed:
  // the link then needs neither the entry nor a lookup.
  Manager::Entry* EntryFor(const NDB::Port& port, const PortName& name) const {
    return name.filed != nullptr ? nullptr : EntryOf(*port.GetNode());
  }
  // The shared copy of a database port name, found once per name: links ask
  // for the same few names again and again. Null while no port bears it.
  const std::string* SharedName(const NDB::Port& port);
  // A side whose port was filed may give a null entry.
  bool ConnectPorts(Manager::Entry* sourceNode, const PortName& sourcePort, Manager::Entry* destNode,
                    const PortName& destPort, bool inverted);
  // The registry entry of the node just registered under the name.
  Manager::Entry* RegisteredEntry(const std::string& name);
  Manager* manager_;
  // By build index: the registry entry (null for a node that was not
  // registered) and the database node it was filed for.
  struct Filed {
    Manager::Entry* entry;
    const NDB::Node* node;
  };
  PagedVector<Filed> entries_;
  std::unordered_map<const NDB::InternedName*, const std::string*> sharedNames_;
  Node_Base* filing_ = nullptr; // the node FilePort files the ports of
  int width_ = 0;
  bool failed_ = false;
};

} // namespace Sim
