// The operator-code table: which simulation node class a database node becomes.
// The one place where the design database meets the cell classes; each cell
// family adds its rows in operator_code_table.cpp.
#pragma once

#include "netdb/param_value.h"
#include "sim/mgr_new_node.h"

#include <optional>
#include <string>
#include <string_view>

namespace NDB {
class Node;
} // namespace NDB

namespace Sim {

class Manager;
class Node_Base;

// Everything a row needs to make the node of one database node.
struct NodeRequest {
  Manager* manager;
  std::string_view name;
  NDB::ParamQuery query; // bound to the database node's parameters
  const NDB::Node& dbNode;

  // The number held by the node's parameter of that name (0 for a value given as
  // text); nothing when the node has no such parameter.
  std::optional<int> Parameter(const char* parameterName) const;
};

// Makes and registers the node (through Mgr::NewNode); returns it.
using NodeFactory = Node_Base* (*)(const NodeRequest& request);

struct OperatorCodeRow {
  int code;
  NodeFactory make;
};

// The usual row body: a node of class T for the request.
template <typename T>
Node_Base* MakeNode(const NodeRequest& request) {
  return Mgr::NewNode<T>(request.manager, request.name, request.query);
}

// The row of a recognised operator code, or null.
const OperatorCodeRow* FindOperatorCode(int code);

} // namespace Sim
