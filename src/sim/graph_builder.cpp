#include "sim/graph_builder.h"

#include "netdb/simdb.h"
#include "sim/build_context.h"
#include "sim/manager.h"
#include "sim/model_dll_path.h"
#include "support/message_queue.h"

namespace Sim {

bool GraphBuilder::Build(NDB::SimDB& database, Manager& manager) {
  QueueMessage(MessageLevel::Trace, "(" + manager.GetName() + " build begins)");
  // Set before any node exists: model-backed nodes load their libraries while created.
  ModelDllPath() = database.GetTopParameterString("dll_path");
  // The build finds database nodes by pointer, never by name: the name index
  // goes before the graph grows beside the database.
  database.DropNodeIndex();

  // Each database node, each design port, and about one adapter or
  // downshifter per node.
  manager.ReserveNodes(manager.Entries().size() + 2 * static_cast<size_t>(database.NodeCount()) + 64);
  BuildContext context(&manager);
  context.Reserve(static_cast<size_t>(database.NodeCount()));
  database.ForEachNode(MakeMemberCallback(&context, &BuildContext::CreateNode));
  // Only node creation reads the nodes' parameters.
  database.DropParameters();
  // Perimeter nodes before linking: the links of internal nodes reach design
  // ports through them. Design outputs are linked as they are made.
  if (!context.Failed())
    database.ForEachTopPort(MakeMemberCallback(&context, &BuildContext::CreateDesignInput));
  if (!context.Failed())
    database.ForEachTopPort(MakeMemberCallback(&context, &BuildContext::CreateDesignOutput));
  if (!context.Failed())
    database.ForEachNode(MakeMemberCallback(&context, &BuildContext::LinkNode));

  QueueMessage(MessageLevel::Trace, "(" + manager.GetName() + " build ends)");
  return context.Failed();
}

} // namespace Sim
