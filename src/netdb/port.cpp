/*
 * A port keeps its interned name's address with the direction packed into the low bit. Save, Load
 * and Dump branch on that bit and hand input-only fields to Input. An input record carries a spare
 * number after the width and adds its slices to the running total.
 */
#include "netdb/port.h"

#include "netdb/db_format.h"
#include "netdb/db_reader.h"
#include "netdb/db_writer.h"
#include "netdb/input.h"
#include "netdb/logfile.h"

namespace NDB {

// Alignment above one leaves the low bit of every name address zero, free for the mark.
static_assert(alignof(InternedName) > 1, "the direction needs a free address bit");

Port::Port(const InternedName* name, Node* owner, int direction)
    : owner_(owner), name_(reinterpret_cast<uintptr_t>(name) | (direction == kInput ? kInputMark : 0)) {}

void Port::Save(DbWriter& writer, int64_t& sliceCount) const {
  if (const Input* input = AsInput()) {
    writer.WriteInt(DbFormat::kInputPortMarker);
    writer.WriteString(GetName());
    writer.WriteInt(width_.Get());
    writer.WriteInt(input->spare_);
    // The caller's running total of slices written after the nodes.
    sliceCount += input->SliceCount();
    return;
  }
  writer.WriteInt(DbFormat::kOutputPortMarker);
  writer.WriteString(GetName());
  writer.WriteInt(width_.Get());
}

void Port::Load(DbReader& reader) {
  width_ = reader.ReadInt();
  // Reads in Save's order: width, then the input's spare number.
  if (Input* input = AsInput())
    input->spare_ = reader.ReadInt();
}

void Port::Dump() const {
  if (const Input* input = AsInput()) {
    input->DumpInput();
    return;
  }
  logfile_printf("OUTPUT '%s'   port width: %d     fanout: %d", GetName().c_str(), width_.Get(), fanout_);
}

// The downcast is chosen only by the direction bit.
Input* Port::AsInput() { return Direction() == kInput ? static_cast<Input*>(this) : nullptr; }

const Input* Port::AsInput() const { return Direction() == kInput ? static_cast<const Input*>(this) : nullptr; }

} // namespace NDB
