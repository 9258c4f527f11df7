// An input (sink) port of a database node: owns the slices that feed it, in
// insertion order.
#pragma once

#include "netdb/port.h"
#include "support/member_callback.h"
#include "support/small_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NDB {

class Slice;

class Input : public Port {
public:
  Input(const InternedName* name, Node* owner);
  // Deletes the slices marked orphaned: their sources may be gone already.
  ~Input();

  // The spare number travels with the port through the model file only.
  void SetSpare(int spare) { spare_ = spare; }
  int GetSpare() const { return spare_; }
  Input& AssignSpare(int spare) {
    spare_ = spare;
    return *this;
  }

  int SliceCount() const { return static_cast<int>(slices_.size()); }

  // Appends a slice (source bits from sourceLow into bits destLow.. of this
  // input) and returns it. A slice from (top)."(one)" reaching beyond bit 31
  // becomes an inverted slice from "(zero)". Overlaps are reported, never
  // refused. Null source: a message and null.
  Slice* NewSlice(int destLow, int width, Port* source, int sourceLow);
  // How many slices NewSlice would report as overlapping such a range.
  int CountOverlaps(int destLow, int width) const;
  // True when a slice starting at destLow lies above every slice of this
  // input, so it overlaps none and needs no scan: wiring in increasing bit
  // order stays linear however many slices an input gets.
  bool StartsAboveAllSlices(int destLow) const { return destLow >= highestBit_ && highestBit_ != INT32_MAX; }

  // Deletes one of this input's slices and nulls the caller's pointer.
  void DelSlice(Slice*& slice);
  // Deletes every slice of this input.
  void DeleteSlices() { DeleteAllSlices(); }

  // The first slice (list order) whose destination range holds the bit.
  Slice* GetSliceAt(int bit) const;
  // The last slice (list order) whose source port has the name.
  Slice* FindSliceBySource(const std::string& sourcePortName) const;
  void ForEachSlice(const MemberCallback<Slice*>& walk) const;

private:
  friend class Port;  // saves, loads and dumps the input's own fields
  friend class SimDB; // removes slices when a node is deleted; links counted slices

  // The input's part of Port::Dump.
  void DumpInput() const;
  // NewSlice after the null check, with the overlaps already counted.
  Slice* AppendSlice(int destLow, int width, Port* source, int sourceLow, int overlaps);

  // Deletes every slice (or every slice that reads a port of sourceNode),
  // keeping the sources' fanouts right.
  void DeleteAllSlices();
  void DeleteSlicesFrom(const Node* sourceNode);

  int spare_ = 0;
  // At least the highest destination bit of any slice (deleting slices
  // leaves it high, which only costs a scan). Slices are never widened
  // after they are made, so it stays a bound. Held in 32 bits beside the
  // spare (an input is a word smaller): a bit beyond the range counts as
  // INT32_MAX, which never lets a slice skip the scan. Netlists and model
  // files keep their bits below 2^25, so that never changes what is charged.
  int highestBit_ = INT32_MIN;
  // Made in the database's arena; this input ends them.
  SmallList<Slice*, 1> slices_;
};

} // namespace NDB
