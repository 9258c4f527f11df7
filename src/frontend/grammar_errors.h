// The netlist grammar's exceptions. Each class stands for one kind of syntax
// or wiring failure and carries its text; GrammarParser::Parse turns every
// one of them into a single GrammarParserError for its caller.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace Parser {

// Only pointers to Tokenizer appear here, so a forward declaration is enough.
class Tokenizer;

// Base of every grammar exception, so a single catch of X_Grammar takes each X_Fixed and
// X_Composed kind. It holds only the line; the text comes from the virtual what(), which the
// derived classes override.
class X_Grammar : public std::exception {
public:
  // Records the tokenizer's current line; -1 without a tokenizer.
  explicit X_Grammar(const Tokenizer* tokenizer = nullptr);
  const char* what() const noexcept override;
  int GetLine() const { return line_; }
  // Calls the virtual what(), so through a base reference it still returns the derived class's own
  // text, copied into a string.
  std::string GetMessage() const { return what(); }

private:
  // The line is -1 when no tokenizer was given.
  int line_;
};

// Failures with a fixed text, one class each (FixedGrammarText gives the texts).
enum class FixedGrammarError {
  // The enumerators' order must match the text table in grammar_errors.cpp: moving one here
  // without moving its text there gives the exception another error's message.
  NoModuleFound,
  ExpectedModuleName,
  ExpectedLParen,
  ExpectedRParen,
  ExpectedSemicolon,
  ExpectedModIoName,
  BidirsNotSupported,
  InputOutputNeeded,
  IoLowBitShouldBeZero,
  ExpectedRBracket,
  BitSliceNotANumber,
  BitOrderBackwards,
  ExpectedWireName,
  ExpectedNodeName,
  ExpectedPortPeriod,
  OutputDrivesMultipleWires,
  OutputAssignedLiteral,
  OutputAssignedUnknown,
  ExpectedPortName,
  ExpectedLBrace,
  ExpectedBusClosure,
  ExpectedNumber,
  MismatchedParens,
  ExpectedBitCount,
  ExpectedBitConst,
  ExpectedSrcName,
  ExpectedEquals,
  MalformedParamName,
  NonlocalDefparam,
  ExpectedParamName,
  ExpectedParamVal,
  WireAssignGather,
  WireAssignMismatch,
  ExpectedEndModule,
  // Refusals of ours: limits that keep a hostile netlist cheap, and
  // connections that could only be wired wrong.
  WidthLimit,
  ReplicationLimit,
  OverlapLimit,
  OutputPartOrInverted,
  AliasPartOrInverted,
  // Not an error itself: its value is the number of errors and is checked against the table's
  // length.
  Count
};

// Failures whose text is built around a name.
enum class ComposedGrammarError {
  // Same order rule as the fixed errors, against the composed table of before/after pairs.
  WireNameNotFound,
  NodeNotFound,
  PortNotFound,
  OutputNotFound,
  // Its text adds only a prefix, so the name passed in carries the whole description.
  Fault,
  UnknownNodeType,
  UnknownPortName,
  UnknownParameter,
  // Not an error; its value is checked against the composed table's length.
  Count
};

const char* FixedGrammarText(FixedGrammarError id);
std::string ComposedGrammarText(ComposedGrammarError id, const std::string& name);

// Each enumerator gives a distinct type, so a handler can catch one failure alone, for example
// X_ExpectedSemicolon only. The text is fetched from the static table on each what() call, so the
// object holds nothing beyond the line.
template <FixedGrammarError Id>
class X_Fixed : public X_Grammar {
public:
  explicit X_Fixed(const Tokenizer* tokenizer) : X_Grammar(tokenizer) {}
  const char* what() const noexcept override { return FixedGrammarText(Id); }
};

// The message is built once in the constructor and kept as a member, so what() points into storage
// that lasts as long as the exception. Without a tokenizer the line is -1.
template <ComposedGrammarError Id>
class X_Composed : public X_Grammar {
public:
  explicit X_Composed(const std::string& name, const Tokenizer* tokenizer = nullptr)
      : X_Grammar(tokenizer), message_(ComposedGrammarText(Id, name)) {}
  const char* what() const noexcept override { return message_.c_str(); }

private:
  std::string message_;
};

using X_NoModuleFound = X_Fixed<FixedGrammarError::NoModuleFound>;
using X_ExpectedModuleName = X_Fixed<FixedGrammarError::ExpectedModuleName>;
using X_ExpectedLParen = X_Fixed<FixedGrammarError::ExpectedLParen>;
using X_ExpectedRParen = X_Fixed<FixedGrammarError::ExpectedRParen>;
using X_ExpectedSemicolon = X_Fixed<FixedGrammarError::ExpectedSemicolon>;
using X_ExpectedModIoName = X_Fixed<FixedGrammarError::ExpectedModIoName>;
using X_BidirsNotSupported = X_Fixed<FixedGrammarError::BidirsNotSupported>;
using X_InputOutputNeeded = X_Fixed<FixedGrammarError::InputOutputNeeded>;
using X_IoLowBitShouldBeZero = X_Fixed<FixedGrammarError::IoLowBitShouldBeZero>;
using X_ExpectedRBracket = X_Fixed<FixedGrammarError::ExpectedRBracket>;
using X_BitSliceNotANumber = X_Fixed<FixedGrammarError::BitSliceNotANumber>;
using X_BitOrderBackwards = X_Fixed<FixedGrammarError::BitOrderBackwards>;
using X_ExpectedWireName = X_Fixed<FixedGrammarError::ExpectedWireName>;
using X_ExpectedNodeName = X_Fixed<FixedGrammarError::ExpectedNodeName>;
using X_ExpectedPortPeriod = X_Fixed<FixedGrammarError::ExpectedPortPeriod>;
using X_OutputDrivesMultipleWires = X_Fixed<FixedGrammarError::OutputDrivesMultipleWires>;
using X_OutputAssignedLiteral = X_Fixed<FixedGrammarError::OutputAssignedLiteral>;
using X_OutputAssignedUnknown = X_Fixed<FixedGrammarError::OutputAssignedUnknown>;
using X_ExpectedPortName = X_Fixed<FixedGrammarError::ExpectedPortName>;
using X_ExpectedLBrace = X_Fixed<FixedGrammarError::ExpectedLBrace>;
using X_ExpectedBusClosure = X_Fixed<FixedGrammarError::ExpectedBusClosure>;
using X_ExpectedNumber = X_Fixed<FixedGrammarError::ExpectedNumber>;
using X_MismatchedParens = X_Fixed<FixedGrammarError::MismatchedParens>;
using X_ExpectedBitCount = X_Fixed<FixedGrammarError::ExpectedBitCount>;
using X_ExpectedBitConst = X_Fixed<FixedGrammarError::ExpectedBitConst>;
using X_ExpectedSrcName = X_Fixed<FixedGrammarError::ExpectedSrcName>;
using X_ExpectedEquals = X_Fixed<FixedGrammarError::ExpectedEquals>;
using X_MalformedParamName = X_Fixed<FixedGrammarError::MalformedParamName>;
using X_NonlocalDefparam = X_Fixed<FixedGrammarError::NonlocalDefparam>;
using X_ExpectedParamName = X_Fixed<FixedGrammarError::ExpectedParamName>;
using X_ExpectedParamVal = X_Fixed<FixedGrammarError::ExpectedParamVal>;
using X_WireAssignGather = X_Fixed<FixedGrammarError::WireAssignGather>;
using X_WireAssignMismatch = X_Fixed<FixedGrammarError::WireAssignMismatch>;
using X_ExpectedEndModule = X_Fixed<FixedGrammarError::ExpectedEndModule>;
using X_WidthLimit = X_Fixed<FixedGrammarError::WidthLimit>;
using X_ReplicationLimit = X_Fixed<FixedGrammarError::ReplicationLimit>;
using X_OverlapLimit = X_Fixed<FixedGrammarError::OverlapLimit>;
using X_OutputPartOrInverted = X_Fixed<FixedGrammarError::OutputPartOrInverted>;
using X_AliasPartOrInverted = X_Fixed<FixedGrammarError::AliasPartOrInverted>;

using X_WireNameNotFound = X_Composed<ComposedGrammarError::WireNameNotFound>;
using X_NodeNotFound = X_Composed<ComposedGrammarError::NodeNotFound>;
using X_PortNotFound = X_Composed<ComposedGrammarError::PortNotFound>;
using X_OutputNotFound = X_Composed<ComposedGrammarError::OutputNotFound>;
using X_Fault = X_Composed<ComposedGrammarError::Fault>;
using X_UnknownNodeType = X_Composed<ComposedGrammarError::UnknownNodeType>;
using X_UnknownPortName = X_Composed<ComposedGrammarError::UnknownPortName>;
using X_UnknownParameter = X_Composed<ComposedGrammarError::UnknownParameter>;

// The one exception that leaves GrammarParser::Parse. The line is where the
// failure was found (-1 when it was found while wiring, after parsing).
class GrammarParserError : public std::exception {
public:
  // The message is taken by value and moved in, so a caller passing a temporary string does not
  // copy it; the line defaults to -1.
  explicit GrammarParserError(std::string message, int line = -1) : message_(std::move(message)), line_(line) {}
  const char* what() const noexcept override { return message_.c_str(); }
  // Returns the line given at construction, or -1 when none was given.
  int GetLine() const { return line_; }

private:
  std::string message_;
  int line_;
};

// The mapping file did not load; the reader has posted its own message.
class X_XmlErr {};

} // namespace Parser
