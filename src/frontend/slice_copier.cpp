/*
 * Re-creates a slice on target_ with the same width, source and inversion.
 */
#include "frontend/slice_copier.h"

#include "netdb/input.h"
#include "netdb/slice.h"

bool SliceCopier::CopySlice(NDB::Slice* slice) {
  if (target_ == nullptr || slice == nullptr)
    return false;
  int sourceLow = 0;
  NDB::Port* source = slice->GetSource(&sourceLow);
  // An offset_ of 8 moves a slice at destination bit 3 to bit 11.
  NDB::Slice* copy = target_->NewSlice(slice->DestLow().Get() + offset_, slice->Width().Get(), source, sourceLow);
  if (copy == nullptr)
    return false;
  copy->Inverted() = slice->Inverted().Get();
  return true;
}
