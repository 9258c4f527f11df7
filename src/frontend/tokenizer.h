// Turns a netlist file into tokens with line numbers, one token at a time.
// It never throws and posts nothing: bad input becomes an error token, and
// the grammar reports it in its own words.
#pragma once

#include "frontend/file_buffer.h"
#include "frontend/token.h"

#include <cstddef>
#include <string>

namespace Parser {

class Tokenizer : public FileBuffer {
public:
  // Words and string literals are cut at this many characters.
  static constexpr int kMaxWord = 1024;

  explicit Tokenizer(const std::string& path);

  bool IsOpen() const { return FileBuffer::IsOpen(); }
  // The last advance reached the end, or the file never opened.
  bool AtEnd() const { return done_ || !IsOpen(); }
  int GetLine() const { return line_; }
  // The current token, reading the first one on first use. It lives until
  // the next Advance; callers that keep a name copy the text.
  const Token* Current() {
    if (current_ == nullptr)
      Advance();
    return current_;
  }
  // Moves to the next token; at the end the same end token stays current.
  void Advance();

  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  // The token kind of a keyword, or 0 for a word that is none (and may name things).
  static int KeywordCode(const char* word);
  static int KeywordCode(const char* word, size_t length);

private:
  // Reads the next token into current_; true when the input has ended.
  bool ReadToken();
  // True when skipping found the end of the input.
  bool SkipBlanks();
  // Returns false when the character starts no comment or directive (the
  // current token is then set when it was a lone '/'); *ended reports an
  // unterminated block comment.
  bool SkipCommentOrDirective(bool* ended);
  void SkipToLineEnd();
  // Fills word_ with letters, digits and '_' up to kMaxWord characters.
  // Returns the word's length.
  size_t ReadWord();
  void ReadString();
  void ReadBitConstant();

  // One token of each kind, refilled in place: reading makes no allocation.
  void SetError(const char* message) { SetError(message, std::char_traits<char>::length(message)); }
  void SetError(const char* message, size_t length) {
    error_.SetMessage(message, length);
    current_ = &error_;
  }

  int line_ = 1;
  bool done_ = false;
  const Token* current_ = nullptr;
  Tok_Eof eof_;
  Tok_Error error_{""};
  Tok_Ident ident_{""};
  Tok_Number number_{""};
  Tok_String string_{""};
  Tok_Keyword keyword_{0};
  Tok_Symbol symbol_{0};
  char word_[kMaxWord + 1] = {};
};

} // namespace Parser
