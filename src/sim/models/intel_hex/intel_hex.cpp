/*
 * Reads Intel HEX text into a global byte image (LoadHexFile) or into one number per line
 * (CIntelHex), and writes a range of the image back out as records (SaveHexCommand). Writing goes
 * through WriteHexRecord, which gathers consecutive bytes into one static pending record across
 * calls. A final call with the flush flag emits that record and the end-of-file record, then
 * closes the file. All messages go to the console.
 */
#include "sim/models/intel_hex/intel_hex.h"

#include "support/console.h"
#include "support/hex_record.h"
#include "support/regular_file.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

// LoadHexFile fills it by record address and SaveHexCommand reads it; bytes no record touched keep
// their earlier values, zero at start.
unsigned char HexMemoryImage[kHexMemoryImageSize];

namespace {

UniqueFile OpenForReading(const char* path) { return UniqueFile(OpenRegularFile(path, FileAccess::Read)); }

// The data field of a line (after ':', count, address and type, before the
// two checksum digits) read as a number the way strtol would, held to 32 bits.
int32_t DataFieldValue(const std::string& line) {
  // Nine characters come first: the colon, two count digits, four address digits and two type
  // digits.
  constexpr size_t kDataStart = 9;
  // For example, ":02000000ABCD12" (15 characters) gives the field "ABCD", read as 0xABCD. Lines
  // under 12 characters, with no data character, give 0.
  if (line.size() < kDataStart + 2 + 1)
    return 0;
  const std::string field = line.substr(kDataStart, line.size() - 2 - kDataStart);
  const long long value = std::strtoll(field.c_str(), nullptr, 16);
  // strtoll saturates on overflow; these clamps then bring a long field such as "FFFFFFFFFF" down
  // to INT32_MAX.
  if (value > INT32_MAX)
    return INT32_MAX;
  if (value < INT32_MIN)
    return INT32_MIN;
  return static_cast<int32_t>(value);
}

} // namespace

// Stays empty on a null path or a file that won't open; every line ReadHexLine yields adds a
// value, whatever its record type.
CIntelHex::CIntelHex(const char* path) {
  if (path == nullptr)
    return;
  const UniqueFile file = OpenForReading(path);
  if (!file)
    return;
  std::string line;
  while (ReadHexLine(file.get(), line))
    values_.push_back(DataFieldValue(line));
}

void LoadHexFile(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    ConsolePrintf("   Can't load a file without the filename.");
    ConsolePrintf("  '?' for help\n");
    return;
  }
  UniqueFile file = OpenForReading(path);
  if (!file) {
    ConsolePrintf("   Can't open file '%s' for reading.\n", path);
    return;
  }

  unsigned char data[kHexRecordMaxBytes];
  long long stored = 0;
  long long lineNumber = 0;
  // Inverted bounds, so the first data record sets both; with no data records the summary prints
  // these starting values.
  int lowest = kHexMemoryImageSize;
  int highest = 0;
  std::string line;
  while (ReadHexLine(file.get(), line)) {
    ++lineNumber;
    int address = 0;
    int count = 0;
    int type = 0;
    // A record that would run past the image is refused whole.
    if (!ParseHexRecord(line.c_str(), data, &address, &count, &type) ||
        (type == kHexRecordData && address + count > kHexMemoryImageSize)) {
      ConsolePrintf("   Error: '%s', line: %lld\n", path, lineNumber);
      // A bad line is reported by its 1-based number and skipped; reading goes on.
      continue;
    }
    // Only the end-of-file record prints the summary; a file without one keeps the bytes it stored
    // but reports nothing.
    if (type == kHexRecordEndOfFile) {
      file.reset();
      ConsolePrintf("   Loaded %lld bytes between:", stored);
      ConsolePrintf(" %04X to %04X\n", static_cast<unsigned>(lowest), static_cast<unsigned>(highest));
      return;
    }
    // Records other than data are skipped and do not change the addresses of later records.
    if (type != kHexRecordData || count == 0)
      continue;
    for (int k = 0; k < count; ++k)
      HexMemoryImage[address + k] = data[k];
    // Overlapping records are counted again in stored.
    stored += count;
    if (address < lowest)
      lowest = address;
    // Count 4 at 0x0100 sets highest to 0x0103, the last byte written.
    if (address + count - 1 > highest)
      highest = address + count - 1;
  }
}

namespace {

// One field of the save command: optional blanks, an optional sign and "0x",
// then at least one hexadecimal digit. Advances text past it.
bool ReadHexField(const char*& text, unsigned* value) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p)))
    ++p;
  bool negative = false;
  if (*p == '+' || *p == '-')
    negative = *p++ == '-';
  // "0x" is skipped only when a hex digit follows, so "0xg" reads as 0 and leaves "xg" as the
  // rest.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2])))
    p += 2;
  if (!std::isxdigit(static_cast<unsigned char>(*p)))
    return false;
  unsigned result = 0;
  for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    result = result * 16u + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
  }
  *value = negative ? 0u - result : result;
  text = p;
  return true;
}

// The next blank-delimited word; empty when none is left.
std::string ReadWord(const char*& text) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p)))
    ++p;
  const char* start = p;
  while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p)))
    ++p;
  text = p;
  return std::string(start, p);
}

void PrintSaveUsage() {
  ConsolePrintf("   Invalid addresses or filename,\n");
  ConsolePrintf("    usage: S begin_addr end_addr filename\n");
  ConsolePrintf("    the addresses must be hexidecimal format\n");
}

} // namespace

void SaveHexCommand(const char* command) {
  // The first character, the command letter, is skipped unread: "S 100 1FF out.hex" gives begin
  // 0x100, end 0x1FF and name "out.hex".
  const char* text = command == nullptr || command[0] == '\0' ? "" : command + 1;
  while (std::isspace(static_cast<unsigned char>(*text)))
    ++text;
  if (*text == '\0') {
    ConsolePrintf("   Must specify address range and filename\n");
    return;
  }
  unsigned begin = 0;
  unsigned end = 0;
  std::string name;
  if (!ReadHexField(text, &begin) || !ReadHexField(text, &end) || (name = ReadWord(text)).empty()) {
    PrintSaveUsage();
    return;
  }
  // Only the low 16 bits are kept, so 0x12345 becomes 0x2345.
  begin &= 0xFFFFu;
  end &= 0xFFFFu;
  // Equal addresses pass and write one byte.
  if (begin > end) {
    ConsolePrintf("   Begin address must be less than end address.\n");
    return;
  }
  std::FILE* file = OpenRegularFile(name, FileAccess::CreateOrTruncate);
  if (file == nullptr) {
    ConsolePrintf("   Can't open '%s' for writing.\n", name.c_str());
    return;
  }

  bool failed = false;
  // An int counter, so that an end address of FFFF still ends the loop.
  for (int address = static_cast<int>(begin); address <= static_cast<int>(end) && !failed; ++address)
    failed = WriteHexRecord(file, HexMemoryImage[address], address, false);
  // The flush closes the file, also after a failed write.
  failed = WriteHexRecord(file, 0, 0, true) || failed;
  if (failed) {
    ConsolePrintf("   Error writing '%s'.\n", name.c_str());
    return;
  }
  ConsolePrintf("Memory %04X to %04X written to '%s'\n", begin, end, name.c_str());
}

namespace {

// Carries the bytes gathered so far from one WriteHexRecord call to the next; last is the most
// recent address, and started means a run is open since the last flush.
struct PendingRecord {
  int start = 0;
  int count = 0;
  unsigned char bytes[32] = {};
  int last = 0;
  bool started = false;
};

PendingRecord& Pending() {
  static PendingRecord pending;
  return pending;
}

// The pending bytes as one data record; its checksum covers its own start address.
bool EmitPending(std::FILE* file, const PendingRecord& record) {
  // The checksum is the two's complement of count, both address bytes and the data: start 0x0100,
  // count 1 and byte 0x12 sum to 0x14, giving 0xEC.
  unsigned sum = static_cast<unsigned>(((record.start >> 8) & 0xFF) + (record.start & 0xFF) + record.count);
  bool failed = std::fprintf(file, ":%02X%04X00", static_cast<unsigned>(record.count),
                             static_cast<unsigned>(record.start & 0xFFFF)) < 0;
  for (int k = 0; k < record.count; ++k) {
    sum += record.bytes[k];
    failed = std::fprintf(file, "%02X", static_cast<unsigned>(record.bytes[k])) < 0 || failed;
  }
  failed = std::fprintf(file, "%02X\n", (0u - sum) & 0xFFu) < 0 || failed;
  return failed;
}

} // namespace

bool WriteHexRecord(std::FILE* file, int byte, int address, bool flush) {
  if (file == nullptr)
    return true;
  PendingRecord& record = Pending();
  if (!record.started) {
    record.start = address;
    record.count = 0;
    record.last = address - 1;
    record.started = true;
  }
  bool failed = false;
  const int capacity = static_cast<int>(sizeof record.bytes);
  // A record goes out when the address breaks the run, the 32 bytes are full, or a flush comes:
  // addresses 5, 6, 8 emit two bytes at 5, then open a record at 8.
  if (record.count > 0 && (address != record.last + 1 || record.count == capacity || flush)) {
    failed = EmitPending(file, record);
    record.count = 0;
  }
  if (record.count == 0)
    record.start = address;
  if (flush) {
    // A failed write does not stop the end record, the error check or fclose.
    failed = std::fputs(":00000001FF\n", file) < 0 || failed;
    failed = std::ferror(file) != 0 || failed;
    failed = std::fclose(file) != 0 || failed;
    // Cleared so the next call opens a fresh record at its own address.
    record.started = false;
    return failed;
  }
  record.bytes[record.count++] = static_cast<unsigned char>(byte & 0xFF);
  record.last = address;
  return failed;
}
