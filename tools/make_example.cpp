// Writes the bundled example design as a model file, through the database code,
// so that the run command has a design to simulate without a netlist compiler.
//
// The design is an 8-bit linear-feedback shift register with two 1-bit inputs,
// en (clock enable) and clr (asynchronous clear), and three outputs:
//   q      = the register: each enabled clock shifts it up by one bit and feeds
//            XNOR(q[7], q[5], q[4], q[3]) into bit 0, so from 0 it runs through
//            all 255 states but 0xFF; clr forces 0 at once, without a clock
//   onehot = the decoder of q[2:0] (1 << q[2:0])
//   parity = the XOR of the eight bits of q
#include <cstdio>
#include <string>

#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "support/message_queue.h"

namespace {

// Operator codes of the cells used.
constexpr int kFlipFlop = 1, kXorReduce = 6, kDecoder = 21;

NDB::Port* AddInput(NDB::SimDB& db, const std::string& name, int width) {
  NDB::Port* port = db.NewDesignInput(name);
  port->Width() = width;
  return port;
}

NDB::Input* AddOutput(NDB::SimDB& db, const std::string& name, int width) {
  NDB::Input* port = db.NewDesignOutput(name)->AsInput();
  port->Width() = width;
  return port;
}

NDB::Node* AddCell(NDB::SimDB& db, const std::string& name, int code) {
  NDB::Node* node = db.NewNode(name);
  node->OperatorCode() = code;
  return node;
}

NDB::Input* AddCellInput(NDB::Node* node, const std::string& name, int width) {
  NDB::Input* port = node->NewPort(name, NDB::Port::kInput)->AsInput();
  port->Width() = width;
  return port;
}

NDB::Port* AddCellOutput(NDB::Node* node, const std::string& name, int width) {
  NDB::Port* port = node->NewPort(name, NDB::Port::kOutput);
  port->Width() = width;
  return port;
}

// Every bit of an 8-bit register control follows the one design input bit.
void FanOut(NDB::Input* control, NDB::Port* bit) {
  for (int i = 0; i < 8; ++i)
    control->NewSlice(i, 1, bit, 0);
}

void BuildExample(NDB::SimDB& db) {
  NDB::Port* en = AddInput(db, "en", 1);
  NDB::Port* clr = AddInput(db, "clr", 1);

  NDB::Node* lfsr = AddCell(db, "lfsr", kFlipFlop);
  lfsr->SetParameter("array_width", 8);
  NDB::Input* datain = AddCellInput(lfsr, "datain", 8);
  NDB::Port* q = AddCellOutput(lfsr, "dataout", 8);
  FanOut(AddCellInput(lfsr, "ena", 8), en);
  FanOut(AddCellInput(lfsr, "clear", 8), clr);

  // Feedback taps 8, 6, 5, 4. XNOR rather than XOR, so that the cleared state
  // 0 is not the one state the register would stay in.
  NDB::Node* taps = AddCell(db, "taps", kXorReduce);
  taps->SetParameter("width_datain", 4);
  NDB::Input* tapBits = AddCellInput(taps, "datain", 4);
  const int tapPositions[] = {3, 4, 5, 7};
  for (int i = 0; i < 4; ++i)
    tapBits->NewSlice(i, 1, q, tapPositions[i]);
  NDB::Port* feedback = AddCellOutput(taps, "dataout", 1);
  datain->NewSlice(0, 1, feedback, 0)->Inverted() = 1;
  datain->NewSlice(1, 7, q, 0);

  NDB::Node* decoder = AddCell(db, "decoder", kDecoder);
  decoder->SetParameter("width_i", 3);
  decoder->SetParameter("width_o", 8);
  AddCellInput(decoder, "datain", 3)->NewSlice(0, 3, q, 0);
  NDB::Port* onehot = AddCellOutput(decoder, "dataout", 8);

  // Cells and design ports share one name space.
  NDB::Node* parity = AddCell(db, "xor8", kXorReduce);
  parity->SetParameter("width_datain", 8);
  AddCellInput(parity, "datain", 8)->NewSlice(0, 8, q, 0);
  NDB::Port* parityBit = AddCellOutput(parity, "dataout", 1);

  AddOutput(db, "q", 8)->NewSlice(0, 8, q, 0);
  AddOutput(db, "onehot", 8)->NewSlice(0, 8, onehot, 0);
  AddOutput(db, "parity", 1)->NewSlice(0, 1, parityBit, 0);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example OUTPUT.simdb\n");
    return 2;
  }
  NDB::SimDB db;
  BuildExample(db);
  const bool failed = db.Save(argv[1]);
  std::string text;
  int level = 0;
  while (PopQueuedMessage(&level, &text, 0))
    std::fprintf(stderr, "make_example: %s\n", text.c_str());
  return failed ? 1 : 0;
}
