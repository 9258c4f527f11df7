/*
 * Checks the exact text Describe gives for a design input and output, an adapter and a downshifter
 * after each has evaluated. One 40-bit input feeds the output and also owns an 8-bit port that
 * drives the adapter and the shifter.
 */
#include "kernel_test_support.h"

#include "sim/manager.h"
#include "sim/mgr_new_node.h"
#include "sim/node_adapter.h"
#include "sim/node_downshifter.h"
#include "sim/node_perimeter_in.h"
#include "sim/node_perimeter_out.h"
#include "sim/port_out.h"

#include <gtest/gtest.h>

namespace {

using namespace KernelTest;

// The diagnostic texts of the kernel nodes, byte for byte.
TEST(KernelDescribe, TextsOfPerimeterAdapterAndDownshifter) {
  Sim::Manager manager("design");
  WidthQuery query40{40};
  auto* in = Mgr::NewNode<Sim::Node_Perimeter_In>(&manager, "din", query40.Query());
  auto* out = Mgr::NewNode<Sim::Node_Perimeter_Out>(&manager, "dout", query40.Query());
  out->GetPort()->SetDriver(in->GetPort());
  // The low word comes first and the high word second, so the 40-bit value is 0x12FFFFFFFE.
  in->SetInput64(0xFFFFFFFE, 0x12);
  in->Evaluate();
  out->Evaluate();
  EXPECT_EQ(*in->Describe(), "DESIGN INPUT:  -2 (0x12FFFFFFFE)");
  EXPECT_EQ(*out->Describe(), "DESIGN OUTPUT: -2 (0x12FFFFFFFE)");

  Sim::Port_Out_Con_Int a("A", in, 8);
  a.SetValueInt(0xA5);
  Sim::Node_Adapter adapter;
  adapter.Init("ad", NoQuery(), 5);
  adapter.SetSize(2, 8);
  // The first number is the source's low bit and the second the destination's: a[7:4] = 0xA lands
  // in bits 0..3 and a[3:0] = 0x5 in bits 4..7, giving 0x5A.
  adapter.AddInput(4, 0, 4, &a, false);
  adapter.AddInput(0, 4, 4, &a, false);
  adapter.Evaluate();
  EXPECT_EQ(*adapter.Describe(), " [0:3]=din:0xA [4:7]=din:0x5  -->  90(0x5A)");

  WidthQuery query16{16};
  Sim::Node_Downshifter shifter;
  shifter.Init("sh", query16.Query(), 6);
  // 0xA5 >> 3 is 165 / 8 = 20, printed as 0014.
  shifter.SetShift(3);
  shifter.FindPort("from")->SetDriver(&a);
  shifter.Evaluate();
  EXPECT_EQ(*shifter.Describe(), "00A5 >> 3  -->  0014");
  // Drops whatever the nodes queued so it does not reach later tests.
  ClearQueuedMessages();
}

} // namespace
