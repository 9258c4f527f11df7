// Small text helpers shared by the host's option and CSV parsing.
#pragma once

#include <string>
#include <vector>

// The text without leading and trailing white space.
std::string Trim(const std::string& text);
// The comma-separated fields of a line, each trimmed; "" gives one empty field.
std::vector<std::string> SplitCommas(const std::string& text);
// The text without its trailing line ends, plus exactly one ("" stays "").
std::string WithOneLineEnd(const std::string& text);
