/*
 * Tests the Intel HEX support: ParseHexRecord on hand-built records, LoadHexFile filling the
 * global HexMemoryImage and reporting on the console, SaveHexCommand parsing "S begin end file"
 * and writing 32-byte records, and CIntelHex reading each line as one number. The image is shared
 * global state, so the fixture zeroes it before each test. Console output is captured, and each
 * Take is compared with just the step before it.
 */
#include "sim/models/intel_hex/intel_hex.h"

#include "common/scratch_dir.h"
#include "support/console.h"
#include "support/hex_record.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// A record written out by hand, checksum included.
std::string Record(int address, int type, const std::vector<int>& bytes) {
  // Sixteen bytes hold the nine-character ":CCAAAATT" head plus its terminator.
  char text[16];
  std::snprintf(text, sizeof text, ":%02X%04X%02X", static_cast<unsigned>(bytes.size()), static_cast<unsigned>(address),
                static_cast<unsigned>(type));
  std::string line = text;
  // The checksum is the two's complement of the low byte of the sum of count, both address bytes,
  // type and data. For {1, 2, 3} at 0x10, the sum is 3 + 0x10 + 6 = 0x19, and (0 − 0x19) & 0xFF =
  // 0xE7, giving ":03001000010203E7".
  unsigned sum = static_cast<unsigned>(bytes.size() + (address >> 8) + (address & 0xFF) + type);
  for (int byte : bytes) {
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(byte));
    line += text;
    sum += static_cast<unsigned>(byte);
  }
  std::snprintf(text, sizeof text, "%02X", (0u - sum) & 0xFFu);
  return line + text;
}

std::vector<int> Ramp(int count, int first) {
  std::vector<int> bytes;
  for (int k = 0; k < count; ++k)
    bytes.push_back((first + k) & 0xFF);
  return bytes;
}

// Binary mode writes "\r\n" exactly as given.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// valid is the expected return value. count is checked on every line, and address and type only on
// lines that parse.
struct ParseCase {
  const char* what;
  std::string line;
  int valid;
  int count;
  int address;
  int type;
};

TEST(HexRecordTest, ParsesOnlyWellFormedRecords) {
  const std::string full = Record(0x1234, 0, Ramp(255, 7));
  // 1 colon + 2 count + 4 address + 2 type + 510 data + 2 checksum digits = 521.
  ASSERT_EQ(full.size(), 521u);
  std::string badSum = Record(0x0010, 0, {1, 2, 3});
  badSum.back() = badSum.back() == '0' ? '1' : '0';
  std::string nonHexData = Record(0x0010, 0, {0xAB, 0xCD});
  // Index 11 is the first digit of the second data byte: data starts at 9, so "AB" is 9–10 and
  // "CD" begins at 11.
  nonHexData[11] = 'G';
  const ParseCase cases[] = {
      {"a small data record", Record(0x0010, 0, {1, 2, 3}), 1, 3, 0x10, 0},
      {"lower-case digits, well formed", ":03001000010203e7", 1, 3, 0x10, 0},
      {"255 data bytes", full, 1, 255, 0x1234, 0},
      {"the end record", ":00000001FF", 1, 0, 0, 1},
      {"text after the checksum", ":00000001FF trailing", 1, 0, 0, 1},
      {"a bad checksum", badSum, 0, 0, 0, 0},
      {"no colon", "00000001FF", 0, 0, 0, 0},
      {"shorter than any record", ":00000001F", 0, 0, 0, 0},
      {"shorter than its count", Record(0, 0, Ramp(4, 0)).substr(0, 18), 0, 0, 0, 0},
      {"255 bytes announced, one short", full.substr(0, 520), 0, 0, 0, 0},
      {"a non-hex count", ":G0000001FF", 0, 0, 0, 0},
      {"a non-hex address", ":00X00001FF", 0, 0, 0, 0},
      {"a non-hex data digit", nonHexData, 0, 0, 0, 0},
      {"a sign inside a field", ":0+000001FF", 0, 0, 0, 0},
      {"empty", "", 0, 0, 0, 0},
  };
  for (const ParseCase& c : cases) {
    unsigned char data[kHexRecordMaxBytes];
    int address = -1;
    int count = -1;
    int type = -1;
    EXPECT_EQ(ParseHexRecord(c.line.c_str(), data, &address, &count, &type), c.valid) << c.what;
    // The counters start at −1, so a rejected line must set count to 0.
    EXPECT_EQ(count, c.count) << c.what;
    if (c.valid == 1) {
      EXPECT_EQ(address, c.address) << c.what;
      EXPECT_EQ(type, c.type) << c.what;
    }
  }
  unsigned char data[kHexRecordMaxBytes];
  int address = 0;
  int count = 0;
  int type = 0;
  ASSERT_EQ(ParseHexRecord(full.c_str(), data, &address, &count, &type), 1);
  EXPECT_EQ(data[0], 7);
  EXPECT_EQ(data[254], (7 + 254) & 0xFF);
}

class IntelHexTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.Path().empty());
    // Checks that untouched addresses still read 0 depend on this clearing.
    std::memset(HexMemoryImage, 0, sizeof HexMemoryImage);
  }

  ScratchDir scratch;
  ConsoleCapture console;
};

// 2 + 255 bytes = 257. The type-4 record is skipped, and the highest address is 0x2000 + 254 =
// 0x20FE.
TEST_F(IntelHexTest, LoadStoresDataRecordsAndReportsTheRange) {
  const std::string path = scratch.File("data.hex");
  // CRLF line ends, a type the loader skips, and a 255-byte record.
  WriteText(path, Record(0x0100, 0, {0xDE, 0xAD}) + "\r\n" + Record(0, 4, {0, 0}) + "\r\n" +
                      Record(0x2000, 0, Ramp(255, 0)) + "\r\n:00000001FF\r\n" + Record(0x10, 0, {9}) + "\r\n");
  LoadHexFile(path.c_str());
  EXPECT_EQ(console.Take(), "   Loaded 257 bytes between: 0100 to 20FE\n");
  EXPECT_EQ(HexMemoryImage[0x100], 0xDE);
  EXPECT_EQ(HexMemoryImage[0x101], 0xAD);
  EXPECT_EQ(HexMemoryImage[0x20FE], 254);
  EXPECT_EQ(HexMemoryImage[0x10], 0) << "nothing after the end record is read";
}

TEST_F(IntelHexTest, LoadRefusesBadLinesAndRecordsPastTheImage) {
  const std::string path = scratch.File("bad.hex");
  // A record reaching 0x10000 is refused whole; one ending at 0xFFFF is kept.
  WriteText(path,
            Record(0xFFF0, 0, Ramp(17, 1)) + "\n" + "garbage\n" + Record(0xFFFE, 0, {5, 6}) + "\n" + ":00000001FF");
  LoadHexFile(path.c_str());
  EXPECT_EQ(console.Take(), "   Error: '" + path + "', line: 1\n" + "   Error: '" + path + "', line: 2\n" +
                                "   Loaded 2 bytes between: FFFE to FFFF\n");
  EXPECT_EQ(HexMemoryImage[0xFFF0], 0);
  EXPECT_EQ(HexMemoryImage[0xFFFF], 6);
}

// Without an end record nothing is reported at all.
TEST_F(IntelHexTest, LoadWithoutEndRecordOrDataReportsAsSpecified) {
  const std::string noEnd = scratch.File("noend.hex");
  WriteText(noEnd, Record(0x0040, 0, {1, 2}) + "\n");
  LoadHexFile(noEnd.c_str());
  EXPECT_EQ(console.Take(), "");
  EXPECT_EQ(HexMemoryImage[0x41], 2) << "the data was still stored";

  const std::string onlyEnd = scratch.File("empty.hex");
  WriteText(onlyEnd, ":00000001FF\n");
  LoadHexFile(onlyEnd.c_str());
  // With no data stored, the range prints as 10000 to 0000.
  EXPECT_EQ(console.Take(), "   Loaded 0 bytes between: 10000 to 0000\n");
}

TEST_F(IntelHexTest, LoadReportsAMissingNameOrFile) {
  LoadHexFile("");
  EXPECT_EQ(console.Take(), "   Can't load a file without the filename.  '?' for help\n");
  const std::string missing = scratch.File("missing.hex");
  LoadHexFile(missing.c_str());
  EXPECT_EQ(console.Take(), "   Can't open file '" + missing + "' for reading.\n");
  LoadHexFile(scratch.Path().c_str());
  // A directory fails to open just like a missing file.
  EXPECT_EQ(console.Take(), "   Can't open file '" + scratch.Path() + "' for reading.\n") << "a directory";
}

// Sixteen bytes fit in one record, followed by the end record.
TEST_F(IntelHexTest, SaveWritesThirtyTwoByteRecordsBrokenAtTheRangeEnd) {
  for (int a = 0x10; a <= 0x1F; ++a)
    HexMemoryImage[a] = static_cast<unsigned char>(a);
  const std::string path = scratch.File("small.hex");
  SaveHexCommand(("S 10 1F " + path).c_str());
  EXPECT_EQ(console.Take(), "Memory 0010 to 001F written to '" + path + "'\n");
  EXPECT_EQ(ReadText(path), Record(0x10, 0, Ramp(16, 0x10)) + "\n:00000001FF\n");
}

// 0xFF80–0xFFFF is 128 bytes, i.e. four 32-byte records. Values from a × 7 + 3 are truncated to a
// byte.
TEST_F(IntelHexTest, SaveThenLoadRoundTripsARangeEndingAtFFFF) {
  for (int a = 0xFF80; a < kHexMemoryImageSize; ++a)
    HexMemoryImage[a] = static_cast<unsigned char>(a * 7 + 3);
  std::vector<unsigned char> saved(HexMemoryImage + 0xFF80, HexMemoryImage + kHexMemoryImageSize);
  const std::string path = scratch.File("top.hex");
  SaveHexCommand(("S FF80 FFFF " + path).c_str());
  EXPECT_EQ(console.Take(), "Memory FF80 to FFFF written to '" + path + "'\n");
  // Each record carries a checksum over its own start address.
  std::ifstream in(path);
  std::string line;
  int records = 0;
  while (std::getline(in, line)) {
    unsigned char data[kHexRecordMaxBytes];
    int address = 0;
    int count = 0;
    int type = 0;
    EXPECT_EQ(ParseHexRecord(line.c_str(), data, &address, &count, &type), 1) << line;
    ++records;
  }
  EXPECT_EQ(records, 5) << "four records of 32 bytes and the end record";

  std::memset(HexMemoryImage, 0, sizeof HexMemoryImage);
  LoadHexFile(path.c_str());
  EXPECT_EQ(console.Take(), "   Loaded 128 bytes between: FF80 to FFFF\n");
  EXPECT_EQ(std::vector<unsigned char>(HexMemoryImage + 0xFF80, HexMemoryImage + kHexMemoryImageSize), saved);
}

// A begin of 10020 after an end of 1F is reported as a range order error. A directory cannot be
// opened for writing.
TEST_F(IntelHexTest, SaveCommandErrors) {
  const std::string usage = "   Invalid addresses or filename,\n    usage: S begin_addr end_addr filename\n"
                            "    the addresses must be hexidecimal format\n";
  struct {
    std::string command;
    std::string output;
  } cases[] = {
      {"S", "   Must specify address range and filename\n"},
      {"S   ", "   Must specify address range and filename\n"},
      {"S 10 20", usage},
      {"S zz 20 out.hex", usage},
      {"S 20 10 out.hex", "   Begin address must be less than end address.\n"},
      {"S 10020 1F out.hex", "   Begin address must be less than end address.\n"},
      {"S 0 1 " + scratch.Path(), "   Can't open '" + scratch.Path() + "' for writing.\n"},
  };
  for (const auto& c : cases) {
    SaveHexCommand(c.command.c_str());
    EXPECT_EQ(console.Take(), c.output) << c.command;
  }
}

// "S42" with no space after S and a "0x" prefix are both accepted. Equal begin and end addresses
// save one byte.
TEST_F(IntelHexTest, SaveTakesALongNameAndEqualAddresses) {
  const std::string path = scratch.File(std::string(240, 'n') + ".hex");
  HexMemoryImage[0x42] = 0x99;
  SaveHexCommand(("S42 0x42 " + path).c_str());
  EXPECT_EQ(console.Take(), "Memory 0042 to 0042 written to '" + path + "'\n");
  EXPECT_EQ(ReadText(path), Record(0x42, 0, {0x99}) + "\n:00000001FF\n");
}

TEST_F(IntelHexTest, AFailedWriteIsReportedInsteadOfSuccess) {
  // Cap the file size so the writes fail once the buffer reaches the file.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ is ignored so that going over the cap makes the write fail instead of ending the
  // process. The limit and the handler are restored straight after the save.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // A full-image save is far longer than 100 bytes, so it cannot fit under the cap.
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string path = scratch.File("capped.hex");
  SaveHexCommand(("S 0 FFFF " + path).c_str());
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(console.Take(), "   Error writing '" + path + "'.\n");

  // The writer starts afresh after the failure.
  SaveHexCommand(("S 10 1F " + path).c_str());
  EXPECT_EQ(console.Take(), "Memory 0010 to 001F written to '" + path + "'\n");
}

// Two data bytes read as 0x1234, and five 0xFF bytes are too big for 32 bits and read as
// INT32_MAX. The end record reads 0, and the last line is read despite having no line end. A
// missing file and the default constructor both give no values, and nothing is printed.
TEST_F(IntelHexTest, CIntelHexReadsEveryLineAsOneNumber) {
  const std::string path = scratch.File("words.hex");
  // CRLF, a record without a line end at the end, a value too big for 32 bits.
  WriteText(path, Record(0, 0, {0x12, 0x34}) + "\r\n" + Record(1, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + "\n" +
                      ":00000001FF\n" + Record(2, 0, {0x00, 0x2A}));
  const CIntelHex hex(path.c_str());
  EXPECT_EQ(hex.Values(), (std::vector<int32_t>{0x1234, INT32_MAX, 0, 0x2A}));
  EXPECT_TRUE(CIntelHex(scratch.File("missing.hex").c_str()).Values().empty());
  EXPECT_TRUE(CIntelHex().Values().empty());
  EXPECT_EQ(console.Text(), "") << "nothing is reported";
}

} // namespace
