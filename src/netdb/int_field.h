// Plain int properties of database objects. The front end, the model file and
// the graph builder all read and write node and port numbers through these.
#pragma once

namespace NDB {

class Slice;

class IntField {
public:
  explicit IntField(int value = 0) : value_(value) {}
  int Get() const { return value_; }
  void Set(int value) { value_ = value; }
  IntField& operator=(int value) {
    value_ = value;
    return *this;
  }

private:
  int value_;
};

// A bit-range number of a slice; it knows the slice it belongs to.
class SliceField {
public:
  explicit SliceField(Slice* slice) : slice_(slice) {}
  SliceField(const SliceField&) = delete;
  SliceField& operator=(const SliceField&) = delete;

  int Get() const { return value_; }
  SliceField& operator=(int value) {
    value_ = value;
    return *this;
  }
  Slice* GetSlice() const { return slice_; }

private:
  int value_ = 0;
  int reserved_ = 0;  // kept at 0; reserved in the record layout
  Slice* slice_;
};

} // namespace NDB
