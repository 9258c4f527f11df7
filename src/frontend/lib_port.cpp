/*
 * Fills a port from its mapping line by token position, keeping defaults for tokens the line
 * lacks.
 */
#include "frontend/lib_port.h"

#include "frontend/map_line.h"
#include "support/parser_util.h"

LibPort::LibPort(const std::string& line) {
  const std::vector<std::string> tokens = MapLineTokens(line, 6);
  const size_t n = tokens.size();
  if (n > 0)
    isClock = tokens[0].find("<ClkPort") != std::string::npos;
  if (n > 1)
    name = tokens[1];
  if (n > 2)
    mappedName = tokens[2];
  if (n > 3)
    number = ParserUtil::StringToInt(tokens[3]);
  // The fifth token is read but not stored.
  if (n > 5)
    secondNumber = ParserUtil::StringToInt(tokens[5]);
}
