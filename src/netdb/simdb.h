// The design database: a flat netlist of named nodes, the (top) node whose
// output ports are the design inputs and whose input ports are the design
// outputs, and a clock table. Saved to and loaded from a model file.
#pragma once

#include "netdb/db_reader.h"
#include "netdb/intern_table.h"
#include "netdb/interned_name.h"
#include "netdb/load_names.h"
#include "netdb/node.h"
#include "netdb/node_index.h"
#include "support/arena.h"
#include "support/counted_arena.h"
#include "support/member_callback.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace NDB {

class Input;
class Port;
class Slice;

class SimDB {
public:
  SimDB();
  ~SimDB();
  SimDB(const SimDB&) = delete;
  SimDB& operator=(const SimDB&) = delete;

  // A name already registered returns the existing node, with a message.
  Node* NewNode(std::string_view name);
  // Deletes a registered node and every slice that reads one of its ports;
  // nulls the caller's pointer. A pointer not in the registry is refused.
  void DeleteNode(Node*& node);
  // Null for an unknown name; never creates.
  Node* GetNode(std::string_view name) const;
  // Gives back the index of the node names until the next lookup by name,
  // which builds it again: a caller done making nodes that goes on to link
  // them lowers its peak so. Changes no result.
  void DropNodeIndex() { nodeIndex_.Drop(); }
  // Gives back the parameters of every node but (top), for a caller done
  // reading them (the graph builder, once every node is made) that goes on
  // to build beside the database: its peak is lower so.
  void DropParameters();
  // For a caller that builds from the database node after node and then
  // drops it (the gateway's set-up): from now on each node's inputs and the
  // slices into them are given back as soon as Linked says they were read,
  // so that the database shrinks while the graph grows. Once one was given
  // back, the database may only be destroyed or Reset. Nothing is given back
  // when a slice reads another node's input (only a hand-made file has one):
  // that input is still read after its own node.
  void GiveBackAsLinked() { giveBackLinked_ = true; }
  // The node's inputs and their slices are read for the last time; (top)'s
  // stay. Once every node reading its output ports was linked too, the node
  // and those ports go as well, provided the parameters were dropped first
  // (DropParameters). The links of (top) come before the first call.
  void Linked(const Node& node);
  // Where the nodes' inputs and slices are made: apart from the rest for
  // every node but (top), so that they may go before it (GiveBackAsLinked).
  Input* NewInput(const InternedName* name, Node* node);
  Slice* NewSlice(Port* source, Input* dest, int sourceLow);
  Port* NewOutput(const InternedName* name, Node* node);
  // Every registered node in creation order.
  void ForEachNode(const MemberCallback<Node*>& walk) const;
  int NodeCount() const { return static_cast<int>(nodes_.size()); }

  // Back to the freshly created state: no nodes, no clocks, a new (top).
  void Reset();

  Node* GetTop() const { return top_; }
  Port* GetZero() const;
  Port* GetOne() const;
  Port* NewDesignInput(const std::string& name);
  Port* NewDesignOutput(const std::string& name);
  Port* GetTopPort(const std::string& name) const;
  void ForEachTopPort(const MemberCallback<Port*>& walk) const;
  void SetTopParameter(const std::string& name, const std::string& value);
  // "" when (top) has no parameter of that name.
  std::string GetTopParameterString(const std::string& name) const;

  // Numbers start at 1; a known name keeps its number (with a warning).
  int AddClock(const std::string& name);
  // 0 for an unknown name; never creates.
  int GetClockNumber(const std::string& name) const;
  int ClockCount() const { return clockCount_; }

  // Writes the model file; true on failure (after the Save error message).
  bool Save(const std::string& path) const;
  // Reads a model file into this freshly created database; true on failure.
  // A corrupt file leaves the database as freshly created.
  bool Load(const std::string& path, bool isQuintalBlock, bool quiet);
  // Reads one slice record and links it; unresolvable names are reported
  // and the record dropped. On bad data the reader is marked failed.
  void LoadLink(DbReader& reader, const LoadNames& names);
  void FetchLinkSource(const DbReader& reader, const LoadNames& names);

  // Writes a readable dump of the whole database to the path (through log
  // file 2), leaving every log file closed; true when the file could not be
  // opened (nothing is written then).
  bool Dump(const std::string& path) const;
  // Writes the count of nodes per operator code (0 .. 199) to the current log file.
  void LogTypeUsage() const;

  // Where the database's nodes, ports, slices and (top)'s parameters live:
  // they go all together with the database (the other nodes' parameters live
  // apart, see DropParameters).
  Arena& Memory() { return memory_; }
  // The one stored copy of a port or parameter name (or parameter text); many
  // nodes share a few such names, so each is kept once and lives as long as
  // the database.
  const InternedName* InternName(std::string_view text);

private:
  friend class Node; // keeps the name indexes of its long lists here

  NodeNameIndexes& NameIndexesOf(const Node* node);
  // Room for a node record: (top)'s (made while top_ is still null) stays
  // with the database, the others' may go as they are linked.
  void* NodePlace(size_t bytes, size_t alignment);
  // Counts, at the first Linked, the links still to read each node: its own
  // and one per slice of another node's input reading one of its ports.
  void CountLinkReads();
  // One of the node's link reads is done; the last gives the node back.
  void LinkRead(Node* node);
  void DropNameIndexes(const Node* node);
  void CreateTop();
  void DestroyNodes();
  void SetClock(const std::string& name, int number);
  // Reads everything after the header; true when the data is corrupt.
  bool LoadContents(DbReader& reader);
  void RemoveSlicesFrom(const Node* node);
  // Saving: gives each text its final name index (the last one written for it).
  void SettleNameIndices() const;
  // The name index a slice record gives the source or destination node and port.
  int NodeNameIndex(const Port* port) const;
  int PortNameIndex(const Port* port) const;
  // The final name index of a text that only the tables can tell.
  int NameIndexOfText(std::string_view text) const;
  Node* NodeForLink(std::string_view name) const;
  // The node a slice record's name entry stands for: the text's node, found
  // through the entry's bearer where it can be.
  Node* LinkNode(const LoadNames& names, size_t entry) const;
  // Room for that many more nodes, bounded by what a file of that many bytes
  // left could hold.
  void ReserveNodes(int count, int64_t bytesLeft);
  // Charges linking a slice into the input to the load's limits: the slice's
  // overlaps, or -1 once the limits are exceeded.
  int ChargeLinkLimits(const Input& input, int destLow, int width);

  // First, so that it outlives everything made in it; the parameters of
  // every node but (top) apart, so that they can go before the rest.
  Arena memory_;
  Arena parameterMemory_;
  CountedArena linkMemory_;
  // Nodes but (top) and their output ports.
  CountedArena nodeMemory_;
  bool parametersDropped_ = false;
  // Set by the first Linked when the parameters went before: linked nodes
  // go too once nothing reads their ports.
  bool nodesGo_ = false;
  bool giveBackLinked_ = false;
  // Set by a slice that reads another node's input (see GiveBackAsLinked).
  bool keepLinked_ = false;
  // Set once an input was given back: the nodes then end without their ports.
  bool spent_ = false;
  // Mutable: saving files each text's name index on it.
  mutable InternTable interned_;
  NodeList nodes_;
  // Keyed by the nodes' own names.
  NodeIndex nodeIndex_;
  // Of the few nodes with many ports or parameters.
  std::unordered_map<const Node*, std::unique_ptr<NodeNameIndexes>> nameIndexes_;
  Node* top_ = nullptr;
  // The constant ports of (top), made with it and never removed.
  Port* zero_ = nullptr;
  Port* one_ = nullptr;
  std::vector<std::pair<std::string, int>> clocks_;
  std::unordered_map<std::string, size_t> clockIndex_;
  int clockCount_ = 0;
  // Slice checks and overlaps spent by the current load.
  int64_t linkChecks_ = 0;
  int64_t linkOverlaps_ = 0;
};

} // namespace NDB
