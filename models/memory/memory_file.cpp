/*
 * Turns an Intel HEX file into words for the caller's store callback. Lines come from ReadHexLine
 * and are parsed by ParseHexRecord; extended segment and linear records set a base that is added
 * to each later data record's address. Each data record is cut into words of the rounded-up byte
 * width, most significant byte first. Problems print a notice and skip the line, or give up on the
 * whole file; reading stops at an end-of-file record or the end of input.
 */
#include "memory/memory_file.h"

#include "support/hex_record.h"
#include "support/regular_file.h"

#include <cstdio>

namespace MemoryModel {

namespace {

// Our libraries cannot reach the simulator's console: they print on standard output.
void Notice(const char* library, const std::string& path, const std::string& text) {
  std::printf("%s: initialization file '%s': %s\n", library, path.c_str(), text.c_str());
  std::fflush(stdout);
}

// For width 12 and bytes 0x0A, 0xBC: byte 0 lands at bits 8..11 and byte 1 at bits 0..7, giving
// 0xABC; bits at or above width are dropped.
NUVO_UINTEGER WordFromBytes(const unsigned char* bytes, int count, int width) {
  NUVO_UINTEGER word(0u, width);
  // The last byte is the least significant.
  for (int k = 0; k < count; ++k) {
    const int low = 8 * (count - 1 - k);
    for (int bit = 0; bit < 8 && low + bit < width; ++bit) {
      if ((bytes[k] >> bit) & 1u)
        word.set_bit(low + bit, 1);
    }
  }
  return word;
}

} // namespace

void LoadMemoryFile(const std::string& path, int wordWidth, int64_t numWords, const char* library,
                    const std::function<void(int64_t, const NUVO_UINTEGER&)>& store) {
  int64_t size = 0;
  const UniqueFile file(OpenRegularFile(path, FileAccess::Read, &size));
  if (!file) {
    Notice(library, path, "not a regular file that can be read; the memory starts at 0");
    return;
  }
  if (size > kMaxMemoryFileBytes) {
    Notice(library, path, "larger than 64 MiB; not read, the memory starts at 0");
    return;
  }
  // Width 12 takes 2 bytes per word.
  const int bytesPerWord = (wordWidth + 7) / 8;
  int64_t base = 0;
  long long lineNumber = 0;
  unsigned char data[kHexRecordMaxBytes];
  std::string line;
  while (ReadHexLine(file.get(), line)) {
    ++lineNumber;
    const std::string where = "line " + std::to_string(lineNumber);
    int address = 0;
    int count = 0;
    int type = 0;
    if (!ParseHexRecord(line.c_str(), data, &address, &count, &type)) {
      Notice(library, path, where + " is not a valid Intel HEX record; skipped");
      continue;
    }
    if (type == kHexRecordEndOfFile)
      return;
    if (type == kHexRecordExtendedSegment || type == kHexRecordExtendedLinear) {
      if (count != 2) {
        Notice(library, path, where + " is an address record without two bytes; skipped");
        continue;
      }
      // Bytes 0x12, 0x34 make 0x1234: a segment base of 0x12340 or a linear base of 0x12340000,
      // counted in words, not bytes.
      const int64_t value = data[0] * 256 + data[1];
      base = type == kHexRecordExtendedSegment ? value * 16 : value << 16;
      continue;
    }
    if (type != kHexRecordData)
      continue; // start addresses mean nothing to a memory
    if (count % bytesPerWord != 0) {
      Notice(library, path, where + " does not hold whole words; skipped");
      continue;
    }
    const int words = count / bytesPerWord;
    const int64_t first = base + address;
    // One word past the end rejects the whole record, not only the words beyond it.
    if (first + words > numWords) {
      Notice(library, path, where + " lies outside the memory; skipped");
      continue;
    }
    for (int w = 0; w < words; ++w)
      store(first + w, WordFromBytes(data + w * bytesPerWord, bytesPerWord, wordWidth));
  }
}

} // namespace MemoryModel
