// A gate-level design of the shape synthesis gives a simulator: one-bit D
// flip-flops and 2-input AND, OR and XOR gates. It holds a 32-bit LFSR, a
// 32-bit accumulator that adds the input through a ripple-carry adder built
// from gates, and layers of random gates over a few hundred more registers.
// The same design is written as a model file (through the database code) and
// as plain Verilog with a testbench, so that another simulator can run it with
// the same stimulus and checksum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NDB {
class SimDB;
} // namespace NDB

namespace BenchDesign {

// Operator codes of the reductions, used here as 2-input gates.
enum class GateOp { And = 7, Or = 3, Xor = 6 };

// Signals are numbered: the 32 bits of the input "din" first, then the
// register outputs, then the gate outputs.
struct Gate {
  GateOp op;
  int a;
  int b;
};

struct GateDesign {
  std::string name;
  int registers = 0;          // register i drives signal kInputBits + i
  std::vector<int> registerD; // the signal each register takes at a clock
  std::vector<Gate> gates;    // gate i drives signal kInputBits + registers + i
  // The three 32-bit design outputs, bit 0 first.
  std::vector<int> lfsr, acc, sig;

  int Cells() const { return registers + static_cast<int>(gates.size()); }
};

inline constexpr int kInputBits = 32;

// A design of about `cells` cells (registers plus gates), the same for the
// same arguments.
GateDesign MakeGateDesign(int cells, uint64_t seed = 1);

// Fills an empty database with the design.
void WriteModel(const GateDesign& design, NDB::SimDB& db);

// The design as a Verilog module named after the design, and a testbench
// module "tb" that runs +cycles=N cycles with the stimulus below and prints
// "checksum XXXXXXXX".
std::string VerilogModule(const GateDesign& design);
std::string VerilogTestbench(const GateDesign& design);
// The same testbench for any design module with those ports.
std::string VerilogTestbench(const std::string& module);

// The stimulus and checksum both simulators use. Before the first cycle din
// is 0 and the design settles; cycle k (from 1) clocks, then applies
// Stimulus(k) and reads the outputs.
inline uint32_t Stimulus(uint32_t k) { return k * 0x9E3779B1u; }
inline uint32_t FoldChecksum(uint32_t sum, uint32_t lfsr, uint32_t acc, uint32_t sig) {
  sum = sum * 33u + (lfsr ^ acc);
  return sum * 33u + sig;
}

} // namespace BenchDesign
