// Creation of every simulation node: construct, register under its unique name,
// hand it the manager and run its start-up sequence (which declares its ports).
#pragma once

#include "sim/manager.h"
#include "sim/node_concurrent.h"
#include "support/message_queue.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace Mgr {

// The node and its ports are made in the manager's arenas, which end them at
// teardown; the node's name is the registry's copy.
template <typename T>
T* NewNode(Sim::Manager* manager, std::string_view name, NDB::ParamQuery parameterQuery) {
  static_assert(std::is_base_of<Sim::Node_Concurrent, T>::value, "Mgr::NewNode makes node classes only");
  if (manager == nullptr) {
    QueueMessage(MessageLevel::InternalError, "Failed in Mgr::NewNode when provided non-Node class");
    return nullptr;
  }
  T* node = Sim::Node_Base::MakeIn<T>(manager->NodeArenasOf());
  if (!parameterQuery.IsSet())
    parameterQuery = manager->DefaultQuery();
  Sim::NodeName storedName;
  const unsigned id = manager->RegisterNewNode(name, node, &storedName);
  node->KeepName(storedName);
  node->SetManager(manager);
  node->Init(storedName.View(), parameterQuery, id);
  manager->DropScheduler();
  return node;
}

} // namespace Mgr
