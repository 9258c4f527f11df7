/*
 * Builds both compare cells from one port table. ReadAndDeclare turns parameters into a width and
 * signedness, Relations ranks the operands into a six-bit mask, and WriteRelations spreads that
 * mask over the outputs. The plain cell writes the mask at once. The piped cell samples it in
 * Evaluate with clken and aclr, and ClockHook acts on that sample by shifting it into a ring whose
 * oldest entry drives the outputs.
 */
#include "sim/nodes/node_lpm_compare.h"

#include "sim/nodes/node_frame.h"
#include "sim/nodes/wide_arith.h"
#include "sim/type_labels.h"
#include "support/message_queue.h"

#include <iterator>

namespace Sim {

using namespace LpmCompare;

namespace {

enum Holder { kWidth, kPipeline, kRepresentation };

const Frame::ParamRead kPlainReads[] = {{"lpm_width", kWidth}, {"lpm_representation", kRepresentation}};
const Frame::ParamRead kPipedReads[] = {
    {"lpm_width", kWidth}, {"lpm_pipeline", kPipeline}, {"lpm_representation", kRepresentation}};

// The clear reads 0 and the clock enable 1 while unconnected.
const Frame::PortRow kPorts[kPortCount] = {
    {"dataa", 0, Unconnected::Undefined},        {"datab", 0, Unconnected::Undefined},
    {"aclr", Frame::kOneBit, Unconnected::Zero}, {"clken", Frame::kOneBit, Unconnected::One},
    {"alb", Frame::kOneBit, Frame::kOutput},     {"aeb", Frame::kOneBit, Frame::kOutput},
    {"agb", Frame::kOneBit, Frame::kOutput},     {"aleb", Frame::kOneBit, Frame::kOutput},
    {"aneb", Frame::kOneBit, Frame::kOutput},    {"ageb", Frame::kOneBit, Frame::kOutput},
};

// The six relations packed as bits 0 to 5: alb, aeb, agb, aleb, aneb, ageb.
uint8_t Relations(Port_Base* const (&ports)[kPortCount], const Operands& operands) {
  const bool isSigned = operands.isSigned;
  int order = 0;
  // Operands of up to 32 bits are compared as 64-bit numbers made from their integer readings;
  // wider ones go through Arith::Compare on their full values.
  if (operands.width <= 32) {
    order = Arith::CompareNumbers(Arith::WordOperand(ports[kDataa]->GetValueInt(), operands.width, isSigned),
                                  Arith::WordOperand(ports[kDatab]->GetValueInt(), operands.width, isSigned));
  } else {
    order = Arith::Compare(ports[kDataa]->GetValue(), ports[kDatab]->GetValue(), isSigned);
  }
  // Each ordering sets exactly three relations. Below gives alb, aleb and aneb (0x19); equal gives
  // aeb, aleb and ageb (0x2A); above gives agb, aneb and ageb (0x34).
  if (order < 0)
    return 0x01 | 0x08 | 0x10;
  if (order == 0)
    return 0x02 | 0x08 | 0x20;
  return 0x04 | 0x10 | 0x20;
}

bool WriteRelations(Port_Base* const (&ports)[kPortCount], uint8_t relations) {
  bool changed = false;
  // Bit n goes to port kAlb + n, which relies on the six outputs keeping kPorts' order. Every port
  // is written, and the result is true when any output changed.
  for (int bit = 0; bit < 6; ++bit)
    changed |= ports[kAlb + bit]->SetValueInt((relations >> bit) & 1u);
  return changed;
}

std::unique_ptr<std::string> DescribeRelations(Port_Base* const (&ports)[kPortCount]) {
  const std::string a = Frame::HexText(ports[kDataa]->GetValue());
  const std::string b = Frame::HexText(ports[kDatab]->GetValue());
  int r[6];
  for (int i = 0; i < 6; ++i)
    r[i] = static_cast<int>(ports[kAlb + i]->GetValueInt());
  return Frame::FormatText("%s, %s  -->  LT %d  EQ %d  GT %d  LE %d  NE %d  GE %d", a.c_str(), b.c_str(), r[0], r[1],
                           r[2], r[3], r[4], r[5]);
}

} // namespace

void Operands::ReadAndDeclare(Node_Base& node, const NDB::ParamQuery& query, const Frame::ParamRead* reads,
                              size_t readCount, NDB::ParamValue (&holders)[3], Port_Base* (&ports)[kPortCount]) {
  Frame::ReadParameters(query, reads, readCount, holders);
  width = Frame::ClampWidth(holders[kWidth].GetInt(), node);
  // Any other text, including lower-case "signed", means unsigned.
  isSigned = holders[kRepresentation].ToString() == "SIGNED";
  // Only dataa and datab use width slot 0, and every other port is one bit, so a one-entry widths
  // array is enough.
  const int widths[] = {width};
  Frame::DeclarePorts(node, kPorts, widths, ports);
}

std::string Node_LpmCompare::TypeLabel() const { return Labels::Node_LpmCompare; }

void Node_LpmCompare::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  NDB::ParamValue holders[] = {1, 1, "UNSIGNED"};
  operands_.ReadAndDeclare(*this, parameterQuery, kPlainReads, std::size(kPlainReads), holders, ports_);
}

// clken is declared for the netlist's sake; the plain cell never reads it.
bool Node_LpmCompare::Evaluate() {
  // A set clear forces all six outputs to 0 before any comparison is made.
  const uint8_t relations = ports_[kAclr]->GetValueInt() != 0 ? 0 : Relations(ports_, operands_);
  return WriteRelations(ports_, relations);
}

std::unique_ptr<std::string> Node_LpmCompare::Describe() const { return DescribeRelations(ports_); }

std::string Node_LpmComparePiped::TypeLabel() const { return Labels::Node_LpmComparePiped; }

void Node_LpmComparePiped::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  NDB::ParamValue holders[] = {1, 1, "UNSIGNED"};
  operands_.ReadAndDeclare(*this, parameterQuery, kPipedReads, std::size(kPipedReads), holders, ports_);
  const int64_t depth = holders[kPipeline].GetInt();
  // A bad depth queues a fatal error and leaves the ring empty. Evaluate then writes zeros, and
  // ClockHook does nothing.
  if (depth < 1) {
    QueueMessage(MessageLevel::FatalError, "Pipelined LpmCompare model given invalid pipeline depth");
    return;
  }
  // The size check runs before Build, so an oversized depth stops with a message rather than an
  // allocation attempt.
  if (!PipelineSizeAllowed(depth, 8)) {
    QueueMessage(MessageLevel::FatalError, "LpmCompare unable to allocate pipeline");
    return;
  }
  stages_.Build(static_cast<int>(depth), 0);
}

bool Node_LpmComparePiped::IsCombinationalFrom(Node_Base* driver) const {
  // Only the clear reaches the outputs without a clock; data and clken act only at edges.
  return Frame::IsDrivenBy(ports_[kAclr], driver);
}

// Samples for the next clock edge and shows the oldest stage; the clear empties
// every stage at once.
bool Node_LpmComparePiped::Evaluate() {
  if (stages_.Empty())
    return WriteRelations(ports_, 0);
  // The clear is sampled too, so the edge that follows a cleared evaluation does not shift a stale
  // value back in.
  sampledClear_ = ports_[kAclr]->GetValueInt() != 0;
  if (sampledClear_) {
    stages_.Fill(0);
    return WriteRelations(ports_, 0);
  }
  sampled_ = Relations(ports_, operands_);
  sampledEnable_ = ports_[kClken]->GetValueInt() != 0;
  return WriteRelations(ports_, stages_.Oldest());
}

bool Node_LpmComparePiped::ClockHook() {
  // Nothing shifts with an empty ring, a clear seen at the last evaluation, or clken low; false
  // then reports that no output changed.
  if (stages_.Empty() || sampledClear_ || !sampledEnable_)
    return false;
  stages_.Shift(sampled_);
  return WriteRelations(ports_, stages_.Oldest());
}

std::unique_ptr<std::string> Node_LpmComparePiped::Describe() const { return DescribeRelations(ports_); }

} // namespace Sim
