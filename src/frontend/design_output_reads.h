// A netlist may read one of its own design outputs inside the design (a cell
// fed from an output that an assign statement drives). The simulation takes
// values only from outputs of cells and from design inputs, so each such read is
// redirected, bit range by bit range, to whatever drives that design output.
#pragma once

namespace NDB {
class SimDB;
} // namespace NDB

// Rewrites the slices of every input (design outputs included) that read a
// design output; other inputs are left untouched. Returns how many inputs were
// rewritten.
int RedirectDesignOutputReads(NDB::SimDB* db);
