/*
 * Keeps, for each bit of a wire, one driver (node, port, source bit) and a list of sinks. The
 * constructor sizes every per-bit vector to the width. SetSource overwrites a bit's driver and
 * AddSink appends to its sinks, and both ignore bits out of range.
 */
#include "frontend/verilog_wire.h"

#include <algorithm>

namespace {

// Bits that never get a sink keep only a null pointer.
template <typename T>
void Append(std::unique_ptr<std::vector<T>>& list, const T& value) {
  if (!list)
    list = std::make_unique<std::vector<T>>();
  list->push_back(value);
}

} // namespace

// A negative width gives a wire without bit entries.
VerilogWire::VerilogWire(const VerilogWireRecord& record)
    : name_(record.name), width_(record.width), flag1_(record.flag1), flag2_(record.flag2) {
  const size_t bits = static_cast<size_t>(std::max(record.width, 0));
  sourceNode_.resize(bits);
  sourcePort_.resize(bits);
  // A bit's source bit stays -1 until SetSource sets it.
  sourceBit_.assign(bits, -1);
  sinkNodes_.resize(bits);
  sinkPorts_.resize(bits);
  sinkValues_.resize(bits);
  sinkExtras_.resize(bits);
}

VerilogWire::~VerilogWire() = default;

void VerilogWire::SetSource(int sourceBit, const std::string& sourceNode, const std::string& sourcePort, int bit) {
  if (!HasBit(bit))
    return;
  sourceNode_[bit] = sourceNode;
  sourcePort_[bit] = sourcePort;
  sourceBit_[bit] = sourceBit;
}

void VerilogWire::AddSink(int value, const std::string& sinkNode, const std::string& sinkPort, int bit,
                          const int& extra) {
  if (!HasBit(bit))
    return;
  // The four lists grow together, so index i in each describes the same sink.
  Append(sinkNodes_[bit], sinkNode);
  Append(sinkPorts_[bit], sinkPort);
  Append(sinkValues_[bit], value);
  Append(sinkExtras_[bit], extra);
}

int VerilogWire::SinkCount(int bit) const {
  // A null list means the bit has had no sink yet.
  if (!HasBit(bit) || !sinkNodes_[bit])
    return 0;
  return static_cast<int>(sinkNodes_[bit]->size());
}
