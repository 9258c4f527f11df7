// A link from a bit range of a source port into a bit range of an input:
// source bits [sourceLow, sourceLow + width - 1] drive destination bits
// [destLow, destLow + width - 1], bitwise inverted when inverted is 1.
#pragma once

#include "netdb/db_writer.h"
#include "netdb/int_field.h"

namespace NDB {

class Input;
class Port;

class Slice {
public:
  // Counts itself into the source's fanout.
  Slice(Port* source, Input* dest, int sourceLow);
  // Takes itself out of the source's fanout unless orphaned.
  ~Slice();
  Slice(const Slice&) = delete;
  Slice& operator=(const Slice&) = delete;

  // Set while the owning input is being destroyed: the source may already be
  // gone, so the destructor must not touch it.
  void MarkOrphaned() { orphaned_ = true; }
  bool IsOrphaned() const { return orphaned_; }

  // The source port; writes sourceLow through the pointer when given.
  Port* GetSource(int* sourceLow = nullptr) const;
  Input* GetDest() const { return dest_; }
  int GetSourceLow() const { return sourceLow_; }

  SliceField& DestLow() { return destLow_; }
  const SliceField& DestLow() const { return destLow_; }
  SliceField& Width() { return width_; }
  const SliceField& Width() const { return width_; }
  SliceField& Inverted() { return inverted_; }
  const SliceField& Inverted() const { return inverted_; }

  // Narrows the width so that the slice fits its destination and then its
  // source, with a warning for each cut.
  void ClampToPorts();

  // Writes the slice record: the four name indices given (source node and
  // port, destination node and port), then sourceLow, destLow, width, inverted.
  void Save(DbWriter& writer, const int (&nameIndices)[4]) const;
  // Writes the slice's line to the current log file.
  void Dump() const;

private:
  Input* dest_;
  Port* source_;
  int sourceLow_;
  bool orphaned_ = false;
  SliceField destLow_;
  SliceField width_;
  SliceField inverted_;
};

} // namespace NDB
