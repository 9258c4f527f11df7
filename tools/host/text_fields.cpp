/*
 * Text helpers. Trim strips isspace characters at both ends, SplitCommas cuts at every comma and
 * trims each piece, and WithOneLineEnd replaces a text's trailing line ends with a single '\n'.
 */
#include "host/text_fields.h"

#include <cctype>

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
    ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
    --end;
  return text.substr(begin, end - begin);
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // For example, "a, ,b," gives "a", "", "b" and "", because n commas always give n + 1 fields.
    fields.push_back(Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos)
      return fields;
    start = comma + 1;
  }
}

std::string WithOneLineEnd(const std::string& text) {
  if (text.empty())
    return text;
  // A text made only of line ends becomes a single "\n".
  const size_t last = text.find_last_not_of("\r\n");
  return (last == std::string::npos ? std::string() : text.substr(0, last + 1)) + "\n";
}
