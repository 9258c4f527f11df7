// libFuzzer target: any bytes given to the netlist tokenizer must tokenize to
// the end without touching memory they do not own.
#include "common/fuzz_scratch.h"
#include "frontend/tokenizer.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string directory = FuzzScratchDirectory("fuzz_netlist");
  static const std::string netlist = directory + "/input.vo";
  FuzzWriteFile(netlist, data, size);
  TokenizeAll(netlist, size);
  ClearQueuedMessages();
  return 0;
}
