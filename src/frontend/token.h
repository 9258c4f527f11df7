// Netlist tokens. Every token has a kind from one code space; identifiers,
// numbers and strings also carry a value.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace Parser {

// The kinds of tokens, keywords and symbols, as the grammar compares them.
namespace TokenKind {
inline constexpr int Eof = 1;
inline constexpr int Error = 2;
inline constexpr int Ident = 3;
inline constexpr int Number = 4;
inline constexpr int String = 5;
inline constexpr int Module = 6;
inline constexpr int Input = 7;
inline constexpr int Output = 8;
inline constexpr int Inout = 9;
inline constexpr int Wire = 10;
inline constexpr int Defparam = 11;
inline constexpr int Assign = 12;
inline constexpr int EndModule = 13;
inline constexpr int Bit0 = 14; // 'b0
inline constexpr int Bit1 = 15; // 'b1
inline constexpr int Comma = 16;
inline constexpr int Period = 17;
inline constexpr int Equals = 18;
inline constexpr int Colon = 19;
inline constexpr int Semicolon = 20;
inline constexpr int LParen = 21;
inline constexpr int RParen = 22;
inline constexpr int LBracket = 23;
inline constexpr int RBracket = 24;
inline constexpr int LBrace = 25;
inline constexpr int RBrace = 26;
inline constexpr int Tilde = 27;
} // namespace TokenKind

class Token {
public:
  virtual ~Token() = default;
  virtual int Kind() const = 0;
};

class Tok_Eof : public Token {
public:
  int Kind() const override { return TokenKind::Eof; }
};

class Tok_Error : public Token {
public:
  explicit Tok_Error(std::string message) : message_(std::move(message)) {}
  int Kind() const override { return TokenKind::Error; }
  const std::string& GetMessage() const { return message_; }
  void SetMessage(const char* message, size_t length) { message_.assign(message, length); }

private:
  std::string message_;
};

// Identifiers and string literals: a token with a text.
class TextToken : public Token {
public:
  explicit TextToken(std::string text) : text_(std::move(text)) {}
  const std::string& GetText() const { return text_; }
  // Reuses the text's storage: the tokenizer keeps one token of each kind.
  void SetText(const char* text, size_t length) { text_.assign(text, length); }

private:
  std::string text_;
};

class Tok_Ident : public TextToken {
public:
  using TextToken::TextToken;
  int Kind() const override { return TokenKind::Ident; }
};

class Tok_Number : public Token {
public:
  // The value of the text's leading decimal digits, held at INT_MAX when
  // they run beyond it.
  explicit Tok_Number(const std::string& text) { SetText(text.c_str()); }
  int Kind() const override { return TokenKind::Number; }
  int GetValue() const { return value_; }
  void SetText(const char* text);

private:
  int value_ = 0;
};

// The text without its quotes.
class Tok_String : public TextToken {
public:
  using TextToken::TextToken;
  int Kind() const override { return TokenKind::String; }
};

// Keywords and symbols: the kind is the code they were made with.
class CodeToken : public Token {
public:
  explicit CodeToken(int code) : code_(code) {}
  int Kind() const override { return code_; }
  void SetCode(int code) { code_ = code; }

private:
  int code_;
};

class Tok_Keyword : public CodeToken {
public:
  using CodeToken::CodeToken;
};

class Tok_Symbol : public CodeToken {
public:
  using CodeToken::CodeToken;
};

} // namespace Parser
