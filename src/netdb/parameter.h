// A named parameter value of a database node.
#pragma once

#include "netdb/param_value.h"

#include <string>

namespace NDB {

class DbWriter;
class Node;

class Parameter {
public:
  // The name is the database's interned copy (SimDB::InternName).
  Parameter(const std::string* name, Node* owner) : owner_(owner), name_(name) {}

  ParamValue GetValue() const { return value_; }
  void SetValue(const ParamValue& value) { value_ = value; }
  const std::string& GetName() const { return *name_; }
  Node* GetNode() const { return owner_; }

  // Writes the parameter record: flag 0, name, then the value.
  void Save(DbWriter& writer) const;
  // Writes the parameter's line to the current log file.
  void Dump() const;

private:
  ParamValue value_{0};
  Node* owner_;
  const std::string* name_;
};

} // namespace NDB
