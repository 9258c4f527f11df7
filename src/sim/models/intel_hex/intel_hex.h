// Memory contents in the Intel HEX text format. Two independent pieces: the
// class CIntelHex turns a file into a list of numbers, one per line; and the
// routines around one process-wide 64 KiB memory image load a file into it and
// save an address range of it. The routines report on the console, never
// through the message queue, and return nothing to their caller.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

class CIntelHex {
public:
  CIntelHex() = default;
  // Reads the file: per line, the data field before the checksum read as one
  // hexadecimal number (any record type; the end record gives 0). A file that
  // cannot be opened leaves the list empty, silently.
  explicit CIntelHex(const char* path);
  virtual ~CIntelHex() = default;

  const std::vector<int32_t>& Values() const { return values_; }

private:
  std::vector<int32_t> values_;
};

inline constexpr int kHexMemoryImageSize = 65536;
// One byte per 16-bit address; written by LoadHexFile, read by SaveHexCommand.
extern unsigned char HexMemoryImage[kHexMemoryImageSize];

// Stores the data records of a file in HexMemoryImage and reports what it did.
void LoadHexFile(const char* path);

// "S begin_addr end_addr filename": writes that inclusive address range of
// HexMemoryImage as a HEX file (the first character is the command letter).
void SaveHexCommand(const char* command);

// Adds one byte to the pending record, writing records of up to 32 bytes as
// they fill or when the addresses stop being consecutive. flush writes what is
// pending and the end record, and closes the file. True when a write or the
// close failed.
bool WriteHexRecord(std::FILE* file, int byte, int address, bool flush);
