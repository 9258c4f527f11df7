#include "frontend/input_slice_walker.h"

#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "support/member_callback.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// Slices of one input in list order, gathered through the input's walk.
struct SliceList {
  std::vector<NDB::Slice*>& slices;
  bool Add(NDB::Slice* slice) {
    slices.push_back(slice);
    return false;
  }
};

int64_t LastBit(const NDB::Slice* slice) { return int64_t{slice->DestLow().Get()} + slice->Width().Get() - 1; }

// What a control input of a node is driven by: the source of its bit-0 slice.
struct ControlSource {
  const NDB::Port* port = nullptr;
  int low = 0;
  bool inverted = false;

  bool operator==(const ControlSource& other) const {
    return port == other.port && low == other.low && inverted == other.inverted;
  }
};

ControlSource ControlSourceOf(const NDB::Node* node, const char* name) {
  ControlSource control;
  NDB::Port* port = node->GetPort(name);
  const NDB::Input* input = port != nullptr ? port->AsInput() : nullptr;
  const NDB::Slice* slice = input != nullptr ? input->GetSliceAt(0) : nullptr;
  if (slice == nullptr)
    return control;
  control.port = slice->GetSource(&control.low);
  control.inverted = slice->Inverted().Get() != 0;
  return control;
}

} // namespace

int InputSliceWalker::Run(NDB::SimDB* db) {
  db_ = db;
  pending_.clear();
  if (db_ == nullptr)
    return 0;
  nodeCountBefore_ = db_->NodeCount();
  db_->ForEachNode(MakeMemberCallback(this, &InputSliceWalker::CollectNodeInputs));
  while (!pending_.empty()) {
    NDB::Input* input = pending_.front();
    if (input->SliceCount() >= 2)
      WalkAdjacentSlices(input);
    pending_.pop_front();
  }
  nodeCountAfter_ = db_->NodeCount();
  return nodeCountAfter_;
}

bool InputSliceWalker::CollectNodeInputs(NDB::Node* node) {
  node->ForEachPort(MakeMemberCallback(this, &InputSliceWalker::CollectInput));
  return false;
}

bool InputSliceWalker::CollectInput(NDB::Port* port) {
  if (NDB::Input* input = port->AsInput())
    pending_.push_back(input);
  return false;
}

bool InputSliceWalker::ForgetNodeInputs(NDB::Node* node) {
  node->ForEachPort(MakeMemberCallback(this, &InputSliceWalker::ForgetInput));
  return false;
}

bool InputSliceWalker::ForgetInput(NDB::Port* port) {
  const NDB::Input* input = port->AsInput();
  if (input != nullptr)
    pending_.erase(std::remove(pending_.begin(), pending_.end(), input), pending_.end());
  return false;
}

// One pass over the slices sorted by their low bit, so that an input made of
// thousands of one-bit slices is walked in linear time. Each step takes the
// first slice, in that order, that covers the bit after the previous one.
bool InputSliceWalker::WalkAdjacentSlices(NDB::Input* input) {
  scratch_.clear();
  SliceList list{scratch_};
  input->ForEachSlice(MakeMemberCallback(&list, &SliceList::Add));
  std::vector<NDB::Slice*>& slices = scratch_;
  const auto byLow = [](const NDB::Slice* a, const NDB::Slice* b) { return a->DestLow().Get() < b->DestLow().Get(); };
  // Slices are mostly made in bit order already, and a stable sort would take
  // a buffer from the heap for every input.
  if (!std::is_sorted(slices.begin(), slices.end(), byLow))
    std::stable_sort(slices.begin(), slices.end(), byLow);

  size_t next = 0;
  const NDB::Slice* previous = nullptr;
  int64_t bit = 0;
  for (;;) {
    // A slice that ends below the bit cannot cover it or any later one.
    while (next < slices.size() && LastBit(slices[next]) < bit)
      ++next;
    if (next == slices.size() || slices[next]->DestLow().Get() > bit)
      break;
    const NDB::Slice* current = slices[next];
    if (previous != nullptr && previous->Inverted().Get() == current->Inverted().Get()) {
      // Two adjacent fields of equal polarity: their sources are where a merge
      // of the two would start. Nothing is merged.
      int previousLow = 0;
      int currentLow = 0;
      static_cast<void>(previous->GetSource(&previousLow));
      static_cast<void>(current->GetSource(&currentLow));
    }
    previous = current;
    bit = LastBit(current) + 1;
  }
  return true;
}

bool InputSliceWalker::SameControlInputs(NDB::Node* a, NDB::Node* b) {
  if (a == nullptr || b == nullptr)
    return false;
  static const std::array<const char*, 4> kControls = {"preset", "clear", "aload", "enable"};
  for (const char* name : kControls) {
    if (!(ControlSourceOf(a, name) == ControlSourceOf(b, name)))
      return false;
  }
  return true;
}
