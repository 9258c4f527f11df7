#include "design/mem_design.h"

#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace BenchDesign {

namespace {

// Operator codes of the cells used.
enum Code {
  kRegister = 1,
  kAdder = 4,
  kXor = 6,
  kSyncRam = 100,
  kCounter = 107,
  kRamDp = 108,
  kScFifo = 113,
  kDcFifo = 114
};

constexpr int kWidth = 32;
constexpr int kAddressBits = 8;
constexpr int kWords = 256;
constexpr int kFifoWords = 16;
constexpr int kFifoCountBits = 4;
constexpr int kFlagBits = 32;

// Where each lane takes its controls from x, the register of the lane before
// (din for lane 0), and from its own register r.
constexpr int kWriteEnableBit = 4;  // x: the RAM's write enable
constexpr int kReadAddressLow = 8;  // x: the RAM's read address, 8 bits
constexpr int kWriteRequestBit = 1; // x: the FIFO's write request
constexpr int kReadRequestBit = 2;  // r: the FIFO's read request

bool DualPortLane(int lane) { return lane % 2 == 0; }
// Every fourth counter counts modulo 251, the others modulo 256.
int Modulus(int lane) { return lane % 4 == 3 ? 251 : kWords; }
int PowerUp(int lane) { return (37 * lane + 11) % Modulus(lane); }

std::string Name(const char* what, int lane) { return what + std::to_string(lane); }

// The sum of the terms as a balanced tree of 2-input adders, neighbours first,
// an odd term carried up a level; add(a, b, k) makes adder k. A chain would
// make an event-driven simulator re-add its whole tail for every term that
// changes, which is no part of what this design measures.
template <typename Term, typename Add>
Term SumTree(std::vector<Term> terms, Add add) {
  int made = 0;
  while (terms.size() > 1) {
    std::vector<Term> next;
    for (size_t i = 0; i + 1 < terms.size(); i += 2)
      next.push_back(add(terms[i], terms[i + 1], made++));
    if (terms.size() % 2 != 0)
      next.push_back(terms.back());
    terms.swap(next);
  }
  return terms.front();
}

class Writer {
public:
  explicit Writer(NDB::SimDB& db) : db_(db) {}

  NDB::Node* Cell(const std::string& name, int code) {
    NDB::Node* node = db_.NewNode(name);
    node->OperatorCode() = code;
    return node;
  }
  NDB::Port* Output(NDB::Node* node, const char* name, int width) {
    NDB::Port* port = node->NewPort(name, NDB::Port::kOutput);
    port->Width() = width;
    return port;
  }
  // `width` bits of a source port from bit `low`.
  void Link(NDB::Node* node, const char* name, NDB::Port* source, int width, int low = 0) {
    NDB::Input* in = node->NewPort(name, NDB::Port::kInput)->AsInput();
    in->Width() = width;
    in->NewSlice(0, width, source, low);
  }
  NDB::Port* Adder(const std::string& name, NDB::Port* a, NDB::Port* b) {
    NDB::Node* add = Cell(name, kAdder);
    add->SetParameter("width", kWidth);
    Link(add, "dataa", a, kWidth);
    Link(add, "datab", b, kWidth);
    Link(add, "cin", db_.GetZero(), 1);
    return Output(add, "dataout", kWidth);
  }

private:
  NDB::SimDB& db_;
};

// The ports of one lane the rest of the design reads.
struct LaneOutputs {
  NDB::Port* ram;
  std::vector<std::pair<NDB::Port*, int>> flags; // port and bit
};

LaneOutputs WriteLane(Writer& w, int i, NDB::Port* x, NDB::Port* r) {
  NDB::Node* counter = w.Cell(Name("cnt", i), kCounter);
  counter->SetParameter("width", kAddressBits);
  counter->SetParameter("pvalue", std::to_string(PowerUp(i)));
  if (Modulus(i) != kWords)
    counter->SetParameter("modulus", Modulus(i));
  NDB::Port* address = w.Output(counter, "q", kAddressBits);

  LaneOutputs out{};
  NDB::Node* ram = w.Cell(Name("ram", i), DualPortLane(i) ? kRamDp : kSyncRam);
  if (DualPortLane(i)) {
    ram->SetParameter("width", kWidth);
    ram->SetParameter("addr_wid", kAddressBits);
    ram->SetParameter("ram_size", kWords);
    w.Link(ram, "data", r, kWidth);
    w.Link(ram, "wraddress", address, kAddressBits);
    w.Link(ram, "wren", x, 1, kWriteEnableBit);
    w.Link(ram, "rdaddress", x, kAddressBits, kReadAddressLow);
    out.ram = w.Output(ram, "q", kWidth);
  } else {
    ram->SetParameter("operation_mode", "DUAL_PORT");
    ram->SetParameter("outdata_reg_b", "UNREGISTERED");
    ram->SetParameter("read_during_write_mode_mixed_ports", "OLD_DATA");
    for (const char* side : {"a", "b"}) {
      ram->SetParameter(std::string("width_") + side, kWidth);
      ram->SetParameter(std::string("widthad_") + side, kAddressBits);
      ram->SetParameter(std::string("numwords_") + side, kWords);
    }
    w.Link(ram, "data_a", r, kWidth);
    w.Link(ram, "address_a", address, kAddressBits);
    w.Link(ram, "wren_a", x, 1, kWriteEnableBit);
    w.Link(ram, "address_b", x, kAddressBits, kReadAddressLow);
    out.ram = w.Output(ram, "q_b", kWidth);
  }

  const bool single = DualPortLane(i);
  NDB::Node* fifo = w.Cell(Name("fifo", i), single ? kScFifo : kDcFifo);
  fifo->SetParameter("lpm_width", kWidth);
  fifo->SetParameter("lpm_widthu", kFifoCountBits);
  fifo->SetParameter("lpm_numwords", kFifoWords);
  w.Link(fifo, "data", out.ram, kWidth);
  w.Link(fifo, "wrreq", x, 1, kWriteRequestBit);
  w.Link(fifo, "rdreq", r, 1, kReadRequestBit);
  NDB::Port* q = w.Output(fifo, "q", kWidth);
  NDB::Port* empty = w.Output(fifo, single ? "empty" : "rdempty", 1);
  NDB::Port* full = w.Output(fifo, single ? "full" : "wrfull", 1);
  NDB::Port* used = w.Output(fifo, single ? "usedw" : "wrusedw", kFifoCountBits);
  out.flags = {{empty, 0}, {full, 0}, {used, 0}};

  // r := FIFO output + x.
  NDB::Node* reg = r->GetNode();
  w.Link(reg, "datain", w.Adder(Name("next", i), q, x), kWidth);
  return out;
}

} // namespace

MemDesign MakeMemDesign(int lanes) {
  MemDesign d;
  d.lanes = std::max(32, lanes);
  d.name = "mems" + std::to_string(d.lanes);
  return d;
}

void WriteModel(const MemDesign& d, NDB::SimDB& db) {
  Writer w(db);
  NDB::Port* din = db.NewDesignInput("din");
  din->Width() = kWidth;
  std::vector<NDB::Port*> r;
  for (int i = 0; i < d.lanes; ++i) {
    NDB::Node* reg = w.Cell(Name("r", i), kRegister);
    reg->SetParameter("array_width", kWidth);
    r.push_back(w.Output(reg, "dataout", kWidth));
  }
  std::vector<std::vector<std::pair<NDB::Port*, int>>> flagBits(kFlagBits);
  std::vector<NDB::Port*> terms = {din};
  for (int i = 0; i < d.lanes; ++i) {
    NDB::Port* x = i == 0 ? din : r[static_cast<size_t>(i - 1)];
    const LaneOutputs lane = WriteLane(w, i, x, r[static_cast<size_t>(i)]);
    terms.push_back(lane.ram);
    auto& bits = flagBits[static_cast<size_t>(i % kFlagBits)];
    bits.insert(bits.end(), lane.flags.begin(), lane.flags.end());
  }
  const auto output = [&](const char* name, NDB::Port* source) {
    NDB::Input* out = db.NewDesignOutput(name)->AsInput();
    out->Width() = kWidth;
    if (source != nullptr)
      out->NewSlice(0, kWidth, source, 0);
    return out;
  };
  output("lfsr", r.back());
  output("acc", SumTree(terms, [&](NDB::Port* a, NDB::Port* b, int k) { return w.Adder(Name("sum", k), a, b); }));
  NDB::Input* sig = output("sig", nullptr);
  for (int b = 0; b < kFlagBits; ++b) {
    const auto& bits = flagBits[static_cast<size_t>(b)];
    NDB::Node* odd = w.Cell(Name("odd", b), kXor);
    odd->SetParameter("width_datain", static_cast<int>(bits.size()));
    NDB::Input* in = odd->NewPort("datain", NDB::Port::kInput)->AsInput();
    in->Width() = static_cast<int>(bits.size());
    for (size_t k = 0; k < bits.size(); ++k)
      in->NewSlice(static_cast<int>(k), 1, bits[k].first, bits[k].second);
    sig->NewSlice(b, 1, w.Output(odd, "dataout", 1), 0);
  }
}

namespace {

// Behavioural models of the cells in the configurations the design uses,
// written from the documented behaviour of our model libraries. Choices that
// keep both simulators exactly alike:
// - Memories start all 0, as our libraries' memories do at power-up (no
//   initialisation file); every address is in range (256 words, 8 bits).
// - Every control is driven by a register or the input, so no value is ever
//   undefined and no clear is used.
// - The synchronous RAM reads old data when both ports address one word at an
//   edge (a defined mode; the default "don't care" would read undefined).
// - The FIFOs check overflow and underflow (the default): a write to a full
//   FIFO is dropped, a read of an empty one leaves q as it was. q starts at 0.
const char* const kCellModels = R"(
// lpm_counter counting up by one at every edge, modulo MODULUS, from PVALUE.
module mem_counter(clk, q);
  parameter WIDTH = 8, MODULUS = 256, PVALUE = 0;
  input clk;
  output reg [WIDTH-1:0] q;
  initial q = PVALUE;
  always @(posedge clk) q <= q == MODULUS - 1 ? {WIDTH{1'b0}} : q + 1'b1;
endmodule

// lpm_ram_dp with every register (the default): the write and the read
// address at the edge, then an output register that samples the array before
// the edge's write, so q is two cycles behind the read address.
module mem_ram_dp(clk, data, wraddress, wren, rdaddress, q);
  parameter WIDTH = 32, WIDTHAD = 8, NUMWORDS = 256;
  input clk;
  input [WIDTH-1:0] data;
  input [WIDTHAD-1:0] wraddress, rdaddress;
  input wren;
  output reg [WIDTH-1:0] q;
  reg [WIDTH-1:0] words [0:NUMWORDS-1];
  reg [WIDTHAD-1:0] address;
  integer k;
  initial begin
    for (k = 0; k < NUMWORDS; k = k + 1) words[k] = {WIDTH{1'b0}};
    address = {WIDTHAD{1'b0}};
    q = {WIDTH{1'b0}};
  end
  always @(posedge clk) begin
    q <= words[address];
    if (wren) words[wraddress] <= data;
    address <= rdaddress;
  end
endmodule

// hemsyncram in dual-port mode: port A writes, port B reads; the output is not
// registered, so q_b is one cycle behind address_b, and a read of the word
// port A writes at the same edge gives the old data.
module mem_sync_ram(clk, data_a, address_a, wren_a, address_b, q_b);
  parameter WIDTH = 32, WIDTHAD = 8, NUMWORDS = 256;
  input clk;
  input [WIDTH-1:0] data_a;
  input [WIDTHAD-1:0] address_a, address_b;
  input wren_a;
  output reg [WIDTH-1:0] q_b;
  reg [WIDTH-1:0] words [0:NUMWORDS-1];
  integer k;
  initial begin
    for (k = 0; k < NUMWORDS; k = k + 1) words[k] = {WIDTH{1'b0}};
    q_b = {WIDTH{1'b0}};
  end
  always @(posedge clk) begin
    if (wren_a) words[address_a] <= data_a;
    q_b <= words[address_b];
  end
endmodule

// scfifo without show-ahead: at an edge a read when not empty, a write when
// not full (tested before the read frees a place); q is the word last read.
module mem_scfifo(clk, data, wrreq, rdreq, q, usedw, full, empty);
  parameter WIDTH = 32, WIDTHU = 4, NUMWORDS = 16;
  input clk;
  input [WIDTH-1:0] data;
  input wrreq, rdreq;
  output reg [WIDTH-1:0] q;
  output [WIDTHU-1:0] usedw;
  output full, empty;
  reg [WIDTH-1:0] words [0:NUMWORDS-1];
  reg [WIDTHU:0] count;
  reg [WIDTHU-1:0] head, tail;
  initial begin
    count = 0;
    head = 0;
    tail = 0;
    q = {WIDTH{1'b0}};
  end
  wire reading = rdreq && count != 0;
  wire writing = wrreq && count != NUMWORDS;
  always @(posedge clk) begin
    if (reading) begin
      q <= words[head];
      head <= head + 1'b1;
    end
    if (writing) begin
      words[tail] <= data;
      tail <= tail + 1'b1;
    end
    count <= count + writing - reading;
  end
  assign usedw = count[WIDTHU-1:0];
  assign full = count == NUMWORDS;
  assign empty = count == 0;
endmodule

// dcfifo without show-ahead, both clocks one: the write side counts its words
// at once; the read side sees the words written before the last edge. At an
// edge a read when the read side sees a word, then a write when a place is
// free after the read.
module mem_dcfifo(clk, data, wrreq, rdreq, q, wrusedw, wrfull, rdempty);
  parameter WIDTH = 32, WIDTHU = 4, NUMWORDS = 16;
  input clk;
  input [WIDTH-1:0] data;
  input wrreq, rdreq;
  output reg [WIDTH-1:0] q;
  output [WIDTHU-1:0] wrusedw;
  output wrfull, rdempty;
  reg [WIDTH-1:0] words [0:NUMWORDS-1];
  reg [WIDTHU:0] count, visible;
  reg [WIDTHU-1:0] head, tail;
  initial begin
    count = 0;
    visible = 0;
    head = 0;
    tail = 0;
    q = {WIDTH{1'b0}};
  end
  wire reading = rdreq && count != 0;
  wire writing = wrreq && count - reading != NUMWORDS;
  always @(posedge clk) begin
    if (reading) begin
      q <= words[head];
      head <= head + 1'b1;
    end
    if (writing) begin
      words[tail] <= data;
      tail <= tail + 1'b1;
    end
    count <= count + writing - reading;
    visible <= count - reading;
  end
  assign wrusedw = count[WIDTHU-1:0];
  assign wrfull = count == NUMWORDS;
  assign rdempty = visible == 0;
endmodule
)";

} // namespace

std::string VerilogModule(const MemDesign& d) {
  std::string v;
  v += "module " + d.name + "(clk, din, lfsr, acc, sig);\n";
  v += "  input clk;\n  input [31:0] din;\n  output [31:0] lfsr, acc, sig;\n";
  for (int i = 0; i < d.lanes; ++i)
    v += "  reg [31:0] r" + std::to_string(i) + " = 32'd0;\n";
  std::vector<std::string> flags(kFlagBits);
  std::vector<std::string> terms = {"din"};
  for (int i = 0; i < d.lanes; ++i) {
    const std::string n = std::to_string(i);
    const std::string x = i == 0 ? "din" : "r" + std::to_string(i - 1);
    const std::string r = "r" + n;
    v += "  wire [7:0] wa" + n + ";\n  wire [31:0] m" + n + ", f" + n + ";\n";
    v += "  wire e" + n + ", full" + n + ";\n  wire [3:0] u" + n + ";\n";
    v += "  mem_counter #(.MODULUS(" + std::to_string(Modulus(i)) + "), .PVALUE(" + std::to_string(PowerUp(i)) +
         ")) cnt" + n + "(clk, wa" + n + ");\n";
    const std::string writeEnable = x + "[" + std::to_string(kWriteEnableBit) + "]";
    const std::string readAddress =
        x + "[" + std::to_string(kReadAddressLow + kAddressBits - 1) + ":" + std::to_string(kReadAddressLow) + "]";
    v += std::string("  ") + (DualPortLane(i) ? "mem_ram_dp" : "mem_sync_ram") + " ram" + n + "(clk, " + r + ", wa" +
         n + ", " + writeEnable + ", " + readAddress + ", m" + n + ");\n";
    v += std::string("  ") + (DualPortLane(i) ? "mem_scfifo" : "mem_dcfifo") + " fifo" + n + "(clk, m" + n + ", " + x +
         "[" + std::to_string(kWriteRequestBit) + "], " + r + "[" + std::to_string(kReadRequestBit) + "], f" + n +
         ", u" + n + ", full" + n + ", e" + n + ");\n";
    v += "  always @(posedge clk) " + r + " <= f" + n + " + " + x + ";\n";
    terms.push_back("m" + n);
    std::string& bits = flags[static_cast<size_t>(i % kFlagBits)];
    bits = "e" + n + ", full" + n + ", u" + n + "[0]" + (bits.empty() ? "" : ", ") + bits;
  }
  v += "  assign lfsr = r" + std::to_string(d.lanes - 1) + ";\n";
  const std::string sum = SumTree(terms, [&](const std::string& a, const std::string& b, int k) {
    v += "  wire [31:0] sum" + std::to_string(k) + " = " + a + " + " + b + ";\n";
    return "sum" + std::to_string(k);
  });
  v += "  assign acc = " + sum + ";\n";
  for (int b = 0; b < kFlagBits; ++b)
    v += "  assign sig[" + std::to_string(b) + "] = ^{" + flags[static_cast<size_t>(b)] + "};\n";
  v += "endmodule\n";
  v += kCellModels;
  return v;
}

} // namespace BenchDesign
