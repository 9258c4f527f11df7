// The simulation manager: owns the nodes of one simulation, registered under
// unique names, and the scheduler that runs them; keeps the host's input order,
// the directories that memory models search, and the trace settings.
#pragma once

#include "netdb/param_value.h"
#include "sim/feedthrough_key.h"
#include "sim/node_arenas.h"
#include "sim/node_name.h"
#include "support/arena.h"
#include "support/paged_vector.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Sim {

class Node_Base;
class Scheduler;
class Port_Out_Con_Int;
struct NarrowCell;

class Manager {
public:
  // One registry entry; a null node records a name that was looked up but never
  // registered. One word: the node (its low bit set), whose name is the
  // entry's, or while there is none the name's letters (at an even address,
  // as the manager stores them).
  class Entry {
  public:
    explicit Entry(NodeName name) : word_(reinterpret_cast<uintptr_t>(name.Letters())) {}
    Node_Base* Node() const { return (word_ & 1) != 0 ? reinterpret_cast<Node_Base*>(word_ - 1) : nullptr; }
    NodeName Name() const;
    // Files the node, which bears the entry's name.
    void SetNode(Node_Base* node) { word_ = reinterpret_cast<uintptr_t>(node) + 1; }

  private:
    uintptr_t word_;
  };

  explicit Manager(const std::string& topLevelName);
  ~Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  const std::string& GetName() const { return name_; }

  // The registered node, or null; an unknown name is recorded as a null entry.
  Node_Base* FindNode(const std::string& name) { return EntryOf(name)->Node(); }
  // The name's registry entry, made (null) when unknown. Entries never move,
  // and an entry's node is always what FindNode answers for its name, so a
  // caller may keep the entry instead of looking the name up again.
  Entry* EntryOf(std::string_view name);
  // Starts fetching the index slot where the name is or would be filed, for
  // a caller about to register or look it up.
  void Prefetch(std::string_view name) const;
  // The name's registry entry, or null; never makes one.
  Entry* FindEntry(std::string_view name);
  // Registry size, null entries included.
  int NodeCount() const { return static_cast<int>(registry_.size()); }
  // Registry entries in their fixed (insertion) order.
  const std::deque<Entry>& Entries() const { return registry_; }
  // Room for that many registry entries, so a large build does not rehash.
  void ReserveNodes(size_t count);
  void RemoveNode(const std::string& name);

  // The default parameter query: knows no parameter, so a node keeps its defaults.
  bool NoParameters(const char* name, NDB::ParamValue* answer);
  NDB::ParamQuery DefaultQuery() { return NDB::ParamQuery(this, &Manager::NoParameters); }

  // False when the name already had a position (it keeps the first one).
  bool SetPortIndex(const std::string& name, int index);
  void SetPortOrder(const std::vector<std::string>& inputNames);
  const std::map<std::string, int>& GetPortOrder() const { return portOrder_; }

  void Run(int cycles);
  void QueryFeedthrough(FeedthroughMap& answers);
  void BuildScheduler();
  void SetClockPending(int registryIndex, bool pending);
  // Cycles run so far plus 1, or -1 before the first run.
  int CurrentCycle() const;
  void Reset();
  void DumpDependents(Node_Base* node);

  void AddTraceName(const std::string& name) { traceNames_.push_back(name); }
  const std::vector<std::string>& TraceNames() const { return traceNames_; }

  void SetDesignDirectory(const std::string& dir) { designDirectory_ = dir; }
  void SetHexFileDirectory(const std::string& dir) { hexFileDirectory_ = dir; }
  const std::string& GetDesignDirectory() const { return designDirectory_; }
  const std::string& GetHexFileDirectory() const { return hexFileDirectory_; }

  // The current scheduler, or null (made on demand by Run and QueryFeedthrough).
  Scheduler* GetScheduler() const { return scheduler_.get(); }

  // Node creation (Mgr::NewNode): files the node under its name and answers the
  // id it must be initialised with. A name already holding a node is a fatal
  // design error; the earlier node is retired (kept alive until teardown, since
  // ports may still refer to it), except "(top)", which is never replaced: the
  // new node is then retired at once. Ids are unique across the manager.
  // The registry's copy of the name, which outlives the node, is left in
  // *storedName when it is given.
  unsigned RegisterNewNode(std::string_view name, Node_Base* node, NodeName* storedName = nullptr);
  // The entry the last registration filed its node under, or null: a builder
  // that just made a node finds its entry here without hashing the name again
  // (registry names are unique, so an entry bearing the name is the one).
  Entry* LastRegisteredEntry() const { return lastRegistered_; }
  // True once a node has been replaced under its name or removed: entries
  // read before may since hold another node (or none).
  bool HasRetired() const { return !retired_.empty(); }
  // Where Mgr::NewNode makes nodes and their ports, and apart the nodes'
  // details; given back at teardown.
  Arena& NodeMemory() { return nodeMemory_; }
  Arena& DetailMemory() { return detailMemory_; }
  // Both, as every node made in them refers to them.
  const NodeArenas& NodeArenasOf() const { return nodeArenas_; }
  // Drops the scheduler; the next run builds a new one.
  void DropScheduler();
  // Moves the value cells of the narrow combinational outputs given into one
  // block in that order (those of the last call go back into their ports
  // first), then has every node follow: evaluations in that order then share
  // the lines of the words they write and read. The ports must live as long
  // as the manager (nodes it deletes at teardown).
  void GatherNarrowCells(PagedVector<Port_Out_Con_Int*> ports);

  // Trace window, written directly by the gateway's trace settings.
  int traceWindowStart = 0;
  int traceWindowEnd = 8388607;

private:
  void EnsureScheduler();
  unsigned NextId();
  void Retire(Node_Base* node);
  // Moves each narrow output of the node whose cell is in narrowCells_ (one
  // the last GatherNarrowCells moved) back into its port.
  void MoveCellsBack(Node_Base* node) const;

  // The slot of the name in index_: where it is filed, or the free slot where
  // it would go.
  size_t IndexSlot(std::string_view name, uint32_t hash) const;
  // The registry position plus 1 filed in the slot (0 when free).
  uint32_t Filed(size_t slot) const;
  void GrowIndex(size_t slots);
  // A copy of the name in nameMemory_, its letters at an even address.
  NodeName StoreName(std::string_view name);
  // Drops the entry's node, keeping its name in the entry.
  void Unfile(Entry& entry);

  // The registry's names, which the nodes keep (KeepName); they go after
  // the nodes.
  Arena nameMemory_;
  // Entries never move once made.
  std::deque<Entry> registry_;
  // The names' index: tagged slots (ProbeSlots), a registry position plus 1
  // (0 when free) under a tag of the name's hash, at most half full.
  std::vector<uint32_t> index_;
  std::vector<Node_Base*> retired_; // owned; ended at teardown
  // The destructor ends every node in it before it goes.
  Arena nodeMemory_;
  Arena detailMemory_;
  const NodeArenas nodeArenas_{&nodeMemory_, &detailMemory_};
  unsigned lastId_ = 0;
  Entry* lastRegistered_ = nullptr;
  std::unique_ptr<Scheduler> scheduler_;
  // The block of GatherNarrowCells; after the nodes at teardown.
  PagedVector<NarrowCell> narrowCells_;
  std::vector<std::string> traceNames_;
  std::string name_;
  std::string designDirectory_;
  std::string hexFileDirectory_;
  std::map<std::string, int> portOrder_;
};

} // namespace Sim
