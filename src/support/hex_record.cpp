/*
 * Parses Intel HEX records one line at a time. ReadHexLine supplies lines of any length from a
 * stream. ParseHexRecord decodes the fixed fields as pairs of hex digits and checks that the line
 * is long enough for the declared byte count before reading data. It accepts a record only when
 * the checksum makes the byte sum zero modulo 256.
 */
#include "support/hex_record.h"

#include <cstring>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// The byte written as two digits at text; -1 when either is not a hex digit.
int HexByte(const char* text) {
  const int high = HexDigit(text[0]);
  const int low = HexDigit(text[1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The line's length, counting no further than limit.
size_t LengthUpTo(const char* line, size_t limit) { return ::strnlen(line, limit); }

} // namespace

int ParseHexRecord(const char* line, unsigned char* data, int* address, int* count, int* type) {
  *count = 0;
  constexpr size_t kShortest = 11; // ':' + count, address, type and checksum
  // Counting only up to the needed length keeps a long line from being scanned whole.
  if (line == nullptr || line[0] != ':' || LengthUpTo(line, kShortest) < kShortest)
    return 0;
  const int length = HexByte(line + 1);
  if (length < 0)
    return 0;
  // A count byte of 0x10, for example, needs 2*16 + 11 = 43 characters.
  const size_t needed = 2 * static_cast<size_t>(length) + kShortest;
  if (LengthUpTo(line, needed) < needed)
    return 0;

  const int addressHigh = HexByte(line + 3);
  const int addressLow = HexByte(line + 5);
  const int recordType = HexByte(line + 7);
  if (addressHigh < 0 || addressLow < 0 || recordType < 0)
    return 0;
  unsigned sum = static_cast<unsigned>(length + addressHigh + addressLow + recordType);
  const char* field = line + 9;
  for (int k = 0; k < length; ++k, field += 2) {
    const int byte = HexByte(field);
    if (byte < 0)
      return 0;
    data[k] = static_cast<unsigned char>(byte);
    sum += static_cast<unsigned>(byte);
  }
  const int checksum = HexByte(field);
  // Bytes 02 00 00 04 00 01 sum to 0x07, so only the checksum 0xF9 makes the low byte zero.
  if (checksum < 0 || ((sum + static_cast<unsigned>(checksum)) & 0xFFu) != 0)
    return 0;

  *address = addressHigh * 256 + addressLow;
  *type = recordType;
  *count = length;
  return 1;
}

bool ReadHexLine(std::FILE* file, std::string& line) {
  line.clear();
  int c = 0;
  bool readAny = false;
  while ((c = std::getc(file)) != EOF) {
    readAny = true;
    if (c == '\n')
      break;
    line.push_back(static_cast<char>(c));
  }
  if (std::ferror(file))
    return false;
  // A stream already at its end reads nothing, while an empty line still read its line feed and
  // counts as a line.
  if (!readAny)
    return false;
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  return true;
}
