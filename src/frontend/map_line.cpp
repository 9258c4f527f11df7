/*
 * Splits a mapping line into at most count tokens.
 */
#include "frontend/map_line.h"

#include "support/parser_util.h"

std::vector<std::string> MapLineTokens(const std::string& line, size_t count) {
  static const std::string kSeparators = " \r\n\t";
  std::vector<std::string> tokens;
  std::string rest = line;
  while (tokens.size() < count) {
    std::string token = ParserUtil::NextToken(rest, kSeparators);
    if (token.empty())
      break;
    // The tag stays as written; only later tokens have their quotes stripped.
    tokens.push_back(tokens.empty() ? token : ParserUtil::StripQuotes(token));
  }
  return tokens;
}
