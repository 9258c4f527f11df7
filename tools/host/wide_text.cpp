#include "host/wide_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

namespace {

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

// 5^13 is the largest power of five that fits a 32-bit word.
constexpr int kFivesPerWord = 13;

void DropLeadingZeros(std::vector<unsigned>* words) {
  while (!words->empty() && words->back() == 0)
    words->pop_back();
}

// 10^9 is the largest power of ten that fits a 32-bit word.
constexpr int kTensPerWord = 9;
constexpr unsigned kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// words := words / divisor, truncated; returns the remainder.
unsigned Divide(std::vector<unsigned>* words, unsigned divisor) {
  uint64_t remainder = 0;
  for (size_t w = words->size(); w-- > 0;) {
    const uint64_t current = (remainder << 32) | (*words)[w];
    (*words)[w] = static_cast<unsigned>(current / divisor);
    remainder = current % divisor;
  }
  return static_cast<unsigned>(remainder);
}

// Decimal digits of the words' unsigned value, by repeated division by 10^9.
std::string WordsToDecimal(std::vector<unsigned> words) {
  DropLeadingZeros(&words);
  std::vector<unsigned> chunks; // base 10^9, least significant first
  while (!words.empty()) {
    chunks.push_back(Divide(&words, kPowersOfTen[kTensPerWord]));
    DropLeadingZeros(&words);
  }
  if (chunks.empty())
    return "0";
  std::string text = std::to_string(chunks.back());
  for (size_t c = chunks.size() - 1; c-- > 0;) {
    const std::string part = std::to_string(chunks[c]);
    text.append(9 - part.size(), '0');
    text += part;
  }
  return text;
}

// Reads the words as a signed number of `bits` bits the way the library's
// formatter does: a value at or above 2^(bits-1) stands for value - 2^bits.
// True when that is negative; the words then hold its magnitude.
bool ReadSigned(std::vector<unsigned>* words, int bits) {
  if (bits < 1 || BitLength(*words) < bits)
    return false;
  words->resize(std::max(words->size(), static_cast<size_t>(bits) / 32 + 1), 0);
  if (BitLength(*words) > bits) {
    // value - 2^bits, still positive: subtract with borrow from bit `bits` up.
    uint64_t borrow = uint64_t{1} << (bits % 32);
    for (size_t w = static_cast<size_t>(bits) / 32; w < words->size() && borrow != 0; ++w) {
      const uint64_t word = (*words)[w];
      (*words)[w] = static_cast<unsigned>(word - borrow);
      borrow = word < borrow ? 1 : 0;
    }
    return false;
  }
  Negate(words); // 2^(32k) - value; its low `bits` bits are 2^bits - value
  const size_t last = static_cast<size_t>(bits) / 32;
  (*words)[last] &= bits % 32 == 0 ? 0u : (1u << (bits % 32)) - 1;
  words->resize(last + 1);
  return true;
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

sc_dt::sc_ufix DecimalToUfix(const std::string& digits, int decimals, bool negative, int width, int shift) {
  std::vector<unsigned> words;
  for (const char c : digits)
    MultiplyAdd(&words, 10, static_cast<unsigned>(c - '0'));
  ShiftLeft(&words, std::max(shift, 0));
  for (int left = std::max(decimals, 0); left > 0; left -= kTensPerWord)
    Divide(&words, kPowersOfTen[std::min(left, kTensPerWord)]);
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

std::string UfixToDecimal(const sc_dt::sc_ufix& value, int width, int signedBits, int fractionBits) {
  std::vector<unsigned> words = WordsOf(value, width);
  const bool negative = ReadSigned(&words, signedBits);
  // m / 2^f = m * 5^f / 10^f: the digits of m * 5^f with the point f digits from the right.
  for (int left = std::max(fractionBits, 0); left > 0; left -= kFivesPerWord) {
    const int count = std::min(left, kFivesPerWord);
    unsigned factor = 1;
    for (int i = 0; i < count; ++i)
      factor *= 5;
    MultiplyAdd(&words, factor, 0);
  }
  std::string digits = WordsToDecimal(words);
  if (fractionBits > 0) {
    const size_t fraction = static_cast<size_t>(fractionBits);
    if (digits.size() <= fraction)
      digits.insert(0, fraction + 1 - digits.size(), '0');
    digits.insert(digits.size() - fraction, 1, '.');
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.back() == '.')
      digits.pop_back();
  }
  return negative && digits != "0" ? "-" + digits : digits;
}
