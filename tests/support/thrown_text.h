// The text of the constant character string an operation throws.
#pragma once

#include <string>

inline std::string thrown_text(void (*f)()) {
  try {
    f();
  } catch (const char* text) {
    return text;
  }
  return "(nothing thrown)";
}
