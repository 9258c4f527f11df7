/*
 * Reads the stimulus CSV in 64 KiB blocks and classifies its cells. Open rejects files that are
 * not regular and reads lines through NextLine, skipping blank lines and a leading byte-order
 * mark, until it reaches the header. NextRow then returns each later non-blank line split at
 * commas. NextLine and Fill share buffer_, position_, filled_ and atEnd_: Fill refills the buffer
 * from position 0, and NextLine consumes it up to each '\n'. ParseStimulusValue keeps a cell's
 * digits as text, so the value is converted to bits elsewhere.
 */
#include "host/stimulus.h"

#include "host/text_fields.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr size_t kBufferSize = 1 << 16;
// A row may hold very wide values (2^24 bits is some 5 million digits), but no
// row may take memory without bound.
constexpr size_t kMaxLineLength = size_t{64} << 20;
const char kByteOrderMark[] = "\xEF\xBB\xBF";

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
  // Accepts "-.5" and "3.", but not "+", "." or "1.2.3": at least one digit and at most one point.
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
  // This is called only for texts without a point. A value past long long sets ERANGE and fails,
  // so huge integers never go through a double.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return errno == 0 && value <= kExactLimit && value >= -kExactLimit;
}

// Sign, digits and decimals of a text known to be a decimal number.
void SplitDecimal(const std::string& text, StimulusValue* value) {
  // For example, "-12.50" gives negative, digits "1250" and 2 decimals.
  const bool signed_ = text[0] == '+' || text[0] == '-';
  value->negative = text[0] == '-';
  value->decimalDigits = text.substr(signed_ ? 1 : 0);
  const size_t point = value->decimalDigits.find('.');
  if (point == std::string::npos)
    return;
  value->decimals = static_cast<int>(value->decimalDigits.size() - point - 1);
  value->decimalDigits.erase(point, 1);
}

} // namespace

bool StimulusReader::Open(const std::string& path, std::string* error) {
  path_ = path;
  file_.reset(OpenRegularFile(path, FileAccess::Read));
  if (!file_) {
    struct stat info;
    const bool irregular = ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
    *error =
        "cannot read the stimulus file '" + path + "': " + (irregular ? "not a regular file" : std::strerror(errno));
    return false;
  }
  // Reading is blocking again once we know it is a regular file.
  ::fcntl(::fileno(file_.get()), F_SETFL, ::fcntl(::fileno(file_.get()), F_GETFL) & ~O_NONBLOCK);
  // The buffer must be sized before the first NextLine, because Fill reads buffer_.size() bytes.
  buffer_.resize(kBufferSize);
  std::string line;
  while (NextLine(&line, error)) {
    // lineNumber_ is already 1 after the first NextLine, so only the file's first line loses a
    // byte-order mark. If that line is blank, the header comes later and any mark on it is kept.
    if (lineNumber_ == 1 && line.compare(0, 3, kByteOrderMark) == 0)
      line.erase(0, 3);
    if (Trim(line).empty())
      continue;
    columns_ = SplitCommas(line);
    for (const std::string& name : columns_) {
      if (name.empty()) {
        *error = Where() + ": empty input name in the header";
        return false;
      }
    }
    return true;
  }
  // NextLine leaves *error empty at a plain end of file, so an empty or all-blank file gets this
  // message, while a read error keeps its own.
  if (error->empty())
    *error = "the stimulus file '" + path + "' has no header row";
  return false;
}

bool StimulusReader::NextRow(std::vector<std::string>* cells, std::string* error) {
  std::string line;
  while (NextLine(&line, error)) {
    if (Trim(line).empty())
      continue;
    *cells = SplitCommas(line);
    // A shorter row is accepted; its missing cells hold their inputs.
    if (cells->size() > columns_.size()) {
      *error = Where() + ": more values than the header names";
      return false;
    }
    return true;
  }
  return false;
}

std::string StimulusReader::Where() const { return path_ + ":" + std::to_string(lineNumber_); }

bool StimulusReader::Fill(std::string* error) {
  position_ = 0;
  // The buffer always restarts at 0, so Fill may only be called once the buffer is used up. Only a
  // zero-byte read ends the file, and it sets atEnd_ so that later calls return at once.
  filled_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
  if (filled_ > 0)
    return true;
  if (std::ferror(file_.get()))
    *error = "error reading the stimulus file '" + path_ + "': " + std::strerror(errno);
  atEnd_ = true;
  return false;
}

// One line without its line end; false at the end of the file or on an error.
bool StimulusReader::NextLine(std::string* line, std::string* error) {
  line->clear();
  if (atEnd_)
    return false;
  bool any = false;
  for (;;) {
    // A line that crosses a block boundary is completed by refilling and appending. The variable
    // any is false only when the file ended right after the previous '\n', which is then no line
    // at all.
    if (position_ == filled_ && !Fill(error)) {
      if (!error->empty() || !any)
        return false;
      break; // a last line without a line end
    }
    any = true;
    const char* start = buffer_.data() + position_;
    const char* end = buffer_.data() + filled_;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
    const char* stop = newline ? newline : end;
    // The limit counts the whole line across blocks. The line has not been counted yet, hence
    // lineNumber_ + 1.
    if (line->size() + static_cast<size_t>(stop - start) > kMaxLineLength) {
      *error = path_ + ":" + std::to_string(lineNumber_ + 1) + ": line longer than " +
               std::to_string(kMaxLineLength >> 20) + " MiB";
      return false;
    }
    line->append(start, stop);
    // A '\r' before the '\n' stays in the line; the trimming in SplitCommas removes it from the
    // last cell.
    position_ = static_cast<size_t>(stop - buffer_.data());
    if (newline) {
      ++position_;
      break;
    }
  }
  ++lineNumber_;
  return true;
}

bool ParseStimulusValue(const std::string& cell, bool allowFraction, StimulusValue* value, std::string* error) {
  *value = StimulusValue();
  if (cell.empty())
    return true;
  // Needs at least one digit after "0x". A bare "0x" falls through to the decimal check and fails
  // as not a number. Hex cells take no sign.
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
  value->kind = StimulusValue::Kind::Decimal;
  SplitDecimal(cell, value);
  // Fractions are always kept as a double, integers only within ±2^53. For example,
  // "9007199254740993" is held as digits alone.
  value->inDouble = hasFraction || IsExactInteger(cell);
  if (value->inDouble)
    value->number = std::strtod(cell.c_str(), nullptr);
  return true;
}
