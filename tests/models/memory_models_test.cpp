// The memory and FIFO model libraries driven through their entry points the
// way the cells drive them: declare, init, send, pulse the clocks, read.
#include "common/model_harness.h"
#include "common/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// A synchronous RAM with port A of width bits over 16 words.
ModelHarness& DeclareSyncRam(ModelHarness& h, const char* mode, int widthA, int widthB, int byteEnables = 1) {
  // The third argument of Input sets whether the port is declared connected: byteena_a only when
  // there are two or more enables, data_b never, so the cell reads those two at their idle values
  // whatever is sent to them.
  h.Param("operation_mode", mode);
  h.Param("width_a", widthA);
  h.Param("width_b", widthB);
  h.Param("widthad_a", 4);
  h.Param("numwords_a", 16);
  h.Param("width_byteena_a", byteEnables);
  h.Clock("clock0");
  h.Clock("clock1");
  h.Input("data_a", widthA);
  h.Input("address_a", 4);
  h.Input("wren_a", 1);
  h.Input("byteena_a", byteEnables, byteEnables > 1);
  h.Input("data_b", widthB, false);
  h.Input("address_b", 8);
  h.Input("aclr0", 1);
  h.Output("q_a", widthA);
  h.Output("q_b", widthB);
  h.Output("eccstatus", 2);
  return h;
}

// Writes one word through port A (one cycle).
void WriteA(ModelHarness& h, uint32_t address, uint32_t data) {
  // Nothing here clears address_a or data_a, so both stay set for later cycles; q_a afterwards
  // shows what the cell put out on the write's own edge, which the read-during-write tests check.
  h.Set("address_a", address);
  h.Set("data_a", data);
  h.Set("wren_a", 1u);
  h.Cycle();
  // Dropping wren_a after the edge makes every later Cycle a plain read until the next WriteA.
  h.Set("wren_a", 0u);
}

TEST(SyncRamModelTest, LatencyFollowsTheOutputRegister) {
  // Unregistered, each read edge shows the word just addressed: 10, 11, 12, 13, and the extra edge
  // repeats 13. Registered, the output lags one edge, so the first read shows the word latched on
  // the last write's edge (13) and the rest trail by one: 13, 10, 11, 12, then 13.
  for (const char* output : {"UNREGISTERED", "CLOCK0"}) {
    SCOPED_TRACE(output);
    ModelHarness h("zmod_hemsyncram");
    ASSERT_TRUE(h.Ready());
    h.Param("outdata_reg_a", output);
    DeclareSyncRam(h, "SINGLE_PORT", 8, 8);
    h.Init();
    for (uint32_t a = 0; a < 4; ++a)
      WriteA(h, a, 0x10 + a);
    std::vector<std::string> seen;
    for (uint32_t a = 0; a < 4; ++a) {
      h.Set("address_a", a);
      h.Cycle();
      seen.push_back(h.Hex("q_a"));
    }
    // One more edge with the address unchanged lets the registered output catch up with the last
    // read.
    h.Cycle();
    seen.push_back(h.Hex("q_a"));
    const bool registered = std::string(output) != "UNREGISTERED";
    // The first read after the writes still shows the last written word (write-through).
    const std::vector<std::string> expected = registered ? std::vector<std::string>{"13", "10", "11", "12", "13"}
                                                         : std::vector<std::string>{"10", "11", "12", "13", "13"};
    EXPECT_EQ(seen, expected);
  }
}

// An input counts only once declared connected, also when that comes after
// the RAM has run: until then it reads its idle value whatever was sent.
TEST(SyncRamModelTest, AnInputConnectedAfterARunTakesEffect) {
  ModelHarness h("zmod_hemsyncram");
  ASSERT_TRUE(h.Ready());
  DeclareSyncRam(h, "SINGLE_PORT", 8, 8);
  h.Init();
  const auto read = [&](uint32_t address) {
    h.Set("address_a", address);
    h.Cycle();
    return h.Hex("q_a");
  };
  h.Set("clocken0", 0u); // not connected: the enable stays 1
  WriteA(h, 1, 0x21);
  EXPECT_EQ(read(1), "21");
  // Declaring clocken0 after Init counts from here on: the 0 sent next disables the clock, while
  // the 0 sent before the declaration had no effect.
  h.Input("clocken0", 1);
  h.Set("clocken0", 0u);
  WriteA(h, 1, 0x99); // disabled: neither the write nor the address register acts
  h.Set("clocken0", 1u);
  EXPECT_EQ(read(1), "21");
  // addressstall_a follows the same rule: once connected and 1, the address register keeps address
  // 1 from the previous read, so address 2 is never looked up.
  h.Input("addressstall_a", 1);
  h.Set("addressstall_a", 1u);
  EXPECT_EQ(read(2), "21"); // the stalled address register keeps address 1
}

TEST(SyncRamModelTest, ByteEnablesWriteOnlyTheirBytes) {
  ModelHarness h("zmod_hemsyncram");
  // With two enables over 16 bits each enable covers one byte; byteena_a 2 (binary 10) selects
  // only the high byte, so 0xABCD puts AB over 12 and leaves 34.
  h.Param("read_during_write_mode_port_a", "NEW_DATA_WITH_NBE_READ");
  DeclareSyncRam(h, "SINGLE_PORT", 16, 16, 2);
  h.Init();
  h.Set("byteena_a", 3u);
  WriteA(h, 5, 0x1234);
  h.Set("byteena_a", 2u);
  WriteA(h, 5, 0xABCD);
  EXPECT_EQ(h.Hex("q_a"), "AB34") << "new data in the written byte, old in the other";
  // A plain read on the next edge shows the stored word, not only the value on the write's edge.
  h.Cycle();
  EXPECT_EQ(h.Hex("q_a"), "AB34");
}

// After 0x11 is stored, a write of 0x22 with only the low nibble enabled leaves 0x12 in memory;
// the write's edge shows, per mode: new low nibble and undefined high (X2), new and old merged
// (12), the previous word (11), or old high and undefined low (1X).
TEST(SyncRamModelTest, ReadDuringWriteModes) {
  struct Case {
    const char* mode;
    const char* seen;
  } cases[] = {
      {"NEW_DATA_NO_NBE_READ", "X2"}, {"NEW_DATA_WITH_NBE_READ", "12"}, {"OLD_DATA", "11"}, {"DONT_CARE", "1X"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ModelHarness h("zmod_hemsyncram");
    h.Param("read_during_write_mode_port_a", c.mode);
    // byte_size 4 makes each of the two enables cover one nibble of the 8-bit word.
    h.Param("byte_size", 4);
    DeclareSyncRam(h, "SINGLE_PORT", 8, 8, 2);
    h.Init();
    h.Set("byteena_a", 3u);
    WriteA(h, 2, 0x11);
    h.Set("byteena_a", 1u); // only the low nibble
    WriteA(h, 2, 0x22);
    EXPECT_EQ(h.Hex("q_a"), c.seen);
  }
}

// Port A is 8 bits wide and port B 16, so each B word spans two A words, the higher A address in
// the high byte: 0x12 at A word 3 and 0x34 at A word 2 read as 1234.
TEST(SyncRamModelTest, MixedWidthsAndMixedPortReads) {
  for (const char* mixed : {"OLD_DATA", "NEW_DATA", "DONT_CARE"}) {
    SCOPED_TRACE(mixed);
    ModelHarness h("zmod_hemsyncram");
    h.Param("read_during_write_mode_mixed_ports", mixed);
    DeclareSyncRam(h, "DUAL_PORT", 8, 16);
    h.Init();
    WriteA(h, 2, 0x34);
    WriteA(h, 3, 0x12);
    h.Set("address_b", 1u); // port B's word 1 is port A's words 2 and 3
    h.Cycle();
    EXPECT_EQ(h.Hex("q_b"), "1234");
    EXPECT_EQ(h.Hex("q_a"), "00") << "port A only writes in this mode";
    WriteA(h, 3, 0x56); // B reads word 1 in the same edge
    // Rewriting A word 3 touches only B's high byte: OLD_DATA shows 1234, NEW_DATA 5634, and
    // DONT_CARE leaves that byte undefined (XX34); the low byte from A word 2 stays 34.
    const std::string expected = std::string(mixed) == "OLD_DATA"   ? "1234"
                                 : std::string(mixed) == "NEW_DATA" ? "5634"
                                                                    : "XX34";
    EXPECT_EQ(h.Hex("q_b"), expected);
  }
}

TEST(SyncRamModelTest, RomFromHexClearsAndOutOfRangeAddresses) {
  ScratchDir scratch;
  const std::string file = scratch.File("rom.hex");
  // Two 16-bit words per record, most significant byte first; a bad line and
  // a record past the end are skipped.
  std::ofstream(file) << ":04000000BEEFCAFE87\nnot a record\n:02001000ABCD76\n:00000001FF\n";
  // Record addresses count words: the first record fills word 0 with BEEF and word 1 with CAFE,
  // and the third record's address 0x10 is word 16, past the 16-word memory.
  ModelHarness h("zmod_hemsyncram");
  // outdata_aclr_a CLEAR0 ties the output clear to aclr0, which the test raises further down.
  h.Param("outdata_aclr_a", "CLEAR0");
  h.Param("init_file", file.c_str());
  // The warnings appear while the file is loaded, so the capture brackets DeclareSyncRam and Init;
  // their line numbers count from 1, and the end-of-file record prints nothing.
  testing::internal::CaptureStdout();
  DeclareSyncRam(h, "ROM", 16, 16);
  h.Init();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, "zmod_hemsyncram: initialization file '" + file +
                         "': line 2 is not a valid Intel HEX record; "
                         "skipped\nzmod_hemsyncram: initialization file '" +
                         file + "': line 3 lies outside the memory; skipped\n");
  h.Set("address_a", 1u);
  h.Cycle();
  EXPECT_EQ(h.Hex("q_a"), "CAFE");
  WriteA(h, 1, 0x1111);
  h.Cycle();
  EXPECT_EQ(h.Hex("q_a"), "CAFE") << "a ROM ignores writes";
  h.Set("aclr0", 1u);
  h.Evaluate();
  EXPECT_EQ(h.Hex("q_a"), "0000") << "the clear acts at once";
  h.Set("aclr0", 0u);
  // An undefined address reads an all-undefined word, one X per hex digit of the 16 bits.
  h.SetUndefined("address_a");
  h.Cycle();
  EXPECT_EQ(h.Hex("q_a"), "XXXX");
}

TEST(SyncRamModelTest, AMemoryBeyondTheCapStaysUndefined) {
  ModelHarness h("zmod_hemsyncram");
  testing::internal::CaptureStdout();
  // The second numwords_a is sent after DeclareSyncRam's 16; 2^24 words of 8 bytes each would be
  // 128 MiB, and the run reports the limit and leaves all 16 hex digits of q_a undefined. No Init
  // precedes the Cycle.
  DeclareSyncRam(h, "SINGLE_PORT", 64, 64);
  h.Param("numwords_a", 1 << 24);
  h.Cycle();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("beyond the model's limit"), std::string::npos);
  EXPECT_EQ(h.Hex("q_a"), "XXXXXXXXXXXXXXXX");
}

// Six words behind a 3-bit address leave addresses 6 and 7 with no word behind them.
ModelHarness& DeclareRamDp(ModelHarness& h, int width) {
  h.Param("lpm_width", width);
  h.Param("lpm_widthad", 3);
  h.Param("lpm_numwords", 6);
  h.Clock("rdclock");
  h.Clock("wrclock");
  h.Input("data", width);
  h.Input("rdaddress", 3);
  h.Input("wraddress", 3);
  h.Input("wren", 1);
  h.Output("q", width);
  return h;
}

// Latency is counted from an Evaluate with no edge: with both stages unregistered q shows A4 (0xA0
// + 4) at once and the loop counts 0; each registered stage adds one edge. The loop gives up after
// 4 edges, so a wrong setting fails instead of looping on.
TEST(RamDpModelTest, TwoCyclesByDefaultFewerWithUnregisteredStages) {
  struct Case {
    const char* address;
    const char* output;
    int latency;
  } cases[] = {{"REGISTERED", "REGISTERED", 2}, {"REGISTERED", "UNREGISTERED", 1}, {"UNREGISTERED", "UNREGISTERED", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latency);
    ModelHarness h("zmod_lpm_ram_dp");
    h.Param("lpm_rdaddress_control", c.address);
    h.Param("lpm_outdata", c.output);
    DeclareRamDp(h, 8).Init();
    h.Set("wren", 1u);
    for (uint32_t a = 0; a < 6; ++a) {
      h.Set("wraddress", a);
      h.Set("data", 0xA0 + a);
      h.Cycle();
    }
    h.Set("wren", 0u);
    h.Set("rdaddress", 4u);
    h.Evaluate();
    int cycles = 0;
    for (; cycles < 4 && h.Hex("q") != "A4"; ++cycles)
      h.Cycle();
    EXPECT_EQ(cycles, c.latency);
    h.Set("rdaddress", 7u); // beyond the six words
    // Three edges outlast the longest two-stage pipeline, so q shows the out-of-range read.
    h.Cycle(3);
    EXPECT_EQ(h.Hex("q"), "XX");
  }
}

// The node drives an unconnected wren with 1 and the library must honour
// that idle value, whether or not the 1 is sent.
TEST(RamDpModelTest, AnUnconnectedWriteEnableWrites) {
  for (const bool sent : {false, true}) {
    SCOPED_TRACE(sent ? "1 sent" : "nothing sent");
    ModelHarness h("zmod_lpm_ram_dp");
    h.Param("lpm_width", 8);
    h.Param("lpm_widthad", 3);
    h.Param("lpm_numwords", 8);
    h.Clock("rdclock");
    h.Clock("wrclock");
    h.Input("data", 8);
    h.Input("rdaddress", 3);
    h.Input("wraddress", 3);
    h.Input("wren", 1, false);
    h.Output("q", 8);
    h.Init();
    if (sent)
      h.Set("wren", 1u);
    h.Set("wraddress", 5u);
    h.Set("data", 0x5Au);
    h.Set("rdaddress", 5u);
    // Three edges leave room for the write edge and the default two-edge read latency.
    h.Cycle(3);
    EXPECT_EQ(h.Hex("q"), "5A");
  }
}

// Three words with a 2-bit usedw (0 to 3); by the expected flags, almost_full is 1 from 2 words up
// and almost_empty only below 1 word.
ModelHarness& DeclareScFifo(ModelHarness& h, const char* showAhead) {
  h.Param("lpm_width", 8);
  h.Param("lpm_widthu", 2);
  h.Param("lpm_numwords", 3);
  h.Param("lpm_showahead", showAhead);
  h.Param("almost_full_value", 2);
  h.Param("almost_empty_value", 1);
  h.Clock("clock");
  h.Input("data", 8);
  h.Input("wrreq", 1);
  h.Input("rdreq", 1);
  h.Input("sclr", 1);
  for (const char* flag : {"full", "empty", "almost_full", "almost_empty"})
    h.Output(flag, 1);
  h.Output("q", 8);
  h.Output("usedw", 2);
  return h;
}

// Four flag digits in the order full, empty, almost_full, almost_empty, then usedw: "0101 0" is an
// empty FIFO.
std::string Flags(ModelHarness& h) {
  std::string text;
  for (const char* flag : {"full", "empty", "almost_full", "almost_empty"})
    text += h.Hex(flag);
  return text + " " + h.Hex("usedw");
}

TEST(ScFifoModelTest, OrderFlagsOverflowAndUnderflow) {
  ModelHarness h("zmod_scfifo");
  DeclareScFifo(h, "OFF").Init();
  // An Evaluate with no edge already shows the empty flags.
  h.Evaluate();
  EXPECT_EQ(Flags(h), "0101 0");
  h.Set("rdreq", 0u);
  h.Set("wrreq", 1u);
  std::vector<std::string> flags;
  // Each write raises usedw by one; the fourth, sent while full, is dropped and the flags stay
  // 1010 3.
  for (uint32_t word = 1; word <= 4; ++word) { // the fourth overflows
    h.Set("data", word);
    h.Cycle();
    flags.push_back(Flags(h));
  }
  EXPECT_EQ(flags, (std::vector<std::string>{"0000 1", "0010 2", "1010 3", "1010 3"}));
  h.Set("wrreq", 0u);
  h.Set("rdreq", 1u);
  std::string read;
  for (int k = 0; k < 4; ++k) { // the fourth underflows and leaves q alone
    h.Cycle();
    read += h.Hex("q");
  }
  // The reads return 01, 02, 03 in write order, and the underflowing fourth repeats 03.
  EXPECT_EQ(read, "01020303");
  EXPECT_EQ(Flags(h), "0101 0");
}

TEST(ScFifoModelTest, ShowAheadAndClears) {
  ModelHarness h("zmod_scfifo");
  DeclareScFifo(h, "ON").Init();
  h.Set("rdreq", 0u);
  h.Set("wrreq", 1u);
  for (uint32_t word : {7u, 8u}) {
    h.Set("data", word);
    h.Cycle();
  }
  h.Set("wrreq", 0u);
  EXPECT_EQ(h.Hex("q"), "07") << "the head shows before it is read";
  h.Set("rdreq", 1u);
  h.Cycle();
  EXPECT_EQ(h.Hex("q"), "08");
  h.Set("rdreq", 0u);
  // sclr acts on the clock edge: one cycle empties the FIFO and q becomes undefined.
  h.Set("sclr", 1u);
  h.Cycle();
  EXPECT_EQ(Flags(h), "0101 0");
  EXPECT_EQ(h.Hex("q"), "XX") << "nothing read since the clear";
}

// A dual-clock FIFO of four words of 4 bits, every output declared.
ModelHarness& DeclareDcFifo(ModelHarness& h) {
  // lpm_widthu 3 lets the used-word counts reach 4, the full depth.
  h.Param("lpm_width", 4);
  h.Param("lpm_widthu", 3);
  h.Param("lpm_numwords", 4);
  h.Clock("rdclk");
  h.Clock("wrclk");
  h.Input("data", 4);
  h.Input("rdreq", 1);
  h.Input("wrreq", 1);
  for (const char* out : {"rdfull", "wrfull", "rdempty", "wrempty"})
    h.Output(out, 1);
  h.Output("rdusedw", 3);
  h.Output("wrusedw", 3);
  h.Output("q", 4);
  return h;
}

TEST(DcFifoModelTest, TheReadSideSeesAWriteOneEdgeLater) {
  ModelHarness h("zmod_dcfifo");
  DeclareDcFifo(h).Init();
  h.Set("rdreq", 0u);
  h.Set("wrreq", 1u);
  h.Set("data", 5u);
  h.Cycle();
  // After one write the write side counts the word (wrusedw 1, wrempty 0) while the read side
  // still sees none (rdusedw 0, rdempty 1).
  EXPECT_EQ(h.Hex("wrusedw") + h.Hex("wrempty") + " " + h.Hex("rdusedw") + h.Hex("rdempty"), "10 01");
  h.Set("data", 6u);
  h.Set("rdreq", 1u); // reads the first word while the second goes in
  h.Cycle();
  EXPECT_EQ(h.Hex("q"), "5");
  // On this edge the read side first sees word 5 and reads it, so rdusedw is back to 0, while the
  // write side counts word 6 alone.
  EXPECT_EQ(h.Hex("wrusedw") + " " + h.Hex("rdusedw"), "1 0");
  h.Set("wrreq", 0u);
  h.Cycle();
  EXPECT_EQ(h.Hex("q"), "6");
  h.Cycle();
  EXPECT_EQ(h.Hex("q"), "6") << "an empty FIFO read leaves q alone";
  EXPECT_EQ(h.Hex("rdempty") + h.Hex("wrempty"), "11");
}

// A value a caller sends to one of a cell's outputs lasts only until the next
// evaluation, which shows the cell's own value again, also between clock
// edges when nothing the cell reads has changed.
TEST(MemoryModelsTest, AnOutputSentByTheCallerIsShownAgainAtTheNextEvaluation) {
  // Each case names a library, the outputs to overwrite and a function declaring its ports; the
  // RAM case declares a dual-port layout of its own so q_b and eccstatus exist.
  struct Case {
    const char* library;
    std::vector<const char*> outputs;
    std::function<void(ModelHarness&)> declare;
  };
  const std::vector<Case> cases = {
      {"zmod_hemsyncram",
       {"q_b", "eccstatus"},
       [](ModelHarness& h) {
         h.Param("operation_mode", "DUAL_PORT");
         h.Param("width_a", 8);
         h.Param("width_b", 8);
         h.Param("widthad_a", 4);
         h.Param("numwords_a", 16);
         h.Param("widthad_b", 4);
         h.Param("numwords_b", 16);
         h.Clock("clock0");
         h.Input("data_a", 8);
         h.Input("address_a", 4);
         h.Input("wren_a", 1);
         h.Input("address_b", 4);
         h.Output("q_b", 8);
         h.Output("eccstatus", 2);
       }},
      {"zmod_lpm_ram_dp", {"q"}, [](ModelHarness& h) { DeclareRamDp(h, 8); }},
      {"zmod_scfifo", {"q", "full", "empty", "usedw"}, [](ModelHarness& h) { DeclareScFifo(h, "OFF"); }},
      {"zmod_dcfifo", {"q", "rdempty", "wrusedw"}, [](ModelHarness& h) { DeclareDcFifo(h); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    ModelHarness h(c.library);
    ASSERT_TRUE(h.Ready());
    c.declare(h);
    h.Init();
    // Something in every output: a word written and read back, a FIFO filled.
    for (const char* input : {"wren_a", "wren", "wrreq", "rdreq"})
      h.Set(input, 1u);
    for (const char* input : {"data_a", "data"})
      h.Set(input, 0x5Au);
    // Each library declares only some of the inputs sent above, yet all are sent to every library;
    // four edges with writes and reads enabled, then two with them off, leave a settled value in
    // every output.
    h.Cycle(4);
    for (const char* input : {"wren_a", "wren", "wrreq", "rdreq"})
      h.Set(input, 0u);
    h.Cycle(2);
    for (const char* output : c.outputs) {
      SCOPED_TRACE(output);
      const std::string shown = h.Hex(output);
      // The output is overwritten with an undefined value and evaluated with no clock edge; the
      // cell must show its own value again.
      h.SetUndefined(output);
      h.Evaluate();
      EXPECT_EQ(h.Hex(output), shown);
    }
  }
}

} // namespace
