#include "frontend/tokenizer.h"

#include <cstring>

namespace Parser {

namespace {

struct WordCode {
  const char* word;
  int code;
};

// Keywords match exactly, with case.
constexpr WordCode kKeywords[] = {
    {"module", TokenKind::Module}, {"input", TokenKind::Input},         {"output", TokenKind::Output},
    {"inout", TokenKind::Inout},   {"wire", TokenKind::Wire},           {"defparam", TokenKind::Defparam},
    {"assign", TokenKind::Assign}, {"endmodule", TokenKind::EndModule},
};

int SymbolCode(char c) {
  switch (c) {
  case ',': return TokenKind::Comma;
  case '.': return TokenKind::Period;
  case '=': return TokenKind::Equals;
  case ':': return TokenKind::Colon;
  case ';': return TokenKind::Semicolon;
  case '(': return TokenKind::LParen;
  case ')': return TokenKind::RParen;
  case '[': return TokenKind::LBracket;
  case ']': return TokenKind::RBracket;
  case '{': return TokenKind::LBrace;
  case '}': return TokenKind::RBrace;
  case '~': return TokenKind::Tilde;
  default: return 0;
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

Tokenizer::Tokenizer(const std::string& path) : FileBuffer(path) {}

int Tokenizer::KeywordCode(const char* word) {
  for (const WordCode& keyword : kKeywords) {
    if (std::strcmp(word, keyword.word) == 0)
      return keyword.code;
  }
  return 0;
}

void Tokenizer::Advance() {
  done_ = ReadToken();
  if (!done_)
    return;
  current_ = &eof_;
}

bool Tokenizer::ReadToken() {
  if (Peek() == kEndMarker)
    return true;
  current_ = nullptr;
  // Comments and directives are skipped in a loop, so a file of nothing but
  // comment lines costs no stack.
  for (;;) {
    if (SkipBlanks())
      return true;
    bool ended = false;
    if (!SkipCommentOrDirective(&ended))
      break;
    if (ended)
      return true;
  }
  if (current_ != nullptr) // a lone '/'
    return false;

  const char c = Peek();
  if (IsLetter(c)) {
    const size_t length = ReadWord();
    if (const int code = KeywordCode(word_)) {
      keyword_.SetCode(code);
      current_ = &keyword_;
      return false;
    }
    ident_.SetText(word_, length);
    current_ = &ident_;
    return false;
  }
  if (IsDigit(c)) {
    // Letters and '_' belong to the word too; the value is its leading digits.
    ReadWord();
    number_.SetText(word_);
    current_ = &number_;
    return false;
  }
  if (c == '"') {
    ReadString();
    return false;
  }
  if (const int code = SymbolCode(c)) {
    symbol_.SetCode(code);
    current_ = &symbol_;
    FileBuffer::Advance();
    return false;
  }
  if (c == '\'') {
    ReadBitConstant();
    return false;
  }
  // The character itself ends the text, whatever it is (a NUL byte included).
  char message[] = "Unrecognized symbol: ?";
  const size_t length = sizeof message - 1;
  message[length - 1] = c;
  SetError(message, length);
  FileBuffer::Advance();
  return false;
}

bool Tokenizer::SkipBlanks() {
  for (char c = Peek(); IsBlank(c); c = Peek()) {
    // Only line ends between tokens count; those inside comments and strings do not.
    if (c == '\n')
      ++line_;
    FileBuffer::Advance();
  }
  return Peek() == kEndMarker;
}

bool Tokenizer::SkipCommentOrDirective(bool* ended) {
  const char c = Peek();
  if (c == '`') {
    SkipToLineEnd();
    return true;
  }
  if (c != '/')
    return false;
  FileBuffer::Advance();
  const char next = Peek();
  if (next == '/') {
    SkipToLineEnd();
    return true;
  }
  if (next != '*') {
    // The character after the '/' starts the next token.
    SetError("/");
    return false;
  }
  FileBuffer::Advance();
  while (Peek() != kEndMarker) {
    while (Peek() != '*' && Peek() != kEndMarker)
      FileBuffer::Advance();
    FileBuffer::Advance();
    if (Peek() == '/') {
      FileBuffer::Advance();
      return true;
    }
  }
  // An unterminated block comment ends the input.
  SetError("EOF inside string literal");
  *ended = true;
  return true;
}

void Tokenizer::SkipToLineEnd() {
  for (char c = Peek(); c != '\r' && c != '\n' && c != kEndMarker; c = Peek())
    FileBuffer::Advance();
}

size_t Tokenizer::ReadWord() {
  int length = 0;
  for (char c = Peek(); length < kMaxWord && (IsLetter(c) || IsDigit(c) || c == '_'); c = Peek()) {
    word_[length++] = c;
    FileBuffer::Advance();
  }
  word_[length] = '\0';
  return static_cast<size_t>(length);
}

void Tokenizer::ReadString() {
  FileBuffer::Advance();
  int length = 0;
  for (char c = Peek(); length < kMaxWord && c != '"' && c != kEndMarker; c = Peek()) {
    word_[length++] = c;
    FileBuffer::Advance();
  }
  // Past the closing quote; an over-long literal loses the character here.
  FileBuffer::Advance();
  string_.SetText(word_, static_cast<size_t>(length));
  current_ = &string_;
}

void Tokenizer::ReadBitConstant() {
  FileBuffer::Advance();
  if (Peek() == 'b') {
    FileBuffer::Advance();
    const char bit = Peek();
    if (bit == '0' || bit == '1') {
      FileBuffer::Advance();
      keyword_.SetCode(bit == '0' ? TokenKind::Bit0 : TokenKind::Bit1);
      current_ = &keyword_;
      return;
    }
  }
  // The character that broke the pattern starts the next token.
  SetError("Malformed bit constant");
}

} // namespace Parser
