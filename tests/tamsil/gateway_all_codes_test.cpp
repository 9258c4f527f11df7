// One design with a cell of every built-in operator code (and each class a
// code's parameters can choose), written as a model file and run through the
// exported class as a host would: it sets up without errors, runs clean, and
// every cell's output reads the value its inputs give.
#include "common/scratch_dir.h"
#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/simdb.h"
#include "support/console.h"
#include "support/message_queue.h"
#include "tamsil/export_gateway.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

// Design inputs: a = 0x5A, b = 7, s = 1 (one bit), n = 3 (three bits).
const std::vector<std::pair<std::string, int>> kInputs = {{"a", 8}, {"b", 8}, {"s", 1}, {"n", 3}};
// Holds the values for a, b, s and n in kInputs order, because each value is written to the
// gateway input of the same index and the gateway's inputs are named in kInputs order.
const double kInputValues[] = {0x5A, 7, 1, 3};

// One connection into a cell: the low `width` bits of the design input named `input` go into the
// cell port `port` at bit `destLow`.
struct Wire {
  const char* port;
  int width;
  const char* input;
  // A nonzero value lets a second wire to the same port sit above the first; lpm_mux's second
  // "data" wire puts b at bits 8 to 15.
  int destLow = 0;
};

// One node of the design: its operator code and parameters, the design inputs wired into it, and
// the single output port that is read back.
struct Cell {
  const char* name;
  int code;
  std::vector<std::pair<std::string, NDB::ParamValue>> params;
  std::vector<Wire> wires;
  const char* outPort;
  int outWidth;
  // Compared exactly with the double the gateway returns; for example add_word expects 0x5A + 7 =
  // 0x61 and mul expects 90 * 7 = 630.
  double expected; // after the inputs settle and a few clocks
};

// Built once and shared; the position of a cell here is also the index of its design output in the
// gateway, since both the design and the output name list are built in this order.
const std::vector<Cell>& Cells() {
  static const std::vector<Cell> cells = {
      {"dff_bit", 1, {}, {{"datain", 1, "s"}}, "dataout", 1, 1},
      {"dff_bus", 1, {{"array_width", 8}}, {{"datain", 8, "a"}}, "dataout", 8, 0x5A},
      {"mux_simple",
       2,
       {{"width", 8}},
       {{"dataa", 8, "a"}, {"datab", 8, "b"}, {"outputselect", 1, "s"}},
       "dataout",
       8,
       7},
      {"mux_small",
       2,
       {{"array_width", 8}},
       {{"dataa", 8, "a"}, {"datab", 8, "b"}, {"outputselect", 8, "b"}},
       "dataout",
       8,
       0x5F},
      {"mux_wide",
       2,
       {{"array_width", 40}},
       {{"dataa", 8, "a"}, {"datab", 8, "b"}, {"outputselect", 8, "b"}},
       "dataout",
       40,
       0x5F},
      {"or_word", 3, {{"width_datain", 8}}, {{"datain", 8, "a"}}, "dataout", 1, 1},
      {"or_wide", 3, {{"width_datain", 40}}, {{"datain", 8, "a"}}, "dataout", 1, 1},
      {"add_word", 4, {{"width", 8}, {"width_o", 8}}, {{"dataa", 8, "a"}, {"datab", 8, "b"}}, "dataout", 8, 0x61},
      {"add_wide", 4, {{"width", 40}}, {{"dataa", 8, "a"}, {"datab", 8, "b"}}, "dataout", 40, 0x61},
      {"add_signed", 4, {{"signed", 1}, {"width", 8}}, {{"dataa", 8, "a"}, {"datab", 8, "b"}}, "dataout", 8, 0x61},
      {"mul", 5, {{"width", 16}}, {{"dataa", 8, "a"}, {"datab", 8, "b"}}, "dataout", 16, 630},
      {"mul_signed", 5, {{"signed", 1}, {"width", 16}}, {{"dataa", 8, "a"}, {"datab", 8, "b"}}, "dataout", 16, 630},
      {"xor_word", 6, {{"width_datain", 8}}, {{"datain", 8, "a"}}, "dataout", 1, 0},
      {"xor_wide", 6, {{"width_datain", 40}}, {{"datain", 8, "b"}}, "dataout", 1, 1},
      {"and_word", 7, {{"width_datain", 8}}, {{"datain", 8, "a"}}, "dataout", 1, 0},
      {"and_wide", 7, {{"width_datain", 40}}, {{"datain", 8, "a"}}, "dataout", 1, 0},
      {"addsub", 8, {{"width", 8}}, {{"dataa", 8, "a"}, {"datab", 8, "b"}, {"flag", 1, "s"}}, "dataout", 8, 0x61},
      {"addsub_signed", 8, {{"signed", 1}, {"width", 8}}, {{"dataa", 8, "a"}, {"datab", 8, "b"}}, "dataout", 8, 0x53},
      {"selector_word", 9, {{"width_sel", 8}, {"width_data", 8}}, {{"data", 8, "a"}, {"mask", 8, "b"}}, "out", 1, 1},
      {"selector_wide", 9, {{"width_sel", 8}}, {{"data", 8, "a"}, {"mask", 8, "b"}}, "out", 1, 1},
      {"cmp_le", 10, {{"width", 8}}, {{"dataa", 8, "b"}, {"datab", 8, "a"}}, "out", 1, 1},
      {"cmp_le_signed", 10, {{"signed", 1}, {"width", 8}}, {{"dataa", 8, "b"}, {"datab", 8, "a"}}, "out", 1, 1},
      {"buf_tri", 11, {{"width", 8}}, {{"datain", 8, "a"}, {"enable", 1, "s"}}, "dataout", 8, 0x5A},
      {"pick_word",
       12,
       {{"width_data", 8}, {"width_select", 3}},
       {{"datain", 8, "a"}, {"select", 3, "n"}},
       "dataout",
       1,
       1},
      {"pick_wide",
       12,
       {{"width_data", 40}, {"width_select", 3}},
       {{"datain", 8, "a"}, {"select", 3, "n"}},
       "dataout",
       1,
       1},
      {"div", 13, {{"width", 8}}, {{"dataa", 8, "a"}, {"datab", 8, "b"}}, "dataout", 8, 12},
      {"div_signed", 13, {{"signed", 1}, {"width", 8}}, {{"dataa", 8, "a"}, {"datab", 8, "b"}}, "dataout", 8, 12},
      {"mod", 14, {{"width", 8}}, {{"dataa", 8, "a"}, {"datab", 8, "b"}}, "dataout", 8, 6},
      {"mod_signed", 14, {{"signed", 1}, {"width", 8}}, {{"dataa", 8, "a"}, {"datab", 8, "b"}}, "dataout", 8, 6},
      {"shl", 15, {{"width", 8}}, {{"datain", 8, "a"}, {"amount", 3, "n"}}, "dataout", 8, 0xD0},
      {"shr", 16, {{"width", 8}}, {{"datain", 8, "a"}, {"amount", 3, "n"}}, "dataout", 8, 0x0B},
      {"rol", 17, {{"width", 8}}, {{"datain", 8, "a"}, {"amount", 3, "n"}}, "dataout", 8, 0xD2},
      {"ror", 18, {{"width", 8}}, {{"datain", 8, "a"}, {"amount", 3, "n"}}, "dataout", 8, 0x4B},
      {"buf_drain", 19, {{"width", 8}}, {{"datain", 8, "a"}}, "dataout", 8, 0},
      {"decoder", 21, {{"width_i", 3}, {"width_o", 8}}, {{"datain", 3, "n"}}, "dataout", 8, 8},
      {"bus_mux", 22, {{"width", 8}}, {{"dataa", 8, "a"}, {"datab", 8, "b"}, {"select", 1, "s"}}, "dataout", 8, 7},
      {"latch", 23, {}, {{"datain", 1, "s"}, {"latch_enable", 1, "s"}}, "dataout", 1, 1},
      {"lpm_compare", 103, {{"lpm_width", 8}}, {{"dataa", 8, "a"}, {"datab", 8, "b"}}, "agb", 1, 1},
      {"lpm_compare_piped",
       103,
       {{"lpm_width", 8}, {"lpm_pipeline", 2}},
       {{"dataa", 8, "a"}, {"datab", 8, "b"}},
       "agb",
       1,
       1},
      {"shift_taps",
       105,
       {{"width", 8}, {"number_of_taps", 2}, {"tap_distance", 1}},
       {{"shiftin", 8, "a"}},
       "taps",
       16,
       0x5A5A},
      {"abs", 111, {{"lpm_width", 8}}, {{"data", 8, "a"}}, "result", 8, 0x5A},
      {"lpm_mux",
       112,
       {{"lpm_width", 8}, {"lpm_size", 2}, {"lpm_widths", 1}},
       {{"data", 8, "a"}, {"data", 8, "b", 8}, {"sel", 1, "s"}},
       "result",
       8,
       7},
      {"lpm_mux_piped",
       112,
       {{"lpm_width", 8}, {"lpm_size", 2}, {"lpm_widths", 1}, {"lpm_pipeline", 1}},
       {{"data", 8, "a"}, {"data", 8, "b", 8}, {"sel", 1, "s"}},
       "result",
       8,
       7},
  };
  // Callers index this vector by output number, so cells must not be reordered independently of
  // the expected values.
  return cells;
}

// Each test writes the design into a scratch directory, then sets it up and runs it through the
// exported gateway class.
class GatewayAllCodesTest : public ::testing::Test {
protected:
  // Clears messages queued by earlier tests so they cannot show up in this one.
  GatewayAllCodesTest() { ClearQueuedMessages(); }
  // Leaves the queue empty for whatever runs next.
  ~GatewayAllCodesTest() override { ClearQueuedMessages(); }

  // Each cell's output feeds the design output "y_" + the cell's name.
  void WriteDesign() {
    // A local database that exists only to be saved; the gateway reads the saved file back, not
    // this object.
    NDB::SimDB db;
    for (const auto& [name, width] : kInputs)
      db.NewDesignInput(name)->Width() = width;
    // Each cell becomes one node plus one design output "y_<name>", so the cells and the outputs
    // keep the same order.
    for (const Cell& cell : Cells()) {
      NDB::Node* node = db.NewNode(cell.name);
      node->OperatorCode().Set(cell.code);
      for (const auto& [key, value] : cell.params)
        node->SetParameter(key, value);
      // Wires are applied in order, so the wire with destLow 0 must come before the one that lands
      // above it.
      for (const Wire& wire : cell.wires) {
        NDB::Port* sink = node->GetPort(wire.port);
        // The first wire to a port creates it with the wire's width; each later wire to the same
        // port widens it by its own width, so two 8-bit "data" wires give a 16-bit port.
        if (sink == nullptr) {
          sink = node->NewPort(wire.port, NDB::Port::kInput);
          sink->Width() = wire.width;
        } else {
          sink->Width() = sink->Width().Get() + wire.width;
        }
        // Takes bits starting at 0 of the design input port and places them at destLow in the
        // sink.
        sink->AsInput()->NewSlice(wire.destLow, wire.width, db.GetTop()->GetPort(wire.input), 0);
      }
      // Every cell gets a new output port here, so no cell lists its output among its wires.
      NDB::Port* out = node->NewPort(cell.outPort, NDB::Port::kOutput);
      out->Width() = cell.outWidth;
      NDB::Input* designOut = db.NewDesignOutput(std::string("y_") + cell.name)->AsInput();
      designOut->Width() = cell.outWidth;
      // The whole output port drives the design output bit for bit, so what the gateway reads is
      // the cell's output exactly.
      designOut->NewSlice(0, cell.outWidth, out, 0);
    }
    // Save returns false on success; the ASSERT returns from this helper, so the test must not go
    // on if the save failed.
    ASSERT_FALSE(db.Save(scratch_.File("all.simdb")));
    // Drops any messages raised while building and saving, so the later check sees only set-up and
    // run output.
    ClearQueuedMessages();
  }

  ScratchDir scratch_;
  // Captures console output for the final "Error" check and for failure messages.
  ConsoleCapture console_;
};

TEST_F(GatewayAllCodesTest, EveryBuiltInCodeSetsUpAndRuns) {
  WriteDesign();
  // The gateway is used through its exported calls only, the way a host would drive it.
  ExportTamsilC_Gateway gateway;
  std::list<std::string> inputs;
  for (const auto& input : kInputs)
    inputs.push_back(input.first);
  std::list<std::string> outputs;
  for (const Cell& cell : Cells())
    outputs.push_back(std::string("y_") + cell.name);
  gateway.ExportAddInputNames(inputs);
  gateway.ExportAddOutputNames(outputs);
  // Starts every input as not feeding through; the test does not check what set-up leaves in it.
  std::vector<bool> feedthrough(inputs.size(), false);
  // The model path is given without the ".simdb" suffix the design was saved with; a false return
  // means set-up succeeded.
  ASSERT_FALSE(gateway.ExportSetupModels(scratch_.File("all"), false, static_cast<int>(inputs.size()), inputs,
                                         feedthrough, false))
      << console_.Text();
  for (size_t i = 0; i < std::size(kInputValues); ++i)
    gateway.ExportWriteInput(static_cast<int>(i), kInputValues[i]);
  // Run(0) lets the written inputs settle without a clock, and Run(3) then clocks three times so
  // that registered and pipelined cells such as dff_bus, shift_taps and lpm_mux_piped reach their
  // expected values.
  EXPECT_FALSE(gateway.ExportRun(0));
  EXPECT_FALSE(gateway.ExportRun(3));
  // Output i is Cells()[i] because the output names were added in Cells() order.
  for (size_t i = 0; i < Cells().size(); ++i)
    EXPECT_EQ(gateway.ExportReadOutput(static_cast<int>(i)), Cells()[i].expected) << Cells()[i].name;
  // Any console line containing "Error" fails the test, even when every output matched.
  EXPECT_EQ(console_.Text().find("Error"), std::string::npos) << console_.Text();
}

} // namespace
