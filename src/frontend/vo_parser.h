// The front object of the netlist compiler: parses a netlist with its mapping
// file into a design database and answers questions about the parsed design.
#pragma once

#include <memory>
#include <string>

class XmlMapTmc;

namespace NDB {
class SimDB;
} // namespace NDB

namespace Parser {
class GrammarParser;
class Tokenizer;
struct IoDecl;
} // namespace Parser

class VoParser {
public:
  VoParser(const std::string& netlistPath, const std::string& mapPath, NDB::SimDB* db);
  virtual ~VoParser();
  VoParser(const VoParser&) = delete;
  VoParser& operator=(const VoParser&) = delete;

  // 1 when the design was parsed into the database, 0 otherwise (with one
  // message). Multi-clock designs parse, with a warning or an error.
  int Parse();
  // The netlist line of the error that stopped the last Parse (-1 when none
  // or when it has no line), and that error's text.
  int ErrorLine() const { return errorLine_; }
  const std::string& ErrorText() const { return errorText_; }

  // Queries about the last parse. Before a parse, or when the netlist could not
  // be opened, they answer as for an empty design.
  std::string GetDesignName() const;
  int GetNumInputs() const;
  int GetNumOutputs() const;
  // "***ERR***" when there is no n-th input (output).
  std::string GetInputName(const int& n) const;
  std::string GetOutputName(const int& n) const;
  // 0 when there is no n-th input (output).
  int GetInputWidth(const int& n) const;
  int GetOutputWidth(const int& n) const;
  bool InputHasRange(const int& n) const;
  bool OutputHasRange(const int& n) const;
  int GetNumClocks() const;
  int GetNumDerivedClocks() const;
  // Every name followed by one blank.
  std::string GetClockList() const;
  std::string GetDerivedClockList() const;
  std::string GetFirstClock() const;

  // Loads the parser's own copy of the mapping file; XmlMapTmc::Load's result.
  int LoadMap();

  // The database is about to be deleted: later parses are refused.
  void ReleaseDatabase() { db_ = nullptr; }

private:
  // The n-th input or output declaration, or null.
  const Parser::IoDecl* Declaration(int n, bool input) const;
  int CountDeclarations(bool input) const;
  void ReportClocks();
  void ReportIgnoredModules();

  std::unique_ptr<Parser::Tokenizer> tokenizer_;
  std::unique_ptr<Parser::GrammarParser> grammar_;
  std::string netlistPath_;
  std::string mapPath_;
  std::unique_ptr<XmlMapTmc> map_;
  NDB::SimDB* db_;
  int errorLine_ = -1;
  std::string errorText_;
};
