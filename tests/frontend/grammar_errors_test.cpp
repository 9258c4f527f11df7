#include "frontend/grammar_errors.h"
#include "frontend/tokenizer.h"
#include "frontend_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using namespace Parser;

// Every error here except X_Grammar takes a tokenizer pointer; passing nullptr leaves no source
// position, so only the text is under test.
TEST(GrammarErrors, FixedTexts) {
  // Each pair holds what() copied into a std::string beside the expected text, so a mismatch
  // prints both strings in full rather than two pointers.
  const std::pair<std::string, std::string> cases[] = {
      {X_Grammar().what(), "Generic parsing error"},
      {X_NoModuleFound(nullptr).what(), "No 'module' keyword found in design"},
      {X_ExpectedModuleName(nullptr).what(), "Expected a name identifier after keyword 'module'"},
      {X_ExpectedLParen(nullptr).what(), "Expected an opening parenthesis"},
      {X_ExpectedRParen(nullptr).what(), "Expected a closing parenthesis"},
      {X_ExpectedSemicolon(nullptr).what(), "Expected a semicolon / end of statement"},
      {X_ExpectedModIoName(nullptr).what(), "Expected module port name identifier"},
      {X_BidirsNotSupported(nullptr).what(), "Bidirectional ports are not currently supported"},
      {X_InputOutputNeeded(nullptr).what(), "Expected either input or output declaration"},
      {X_IoLowBitShouldBeZero(nullptr).what(), "Module I/O port declaration bit ranges should be anchored at zero"},
      {X_ExpectedRBracket(nullptr).what(), "Expected a closing bracket"},
      {X_BitSliceNotANumber(nullptr).what(), "Bit slice must be specified by a number"},
      {X_BitOrderBackwards(nullptr).what(), "Bit range error; first value in range cannot be less than second"},
      {X_ExpectedWireName(nullptr).what(), "Expected a name identifier for a wire"},
      {X_ExpectedNodeName(nullptr).what(), "Expected an identifier naming a module instantiation"},
      {X_ExpectedPortPeriod(nullptr).what(), "Expected a leading period, thinking this was a port name"},
      {X_OutputDrivesMultipleWires(nullptr).what(), "Output port drives multiple wires; this is not supported"},
      {X_OutputAssignedLiteral(nullptr).what(), "Output port connected to a literal; outputs must drive wires"},
      {X_OutputAssignedUnknown(nullptr).what(), "Output port connected to name not declared as a wire?"},
      {X_ExpectedPortName(nullptr).what(), "Expected a port identifier as part of a port connection"},
      {X_ExpectedLBrace(nullptr).what(), "Expected an opening brace or other signal notation"},
      {X_ExpectedBusClosure(nullptr).what(), "Expected a closing brace at end of concatenation notation"},
      {X_ExpectedNumber(nullptr).what(), "Expected a number"},
      {X_MismatchedParens(nullptr).what(), "Mismatched parentheses (lacking closure) in port expression"},
      {X_ExpectedBitCount(nullptr).what(), "Expected a bit count (number)"},
      {X_ExpectedBitConst(nullptr).what(), "Expected literal bit constant ('b0 or 'b1)"},
      {X_ExpectedSrcName(nullptr).what(), "Expected a source identifier as part of a port connection"},
      {X_ExpectedEquals(nullptr).what(), "Expected equals sign in assignment"},
      {X_MalformedParamName(nullptr).what(), "Malformed param name; expected 'identifier period identifier' form"},
      {X_NonlocalDefparam(nullptr).what(), "Parameters must refer to node immediately prior to defparam block"},
      {X_ExpectedParamName(nullptr).what(), "Expected a param identifier as part of parameter specification"},
      {X_ExpectedParamVal(nullptr).what(), "Expected either a number or string literal as parameter value"},
      {X_WireAssignGather(nullptr).what(), "Assignments to a wire cannot incorporate fan-in/concatenation"},
      {X_WireAssignMismatch(nullptr).what(), "Assignment apparently refers to wire yet assigns non-constant"},
      {X_ExpectedEndModule(nullptr).what(), "Expected 'endmodule' keyword; further declarations unrecognized"},
  };
  // EXPECT_EQ does not stop the test, so a single run reports every wrong text in the table, not
  // only the first.
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(text, expected);
}

// These texts are composed from an argument: the name is quoted inside a fixed sentence, X_Fault
// prefixes its text with a bracketed tag, and the unknown-type text spans three lines through
// embedded newlines.
TEST(GrammarErrors, ComposedTexts) {
  const std::pair<std::string, std::string> cases[] = {
      {X_WireNameNotFound("w").what(), "Unable to resolve name 'w' as a wire or I/O"},
      {X_NodeNotFound("u1").what(), "Unable to find node 'u1' when wiring up connections"},
      {X_PortNotFound("q").what(), "Unable to find port 'q' when wiring up connections"},
      {X_OutputNotFound("y").what(), "Unable to find design output 'y' specified in assign block"},
      {X_Fault("Source of a connection had undefined type").what(),
       "[Internal Fault] Source of a connection had undefined type"},
      {X_UnknownNodeType("weird", nullptr).what(),
       "The design contains a block of unsupported type 'weird'.\nThis was either instantiated directly, or "
       "inferred by the\nKorvex II software."},
      {X_UnknownPortName("clk", nullptr).what(), "Unrecognized port 'clk'; see module definition in XML map"},
      {X_UnknownParameter("width", nullptr).what(), "Parameter name 'width' is unknown; see definition in XML map"},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(text, expected);
}

TEST(GrammarErrors, LinesAndCopies) {
  ScratchDir dir;
  Tokenizer tokenizer(WriteTextFile(dir, "n.vo", "\n\n\n\nfive"));
  // Pins the current token to that identifier before any error reads its position; if the file
  // were not read, the line checks below would mean nothing.
  ASSERT_EQ(tokenizer.Current()->Kind(), TokenKind::Ident);

  // With a null tokenizer there is no position, and GetLine gives -1; errors built from a name
  // alone, such as X_PortNotFound, give -1 as well.
  EXPECT_EQ(X_ExpectedSemicolon(nullptr).GetLine(), -1);
  EXPECT_EQ(X_ExpectedSemicolon(&tokenizer).GetLine(), 5);
  EXPECT_EQ(X_UnknownPortName("clk", &tokenizer).GetLine(), 5);
  EXPECT_EQ(X_PortNotFound("q").GetLine(), -1);

  const X_UnknownPortName original("clk", &tokenizer);
  const X_UnknownPortName copy = original;
  EXPECT_STREQ(copy.what(), original.what());
  EXPECT_EQ(copy.GetLine(), 5);
  EXPECT_EQ(copy.GetMessage(), "Unrecognized port 'clk'; see module definition in XML map");

  // Caught through the base, the text is still the class's own.
  try {
    // Catching by const reference to the X_Grammar base keeps the derived object whole, so what()
    // still gives the semicolon text, and wrapping that text in GrammarParserError leaves it
    // unchanged.
    throw X_ExpectedSemicolon(&tokenizer);
  } catch (const X_Grammar& error) {
    EXPECT_STREQ(GrammarParserError(error.what()).what(), "Expected a semicolon / end of statement");
  }
}

} // namespace
