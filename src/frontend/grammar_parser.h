// Reads one module of a structural Verilog netlist into a design database:
// one node per instance, the design's ports on (top), and slices that link
// source bits to input bits. A recursive-descent parser over a small, fixed
// subset: header, input/output declarations, wires, instances with named
// connections and defparam, assign statements, endmodule.
#pragma once

#include "frontend/chunked_table.h"
#include "frontend/grammar_records.h"
#include "frontend/name_table.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class LibModule;
class XmlMapTmc;

namespace NDB {
class Input;
class Node;
class Port;
class SimDB;
} // namespace NDB

namespace Parser {

class Tokenizer;

class GrammarParser {
public:
  // Widths, ranges and replications above this many bits are refused: the
  // model file holds no wider port.
  static constexpr int64_t kMaxBits = int64_t{1} << 24;
  // Every replicated copy of a name becomes a term and a slice, so a few
  // bytes of netlist could otherwise ask for gigabytes; real designs
  // replicate sign bits a few times per port.
  static constexpr int64_t kMaxReplicatedCopies = int64_t{1} << 20;

  GrammarParser(NDB::SimDB* db, const std::string& mapPath);
  ~GrammarParser();
  GrammarParser(const GrammarParser&) = delete;
  GrammarParser& operator=(const GrammarParser&) = delete;

  // Loads the mapping file, parses the module and wires it into the
  // database. Any failure leaves as one GrammarParserError; what was added to
  // the database before it stays there.
  void Parse(Tokenizer& tokenizer);

  // Results of a successful Parse.
  const std::string& GetDesignName() const { return designName_; }
  // Header order, clock inputs taken out.
  const std::vector<IoDecl>& GetIoDecls() const { return ioDecls_; }
  const std::vector<std::string>& GetClockNames() const { return clockNames_; }
  // Clock names that are no design input.
  const std::vector<std::string>& GetDerivedClocks() const { return derivedClocks_; }

private:
  void ReleaseParseTables();

  // Module header and declarations.
  void ParseBody(Tokenizer& tok);
  void ParseModule(Tokenizer& tok);
  void ParseModuleName(Tokenizer& tok);
  void ParseHeader(Tokenizer& tok);
  std::string ParseHeaderPort(Tokenizer& tok);
  void ParseIoDecl(Tokenizer& tok);
  void ParseRange(Tokenizer& tok, BitRange& range);
  std::string ParseIoName(Tokenizer& tok);
  void ParseWireDecl(Tokenizer& tok);
  uint32_t ParseWireName(Tokenizer& tok);

  // Instances, port connections and parameter overrides.
  void ParseInstance(Tokenizer& tok);
  void ParseInstanceType(Tokenizer& tok);
  void ParseInstanceName(Tokenizer& tok);
  void ParseConnectionList(Tokenizer& tok);
  void ParsePortConnection(Tokenizer& tok);
  void ParsePortName(Tokenizer& tok);
  void ConnectPort(Tokenizer& tok);
  void ConnectInput(Tokenizer& tok, const std::string& mappedName);
  void ConnectOutput(Tokenizer& tok, const std::string& mappedName);
  void AddClockName(uint32_t name);
  void ParseDefparamBlock(Tokenizer& tok);
  void ParseDefparamList(Tokenizer& tok);
  void ParseDefparamItem(Tokenizer& tok);
  void ParseParamName(Tokenizer& tok);
  void ParseParamValue(Tokenizer& tok);

  // Continuous assignments.
  bool ParseAssignBlocks(Tokenizer& tok);
  bool ParseAssignList(Tokenizer& tok);
  bool ParseAssignStatement(Tokenizer& tok);
  uint32_t ParseAssignTarget(Tokenizer& tok);
  bool AssignWire(Tokenizer& tok, uint32_t target);
  void ParseEndModule(Tokenizer& tok);

  // Signal expressions and their widths.
  // Starts the terms of a connection at the end of the term list.
  void StartConnection();
  // Drops the current connection's terms again.
  void DropConnection() { terms_.resize(currentFirst_); }
  // The current connection's terms, counting each copy of a replicated one.
  size_t CurrentTermCount() const { return currentTermCount_; }
  const Term& CurrentFront() const { return terms_[currentFirst_]; }
  // Files the current connection (and its terms) for wiring.
  void KeepConnection(NDB::Port* dest, uint32_t topName);
  void ParseExpression(Tokenizer& tok);
  void ParseConcatenation(Tokenizer& tok);
  void ParseTerm(Tokenizer& tok);
  void ParseReplication(Tokenizer& tok, int64_t count);
  Term ParseSimpleTerm(Tokenizer& tok);
  int ParseNumber(Tokenizer& tok);
  int ParseBitCount(Tokenizer& tok);
  int ParseBitConst(Tokenizer& tok);
  void ParseSizedConstant(Tokenizer& tok);
  uint32_t ParseSourceName(Tokenizer& tok);
  // Appends copies of a term to current_, counting its bits against the limit.
  void AppendTerm(Tokenizer& tok, const Term& term, int64_t copies = 1);
  int DeclaredWidth(uint32_t name);
  // DeclaredWidth without the throw: false when the name is unknown.
  bool FindDeclaredWidth(uint32_t name, int* width);
  // The name that ends the name's alias chain for widths (a declared wire
  // or an I/O name); kNoName when the chain ends nowhere.
  uint32_t WidthEnd(uint32_t name);
  bool EndsWidthChain(uint32_t name) const;
  int64_t TermWidth(const Term& term);
  int64_t ConnectionWidth() { return TermsWidth(currentFirst_, terms_.size()); }
  int64_t TermsWidth(size_t first, size_t end);

  // Resolution and wiring.
  void SplitClocks();
  void MakeDesignPorts();
  void IndexIoDecls();
  void ResolveWireSources();
  void ResolveWireSource(WireInfo& wire);
  NDB::Port* FindSourcePort(uint32_t name);
  // Wires the connection whose terms start at firstTerm.
  void WireConnection(const Connection& connection, size_t firstTerm);
  void WireTerm(NDB::Input* dest, const Term& term, int64_t& offset);
  // Charges a new slice's overlap scan to the parse's budget.
  void ChargeOverlapScan(const NDB::Input& dest, int64_t destLow, int64_t width);

  bool IsDeclaredWire(uint32_t name) const { return FindWire(name) != nullptr && wires_[name].DeclaredAs(name); }
  // The name's entry in the wire table; null when it has none.
  WireInfo* FindWire(uint32_t name) { return name < wires_.size() && wires_[name].exists ? &wires_[name] : nullptr; }
  const WireInfo* FindWire(uint32_t name) const {
    return name < wires_.size() && wires_[name].exists ? &wires_[name] : nullptr;
  }
  // The name's entry, made when missing.
  WireInfo& WireEntry(uint32_t name);
  // The I/O declaration of the name; -1 when there is none.
  int IoIndexOf(uint32_t name) const { return name < ioOfName_.size() ? ioOfName_[name] : -1; }
  std::string NameText(uint32_t name) const { return std::string(names_.Name(name)); }
  uint32_t InternCurrent(Tokenizer& tok);

  NDB::SimDB* db_;
  std::string mapPath_;
  std::unique_ptr<XmlMapTmc> map_;
  int headerCount_ = 0;
  std::map<std::string, int> headerOrder_;
  std::vector<IoDecl> ioDecls_;
  NameTable names_;
  // The large tables grow in blocks: no copy of the whole when they grow,
  // and no unused half at the end.
  ChunkedTable<WireInfo> wires_; // by name
  size_t wireCount_ = 0;         // entries that exist
  ChunkedTable<Connection> connections_;
  ChunkedTable<Term> terms_; // of every kept connection in turn, then of the current one
  std::string designName_;
  std::vector<std::string> clockNames_;
  std::vector<std::string> derivedClocks_;
  std::string instanceName_;
  std::string instanceType_;
  std::string portName_;
  size_t currentFirst_ = 0;
  size_t currentTermCount_ = 0;
  int constWidth_ = 0;
  int constBit_ = 0;
  LibModule* module_ = nullptr;
  NDB::Node* node_ = nullptr;
  std::string paramName_;

  // Lookups that keep large netlists linear.
  std::unordered_set<uint32_t> clockSet_;
  std::vector<int> ioOfName_; // first declaration of each name
  // Alias chains keep shortcuts toward the entries that give their widths
  // (as a union-find compresses paths); the shortcuts of older epochs are
  // ignored. New links only lengthen chains beyond a shortcut's end, so
  // only a declaration that cuts a chain, or a change of the I/O names,
  // starts a new epoch.
  uint32_t widthEpoch_ = 1;
  std::vector<uint32_t> widthPath_; // scratch of WidthEnd
  // Limits of a hostile netlist.
  int64_t currentBits_ = 0;
  int64_t replicatedCopies_ = 0;
  int64_t sliceChecks_ = 0;
  int64_t sliceOverlaps_ = 0;
};

} // namespace Parser
