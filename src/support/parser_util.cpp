/*
 * Implements ParserUtil's static helpers: number reads that stop at the first character that does
 * not fit, quote, replace, erase and token edits on strings, and file copy and move. Copying and
 * moving share one helper that opens both files through OpenRegularFile and reports success only
 * when every byte reached the target. MoveFile relies on that report before deleting its source.
 */
#include "support/parser_util.h"

#include "support/int_to_string.h"
#include "support/regular_file.h"

#include <climits>
#include <cstdio>
#include <locale>
#include <sstream>
#include <sys/stat.h>

namespace {

bool IsStreamSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Opening the target with truncation would destroy the source when both name
// one file (the same path, a link, a hard link).
bool IsSameFile(std::FILE* source, const std::string& target) {
  struct stat sourceInfo;
  struct stat targetInfo;
  // When either stat fails, as for a target not yet created, the files count as different.
  if (::fstat(::fileno(source), &sourceInfo) != 0 || ::stat(target.c_str(), &targetInfo) != 0)
    return false;
  return sourceInfo.st_dev == targetInfo.st_dev && sourceInfo.st_ino == targetInfo.st_ino;
}

// True only when the whole source and its added line end reached the target
// and the target closed cleanly.
bool CopyWholeFile(const std::string& from, const std::string& to) {
  const UniqueFile source(OpenRegularFile(from, FileAccess::Read));
  if (!source || IsSameFile(source.get(), to))
    return false;
  UniqueFile target(OpenRegularFile(to, FileAccess::CreateOrTruncate));
  if (!target)
    return false;
  char buffer[8192];
  bool copiedAny = false;
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, source.get())) > 0) {
    copiedAny = true;
    if (std::fwrite(buffer, 1, count, target.get()) != count)
      return false;
  }
  if (std::ferror(source.get()))
    return false;
  // An empty source gives an empty target with no line end.
  if (copiedAny && std::fputc('\n', target.get()) == EOF)
    return false;
  // fclose flushes buffered writes, so a failed flush shows up only in its result.
  return std::fclose(target.release()) == 0;
}

} // namespace

int ParserUtil::StringToInt(std::string text) {
  size_t at = 0;
  while (at < text.size() && IsStreamSpace(text[at]))
    ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    negative = text[at++] == '-';
  // Accumulate towards the sign's own limit so INT_MIN is reachable and
  // nothing overflows.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long magnitude = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    magnitude = magnitude * 10 + (text[at] - '0');
    // Clamping at every digit keeps magnitude below limit * 10 + 9, far inside long long.
    if (magnitude > limit)
      magnitude = limit;
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

double ParserUtil::StringToDouble(std::string text) {
  std::istringstream stream(text);
  // The classic locale keeps '.' as the decimal point whatever global locale is set.
  stream.imbue(std::locale::classic());
  double value = 0;
  stream >> value;
  return value;
}

std::string ParserUtil::StripQuotes(std::string text) {
  const size_t first = text.find('"');
  const size_t last = text.rfind('"');
  // One quote gives first == last, so the text comes back whole; "a\"b\"c" gives "b".
  if (first == std::string::npos || last == first)
    return text;
  return text.substr(first + 1, last - first - 1);
}

int ParserUtil::ReplaceAll(std::string& text, std::string needle, std::string replacement) {
  if (needle.empty())
    return 0;
  int count = 0;
  // Resuming after the inserted text keeps a replacement that contains the
  // needle ("a" by "ba") from being matched again for ever.
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + replacement.size())) {
    text.replace(at, needle.size(), replacement);
    if (count < INT_MAX)
      ++count;
  }
  return count;
}

int ParserUtil::EraseAll(std::string& text, std::string needle) {
  int count = 0;
  // For "abab" and "ab" the first erasure leaves "ab" and the search resumes at 1, so the count is
  // 1.
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    text.erase(at, needle.size());
    if (count < INT_MAX)
      ++count;
  }
  return count;
}

void ParserUtil::CopyFile(std::string from, std::string to) { CopyWholeFile(from, to); }

void ParserUtil::MoveFile(std::string from, std::string to) {
  if (CopyWholeFile(from, to))
    std::remove(from.c_str());
}

// find returns npos without a ';', and substr then takes the whole text.
std::string ParserUtil::CutAtSemicolon(std::string text) { return text.substr(0, text.find(';')); }

std::string ParserUtil::IntToString(const int& value) { return ::IntToString(value); }

bool ParserUtil::FileExists(std::string path) {
  const UniqueFile file(OpenRegularFile(path, FileAccess::Read));
  return file != nullptr;
}

std::string ParserUtil::NextToken(std::string& text, const std::string& delimiters) {
  const size_t start = text.find_first_not_of(delimiters);
  if (start == std::string::npos) {
    text.clear();
    return std::string();
  }
  const size_t end = text.find_first_of(delimiters, start);
  std::string token = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // For ",,ab,,cd" with ",": start 2, end 4, token "ab", next 6, leaving "cd".
  const size_t next = end == std::string::npos ? std::string::npos : text.find_first_not_of(delimiters, end);
  if (next == std::string::npos)
    text.clear();
  else
    text.erase(0, next);
  return token;
}
