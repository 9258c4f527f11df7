/*
 * Supplies the message texts behind the grammar exceptions: one fixed string per FixedGrammarError
 * and a before/after pair per ComposedGrammarError, each found by using the enum's value as an
 * array index. The static_asserts tie each table's length to its enum's Count, so adding an
 * enumerator without a text, or a text without an enumerator, stops the build. The order of the
 * entries is not checked and must follow the enum order. X_Grammar's constructor and its generic
 * what() also live here.
 */
#include "frontend/grammar_errors.h"

#include "frontend/tokenizer.h"

namespace Parser {

namespace {

// Entry n is the text of FixedGrammarError enumerator n, so a new enumerator's text goes at the
// same position as the enumerator.
constexpr const char* kFixedTexts[] = {
    "No 'module' keyword found in design",
    "Expected a name identifier after keyword 'module'",
    "Expected an opening parenthesis",
    "Expected a closing parenthesis",
    "Expected a semicolon / end of statement",
    "Expected module port name identifier",
    "Bidirectional ports are not currently supported",
    "Expected either input or output declaration",
    "Module I/O port declaration bit ranges should be anchored at zero",
    "Expected a closing bracket",
    "Bit slice must be specified by a number",
    "Bit range error; first value in range cannot be less than second",
    "Expected a name identifier for a wire",
    "Expected an identifier naming a module instantiation",
    "Expected a leading period, thinking this was a port name",
    "Output port drives multiple wires; this is not supported",
    "Output port connected to a literal; outputs must drive wires",
    "Output port connected to name not declared as a wire?",
    "Expected a port identifier as part of a port connection",
    "Expected an opening brace or other signal notation",
    "Expected a closing brace at end of concatenation notation",
    "Expected a number",
    "Mismatched parentheses (lacking closure) in port expression",
    "Expected a bit count (number)",
    "Expected literal bit constant ('b0 or 'b1)",
    "Expected a source identifier as part of a port connection",
    "Expected equals sign in assignment",
    "Malformed param name; expected 'identifier period identifier' form",
    "Parameters must refer to node immediately prior to defparam block",
    "Expected a param identifier as part of parameter specification",
    "Expected either a number or string literal as parameter value",
    "Assignments to a wire cannot incorporate fan-in/concatenation",
    "Assignment apparently refers to wire yet assigns non-constant",
    "Expected 'endmodule' keyword; further declarations unrecognized",
    "Bit width, range or position exceeds the limit of 16777216 bits",
    "Replications in this design make more than 1048576 copies of names in all; this is not supported",
    "Connections overlap on the same input bits too often; this is not supported",
    "Output port connected to an inverted or partial wire; outputs must drive whole wires",
    "A wire assigned from another wire cannot invert it or take part of it",
};
// Count follows the last real enumerator, so its value is the number of errors; a table one entry
// short or long fails compilation here.
static_assert(sizeof kFixedTexts / sizeof kFixedTexts[0] == static_cast<size_t>(FixedGrammarError::Count),
              "one text per fixed grammar error");

// A composed message is before + name + after; with the NodeNotFound pair and the name u1 it reads
// "Unable to find node 'u1' when wiring up connections".
struct ComposedText {
  const char* before;
  const char* after;
};

// Indexed by ComposedGrammarError's value, under the same order rule as the fixed table; the Fault
// entry has an empty after part, so that message ends with the name.
constexpr ComposedText kComposedTexts[] = {
    {"Unable to resolve name '", "' as a wire or I/O"},
    {"Unable to find node '", "' when wiring up connections"},
    {"Unable to find port '", "' when wiring up connections"},
    {"Unable to find design output '", "' specified in assign block"},
    {"[Internal Fault] ", ""},
    {"The design contains a block of unsupported type '",
     "'.\nThis was either instantiated directly, or inferred by the\nKorvex II software."},
    {"Unrecognized port '", "'; see module definition in XML map"},
    {"Parameter name '", "' is unknown; see definition in XML map"},
};
static_assert(sizeof kComposedTexts / sizeof kComposedTexts[0] == static_cast<size_t>(ComposedGrammarError::Count),
              "one text per composed grammar error");

} // namespace

// The line is read once, when the exception is built, so it is the tokenizer's line at the throw
// and not one reached later.
X_Grammar::X_Grammar(const Tokenizer* tokenizer) : line_(tokenizer != nullptr ? tokenizer->GetLine() : -1) {}

const char* X_Grammar::what() const noexcept { return "Generic parsing error"; }

// The id must be a real enumerator below Count; the value is used as an index without a range
// check.
const char* FixedGrammarText(FixedGrammarError id) { return kFixedTexts[static_cast<size_t>(id)]; }

// Builds a new string on each call; an empty name leaves just the two parts joined.
std::string ComposedGrammarText(ComposedGrammarError id, const std::string& name) {
  const ComposedText& text = kComposedTexts[static_cast<size_t>(id)];
  return text.before + name + text.after;
}

} // namespace Parser
