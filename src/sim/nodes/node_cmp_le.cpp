/*
 * Compares two inputs of independent widths as unsigned or signed numbers and drives a one-bit out
 * with a < b, or with a <= b while equ_ok reads nonzero. CreatePorts reads the two widths,
 * declares the ports and keeps out as a plain word port for StoreWord. UpdatePlans refreshes the
 * read plans of the three inputs, and the connection hooks rerun it. Evaluate picks its path from
 * the widths: words when both are within 32 bits, 64-bit values when both are within 64, else full
 * values.
 */
#include "sim/nodes/node_cmp_le.h"

#include "sim/nodes/node_frame.h"
#include "sim/nodes/operand_widths.h"
#include "sim/nodes/wide_arith.h"
#include "sim/type_labels.h"

namespace Sim {

namespace {
// Each operand width can be set by the shared "width" or by its own name.
const Frame::ParamRead kReads[] = {
    {"width", Frame::kWidthA}, {"width", Frame::kWidthB}, {"width_a", Frame::kWidthA}, {"width_b", Frame::kWidthB}};
const Frame::PortRow kPorts[] = {
    {"dataa", Frame::kWidthA, Unconnected::Undefined},
    {"datab", Frame::kWidthB, Unconnected::Undefined},
    {"equ_ok", Frame::kOneBit, Unconnected::Undefined},
    {"out", Frame::kOneBit, Frame::kOutput},
};
} // namespace

Node_UnsnCmpLE::Node_UnsnCmpLE() : Node_CmpLE(Labels::Node_UnsnCmpLE, false) {}
Node_SignCmpLE::Node_SignCmpLE() : Node_CmpLE(Labels::Node_SignCmpLE, true) {}

std::string Node_CmpLE::TypeLabel() const { return label_; }

void Node_CmpLE::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  // Both holders start at 6, the fields' initial widths.
  NDB::ParamValue holders[] = {6, 6};
  Frame::ReadParameters(parameterQuery, kReads, holders);
  const int widths[] = {Frame::ClampWidth(holders[Frame::kWidthA].GetInt(), *this),
                        Frame::ClampWidth(holders[Frame::kWidthB].GetInt(), *this)};
  widthA_ = widths[Frame::kWidthA];
  widthB_ = widths[Frame::kWidthB];
  Frame::DeclarePorts(*this, kPorts, widths, ports_);
  outWord_ = Port_Out_Con_Int::Exactly(ports_[kOut]);
  UpdatePlans();
}

void Node_CmpLE::UpdatePlans() {
  // k runs over dataa, datab and equ_ok only; out is never read through a plan.
  for (int k = 0; k < 3; ++k)
    reads_[k].Refresh(ports_[k]);
}

bool Node_CmpLE::Evaluate() {
  int order = 0;
  // With widths 40 and 8 this fails and the 64-bit branch below compares both.
  if (widthA_ <= 32 && widthB_ <= 32) {
    order = Arith::CompareNumbers(Arith::WordOperand(reads_[kDataa].ReadWord(ports_[kDataa]), widthA_, signed_),
                                  Arith::WordOperand(reads_[kDatab].ReadWord(ports_[kDatab]), widthB_, signed_));
  } else if (widthA_ <= 64 && widthB_ <= 64) {
    // reads_[0] and reads_[1] are the plans of dataa and datab.
    const uint64_t a = reads_[0].Read(ports_[kDataa]).value, b = reads_[1].Read(ports_[kDatab]).value;
    order =
        signed_ ? Arith::CompareNumbers(Signed64(a, widthA_), Signed64(b, widthB_)) : (a < b ? -1 : (a == b ? 0 : 1));
  } else {
    // Only reached when some width is above 64.
    order = Arith::Compare(ports_[kDataa]->GetValue(), ports_[kDatab]->GetValue(), signed_);
  }
  // For equal inputs (order 0), equ_ok 1 yields 1 and equ_ok 0 yields 0.
  const bool orEqual = reads_[kEquOk].ReadWord(ports_[kEquOk]) != 0;
  return Frame::StoreWord(outWord_, ports_[kOut], orEqual ? order <= 0 : order < 0);
}

std::unique_ptr<std::string> Node_CmpLE::Describe() const {
  // Reads equ_ok from the port rather than through its plan.
  const char* op = ports_[kEquOk]->GetValueInt() != 0 ? "<=" : "<";
  return Frame::FormatText("%d %s %d  -->  %d", Frame::TraceNumber(ports_[kDataa]), op,
                           Frame::TraceNumber(ports_[kDatab]), Frame::TraceNumber(ports_[kOut]));
}

} // namespace Sim
