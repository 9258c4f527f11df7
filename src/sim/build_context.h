// The state shared by the graph builder's passes, and the passes themselves:
// node creation, perimeter nodes, and the linking of input ports.
#pragma once

#include "netdb/param_value.h"
#include "sim/manager.h"

#include <string>
#include <vector>

namespace NDB {
class Input;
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

private:
  template <typename T>
  void NewPerimeterNode(const NDB::Port& port);
  // The width of the cell's own port for the input, or the input's width when
  // the cell has no such port (a design output, or a port the link reports).
  int CellPortWidth(const NDB::Input& input) const;
  void LinkThroughAdapter(NDB::Input* input, int cellWidth);
  bool LinkThroughDownshifter(NDB::Input* input, NDB::Slice* slice);
  NDB::ParamQuery WidthQuery() { return NDB::ParamQuery(this, &BuildContext::AnswerWidth); }
  Manager* manager_;
  // By build index; null for a node that was not registered.
  std::vector<Manager::Entry*> entries_;
  int width_ = 0;
  bool failed_ = false;
};

} // namespace Sim
