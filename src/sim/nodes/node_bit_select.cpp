/*
 * Builds both the bit picker and the selector from one class; the row each constructor passes
 * fixes the label, the operation and whether it uses the word or the wide form. CreatePorts reads
 * two widths into holders that start at 6, then declares data, select and a one-bit output.
 * Evaluate computes one bit by the row's operation, writes it to the output and returns whether
 * the output changed. Describe formats the ports for tracing.
 */
#include "sim/nodes/node_bit_select.h"

#include "sim/type_labels.h"
#include "support/message_queue.h"

#include <algorithm>

namespace Sim {

// Pick returns the data bit at the position given by the select number; Any reports whether data
// and mask share a defined 1 bit.
enum class BitSelectOp { Pick, Any };

struct BitSelectRow {
  const char* label;
  BitSelectOp op;
  bool wide;
};

namespace {

const BitSelectRow kMuxSm = {Labels::Node_Mux_Sm, BitSelectOp::Pick, false};
const BitSelectRow kMux = {Labels::Node_Mux, BitSelectOp::Pick, true};
const BitSelectRow kSelectorSm = {Labels::Node_Selector_Sm, BitSelectOp::Any, false};
const BitSelectRow kSelector = {Labels::Node_Selector, BitSelectOp::Any, true};

enum Holder { kDataWidth, kSelectWidth, kHolderCount };

// The generic width parameter is read into both holders before the width_data and width_select
// names.
const Frame::ParamRead kPickReads[] = {
    {"width", kDataWidth}, {"width", kSelectWidth}, {"width_data", kDataWidth}, {"width_select", kSelectWidth}};
const Frame::PortRow kPickPorts[] = {
    {"datain", kDataWidth, Unconnected::Undefined},
    {"select", kSelectWidth, Unconnected::Undefined},
    {"dataout", Frame::kOneBit, Frame::kOutput},
};

// The data width defaults to the select width as read, so the reads run in two
// steps with the data holder made in between.
const Frame::ParamRead kSelectWidthRead[] = {{"width_sel", kSelectWidth}};
const Frame::ParamRead kDataWidthRead[] = {{"width_data", kDataWidth}};
const Frame::PortRow kAnyPorts[] = {
    {"data", kDataWidth, Unconnected::Undefined},
    {"mask", kSelectWidth, Unconnected::Undefined},
    {"out", Frame::kOneBit, Frame::kOutput},
};

} // namespace

Node_Mux_Sm::Node_Mux_Sm() : Node_BitSelect(kMuxSm) {}
Node_Mux::Node_Mux() : Node_BitSelect(kMux) {}
Node_Selector_Sm::Node_Selector_Sm() : Node_BitSelect(kSelectorSm) {}
Node_Selector::Node_Selector() : Node_BitSelect(kSelector) {}

std::string Node_BitSelect::TypeLabel() const { return row_.label; }

void Node_BitSelect::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  // Both widths stay at 6 for any parameter the query does not answer.
  NDB::ParamValue holders[kHolderCount] = {6, 6};
  if (row_.op == BitSelectOp::Pick) {
    Frame::ReadParameters(parameterQuery, kPickReads, holders);
  } else {
    Frame::ReadParameters(parameterQuery, kSelectWidthRead, holders);
    // Example: width_sel 8 with no width_data leaves both widths at 8.
    holders[kDataWidth] = holders[kSelectWidth];
    Frame::ReadParameters(parameterQuery, kDataWidthRead, holders);
  }
  const int widths[kHolderCount] = {Frame::ClampWidth(holders[kDataWidth].GetInt(), *this),
                                    Frame::ClampWidth(holders[kSelectWidth].GetInt(), *this)};
  dataWidth_ = widths[kDataWidth];
  // Only the word-form picker is checked, and its port is still declared at the clamped width.
  if (row_.op == BitSelectOp::Pick && !row_.wide && dataWidth_ > 32)
    QueueMessage(MessageLevel::InternalError, "Small Node_Mux configured above bitwidth limit");
  Frame::DeclarePorts(*this, row_.op == BitSelectOp::Pick ? kPickPorts : kAnyPorts, kPortCount, widths, ports_);
}

bool Node_BitSelect::Evaluate() {
  const uint32_t bit = row_.op == BitSelectOp::Pick ? PickBit() : AnyCommonBit();
  return ports_[kOut]->SetValueInt(bit);
}

// A select at or beyond the data width (or, in the word form, beyond bit 31)
// names no bit and gives 0.
uint32_t Node_BitSelect::PickBit() {
  const uint32_t n = ports_[kSelect]->GetValueInt();
  // Example: with data width 6, select 6 gives 0, because bit 5 is the highest bit.
  if (n >= static_cast<uint32_t>(dataWidth_))
    return 0;
  if (!row_.wide)
    return n < 32 ? (ports_[kData]->GetValueInt() >> n) & 1u : 0;
  // Example: select 37 reads bit 5 of word 1.
  return (ports_[kData]->GetValue().word(static_cast<int>(n / 32)) >> (n % 32)) & 1u;
}

// Only defined 1 bits count; bits beyond the narrower input read 0.
uint32_t Node_BitSelect::AnyCommonBit() {
  // The word form ANDs the two low words and turns any non-zero result into 1.
  if (!row_.wide)
    return (ports_[kData]->GetValueInt() & ports_[kSelect]->GetValueInt()) != 0;
  const NUVO_UINTEGER& data = ports_[kData]->GetValue();
  const NUVO_UINTEGER& mask = ports_[kSelect]->GetValue();
  // Words past the end of the shorter value are never visited, so they act as 0.
  const int words = std::min(data.num_words(), mask.num_words());
  for (int i = 0; i < words; ++i) {
    // A bit counts only if it is set and not undefined in both inputs: a data value of 1100 with
    // undefined plane 0100, against mask 0110, gives 0.
    if ((data.word(i) & ~data.x_word(i) & mask.word(i) & ~mask.x_word(i)) != 0)
      return 1;
  }
  return 0;
}

std::unique_ptr<std::string> Node_BitSelect::Describe() const {
  const std::string data = Frame::HexText(ports_[kData]->GetValue());
  // The picker shows the select number in decimal; the selector shows the mask and output in hex.
  if (row_.op == BitSelectOp::Pick)
    return Frame::FormatText("data %s   sel %d  -->  %d", data.c_str(),
                             static_cast<int>(ports_[kSelect]->GetValueInt()),
                             static_cast<int>(ports_[kOut]->GetValueInt()));
  const std::string mask = Frame::HexText(ports_[kSelect]->GetValue());
  const std::string out = Frame::HexText(ports_[kOut]->GetValue());
  return Frame::FormatText("data %s  sel %s  -->  %s", data.c_str(), mask.c_str(), out.c_str());
}

} // namespace Sim
