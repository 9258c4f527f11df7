#include "sim/nodes/node_comb_reduce.h"

#include "sim/type_labels.h"
#include "support/message_queue.h"

namespace Sim {

enum class ReduceOp { Or, And, Xor };

struct ReductionRow {
  const char* label;
  ReduceOp op;
  bool wide;
  // Whether a general "width" is read before "width_datain".
  bool readsWidth;
  // Posted at build when a word form is configured above 32 bits; null when
  // the class does not check.
  const char* limitMessage;
};

namespace {

const ReductionRow kOrSm = {Labels::Node_CombOr_Sm, ReduceOp::Or, false, true,
                            "Small CombOr config exceeded size limits"};
const ReductionRow kOr = {Labels::Node_CombOr, ReduceOp::Or, true, true, nullptr};
const ReductionRow kAndSm = {Labels::Node_CombAnd_Sm, ReduceOp::And, false, false, nullptr};
const ReductionRow kAnd = {Labels::Node_CombAnd, ReduceOp::And, true, true, nullptr};
const ReductionRow kXorSm = {Labels::Node_CombXor_Sm, ReduceOp::Xor, false, true,
                             "Small CombXor config exceeded size limits"};
const ReductionRow kXor = {Labels::Node_CombXor, ReduceOp::Xor, true, true, nullptr};

const Frame::ParamRead kReadsWithWidth[] = {{"width", 0}, {"width_datain", 0}};
const Frame::ParamRead kReadsDatainOnly[] = {{"width_datain", 0}};

const Frame::PortRow kPorts[] = {
    {"datain", 0, Unconnected::Undefined},
    {"dataout", Frame::kOneBit, Frame::kOutput},
};

uint32_t Parity(uint32_t x) { return static_cast<uint32_t>(__builtin_parity(x)); }

} // namespace

Node_CombOr_Sm::Node_CombOr_Sm() : Node_CombReduce(kOrSm) {}
Node_CombOr::Node_CombOr() : Node_CombReduce(kOr) {}
Node_CombAnd_Sm::Node_CombAnd_Sm() : Node_CombReduce(kAndSm) {}
Node_CombAnd::Node_CombAnd() : Node_CombReduce(kAnd) {}
Node_CombXor_Sm::Node_CombXor_Sm() : Node_CombReduce(kXorSm) {}
Node_CombXor::Node_CombXor() : Node_CombReduce(kXor) {}

std::string Node_CombReduce::TypeLabel() const { return row_.label; }

void Node_CombReduce::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  NDB::ParamValue holders[] = {2};
  if (row_.readsWidth)
    Frame::ReadParameters(parameterQuery, kReadsWithWidth, holders);
  else
    Frame::ReadParameters(parameterQuery, kReadsDatainOnly, holders);
  width_ = Frame::ClampWidth(holders[0].GetInt(), *this);
  mask_ = Frame::LowMask(width_);
  if (row_.limitMessage != nullptr && width_ > 32)
    QueueMessage(MessageLevel::InternalError, row_.limitMessage);
  const int widths[] = {width_};
  Frame::DeclarePorts(*this, kPorts, widths, ports_);
  inIsWord_ = !row_.wide && dynamic_cast<Port_In_Int*>(ports_[kDatain]) != nullptr;
  outIsWord_ = Port_Out_Con_Int::Exactly(ports_[kDataout]) != nullptr;
  UpdatePlans();
}

void Node_CombReduce::UpdatePlans() {
  reads_[0].Refresh(ports_[kDatain]);
  // A narrow read is the driver's word through the inversion, cut to the
  // port's width (Port_In_Int::GetValueInt), which is the node's.
  const Port_In_Int* wordIn = WordIn();
  const bool planned = wordIn != nullptr && WidthMask(wordIn->GetWidth()) == mask_;
  inWord_ = planned ? wordIn->DriverWordAddress() : nullptr;
  inInvert_ = wordIn != nullptr ? wordIn->InversionWord() : 0;
  outCell_ = outIsWord_ ? WordOut()->Cell() : nullptr;
  // The table follows from the operation and the mask alone.
  const bool kept = gate_.KeepsTable(mask_);
  const uint64_t table = gate_.Table();
  gate_.Clear();
  if (inWord_ == nullptr || outCell_ == nullptr || width_ > WordGate::kMaxWidth)
    return;
  uint64_t truth = kept ? table : 0;
  for (uint32_t input = 0; !kept && input <= mask_; ++input)
    truth |= uint64_t{ReduceWord(input)} << input;
  gate_.Plan(inWord_, inInvert_, mask_, truth, outCell_);
}

void Node_CombReduce::AddHotAddresses(std::vector<uintptr_t>& addresses, bool called) const {
  if (inWord_ == nullptr || !outIsWord_) {
    Node_Base::AddHotAddresses(addresses, called);
    return;
  }
  addresses.push_back(reinterpret_cast<uintptr_t>(this));
  addresses.push_back(reinterpret_cast<uintptr_t>(&row_) + sizeof(row_) - 1);
  addresses.push_back(reinterpret_cast<uintptr_t>(inWord_));
  addresses.push_back(reinterpret_cast<uintptr_t>(WordOut()->LowWordAddress()));
}

uint32_t Node_CombReduce::ReduceWord(uint32_t word) const {
  switch (row_.op) {
  case ReduceOp::Or: return word != 0;
  case ReduceOp::And: return (word & mask_) == mask_;
  case ReduceOp::Xor: return Parity(word & mask_);
  }
  return 0;
}

// Folds the value plane of bits 0 to W - 1; undefined bits count as the value
// their plane holds. Bits above the width are 0 in a value, so only AND needs
// the top word's mask.
uint32_t Node_CombReduce::ReduceWide(const NUVO_UINTEGER& value) const {
  const int words = NUVO_UINTEGER::num_words(width_);
  uint32_t result = row_.op == ReduceOp::And ? 1u : 0u;
  for (int i = 0; i < words; ++i) {
    const uint32_t word = value.word(i);
    switch (row_.op) {
    case ReduceOp::Or: result |= word != 0; break;
    case ReduceOp::And: {
      const int bitsHere = width_ - 32 * i;
      const uint32_t full = Frame::LowMask(bitsHere);
      result &= (word & full) == full;
      break;
    }
    case ReduceOp::Xor: result ^= Parity(word); break;
    }
  }
  return result;
}

// ReduceWide of a value of at most 64 bits, from its value plane.
uint32_t Node_CombReduce::Reduce64(uint64_t word) const {
  switch (row_.op) {
  case ReduceOp::Or: return word != 0;
  case ReduceOp::And: return (word & Mask64(width_)) == Mask64(width_);
  case ReduceOp::Xor: return static_cast<uint32_t>(__builtin_parityll(word));
  }
  return 0;
}

bool Node_CombReduce::Evaluate() {
  if (gate_.Planned())
    return gate_.Evaluate();
  uint32_t bit;
  if (inWord_ != nullptr)
    bit = ReduceWord((*inWord_ ^ inInvert_) & mask_);
  else if (inIsWord_)
    bit = ReduceWord(WordIn()->GetValueInt());
  else if (!row_.wide)
    bit = ReduceWord(ports_[kDatain]->GetValueInt());
  else if (width_ <= 64)
    bit = Reduce64(reads_[0].Read(ports_[kDatain]).value);
  else
    bit = ReduceWide(ports_[kDatain]->GetValue());
  return outCell_ != nullptr ? outCell_->Store(bit) : ports_[kDataout]->SetValueInt(bit);
}

std::unique_ptr<std::string> Node_CombReduce::Describe() const {
  const uint32_t out = ports_[kDataout]->GetValueInt();
  if (row_.op == ReduceOp::Or)
    return Frame::FormatText("%08X   -->  %d", ports_[kDatain]->GetValueInt(), static_cast<int>(out));
  const std::string in = Frame::HexText(ports_[kDatain]->GetValue());
  const std::string result = Frame::HexText(ports_[kDataout]->GetValue());
  return Frame::FormatText("%s  -->  %s", in.c_str(), result.c_str());
}

} // namespace Sim
