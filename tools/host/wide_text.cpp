#include "host/wide_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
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

// words := words * factor + addend (32-bit words, least significant first).
void MultiplyAdd(std::vector<unsigned>* words, unsigned factor, unsigned addend) {
  uint64_t carry = addend;
  for (unsigned& word : *words) {
    const uint64_t product = uint64_t{word} * factor + carry;
    word = static_cast<unsigned>(product);
    carry = product >> 32;
  }
  if (carry != 0)
    words->push_back(static_cast<unsigned>(carry));
}

void ShiftLeft(std::vector<unsigned>* words, int shift) {
  words->insert(words->begin(), static_cast<size_t>(shift / 32), 0u);
  const int bits = shift % 32;
  if (bits == 0)
    return;
  unsigned carry = 0;
  for (unsigned& word : *words) {
    const unsigned next = word >> (32 - bits);
    word = (word << bits) | carry;
    carry = next;
  }
  if (carry != 0)
    words->push_back(carry);
}

int BitLength(const std::vector<unsigned>& words) {
  for (size_t w = words.size(); w-- > 0;) {
    if (words[w] != 0)
      return static_cast<int>(w) * 32 + 32 - __builtin_clz(words[w]);
  }
  return 0;
}

// Two's complement over all the words' bits.
void Negate(std::vector<unsigned>* words) {
  uint64_t carry = 1;
  for (unsigned& word : *words) {
    const uint64_t sum = uint64_t{static_cast<unsigned>(~word)} + carry;
    word = static_cast<unsigned>(sum);
    carry = sum >> 32;
  }
}

// The low width bits of the words (missing words read as zero).
sc_dt::sc_ufix WordsToUfix(const std::vector<unsigned>& words, int width) {
  sc_dt::sc_ufix value = ZeroUfix(width);
  for (size_t w = 0; w < words.size(); ++w) {
    const int low = static_cast<int>(w) * 32;
    if (low >= width)
      break;
    value.range(std::min(low + 31, width - 1), low) = words[w];
  }
  return value;
}

} // namespace

sc_dt::sc_ufix ZeroUfix(int width) {
  sc_dt::sc_ufix value(width, width);
  value = 0;
  return value;
}

sc_dt::sc_ufix HexToUfix(const std::string& digits) {
  std::vector<unsigned> words((digits.size() + 7) / 8, 0);
  for (size_t i = 0; i < digits.size(); ++i) {
    const size_t nibble = digits.size() - 1 - i; // counted from the least significant digit
    words[nibble / 8] |= static_cast<unsigned>(DigitValue(digits[i])) << (4 * (nibble % 8));
  }
  return WordsToUfix(words, static_cast<int>(digits.size()) * 4);
}

sc_dt::sc_ufix DecimalToUfix(const std::string& digits, bool negative, int width, int shift) {
  std::vector<unsigned> words;
  for (const char c : digits)
    MultiplyAdd(&words, 10, static_cast<unsigned>(c - '0'));
  ShiftLeft(&words, std::max(shift, 0));
  if (width <= 0)
    width = std::max(BitLength(words) + (negative ? 1 : 0), 1);
  words.resize((static_cast<size_t>(width) + 31) / 32, 0);
  if (negative)
    Negate(&words);
  return WordsToUfix(words, width);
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
