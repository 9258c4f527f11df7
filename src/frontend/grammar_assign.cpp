// Continuous assignments: a wire made to stand for another wire (an alias), a
// wire tied to constant bits, or a design output driven by an expression.
#include "frontend/grammar_errors.h"
#include "frontend/grammar_parser.h"
#include "frontend/grammar_steps.h"

namespace Parser {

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
  const uint32_t target = ParseAssignTarget(tok);
  Require<X_ExpectedEquals>(tok, TokenKind::Equals);
  StartConnection();
  ParseExpression(tok);
  if (IsDeclaredWire(target)) {
    const bool madeAlias = AssignWire(tok, target);
    DropConnection();
    return madeAlias;
  }
  // Whether the target really is a design output is found out when wiring.
  KeepConnection(nullptr, target);
  return false;
}

uint32_t GrammarParser::ParseAssignTarget(Tokenizer& tok) {
  if (!At(tok, TokenKind::Ident))
    throw X_ExpectedModIoName(&tok);
  return InternCurrent(tok);
}

bool GrammarParser::AssignWire(Tokenizer& tok, uint32_t target) {
  // Zero-width terms were dropped: a tie of no bits leaves the wire undriven.
  if (CurrentTermCount() == 0)
    return false;
  if (CurrentTermCount() != 1)
    throw X_WireAssignGather(&tok);
  const Term term = CurrentFront();
  const uint32_t source = term.name;
  WireInfo& wire = wires_[target];
  if (source != kNoName && IsDeclaredWire(source)) {
    WireInfo& sourceWire = wires_[source];
    // An alias stands for the whole source wire, uninverted.
    const bool wholeWire = !term.Range().hasRange || (term.Range().lo == 0 && term.Range().Width() == sourceWire.width);
    if (term.inverted || !wholeWire)
      throw X_AliasPartOrInverted(&tok);
    const bool aliasedTo = wire.aliasedTo;
    wire = sourceWire;
    wire.isAlias = true;
    wire.aliasTarget = source;
    wire.aliasedTo = aliasedTo;
    wire.widthJump = kNoName;
    // An alias's driver is found through its target once everything is
    // read; a wire assigned to itself stays the declared wire it was.
    if (target != source)
      wire.port = nullptr;
    sourceWire.aliasedTo = true;
    return true;
  }
  switch (term.kind) {
  case TermKind::Zero: wire.source = WireSource::Zero; break;
  case TermKind::One: wire.source = WireSource::One; break;
  case TermKind::Signal:
    wire.source = WireSource::Signal;
    wire.tieSignal = source;
    break;
  default: throw X_WireAssignMismatch(&tok);
  }
  return false;
}

void GrammarParser::ParseEndModule(Tokenizer& tok) { Require<X_ExpectedEndModule>(tok, TokenKind::EndModule); }

} // namespace Parser
