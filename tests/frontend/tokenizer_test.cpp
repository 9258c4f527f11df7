/*
 * Each test writes text to a scratch file, tokenizes it, and turns every token into a Tok of kind,
 * text and line so that whole token lists compare with one EXPECT_EQ. A table of short inputs
 * covers keywords, symbols, numbers, bit constants, comments, directives, strings, word limits and
 * the end marker. Further tests build files around 4096 and 8192 bytes, put the end marker past
 * the first 4096 bytes, check that the end token repeats, and try paths that do not open.
 */
#include "frontend/tokenizer.h"
#include "frontend_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Parser;

// Tokens are compared by value; operator<< lets gtest print both sides of a failed comparison.
struct Tok {
  int kind;
  std::string value; // identifier, string or error text; a number in decimal
  int line;
  bool operator==(const Tok& other) const { return kind == other.kind && value == other.value && line == other.line; }
};

std::ostream& operator<<(std::ostream& out, const Tok& tok) {
  return out << "{" << tok.kind << ", \"" << tok.value << "\", line " << tok.line << "}";
}

// The value is chosen by the token's dynamic type, and numbers become decimal text so every kind
// compares as a string. Any other token, such as a keyword, a symbol or the end, gets an empty
// value, which is what Code and End expect.
Tok Describe(const Token* token, int line) {
  const int kind = token->Kind();
  if (auto* ident = dynamic_cast<const Tok_Ident*>(token))
    return {kind, ident->GetText(), line};
  if (auto* number = dynamic_cast<const Tok_Number*>(token))
    return {kind, std::to_string(number->GetValue()), line};
  if (auto* text = dynamic_cast<const Tok_String*>(token))
    return {kind, text->GetText(), line};
  if (auto* error = dynamic_cast<const Tok_Error*>(token))
    return {kind, error->GetMessage(), line};
  return {kind, "", line};
}

// Every token up to and including the end token.
std::vector<Tok> TokenizeFile(const std::string& path) {
  Tokenizer tokenizer(path);
  std::vector<Tok> tokens;
  if (!tokenizer.IsOpen())
    return tokens;
  // Current is recorded before Advance, so the first token is kept and the end token is pushed
  // exactly once. A file that does not open gives an empty list, not an end token.
  for (const Token* token = tokenizer.Current();; token = tokenizer.Current()) {
    tokens.push_back(Describe(token, tokenizer.GetLine()));
    if (token->Kind() == TokenKind::Eof)
      return tokens;
    tokenizer.Advance();
  }
}

std::vector<Tok> Tokenize(const std::string& text) {
  ScratchDir dir;
  return TokenizeFile(WriteTextFile(dir, "netlist.vo", text));
}

Tok Id(const std::string& text, int line = 1) { return {TokenKind::Ident, text, line}; }
Tok Num(int value, int line = 1) { return {TokenKind::Number, std::to_string(value), line}; }
Tok Str(const std::string& text, int line = 1) { return {TokenKind::String, text, line}; }
Tok Err(const std::string& text, int line = 1) { return {TokenKind::Error, text, line}; }
Tok Code(int kind, int line = 1) { return {kind, "", line}; }
Tok End(int line = 1) { return {TokenKind::Eof, "", line}; }

struct TokenCase {
  const char* name;
  std::string text;
  std::vector<Tok> tokens;
};

TEST(Tokenizer, TokenTable) {
  const std::string longWord(1030, 'q');
  std::string commentLines;
  for (int i = 0; i < 100000; ++i)
    commentLines += "// comment\n";
  // In "over-long string literal", 1024 's' fill the literal, 'T' is lost, "U" becomes an
  // identifier and the closing quote opens an unterminated empty string. In "bit constants", "'b2"
  // gives an error followed by Num(2).
  const TokenCase cases[] = {
      {"empty file", "", {End()}},
      {"keyword and identifier without a line end", "module top", {Code(6), Id("top"), End()}},
      {"keywords match with case",
       "Module module input output inout wire defparam assign endmodule",
       {Id("Module"), Code(6), Code(7), Code(8), Code(9), Code(10), Code(11), Code(12), Code(13), End()}},
      {"symbols",
       ", . = : ; ( ) [ ] { } ~",
       {Code(16), Code(17), Code(18), Code(19), Code(20), Code(21), Code(22), Code(23), Code(24), Code(25), Code(26),
        Code(27), End()}},
      {"numbers take word characters and keep their leading digits",
       "8h 8_000 010 7 99999999999 a1_b",
       {Num(8), Num(8), Num(10), Num(7), Num(INT_MAX), Id("a1_b"), End()}},
      {"bit constants",
       "4'b1 'b0 'b2 'x 8'hFF",
       {Num(4), Code(15), Code(14), Err("Malformed bit constant"), Num(2), Err("Malformed bit constant"), Id("x"),
        Num(8), Err("Malformed bit constant"), Id("hFF"), End()}},
      {"a lone slash", "a / b", {Id("a"), Err("/"), Id("b"), End()}},
      {"a slash before a word", "a/b", {Id("a"), Err("/"), Id("b"), End()}},
      {"unrecognised symbols",
       "a#b _c $d \\e",
       {Id("a"), Err("Unrecognized symbol: #"), Id("b"), Err("Unrecognized symbol: _"), Id("c"),
        Err("Unrecognized symbol: $"), Id("d"), Err("Unrecognized symbol: \\"), Id("e"), End()}},
      {"a word of 1030 letters is cut after 1024",
       longWord,
       {Id(std::string(1024, 'q')), Id(std::string(6, 'q')), End()}},
      {"line comment counts the line end after it", "a // note\nb", {Id("a"), Id("b", 2), End(2)}},
      {"line comment at the end of the file", "endmodule // done", {Code(13), End()}},
      {"block comment line ends are not counted", "a /* one\ntwo */ b\nc", {Id("a"), Id("b"), Id("c", 2), End(2)}},
      {"block comment ends on its first star-slash", "a /***/ b /* * / */ c", {Id("a"), Id("b"), Id("c"), End()}},
      {"unterminated block comment ends the input", "a /* never closed\nb", {Id("a"), End()}},
      {"directive lines are skipped", "`timescale 1ns / 1ps\nmodule\n`define X 1", {Code(6, 2), End(3)}},
      {"blank kinds and line ends", "\n\n a \r\n\tb\n", {Id("a", 3), Id("b", 4), End(5)}},
      {"string literals keep line ends and do not count them",
       "\"a b\" \"x\ny\" z",
       {Str("a b"), Str("x\ny"), Id("z"), End()}},
      {"unterminated string literal", "\"abc", {Str("abc"), End()}},
      {"over-long string literal loses one character",
       "\"" + std::string(1024, 's') + "TU\"",
       {Str(std::string(1024, 's')), Id("U"), Str(""), End()}},
      {"end marker mid-file ends the input", std::string("a b\x04 c d", 9), {Id("a"), Id("b"), End()}},
      {"bytes above 0x7f are unrecognised", "a\xe9", {Id("a"), Err("Unrecognized symbol: \xe9"), End()}},
      {"100,000 comment lines in a row", commentLines + "x", {Id("x", 100001), End(100001)}},
  };
  for (const TokenCase& c : cases)
    EXPECT_EQ(Tokenize(c.text), c.tokens) << c.name;
}

// Lines "w<i> ;" and a last identifier placed so that the file is exactly
// size bytes long; the expected tokens follow from the pattern alone.
void BuildBlockFile(size_t size, const std::string& lastWord, std::string* text, std::vector<Tok>* tokens) {
  int line = 1;
  // Lines are added while more than 40 bytes remain, so the last word needs 40 bytes or fewer. The
  // space padding then makes it end on the file's final byte, where it can straddle a block
  // boundary. line is left at the count after the last line end, and the last word and the end
  // token share it.
  for (int i = 0; text->size() + 40 < size; ++i, ++line) {
    const std::string word = "w" + std::to_string(i);
    *text += word + " ;\n";
    tokens->push_back(Id(word, line));
    tokens->push_back(Code(TokenKind::Semicolon, line));
  }
  *text += std::string(size - text->size() - lastWord.size(), ' ');
  *text += lastWord;
  tokens->push_back(Id(lastWord, line));
  tokens->push_back(End(line));
}

TEST(Tokenizer, FilesAroundTheBlockSize) {
  // Sizes just below, at and just above 4096 bytes, and at and just above 8192.
  for (const size_t size : {size_t{4095}, size_t{4096}, size_t{4097}, size_t{8192}, size_t{8193}}) {
    std::string text;
    std::vector<Tok> expected;
    BuildBlockFile(size, "straddling_word", &text, &expected);
    ASSERT_EQ(text.size(), size);
    EXPECT_EQ(Tokenize(text), expected) << size << " bytes";
  }
}

TEST(Tokenizer, EndMarkerInALaterBlock) {
  std::string text(5000, ' ');
  text[10] = 'a';
  text[4500] = 0x04;
  text[4600] = 'b';
  EXPECT_EQ(Tokenize(text), (std::vector<Tok>{Id("a"), End()}));
}

TEST(Tokenizer, EndTokenStaysTheSame) {
  ScratchDir dir;
  Tokenizer tokenizer(WriteTextFile(dir, "n.vo", "x"));
  ASSERT_EQ(tokenizer.Current()->Kind(), TokenKind::Ident);
  EXPECT_FALSE(tokenizer.AtEnd());
  tokenizer.Advance();
  const Token* end = tokenizer.Current();
  ASSERT_EQ(end->Kind(), TokenKind::Eof);
  EXPECT_TRUE(tokenizer.AtEnd());
  // Advancing past the end returns the same end token object each time.
  for (int i = 0; i < 3; ++i) {
    tokenizer.Advance();
    EXPECT_EQ(tokenizer.Current(), end);
  }
}

TEST(Tokenizer, MissingFilesAndDirectoriesDoNotOpen) {
  ScratchDir dir;
  // A missing file and a directory path both fail to open and are at the end from the start.
  for (const std::string& path : {dir.File("absent.vo"), dir.Path()}) {
    Tokenizer tokenizer(path);
    EXPECT_FALSE(tokenizer.IsOpen()) << path;
    EXPECT_TRUE(tokenizer.AtEnd()) << path;
  }
}

} // namespace
