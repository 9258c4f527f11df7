/*
 * Parses a netlist into the design database and answers queries about the result. Parse builds a
 * fresh tokenizer and grammar over db_. After a successful parse it keeps reading the same
 * tokenizer to warn about later modules, then reports clocks. Messages go to the shared queue; the
 * grammar's exception also leaves its line and text in errorLine_ and errorText_. Every query
 * reads grammar_ and answers as for an empty design while grammar_ is null.
 */
#include "frontend/vo_parser.h"

#include "frontend/grammar_errors.h"
#include "frontend/grammar_parser.h"
#include "frontend/tokenizer.h"
#include "frontend/xml_map_tmc.h"
#include "support/int_to_string.h"
#include "support/message_queue.h"

#include <vector>

namespace {

// Returned by GetInputName and GetOutputName when there is no n-th declaration.
const char kNoSuchName[] = "***ERR***";

// Each name gets a trailing blank, so {"clk", "ck2"} gives "clk ck2 ".
std::string BlankSeparated(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names)
    list += name + " ";
  return list;
}

} // namespace

VoParser::VoParser(const std::string& netlistPath, const std::string& mapPath, NDB::SimDB* db)
    : netlistPath_(netlistPath), mapPath_(mapPath), db_(db) {}

// Nothing is removed from disk: the compiler writes no file of its own here.
VoParser::~VoParser() = default;

int VoParser::Parse() {
  // This is the case after ReleaseDatabase.
  if (db_ == nullptr) {
    QueueMessage(MessageLevel::InternalError, "VoParser::Parse called without a design database");
    return 0;
  }
  // A parse starts afresh; the grammar of an earlier one no longer answers.
  grammar_.reset();
  // Cleared before any early return, so a failed open leaves no earlier error behind.
  errorLine_ = -1;
  errorText_.clear();
  tokenizer_ = std::make_unique<Parser::Tokenizer>(netlistPath_);
  // grammar_ was reset above and stays null here, so queries answer as for an empty design.
  if (!tokenizer_->IsOpen()) {
    QueueMessage(MessageLevel::FatalError, "Failed to open VO File");
    return 0;
  }
  grammar_ = std::make_unique<Parser::GrammarParser>(db_, mapPath_);
  try {
    // On a throw, grammar_ is kept and the queries still read it.
    grammar_->Parse(*tokenizer_);
  } catch (const Parser::GrammarParserError& error) {
    QueueMessage(MessageLevel::FatalError, error.what());
    errorLine_ = error.GetLine();
    errorText_ = error.what();
    return 0;
  }
  // Runs only after a successful parse and continues from the tokenizer's current token.
  ReportIgnoredModules();
  ReportClocks();
  return 1;
}

// Only the first module of a file is compiled; the rest are read past, so that
// the user learns which ones were left out.
void VoParser::ReportIgnoredModules() {
  Parser::Tokenizer& tok = *tokenizer_;
  // This ends because Advance keeps the end token current once the input is used up.
  while (tok.Current()->Kind() != Parser::TokenKind::Eof) {
    const bool module = tok.Current()->Kind() == Parser::TokenKind::Module;
    tok.Advance();
    // Only a module keyword directly followed by a name warns; for "module b (" the warning names
    // b.
    if (!module || tok.Current()->Kind() != Parser::TokenKind::Ident)
      continue;
    const auto* name = static_cast<const Parser::Tok_Ident*>(tok.Current());
    QueueMessage(MessageLevel::Warning, "The netlist holds more than one module: compiled '" + GetDesignName() +
                                            "', ignored '" + name->GetText() + "'");
  }
}

// One clock is what the simulation has; more, or clocks made inside the design,
// are simulated as that one clock.
void VoParser::ReportClocks() {
  // Both reports can be queued for one design: one for more than one clock, one for any derived
  // clock.
  const int clocks = GetNumClocks();
  const int derived = GetNumDerivedClocks();
  const std::string design = GetDesignName();
  if (clocks > 1) {
    QueueMessage(MessageLevel::Warning, "'" + design + "'" + " is a multiple (" + IntToString(clocks) +
                                            ") clock system, but will be simulated as a single clock system.\n" +
                                            design + " clocks:\n\t" + GetClockList() + "\n");
  }
  if (derived > 0) {
    // With derived = 1 the text reads "signal", and with 2 it reads "signals".
    QueueMessage(MessageLevel::Error,
                 "'" + design + "' includes " + IntToString(derived) + " internally derived clock signal" +
                     (derived > 1 ? "s" : "") +
                     ".\nIt will be simulated as a single clock system, so may not give correct simulation "
                     "results.\n" +
                     design + " intenal clocks:\n\t" + GetDerivedClockList());
  }
}

std::string VoParser::GetDesignName() const { return grammar_ ? grammar_->GetDesignName() : std::string(); }

// Counts the declarations of one direction; true selects inputs.
int VoParser::CountDeclarations(bool input) const {
  if (!grammar_)
    return 0;
  int count = 0;
  for (const Parser::IoDecl& decl : grammar_->GetIoDecls())
    count += decl.isInput == input ? 1 : 0;
  return count;
}

// n counts only declarations of the requested direction: with declarations in, out, in,
// Declaration(1, true) returns the third.
const Parser::IoDecl* VoParser::Declaration(int n, bool input) const {
  if (!grammar_ || n < 0)
    return nullptr;
  for (const Parser::IoDecl& decl : grammar_->GetIoDecls()) {
    if (decl.isInput != input)
      continue;
    // The post-decrement matches the declaration at which n was 0, then moves on.
    if (n-- == 0)
      return &decl;
  }
  return nullptr;
}

int VoParser::GetNumInputs() const { return CountDeclarations(true); }
int VoParser::GetNumOutputs() const { return CountDeclarations(false); }

std::string VoParser::GetInputName(const int& n) const {
  const Parser::IoDecl* decl = Declaration(n, true);
  return decl ? decl->name : kNoSuchName;
}

std::string VoParser::GetOutputName(const int& n) const {
  const Parser::IoDecl* decl = Declaration(n, false);
  return decl ? decl->name : kNoSuchName;
}

// The grammar refuses ranges wider than a model file can hold, so a width fits an int.
int VoParser::GetInputWidth(const int& n) const {
  const Parser::IoDecl* decl = Declaration(n, true);
  return decl ? static_cast<int>(decl->range.Width()) : 0;
}

int VoParser::GetOutputWidth(const int& n) const {
  const Parser::IoDecl* decl = Declaration(n, false);
  return decl ? static_cast<int>(decl->range.Width()) : 0;
}

bool VoParser::InputHasRange(const int& n) const {
  const Parser::IoDecl* decl = Declaration(n, true);
  return decl != nullptr && decl->range.hasRange;
}

bool VoParser::OutputHasRange(const int& n) const {
  const Parser::IoDecl* decl = Declaration(n, false);
  return decl != nullptr && decl->range.hasRange;
}

int VoParser::GetNumClocks() const { return grammar_ ? static_cast<int>(grammar_->GetClockNames().size()) : 0; }

int VoParser::GetNumDerivedClocks() const {
  return grammar_ ? static_cast<int>(grammar_->GetDerivedClocks().size()) : 0;
}

std::string VoParser::GetClockList() const {
  return grammar_ ? BlankSeparated(grammar_->GetClockNames()) : std::string();
}

std::string VoParser::GetDerivedClockList() const {
  return grammar_ ? BlankSeparated(grammar_->GetDerivedClocks()) : std::string();
}

// Empty when there was no parse or no clock.
std::string VoParser::GetFirstClock() const {
  if (!grammar_ || grammar_->GetClockNames().empty())
    return std::string();
  return grammar_->GetClockNames().front();
}

// Replaces any earlier map; Parse does not read map_ and hands mapPath_ to the grammar on its own.
int VoParser::LoadMap() {
  map_ = std::make_unique<XmlMapTmc>(mapPath_);
  return map_->Load();
}
