// A word-level design of the shape a synthesis tool keeps when it maps to
// whole-word cells: 64-bit registers with enables, adders, add/subtract cells,
// comparators, 2-to-1 multiplexers, shifters and XOR and AND reductions. Each
// lane updates its register, when its enable is set, from two other registers,
// itself and the input. Written as a model file and as Verilog, with the
// testbench and checksum of the gate-level designs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NDB {
class SimDB;
} // namespace NDB

namespace BenchDesign {

struct Lane {
  int a, b;   // the registers added (the first also compared with this lane's)
  int flag;   // register whose bit 0 chooses add (1) or subtract (0)
  int amount; // register whose bits 5..0 give the shift amount
  bool left;  // shift left, else right
};

struct WordDesign {
  std::string name;
  std::vector<Lane> lanes; // lane i owns register i
  int Cells() const { return static_cast<int>(lanes.size()) * kCellsPerLane; }
  static constexpr int kCellsPerLane = 9;
};

// A design of about `cells` cells (at least 32 lanes), the same for the same arguments.
WordDesign MakeWordDesign(int cells, uint64_t seed = 1);

void WriteModel(const WordDesign& design, NDB::SimDB& db);
std::string VerilogModule(const WordDesign& design);

} // namespace BenchDesign
