// A parameter value of a database node: a number, or a text that, when not
// empty, is what the value denotes.
#pragma once

#include "support/member_callback.h"

#include <string>

namespace NDB {

class DbReader;
class DbWriter;

class ParamValue {
public:
  ParamValue() = default;
  ParamValue(int number) : number_(number) {}               // NOLINT: values convert from numbers freely
  ParamValue(const std::string& text) : text_(text) {}      // NOLINT
  ParamValue(const char* text) : text_(text ? text : "") {} // NOLINT

  // The text when it is not empty, else the number in decimal.
  std::string ToString() const;
  int GetInt() const { return number_; }
  const std::string& GetText() const { return text_; }

  void SetInt(const int& number);
  // Both parts at once, as a model file stores them.
  void Assign(int number, const std::string& text) {
    number_ = number;
    text_ = text;
  }
  std::string SetString(const std::string& text);
  std::string SetString(const char* text);

  // Texts are compared when this value has one, else the numbers.
  bool operator==(const ParamValue& other) const;

  // The model file form: the number, then the text.
  void Save(DbWriter& writer) const;
  void Load(DbReader& reader);

private:
  int number_ = 0;
  std::string text_;
};

// The parameter query every simulation node is given while it declares its
// ports: true when the name is known (the out-value then holds its value);
// false leaves the out-value untouched. The name may be null.
using ParamQuery = MemberCallback<const char*, ParamValue*>;

} // namespace NDB
