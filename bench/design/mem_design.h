// A memory-heavy design: lanes of a counter, a 256-word RAM of 32 bits and a
// 16-word FIFO with a 32-bit register around them, all on model-backed cells.
// Even lanes hold a dual-port RAM and a single-clock FIFO, odd lanes a
// synchronous RAM and a dual-clock FIFO. Written as a model file and as
// Verilog, with behavioural models of the cells and the testbench and checksum
// of the gate-level designs.
#pragma once

#include <string>

namespace NDB {
class SimDB;
} // namespace NDB

namespace BenchDesign {

struct MemDesign {
  std::string name;
  int lanes = 0;
  // Counter, RAM, FIFO, register, the register's adder and the adder summing
  // the RAM outputs; and the 32 reductions of the FIFO flags.
  static constexpr int kCellsPerLane = 6;
  static constexpr int kFlagCells = 32;
  int Cells() const { return lanes * kCellsPerLane + kFlagCells; }
};

// A design of `lanes` lanes (at least 32), named "memsN".
MemDesign MakeMemDesign(int lanes);

void WriteModel(const MemDesign& design, NDB::SimDB& db);
// The design module followed by the cells' behavioural models.
std::string VerilogModule(const MemDesign& design);

} // namespace BenchDesign
