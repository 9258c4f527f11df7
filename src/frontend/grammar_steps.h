// Small token tests shared by the grammar's productions.
#pragma once

#include "frontend/tokenizer.h"

#include <string>

namespace Parser {

inline int CurrentKind(Tokenizer& tok) { return tok.Current()->Kind(); }

inline bool At(Tokenizer& tok, int kind) { return CurrentKind(tok) == kind; }

// The text of the current identifier or string token (the caller has checked the kind).
inline const std::string& CurrentText(Tokenizer& tok) {
  return static_cast<const TextToken*>(tok.Current())->GetText();
}

// The value of the current number token (the caller has checked the kind).
inline int CurrentNumber(Tokenizer& tok) { return static_cast<const Tok_Number*>(tok.Current())->GetValue(); }

// Requires a token of the kind and moves past it; anything else throws X.
template <class X>
void Require(Tokenizer& tok, int kind) {
  if (!At(tok, kind))
    throw X(&tok);
  tok.Advance();
}

// The text of an identifier that must stand here, else X; moves past it.
template <class X>
std::string RequireIdent(Tokenizer& tok) {
  if (!At(tok, TokenKind::Ident))
    throw X(&tok);
  std::string text = CurrentText(tok);
  tok.Advance();
  return text;
}

// RequireIdent into a string the caller keeps, reusing its storage.
template <class X>
void ReadIdentInto(Tokenizer& tok, std::string& text) {
  if (!At(tok, TokenKind::Ident))
    throw X(&tok);
  text = CurrentText(tok);
  tok.Advance();
}

// The value of a number that must stand here, else X; moves past it.
template <class X>
int RequireNumber(Tokenizer& tok) {
  if (!At(tok, TokenKind::Number))
    throw X(&tok);
  const int value = CurrentNumber(tok);
  tok.Advance();
  return value;
}

} // namespace Parser
