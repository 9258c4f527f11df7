// A named parameter value of a database node.
#pragma once

#include "netdb/interned_name.h"
#include "netdb/param_value.h"

#include <string>

namespace NDB {

class DbWriter;
class Node;

class Parameter {
public:
  // The name is the database's interned copy (SimDB::InternName).
  Parameter(const InternedName* name, Node* owner) : owner_(owner), name_(name) {}

  ParamValue GetValue() const;
  // The text, when there is one, is the database's interned copy: a design
  // repeats a few parameter texts over and over.
  void SetValue(int number, const InternedName* text) {
    number_ = number;
    text_ = text;
  }
  const std::string& GetName() const { return name_->text; }
  Node* GetNode() const { return owner_; }

  // Writes the parameter record: flag 0, name, then the value.
  void Save(DbWriter& writer) const;
  // Writes the parameter's line to the current log file.
  void Dump() const;

private:
  Node* owner_;
  const InternedName* name_;
  const InternedName* text_ = nullptr; // null for no text
  int number_ = 0;
};

} // namespace NDB
