// Where the nodes a manager makes live: each node with its ports in one arena,
// apart their details in the other. One pair per manager, which every node of
// it points at.
#pragma once

#include "support/arena.h"

namespace Sim {

struct NodeArenas {
  Arena* nodes;
  Arena* details;
};

} // namespace Sim
