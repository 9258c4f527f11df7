// Parse time of netlists shaped to make a careless front end recurse, copy or
// scan without bound; each should take well under a second.
#include <benchmark/benchmark.h>

#include "frontend/frontend_test_util.h"
#include "frontend/grammar_errors.h"
#include "frontend/grammar_parser.h"
#include "frontend/test_map.h"
#include "frontend/tokenizer.h"
#include "netdb/simdb.h"
#include "support/message_queue.h"

#include <string>

namespace {

// Each iteration builds a fresh database, tokenizer and parser, so no state carries from one parse
// to the next; the netlist and map files are written once, before the timed loop. A parse error is
// caught and dropped, so inputs that are rejected are timed the same way as inputs that are
// accepted.
void ParseRepeatedly(benchmark::State& state, const std::string& netlist) {
  ScratchDir scratch;
  const std::string netlistPath = WriteTextFile(scratch, "design.vo", netlist);
  const std::string mapPath = WriteTextFile(scratch, "map.xml", kTestMap);
  for (auto _ : state) {
    NDB::SimDB db;
    Parser::Tokenizer tokenizer(netlistPath);
    Parser::GrammarParser parser(&db, mapPath);
    try {
      parser.Parse(tokenizer);
    } catch (const Parser::GrammarParserError&) {
    }
    ClearQueuedMessages();
  }
}

// One input a, a 4-bit output y and a 4-bit wire w; several cases follow it with a single assign.
const char kHeader[] = "module m(a, y); input a; output [3:0] y; wire [3:0] w;\n";

void BM_NestedBraces(benchmark::State& state) {
  const std::string open(100000, '{');
  // The parenthesised part is a std::string, so adding it to the character array compiles; the
  // expression nests w inside 100000 levels of braces.
  ParseRepeatedly(state, kHeader + ("assign y = " + open + "w" + std::string(100000, '}') + ";\nendmodule\n"));
}

void BM_AliasChain(benchmark::State& state) {
  std::string text = "module m(a, y); input a; output y;\n";
  // Declares w0 to w99999; the gate then drives w99999.
  for (int i = 0; i < 100000; ++i)
    text += "wire w" + std::to_string(i) + ";\n";
  text += "and2 g (.A(a), .B(a), .Y(w99999));\nassign ";
  // Links w0 = w1 up to w99998 = w99999 in one comma-separated assign, so y = w0 reaches the gate
  // only through 99999 aliases.
  for (int i = 0; i < 99999; ++i)
    text += "w" + std::to_string(i) + " = w" + std::to_string(i + 1) + ", ";
  ParseRepeatedly(state, text + "y = w0;\nendmodule\n");
}

// Each block lengthens the chain by one link and reads its head, so every
// read must find the end of a chain that has just grown.
void BM_AliasChainReadAtHead(benchmark::State& state) {
  const int blocks = 16000;
  std::string text = "module m(a, y); input a; output y; wire x0;\n";
  // Block i declares x(i+1) and o(i), adds gate g(i) reading x0, and assigns x(i) = x(i+1). For
  // example, block 0 gives wire x1; wire o0; and2 g0 (.A(x0), ...); assign x0 = x1.
  for (int i = 0; i < blocks; ++i) {
    const std::string n = std::to_string(i);
    const std::string next = std::to_string(i + 1);
    text += "wire x" + next + "; wire o" + n + ";\nand2 g" + n + " (.A(x0), .B(a), .Y(o" + n + "));\nassign x" + n +
            " = x" + next + ";\n";
  }
  // Gate d drives the chain's last wire, x16000.
  text += "and2 d (.A(a), .B(a), .Y(x" + std::to_string(blocks) + "));\nassign y = x0;\nendmodule\n";
  ParseRepeatedly(state, text);
}

void BM_MillionTerms(benchmark::State& state) {
  // The output is 1000000 bits wide, and the concatenation has a followed by 999999 more copies of
  // a, so the term count matches the width.
  std::string text = "module m(a, y); input a; output [999999:0] y;\nassign y = {a";
  for (int i = 1; i < 1000000; ++i)
    text += ", a";
  ParseRepeatedly(state, text + "};\nendmodule\n");
}

void BM_HugeReplication(benchmark::State& state) {
  // The replication count is 2147483647, the largest 32-bit signed int, assigned into the 4-bit y.
  ParseRepeatedly(state, kHeader + std::string("assign y = {2147483647{a}};\nendmodule\n"));
}

void BM_HugeRange(benchmark::State& state) {
  // Selects bits 2147483647 down to 0 of the 4-bit wire w.
  ParseRepeatedly(state, kHeader + std::string("assign y = w[2147483647:0];\nendmodule\n"));
}

void BM_ReplicationOverTheBudget(benchmark::State& state) {
  // 16777216 copies, which is 2^24, fill a 2^24-bit output.
  ParseRepeatedly(state, "module m(a, y); input a; output [16777215:0] y;\nassign y = {16777216{a}};\nendmodule\n");
}

void BM_ReplicationAtTheBudget(benchmark::State& state) {
  // 1048576 copies, which is 2^20, fill a 2^20-bit output.
  ParseRepeatedly(state, "module m(a, y); input a; output [1048575:0] y;\nassign y = {1048576{a}};\nendmodule\n");
}

void BM_CommentLines(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 100000; ++i)
    text += "// comment\n";
  ParseRepeatedly(state, text + kHeader + "assign y = w;\nendmodule\n");
}

void BM_InputConnectedAgain(benchmark::State& state) {
  // Port A is connected 100001 times in all: once here and 100000 more in the loop.
  std::string text = kHeader + std::string("and2 g (.A(w[1:0])");
  for (int i = 0; i < 100000; ++i)
    text += ", .A(w[1:0])";
  ParseRepeatedly(state, text + ", .Y(w));\nassign y = w;\nendmodule\n");
}

BENCHMARK(BM_NestedBraces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AliasChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AliasChainReadAtHead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillionTerms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeReplication)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplicationOverTheBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplicationAtTheBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommentLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InputConnectedAgain)->Unit(benchmark::kMillisecond);

} // namespace
