/*
 * Reduces one input to a single bit by OR, AND or XOR. Each constructor passes an index into
 * kRows, and the row fixes the operation, the word or wide form, the parameter names and an
 * optional size-limit message. CreatePorts reads the width and declares the ports, then notes
 * whether the input and output are the plain narrow classes. UpdatePlans prepares the WordGate,
 * which for small straight word inputs holds a truth table and evaluates the node alone. Otherwise
 * Evaluate falls back to word, 64-bit or wide folds and stores into the gate's output cell when it
 * holds one.
 */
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

// By the numbers the classes pass.
const ReductionRow kRows[] = {
    {Labels::Node_CombOr_Sm, ReduceOp::Or, false, true, "Small CombOr config exceeded size limits"},
    {Labels::Node_CombOr, ReduceOp::Or, true, true, nullptr},
    {Labels::Node_CombAnd_Sm, ReduceOp::And, false, false, nullptr},
    {Labels::Node_CombAnd, ReduceOp::And, true, true, nullptr},
    {Labels::Node_CombXor_Sm, ReduceOp::Xor, false, true, "Small CombXor config exceeded size limits"},
    {Labels::Node_CombXor, ReduceOp::Xor, true, true, nullptr},
};
// These numbers index kRows, so their order must match the table's rows.
enum RowNumber : uint8_t { kOrSm, kOr, kAndSm, kAnd, kXorSm, kXor };

// Both names fill holder 0, the only width.
const Frame::ParamRead kReadsWithWidth[] = {{"width", 0}, {"width_datain", 0}};
const Frame::ParamRead kReadsDatainOnly[] = {{"width_datain", 0}};

const Frame::PortRow kPorts[] = {
    {"datain", 0, Unconnected::Undefined},
    {"dataout", Frame::kOneBit, Frame::kOutput},
};

// 1 when x has an odd number of set bits.
uint32_t Parity(uint32_t x) { return static_cast<uint32_t>(__builtin_parity(x)); }

} // namespace

Node_CombOr_Sm::Node_CombOr_Sm() : Node_CombReduce(kOrSm) {}
Node_CombOr::Node_CombOr() : Node_CombReduce(kOr) {}
Node_CombAnd_Sm::Node_CombAnd_Sm() : Node_CombReduce(kAndSm) {}
Node_CombAnd::Node_CombAnd() : Node_CombReduce(kAnd) {}
Node_CombXor_Sm::Node_CombXor_Sm() : Node_CombReduce(kXorSm) {}
Node_CombXor::Node_CombXor() : Node_CombReduce(kXor) {}

const ReductionRow& Node_CombReduce::Row() const { return kRows[row_]; }

std::string Node_CombReduce::TypeLabel() const { return Row().label; }

void Node_CombReduce::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  const ReductionRow& row = Row();
  // A width of 2 by default, as in width_.
  NDB::ParamValue holders[] = {2};
  if (row.readsWidth)
    Frame::ReadParameters(parameterQuery, kReadsWithWidth, holders);
  else
    Frame::ReadParameters(parameterQuery, kReadsDatainOnly, holders);
  width_ = Frame::ClampWidth(holders[0].GetInt(), *this);
  // Only rows with a message check, so the word AND form posts nothing above 32 bits.
  if (row.limitMessage != nullptr && width_ > 32)
    QueueMessage(MessageLevel::InternalError, row.limitMessage);
  const int widths[] = {width_};
  Port_Base* ports[kPortCount] = {};
  Frame::DeclarePorts(*this, kPorts, widths, ports);
  // A wide form never takes the word path, even on a narrow input port.
  inIsWord_ = !row.wide && dynamic_cast<Port_In_Int*>(ports[kDatain]) != nullptr;
  outIsWord_ = Port_Out_Con_Int::Exactly(ports[kDataout]) != nullptr;
  UpdatePlans();
}

const uint32_t* Node_CombReduce::InWord(const Port_In_Int* wordIn) const {
  // A narrow read is the driver's word through the inversion, cut to the
  // port's width (Port_In_Int::GetValueInt), which is the node's.
  const bool straight = wordIn != nullptr && WidthMask(wordIn->GetWidth()) == Frame::LowMask(width_);
  // Null here makes UpdatePlans leave the gate unplanned.
  return straight ? wordIn->DriverWordAddress() : nullptr;
}

void Node_CombReduce::UpdatePlans() {
  Port_Base* const datain = Datain();
  reads_[0].Refresh(datain);
  const uint32_t mask = Frame::LowMask(width_);
  NarrowCell* const outCell = outIsWord_ ? static_cast<Port_Out_Con_Int*>(Dataout())->Cell() : nullptr;
  const Port_In_Int* const wordIn = inIsWord_ ? static_cast<Port_In_Int*>(datain) : nullptr;
  const uint32_t* const inWord = InWord(wordIn);
  // The table follows from the operation and the mask alone.
  const bool kept = gate_.KeepsTable(mask);
  const uint64_t table = gate_.Table();
  // Hold sets the mask before the loop below, since ReduceWord reads the mask from the gate.
  gate_.Hold(mask, outCell);
  // Without a plan, Evaluate takes its slow paths but still stores through the held cell.
  if (inWord == nullptr || outCell == nullptr || width_ > WordGate::kMaxWidth)
    return;
  uint64_t truth = kept ? table : 0;
  // Bit i of truth is the reduction of input value i: a 2-bit OR (mask 3) maps inputs 0 to 3 onto
  // 0, 1, 1, 1, so truth is 0xE.
  for (uint32_t input = 0; !kept && input <= mask; ++input)
    truth |= uint64_t{ReduceWord(input)} << input;
  // wordIn is not null here, because a non-null inWord requires it.
  gate_.Plan(inWord, wordIn->InversionWord(), mask, truth, outCell);
}

void Node_CombReduce::AddHotAddresses(std::vector<uintptr_t>& addresses, bool called) const {
  const uint32_t* inWord = InWord();
  // Without a straight word or an output cell, the node reports the base class's addresses.
  if (inWord == nullptr || gate_.Out() == nullptr) {
    Node_Base::AddHotAddresses(addresses, called);
    return;
  }
  addresses.push_back(reinterpret_cast<uintptr_t>(this));
  addresses.push_back(reinterpret_cast<uintptr_t>(&inIsWord_));
  addresses.push_back(reinterpret_cast<uintptr_t>(inWord));
  addresses.push_back(reinterpret_cast<uintptr_t>(gate_.Out()));
}

uint32_t Node_CombReduce::ReduceWord(uint32_t word) const {
  // The mask comes from the gate, so UpdatePlans must have run first.
  const uint32_t mask = gate_.Mask();
  switch (Row().op) {
  case ReduceOp::Or: return word != 0;
  // With mask 7, input 7 gives 1 and input 5 gives 0.
  case ReduceOp::And: return (word & mask) == mask;
  case ReduceOp::Xor: return Parity(word & mask);
  }
  return 0;
}

// Folds the value plane of bits 0 to W - 1; undefined bits count as the value
// their plane holds. Bits above the width are 0 in a value, so only AND needs
// the top word's mask.
uint32_t Node_CombReduce::ReduceWide(const NUVO_UINTEGER& value) const {
  const int words = NUVO_UINTEGER::num_words(width_);
  const ReduceOp op = Row().op;
  // AND starts at 1 and any word that is not full clears it; OR and XOR start at 0.
  uint32_t result = op == ReduceOp::And ? 1u : 0u;
  for (int i = 0; i < words; ++i) {
    const uint32_t word = value.word(i);
    switch (op) {
    case ReduceOp::Or: result |= word != 0; break;
    case ReduceOp::And: {
      // For width 40, word 1 has bitsHere 8, so only its low 8 bits must be set.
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
  switch (Row().op) {
  case ReduceOp::Or: return word != 0;
  // Only AND masks; OR and parity lose nothing, since bits above the width are 0.
  case ReduceOp::And: return (word & Mask64(width_)) == Mask64(width_);
  case ReduceOp::Xor: return static_cast<uint32_t>(__builtin_parityll(word));
  }
  return 0;
}

bool Node_CombReduce::Evaluate() {
  if (gate_.Planned())
    return gate_.Evaluate();
  uint32_t bit;
  if (inIsWord_)
    bit = ReduceWord(WordIn()->GetValueInt());
  else if (!Row().wide)
    bit = ReduceWord(Datain()->GetValueInt());
  else if (width_ <= 64)
    bit = Reduce64(reads_[0].Planned() ? reads_[0].ReadPlanned().value : Datain()->GetValue64().value);
  else
    bit = ReduceWide(Datain()->GetValue());
  NarrowCell* const outCell = gate_.Out();
  // A held cell is stored into directly, bypassing the port.
  return outCell != nullptr ? outCell->Store(bit) : Dataout()->SetValueInt(bit);
}

std::unique_ptr<std::string> Node_CombReduce::Describe() const {
  const uint32_t out = Dataout()->GetValueInt();
  // OR describes its input as one 32-bit hex word; the others use the full hex text of both
  // values.
  if (Row().op == ReduceOp::Or)
    return Frame::FormatText("%08X   -->  %d", Datain()->GetValueInt(), static_cast<int>(out));
  const std::string in = Frame::HexText(Datain()->GetValue());
  const std::string result = Frame::HexText(Dataout()->GetValue());
  return Frame::FormatText("%s  -->  %s", in.c_str(), result.c_str());
}

} // namespace Sim
