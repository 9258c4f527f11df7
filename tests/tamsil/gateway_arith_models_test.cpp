// A design of model-backed arithmetic cells run through the gateway with the
// installed model libraries: a pipelined multiplier, a counter and a Gray
// counter, read cycle by cycle.
#include "common/root_override.h"
#include "common/scratch_dir.h"
#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "sim/operator_codes.h"
#include "support/console.h"
#include "support/message_queue.h"
#include "tamsil/export_gateway.h"

#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace Sim::OpCode;

// A design output fed by a cell's output.
void Output(NDB::SimDB& db, NDB::Node* cell, const char* port, const char* name, int width) {
  NDB::Port* source = cell->NewPort(port, NDB::Port::kOutput);
  source->Width() = width;
  NDB::Input* out = db.NewDesignOutput(name)->AsInput();
  out->Width() = width;
  out->NewSlice(0, width, source, 0);
}

// A cell input fed by a design input (made on first use).
void Input(NDB::SimDB& db, NDB::Node* cell, const char* port, const char* name, int width) {
  NDB::Port* source = db.GetTopPort(name);
  if (source == nullptr) {
    source = db.NewDesignInput(name);
    source->Width() = width;
  }
  NDB::Port* input = cell->NewPort(port, NDB::Port::kInput);
  input->Width() = width;
  input->AsInput()->NewSlice(0, width, source, 0);
}

TEST(GatewayArithModels, MultiplierAndCountersThroughTheInstalledLibraries) {
  ScratchDir scratch;
  RootOverride root(TAMSIL_TEST_ROOT);
  ClearQueuedMessages();
  {
    NDB::SimDB db;
    NDB::Node* mult = db.NewNode("m");
    mult->OperatorCode().Set(kLpmMult);
    mult->SetParameter("lpm_widtha", 8);
    mult->SetParameter("lpm_widthb", 8);
    mult->SetParameter("lpm_widthp", 16);
    mult->SetParameter("lpm_representation", "SIGNED");
    mult->SetParameter("lpm_pipeline", 1);
    Input(db, mult, "dataa", "a", 8);
    Input(db, mult, "datab", "b", 8);
    Output(db, mult, "result", "p", 16);

    NDB::Node* counter = db.NewNode("c");
    counter->OperatorCode().Set(kLpmCounter);
    counter->SetParameter("width", 4);
    counter->SetParameter("modulus", 3);
    Output(db, counter, "q", "count", 4);

    NDB::Node* gray = db.NewNode("g");
    gray->OperatorCode().Set(kGrayCounter);
    gray->SetParameter("width", 3);
    Output(db, gray, "q", "gray", 3);

    NDB::Node* sum = db.NewNode("s");
    sum->OperatorCode().Set(kLpmAddSub);
    sum->SetParameter("lpm_width", 8);
    sum->SetParameter("lpm_direction", "SUB");
    Input(db, sum, "dataa", "a", 8);
    Input(db, sum, "datab", "b", 8);
    Output(db, sum, "result", "diff", 8);

    NDB::Node* multAdd = db.NewNode("ma");
    multAdd->OperatorCode().Set(kMultAdd);
    multAdd->SetParameter("intended_device_family", "pelmora iv");
    multAdd->SetParameter("width_a", 8);
    multAdd->SetParameter("width_b", 8);
    multAdd->SetParameter("width_result", 16);
    Input(db, multAdd, "dataa", "a", 8);
    Input(db, multAdd, "datab", "b", 8);
    Output(db, multAdd, "result", "mac", 16);
    ASSERT_FALSE(db.Save(scratch.File("top.simdb")));
  }
  ClearQueuedMessages();

  ConsoleCapture console;
  ExportTamsilC_Gateway gateway;
  const std::list<std::string> inputs = {"a", "b"};
  gateway.ExportAddInputNames(inputs);
  gateway.ExportAddOutputNames({"p", "count", "gray", "diff", "mac"});
  std::vector<bool> feedthrough(inputs.size(), true);
  ASSERT_FALSE(gateway.ExportSetupModels(scratch.File("top"), false, 2, inputs, feedthrough, true));
  EXPECT_EQ(console.Take(), "");

  gateway.ExportWriteInput(0, 12);
  gateway.ExportWriteInput(1, 5);
  std::vector<double> products, counts, grays, differences, multiplyAdds;
  for (int cycle = 0; cycle < 5; ++cycle) {
    gateway.ExportRun(1);
    products.push_back(gateway.ExportReadOutput(0));
    counts.push_back(gateway.ExportReadOutput(1));
    grays.push_back(gateway.ExportReadOutput(2));
    differences.push_back(gateway.ExportReadOutput(3));
    multiplyAdds.push_back(gateway.ExportReadOutput(4));
    gateway.ExportWriteInput(1, 7);
  }
  // A cycle clocks first and then propagates what was written, so the product
  // register takes the operands one cycle after they were written.
  EXPECT_EQ(products, (std::vector<double>{0, 60, 84, 84, 84}));
  EXPECT_EQ(counts, (std::vector<double>{1, 2, 0, 1, 2}));
  EXPECT_EQ(grays, (std::vector<double>{1, 3, 2, 6, 7}));
  // Combinational: the operands of the same cycle.
  EXPECT_EQ(differences, (std::vector<double>{7, 5, 5, 5, 5}));
  // Input, multiplier and output registers: three cycles after the operands.
  EXPECT_EQ(multiplyAdds, (std::vector<double>{0, 0, 0, 60, 84}));
  ClearQueuedMessages();
}

} // namespace
