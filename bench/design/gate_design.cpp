/*
 * Generates a gate-level benchmark: a 32-bit LFSR, a 32-bit accumulator built from ripple-carry
 * gates, and sixteen layers of random two-input gates that drive the remaining registers and the
 * sig output. Every signal is a number in one space: input bits first, then registers, then gates
 * in the order AddGate made them. GateDesign keeps only those numbers, and Builder and SignalName
 * convert them. MakeGateDesign must fix the register count before any gate is added, since gate
 * numbers start after the registers. WriteModel rebuilds the same numbering as database ports, and
 * VerilogModule and VerilogTestbench print the same structure as Verilog with a checksum loop.
 */
#include "design/gate_design.h"

#include "common/split_mix.h"

#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"

#include <algorithm>
#include <numeric>

namespace BenchDesign {

namespace {

// The operator code given to every register node; gate nodes take their GateOp value as the code.
constexpr int kFlipFlop = 1;
constexpr int kLfsrBits = 32;
constexpr int kAccBits = 32;
// Number of random-logic layers; the last four feed the random registers.
constexpr int kLevels = 16;

class Builder {
public:
  explicit Builder(GateDesign& design) : d_(design) {}

  int Register(int index) const { return kInputBits + index; }
  // Depends on d_.registers, so the register count must be final before the first gate is added.
  int GateSignal(int index) const { return kInputBits + d_.registers + index; }
  // Returns the new gate's signal number, so later gates can read it at once.
  int AddGate(GateOp op, int a, int b) {
    d_.gates.push_back({op, a, b});
    return GateSignal(static_cast<int>(d_.gates.size()) - 1);
  }

private:
  GateDesign& d_;
};

// A Fisher–Yates shuffle of 0 to n - 1, one draw per position from the top down.
std::vector<int> Shuffled(int n, SplitMix& random) {
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  for (int i = n - 1; i > 0; --i)
    std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(random.Below(i + 1))]);
  return order;
}

// x^32 + x^22 + x^2 + x + 1, with input bit 0 mixed into the feedback.
void AddLfsr(GateDesign& d, Builder& b) {
  // Taps at registers 31, 21, 1 and 0 are XORed with signal 0, input bit din[0], into register 0;
  // every other register takes the one below it, so the state shifts toward bit 31. Four gates in
  // all.
  const int f1 = b.AddGate(GateOp::Xor, b.Register(31), b.Register(21));
  const int f2 = b.AddGate(GateOp::Xor, b.Register(1), b.Register(0));
  const int f3 = b.AddGate(GateOp::Xor, f1, f2);
  d.registerD[0] = b.AddGate(GateOp::Xor, f3, 0);
  for (int i = 1; i < kLfsrBits; ++i)
    d.registerD[static_cast<size_t>(i)] = b.Register(i - 1);
  for (int i = 0; i < kLfsrBits; ++i)
    d.lfsr.push_back(b.Register(i));
}

// acc := acc + din, a ripple-carry adder of half and full adders.
void AddAccumulator(GateDesign& d, Builder& b) {
  // A carry of -1 means none yet, so bit 0 is a half adder (two gates) and bits 1 to 30 full
  // adders (five each); bit 31 builds no carry out, so the sum wraps modulo 2^32 and the adder has
  // 2 + 150 + 2 = 154 gates.
  int carry = -1;
  for (int i = 0; i < kAccBits; ++i) {
    // Accumulator bit i is register 32 + i and adds input bit i.
    const int a = b.Register(kLfsrBits + i), in = i;
    const int half = b.AddGate(GateOp::Xor, a, in);
    int sum = half;
    int nextCarry = -1;
    if (carry < 0) {
      nextCarry = b.AddGate(GateOp::And, a, in);
    } else {
      sum = b.AddGate(GateOp::Xor, half, carry);
      if (i + 1 < kAccBits) {
        const int both = b.AddGate(GateOp::And, a, in);
        const int through = b.AddGate(GateOp::And, half, carry);
        nextCarry = b.AddGate(GateOp::Or, both, through);
      }
    }
    carry = nextCarry;
    d.registerD[static_cast<size_t>(kLfsrBits + i)] = sum;
    d.acc.push_back(b.Register(kLfsrBits + i));
  }
}

// Layers of random gates. Each gate of a layer reads two gates of the layer
// before (every gate there is read twice), now and then a register or an
// input bit instead; the first layer reads registers and input bits only.
void AddRandomLogic(GateDesign& d, Builder& b, int gateCount, SplitMix& random) {
  // Input bits and registers, the signals the first layer and each replaced operand draw from.
  const int sources = kInputBits + d.registers;
  const auto randomSource = [&] { return random.Below(sources); };
  const GateOp ops[] = {GateOp::And, GateOp::Or, GateOp::Xor};
  std::vector<int> previous, layer;
  std::vector<int> lastLayers;
  for (int level = 0; level < kLevels; ++level) {
    // Each layer gets gateCount / 16 gates and the last also the remainder: 1000 gates give
    // fifteen layers of 62 and a last of 70.
    const int size = gateCount / kLevels + (level == kLevels - 1 ? gateCount % kLevels : 0);
    // One permutation of the previous layer per operand, so gate j reads first[j % n] and second[j
    // % n]; the minimum size of 1 only lets the first layer, which reads neither, call Shuffled.
    const std::vector<int> first = Shuffled(std::max<int>(1, static_cast<int>(previous.size())), random);
    const std::vector<int> second = Shuffled(std::max<int>(1, static_cast<int>(previous.size())), random);
    layer.clear();
    for (int j = 0; j < size; ++j) {
      // Both random sources are drawn for every gate even when replaced, so the stream advances
      // the same way whichever operands are kept.
      int inA = randomSource(), inB = randomSource();
      if (!previous.empty()) {
        const size_t n = previous.size();
        // Each operand keeps the previous layer's gate unless this draw is 0.
        if (random.Below(8) != 0)
          inA = previous[static_cast<size_t>(first[j % n])];
        if (random.Below(8) != 0)
          inB = previous[static_cast<size_t>(second[j % n])];
      }
      layer.push_back(b.AddGate(ops[random.Below(3)], inA, inB));
    }
    if (level >= kLevels - 4)
      lastLayers.insert(lastLayers.end(), layer.begin(), layer.end());
    // The swap makes previous the layer just built; the old contents are cleared at the top of the
    // next iteration.
    previous.swap(layer);
  }
  // Registers past the LFSR and accumulator each take a random gate of the last four layers; the
  // minimum of kLevels gates from MakeGateDesign keeps that set non-empty.
  for (int r = kLfsrBits + kAccBits; r < d.registers; ++r)
    d.registerD[static_cast<size_t>(r)] =
        lastLayers[static_cast<size_t>(random.Below(static_cast<int>(lastLayers.size())))];
  // The 32 sig bits are random gates of the final layer, repeats allowed.
  for (int i = 0; i < 32; ++i)
    d.sig.push_back(previous[static_cast<size_t>(random.Below(static_cast<int>(previous.size())))]);
}

// The same numbering as Builder, written as Verilog names din[i], rN or gN.
std::string SignalName(const GateDesign& d, int signal) {
  if (signal < kInputBits)
    return "din[" + std::to_string(signal) + "]";
  if (signal < kInputBits + d.registers)
    return "r" + std::to_string(signal - kInputBits);
  return "g" + std::to_string(signal - kInputBits - d.registers);
}

const char* VerilogOperator(GateOp op) {
  switch (op) {
  case GateOp::And: return " & ";
  case GateOp::Or: return " | ";
  case GateOp::Xor: return " ^ ";
  }
  // Reached only for a value outside the three cases above.
  return " ? ";
}

// The source port and bit of a signal in the database.
struct Source {
  NDB::Port* port;
  int bit;
};

} // namespace

GateDesign MakeGateDesign(int cells, uint64_t seed) {
  GateDesign d;
  d.name = "gates" + std::to_string(cells);
  // 256 random registers up to 20,000 cells, 512 above, plus the 64 of the LFSR and accumulator.
  const int randomRegisters = cells <= 20000 ? 256 : 512;
  d.registers = kLfsrBits + kAccBits + randomRegisters;
  // Every D starts as signal 0 and is overwritten by AddLfsr, AddAccumulator and AddRandomLogic.
  d.registerD.assign(static_cast<size_t>(d.registers), 0);
  Builder b(d);
  SplitMix random(seed);
  AddLfsr(d, b);
  AddAccumulator(d, b);
  // Cells already used by the fixed logic come off the requested count; the random logic gets at
  // least kLevels gates so every layer has one.
  const int fixed = d.Cells();
  AddRandomLogic(d, b, std::max(kLevels, cells - fixed), random);
  return d;
}

void WriteModel(const GateDesign& d, NDB::SimDB& db) {
  NDB::Port* din = db.NewDesignInput("din");
  din->Width() = kInputBits;
  // Filled in signal-number order, input bits, then registers, then gates, so sources[signal]
  // finds any signal's port; creating nodes in another order would break every lookup below.
  std::vector<Source> sources;
  for (int i = 0; i < kInputBits; ++i)
    sources.push_back({din, i});

  const auto addCell = [&](const std::string& name, int code) {
    NDB::Node* node = db.NewNode(name);
    node->OperatorCode() = code;
    NDB::Port* out = node->NewPort("dataout", NDB::Port::kOutput);
    out->Width() = 1;
    sources.push_back({out, 0});
    return node;
  };
  const auto addInput = [](NDB::Node* node, int width) {
    NDB::Input* in = node->NewPort("datain", NDB::Port::kInput)->AsInput();
    in->Width() = width;
    return in;
  };

  std::vector<NDB::Node*> registers;
  for (int r = 0; r < d.registers; ++r)
    registers.push_back(addCell("r" + std::to_string(r), kFlipFlop));
  std::vector<NDB::Node*> gates;
  for (size_t g = 0; g < d.gates.size(); ++g) {
    NDB::Node* node = addCell("g" + std::to_string(g), static_cast<int>(d.gates[g].op));
    // Each gate node takes a two-bit datain.
    node->SetParameter("width_datain", 2);
    gates.push_back(node);
  }
  // Inputs are linked once every source port exists.
  for (int r = 0; r < d.registers; ++r) {
    const Source& s = sources[static_cast<size_t>(d.registerD[static_cast<size_t>(r)])];
    addInput(registers[static_cast<size_t>(r)], 1)->NewSlice(0, 1, s.port, s.bit);
  }
  for (size_t g = 0; g < d.gates.size(); ++g) {
    NDB::Input* in = addInput(gates[g], 2);
    const Source& a = sources[static_cast<size_t>(d.gates[g].a)];
    const Source& b = sources[static_cast<size_t>(d.gates[g].b)];
    // Operand a goes to bit 0 of datain and b to bit 1.
    in->NewSlice(0, 1, a.port, a.bit);
    in->NewSlice(1, 1, b.port, b.bit);
  }
  // Bit i of the design output comes from bits[i], so lfsr bit 0 is register 0.
  const auto addOutput = [&](const char* name, const std::vector<int>& bits) {
    NDB::Input* out = db.NewDesignOutput(name)->AsInput();
    out->Width() = static_cast<int>(bits.size());
    for (size_t i = 0; i < bits.size(); ++i) {
      const Source& s = sources[static_cast<size_t>(bits[i])];
      out->NewSlice(static_cast<int>(i), 1, s.port, s.bit);
    }
  };
  addOutput("lfsr", d.lfsr);
  addOutput("acc", d.acc);
  addOutput("sig", d.sig);
}

std::string VerilogModule(const GateDesign& d) {
  std::string v;
  // Reserves about 48 characters per cell.
  v.reserve(static_cast<size_t>(d.Cells()) * 48);
  v += "module " + d.name + "(clk, din, lfsr, acc, sig);\n";
  v += "  input clk;\n  input [31:0] din;\n  output [31:0] lfsr, acc, sig;\n";
  for (int r = 0; r < d.registers; ++r)
    v += "  reg r" + std::to_string(r) + " = 1'b0;\n";
  for (size_t g = 0; g < d.gates.size(); ++g)
    v += "  wire g" + std::to_string(g) + ";\n";
  for (size_t g = 0; g < d.gates.size(); ++g) {
    const Gate& gate = d.gates[g];
    v += "  assign g" + std::to_string(g) + " = " + SignalName(d, gate.a) + VerilogOperator(gate.op) +
         SignalName(d, gate.b) + ";\n";
  }
  for (int r = 0; r < d.registers; ++r)
    v += "  always @(posedge clk) r" + std::to_string(r) + " <= " + SignalName(d, d.registerD[static_cast<size_t>(r)]) +
         ";\n";
  const auto concat = [&](const char* name, const std::vector<int>& bits) {
    v += std::string("  assign ") + name + " = {";
    // Verilog concatenation lists the most significant bit first, so bits are written from the
    // last index down and bit 0 of the vector is bits[0], as in WriteModel.
    for (size_t i = bits.size(); i-- > 0;)
      v += SignalName(d, bits[i]) + (i > 0 ? ", " : "");
    v += "};\n";
  };
  concat("lfsr", d.lfsr);
  concat("acc", d.acc);
  concat("sig", d.sig);
  v += "endmodule\n";
  return v;
}

std::string VerilogTestbench(const GateDesign& d) { return VerilogTestbench(d.name); }

std::string VerilogTestbench(const std::string& module) {
  // After a 1 ns start, each cycle raises clk, changes din 1 ns later, folds the outputs another 1
  // ns later and lowers clk; sum is 32 bits, so its multiply-and-add wraps. The cycle count comes
  // from +cycles=, 1000 without it.
  return "`timescale 1ns/1ns\n"
         "module tb;\n"
         "  reg clk = 1'b0;\n"
         "  reg [31:0] din = 32'd0;\n"
         "  wire [31:0] lfsr, acc, sig;\n"
         "  reg [31:0] sum, k;\n"
         "  integer n, i;\n  " +
         module +
         " dut(.clk(clk), .din(din), .lfsr(lfsr), .acc(acc), .sig(sig));\n"
         "  initial begin\n"
         "    if (!$value$plusargs(\"cycles=%d\", n)) n = 1000;\n"
         "    sum = 32'd0;\n"
         "    #1;\n"
         "    for (i = 1; i <= n; i = i + 1) begin\n"
         "      clk = 1'b1;\n"
         "      #1;\n"
         "      k = i;\n"
         "      din = k * 32'h9E3779B1;\n"
         "      #1;\n"
         "      sum = sum * 33 + (lfsr ^ acc);\n"
         "      sum = sum * 33 + sig;\n"
         "      clk = 1'b0;\n"
         "      #1;\n"
         "    end\n"
         "    $display(\"checksum %08x\", sum);\n"
         "    $finish;\n"
         "  end\n"
         "endmodule\n";
}

} // namespace BenchDesign
