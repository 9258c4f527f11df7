#include "sim/operator_code_table.h"

#include "netdb/node.h"
#include "netdb/parameter.h"

#include <vector>

namespace Sim {

namespace {

// One row per recognised operator code. A row chooses among a family's classes
// by the node's parameters (NodeRequest::Parameter) and makes the node with
// MakeNode<Class>. Codes without a row are unrecognised and fail the build.
const std::vector<OperatorCodeRow>& Rows() {
  static const std::vector<OperatorCodeRow> rows = {
  };
  return rows;
}

} // namespace

std::optional<int> NodeRequest::Parameter(const char* parameterName) const {
  const NDB::Parameter* parameter = dbNode.GetParameter(parameterName);
  if (parameter == nullptr)
    return std::nullopt;
  return parameter->GetValue().GetInt();
}

const OperatorCodeRow* FindOperatorCode(int code) {
  for (const OperatorCodeRow& row : Rows()) {
    if (row.code == code)
      return &row;
  }
  return nullptr;
}

} // namespace Sim
