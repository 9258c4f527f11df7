// After the module is read: clock inputs taken out, design ports made on
// (top), every wire resolved to the port that drives it, and every pending
// connection wired as slices.
#include "frontend/grammar_errors.h"
#include "frontend/grammar_parser.h"
#include "netdb/db_format.h"
#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"

namespace Parser {

namespace {
const char kTop[] = "(top)";
}

void GrammarParser::IndexIoDecls() {
  ioIndex_.clear();
  for (size_t i = 0; i < ioDecls_.size(); ++i)
    ioIndex_.emplace(ioDecls_[i].name, i);
  // I/O names end width lookups: every shortcut may now be wrong.
  ++widthEpoch_;
}

// The model carries no clock wiring: a clock input gets no design port, and
// a clock that is no design input is reported as derived.
void GrammarParser::SplitClocks() {
  std::vector<bool> isClock(ioDecls_.size(), false);
  for (const std::string& clock : clockNames_) {
    const auto found = ioIndex_.find(clock);
    if (found == ioIndex_.end())
      derivedClocks_.push_back(clock);
    else
      isClock[found->second] = true;
  }
  size_t kept = 0;
  for (size_t i = 0; i < ioDecls_.size(); ++i) {
    if (isClock[i])
      continue;
    if (kept != i)
      ioDecls_[kept] = std::move(ioDecls_[i]);
    ++kept;
  }
  ioDecls_.resize(kept);
  IndexIoDecls();
}

void GrammarParser::MakeDesignPorts() {
  for (const IoDecl& decl : ioDecls_) {
    NDB::Port* port = decl.isInput ? db_->NewDesignInput(decl.name) : db_->NewDesignOutput(decl.name);
    if (port != nullptr)
      port->Width() = static_cast<int>(decl.range.Width());
  }
}

void GrammarParser::ResolveWireSources() {
  for (auto& [key, wire] : wires_) {
    if (wire.name == key) // alias entries are resolved through their targets
      ResolveWireSource(wire);
  }
}

void GrammarParser::ResolveWireSource(WireInfo& wire) {
  if (wire.sourceNode.empty())
    return;
  if (wire.sourceNode == kTop) {
    if (wire.sourcePort == "(zero)")
      wire.port = db_->GetZero();
    else if (wire.sourcePort == "(one)")
      wire.port = db_->GetOne();
    else
      throw X_PortNotFound(wire.sourcePort);
    return;
  }
  NDB::Node* node = db_->GetNode(wire.sourceNode);
  if (node == nullptr)
    throw X_NodeNotFound(wire.sourceNode);
  wire.port = node->GetPort(wire.sourcePort);
  if (wire.port == nullptr)
    throw X_PortNotFound(wire.sourcePort);
}

// A declared wire (null while nothing drives it), then a design port, then
// an alias followed to the wire at its end.
NDB::Port* GrammarParser::FindSourcePort(const std::string& name) {
  WireInfo* entry = FindWire(name);
  if (entry != nullptr && entry->name == name)
    return entry->port;
  if (NDB::Port* port = db_->GetTopPort(name))
    return port;
  if (entry == nullptr || !entry->isAlias)
    throw X_WireNameNotFound(name);
  std::vector<WireInfo*> chain;
  NDB::Port* found = nullptr;
  for (WireInfo* at = entry; at != nullptr && chain.size() <= wires_.size();) {
    chain.push_back(at);
    if (at->port != nullptr) { // found by an earlier walk
      found = at->port;
      break;
    }
    WireInfo* target = FindWire(at->aliasTarget);
    if (target != nullptr && target->name == at->aliasTarget) {
      found = target->port;
      break;
    }
    at = target != nullptr && target->isAlias ? target : nullptr;
  }
  if (found == nullptr)
    throw X_WireNameNotFound(name);
  for (WireInfo* each : chain)
    each->port = found;
  return found;
}

void GrammarParser::WireConnection(const Connection& connection) {
  NDB::Input* dest = nullptr;
  if (connection.destInstance == kTop) {
    NDB::Port* port = db_->GetTopPort(connection.destPort);
    dest = port != nullptr ? port->AsInput() : nullptr;
    if (dest == nullptr)
      throw X_OutputNotFound(connection.destPort);
  } else {
    NDB::Node* node = db_->GetNode(connection.destInstance);
    if (node == nullptr)
      throw X_NodeNotFound(connection.destInstance);
    NDB::Port* port = node->GetPort(connection.destPort);
    dest = port != nullptr ? port->AsInput() : nullptr;
    if (dest == nullptr)
      throw X_PortNotFound(connection.destPort);
  }
  // The rightmost term drives bit 0, so slices arrive in increasing order.
  int64_t offset = 0;
  for (auto term = connection.terms.rbegin(); term != connection.terms.rend(); ++term)
    WireTerm(dest, *term, offset);
}

void GrammarParser::WireTerm(NDB::Input* dest, const Term& term, int64_t& offset) {
  NDB::Port* source = nullptr;
  switch (term.kind) {
  case TermKind::Zero: source = db_->GetZero(); break;
  case TermKind::One: source = db_->GetOne(); break;
  case TermKind::Signal: source = FindSourcePort(term.name); break;
  default: throw X_Fault("Source of a connection had undefined type");
  }
  const int64_t width = TermWidth(term);
  if (offset + width > kMaxBits)
    throw X_WidthLimit(nullptr);
  // An undriven wire gives a null source: the database reports it, makes no
  // slice, and the later terms keep their offsets.
  if (source != nullptr)
    ChargeOverlapScan(*dest, offset, width);
  NDB::Slice* slice = dest->NewSlice(static_cast<int>(offset), static_cast<int>(width), source, term.range.lo);
  // Toggled, not set: a wide ones field already arrives as an inverted zeros slice.
  if (slice != nullptr && term.inverted)
    slice->Inverted() = slice->Inverted().Get() ^ 1;
  offset += width;
}

// Wired in increasing order an input needs no overlap scan. One connected
// again and again would scan and report quadratically, so such scans share
// the model file's budget.
void GrammarParser::ChargeOverlapScan(const NDB::Input& dest, int64_t destLow, int64_t width) {
  if (dest.StartsAboveAllSlices(static_cast<int>(destLow)))
    return;
  sliceChecks_ += dest.SliceCount();
  sliceOverlaps_ += dest.CountOverlaps(static_cast<int>(destLow), static_cast<int>(width));
  if (sliceChecks_ > NDB::DbFormat::kMaxSliceChecks || sliceOverlaps_ > NDB::DbFormat::kMaxSliceOverlaps)
    throw X_OverlapLimit(nullptr);
}

} // namespace Parser
