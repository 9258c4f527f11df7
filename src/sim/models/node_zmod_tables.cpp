// The table-driven half of Node_ZMOD: what every cell class's CreatePorts does
// with its parameter and port tables.
#include "sim/models/node_zmod.h"

#include "sim/nodes/node_frame.h"
#include "support/message_queue.h"

#include <cstring>

namespace Sim {

namespace {

// Looks up a parameter row by netlist name, comparing every row with strcmp; the first match wins,
// and a null name or no match answers -1.
int FindRow(const ModelCell::Tables& tables, const char* netlistName) {
  if (netlistName == nullptr)
    return -1;
  for (size_t i = 0; i < tables.parameters.count; ++i) {
    if (std::strcmp(tables.parameters.rows[i].netlistName, netlistName) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

} // namespace

void Node_ZMOD::BuildFromTables(const ModelCell::Tables& tables, const NDB::ParamQuery& parameterQuery) {
  // Ports are declared only after the parameters are read, because port widths are computed from
  // the holders.
  LoadModel(tables.library);
  if (!IsModelUsable())
    return;
  // Holder i belongs to row i of tables.parameters; FindRow's index depends on that alignment.
  std::vector<NDB::ParamValue> holders = PresetParameters(tables);
  ReadParameters(tables, parameterQuery, holders);
  PassParameters(tables, holders);
  DeclarePorts(tables, holders);
}

std::vector<NDB::ParamValue> Node_ZMOD::PresetParameters(const ModelCell::Tables& tables) {
  std::vector<NDB::ParamValue> holders;
  holders.reserve(tables.parameters.count);
  for (const ModelCell::ParamRow& row : tables.parameters) {
    // Each row yields exactly one holder: its text default when it has one, else its numeric
    // default.
    if (row.defaultText != nullptr)
      holders.emplace_back(row.defaultText);
    else
      holders.emplace_back(row.defaultNumber);
  }
  return holders;
}

// A parameter the node does not carry keeps its preset: the query's answer is
// not looked at.
void Node_ZMOD::ReadParameters(const ModelCell::Tables& tables, const NDB::ParamQuery& parameterQuery,
                               std::vector<NDB::ParamValue>& holders) {
  // With no query set, every holder keeps its preset.
  if (!parameterQuery.IsSet())
    return;
  for (size_t i = 0; i < tables.parameters.count && i < holders.size(); ++i)
    parameterQuery(tables.parameters.rows[i].netlistName, &holders[i]);
}

void Node_ZMOD::PassParameters(const ModelCell::Tables& tables, const std::vector<NDB::ParamValue>& holders) {
  auto pass = [&](size_t index) {
    const ModelCell::ParamRow& row = tables.parameters.rows[index];
    if (row.pass == ModelCell::Pass::Text)
      AddStringParameter(row.modelName, holders[index].ToString());
    else
      AddIntegerParameter(row.modelName, holders[index].GetInt());
  };
  // An empty pass order passes every row in table order. Otherwise only the listed names are
  // passed, in the listed order, so a row left off the list never reaches the model.
  if (tables.passOrder.count == 0) {
    for (size_t i = 0; i < tables.parameters.count && i < holders.size(); ++i)
      pass(i);
    return;
  }
  for (const char* name : tables.passOrder) {
    const int row = FindRow(tables, name);
    // A listed name with no row is reported and skipped; the remaining names are still passed.
    if (row < 0 || static_cast<size_t>(row) >= holders.size()) {
      QueueMessage(MessageLevel::InternalError, std::string("Model parameter not in its table: ") + name);
      continue;
    }
    pass(static_cast<size_t>(row));
  }
}

const NDB::ParamValue* Node_ZMOD::FindHolder(const ModelCell::Tables& tables,
                                             const std::vector<NDB::ParamValue>& holders, const char* netlistName) {
  const int row = FindRow(tables, netlistName);
  if (row >= 0 && static_cast<size_t>(row) < holders.size())
    return &holders[static_cast<size_t>(row)];
  QueueMessage(MessageLevel::InternalError,
               std::string("Model parameter not in its table: ") + (netlistName != nullptr ? netlistName : ""));
  return nullptr;
}

// In 64 bits: two parameters of a few hundred thousand each must not wrap into a
// small or negative width before the clamp sees them.
int64_t Node_ZMOD::PortWidth(const ModelCell::Tables& tables, const std::vector<NDB::ParamValue>& holders,
                             const ModelCell::Width& width) const {
  // A width with no parameter is the fixed bit count. Otherwise it is parameter × factor, e.g. 8 ×
  // 4 = 32, and a missing holder counts as 1 after its Internal Error.
  if (width.parameter == nullptr)
    return width.bits;
  const NDB::ParamValue* first = FindHolder(tables, holders, width.parameter);
  int64_t bits = first != nullptr ? first->GetInt() : 1;
  if (width.factor != nullptr) {
    const NDB::ParamValue* second = FindHolder(tables, holders, width.factor);
    bits *= second != nullptr ? second->GetInt() : 1;
  }
  return bits;
}

void Node_ZMOD::DeclarePorts(const ModelCell::Tables& tables, const std::vector<NDB::ParamValue>& holders) {
  // Reserving room for every table port first lets each AddClockPort, AddInputPort and
  // AddOutputPort call fit in the block without regrowing it.
  ReserveBlock(tables);
  for (const ModelCell::PortRow& row : tables.ports) {
    switch (row.role) {
    case ModelCell::Role::Clock: AddClockPort(row.name); break;
    case ModelCell::Role::Input:
      // The 64-bit product is clamped before it narrows to the int width that the port and model
      // are told.
      AddInputPort(row.name, Frame::ClampWidth(PortWidth(tables, holders, row.width), *this), row.unconnected);
      break;
    case ModelCell::Role::Output:
      AddOutputPort(row.name, Frame::ClampWidth(PortWidth(tables, holders, row.width), *this));
      break;
    }
  }
}

} // namespace Sim
