#include "sim/manager.h"

#include "netdb/text_hash.h"
#include "sim/node_base.h"
#include "sim/node_constant_sngl.h"
#include "sim/port_out.h"
#include "sim/scheduler.h"
#include "support/message_queue.h"
#include "support/probe_slots.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace Sim {

Manager::Manager(const std::string& topLevelName) : name_(topLevelName) {
  Node_Constant_Sngl* top = TopNode();
  Entry* topEntry = EntryOf("(top)");
  top->Init("(top)", DefaultQuery(), 0);
  topEntry->SetNode(top);
  top->SetManager(this);
}

Manager::~Manager() {
  // Every node gets its PreDelete before the first one goes, since model nodes
  // may still talk to their neighbours there.
  for (const Entry& entry : registry_)
    if (entry.Node())
      entry.Node()->CallPreDelete();
  for (Entry& entry : registry_) {
    Node_Base* node = entry.Node();
    if (node == nullptr)
      continue;
    Unfile(entry); // while the node still holds the name
    if (node->IsDeletable())
      Node_Base::Destroy(node); // the registry owns every deletable node
  }
  for (Node_Base* node : retired_)
    Node_Base::Destroy(node);
  scheduler_.reset();
  // The shared (top) node must not keep pointing at a manager that is gone.
  TopNode()->ReleaseManager(this);
}

NodeName Manager::Entry::Name() const {
  if (const Node_Base* node = Node())
    return node->GetName();
  return NodeName::At(reinterpret_cast<const char*>(word_));
}

NodeName Manager::StoreName(std::string_view name) {
  // Letters start 4 bytes after the place, so an even place keeps them even.
  return NodeName::Encode(name, static_cast<char*>(nameMemory_.Allocate(NodeName::EncodedSize(name.size()), 2)));
}

void Manager::Unfile(Entry& entry) {
  NodeName name = entry.Name();
  // The entry's word needs the letters at an even address, as the registry
  // stores them; a name the node keeps itself ("(top)") may lie anywhere.
  if ((reinterpret_cast<uintptr_t>(name.Letters()) & 1) != 0)
    name = StoreName(name);
  entry = Entry(name);
}

namespace {

uint32_t HashOfName(std::string_view name) { return NDB::TextHash(name); }

} // namespace

// Tagged slots (ProbeSlots): no hash kept per entry, most slots of another
// name passed by the tag alone.
size_t Manager::IndexSlot(std::string_view name, uint32_t hash) const {
  return ProbeSlots::FindTagged(index_, hash, [&](uint32_t position) { return registry_[position].Name() == name; });
}

uint32_t Manager::Filed(size_t slot) const { return ProbeSlots::TaggedEntry(index_, slot); }

void Manager::GrowIndex(size_t slots) {
  size_t size = 16;
  while (size < slots)
    size *= 2;
  if (size <= index_.size())
    return;
  // The tags keep too few bits to place an entry in a larger table: the
  // names are hashed again (the registry is reserved ahead of a large build).
  index_.assign(size, 0);
  for (size_t position = 0; position < registry_.size(); ++position)
    ProbeSlots::PlaceTagged(index_, HashOfName(registry_[position].Name()), static_cast<uint32_t>(position));
}

void Manager::ReserveNodes(size_t count) { GrowIndex(2 * count); }

void Manager::Prefetch(std::string_view name) const {
  if (!index_.empty())
    __builtin_prefetch(&index_[HashOfName(name) & (index_.size() - 1)]);
}

Manager::Entry* Manager::FindEntry(std::string_view name) {
  if (index_.empty())
    return nullptr;
  const uint32_t filed = Filed(IndexSlot(name, HashOfName(name)));
  return filed == 0 ? nullptr : &registry_[filed - 1];
}

Manager::Entry* Manager::EntryOf(std::string_view name) {
  if (2 * (registry_.size() + 1) > index_.size())
    GrowIndex(2 * (registry_.size() + 1));
  const uint32_t hash = HashOfName(name);
  const size_t slot = IndexSlot(name, hash);
  if (index_[slot] != 0)
    return &registry_[Filed(slot) - 1];
  registry_.emplace_back(StoreName(name));
  ProbeSlots::FillTagged(index_, slot, hash, static_cast<uint32_t>(registry_.size() - 1));
  return &registry_.back();
}

void Manager::RemoveNode(const std::string& name) {
  Entry* entry = FindEntry(name);
  if (entry == nullptr)
    return;
  Node_Base* node = entry->Node();
  if (node == nullptr || !node->IsDeletable())
    return;
  node->CallPreDelete();
  Unfile(*entry);
  // Other nodes' inputs may still be linked to its ports: keep it until teardown.
  Retire(node);
  DropScheduler();
}

bool Manager::NoParameters(const char*, NDB::ParamValue*) { return false; }

bool Manager::SetPortIndex(const std::string& name, int index) { return portOrder_.emplace(name, index).second; }

void Manager::SetPortOrder(const std::vector<std::string>& inputNames) {
  for (size_t i = 0; i < inputNames.size(); ++i)
    SetPortIndex(inputNames[i], static_cast<int>(i));
}

void Manager::EnsureScheduler() {
  if (scheduler_)
    return;
  scheduler_ = std::make_unique<Scheduler>(this, &traceNames_);
  BuildScheduler();
}

void Manager::Run(int cycles) {
  EnsureScheduler();
  if (cycles == 0) {
    scheduler_->Settle();
    return;
  }
  for (int i = 0; i < cycles; ++i)
    scheduler_->Cycle();
}

void Manager::QueryFeedthrough(FeedthroughMap& answers) {
  EnsureScheduler();
  scheduler_->ComputeFeedthrough(answers);
  scheduler_.reset();
}

void Manager::BuildScheduler() {
  if (!scheduler_)
    return;
  std::vector<bool>& bits = scheduler_->ClockPendingBits();
  bits.assign(registry_.size(), false);
  scheduler_->ClearNodes();
  // A node's registry index counts the null entries before it.
  for (size_t k = 0; k < registry_.size(); ++k) {
    Node_Base* node = registry_[k].Node();
    if (node == nullptr)
      continue;
    node->CallPreSchedule();
    scheduler_->AddNode(node, static_cast<int>(k));
  }
  scheduler_->SortInputsByPortOrder(portOrder_);
}

void Manager::SetClockPending(int registryIndex, bool pending) {
  if (scheduler_)
    scheduler_->SetClockPending(registryIndex, pending);
}

int Manager::CurrentCycle() const { return scheduler_ ? scheduler_->GetCycleCount() + 1 : -1; }

void Manager::Reset() {
  for (const Entry& entry : registry_)
    if (entry.Node())
      entry.Node()->Reset();
  if (scheduler_)
    scheduler_->ResetRun();
}

void Manager::DumpDependents(Node_Base* node) {
  if (scheduler_)
    scheduler_->DumpDependents(node);
}

unsigned Manager::RegisterNewNode(std::string_view name, Node_Base* node, NodeName* storedName) {
  Entry* entry = EntryOf(name);
  lastRegistered_ = entry;
  if (storedName != nullptr)
    *storedName = entry->Name();
  if (entry->Node()) {
    QueueMessage(MessageLevel::FatalError,
                 "Node name '" + std::string(name) + "' was not unique. This is an unrecoverable design violation.");
    if (!entry->Node()->IsDeletable()) {
      // "(top)" is shared by every manager and is never replaced.
      Retire(node);
      return NextId();
    }
    Retire(entry->Node());
  }
  // The node takes the registry's copy of the name (Mgr::NewNode) before
  // any look-up could read it through the entry.
  entry->SetNode(node);
  return NextId();
}

unsigned Manager::NextId() {
  // Normally the registry's size; a replacing node must not share the id of the
  // node made just before it, so ids never repeat.
  lastId_ = std::max(static_cast<unsigned>(registry_.size()), lastId_ + 1);
  return lastId_;
}

void Manager::DropScheduler() { scheduler_.reset(); }

void Manager::MoveCellsBack(Node_Base* node) const {
  const NarrowCell* const begin = narrowCells_.data();
  const NarrowCell* const end = begin + narrowCells_.size();
  const auto moveBack = [begin, end](Port_Base* port) {
    Port_Out_Con_Int* narrow = Port_Out_Con_Int::Exactly(port);
    if (narrow != nullptr && narrow->Cell() >= begin && narrow->Cell() < end)
      narrow->MoveTo(nullptr);
  };
  for (Port_Base* port : node->PortEntries())
    moveBack(port);
  if (const Node_Base::Details::Rare* rare = node->details_->RareBlock())
    for (const std::unique_ptr<Port_Base>& port : rare->displacedPorts)
      moveBack(port.get());
}

void Manager::GatherNarrowCells(PagedVector<Port_Out_Con_Int*> ports) {
  // The ports of the last call are found by their cells' place rather than
  // kept in a list, which would take a word a port for the whole run.
  if (!narrowCells_.empty()) {
    for (const Entry& entry : registry_)
      if (entry.Node())
        MoveCellsBack(entry.Node());
    for (Node_Base* node : retired_)
      MoveCellsBack(node);
  }
  PagedVector<NarrowCell> cells(ports.size());
  for (size_t i = 0; i < ports.size(); ++i)
    ports[i]->MoveTo(&cells[i]);
  PagedVector<Port_Out_Con_Int*>().swap(ports);
  // Every reader follows before the old block goes.
  for (const Entry& entry : registry_)
    if (entry.Node())
      entry.Node()->FollowMovedWords();
  for (Node_Base* node : retired_)
    node->FollowMovedWords();
  narrowCells_ = std::move(cells);
}

void Manager::Retire(Node_Base* node) { retired_.push_back(node); }

} // namespace Sim
