// Plain int properties of database objects. The front end, the model file and
// the graph builder all read and write node and port numbers through these.
#pragma once

namespace NDB {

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

// A bit-range number of a slice.
class SliceField {
public:
  SliceField() = default;
  SliceField(const SliceField&) = delete;
  SliceField& operator=(const SliceField&) = delete;

  int Get() const { return value_; }
  SliceField& operator=(int value) {
    value_ = value;
    return *this;
  }

private:
  int value_ = 0;
};

} // namespace NDB
