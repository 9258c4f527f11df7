// Continuous assignments: a wire made to stand for another wire (an alias), a
// wire tied to constant bits, or a design output driven by an expression.
#include "frontend/grammar_errors.h"
#include "frontend/grammar_parser.h"
#include "frontend/grammar_steps.h"

namespace Parser {

namespace {
const char kTop[] = "(top)";
}

bool GrammarParser::ParseAssignBlocks(Tokenizer& tok) {
  bool madeAlias = false;
  while (At(tok, TokenKind::Assign)) {
    tok.Advance();
    madeAlias = ParseAssignList(tok);
    Require<X_ExpectedSemicolon>(tok, TokenKind::Semicolon);
  }
  return madeAlias;
}

bool GrammarParser::ParseAssignList(Tokenizer& tok) {
  bool madeAlias = ParseAssignStatement(tok);
  while (At(tok, TokenKind::Comma)) {
    tok.Advance();
    madeAlias = ParseAssignStatement(tok);
  }
  return madeAlias;
}

bool GrammarParser::ParseAssignStatement(Tokenizer& tok) {
  const std::string target = ParseAssignTarget(tok);
  Require<X_ExpectedEquals>(tok, TokenKind::Equals);
  StartConnection(kTop, target);
  ParseExpression(tok);
  if (IsDeclaredWire(target))
    return AssignWire(tok, target);
  // Whether the target really is a design output is found out when wiring.
  connections_.push_back(std::move(current_));
  return false;
}

std::string GrammarParser::ParseAssignTarget(Tokenizer& tok) { return RequireIdent<X_ExpectedModIoName>(tok); }

bool GrammarParser::AssignWire(Tokenizer& tok, const std::string& target) {
  // Zero-width terms were dropped: a tie of no bits leaves the wire undriven.
  if (current_.terms.empty())
    return false;
  if (current_.terms.size() != 1)
    throw X_WireAssignGather(&tok);
  const Term& term = current_.terms.front();
  const std::string& source = term.name;
  WireInfo& wire = wires_[target];
  if (!source.empty() && IsDeclaredWire(source)) {
    WireInfo& sourceWire = wires_[source];
    // An alias stands for the whole source wire, uninverted.
    const bool wholeWire = !term.range.hasRange || (term.range.lo == 0 && term.range.Width() == sourceWire.width);
    if (term.inverted || !wholeWire)
      throw X_AliasPartOrInverted(&tok);
    const std::string* key = wire.key;
    const bool aliasedTo = wire.aliasedTo;
    wire = sourceWire;
    wire.isAlias = true;
    wire.aliasTarget = source;
    wire.key = key;
    wire.aliasedTo = aliasedTo;
    wire.aliasEntry = &sourceWire;
    wire.widthJump = nullptr;
    sourceWire.aliasedTo = true;
    return true;
  }
  switch (term.kind) {
  case TermKind::Zero: wire.sourcePort = "(zero)"; break;
  case TermKind::One: wire.sourcePort = "(one)"; break;
  case TermKind::Signal: wire.sourcePort = source; break;
  default: throw X_WireAssignMismatch(&tok);
  }
  wire.sourceNode = kTop;
  return false;
}

void GrammarParser::ParseEndModule(Tokenizer& tok) { Require<X_ExpectedEndModule>(tok, TokenKind::EndModule); }

} // namespace Parser
