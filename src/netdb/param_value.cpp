/*
 * A value keeps a number and a text, and a nonempty text takes precedence in ToString and
 * comparison. Setting one form resets the other, and the model file stores both, number first.
 */
#include "netdb/param_value.h"

#include "netdb/db_reader.h"
#include "netdb/db_writer.h"
#include "support/int_to_string.h"

namespace NDB {

std::string ParamValue::ToString() const { return text_.empty() ? IntToString(number_) : text_; }

void ParamValue::SetInt(const int& number) {
  text_.clear();
  number_ = number;
}

std::string ParamValue::SetString(const std::string& text) {
  number_ = 0;
  text_ = text;
  return text_;
}

// A null pointer is stored as an empty text.
std::string ParamValue::SetString(const char* text) { return SetString(std::string(text ? text : "")); }

bool ParamValue::operator==(const ParamValue& other) const {
  // An empty text here compares numbers only, whatever text the other value holds.
  if (text_.empty())
    return number_ == other.number_;
  return text_ == other.text_;
}

void ParamValue::Save(DbWriter& writer) const {
  writer.WriteInt(number_);
  writer.WriteString(text_);
}

void ParamValue::Load(DbReader& reader) {
  number_ = reader.ReadInt();
  text_ = reader.ReadString();
}

} // namespace NDB
