/*
 * Implements the slice's life cycle and output. Construction counts the slice into the source
 * port's fanout, and destruction removes it unless it was marked orphaned. ClampToPorts narrows
 * the width first against the destination input and then against the source. Save and Dump write
 * the fields as they stand, so a clamp before them changes what they record.
 */
#include "netdb/slice.h"

#include "netdb/input.h"
#include "netdb/logfile.h"
#include "netdb/node.h"
#include "support/int_to_string.h"
#include "support/message_queue.h"

#include <cstdint>

namespace NDB {

static_assert(alignof(Input) > 1, "the orphaned mark needs a free address bit");

Slice::Slice(Port* source, Input* dest, int sourceLow)
    : dest_(reinterpret_cast<uintptr_t>(dest)), source_(source), sourceLow_(sourceLow) {
  if (source_ != nullptr)
    ++source_->fanout_;
}

Slice::~Slice() {
  if (!IsOrphaned() && source_ != nullptr)
    --source_->fanout_;
}

Port* Slice::GetSource(int* sourceLow) const {
  if (sourceLow != nullptr)
    *sourceLow = sourceLow_;
  return source_;
}

void Slice::ClampToPorts() {
  const int destWidth = GetDest()->Width().Get();
  // Widened to 64 bits so that destLow plus width cannot overflow int. For example, a destination
  // of width 8 with destLow 4 and width 6 gives 10 > 8, so the width becomes 4.
  if (int64_t{destWidth} < int64_t{destLow_.Get()} + width_.Get()) {
    const int newWidth = destWidth - destLow_.Get();
    QueueMessage(MessageLevel::Warning,
                 "INTERNAL WARNING. Overwide slice on '" + GetDest()->GetName() +
                     "'.  bitwid=" + IntToString(width_.Get()) + "  lobit=" + IntToString(destLow_.Get()) +
                     "  parent.bitwid=" + IntToString(destWidth) + "  newwid=" + IntToString(newWidth));
    width_ = newWidth;
  }
  // A slice without a source is limited only by its destination.
  if (source_ == nullptr)
    return;
  const int sourceWidth = source_->Width().Get();
  // This test uses the width already cut for the destination. For example, a source of width 8
  // with sourceLow 6 and width 4 gives 10 > 8, so the width becomes 2.
  if (int64_t{sourceWidth} < int64_t{width_.Get()} + sourceLow_) {
    const int newWidth = sourceWidth - sourceLow_;
    QueueMessage(MessageLevel::Warning,
                 "INTERNAL WARNING. Overflowing slice on '" + GetDest()->GetName() +
                     "'.  bitwid=" + IntToString(width_.Get()) + "  lobit=" + IntToString(sourceLow_) +
                     "  destwid=" + IntToString(sourceWidth) + "  newwid=" + IntToString(newWidth));
    width_ = newWidth;
  }
}

namespace {

// The last bit of a range, wrapping as a 32-bit int would instead of overflowing.
int LastBit(int low, int width) {
  // Unsigned arithmetic wraps where signed overflow would be undefined. A width of 0 gives low -
  // 1, for example [3:2].
  return static_cast<int>(static_cast<uint32_t>(low) + static_cast<uint32_t>(width) - 1u);
}

// A slice made without a source has no names to show; the model file calls that "(ERROR)".
const char* SourceNodeName(const Port* source) {
  const Node* node = source != nullptr ? source->GetNode() : nullptr;
  return node != nullptr ? node->GetName().data() : "(ERROR)";
}

const char* SourcePortName(const Port* source) { return source != nullptr ? source->GetName().c_str() : "(ERROR)"; }

} // namespace

void Slice::Save(DbWriter& writer, const int (&nameIndices)[4]) const {
  // The four indices come first, in the order given, ahead of the slice's own fields.
  for (const int index : nameIndices)
    writer.WriteInt(index);
  writer.WriteInt(sourceLow_);
  writer.WriteInt(destLow_.Get());
  writer.WriteInt(width_.Get());
  writer.WriteInt(inverted_.Get());
}

void Slice::Dump() const {
  const int destLow = destLow_.Get();
  const int width = width_.Get();
  logfile_printf("Link this [%d:%d] to source %s.%s[%d:%d]   (%d bits)  %s", destLow, LastBit(destLow, width),
                 SourceNodeName(source_), SourcePortName(source_), sourceLow_, LastBit(sourceLow_, width), width,
                 inverted_.Get() != 0 ? "INVERTED" : ";");
}

} // namespace NDB
