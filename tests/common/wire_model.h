// The smallest design a gateway test can set up: design input "a" wired
// straight to design output "y", saved as the model file of <dir>/wire.vo.
#pragma once

#include "common/scratch_dir.h"
#include "netdb/input.h"
#include "netdb/simdb.h"

#include <string>

// The netlist path whose model file was written ("" when saving failed).
inline std::string WriteWireModel(ScratchDir& scratch) {
  NDB::SimDB db;
  NDB::Port* a = db.NewDesignInput("a");
  db.NewDesignOutput("y")->AsInput()->NewSlice(0, 1, a, 0);
  const std::string model = scratch.File("wire.vo");
  return db.Save(model + ".simdb") ? std::string() : model;
}
