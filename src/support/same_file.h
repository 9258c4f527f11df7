// Whether two paths name one file, so that an output never overwrites an input.
#pragma once

#include <string>

// True when the texts are equal, or when both name existing files that are the
// same file (links followed).
bool IsSameFile(const std::string& a, const std::string& b);
