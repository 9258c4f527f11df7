// Creation of every simulation node: construct, register under its unique name,
// hand it the manager and run its start-up sequence (which declares its ports).
#pragma once

#include "sim/manager.h"
#include "sim/node_concurrent.h"
#include "support/message_queue.h"

#include <new>
#include <string>
#include <type_traits>

namespace Mgr {

template <typename T>
T* NewNode(Sim::Manager* manager, const std::string& name, NDB::ParamQuery parameterQuery) {
  static_assert(std::is_base_of<Sim::Node_Concurrent, T>::value, "Mgr::NewNode makes node classes only");
  T* node = new (std::nothrow) T();
  if (node == nullptr || manager == nullptr) {
    delete node;
    QueueMessage(MessageLevel::InternalError, "Failed in Mgr::NewNode when provided non-Node class");
    return nullptr;
  }
  if (!parameterQuery.IsSet())
    parameterQuery = manager->DefaultQuery();
  const unsigned id = manager->RegisterNewNode(name, node);
  node->SetManager(manager);
  node->Init(name, parameterQuery, id);
  manager->DropScheduler();
  return node;
}

} // namespace Mgr
