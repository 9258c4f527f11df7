#include "frontend/tokenizer.h"

#include <cstring>

namespace Parser {

namespace {

struct WordCode {
  const char* word;
  size_t length;
  int code;
};

// Keywords match exactly, with case.
constexpr WordCode kKeywords[] = {
    {"module", 6, TokenKind::Module}, {"input", 5, TokenKind::Input},         {"output", 6, TokenKind::Output},
    {"inout", 5, TokenKind::Inout},   {"wire", 4, TokenKind::Wire},           {"defparam", 8, TokenKind::Defparam},
    {"assign", 6, TokenKind::Assign}, {"endmodule", 9, TokenKind::EndModule},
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

// Letters, digits and '_', by table: every character of a netlist is classed.
struct WordChars {
  bool table[256] = {};
  constexpr WordChars() {
    for (int c = 0; c < 256; ++c)
      table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
};
constexpr WordChars kWordChars;

bool IsWordChar(char c) { return kWordChars.table[static_cast<unsigned char>(c)]; }

} // namespace

Tokenizer::Tokenizer(const std::string& path) : FileBuffer(path) {}

int Tokenizer::KeywordCode(const char* word) { return KeywordCode(word, std::strlen(word)); }

int Tokenizer::KeywordCode(const char* word, size_t length) {
  // Keywords are 4 to 9 characters long and start with one of a few letters;
  // most names are ruled out by those two tests.
  if (length < 4 || length > 9)
    return 0;
  const char first = word[0];
  if (first != 'm' && first != 'i' && first != 'o' && first != 'w' && first != 'd' && first != 'a' && first != 'e')
    return 0;
  for (const WordCode& keyword : kKeywords) {
    if (keyword.word[0] == first && keyword.length == length && std::memcmp(word, keyword.word, length) == 0)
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
    if (const int code = KeywordCode(word_, length)) {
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
  // Most tokens follow one another directly.
  if (!IsBlank(Peek()))
    return Peek() == kEndMarker;
  for (;;) {
    size_t count = 0;
    const char* at = Window(&count);
    size_t i = 0;
    for (; i < count && IsBlank(at[i]); ++i) {
      // Only line ends between tokens count; those inside comments and strings do not.
      if (at[i] == '\n')
        ++line_;
    }
    Skip(i);
    if (i < count)
      return at[i] == kEndMarker;
  }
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
  size_t length = 0;
  for (;;) {
    size_t count = 0;
    const char* at = Window(&count);
    size_t i = 0;
    while (i < count && length < kMaxWord && IsWordChar(at[i]))
      word_[length++] = at[i++];
    Skip(i);
    if (i < count || length == kMaxWord)
      break;
  }
  word_[length] = '\0';
  return length;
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
