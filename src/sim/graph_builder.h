// Turns a loaded design database into the node graph of a simulation manager:
// one node per database node, a perimeter node per design port, then every input
// port linked to its driver.
#pragma once

namespace NDB {
class SimDB;
} // namespace NDB

namespace Sim {

class Manager;

class GraphBuilder {
public:
  // True when the build failed (an unrecognised operator code); linking problems
  // are only reported. The database's node parameters (all but (top)'s) are
  // given back once every node is made.
  static bool Build(NDB::SimDB& database, Manager& manager);
};

} // namespace Sim
