// An output (source) port of a database node, and the base of input ports.
#pragma once

#include "netdb/int_field.h"
#include "netdb/interned_name.h"

#include <string>
#include <vector>

namespace NDB {

class DbReader;
class DbWriter;
class Input;
class Node;
class Slice;

class Port {
public:
  // Directions as NDB::Node::NewPort and the model file number them.
  static constexpr int kInput = 0;
  static constexpr int kOutput = 1;

  // The name is the database's interned copy (SimDB::InternName).
  Port(const InternedName* name, Node* owner);
  virtual ~Port();
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  // kOutput for a plain port, kInput for an NDB::Input.
  virtual int Direction() const { return kOutput; }

  // Writes the port record (marker, name, width; an input adds its spare and
  // hands its slices to the caller's list).
  virtual void Save(DbWriter& writer, std::vector<Slice*>& slices) const;
  // Reads the record fields that follow the name.
  virtual void Load(DbReader& reader);
  // Writes the port's line (an input adds its slices) to the current log file.
  virtual void Dump() const;

  const std::string& GetName() const { return name_->text; }
  // The database's entry for the name (saving files the name's index there).
  InternedName* NameEntry() const { return const_cast<InternedName*>(name_); }
  Node* GetNode() const { return owner_; }

  IntField& Width() { return width_; }
  const IntField& Width() const { return width_; }

  // Number of live slices that read this port.
  int GetFanout() const { return fanout_; }

  // Checked down-casts: null when this port is not an input.
  Input* AsInput();
  const Input* AsInput() const;

private:
  friend class Slice; // keeps the fanout

  IntField width_{1};
  int fanout_ = 0;
  Node* owner_;
  const InternedName* name_;
};

} // namespace NDB
