// One Intel HEX record: ':', byte count, 16-bit address, record type, the data
// bytes and a checksum, each byte as two hexadecimal digits; the checksum makes
// the 8-bit sum of all the record's bytes zero.
//
// This unit depends on the standard library only, so that our model libraries
// read their initialisation files with the same strict parser as the simulator.
#pragma once

#include <cstdio>
#include <string>

inline constexpr int kHexRecordMaxBytes = 255;

enum HexRecordType {
  kHexRecordData = 0,
  kHexRecordEndOfFile = 1,
  kHexRecordExtendedSegment = 2,
  kHexRecordExtendedLinear = 4,
};

// 1 when line holds a valid record, else 0. Every field must be exactly its
// hexadecimal digits; characters after the checksum are ignored. *count is 0
// until the record proves valid; data must hold kHexRecordMaxBytes bytes.
int ParseHexRecord(const char* line, unsigned char* data, int* address, int* count, int* type);

// Reads the next line, of any length, into line without its line feed and then
// without one trailing return. False at end of file with nothing left to read,
// or on a read error; a last line without a line feed is still returned.
bool ReadHexLine(std::FILE* file, std::string& line);
