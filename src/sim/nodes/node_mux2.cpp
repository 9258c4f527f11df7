/*
 * Builds three 2-to-1 mux node types from one Node_Mux2Family class; each type differs only in the
 * Mux2Row it is given. A row holds the label, the evaluation kind, the parameter reads, the port
 * table and a slot map. CreatePorts reads the single width W and declares the ports in the row's
 * order. It then moves each port into a fixed slot, so evaluation can index kDataa, kDatab,
 * kSelect and kDataout whatever the creation order was. Evaluate dispatches on the kind, either to
 * a whole-value pick or to a per-bit blend, and the width chooses between the 32-bit, 64-bit and
 * wide code.
 */
#include "sim/nodes/node_mux2.h"

#include "sim/type_labels.h"

namespace Sim {

// WholeValue picks all of dataa or all of datab by one select bit. The two per-bit kinds blend bit
// by bit: PerBitWord in one 32-bit word, PerBitWide in 64-bit or multiword values.
enum class Mux2Kind { WholeValue, PerBitWord, PerBitWide };

struct Mux2Row {
  const char* label;
  Mux2Kind kind;
  const Frame::ParamRead* reads; // two reads into holder 0
  const Frame::PortRow* ports;   // four rows in creation order
  const int* slots;              // the port slot of each row
};

namespace {

// Both names feed holder 0, the single width W.
const Frame::ParamRead kSimpleReads[] = {{"width", 0}, {"data_width", 0}};
const Frame::ParamRead kPerBitReads[] = {{"width", 0}, {"array_width", 0}};

const Frame::PortRow kSimplePorts[] = {
    {"dataa", 0, Unconnected::Undefined},
    {"datab", 0, Unconnected::Undefined},
    {"dataout", 0, Frame::kOutput},
    {"outputselect", Frame::kOneBit, Unconnected::Undefined},
};
// Row i goes to slot kSimpleSlots[i]. dataout, created third, lands in kDataout (3), and
// outputselect, created fourth, lands in kSelect (2).
const int kSimpleSlots[] = {0, 1, 3, 2};

// Here outputselect uses width slot 0, so it is W bits wide: one select bit per data bit.
const Frame::PortRow kPerBitPorts[] = {
    {"dataa", 0, Unconnected::Undefined},
    {"datab", 0, Unconnected::Undefined},
    {"outputselect", 0, Unconnected::Undefined},
    {"dataout", 0, Frame::kOutput},
};
const int kPerBitSlots[] = {0, 1, 2, 3};

// The rows live at namespace scope because Node_Mux2Family keeps only a reference to its row.
const Mux2Row kSimple = {Labels::Node_MuxSimple, Mux2Kind::WholeValue, kSimpleReads, kSimplePorts, kSimpleSlots};
const Mux2Row kSmall = {Labels::Node_MuxSmall, Mux2Kind::PerBitWord, kPerBitReads, kPerBitPorts, kPerBitSlots};
const Mux2Row kWide = {Labels::Node_Mux2to1, Mux2Kind::PerBitWide, kPerBitReads, kPerBitPorts, kPerBitSlots};

} // namespace

Node_MuxSimple::Node_MuxSimple() : Node_Mux2Family(kSimple) {}
Node_MuxSmall::Node_MuxSmall() : Node_Mux2Family(kSmall) {}
Node_Mux2to1::Node_Mux2to1() : Node_Mux2Family(kWide) {}

std::string Node_Mux2Family::TypeLabel() const { return row_.label; }

void Node_Mux2Family::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  NDB::ParamValue holders[] = {1};
  Frame::ReadParameters(parameterQuery, row_.reads, 2, holders);
  width_ = Frame::ClampWidth(holders[0].GetInt(), *this);
  const int widths[] = {width_};
  Port_Base* made[kPortCount] = {};
  // DeclarePorts fills made[] in row order; the loop below moves each port to its fixed slot.
  Frame::DeclarePorts(*this, row_.ports, kPortCount, widths, made);
  for (int i = 0; i < kPortCount; ++i)
    ports_[row_.slots[i]] = made[i];
  // Only the wide per-bit path writes result_, one word at a time, so result_ must already be W
  // bits.
  Frame::MakeZero(result_, width_);
}

bool Node_Mux2Family::Evaluate() { return row_.kind == Mux2Kind::WholeValue ? EvaluateWholeValue() : EvaluatePerBit(); }

// Values up to 32 bits move as words; a wider one passes whole, so no bit
// above 31 is lost.
bool Node_Mux2Family::EvaluateWholeValue() {
  // Any nonzero select value picks datab.
  Port_Base* chosen = ports_[kSelect]->GetValueInt() == 0 ? ports_[kDataa] : ports_[kDatab];
  if (width_ <= 32)
    return ports_[kDataout]->SetValueInt(chosen->GetValueInt());
  if (width_ <= 64)
    return ports_[kDataout]->SetValue64(chosen->GetValue64());
  return ports_[kDataout]->SetValue(chosen->GetValue());
}

// Each bit from datab where its select bit is 1, else from dataa, on the value
// planes: the result never holds undefined bits.
bool Node_Mux2Family::EvaluatePerBit() {
  if (row_.kind == Mux2Kind::PerBitWord) {
    const uint32_t select = ports_[kSelect]->GetValueInt();
    // Example: select 0101, dataa 1100 and datab 0011 give 1000 | 0001 = 1001.
    const uint32_t word = (~select & ports_[kDataa]->GetValueInt()) | (select & ports_[kDatab]->GetValueInt());
    // The mask keeps the blended word to W bits.
    return ports_[kDataout]->SetValueInt(word & Frame::LowMask(width_));
  }
  if (width_ <= 64) {
    const uint64_t select = ports_[kSelect]->GetValue64().value;
    const uint64_t word =
        (~select & ports_[kDataa]->GetValue64().value) | (select & ports_[kDatab]->GetValue64().value);
    // Only the value planes are blended, and the word is masked to W bits before it is stored.
    return ports_[kDataout]->SetValue64(Value64{word & Mask64(width_), 0, 0});
  }
  const NUVO_UINTEGER& a = ports_[kDataa]->GetValue();
  const NUVO_UINTEGER& b = ports_[kDatab]->GetValue();
  const NUVO_UINTEGER& select = ports_[kSelect]->GetValue();
  // result_ was sized to W, so its word count bounds the loop for all three inputs.
  const int words = result_.num_words();
  for (int i = 0; i < words; ++i)
    result_.set_word(i, (~select.word(i) & a.word(i)) | (select.word(i) & b.word(i)));
  return ports_[kDataout]->SetValue(result_);
}

std::unique_ptr<std::string> Node_Mux2Family::Describe() const {
  const uint32_t select = ports_[kSelect]->GetValueInt();
  // The whole-value kind names the chosen input as A or B. The other kinds print the select
  // itself, as an int for words and in hex for the wide kind.
  if (row_.kind == Mux2Kind::WholeValue)
    return Frame::FormatText("(%d, %d)  sel %c  -->  %d", static_cast<int>(ports_[kDataa]->GetValueInt()),
                             static_cast<int>(ports_[kDatab]->GetValueInt()), select == 0 ? 'A' : 'B',
                             static_cast<int>(ports_[kDataout]->GetValueInt()));
  if (row_.kind == Mux2Kind::PerBitWord)
    return Frame::FormatText("(%d, %d)  sel %d  -->  %d", static_cast<int>(ports_[kDataa]->GetValueInt()),
                             static_cast<int>(ports_[kDatab]->GetValueInt()), static_cast<int>(select),
                             static_cast<int>(ports_[kDataout]->GetValueInt()));
  const std::string a = Frame::HexText(ports_[kDataa]->GetValue());
  const std::string b = Frame::HexText(ports_[kDatab]->GetValue());
  const std::string s = Frame::HexText(ports_[kSelect]->GetValue());
  const std::string out = Frame::HexText(ports_[kDataout]->GetValue());
  return Frame::FormatText("(%s, %s)  sel %s  -->  %s", a.c_str(), b.c_str(), s.c_str(), out.c_str());
}

} // namespace Sim
