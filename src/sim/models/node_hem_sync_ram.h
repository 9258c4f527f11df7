// The synchronous RAM / ROM cell. Unlike the other model-backed cells it reads
// its parameters before loading its model: it first finds its initialisation
// file (in the manager's hex-file directory, or else the design directory, then
// as written), reports a missing one, and hands the model the path it found.
#pragma once

#include "sim/models/node_zmod.h"

namespace Sim {

class Manager;

class Node_HemSyncRam : public Node_ZMOD {
public:
  void SetManager(Manager* manager) override { manager_ = manager; }
  Manager* GetManager() const override { return manager_; }
  std::string TypeLabel() const override;
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override;

private:
  // The path to hand the model: empty without a file, else the found candidate
  // or the name as written. Posts the messages of a missing or duplicate file.
  std::string ResolveInitFile(const std::string& operationMode, const std::string& initFile) const;

  Manager* manager_ = nullptr;
};

} // namespace Sim
