// Signal expressions: names with ranges and inversion, sized constants,
// replications and concatenations, flattened into one list of terms; and the
// widths of names and connections.
#include "frontend/grammar_errors.h"
#include "frontend/grammar_parser.h"
#include "frontend/grammar_steps.h"

#include <algorithm>

namespace Parser {

void GrammarParser::StartConnection() {
  terms_.resize(currentFirst_);
  currentTermCount_ = 0;
  currentBits_ = 0;
}

void GrammarParser::KeepConnection(NDB::Port* dest, uint32_t topName) {
  Connection connection;
  connection.dest = dest;
  connection.topName = topName;
  connection.termCount = static_cast<uint32_t>(terms_.size() - currentFirst_);
  connections_.push_back(connection);
  currentFirst_ = terms_.size();
}

void GrammarParser::ParseExpression(Tokenizer& tok) {
  if (At(tok, TokenKind::LBrace))
    ParseConcatenation(tok);
  else
    ParseTerm(tok);
}

// Nested concatenations flatten into one list, so the nesting needs only a
// depth count, never a stack that grows with the input.
void GrammarParser::ParseConcatenation(Tokenizer& tok) {
  if (!At(tok, TokenKind::LBrace))
    throw X_ExpectedLBrace(&tok);
  tok.Advance();
  int64_t depth = 1;
  for (;;) {
    if (At(tok, TokenKind::LBrace)) {
      tok.Advance();
      ++depth;
      continue;
    }
    ParseTerm(tok);
    // Close every level that ends here; a comma starts the next term.
    for (;;) {
      if (At(tok, TokenKind::Comma)) {
        tok.Advance();
        break;
      }
      Require<X_ExpectedBusClosure>(tok, TokenKind::RBrace);
      if (--depth == 0)
        return;
    }
  }
}

void GrammarParser::ParseTerm(Tokenizer& tok) {
  if (At(tok, TokenKind::LBrace)) {
    ParseConcatenation(tok);
    return;
  }
  if (!At(tok, TokenKind::Number)) {
    AppendTerm(tok, ParseSimpleTerm(tok));
    return;
  }
  const int count = ParseNumber(tok);
  if (At(tok, TokenKind::LBrace)) {
    ParseReplication(tok, count);
    return;
  }
  Term constant;
  constant.SetRange({count - 1, 0, true});
  constant.kind = ParseBitConst(tok);
  if (count > kMaxBits)
    throw X_WidthLimit(&tok);
  if (count > 0) // a zero-width constant is dropped
    AppendTerm(tok, constant);
}

// The braces hold exactly one simple term. Constant bits become one wider
// constant; a named signal is repeated.
void GrammarParser::ParseReplication(Tokenizer& tok, int64_t count) {
  tok.Advance();
  const Term term = ParseSimpleTerm(tok);
  Require<X_ExpectedBusClosure>(tok, TokenKind::RBrace);
  if (term.kind != TermKind::Signal) {
    const int64_t width = term.Range().Width() * count;
    if (width > kMaxBits)
      throw X_WidthLimit(&tok);
    if (width == 0)
      return;
    Term constant;
    constant.kind = term.kind;
    constant.SetRange({static_cast<int>(width - 1), 0, true});
    AppendTerm(tok, constant);
    return;
  }
  if (count > 0)
    AppendTerm(tok, term, count);
}

Term GrammarParser::ParseSimpleTerm(Tokenizer& tok) {
  Term term;
  if (At(tok, TokenKind::Number)) { // a sized constant, inside a replication
    ParseSizedConstant(tok);
    term.SetRange({constWidth_ - 1, 0, true});
    term.kind = constBit_ != 0 ? TermKind::One : TermKind::Zero;
    return term;
  }
  // The parenthesis may enclose the inversion, not follow it.
  const bool parenthesised = At(tok, TokenKind::LParen);
  if (parenthesised)
    tok.Advance();
  if (At(tok, TokenKind::Tilde)) {
    term.inverted = true;
    tok.Advance();
  }
  term.name = ParseSourceName(tok);
  BitRange range;
  ParseRange(tok, range);
  term.SetRange(range);
  if (parenthesised)
    Require<X_MismatchedParens>(tok, TokenKind::RParen);
  term.kind = TermKind::Signal;
  return term;
}

int GrammarParser::ParseNumber(Tokenizer& tok) { return RequireNumber<X_ExpectedNumber>(tok); }

int GrammarParser::ParseBitCount(Tokenizer& tok) { return RequireNumber<X_ExpectedBitCount>(tok); }

int GrammarParser::ParseBitConst(Tokenizer& tok) {
  const int kind = CurrentKind(tok);
  if (kind != TokenKind::Bit0 && kind != TokenKind::Bit1)
    throw X_ExpectedBitConst(&tok);
  tok.Advance();
  return kind == TokenKind::Bit1 ? 1 : 0;
}

void GrammarParser::ParseSizedConstant(Tokenizer& tok) {
  constWidth_ = ParseBitCount(tok);
  constBit_ = ParseBitConst(tok);
  if (constWidth_ > kMaxBits)
    throw X_WidthLimit(&tok);
}

uint32_t GrammarParser::ParseSourceName(Tokenizer& tok) {
  if (!At(tok, TokenKind::Ident))
    throw X_ExpectedSrcName(&tok);
  return InternCurrent(tok);
}

// The connection's bits are counted as terms arrive and refused before any
// copies are made. A name without a range counts one bit here (its wire may
// not be declared yet); the exact width is checked when the port is sized
// and again when the connection is wired.
void GrammarParser::AppendTerm(Tokenizer& tok, const Term& term, int64_t copies) {
  const int64_t width = term.Range().hasRange ? term.Range().Width() : 1;
  if (copies > kMaxBits || currentBits_ + width * copies > kMaxBits)
    throw X_WidthLimit(&tok);
  if (copies > 1) {
    replicatedCopies_ += copies;
    if (replicatedCopies_ > kMaxReplicatedCopies)
      throw X_ReplicationLimit(&tok);
  }
  currentBits_ += width * copies;
  currentTermCount_ += static_cast<size_t>(copies);
  for (int64_t left = copies; left > 0; left -= Term::kMaxCopies) {
    terms_.push_back(term);
    terms_.back().copies = static_cast<uint8_t>(std::min<int64_t>(left, Term::kMaxCopies));
  }
}

int GrammarParser::DeclaredWidth(uint32_t name) {
  int width = 0;
  if (!FindDeclaredWidth(name, &width))
    throw X_WireNameNotFound(NameText(name));
  return width;
}

// A declared wire, then an I/O declaration, then an alias followed to its
// end (a walk bounded by the table's size).
bool GrammarParser::FindDeclaredWidth(uint32_t name, int* width) {
  const uint32_t end = WidthEnd(name);
  if (end == kNoName)
    return false;
  if (IsDeclaredWire(end)) {
    *width = wires_[end].width;
    return true;
  }
  *width = static_cast<int>(ioDecls_[static_cast<size_t>(IoIndexOf(end))].range.Width());
  return true;
}

bool GrammarParser::EndsWidthChain(uint32_t name) const { return IsDeclaredWire(name) || IoIndexOf(name) >= 0; }

// Every alias passed on the way remembers where the walk ended, so a chain
// read again and again is walked about once.
uint32_t GrammarParser::WidthEnd(uint32_t name) {
  widthPath_.clear();
  uint32_t at = name;
  for (size_t steps = 0; !EndsWidthChain(at); ++steps) {
    const WireInfo* wire = FindWire(at);
    if (wire == nullptr || !wire->isAlias || wire->aliasTarget == kNoName || wire->aliasTarget == at ||
        steps > wireCount_)
      return kNoName;
    widthPath_.push_back(at);
    const bool shortcut = wire->widthJump != kNoName && wire->widthEpoch == widthEpoch_;
    at = shortcut ? wire->widthJump : wire->aliasTarget;
  }
  for (const uint32_t each : widthPath_) {
    wires_[each].widthJump = at;
    wires_[each].widthEpoch = widthEpoch_;
  }
  return at;
}

int64_t GrammarParser::TermWidth(const Term& term) {
  return term.Range().hasRange ? term.Range().Width() : DeclaredWidth(term.name);
}

int64_t GrammarParser::TermsWidth(size_t first, size_t end) {
  int64_t width = 0;
  for (size_t i = first; i < end; ++i)
    width += TermWidth(terms_[i]) * terms_[i].copies;
  return width;
}

} // namespace Parser
