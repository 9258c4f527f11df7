/*
 * Keeps an input port's slices: each new slice is checked for overlap against the earlier ones,
 * every overlap posts one error, and the slice is then made in the database's arena and appended.
 * highestBit_ bounds the destination bits so that wiring in rising bit order skips the overlap
 * scan; DeleteAllSlices resets it, while DelSlice and DeleteSlicesFrom leave it high. Slices end
 * here, by deletion or in the destructor, and lookups walk the list forwards (GetSliceAt) or
 * backwards (FindSliceBySource).
 */
#include "netdb/input.h"

#include "netdb/db_format.h"
#include "netdb/db_reader.h"
#include "netdb/db_writer.h"
#include "netdb/logfile.h"
#include "netdb/node.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "support/arena.h"
#include "support/message_queue.h"

#include <algorithm>
#include <cstdint>

namespace NDB {

namespace {

// The simulation's constant "(one)" port is 32 bits wide; an inverted "(zero)"
// delivers ones at any bit, so a ones slice reaching beyond bit 31 is turned
// into one.
bool IsWideOnesSlice(const Port* source, int width, int sourceLow) {
  const Node* node = source->GetNode();
  const SimDB* database = node != nullptr ? node->GetDatabase() : nullptr;
  // Summed in 64 bits: sourceLow 0 with width 40 gives 40 > 32 and is redirected, while sourceLow
  // 16 with width 16 gives 32 and stays.
  return database != nullptr && source == database->GetOne() && int64_t{sourceLow} + width > 32;
}

// Ranges that share only an end bit do not count as overlapping.
bool RangesOverlap(const Slice& earlier, int destLow, int width) {
  const int64_t earlierLast = int64_t{earlier.DestLow().Get()} + earlier.Width().Get() - 1;
  const int64_t newLast = int64_t{destLow} + width - 1;
  // Example: an earlier slice over bits 0..7 and a new one at destLow 7, width 4 (bits 7..10) give
  // 7 > 7, which fails, so the shared bit 7 is not an overlap.
  return earlierLast > destLow && earlier.DestLow().Get() < newLast;
}

} // namespace

Input::Input(const InternedName* name, Node* owner) : Port(name, owner, kInput) {}

Input::~Input() {
  for (Slice* slice : slices_) {
    slice->MarkOrphaned();
    Arena::Destroy(slice);
  }
}

void Input::DumpInput() const {
  logfile_printf("INPUT '%s'   port width: %d", GetName().c_str(), Width().Get());
  logfile_indent(1);
  for (const Slice* slice : slices_)
    slice->Dump();
  logfile_outdent(1);
}

Slice* Input::NewSlice(int destLow, int width, Port* source, int sourceLow) {
  if (source == nullptr) {
    QueueMessage(MessageLevel::InternalError, "Passed a null ptr into Input::NewSlice.");
    return nullptr;
  }
  // Overlaps are counted before the slice is appended, so the new slice is never compared with
  // itself.
  return AppendSlice(destLow, width, source, sourceLow, CountOverlaps(destLow, width));
}

Slice* Input::AppendSlice(int destLow, int width, Port* source, int sourceLow, int overlaps) {
  int inverted = 0;
  if (IsWideOnesSlice(source, width, sourceLow)) {
    source = source->GetNode()->GetDatabase()->GetZero();
    inverted = 1;
  }
  Slice* slice = GetNode()->GetDatabase()->NewSlice(source, this, sourceLow);
  slice->DestLow() = destLow;
  slice->Width() = width;
  slice->Inverted() = inverted;
  // One error for each overlapping earlier slice; the slice is appended anyway, and the message
  // names the source after any redirection to (zero).
  for (int i = 0; i < overlaps; ++i)
    QueueMessage(MessageLevel::Error, "Ignored overlapping bit Slice found in Input Port " + GetName() +
                                          " (link source: " + source->GetName() + ")");
  // Clamped because destLow + width - 1 can leave the int range; a clamped INT32_MAX makes
  // StartsAboveAllSlices false for every later slice.
  const int64_t lastBit = std::clamp<int64_t>(int64_t{destLow} + width - 1, INT32_MIN, INT32_MAX);
  highestBit_ = std::max(highestBit_, static_cast<int>(lastBit));
  slices_.push_back(slice, &GetNode()->GetDatabase()->Memory());
  return slice;
}

int Input::CountOverlaps(int destLow, int width) const {
  // A start at or above highestBit_ can share at most that end bit, which RangesOverlap does not
  // count.
  if (StartsAboveAllSlices(destLow))
    return 0;
  int overlaps = 0;
  for (const Slice* earlier : slices_) {
    if (RangesOverlap(*earlier, destLow, width))
      ++overlaps;
  }
  return overlaps;
}

void Input::DelSlice(Slice*& slice) {
  if (slice == nullptr) {
    QueueMessage(MessageLevel::InternalError,
                 "Input::DelSlice was passed a null ptr. Cannot proceed without corrupting data.");
    return;
  }
  const auto found = std::find(slices_.begin(), slices_.end(), slice);
  if (found == slices_.end()) {
    // Deleting another input's slice would leave that input with a dangling pointer.
    QueueMessage(MessageLevel::InternalError,
                 "Input::DelSlice was passed a slice of another input. Cannot proceed without corrupting data.");
    return;
  }
  slices_.erase(found);
  // Erased from the list before it is destroyed, then the caller's pointer is nulled.
  Arena::Destroy(slice);
  slice = nullptr;
}

void Input::DeleteAllSlices() {
  for (Slice* slice : slices_)
    Arena::Destroy(slice);
  slices_.clear();
  // Back to INT32_MIN, so the next slice, at any bit, skips the overlap scan.
  highestBit_ = INT32_MIN;
}

void Input::DeleteSlicesFrom(const Node* sourceNode) {
  // The predicate destroys each slice it removes, and Truncate drops the tail remove_if leaves;
  // highestBit_ stays as it was.
  slices_.Truncate(std::remove_if(slices_.begin(), slices_.end(), [sourceNode](Slice* slice) {
    const Port* source = slice->GetSource();
    // Slices without a source are kept.
    if (source == nullptr || source->GetNode() != sourceNode)
      return false;
    Arena::Destroy(slice);
    return true;
  }));
}

Slice* Input::GetSliceAt(int bit) const {
  for (const auto& slice : slices_) {
    // Held in 64 bits so low + width - 1 cannot overflow; low 8 with width 4 holds bits 8 through
    // 11.
    const int64_t low = slice->DestLow().Get();
    if (low <= bit && bit <= low + slice->Width().Get() - 1)
      return slice;
  }
  return nullptr;
}

Slice* Input::FindSliceBySource(const std::string& sourcePortName) const {
  // Walked from the end, so when several slices come from ports of that name the latest one is
  // returned.
  for (size_t i = slices_.size(); i > 0; --i) {
    const Port* source = slices_[i - 1]->GetSource();
    if (source != nullptr && source->GetName() == sourcePortName)
      return slices_[i - 1];
  }
  return nullptr;
}

void Input::ForEachSlice(const MemberCallback<Slice*>& walk) const {
  // Indexed so that a walk that appends slices cannot invalidate the loop.
  for (size_t i = 0; i < slices_.size(); ++i)
    walk(slices_[i]);
}

} // namespace NDB
