/*
 * Builds one word-level design in two forms from the same lane list: cells and ports in the
 * database, and Verilog text. MakeWordDesign draws each lane's register choices from a seeded
 * SplitMix, so the same cells and seed give the same design. WriteModel first makes every register
 * so that any lane can read any register's output. It then wires each lane's adder, add/subtract,
 * compare, multiplexer, shifter and reductions, and only at the end links that lane's register
 * data and enable. VerilogModule writes the same chain as wires plus one clocked update per lane.
 */
#include "design/word_design.h"

#include "common/split_mix.h"

#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"

#include <algorithm>

namespace BenchDesign {

namespace {

constexpr int kWidth = 64;
constexpr int kAmountBits = 6;

// Operator codes of the cells used.
enum Code { kRegister = 1, kAdder = 4, kXor = 6, kAnd = 7, kAddSub = 8, kCompare = 10, kShl = 15, kShr = 16 };
constexpr int kBusMux = 22;

class Writer {
public:
  explicit Writer(NDB::SimDB& db) : db_(db) {}

  // A positive width becomes the "width" parameter; registers and reductions pass 0 and set
  // array_width or width_datain themselves.
  NDB::Node* Cell(const std::string& name, int code, int width) {
    NDB::Node* node = db_.NewNode(name);
    node->OperatorCode() = code;
    if (width > 0)
      node->SetParameter("width", width);
    return node;
  }
  NDB::Port* Output(NDB::Node* node, const char* name, int width) {
    NDB::Port* port = node->NewPort(name, NDB::Port::kOutput);
    port->Width() = width;
    return port;
  }
  NDB::Input* Input(NDB::Node* node, const char* name, int width) {
    NDB::Input* in = node->NewPort(name, NDB::Port::kInput)->AsInput();
    in->Width() = width;
    return in;
  }
  // The whole of a source port, or `width` bits of it from bit `low`.
  void Link(NDB::Node* node, const char* name, NDB::Port* source, int width, int low = 0) {
    Input(node, name, width)->NewSlice(0, width, source, low);
  }
  // A 1-bit input held at the database's constant one or zero.
  void Tie(NDB::Node* node, const char* name, bool one) { Link(node, name, one ? db_.GetOne() : db_.GetZero(), 1); }

private:
  NDB::SimDB& db_;
};

std::string Reg(int i) { return "r" + std::to_string(i); }
std::string Wire(const char* what, int i) { return std::string(what) + std::to_string(i); }

} // namespace

WordDesign MakeWordDesign(int cells, uint64_t seed) {
  WordDesign d;
  d.name = "words" + std::to_string(cells);
  // Nine cells per lane and at least 32 lanes, so that each of sig's 32 bits has a lane parity.
  // For example, 1000 cells give 111 lanes and 100 cells give 32.
  const int lanes = std::max(32, cells / WordDesign::kCellsPerLane);
  SplitMix random(seed);
  for (int i = 0; i < lanes; ++i)
    d.lanes.push_back({random.Below(lanes), random.Below(lanes), random.Below(lanes), random.Below(lanes), i % 2 == 0});
  return d;
}

void WriteModel(const WordDesign& d, NDB::SimDB& db) {
  Writer w(db);
  NDB::Port* din = db.NewDesignInput("din");
  din->Width() = 32;
  const int lanes = static_cast<int>(d.lanes.size());
  std::vector<NDB::Node*> registers;
  std::vector<NDB::Port*> q;
  // Every register exists before any lane is wired, because a lane may read a register of higher
  // index.
  for (int i = 0; i < lanes; ++i) {
    NDB::Node* reg = w.Cell(Reg(i), kRegister, 0);
    reg->SetParameter("array_width", kWidth);
    registers.push_back(reg);
    q.push_back(w.Output(reg, "dataout", kWidth));
  }
  std::vector<NDB::Port*> parity;
  for (int i = 0; i < lanes; ++i) {
    const Lane& lane = d.lanes[static_cast<size_t>(i)];
    NDB::Node* add = w.Cell(Wire("sum", i), kAdder, kWidth);
    w.Link(add, "dataa", q[static_cast<size_t>(lane.a)], kWidth);
    w.Link(add, "datab", q[static_cast<size_t>(lane.b)], kWidth);
    w.Tie(add, "cin", false);
    NDB::Port* sum = w.Output(add, "dataout", kWidth);

    NDB::Node* addSub = w.Cell(Wire("mix", i), kAddSub, kWidth);
    w.Link(addSub, "dataa", q[static_cast<size_t>(i)], kWidth);
    // din fills both 32-bit halves of the operand, matching the Verilog wire "both".
    NDB::Input* both = w.Input(addSub, "datab", kWidth); // {din, din}
    both->NewSlice(0, 32, din, 0);
    both->NewSlice(32, 32, din, 0);
    w.Link(addSub, "flag", q[static_cast<size_t>(lane.flag)], 1);
    NDB::Port* mix = w.Output(addSub, "dataout", kWidth);

    NDB::Node* compare = w.Cell(Wire("le", i), kCompare, kWidth);
    w.Link(compare, "dataa", q[static_cast<size_t>(lane.a)], kWidth);
    w.Link(compare, "datab", q[static_cast<size_t>(i)], kWidth);
    // With equ_ok at one, the compare gives "register a <= this lane's register", the le of the
    // Verilog.
    w.Tie(compare, "equ_ok", true);
    NDB::Port* le = w.Output(compare, "out", 1);

    NDB::Node* mux = w.Cell(Wire("pick", i), kBusMux, kWidth);
    w.Link(mux, "dataa", sum, kWidth);
    w.Link(mux, "datab", mix, kWidth);
    // A select of 1 picks datab (mix), as the Verilog's le ? mix : sum does.
    w.Link(mux, "select", le, 1);
    NDB::Port* pick = w.Output(mux, "dataout", kWidth);

    NDB::Node* shift = w.Cell(Wire("shifted", i), lane.left ? kShl : kShr, kWidth);
    shift->SetParameter("width_amount", kAmountBits);
    w.Link(shift, "datain", pick, kWidth);
    // Only the low 6 bits of the amount register are read, so shifts run from 0 to 63, with zeros
    // shifted in.
    w.Link(shift, "amount", q[static_cast<size_t>(lane.amount)], kAmountBits);
    w.Tie(shift, "fill", false);
    NDB::Port* shifted = w.Output(shift, "dataout", kWidth);

    const auto reduce = [&](const char* name, int code) {
      NDB::Node* node = w.Cell(Wire(name, i), code, 0);
      node->SetParameter("width_datain", kWidth);
      w.Link(node, "datain", shifted, kWidth);
      return w.Output(node, "dataout", 1);
    };
    NDB::Port* odd = reduce("odd", kXor);
    NDB::Port* full = reduce("full", kAnd);
    parity.push_back(odd);

    // The register loads only when parity and all-ones differ. All 64 bits at one give odd 0 and
    // full 1, so it loads; all bits at zero give 0 and 0, so it holds.
    NDB::Node* enable = w.Cell(Wire("en", i), kXor, 0);
    enable->SetParameter("width_datain", 2);
    NDB::Input* pair = w.Input(enable, "datain", 2);
    pair->NewSlice(0, 1, odd, 0);
    pair->NewSlice(1, 1, full, 0);
    NDB::Port* en = w.Output(enable, "dataout", 1);

    NDB::Node* reg = registers[static_cast<size_t>(i)];
    w.Link(reg, "datain", shifted, kWidth);
    // The 1-bit enable is repeated across a 64-bit input, one slice per bit.
    NDB::Input* ena = w.Input(reg, "ena", kWidth); // the enable on every bit
    for (int b = 0; b < kWidth; ++b)
      ena->NewSlice(b, 1, en, 0);
  }
  const auto output = [&](const char* name) {
    NDB::Input* out = db.NewDesignOutput(name)->AsInput();
    out->Width() = 32;
    return out;
  };
  // lfsr is the low half of register 0 and acc the high half of register 1. sig bit b is the
  // parity of lane b, so the design needs at least 32 lanes.
  output("lfsr")->NewSlice(0, 32, q[0], 0);
  output("acc")->NewSlice(0, 32, q[1], 32);
  NDB::Input* sig = output("sig");
  for (int b = 0; b < 32; ++b)
    sig->NewSlice(b, 1, parity[static_cast<size_t>(b)], 0);
}

std::string VerilogModule(const WordDesign& d) {
  const int lanes = static_cast<int>(d.lanes.size());
  std::string v;
  v += "module " + d.name + "(clk, din, lfsr, acc, sig);\n";
  v += "  input clk;\n  input [31:0] din;\n  output [31:0] lfsr, acc, sig;\n";
  v += "  wire [63:0] both = {din, din};\n";
  for (int i = 0; i < lanes; ++i)
    v += "  reg [63:0] " + Reg(i) + " = 64'd0;\n";
  for (int i = 0; i < lanes; ++i) {
    const Lane& lane = d.lanes[static_cast<size_t>(i)];
    const std::string n = std::to_string(i);
    v += "  wire [63:0] sum" + n + " = " + Reg(lane.a) + " + " + Reg(lane.b) + ";\n";
    // Bit 0 of the flag register chooses add (1) over subtract (0), like the flag input of the
    // add/subtract cell.
    v += "  wire [63:0] mix" + n + " = " + Reg(lane.flag) + "[0] ? " + Reg(i) + " + both : " + Reg(i) + " - both;\n";
    v += "  wire le" + n + " = " + Reg(lane.a) + " <= " + Reg(i) + ";\n";
    v += "  wire [63:0] pick" + n + " = le" + n + " ? mix" + n + " : sum" + n + ";\n";
    v += "  wire [63:0] shifted" + n + " = pick" + n + (lane.left ? " << " : " >> ") + Reg(lane.amount) + "[5:0];\n";
    v += "  wire odd" + n + " = ^shifted" + n + ";\n";
    v += "  wire full" + n + " = &shifted" + n + ";\n";
    v += "  always @(posedge clk) if (odd" + n + " ^ full" + n + ") " + Reg(i) + " <= shifted" + n + ";\n";
  }
  v += "  assign lfsr = r0[31:0];\n  assign acc = r1[63:32];\n  assign sig = {";
  // A concatenation lists its most significant part first, so odd31 leads and sig[b] is oddb, as
  // in the model.
  for (int b = 31; b >= 0; --b)
    v += "odd" + std::to_string(b) + (b > 0 ? ", " : "};\n");
  v += "endmodule\n";
  return v;
}

} // namespace BenchDesign
