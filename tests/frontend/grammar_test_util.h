// Compiling a netlist string with a mapping file owned by the test, and the
// resulting database as compact text.
#pragma once

#include "common/queued_messages.h"
#include "common/scratch_dir.h"
#include "frontend/grammar_errors.h"
#include "frontend/grammar_parser.h"
#include "frontend/test_map.h"
#include "frontend/tokenizer.h"
#include "frontend_test_util.h"
#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/parameter.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "support/console.h"

#include <memory>
#include <string>

// The database as the front end leaves it: each node with its code, clock
// domain, ports, slices and parameters; (top) with its design ports only.
// A slice reads "[destLow+width] <- node.port[sourceLow]", "~" when inverted.
class DbText {
public:
  static std::string Of(const NDB::SimDB& db) {
    DbText text;
    text.NodeText(db.GetTop());
    db.ForEachNode(MakeMemberCallback(&text, &DbText::NodeText));
    return text.text_;
  }

private:
  int NodeText(NDB::Node* node) {
    text_ += node->GetName();
    if (node->GetName() != "(top)")
      text_ +=
          " #" + std::to_string(node->OperatorCode().Get()) + " clock " + std::to_string(node->ClockDomain().Get());
    text_ += "\n";
    node->ForEachPort(MakeMemberCallback(this, &DbText::PortText));
    node->ForEachParameter(MakeMemberCallback(this, &DbText::ParameterText));
    return 0;
  }
  int PortText(NDB::Port* port) {
    if (port->GetName() == "(zero)" || port->GetName() == "(one)")
      return 0;
    NDB::Input* input = port->AsInput();
    text_ +=
        std::string(input != nullptr ? " in " : " out ") + port->GetName() + " " + std::to_string(port->Width().Get());
    if (input != nullptr)
      input->ForEachSlice(MakeMemberCallback(this, &DbText::SliceText));
    text_ += "\n";
    return 0;
  }
  int SliceText(NDB::Slice* slice) {
    int sourceLow = 0;
    const NDB::Port* source = slice->GetSource(&sourceLow);
    text_ += " [" + std::to_string(slice->DestLow().Get()) + "+" + std::to_string(slice->Width().Get()) + "] <- " +
             (slice->Inverted().Get() != 0 ? "~" : "") + std::string(source->GetNode()->GetName()) + "." +
             source->GetName() + "[" + std::to_string(sourceLow) + "]";
    return 0;
  }
  int ParameterText(NDB::Parameter* parameter) {
    const NDB::ParamValue value = parameter->GetValue();
    text_ += " param " + parameter->GetName() + " = " +
             (value.GetText().empty() ? std::to_string(value.GetInt()) : "\"" + value.GetText() + "\"") + "\n";
    return 0;
  }

  std::string text_;
};

struct CompileResult {
  bool ok = false;
  std::string db;    // the database text after a successful parse
  std::string error; // the GrammarParserError text
  int line = 0;
  Messages messages;
  std::unique_ptr<Parser::GrammarParser> parser; // for the results of a successful parse
};

inline CompileResult Compile(const std::string& netlist, const std::string& map = kTestMap) {
  ScratchDir dir;
  const std::string mapPath = map.empty() ? dir.File("absent.xml") : WriteTextFile(dir, "map.xml", map);
  Parser::Tokenizer tokenizer(WriteTextFile(dir, "design.vo", netlist));
  NDB::SimDB db;
  CompileResult result;
  result.parser = std::make_unique<Parser::GrammarParser>(&db, mapPath);
  ClearQueuedMessages();
  try {
    result.parser->Parse(tokenizer);
    result.ok = true;
    result.db = DbText::Of(db);
  } catch (const Parser::GrammarParserError& error) {
    result.error = error.what();
    result.line = error.GetLine();
  }
  result.messages = TakeMessages();
  return result;
}
