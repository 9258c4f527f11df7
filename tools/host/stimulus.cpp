#include "host/stimulus.h"

#include "host/text_fields.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace {

// Integers up to 2^53 in magnitude are exact in a double.
constexpr long long kExactLimit = 9007199254740992LL;

bool IsHexDigits(const std::string& text) {
  if (text.empty())
    return false;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      return false;
  }
  return true;
}

// [+-]digits[.digits] or [+-].digits; sets hasFraction when a '.' appears.
bool IsDecimal(const std::string& text, bool* hasFraction) {
  size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  bool digits = false;
  *hasFraction = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
      continue;
    }
    if (c != '.' || *hasFraction)
      return false;
    *hasFraction = true;
  }
  return digits;
}

// A decimal integer text whose value a double holds exactly (checked on the
// text: the double itself would already be rounded).
bool IsExactInteger(const std::string& text) {
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return errno == 0 && value <= kExactLimit && value >= -kExactLimit;
}

// Sign and digits of an integer text known to be [+-]digits.
void SplitSign(const std::string& text, StimulusValue* value) {
  const bool signed_ = text[0] == '+' || text[0] == '-';
  value->negative = text[0] == '-';
  value->decimalDigits = text.substr(signed_ ? 1 : 0);
}

} // namespace

bool ReadStimulus(const std::string& path, StimulusTable* table, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = "cannot read the stimulus file '" + path + "'";
    return false;
  }
  std::string line;
  int lineNumber = 0;
  bool haveHeader = false;
  while (std::getline(file, line)) {
    ++lineNumber;
    if (Trim(line).empty())
      continue;
    std::vector<std::string> cells = SplitCommas(line);
    if (!haveHeader) {
      for (const std::string& name : cells) {
        if (name.empty()) {
          *error = path + ":" + std::to_string(lineNumber) + ": empty input name in the header";
          return false;
        }
      }
      table->columns = std::move(cells);
      haveHeader = true;
      continue;
    }
    if (cells.size() > table->columns.size()) {
      *error = path + ":" + std::to_string(lineNumber) + ": more values than the header names";
      return false;
    }
    table->rows.push_back(std::move(cells));
  }
  if (!haveHeader) {
    *error = "the stimulus file '" + path + "' has no header row";
    return false;
  }
  return true;
}

bool ParseStimulusValue(const std::string& cell, bool allowFraction, StimulusValue* value, std::string* error) {
  *value = StimulusValue();
  if (cell.empty())
    return true;
  if (cell.size() > 2 && cell[0] == '0' && (cell[1] == 'x' || cell[1] == 'X')) {
    value->hexDigits = cell.substr(2);
    if (IsHexDigits(value->hexDigits)) {
      value->kind = StimulusValue::Kind::Hex;
      return true;
    }
    *error = "'" + cell + "' is not a hex number";
    return false;
  }
  bool hasFraction = false;
  if (!IsDecimal(cell, &hasFraction)) {
    *error = "'" + cell + "' is not a number";
    return false;
  }
  if (hasFraction && !allowFraction) {
    *error = "'" + cell + "' has a fraction, but its input is not fixed-point (see --format)";
    return false;
  }
  if (!hasFraction && !IsExactInteger(cell)) {
    SplitSign(cell, value);
    value->kind = StimulusValue::Kind::Decimal;
    return true;
  }
  value->number = std::strtod(cell.c_str(), nullptr);
  value->kind = StimulusValue::Kind::Number;
  return true;
}
