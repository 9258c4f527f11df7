#include "host/wide_text.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

constexpr int kExactBits = 53;

int DigitValue(char c) {
  if (std::isdigit(static_cast<unsigned char>(c)))
    return c - '0';
  return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// The low width bits as 32-bit words, least significant first.
std::vector<unsigned> WordsOf(const sc_dt::sc_ufix& value, int width) {
  width = std::min(width, value.wl());
  std::vector<unsigned> words;
  for (int low = 0; low < width; low += 32)
    words.push_back(value.range(std::min(low + 31, width - 1), low).to_uint());
  return words;
}

} // namespace

sc_dt::sc_ufix ZeroUfix(int width) {
  sc_dt::sc_ufix value(width, width);
  value = 0;
  return value;
}

sc_dt::sc_ufix HexToUfix(const std::string& digits) {
  const int width = static_cast<int>(digits.size()) * 4;
  sc_dt::sc_ufix value = ZeroUfix(width);
  std::vector<unsigned> words((digits.size() + 7) / 8, 0);
  for (size_t i = 0; i < digits.size(); ++i) {
    const size_t nibble = digits.size() - 1 - i;  // counted from the least significant digit
    words[nibble / 8] |= static_cast<unsigned>(DigitValue(digits[i])) << (4 * (nibble % 8));
  }
  for (size_t w = 0; w < words.size(); ++w) {
    const int low = static_cast<int>(w) * 32;
    value.range(std::min(low + 31, width - 1), low) = words[w];
  }
  return value;
}

std::string UfixToHex(const sc_dt::sc_ufix& value, int width) {
  const std::vector<unsigned> words = WordsOf(value, width);
  const int digits = (std::min(width, value.wl()) + 3) / 4;
  std::string text = "0x";
  for (int nibble = digits - 1; nibble >= 0; --nibble) {
    const unsigned digit = (words[nibble / 8] >> (4 * (nibble % 8))) & 0xF;
    text += "0123456789ABCDEF"[digit];
  }
  return text;
}

bool FitsDouble(const sc_dt::sc_ufix& value, int width) {
  const std::vector<unsigned> words = WordsOf(value, width);
  for (size_t w = 0; w < words.size(); ++w) {
    const int low = static_cast<int>(w) * 32;
    if (low + 32 <= kExactBits)
      continue;
    const unsigned above = low >= kExactBits ? words[w] : words[w] >> (kExactBits - low);
    if (above != 0)
      return false;
  }
  return true;
}
