// The stimulus table of `tamsil run`: a CSV file whose header names inputs and
// whose rows give one step's values each.
#pragma once

#include <string>
#include <vector>

struct StimulusTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows; // cells as written, blanks trimmed
};

// Reads the file; blank lines are skipped, a row may be shorter than the header
// (its missing cells hold their inputs), not longer.
bool ReadStimulus(const std::string& path, StimulusTable* table, std::string* error);

// One cell, ready to write.
struct StimulusValue {
  // Number: exact in a double, written through the port formatter. Decimal: an
  // integer too large for that, written bit for bit at the input's width.
  enum class Kind { Held, Number, Hex, Decimal };
  Kind kind = Kind::Held;
  double number = 0.0;
  std::string hexDigits;     // without "0x", most significant first
  std::string decimalDigits; // Decimal: the magnitude, without sign
  bool negative = false;     // Decimal: a '-' was written
};

// An empty cell holds the input; "0x..." is a hex bit pattern of 4 bits per digit;
// anything else must be a decimal number, with a fraction only when fractions
// are allowed (a fixed-point input). Integers of any size are kept exactly.
bool ParseStimulusValue(const std::string& cell, bool allowFraction, StimulusValue* value, std::string* error);
