// A named parameter value of a database node.
#pragma once

#include "netdb/interned_name.h"
#include "netdb/param_value.h"

#include <string>

namespace NDB {

class DbWriter;

class Parameter {
public:
  // The name is the database's interned copy (SimDB::InternName).
  explicit Parameter(const InternedName* name) : name_(name) {}

  ParamValue GetValue() const;
  // The text, when there is one, is the database's interned copy: a design
  // repeats a few parameter texts over and over.
  void SetValue(int number, const InternedName* text) {
    number_ = number;
    text_ = text;
  }
  const std::string& GetName() const { return name_->text; }

  // Writes the parameter record: flag 0, name, then the value.
  void Save(DbWriter& writer) const;
  // Writes the parameter's line to the current log file.
  void Dump() const;

private:
  // No owner pointer: nothing asks a parameter for its node, and a large
  // design holds a parameter or two per cell.
  const InternedName* name_;
  const InternedName* text_ = nullptr; // null for no text
  int number_ = 0;
};

} // namespace NDB
