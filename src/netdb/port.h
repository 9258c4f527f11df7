// An output (source) port of a database node, and the base of input ports.
#pragma once

#include "netdb/int_field.h"
#include "netdb/interned_name.h"

#include <cstdint>
#include <string>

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

  // An output port; the name is the database's interned copy
  // (SimDB::InternName).
  Port(const InternedName* name, Node* owner) : Port(name, owner, kOutput) {}
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  // kOutput for a plain port, kInput for an NDB::Input.
  int Direction() const { return (name_ & kInputMark) != 0 ? kInput : kOutput; }

  // Writes the port record (marker, name, width; an input adds its spare and
  // counts its slices into sliceCount).
  void Save(DbWriter& writer, int64_t& sliceCount) const;
  // Reads the record fields that follow the name.
  void Load(DbReader& reader);
  // Writes the port's line (an input adds its slices) to the current log file.
  void Dump() const;

  const std::string& GetName() const { return Name()->text; }
  // The database's entry for the name (saving files the name's index there).
  InternedName* NameEntry() const { return const_cast<InternedName*>(Name()); }
  Node* GetNode() const { return owner_; }

  IntField& Width() { return width_; }
  const IntField& Width() const { return width_; }

  // Number of live slices that read this port.
  int GetFanout() const { return fanout_; }

  // What the graph builder files on the port while it builds a simulation
  // from the database (the simulation's port for it), so that links reach it
  // without a lookup; null until then.
  void* GetBuildTag() const { return buildTag_; }
  void SetBuildTag(void* tag) { buildTag_ = tag; }
  // Checked down-casts: null when this port is not an input.
  Input* AsInput();
  const Input* AsInput() const;

protected:
  Port(const InternedName* name, Node* owner, int direction);
  // Not virtual: a port is ended through its node, which ends an input as one.
  ~Port() = default;

private:
  friend class Slice; // keeps the fanout
  friend class Node;  // ends its ports

  // Ports have no table of virtual functions (a large design holds millions
  // of them): the direction is the lowest bit of the name's address, which an
  // interned name leaves free.
  static constexpr uintptr_t kInputMark = 1;
  const InternedName* Name() const { return reinterpret_cast<const InternedName*>(name_ & ~kInputMark); }

  IntField width_{1};
  int fanout_ = 0;
  Node* owner_;
  uintptr_t name_;
  void* buildTag_ = nullptr;
};

} // namespace NDB
