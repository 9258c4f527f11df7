/*
 * Formats an int with snprintf into a stack buffer wide enough for any value.
 */
#include "support/int_to_string.h"

#include <cstdio>

std::string IntToString(int value) {
  char buffer[32];
  const int length = std::snprintf(buffer, sizeof buffer, "%d", value);
  return std::string(buffer, static_cast<size_t>(length));
}
