// Re-creates a slice on another input, shifted by a fixed number of bits.
#pragma once

namespace NDB {
class Input;
class Slice;
} // namespace NDB

class SliceCopier {
public:
  SliceCopier(NDB::Input* target, int offset) : target_(target), offset_(offset) {}

  // False when there is no target or slice, or when the target made no slice.
  bool CopySlice(NDB::Slice* slice);

private:
  NDB::Input* target_;
  int offset_;
};
