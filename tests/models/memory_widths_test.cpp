// The memory and FIFO libraries at word widths around the 32-bit word size of
// the value type: every bit of a word must survive a write, a read, an
// initialisation file, a read during a write and byte enables that straddle a
// word boundary.
#include "common/model_harness.h"
#include "common/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Widths just below, at and above one and two 32-bit words, plus 130, which takes five words with
// a 2-bit top one.
const int kWidths[] = {1, 31, 32, 33, 64, 65, 130};

// A word with bits set all the way up to its top, different per seed.
NUVO_UINTEGER Pattern(int width, uint32_t seed) {
  // Each 32-bit word mixes its index and the seed; 0x5A5AC3C3 is odd, so different seeds give
  // different full words.
  NUVO_UINTEGER value(0u, width);
  for (int i = 0; i < value.num_words(); ++i)
    value.set_word(i, (0x9E3779B9u * (i + 1)) ^ (0x5A5AC3C3u * seed) ^ 0x80000001u);
  return value;
}

std::string Hex(NUVO_UINTEGER value) { return value.to_hex(); }

// An Intel HEX file with one data record per word, most significant byte first.
std::string HexFile(const std::vector<NUVO_UINTEGER>& words) {
  // Each word is one data record at its own word index: byte count, two address bytes, type 00,
  // the data, then a checksum that makes the record's bytes sum to 0 modulo 256.
  std::string text;
  char field[8];
  for (size_t address = 0; address < words.size(); ++address) {
    // Bytes per word round up: 1 bit takes 1 byte, 33 bits 5, 130 bits 17.
    const int bytes = (words[address].width() + 7) / 8;
    std::vector<unsigned> record = {unsigned(bytes), unsigned(address >> 8), unsigned(address & 0xFF), 0u};
    for (int k = bytes - 1; k >= 0; --k)
      record.push_back((words[address].word(k / 4) >> (8 * (k % 4))) & 0xFFu);
    unsigned sum = 0;
    text += ":";
    for (unsigned byte : record) {
      sum += byte;
      std::snprintf(field, sizeof field, "%02X", byte);
      text += field;
    }
    // Example: one byte 5A at address 1 sums 01+00+01+00+5A = 5C, so the checksum is 0x100 - 0x5C
    // = A4; field holds the two digits, the newline and the terminator.
    std::snprintf(field, sizeof field, "%02X\n", (0x100u - (sum & 0xFFu)) & 0xFFu);
    text += field;
  }
  return text + ":00000001FF\n";
}

// byteena_a is declared connected only when there are several enables, so with one enable every
// write is whole.
void DeclareSyncRam(ModelHarness& h, int width, int byteEnables) {
  h.Param("operation_mode", "SINGLE_PORT");
  h.Param("width_a", width);
  h.Param("width_b", width);
  h.Param("widthad_a", 4);
  h.Param("numwords_a", 16);
  h.Param("width_byteena_a", byteEnables);
  h.Clock("clock0");
  h.Clock("clock1");
  h.Input("data_a", width);
  h.Input("address_a", 4);
  h.Input("wren_a", 1);
  h.Input("byteena_a", byteEnables, byteEnables > 1);
  h.Output("q_a", width);
  h.Output("q_b", width);
}

void WriteA(ModelHarness& h, uint32_t address, const NUVO_UINTEGER& data) {
  h.Set("address_a", address);
  h.Set("data_a", data);
  h.Set("wren_a", 1u);
  h.Cycle();
  h.Set("wren_a", 0u);
}

// Word 4 holds pattern 2 when pattern 3 is written over it, so that write's edge shows pattern 2
// under OLD_DATA and 3 under NEW_DATA_NO_NBE_READ with the single enable; the next plain read
// shows 3 in both.
TEST(MemoryWidthsTest, SyncRamWritesReadsAndReadsDuringWritesWholeWords) {
  for (const int width : kWidths) {
    for (const char* mode : {"OLD_DATA", "NEW_DATA_NO_NBE_READ"}) {
      SCOPED_TRACE(std::to_string(width) + " bits, " + mode);
      ModelHarness h("zmod_hemsyncram");
      h.Param("read_during_write_mode_port_a", mode);
      DeclareSyncRam(h, width, 1);
      h.Init();
      WriteA(h, 3, Pattern(width, 1));
      WriteA(h, 4, Pattern(width, 2));
      h.Set("address_a", 3u);
      h.Cycle();
      EXPECT_EQ(h.Hex("q_a"), Hex(Pattern(width, 1)));
      WriteA(h, 4, Pattern(width, 3)); // read during the write of the same word
      const bool old = std::string(mode) == "OLD_DATA";
      EXPECT_EQ(h.Hex("q_a"), Hex(Pattern(width, old ? 2 : 3)));
      h.Cycle();
      EXPECT_EQ(h.Hex("q_a"), Hex(Pattern(width, 3)));
    }
  }
}

TEST(MemoryWidthsTest, SyncRamByteEnablesAcrossTheWordBoundary) {
  for (const int width : kWidths) {
    // One enable per byte: 31 and 32 bits give 4, 33 gives 5, 64 gives 8, 65 gives 9 and 130 gives
    // 17; 1 bit gives 1 and is skipped.
    const int bytes = (width + 7) / 8;
    if (bytes < 2)
      continue; // a single enable covers the word
    SCOPED_TRACE(width);
    ModelHarness h("zmod_hemsyncram");
    h.Param("read_during_write_mode_port_a", "NEW_DATA_WITH_NBE_READ");
    DeclareSyncRam(h, width, bytes);
    h.Init();
    h.Set("byteena_a", NUVO_UINTEGER(~0u, bytes));
    const NUVO_UINTEGER first = Pattern(width, 4), second = Pattern(width, 5);
    WriteA(h, 7, first);
    h.Set("byteena_a", NUVO_UINTEGER(0x18u, bytes)); // bytes 3 and 4: bits 24 to 39
    WriteA(h, 7, second);
    // Only bits 24 to 39 take the second pattern, spanning the boundary between 32-bit words 0 and
    // 1; at 31 and 32 bits only byte 3 exists, so the loop stops at the width.
    NUVO_UINTEGER expected = first;
    for (int bit = 24; bit < 40 && bit < width; ++bit)
      expected.set_bit(bit, second.bit(static_cast<unsigned>(bit)));
    EXPECT_EQ(h.Hex("q_a"), Hex(expected));
    h.Cycle();
    EXPECT_EQ(h.Hex("q_a"), Hex(expected));
  }
}

TEST(MemoryWidthsTest, RomAndDualPortRamLoadWholeWordsFromTheFile) {
  ScratchDir scratch;
  for (const int width : kWidths) {
    SCOPED_TRACE(width);
    const std::vector<NUVO_UINTEGER> words = {Pattern(width, 6), Pattern(width, 7), Pattern(width, 8)};
    // Each width writes its own file, so no width reads words left by another.
    const std::string file = scratch.File("init" + std::to_string(width) + ".hex");
    std::ofstream(file) << HexFile(words);

    ModelHarness rom("zmod_hemsyncram");
    rom.Param("init_file", file.c_str());
    rom.Param("operation_mode", "ROM");
    DeclareSyncRam(rom, width, 1);
    rom.Init();
    ModelHarness ram("zmod_lpm_ram_dp");
    ram.Param("lpm_width", width);
    ram.Param("lpm_widthad", 3);
    ram.Param("lpm_numwords", 8);
    ram.Param("lpm_file", file.c_str());
    ram.Clock("rdclock");
    ram.Clock("wrclock");
    ram.Input("data", width);
    ram.Input("rdaddress", 3);
    ram.Input("wraddress", 3);
    ram.Input("wren", 1);
    ram.Output("q", width);
    ram.Init();
    for (uint32_t address = 0; address < 3; ++address) {
      rom.Set("address_a", address);
      rom.Cycle();
      EXPECT_EQ(rom.Hex("q_a"), Hex(words[address]));
      ram.Set("rdaddress", address);
      // The RAM reads through its default two stages, so each address needs two edges, while the
      // ROM shows its word after one.
      ram.Cycle(2);
      EXPECT_EQ(ram.Hex("q"), Hex(words[address]));
    }
  }
}

TEST(MemoryWidthsTest, DualPortRamWritesAndReadsWholeWords) {
  for (const int width : kWidths) {
    SCOPED_TRACE(width);
    ModelHarness h("zmod_lpm_ram_dp");
    h.Param("lpm_width", width);
    h.Param("lpm_widthad", 3);
    h.Param("lpm_numwords", 8);
    h.Clock("rdclock");
    h.Clock("wrclock");
    h.Input("data", width);
    h.Input("rdaddress", 3);
    h.Input("wraddress", 3);
    h.Input("wren", 1);
    h.Output("q", width);
    h.Init();
    h.Set("wren", 1u);
    for (uint32_t address = 0; address < 3; ++address) {
      h.Set("wraddress", address);
      h.Set("data", Pattern(width, 10 + address));
      h.Cycle();
    }
    h.Set("wren", 0u);
    for (uint32_t address = 0; address < 3; ++address) {
      h.Set("rdaddress", address);
      h.Cycle(2);
      EXPECT_EQ(h.Hex("q"), Hex(Pattern(width, 10 + address)));
    }
  }
}

TEST(MemoryWidthsTest, FifosGiveBackWholeWordsInOrder) {
  for (const int width : kWidths) {
    for (const bool dual : {false, true}) {
      SCOPED_TRACE(std::to_string(width) + (dual ? " bits, dual clock" : " bits, single clock"));
      ModelHarness h(dual ? "zmod_dcfifo" : "zmod_scfifo");
      h.Param("lpm_width", width);
      h.Param("lpm_widthu", 3);
      h.Param("lpm_numwords", 4);
      if (dual) {
        h.Clock("rdclk");
        h.Clock("wrclk");
      } else {
        h.Clock("clock");
      }
      h.Input("data", width);
      h.Input("wrreq", 1);
      h.Input("rdreq", 1);
      h.Output("q", width);
      h.Init();
      h.Set("rdreq", 0u);
      h.Set("wrreq", 1u);
      for (uint32_t k = 0; k < 3; ++k) {
        h.Set("data", Pattern(width, 20 + k));
        h.Cycle();
      }
      h.Set("wrreq", 0u);
      h.Set("rdreq", 1u);
      h.Cycle(); // the dual-clock read side sees the last write one edge late
      std::vector<std::string> read;
      for (uint32_t k = 0; k < 3; ++k) {
        read.push_back(h.Hex("q"));
        h.Cycle();
      }
      // The three words come back whole and in the order written, for both FIFOs.
      EXPECT_EQ(read,
                (std::vector<std::string>{Hex(Pattern(width, 20)), Hex(Pattern(width, 21)), Hex(Pattern(width, 22))}));
    }
  }
}

} // namespace
