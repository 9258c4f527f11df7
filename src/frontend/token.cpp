/*
 * Turns a number token's leading decimal digits into an int, stopping at the first non-digit.
 */
#include "frontend/token.h"

#include <climits>

namespace Parser {

void Tok_Number::SetText(const char* text) {
  value_ = 0;
  for (const char* at = text; *at != '\0'; ++at) {
    const char c = *at;
    if (c < '0' || c > '9')
      break;
    const int digit = c - '0';
    // Tested before multiplying: at 214748364 a digit 8 exceeds (INT_MAX - 8) / 10 and clamps,
    // while a digit 7 still fits.
    if (value_ > (INT_MAX - digit) / 10) {
      value_ = INT_MAX;
      break;
    }
    value_ = value_ * 10 + digit;
  }
}

} // namespace Parser
