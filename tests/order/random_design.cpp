/*
 * Builds a random netlist from a seed into an NDB::SimDB. Builder creates the design inputs, then
 * each cell, which appends its output bits to a shared signal list and queues its input pins; only
 * once every cell exists are the pins linked, and last the design outputs pick bits from the whole
 * list. A signal's index in that list is its age, which keeps designs without loops acyclic: pins
 * that are not clocked read only signals older than their own cell. ShapeForSeed and Builder use
 * separately seeded generators, so one seed and shape always give one design.
 */
#include "order/random_design.h"

#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"

#include <algorithm>

namespace OrderDiff {

namespace {

// Three 8-bit inputs make 24 signals before any cell, so every cell's firstSignal is at least 24.
constexpr int kInputs = 3;
constexpr int kInputBits = 8;
constexpr int kOutputs = 4;
constexpr int kOutputBits = 16;

enum class Kind { Gate, Mux, FlipFlop, BusFlipFlop, Latch, Counter };

struct Source {
  NDB::Port* port;
  int bit;
};

// An input pin still to be linked: its bits read signals chosen when every
// signal exists. Pins that may glitch a node at once (asynchronous controls,
// latch pins, model inputs, combinational data) read only older signals in a
// loop-free design; a flip-flop's clocked pins read any signal.
struct Pin {
  NDB::Node* node;
  const char* name;
  int width;
  int firstSignal; // the node's first output signal: older signals lie below
  bool clocked;
};

class Builder {
public:
  Builder(uint64_t seed, const DesignShape& shape, NDB::SimDB& db)
      : random_(seed), fields_(seed ^ 0xF1E1D5ull), shape_(shape), db_(db) {}

  // Pins are linked only after all cells exist, because a clocked pin, or any pin in a looped
  // design, may read a signal made by a later cell.
  RandomDesign Build() {
    RandomDesign design;
    for (int i = 0; i < kInputs; ++i) {
      const std::string name = "in" + std::to_string(i);
      NDB::Port* port = db_.NewDesignInput(name);
      port->Width() = kInputBits;
      for (int b = 0; b < kInputBits; ++b)
        signals_.push_back({port, b});
      design.inputs.push_back({name, kInputBits});
    }
    for (int c = 0; c < shape_.cells; ++c)
      AddCell(c);
    for (const Pin& pin : pins_)
      Link(pin);
    for (int i = 0; i < kOutputs; ++i) {
      const std::string name = "out" + std::to_string(i);
      NDB::Input* out = db_.NewDesignOutput(name)->AsInput();
      out->Width() = kOutputBits;
      for (int b = 0; b < kOutputBits; ++b) {
        // Output bits read any signal with no age limit; nothing reads a design output, so this
        // cannot form a loop.
        const Source& s = signals_[static_cast<size_t>(random_.Below(static_cast<int>(signals_.size())))];
        out->NewSlice(b, 1, s.port, s.bit);
      }
      design.outputs.push_back({name, kOutputBits});
    }
    return design;
  }

private:
  // Of r's 100 values: gate 50, mux 10, flip-flop 18, bus flip-flop 6, latch 9, counter 7; a latch
  // or counter the shape excludes becomes a gate.
  Kind PickKind() {
    const int r = random_.Below(100);
    if (r < 50)
      return Kind::Gate;
    if (r < 60)
      return Kind::Mux;
    if (r < 78)
      return Kind::FlipFlop;
    if (r < 84)
      return Kind::BusFlipFlop;
    if (r < 93)
      return shape_.latches ? Kind::Latch : Kind::Gate;
    return shape_.models ? Kind::Counter : Kind::Gate;
  }

  NDB::Node* NewCell(int c, int code) {
    NDB::Node* node = db_.NewNode("c" + std::to_string(c));
    node->OperatorCode() = code;
    return node;
  }

  void Output(NDB::Node* node, const char* name, int width) {
    NDB::Port* port = node->NewPort(name, NDB::Port::kOutput);
    port->Width() = width;
    for (int b = 0; b < width; ++b)
      signals_.push_back({port, b});
  }

  void AddPin(NDB::Node* node, const char* name, int width, int firstSignal, bool clocked = false) {
    pins_.push_back({node, name, width, firstSignal, clocked});
  }

  // A control pin is left unconnected (its constant default) or driven by logic.
  void Control(NDB::Node* node, const char* name, int width, int firstSignal, int percent) {
    // The && skips the draw when asyncs are off, so every later random_ choice shifts and the same
    // seed yields a different design.
    if (shape_.asyncs && random_.Chance(percent))
      AddPin(node, name, width, firstSignal);
  }

  void AddCell(int c) {
    // Signals listed before this cell; every pin of the cell gets it as its limit, which excludes
    // the cell's own outputs.
    const int first = static_cast<int>(signals_.size());
    const Kind kind = PickKind();
    switch (kind) {
    case Kind::Gate: {
      static const int codes[] = {7, 3, 6}; // and, or, xor
      NDB::Node* node = NewCell(c, codes[random_.Below(3)]);
      const int width = 2 + fields_.Below(3);
      node->SetParameter("width_datain", width);
      Output(node, "dataout", 1);
      AddPin(node, "datain", width, first);
      return;
    }
    case Kind::Mux: {
      NDB::Node* node = NewCell(c, 2);
      Output(node, "dataout", 1);
      AddPin(node, "dataa", 1, first);
      AddPin(node, "datab", 1, first);
      AddPin(node, "outputselect", 1, first);
      return;
    }
    case Kind::FlipFlop:
    case Kind::BusFlipFlop: {
      const bool bus = kind == Kind::BusFlipFlop;
      const int width = bus ? 3 : 1;
      NDB::Node* node = NewCell(c, 1);
      if (bus)
        node->SetParameter("array_width", width);
      Output(node, "dataout", width);
      // datain and ena are clocked, so they may read any signal, even this flip-flop's own output.
      AddPin(node, "datain", width, first, true);
      if (random_.Chance(50))
        AddPin(node, "ena", 1, first, true);
      Control(node, "clear", width, first, 40);
      Control(node, "preset", width, first, 25);
      Control(node, "aload", width, first, 25);
      Control(node, "adata", width, first, 60);
      return;
    }
    case Kind::Latch: {
      NDB::Node* node = NewCell(c, 23);
      Output(node, "dataout", 1);
      AddPin(node, "datain", 1, first);
      AddPin(node, "latch_enable", 1, first);
      Control(node, "aclr", 1, first, 30);
      Control(node, "apre", 1, first, 20);
      return;
    }
    case Kind::Counter: {
      NDB::Node* node = NewCell(c, 107);
      node->SetParameter("width", 4);
      Output(node, "q", 4);
      Output(node, "cout", 1);
      AddPin(node, "cnt_en", 1, first);
      Control(node, "updown", 1, first, 50);
      Control(node, "aclr", 1, first, 40);
      Control(node, "aset", 1, first, 20);
      Control(node, "aload", 1, first, 20);
      Control(node, "data", 4, first, 50);
      return;
    }
    }
  }

  // Each bit reads a random signal; a bit may instead continue the field
  // before it with the next bit of the same port, and a field may be inverted,
  // so that adapters gather fields of several widths. Those choices come from
  // a generator of their own, so the rest of the design stays the seed's.
  void Link(const Pin& pin) {
    NDB::Input* in = pin.node->NewPort(pin.name, NDB::Port::kInput)->AsInput();
    in->Width() = pin.width;
    // Other pins read only signals below firstSignal; max keeps the range at least 1.
    const bool any = pin.clocked || shape_.loops;
    const int range = any ? static_cast<int>(signals_.size()) : std::max(1, pin.firstSignal);
    struct Field {
      int destLow;
      int width;
      size_t first;
      bool inverted;
    };
    std::vector<Field> fields;
    for (int b = 0; b < pin.width; ++b) {
      // Drawn for every bit, even one that then extends a field, so random_ advances alike
      // whatever fields_ decides.
      const size_t index = static_cast<size_t>(random_.Below(range));
      if (!fields.empty()) {
        Field& last = fields.back();
        const size_t next = last.first + static_cast<size_t>(last.width);
        // A port's bits are pushed consecutively, so the index after a field's end on the same
        // port is that port's next bit; the bound check stops at the list's end.
        if (next < signals_.size() && signals_[next].port == signals_[last.first].port && fields_.Chance(50)) {
          ++last.width;
          continue;
        }
      }
      // A new field starts at this destination bit with the drawn signal, inverted with chance 25.
      fields.push_back({b, 1, index, fields_.Chance(25)});
    }
    for (const Field& field : fields) {
      const Source& s = signals_[field.first];
      NDB::Slice* slice = in->NewSlice(field.destLow, field.width, s.port, s.bit);
      if (field.inverted)
        slice->Inverted() = 1;
    }
  }

  Random random_;
  Random fields_;
  DesignShape shape_;
  NDB::SimDB& db_;
  // Every output bit of the inputs and cells in creation order; an index is the age that
  // Pin::firstSignal limits.
  std::vector<Source> signals_;
  std::vector<Pin> pins_;
};

} // namespace

DesignShape ShapeForSeed(uint64_t seed) {
  // Its own generator, so the shape does not depend on the Builder's draws; latches is not set
  // here and keeps DesignShape's default.
  Random random(seed ^ 0x5EEDull);
  DesignShape shape;
  static const int sizes[] = {30, 60, 120, 250, 500, 1500, 4000};
  // One of seven cell counts, from 30 to 4000.
  shape.cells = sizes[random.Below(7)];
  shape.loops = random.Chance(25);
  shape.models = random.Chance(60);
  shape.asyncs = random.Chance(85);
  return shape;
}

RandomDesign WriteRandomDesign(uint64_t seed, const DesignShape& shape, NDB::SimDB& db) {
  return Builder(seed, shape, db).Build();
}

} // namespace OrderDiff
