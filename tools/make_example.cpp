// Writes the bundled example design as a model file, through the database code,
// so that the run command has a design to simulate without a netlist compiler.
//
// The design has two 8-bit inputs, a and b, and four outputs:
//   pass = a               (a straight wire)
//   high = a[7:4]          (a slice starting above bit 0)
//   mix  = {b[3:0], a[7:4]} (two slices assembled into one port)
//   notb = ~b              (an inverted slice)
#include <cstdio>
#include <string>

#include "netdb/input.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "support/message_queue.h"

namespace {

NDB::Port* AddInput(NDB::SimDB& db, const std::string& name, int width) {
  NDB::Port* port = db.NewDesignInput(name);
  port->Width() = width;
  return port;
}

NDB::Input* AddOutput(NDB::SimDB& db, const std::string& name, int width) {
  auto* port = dynamic_cast<NDB::Input*>(db.NewDesignOutput(name));
  port->Width() = width;
  return port;
}

void BuildExample(NDB::SimDB& db) {
  NDB::Port* a = AddInput(db, "a", 8);
  NDB::Port* b = AddInput(db, "b", 8);

  AddOutput(db, "pass", 8)->NewSlice(0, 8, a, 0);
  AddOutput(db, "high", 4)->NewSlice(0, 4, a, 4);

  NDB::Input* mix = AddOutput(db, "mix", 8);
  mix->NewSlice(0, 4, a, 4);
  mix->NewSlice(4, 4, b, 0);

  AddOutput(db, "notb", 8)->NewSlice(0, 8, b, 0)->Inverted() = 1;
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
