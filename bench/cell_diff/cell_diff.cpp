// bench_cell_diff [CYCLES]: the word-level cells (registers with enables,
// adders, add/subtract, comparators, muxes, shifters, reductions) and the
// adapters that gather their inputs, built from a netlist at widths on both
// sides of the 64-bit paths, driven with the same random values (undefined
// bits, whole-value states, inverted slices) and printed cycle by cycle with
// both planes and the flags of every output, then every message. Run two
// builds and compare their output to show a change kept every bit.
#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "sim/graph_builder.h"
#include "sim/manager.h"
#include "sim/node_perimeter_in.h"
#include "sim/node_perimeter_out.h"
#include "sim/operator_codes.h"
#include "support/message_queue.h"
#include "support/nuvo_uinteger.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Sim::OpCode;
using Params = std::vector<std::pair<std::string, int>>;

// Wraps the database calls that make cells, ports and slices, and keeps the names of the design
// inputs and outputs it makes so Run can drive and read them by name.
class Builder {
public:
  explicit Builder(NDB::SimDB& db) : db_(db) {}

  // Makes a named node with the operator code and sets each parameter in the order listed.
  NDB::Node* Cell(const std::string& name, int code, const Params& params) {
    NDB::Node* node = db_.NewNode(name);
    node->OperatorCode().Set(code);
    for (const auto& [key, value] : params)
      node->SetParameter(key, value);
    return node;
  }
  NDB::Port* Out(NDB::Node* node, const char* name, int width) {
    NDB::Port* port = node->NewPort(name, NDB::Port::kOutput);
    port->Width().Set(width);
    return port;
  }
  // The new input has no bits connected until Slice or Link adds slices to it.
  NDB::Input* In(NDB::Node* node, const char* name, int width) {
    NDB::Input* in = node->NewPort(name, NDB::Port::kInput)->AsInput();
    in->Width().Set(width);
    return in;
  }
  // Connects width bits of source, starting at sourceLow, into bits destLow and up of in; the
  // inverted flag is set only when NewSlice returned a slice.
  void Slice(NDB::Input* in, int destLow, int width, NDB::Port* source, int sourceLow, bool inverted = false) {
    NDB::Slice* slice = in->NewSlice(destLow, width, source, sourceLow);
    if (inverted && slice != nullptr)
      slice->Inverted() = 1;
  }
  // A whole-width connection, bit 0 of the source to bit 0 of the input.
  void Link(NDB::Node* node, const char* name, NDB::Port* source, int width) {
    Slice(In(node, name, width), 0, width, source, 0);
  }
  // The name and width are recorded so Run can find the perimeter node of the same name and give
  // it a value of that width.
  NDB::Port* DesignIn(const std::string& name, int width) {
    NDB::Port* port = db_.NewDesignInput(name);
    port->Width().Set(width);
    inputs.emplace_back(name, width);
    return port;
  }
  // Outputs are listed in creation order, which is the order Run prints them each cycle.
  void DesignOut(const std::string& name, NDB::Port* source, int width) {
    NDB::Input* out = db_.NewDesignOutput(name)->AsInput();
    out->Width().Set(width);
    out->NewSlice(0, width, source, 0);
    outputs.push_back(name);
  }

  // In creation order; Run draws random values in this order, so reordering the DesignIn calls
  // changes every value the design sees.
  std::vector<std::pair<std::string, int>> inputs;
  std::vector<std::string> outputs;

private:
  NDB::SimDB& db_;
};

// Every cell of the family at width w, fed from design inputs a, b, c (w
// bits), amount, and the one-bit s, e, f, through slices that make adapters.
void WriteDesign(Builder& b, int w) {
  NDB::Port* a = b.DesignIn("a", w);
  NDB::Port* bb = b.DesignIn("b", w);
  NDB::Port* c = b.DesignIn("c", w);
  NDB::Port* amount = b.DesignIn("amount", 8);
  NDB::Port* s = b.DesignIn("s", 1);
  NDB::Port* e = b.DesignIn("e", 1);
  NDB::Port* f = b.DesignIn("f", 1);
  // Only bits 7 to 11 of this input are read, by the top five bits of each gathered operand.
  NDB::Port* narrow = b.DesignIn("n", 20);

  // A gathered operand: high part of a, low part of b inverted, a narrow
  // field and a replicated bit in the middle.
  const auto gathered = [&](NDB::Node* node, const char* port) {
    NDB::Input* in = b.In(node, port, w);
    // For w = 16 (half 8): bits 0-3 take b[1..4] inverted, 4-6 take s, 7 takes e inverted, 8-10
    // take a[3..5] and 11-15 take n[7..11]; the five slices always cover all w bits.
    const int half = w / 2;
    b.Slice(in, 0, half - 4, bb, 1, true);
    b.Slice(in, half - 4, 3, s, 0, false);
    b.Slice(in, half - 1, 1, e, 0, true);
    b.Slice(in, half, w - half - 5, a, 3);
    b.Slice(in, w - 5, 5, narrow, 7);
  };
  // Adds an output port and a design output named node.port fed from it, such as "add.cout", and
  // returns the port.
  const auto out = [&](NDB::Node* node, const char* port, int width) {
    NDB::Port* p = b.Out(node, port, width);
    b.DesignOut(std::string(node->GetName()) + "." + port, p, width);
    return p;
  };

  // Twelve shifters: two directions, three fill parameters and two input widths, named like shr2_9
  // for a right shift with fill 2 and a 9-bit input at w = 16. The full-width input uses the
  // gathered operand, the w - 7 one the low bits of c, so the output is wider than the data.
  for (int code : {kShiftLeft, kShiftRight}) {
    for (int fill : {0, 1, 2}) {
      for (int inWidth : {w, w - 7}) {
        const std::string name =
            std::string(code == kShiftLeft ? "shl" : "shr") + std::to_string(fill) + "_" + std::to_string(inWidth);
        NDB::Node* node =
            b.Cell(name, code, {{"width_in", inWidth}, {"width_amount", 8}, {"width_out", w}, {"fill", fill}});
        if (inWidth == w)
          gathered(node, "datain");
        else
          b.Link(node, "datain", c, inWidth);
        b.Link(node, "amount", amount, 8);
        b.Link(node, "fill", f, 1);
        out(node, "dataout", w);
      }
    }
  }
  for (int code : {kRotateLeft, kRotateRight}) {
    NDB::Node* node =
        b.Cell(code == kRotateLeft ? "rol" : "ror", code, {{"width_in", w}, {"width_amount", 8}, {"width_out", w}});
    b.Link(node, "datain", a, w);
    b.Link(node, "amount", amount, 8);
    out(node, "dataout", w);
  }
  // Six reductions, xor0 to or1: source 0 reads c whole, source 1 the gathered operand; each
  // yields one bit.
  for (int code : {kXorReduce, kAndReduce, kOrReduce}) {
    for (int source = 0; source < 2; ++source) {
      const std::string name = std::string(code == kXorReduce   ? "xor"
                                           : code == kAndReduce ? "and"
                                                                : "or") +
                               std::to_string(source);
      NDB::Node* node = b.Cell(name, code, {{"width_datain", w}});
      if (source == 0)
        b.Link(node, "datain", c, w);
      else
        gathered(node, "datain");
      out(node, "dataout", 1);
    }
  }
  // The carry in comes from s and the carry out is a separate one-bit output.
  NDB::Node* add = b.Cell("add", kAdder, {{"width", w}});
  b.Link(add, "dataa", a, w);
  gathered(add, "datab");
  b.Link(add, "cin", s, 1);
  out(add, "dataout", w);
  out(add, "cout", 1);
  NDB::Node* addSub = b.Cell("addsub", kAddSub, {{"width", w}});
  b.Link(addSub, "dataa", a, w);
  b.Link(addSub, "datab", bb, w);
  b.Link(addSub, "flag", s, 1);
  out(addSub, "dataout", w);
  NDB::Node* le = b.Cell("le", kCompareLe, {{"width", w}});
  b.Link(le, "dataa", a, w);
  gathered(le, "datab");
  b.Link(le, "equ_ok", e, 1);
  out(le, "out", 1);
  NDB::Node* busMux = b.Cell("busmux", kBusMux2, {{"width", w}});
  b.Link(busMux, "dataa", a, w);
  gathered(busMux, "datab");
  b.Link(busMux, "select", s, 1);
  out(busMux, "dataout", w);
  NDB::Node* mux = b.Cell("mux", kMux2, {{"width", w}});
  b.Link(mux, "dataa", bb, w);
  b.Link(mux, "datab", c, w);
  b.Link(mux, "outputselect", s, 1);
  out(mux, "dataout", w);

  // Registers: the enable replicated from one bit, the enable per bit, and
  // asynchronous controls from the inputs.
  NDB::Node* r0 = b.Cell("r0", kDffe, {{"array_width", w}});
  gathered(r0, "datain");
  NDB::Input* ena = b.In(r0, "ena", w);
  // Every enable bit is e, inverted where bit % 9 == 4, so at w = 16 bits 4 and 13 get the
  // opposite enable of the rest.
  for (int bit = 0; bit < w; ++bit)
    b.Slice(ena, bit, 1, e, 0, bit % 9 == 4);
  out(r0, "dataout", w);
  NDB::Node* r1 = b.Cell("r1", kDffe, {{"array_width", w}});
  b.Link(r1, "datain", a, w);
  b.Link(r1, "ena", bb, w);
  NDB::Input* clear = b.In(r1, "clear", w);
  // Only bits 0 and w - 1 of clear are connected, both to f; the other clear bits have no slice.
  b.Slice(clear, 0, 1, f, 0);
  b.Slice(clear, w - 1, 1, f, 0);
  out(r1, "dataout", w);
  NDB::Node* r2 = b.Cell("r2", kDffe, {{"array_width", w}});
  b.Link(r2, "datain", c, w);
  b.Link(r2, "preset", bb, w);
  b.Link(r2, "aload", a, w);
  b.Link(r2, "adata", c, w);
  out(r2, "dataout", w);
}

// Random planes: none, a few or all bits undefined; now and then Z.
NUVO_UINTEGER RandomValue(std::mt19937_64& random, int width) {
  // Starts with all bits zero at the given width.
  NUVO_UINTEGER value(0u, width);
  // Kind 15 (one draw in 16) makes every word all ones, kind 14 all zeros, the rest one draw per
  // word of which only the low 32 bits are kept.
  const uint64_t kind = random() % 16;
  for (int i = 0; i < value.num_words(); ++i)
    value.set_word(i, kind == 15 ? 0xFFFFFFFFu : kind == 14 ? 0u : static_cast<uint32_t>(random()));
  // The words were filled 32 bits at a time, so the top word is masked once filling is done; width
  // 33, for instance, has two words.
  value.mask_top_word();
  // One undefined bit, four picks that may repeat, all bits undefined, or Z; six cases in ten stay
  // fully defined. The number of draws depends on the case, but identically in every build.
  switch (random() % 10) {
  case 0: value.set_x_bit(static_cast<int>(random() % static_cast<uint64_t>(width))); break;
  case 1:
    for (int k = 0; k < 4; ++k)
      value.set_x_bit(static_cast<int>(random() % static_cast<uint64_t>(width)));
    break;
  case 2: value.set_all_x(); break;
  case 3: value.set_z(); break;
  default: break;
  }
  return value;
}

// Width, then the value plane and the undefined plane, most significant word first at eight hex
// digits each, then the state: a defined 16-bit 0x1234 prints "16:00001234/00000000 s" and its
// state number.
std::string Show(const NUVO_UINTEGER& value) {
  std::string text = std::to_string(value.width()) + ":";
  char word[16];
  for (int i = value.num_words() - 1; i >= 0; --i) {
    std::snprintf(word, sizeof word, "%08x", value.word(i));
    text += word;
  }
  text += "/";
  for (int i = value.num_words() - 1; i >= 0; --i) {
    std::snprintf(word, sizeof word, "%08x", value.x_word(i));
    text += word;
  }
  return text + " s" + std::to_string(value.state());
}

void PrintMessages() {
  int level = 0;
  std::string text;
  // INT_MIN as the lowest level lets every queued message through, whatever its level.
  while (PopQueuedMessage(&level, &text, INT_MIN))
    std::printf("  message %d %s\n", level, text.c_str());
}

void Run(int width, int cycles) {
  std::printf("width %d\n", width);
  NDB::SimDB db;
  Builder b(db);
  WriteDesign(b, width);
  Sim::Manager manager("cells");
  // A true result from Build counts as failure; the run goes on anyway so its messages and outputs
  // still show.
  if (Sim::GraphBuilder::Build(db, manager))
    std::printf("  build failed\n");
  PrintMessages();
  // The seed depends only on the width, so two builds see the same stimulus at each width; width
  // 16 seeds 126704.
  std::mt19937_64 random(static_cast<uint64_t>(width) * 7919u);
  for (int cycle = 0; cycle < cycles; ++cycle) {
    for (const auto& [name, w] : b.inputs) {
      // An input the manager does not know is skipped without a draw, which shifts every later
      // value in the stream.
      auto* node = dynamic_cast<Sim::Node_Perimeter_In*>(manager.FindNode(name));
      // Single bits stay defined most of the time, so the enables and selects
      // let values through.
      if (node != nullptr)
        node->SetInput(w == 1 && random() % 4 != 0 ? NUVO_UINTEGER(static_cast<uint32_t>(random() & 1), 1)
                                                   : RandomValue(random, w));
    }
    // One step per cycle, after every input has been set.
    manager.Run(1);
    std::printf("cycle %d\n", cycle);
    for (const std::string& name : b.outputs) {
      // An output the manager does not know prints "missing" instead of a value, so a lost node
      // shows up as a difference.
      auto* node = dynamic_cast<Sim::Node_Perimeter_Out*>(manager.FindNode(name));
      std::printf("  %s %s\n", name.c_str(), node != nullptr ? Show(node->ReadValue()).c_str() : "missing");
    }
    PrintMessages();
  }
}

} // namespace

int main(int argc, char** argv) {
  // The cycle count comes from the first argument by atoi, 2000 without one; text that is not a
  // number gives 0, leaving only the build output and its messages.
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 2000;
  // Widths on both sides of 32 and 64 bits and multiples of 32 up to 128, so values take one to
  // four words.
  for (int width : {16, 31, 32, 33, 48, 63, 64, 65, 96, 128})
    Run(width, cycles);
  return 0;
}
