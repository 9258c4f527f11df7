// A node of the design database: one library cell instance with an operator
// code, a clock domain, ports by name and parameters by name.
#pragma once

#include "netdb/db_reader.h"
#include "netdb/db_writer.h"
#include "netdb/int_field.h"
#include "netdb/load_names.h"
#include "netdb/param_value.h"
#include "support/member_callback.h"
#include "support/small_list.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace NDB {

struct InternedName;
class Parameter;
class Port;
class SimDB;
class Slice;

// Lists of a node with many ports or parameters, found by name (a node with
// few is searched in place). Kept by the database: most nodes have none.
struct NodeNameIndexes {
  std::unordered_map<std::string_view, Port*> ports;
  std::unordered_map<std::string_view, size_t> params; // positions
};

class Node {
public:
  // A node of the database named so, made in the database's arena with its
  // name stored right after it.
  static Node* Make(std::string_view name, SimDB* owner);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // The name's characters are followed by a zero byte, so data() may be
  // printed as a C string.
  std::string_view GetName() const { return {NameText(), nameSize_}; }
  SimDB* GetDatabase() const { return owner_; }

  IntField& ClockDomain() { return clockDomain_; }
  const IntField& ClockDomain() const { return clockDomain_; }
  IntField& OperatorCode() { return operatorCode_; }
  const IntField& OperatorCode() const { return operatorCode_; }

  // A number the graph builder files on the node while it builds a simulation
  // from the database (the node's position in its tables); -1 until then.
  int GetBuildIndex() const { return buildIndex_; }
  void SetBuildIndex(int index) { buildIndex_ = index; }

  // direction Port::kInput makes an NDB::Input, Port::kOutput an NDB::Port.
  // A name already taken returns the existing port (with a message); an
  // unknown direction returns null.
  Port* NewPort(const std::string& name, int direction);
  // The same with a name the database has interned already.
  Port* NewPort(const InternedName* name, int direction);
  Port* GetPort(std::string_view name) const;
  // The same for a name interned by this node's database: every port name is
  // interned there, so the entries compare by address.
  Port* GetPort(const InternedName* name) const;
  // Start fetching the list of ports, then (once the list is in the caches)
  // the first few ports: prefetch hints for a lookup by name soon after.
  void FetchPortList() const { __builtin_prefetch(ports_.begin()); }
  void FetchPorts() const {
    constexpr size_t kFetched = 8;
    for (size_t i = 0; i < ports_.size() && i < kFetched; ++i)
      __builtin_prefetch(ports_.begin()[i]);
  }
  // Every port in byte-wise ascending name order.
  void ForEachPort(const MemberCallback<Port*>& walk) const;
  int PortCount() const { return static_cast<int>(ports_.size()); }

  // Files a copy of the value under the name, replacing an earlier one.
  Parameter* SetParameter(const std::string& name, const ParamValue& value);
  // The same with the name and the text (null for none) already interned.
  Parameter* SetParameter(const InternedName* name, int number, const InternedName* text);
  Parameter* GetParameter(const std::string& name) const;
  // The node's parameter query (bind it as an NDB::ParamQuery): false when
  // the node has no such parameter or the name is null, out untouched.
  bool GetParameterValue(const char* name, ParamValue* out) const;
  // Parameters in the order they were first set.
  void ForEachParameter(const MemberCallback<Parameter*>& walk) const;
  int ParameterCount() const { return static_cast<int>(params_.size()); }
  // Ends every parameter; the database gives their memory back
  // (SimDB::DropParameters).
  void DropParameters();

  // Writes the node record, numbering its name and port names from
  // nextIndex on (filing the numbers on the node and the port names) and
  // counting the slices of the inputs it writes into sliceCount.
  void Save(DbWriter& writer, int64_t& sliceCount, int& nextIndex) const;
  // Whether saving writes the port (the constant ports of (top) are made by
  // the database itself, never stored); the slices of the inputs it writes
  // follow the nodes in the model file, in port order.
  static bool IsSavedPort(const Port* port);
  // The name index the node's name was last given by saving; false when no
  // save wrote the node. Every save writes every node of its database, so
  // after the nodes are written the index is the current save's.
  bool SavedNameIndex(int* index) const {
    *index = saveIndex_;
    return saveIndex_ != 0;
  }
  void SetSavedNameIndex(int index) const { saveIndex_ = index; }
  // Reads the node record after its name, appending the node and port names
  // to the list. On bad data the reader is marked failed.
  void Load(DbReader& reader, LoadNames& names);

  // Writes the node, its ports and its parameters to the current log file.
  void Dump() const;

private:
  friend class SimDB; // counts the links still to read the node
  Node(size_t nameSize, SimDB* owner);
  const char* NameText() const { return reinterpret_cast<const char*>(this + 1); }

  void LoadPort(DbReader& reader, LoadNames& names, int direction);
  // Ends a port of either direction.
  static void DestroyPort(Port* port);
  Port* MakePort(const InternedName* name, int direction);
  // The parameter's position, or ParameterCount() when there is none.
  size_t ParameterPosition(std::string_view name) const;
  void SortPorts() const;
  // Whether the list is long enough to be found through its name index.
  bool PortsIndexed() const;
  bool ParametersIndexed() const;
  // The node's name indexes, made when missing; only a node whose lists
  // are indexed has them.
  NodeNameIndexes& Indexes() const;

  // A million nodes: every field counts, the name follows the node.
  IntField clockDomain_{-1};
  IntField operatorCode_{0};
  SimDB* owner_;
  // Ports and parameters are made in the database's arena; this node ends
  // them. A node has few of each, so they are searched in place; a name index
  // is made only for a node with many.
  mutable SmallList<Port*, 1> ports_;
  SmallList<Parameter*, 1> params_;
  int buildIndex_ = -1;
  // Links still to read this node while the database gives back as linked.
  int linkReads_ = 0;
  // Filed by saving (name indices start above 0).
  mutable int saveIndex_ = 0;
  uint32_t nameSize_;
  // The ports are in name order unless one was added out of order; the next
  // walk sorts them (the model file lists them sorted, so loading never does).
  mutable bool portsSorted_ = true;
  // Whether the database keeps name indexes for this node.
  mutable bool hasIndexes_ = false;
};

} // namespace NDB
