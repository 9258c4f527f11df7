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

void GrammarParser::IndexIoDecls() {
  ioOfName_.clear();
  for (size_t i = 0; i < ioDecls_.size(); ++i) {
    const uint32_t name = names_.Intern(ioDecls_[i].name);
    if (name >= ioOfName_.size())
      ioOfName_.resize(name + 1, -1);
    if (ioOfName_[name] < 0)
      ioOfName_[name] = static_cast<int>(i);
  }
  // I/O names end width lookups: every shortcut may now be wrong.
  ++widthEpoch_;
}

// The model carries no clock wiring: a clock input gets no design port, and
// a clock that is no design input is reported as derived.
void GrammarParser::SplitClocks() {
  std::vector<bool> isClock(ioDecls_.size(), false);
  for (const std::string& clock : clockNames_) {
    const int io = IoIndexOf(names_.Find(clock));
    if (io < 0)
      derivedClocks_.push_back(clock);
    else
      isClock[static_cast<size_t>(io)] = true;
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

// Instance outputs are known already; ties become the constant ports. A tie
// to a name that is no declared wire is refused, the first such wire in
// byte order of the names reported.
void GrammarParser::ResolveWireSources() {
  uint32_t refused = kNoName;
  for (uint32_t name = 0; name < wires_.size(); ++name) {
    WireInfo& wire = wires_[name];
    if (!wire.DeclaredAs(name)) // alias entries are resolved through their targets
      continue;
    switch (wire.source) {
    case WireSource::Zero: wire.port = db_->GetZero(); break;
    case WireSource::One: wire.port = db_->GetOne(); break;
    case WireSource::Signal:
      if (refused == kNoName || names_.Name(name) < names_.Name(refused))
        refused = name;
      break;
    default: break;
    }
  }
  if (refused != kNoName)
    throw X_PortNotFound(NameText(wires_[refused].tieSignal));
}

// A declared wire (null while nothing drives it), then a design port, then
// an alias followed to the wire at its end.
NDB::Port* GrammarParser::FindSourcePort(uint32_t name) {
  WireInfo* entry = FindWire(name);
  if (entry != nullptr && entry->DeclaredAs(name))
    return entry->port;
  if (NDB::Port* port = db_->GetTopPort(NameText(name)))
    return port;
  if (entry == nullptr || !entry->isAlias)
    throw X_WireNameNotFound(NameText(name));
  widthPath_.clear(); // the walk's scratch
  NDB::Port* found = nullptr;
  for (uint32_t at = name; at != kNoName && widthPath_.size() <= wireCount_;) {
    widthPath_.push_back(at);
    const WireInfo& wire = wires_[at];
    if (wire.port != nullptr) { // found by an earlier walk
      found = wire.port;
      break;
    }
    const uint32_t target = wire.aliasTarget;
    const WireInfo* targetWire = FindWire(target);
    if (targetWire != nullptr && targetWire->DeclaredAs(target)) {
      found = targetWire->port;
      break;
    }
    at = targetWire != nullptr && targetWire->isAlias ? target : kNoName;
  }
  if (found == nullptr)
    throw X_WireNameNotFound(NameText(name));
  for (const uint32_t each : widthPath_)
    wires_[each].port = found;
  return found;
}

void GrammarParser::WireConnection(const Connection& connection, size_t firstTerm) {
  NDB::Input* dest = nullptr;
  if (connection.dest == nullptr) {
    const std::string name = NameText(connection.topName);
    NDB::Port* port = db_->GetTopPort(name);
    dest = port != nullptr ? port->AsInput() : nullptr;
    if (dest == nullptr)
      throw X_OutputNotFound(name);
  } else {
    dest = connection.dest->AsInput();
    if (dest == nullptr)
      throw X_PortNotFound(connection.dest->GetName());
  }
  // The rightmost term drives bit 0, so slices arrive in increasing order.
  int64_t offset = 0;
  for (size_t i = firstTerm + connection.termCount; i > firstTerm; --i) {
    const Term& term = terms_[i - 1];
    for (uint32_t copy = 0; copy < term.copies; ++copy)
      WireTerm(dest, term, offset);
  }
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
  NDB::Slice* slice = dest->NewSlice(static_cast<int>(offset), static_cast<int>(width), source, term.Range().lo);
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
