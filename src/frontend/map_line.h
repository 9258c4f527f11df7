// Taking a mapping-file line apart: blank-separated tokens, the first one the
// tag, every further one an attribute whose value sits between its first and
// last double quote. Only positions count, never attribute names.
#pragma once

#include <string>
#include <vector>

// The tag and the values of the attributes after it, at most `count` tokens in
// all; reading stops at the line's end.
std::vector<std::string> MapLineTokens(const std::string& line, size_t count);
