#include "frontend/grammar_parser.h"

#include "frontend/grammar_errors.h"
#include "frontend/grammar_steps.h"
#include "frontend/xml_map_tmc.h"
#include "netdb/simdb.h"

#include <algorithm>
#include <climits>

namespace Parser {

GrammarParser::GrammarParser(NDB::SimDB* db, const std::string& mapPath) : db_(db), mapPath_(mapPath) {}

GrammarParser::~GrammarParser() = default;

void GrammarParser::Parse(Tokenizer& tok) {
  try {
    map_ = std::make_unique<XmlMapTmc>(mapPath_);
    if (map_->Load() < 1)
      throw X_XmlErr();
    ParseBody(tok);
    SplitClocks();
    MakeDesignPorts();
    ResolveWireSources();
    // Names are only read by id from here on, and nodes by pointer until
    // the model file is saved.
    names_.DropLookup();
    db_->DropNodeIndex();
    size_t firstTerm = 0;
    for (size_t i = 0; i < connections_.size(); ++i) {
      const Connection& connection = connections_[i];
      WireConnection(connection, firstTerm);
      firstTerm += connection.termCount;
      // Wired connections and their terms are never read again: the database
      // grows by their slices meanwhile, so the peak need not hold both.
      connections_.ReleaseBefore(i + 1);
      terms_.ReleaseBefore(firstTerm);
    }
    map_.reset();
    ReleaseParseTables();
  } catch (const X_Grammar& error) {
    throw GrammarParserError(error.what(), error.GetLine());
  } catch (const X_XmlErr&) {
    throw GrammarParserError("Unable to load XML map file");
  }
}

// Only the results stay: the tables of the parse would otherwise live as
// long as the parser and be counted into the peak of the compile's save.
void GrammarParser::ReleaseParseTables() {
  connections_ = ChunkedTable<Connection>();
  terms_ = ChunkedTable<Term>();
  wires_ = ChunkedTable<WireInfo>();
  names_ = NameTable();
  ioOfName_ = std::vector<int>();
  widthPath_ = std::vector<uint32_t>();
  clockSet_ = std::unordered_set<uint32_t>();
  wireCount_ = 0;
  currentFirst_ = 0;
}

// The body is strictly wires, instances, assignments; the sequence starts
// again only after an assignment block whose last statement made a wire
// alias. A loop, so that any number of restarts costs no stack.
void GrammarParser::ParseBody(Tokenizer& tok) {
  ParseModule(tok);
  for (;;) {
    while (At(tok, TokenKind::Wire))
      ParseWireDecl(tok);
    while (At(tok, TokenKind::Ident))
      ParseInstance(tok);
    if (!ParseAssignBlocks(tok))
      break;
  }
  ParseEndModule(tok);
}

void GrammarParser::ParseModule(Tokenizer& tok) {
  // Anything before the first "module", error tokens included, is skipped.
  while (!At(tok, TokenKind::Module) && !At(tok, TokenKind::Eof))
    tok.Advance();
  if (!At(tok, TokenKind::Module))
    throw X_NoModuleFound(&tok);
  tok.Advance();
  ParseModuleName(tok);
  ParseHeader(tok);
}

void GrammarParser::ParseModuleName(Tokenizer& tok) { designName_ = RequireIdent<X_ExpectedModuleName>(tok); }

void GrammarParser::ParseHeader(Tokenizer& tok) {
  if (!At(tok, TokenKind::LParen))
    throw X_ExpectedLParen(&tok);
  do {
    tok.Advance();
    ParseHeaderPort(tok);
  } while (At(tok, TokenKind::Comma));
  Require<X_ExpectedRParen>(tok, TokenKind::RParen);
  Require<X_ExpectedSemicolon>(tok, TokenKind::Semicolon);
  do {
    ParseIoDecl(tok);
  } while (At(tok, TokenKind::Input) || At(tok, TokenKind::Output) || At(tok, TokenKind::Inout));
  std::stable_sort(ioDecls_.begin(), ioDecls_.end(), IoDeclOrder(headerOrder_));
  IndexIoDecls();
}

std::string GrammarParser::ParseHeaderPort(Tokenizer& tok) {
  std::string name = RequireIdent<X_ExpectedModIoName>(tok);
  // A repeated name keeps its first position.
  headerOrder_.emplace(name, headerCount_);
  if (headerCount_ < INT_MAX)
    ++headerCount_;
  return name;
}

void GrammarParser::ParseIoDecl(Tokenizer& tok) {
  IoDecl decl;
  switch (CurrentKind(tok)) {
  case TokenKind::Input: decl.isInput = true; break;
  case TokenKind::Output: decl.isInput = false; break;
  case TokenKind::Inout: throw X_BidirsNotSupported(&tok);
  default: throw X_InputOutputNeeded(&tok);
  }
  tok.Advance();
  ParseRange(tok, decl.range);
  if (decl.range.lo != 0)
    throw X_IoLowBitShouldBeZero(&tok);
  decl.name = ParseIoName(tok);
  Require<X_ExpectedSemicolon>(tok, TokenKind::Semicolon);
  ioDecls_.push_back(std::move(decl));
}

void GrammarParser::ParseRange(Tokenizer& tok, BitRange& range) {
  if (!At(tok, TokenKind::LBracket))
    return;
  range.hasRange = true;
  tok.Advance();
  if (!At(tok, TokenKind::Number))
    throw X_BitSliceNotANumber(&tok);
  range.hi = range.lo = CurrentNumber(tok);
  tok.Advance();
  if (At(tok, TokenKind::Colon)) {
    tok.Advance();
    if (!At(tok, TokenKind::Number))
      throw X_BitSliceNotANumber(&tok);
    range.lo = CurrentNumber(tok);
    tok.Advance();
  }
  Require<X_ExpectedRBracket>(tok, TokenKind::RBracket);
  if (range.hi < range.lo)
    throw X_BitOrderBackwards(&tok);
  // A bit at or above the limit means a signal wider than any port can be.
  if (range.hi >= kMaxBits)
    throw X_WidthLimit(&tok);
}

std::string GrammarParser::ParseIoName(Tokenizer& tok) { return RequireIdent<X_ExpectedModIoName>(tok); }

void GrammarParser::ParseWireDecl(Tokenizer& tok) {
  BitRange range;
  tok.Advance();
  ParseRange(tok, range);
  const uint32_t name = ParseWireName(tok);
  Require<X_ExpectedSemicolon>(tok, TokenKind::Semicolon);
  WireInfo& wire = WireEntry(name);
  // A declaration cuts an alias off its chain: width shortcuts that jump
  // across it are stale when other aliases lead through it.
  if (wire.isAlias && wire.aliasedTo)
    ++widthEpoch_;
  const bool aliasedTo = wire.aliasedTo;
  wire = WireInfo();
  wire.exists = true;
  wire.name = name;
  // The range gives only the width; later bit numbers address the source port.
  wire.width = static_cast<int>(range.Width());
  wire.aliasedTo = aliasedTo;
}

uint32_t GrammarParser::ParseWireName(Tokenizer& tok) {
  if (!At(tok, TokenKind::Ident))
    throw X_ExpectedWireName(&tok);
  return InternCurrent(tok);
}

uint32_t GrammarParser::InternCurrent(Tokenizer& tok) {
  const uint32_t name = names_.Intern(CurrentText(tok));
  tok.Advance();
  return name;
}

WireInfo& GrammarParser::WireEntry(uint32_t name) {
  if (name >= wires_.size())
    wires_.resize(std::max<size_t>(names_.Size(), name + 1));
  WireInfo& wire = wires_[name];
  if (!wire.exists) {
    wire.exists = true;
    ++wireCount_;
  }
  return wire;
}

} // namespace Parser
