// libFuzzer target: any bytes given as a netlist must tokenize to the end and
// parse into a database or fail with one grammar error, without touching
// memory they do not own.
#include "common/fuzz_scratch.h"
#include "frontend/grammar_errors.h"
#include "frontend/grammar_parser.h"
#include "frontend/test_map.h"
#include "frontend/tokenizer.h"
#include "netdb/simdb.h"
#include "support/console.h"
#include "support/message_queue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void TokenizeAll(const std::string& path, size_t size) {
  Parser::Tokenizer tokenizer(path);
  if (!tokenizer.IsOpen())
    std::abort();
  // Every token consumes at least one byte, so more tokens than bytes means a stall.
  for (size_t count = 0; tokenizer.Current()->Kind() != Parser::TokenKind::Eof; ++count) {
    if (count > size)
      std::abort();
    tokenizer.Advance();
  }
}

void ParseAll(const std::string& netlist, const std::string& map) {
  NDB::SimDB db;
  Parser::Tokenizer tokenizer(netlist);
  Parser::GrammarParser parser(&db, map);
  try {
    parser.Parse(tokenizer);
  } catch (const Parser::GrammarParserError&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string directory = FuzzScratchDirectory("fuzz_netlist");
  static const std::string netlist = directory + "/input.vo";
  static const std::string map = directory + "/map.xml";
  static const bool mapWritten =
      (FuzzWriteFile(map, reinterpret_cast<const uint8_t*>(kTestMap), sizeof kTestMap - 1), true);
  static ConsoleCapture quiet; // the unknown-parameter listing
  (void)mapWritten;
  FuzzWriteFile(netlist, data, size);
  TokenizeAll(netlist, size);
  ParseAll(netlist, map);
  quiet.Take();
  ClearQueuedMessages();
  return 0;
}
