// The node interface: a named object with named ports that the manager
// registers and the scheduler clocks and evaluates. Node_Base holds the port
// bookkeeping and the fields the scheduler works on.
#pragma once

#include "netdb/param_value.h"
#include "sim/node_arenas.h"
#include "sim/node_name.h"
#include "sim/port_ownership.h"
#include "sim/port_table.h"
#include "support/arena.h"
#include "support/small_list.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Sim {

class Manager;
class Scheduler;
class Port_Base;
class Port_In;
class WordGate;

class Node_Base {
public:
  // A node made by MakeIn takes its details, and later its ports, from the
  // arenas; any other node from the heap.
  Node_Base();
  // Ends every port the node filed.
  virtual ~Node_Base();
  Node_Base(const Node_Base&) = delete;
  Node_Base& operator=(const Node_Base&) = delete;

  // The port filed under the name; a miss is reported and answered with the
  // (top) node's "(unused)" port, so callers always get a port.
  virtual Port_Base* FindPort(const std::string& name);
  virtual void SetManager(Manager* manager);
  virtual Manager* GetManager() const;
  // True for nodes that hold state across clock edges.
  virtual bool IsSequential() const = 0;
  // True when the node never needs the clock.
  virtual bool IsIdle() const;
  virtual bool HasCombinationalPath() const;
  virtual bool IsCombinationalFrom(Node_Base* driver) const;
  // False keeps the manager from deleting the node.
  virtual bool IsDeletable() const;
  virtual std::string TypeLabel() const;
  // Declares every port, reading parameters through the query.
  virtual void CreatePorts(const NDB::ParamQuery& parameterQuery);
  // Computes the outputs from the inputs; true when an output changed.
  virtual bool Evaluate() = 0;
  // A diagnostic text, or null.
  virtual std::unique_ptr<std::string> Describe() const;
  // Called by an input port of this node when it is linked to a driver.
  virtual void OnInputConnected(Port_In* port);
  // Called by an input port of this node when its inversion is set, which
  // may come after the link.
  virtual void OnInputInverted(Port_In* port);
  // Called when the words its inputs read, or its own outputs' values, moved
  // (Manager::GatherNarrowCells), after its input ports followed them: plans
  // holding their addresses are made again. Tells nothing else.
  virtual void OnReadsMoved();
  virtual void PreSchedule();
  // Runs after the registered ports latched; true when the node's state changed.
  // The default does nothing and marks the node so (ClocksNothing): an
  // override never calls it.
  virtual bool ClockHook();
  virtual void ResetHook();
  virtual void PreDelete();
  // The port factories only make the port (owner this node); file it with AddPort.
  virtual std::unique_ptr<Port_Base> NewCombOutputPort(const std::string& name, int width) = 0;
  // Width 32 or more gives a wide Port_In, else a Port_In_Int; kind is one of
  // the Unconnected values (port_in.h).
  virtual std::unique_ptr<Port_Base> NewInputPort(const std::string& name, int width, int kind);
  // Becomes bit 0 of the name hash.
  virtual bool HashFlag() const;
  // False when only a node's last evaluation within a propagation counts:
  // each evaluation's outputs and kept values follow from its inputs at that
  // moment and the state of the last clock edge or reset, and it posts no
  // message; a sequential node also changes its outputs between edges only
  // through the inputs IsCombinationalFrom names. Such nodes may evaluate in
  // any order. True (the safe answer, so the default) for the rest: a state
  // changed at once by an asynchronous input, a latch, a model library's own
  // state, messages; the scheduler evaluates them, and all that drives them,
  // in id order.
  virtual bool OrderSensitive() const { return true; }
  // True when a change on an input the driver feeds can change the node's
  // outputs before the next clock edge (the safe answer, so the default).
  virtual bool ChangesAtOnceFrom(const Node_Base* driver) const;
  // Adds the addresses an evaluation is likely to read or write, for a
  // scheduler that loads them ahead on a large design: by default the node's
  // first lines, its ports and the words its inputs read. called: the node is
  // evaluated through the virtual call (not folded into its reader).
  virtual void AddHotAddresses(std::vector<uintptr_t>& addresses, bool called) const;
  // The truth-table gate the node evaluates through whenever it is planned,
  // or null: a scheduler may then evaluate the gate itself, without the
  // virtual call. Lives as long as the node; its plan may change with links.
  virtual const WordGate* GetWordGate() const { return nullptr; }

  // Files a port (the node owns it from now on) and returns it. A port filed
  // under a name already in use displaces the earlier one, which leaves the
  // port lists but stays alive until the node goes, since links may still
  // point at it.
  Port_Base* AddPort(std::unique_ptr<Port_Base> port);
  // Room in the port table for a node that knows how many ports it will file
  // (inputs among them).
  void ReservePorts(size_t ports, size_t inputs);

  // Makes a node in the arena, where its ports will follow it, so that a node
  // and its ports sit together; its details, which evaluation never reads, go
  // to the other arena. Only Destroy may end it. The node starts a cache line,
  // or its last T::kHotTailBytes do when a class names them, so that what an
  // evaluation reads (the virtual table pointer and the fields just after
  // it, or that tail and what the node places after it) takes as few lines as
  // it can: a gate-level cycle touches every gate's.
  static constexpr size_t kNodeAlignment = 64;
  static constexpr size_t kHotTailBytes = 0;
  template <typename T>
  static T* MakeIn(const NodeArenas& arenas) {
    static_assert(T::kHotTailBytes <= sizeof(T), "the tail lies within the node");
    const size_t lineStart = T::kHotTailBytes == 0 ? 0 : sizeof(T) - T::kHotTailBytes;
    void* place = arenas.nodes->AllocateAligning(sizeof(T), std::max(alignof(T), kNodeAlignment), lineStart);
    ConstructIn(&arenas);
    return new (place) T();
  }
  // Ends a node made by MakeIn or by new; null is ignored.
  static void Destroy(Node_Base* node);
  bool InArena() const { return details_->Arenas() != nullptr; }
  // The node's name is that stored name from now on, unless it is given
  // another one: the registry's copy, which outlives the node, so the name is
  // not stored twice.
  void KeepName(NodeName stored) { details_->name = stored; }

  NodeName GetName() const { return details_->name; }
  // For each input port in order, the node owning its driver, then a null end
  // marker.
  std::vector<Node_Base*> GetDrivers() const;
  // The node owning the driver of input port k (0 <= k < InputCount()), or
  // null where GetDrivers lists none; walks the drivers without a list.
  Node_Base* InputDriver(size_t k) const;
  // True for design inputs and the nodes made like them (the (top) constant
  // node): a type test the scheduler makes per node without a cast.
  bool IsPerimeterIn() const { return perimeterIn_; }
  // Latches every registered output, then ClockHook; true when anything changed.
  // In line, so that the scheduler's clock step makes one call per node.
  bool Clock() {
    if ((clockFlags_ & kLatches) == 0)
      return ClockHook();
    const bool latched = LatchRegisteredOutputs();
    return ClockHook() || latched;
  }
  // True once a clock showed that clocking the node does nothing: it has no
  // registered outputs and the default hook ran. The scheduler then leaves
  // it out of its clock step.
  bool ClocksNothing() const { return clockFlags_ == kDefaultHook; }
  // Resets and latches every registered output, then ResetHook.
  void Reset();
  void CallPreSchedule() { PreSchedule(); }
  void CallPreDelete() { PreDelete(); }
  int InputCount() const { return static_cast<int>(Inputs().size()); }
  // Has every input port read its driver's word where it now lies, then
  // OnReadsMoved.
  void FollowMovedWords();
  // The width of each input port in order, then a 0 end entry.
  std::vector<int> GetInputWidths() const;

  // Fields the manager and the scheduler work on.
  unsigned GetId() const { return id_; }
  void SetId(unsigned id) { id_ = id; }
  // The registry index; -1 until the scheduler registers the node.
  int GetIndex() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  int GetNameHash() const { return nameHash_; }
  // A mark of the ordering passes (0 or 1; kept as a byte).
  int GetVisitCount() const { return visitCount_; }
  void SetVisitCount(int count) { visitCount_ = static_cast<uint8_t>(count); }
  // Outside a propagation: true when an unstable-loop report left the node
  // queued, so it is never evaluated again (the scheduler keeps the live flags).
  bool IsQueued() const { return queued_; }
  void SetQueued(bool queued) { queued_ = queued; }
  Node_Base* GetSuccessor() const;
  void SetSuccessor(Node_Base* successor);
  using FanoutList = SmallList<Node_Base*, 2>;
  // Files the fan-out list the scheduler left to the first ask, when it did.
  const FanoutList& Fanout() const;
  void ClearFanout();
  // The scheduler leaves the list of a node with several dependents to the
  // first ask (only tests and diagnostics read it): then the manager's
  // scheduler files it. False, doing nothing, for a node whose list was filed
  // before (it is filed again at once).
  bool LeaveFanoutToAsk(Manager* manager);
  bool FanoutLeftToAsk() const { return (details_->links & Details::kFanoutOnAsk) != 0; }
  // Adds to the fan-out list, in the node's arena when it has one.
  void AddFanout(Node_Base* node);
  PortSpan Inputs() const { return details_->ports.RunOf(PortTable::kInputs); }
  PortSpan RegisteredOutputs() const { return details_->ports.RunOf(PortTable::kRegistered); }
  // Every filed port, inputs first, then registered outputs, then the rest; a
  // port that is both an input and a registered output (a constant port)
  // twice.
  PortSpan PortEntries() const { return details_->ports.Entries(); }

  // The 17-bit hash of a name, bit 0 the flag.
  static int NameHash(std::string_view name, bool flag);

  // The port filed under the name, or null; no message.
  Port_Base* OwnPort(const std::string& name) const;
  // OwnPort and FindPort for a name whose shared copy (port_names.h) the
  // caller already holds, null when the name has none: no hashing.
  Port_Base* OwnPortShared(const std::string* shared) const;
  Port_Base* FindPortShared(const std::string* shared, const std::string& name);

protected:
  // A port of this node, from the node's arena when it has one.
  template <typename P, typename... Args>
  std::unique_ptr<Port_Base> MakePort(Args&&... args) {
    if (const NodeArenas* arenas = details_->Arenas())
      return std::unique_ptr<Port_Base>(arenas->nodes->New<P>(std::forward<Args>(args)...));
    return std::unique_ptr<Port_Base>(new P(std::forward<Args>(args)...));
  }
  // Plain data the node reads as it evaluates, from its arena just after what
  // was made there last (the node itself or its last port), so that it shares
  // their cache lines; null for a node on the heap. Lives as long as the node.
  void* AllocateNearNode(size_t bytes, size_t alignment) {
    const NodeArenas* arenas = details_->Arenas();
    return arenas != nullptr ? arenas->nodes->Allocate(bytes, alignment) : nullptr;
  }
  // The miss report of FindPort; answers the (top) node's "(unused)" port.
  Port_Base* ReportMissingPort(const std::string& name) const;
  void SetNameAndId(std::string_view name, unsigned id);
  // Set by the design-input node's constructor, for it and every node made from it.
  void MarkPerimeterIn() { perimeterIn_ = true; }
  // The arena of the node's details, or null for a node made on the heap:
  // set-up tables that live as long as the node may take their room there.
  Arena* DetailArena() const {
    const NodeArenas* arenas = details_->Arenas();
    return arenas != nullptr ? arenas->details : nullptr;
  }

private:
  // The arena the next Node_Base constructed on this thread takes.
  static void ConstructIn(const NodeArenas* arenas);
  // The filed port with that shared name, or null.
  Port_Base* PortNamed(const std::string* name) const;

private:
  friend class Manager;
  friend class Scheduler;
  // Output ports keep their general value near the node (AllocateNearNode).
  friend class Port_Out;

  // What the per-cycle path never reads lives apart, so that a node's own
  // fields (its port pointers, mostly) follow closely on the few it does.
  struct Details {
    explicit Details(const NodeArenas* nodeArenas);
    Details(const Details&) = delete;
    Details& operator=(const Details&) = delete;
    ~Details();
    // What the scheduler files for tests and diagnostics: a graph being built
    // has none, so its peak is lower. links holds the successor alone, its
    // low bit set, while the node has no fan-out list (most nodes with one
    // dependent); else the block below, made with the first fan-out entry.
    struct Links {
      Node_Base* successor = nullptr;
      FanoutList fanout;
    };
    // Or the manager whose scheduler files the list on the first ask, its
    // low bit 2 set (LeaveFanoutToAsk).
    static constexpr uintptr_t kSuccessorOnly = 1;
    static constexpr uintptr_t kFanoutOnAsk = 2;
    uintptr_t links = 0;
    Links* LinksBlock() const {
      return (links & (kSuccessorOnly | kFanoutOnAsk)) != 0 ? nullptr : reinterpret_cast<Links*>(links);
    }
    // Every filed port, owned (ended with the node); found by its shared
    // name (port_names.h), through the index once a node has many.
    PortTable ports;
    NodeName name;
    // What few nodes need, made on the first need, so that the details of
    // the many others stay small.
    struct Rare {
      // The port index of a node with many ports (never empty once made).
      std::unordered_map<const std::string*, Port_Base*> portIndex;
      // The name, unless it is the registry's (KeepName): laid out as a
      // NodeName.
      std::string ownName;
      // Ports displaced by a later one of the same name, kept alive.
      std::vector<std::unique_ptr<Port_Base>> displacedPorts;
      const NodeArenas* arenas = nullptr;
    };
    // Where the node, its ports, these details and their longer lists live
    // (null for the heap): here while the node has no rare fields, else in
    // them, and then this holds the rare block with its low bit set. One
    // field for the two keeps the many nodes' details a word shorter.
    const NodeArenas* Arenas() const {
      const Rare* block = RareBlock();
      return block != nullptr ? block->arenas : reinterpret_cast<const NodeArenas*>(arenasOrRare);
    }
    Rare* RareBlock() const {
      return (arenasOrRare & kRareBlock) != 0 ? reinterpret_cast<Rare*>(arenasOrRare & ~kRareBlock) : nullptr;
    }
    Rare& RareFields();
    Links& LinkFields();

  private:
    static constexpr uintptr_t kRareBlock = 1;
    uintptr_t arenasOrRare;
  };

  unsigned id_ = 0;
  int index_ = -1;
  bool queued_ = false;
  // kLatches spares Clock a look at the details on the nodes (nearly all)
  // without registered outputs; kDefaultHook is set by the default ClockHook.
  static constexpr uint8_t kLatches = 1;
  static constexpr uint8_t kDefaultHook = 2;
  uint8_t clockFlags_ = 0;
  // Latches every registered output; true when any changed.
  bool LatchRegisteredOutputs();
  bool perimeterIn_ = false;
  // Set-up fields, in room the node's layout leaves free before details_,
  // so that the details of the many nodes stay small.
  uint8_t visitCount_ = 0;
  int32_t nameHash_ = 0;
  Details* details_; // in the node's arena, or on the heap
};

} // namespace Sim
