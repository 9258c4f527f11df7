// The stimulus table of `tamsil run`: a CSV file whose header names inputs and
// whose rows give one step's values each.
#pragma once

#include <string>
#include <vector>

#include "support/regular_file.h"

// Reads the file a row at a time, as the run needs the rows, so memory does not
// grow with the file's length. Blank lines are skipped; a row may be shorter
// than the header (its missing cells hold their inputs), not longer.
class StimulusReader {
public:
  // Opens the file (regular files only) and reads the header row, which may
  // follow a UTF-8 byte-order mark. False with a reason.
  bool Open(const std::string& path, std::string* error);

  const std::vector<std::string>& Columns() const { return columns_; }
  // The next row's cells (blanks trimmed); false at the end of the file, or on
  // an error, with *error then set.
  bool NextRow(std::vector<std::string>* cells, std::string* error);
  // True once NextRow has found the end of the file.
  bool AtEnd() const { return atEnd_; }
  // "path:line", where the row last read stands.
  std::string Where() const;

private:
  bool NextLine(std::string* line, std::string* error);
  bool Fill(std::string* error);

  std::string path_;
  UniqueFile file_;
  std::vector<char> buffer_;
  size_t position_ = 0;
  size_t filled_ = 0;
  bool atEnd_ = false;
  long long lineNumber_ = 0;
  std::vector<std::string> columns_;
};

// One cell, ready to write.
struct StimulusValue {
  enum class Kind { Held, Hex, Decimal };
  Kind kind = Kind::Held;
  std::string hexDigits;     // Hex: without "0x", most significant first
  std::string decimalDigits; // Decimal: every digit, without sign and point
  int decimals = 0;          // Decimal: how many of the digits follow the point
  bool negative = false;     // Decimal: a '-' was written
  // Decimal: an integer that a double holds exactly, or a fraction; number is
  // then its value, which an input of up to 64 bits takes through the library's
  // number write and formatter.
  bool inDouble = false;
  double number = 0.0;
};

// An empty cell holds the input; "0x..." is a hex bit pattern of 4 bits per digit;
// anything else must be a decimal number, with a fraction only when fractions
// are allowed (a fixed-point input). Integers of any size are kept exactly.
bool ParseStimulusValue(const std::string& cell, bool allowFraction, StimulusValue* value, std::string* error);
