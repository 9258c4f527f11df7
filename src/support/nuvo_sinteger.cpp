/*
 * Implements signed arithmetic on the unsigned word storage it derives from. The sign is bit
 * width-1, and a negative value widens by filling the new top bits with ones. Sums and differences
 * run the unsigned adder on operands extended to the wider width, then grow the result by a bit
 * when the exact answer would not fit. Products multiply magnitudes and negate. Divisions of at
 * most one-word operands run in native integers and come back at a fixed width, all undefined when
 * the divisor is zero or the answer cannot be held.
 */
#include "support/nuvo_sinteger.h"

#include <climits>

namespace {

const char* const kDivideError = "NUVO_SINTEGER operator// only supports division between 32 bit NUVO_UINTEGERs";
const char* const kModuloError = "NUVO_SINTEGER operator% only supports division between 32 bit NUVO_SINTEGERs";
const char* const kMixedError = "NUVO_SINTEGER operator// only supports division between 32 bit NUVO_SINTEGERs";

using U = NUVO_UINTEGER;
using S = NUVO_SINTEGER;

int max_width(const U& a, const U& b) { return a.width() > b.width() ? a.width() : b.width(); }

// Goes through S::resize, so a negative value grows with ones: 4-bit 1110 (-2) widened to 6 bits
// gives 111110, still -2.
S sign_extended(const S& a, int width) {
  S r(a);
  r.resize(unsigned(width));
  return r;
}

U zero_extended(const U& a, int width) {
  U r(a);
  r.resize(unsigned(width));
  return r;
}

// Rewrites one value bit through set_word. Position 37, for example, is bit 5 of word 1.
void set_value_bit(U& v, int position, bool one) {
  const int i = position / 32;
  const uint32_t m = 1u << (position % 32);
  v.set_word(i, one ? v.word(i) | m : v.word(i) & ~m);
}

// The magnitude of a signed value as an unsigned pattern of the same width (the
// most negative value reads as 2^(w-1)).
U magnitude_bits(const S& a) {
  if (a.is_nonnegative())
    return a;
  return -a;
}

// The divisions return this, at the dividend's or divisor's width, when they have no value to
// give.
S all_x(int width) {
  S r(0, width);
  r.set_all_x();
  return r;
}

// A w-bit value (w <= 32) holding v modulo 2^w.
S from_int64(int64_t v, int width) {
  S r(0, width);
  // Truncating through uint64 keeps the low 32 bits, so -3 becomes 0xFFFFFFFD, and at width 4 it
  // ends as 1101.
  r = static_cast<uint32_t>(static_cast<uint64_t>(v));
  return r;
}

// The range is -2^(w-1) .. 2^(w-1)-1: at width 4, -8 fits and 8 does not.
bool fits_signed(int64_t v, int width) {
  const int64_t half = int64_t(1) << (width - 1);
  return v >= -half && v < half;
}

// At 4 bits this is 1000 (-8). Divided by -1 it would give +8, which has no 4-bit form.
bool is_most_negative(const S& a) { return a.is_negative() && a.magnitude() == a.min_magnitude(); }

// Zero divisors give an undefined result first; only then do wide operands throw.
bool refuse_division(const U& a, const U& b, const char* error) {
  if (b.is_zero())
    return true;
  // What is thrown is the message pointer itself.
  if (!a.fits_word() || !b.fits_word())
    throw error;
  return false;
}

// The sum's value at width with the undefined plane and flags of planes.
S with_planes_of(const U& value, const U& planes, int width) {
  S r(0, width);
  // The unsigned assignment keeps r's width, as assign_bits relies on. The loop then overwrites
  // only the value words, leaving planes' undefined plane and flags.
  r = planes;
  for (int i = 0; i < r.num_words(); ++i)
    r.set_word(i, value.word(i));
  return r;
}

// Signed order of two values read over the same number of words, the shorter
// one's missing words taken as its sign extension.
int compare_signed(const S& a, const S& b) {
  const int n = a.num_words() > b.num_words() ? a.num_words() : b.num_words();
  const uint32_t fill_a = a.is_negative() ? ~0u : 0u, fill_b = b.is_negative() ? ~0u : 0u;
  for (int i = n - 1; i >= 0; --i) {
    // A negative operand's top word comes through sign_word with the bits above its width set.
    // Words of different widths therefore compare as sign-extended words: 4-bit 1111 reads
    // 0xFFFFFFFF, like a 32-bit -1.
    const uint32_t wa = i < a.num_words() ? (a.is_negative() ? a.sign_word(i) : a.word(i)) : fill_a;
    const uint32_t wb = i < b.num_words() ? (b.is_negative() ? b.sign_word(i) : b.word(i)) : fill_b;
    if (wa != wb)
      return wa > wb ? 1 : -1;
  }
  return 0;
}

// Rounds toward minus infinity. C++ truncates -7/2 to -3, and the non-zero remainder with
// differing signs moves it to -4.
int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace

// --- construction and sign helpers --------------------------------------------

NUVO_SINTEGER::NUVO_SINTEGER(int value, int width) : NUVO_UINTEGER(static_cast<uint32_t>(value), width) {
  // The base holds the 32-bit pattern. Past one word, a negative value's upper words are set to
  // ones and the top word masked, so -1 at width 40 is forty ones.
  if (value >= 0 || fits_word())
    return;
  for (int i = 1; i < num_words(); ++i)
    vp()[i] = ~0u;
  mask_top_word();
}

bool NUVO_SINTEGER::is_negative() const {
  const int top = bit_width - 1;
  return ((vp()[top / 32] >> (top % 32)) & 1u) != 0;
}

// Below 32 bits the bits above the width are set for a negative value, so 4-bit 1101 gives -3.
int NUVO_SINTEGER::to_int() const {
  uint32_t v = to_uint();
  if (bit_width < 32 && is_negative())
    v |= ~word_mask(bit_width);
  return static_cast<int>(v);
}

// Words below the top, or a top word with top_word_bits() zero, come back unchanged. Otherwise the
// bits above the width read as ones.
uint32_t NUVO_SINTEGER::sign_word(int i) const {
  const uint32_t w = word(i);
  if (i != num_words() - 1 || top_word_bits() == 0)
    return w;
  return w | ~top_mask();
}

// Subtracting from 0u avoids signed overflow, so 32-bit INT_MIN yields 0x80000000.
uint32_t NUVO_SINTEGER::magnitude() const { return is_negative() ? 0u - static_cast<uint32_t>(to_int()) : to_uint(); }

// At width 8, min_magnitude is 128 and max_positive is 127.
uint32_t NUVO_SINTEGER::min_magnitude() const { return bit_width > 32 ? 0x80000000u : 1u << (bit_width - 1); }

uint32_t NUVO_SINTEGER::max_positive() const { return bit_width > 32 ? ~0u : (1u << (bit_width - 1)) - 1u; }

// Works a word at a time. Filling bits 30 to 70 sets bits 30-31 of word 0, then all of word 1,
// then bits 0-5 of word 2.
void NUVO_SINTEGER::fill_ones(int from, int to) {
  uint32_t* v = vp();
  for (int i = from; i < to;) {
    const int b = i % 32;
    const int count = 32 - b < to - i ? 32 - b : to - i;
    v[i / 32] |= word_mask(count) << b;
    i += count;
  }
}

// The sign is read before the base resize, which can drop the sign bit. Only growth fills, and
// only for a negative value.
void NUVO_SINTEGER::resize(unsigned width) {
  if (!is_negative()) {
    NUVO_UINTEGER::resize(width);
    return;
  }
  const int old_width = bit_width;
  NUVO_UINTEGER::resize(width);
  if (bit_width > old_width)
    fill_ones(old_width, bit_width);
}

void NUVO_SINTEGER::assign_bits(const NUVO_UINTEGER& source) { NUVO_UINTEGER::operator=(source); }

// The sign is taken before truncation. Narrowing 0110 (6) to 3 bits leaves 110, which reads as
// negative, so the top bit is cleared to give 010.
void NUVO_SINTEGER::assign_signed(const NUVO_SINTEGER& source) {
  const bool nonnegative = source.is_nonnegative();
  NUVO_UINTEGER::operator=(sign_extended(source, bit_width));
  if (nonnegative && is_negative())
    set_value_bit(*this, bit_width - 1, false);
}

// Inverts, masks the bits above the width, then adds one: 4-bit 0011 becomes 1100, then 1101 (-3).
void NUVO_SINTEGER::negate() {
  uint32_t* v = vp();
  for (int i = 0; i < num_words(); ++i)
    v[i] = ~v[i];
  mask_top_word();
  ++*this;
}

NUVO_SINTEGER NUVO_SINTEGER::operator-() const {
  NUVO_SINTEGER r(*this);
  r.negate();
  return r;
}

// A shift by 0 leaves the value alone; the sign fill covers exactly the vacated
// top bits, across word boundaries.
NUVO_SINTEGER& NUVO_SINTEGER::operator>>=(unsigned n) {
  const bool negative = is_negative();
  NUVO_UINTEGER::operator>>=(n);
  if (!negative || n == 0)
    return *this;
  // A shift by the whole width or more fills every bit, so 4-bit 1010 >> 9 gives 1111.
  const int vacated = n >= unsigned(bit_width) ? bit_width : static_cast<int>(n);
  fill_ones(bit_width - vacated, bit_width);
  return *this;
}

NUVO_SINTEGER operator>>(const NUVO_SINTEGER& a, unsigned n) {
  NUVO_SINTEGER r(static_cast<const U&>(a) >> n);
  if (n >= unsigned(a.width()) && a.is_negative())
    r.set_word(0, 1);
  return r;
}

// --- sums, differences and products ------------------------------------------

NUVO_SINTEGER operator+(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b) {
  const int w = max_width(a, b);
  const bool a_negative = a.is_negative(), b_negative = b.is_negative();
  S r(static_cast<const U&>(sign_extended(a, w)) + static_cast<const U&>(sign_extended(b, w)));
  // When two non-negative operands give a sum with the sign bit set, the result gains a zero top
  // bit: 4-bit 0111 + 0001 = 1000 becomes 01000 (8). Mixed signs cannot overflow, so any carry bit
  // at w is cleared.
  if (!a_negative && !b_negative) {
    if (r.is_negative())
      r.NUVO_UINTEGER::resize(unsigned(w) + 1);
  } else if (a_negative != b_negative && r.width() > w) {
    set_value_bit(r, w, false);
  }
  return r;
}

// Worked at two bits above the wider operand so that every sum is exact, then
// narrowed to one bit above it whenever the sum fits there.
static S mixed_sum(const S& s, const U& u) {
  const int w = max_width(s, u);
  // One-word operands sum exactly in 64 bits, so that a one-word result (the
  // signed adder's carry-in step) never allocates.
  if (w < 32) {
    const int64_t sum = int64_t(s.to_int()) + u.to_uint();
    // For example, with w 8, -128 + 255 = 127 fits 9 signed bits, while 127 + 255 = 382 needs 10.
    const int width = fits_signed(sum, w + 1) ? w + 1 : w + 2;
    if (U::fits_word(width))
      return with_planes_of(U(static_cast<uint32_t>(sum), width), u, width);
  }
  U sum = static_cast<const U&>(sign_extended(s, w + 2)) + zero_extended(u, w + 2);
  S r = with_planes_of(sum, u, w + 2);
  // Narrows when bit w equals the sign bit above it. For 4-bit -8 + 0, 111000 has bit 4 equal to
  // the sign, so 11000 keeps -8 in 5 bits.
  if (((r.word(w / 32) >> (w % 32)) & 1u) == unsigned(r.is_negative()))
    r.NUVO_UINTEGER::resize(unsigned(w) + 1);
  return r;
}

NUVO_SINTEGER operator+(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b) { return mixed_sum(a, b); }

NUVO_SINTEGER operator+(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b) { return mixed_sum(b, a); }

NUVO_SINTEGER operator-(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b) {
  const int w = max_width(a, b);
  const bool a_negative = a.is_negative(), b_negative = b.is_negative();
  S r(static_cast<const U&>(sign_extended(a, w)) - static_cast<const U&>(sign_extended(b, w)));
  // Only opposite signs overflow. For 4-bit -8 - 1 the result is 0111, widened to 10111 (-9). For
  // 7 - (-1) the result is 1000, widened to 01000 (8).
  if (a_negative && !b_negative && r.is_nonnegative()) {
    r.NUVO_UINTEGER::resize(unsigned(w) + 1);
    set_value_bit(r, w, true);
  } else if (!a_negative && b_negative && r.is_negative()) {
    r.NUVO_UINTEGER::resize(unsigned(w) + 1);
  }
  return r;
}

NUVO_SINTEGER operator-(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b) {
  return static_cast<const U&>(sign_extended(a, max_width(a, b))) - b;
}

NUVO_SINTEGER operator-(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b) {
  if (b.is_negative()) {
    U r = zero_extended(a, a.width() + 1);
    r += magnitude_bits(sign_extended(b, b.width() + 1));
    return r;
  }
  const int w = a >= b ? a.width() : b.width();
  return zero_extended(a, w) - static_cast<const U&>(b);
}

NUVO_SINTEGER operator*(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b) {
  // Magnitudes multiply unsigned, then the product is negated when exactly one operand is
  // negative, so -3 * 2 gives 6, negated to -6. A product with undefined bits is not negated.
  S r(magnitude_bits(a) * magnitude_bits(b));
  if (!r.has_x() && a.is_negative() != b.is_negative())
    r.negate();
  return r;
}

NUVO_SINTEGER operator*(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b) {
  S r(magnitude_bits(a) * b);
  if (!r.has_x() && a.is_negative())
    r.negate();
  return r;
}

NUVO_SINTEGER operator*(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b) { return b * a; }

// --- division and remainder --------------------------------------------------

NUVO_SINTEGER operator/(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b) {
  // Dividing -2^(w-1) by -1 would give +2^(w-1), which has no w-bit form, so it is undefined.
  // Division truncates toward zero (-7/2 gives -3), and assign_signed fits the quotient to the
  // dividend's width.
  if (refuse_division(a, b, kDivideError) || (is_most_negative(a) && b.to_int() == -1))
    return all_x(a.width());
  S r(0, a.width());
  r.assign_signed(S(static_cast<int>(int64_t(a.to_int()) / b.to_int()), 32));
  return r;
}

NUVO_SINTEGER operator%(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b) {
  if (refuse_division(a, b, kModuloError) || (is_most_negative(a) && b.to_int() == -1))
    return all_x(b.width());
  S r(0, b.width());
  // The result has the divisor's width, and the remainder takes the dividend's sign: -7 % 2 gives
  // -1.
  r.assign_signed(S(static_cast<int>(int64_t(a.to_int()) % b.to_int()), 32));
  return r;
}

NUVO_SINTEGER operator/(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b) {
  if (refuse_division(a, b, kMixedError))
    return all_x(a.width());
  // Divides by |b|, then applies b's sign. A quotient above the dividend width's max_positive is
  // undefined, so 8-bit 200 / 1 gives 200, which is over 127.
  const uint32_t q = a.to_uint() / b.magnitude();
  if (q > S(0, a.width()).max_positive())
    return all_x(a.width());
  return from_int64(b.is_negative() ? -int64_t(q) : int64_t(q), a.width());
}

NUVO_SINTEGER operator%(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b) {
  // Refused on the same quotient bound as the division. Otherwise the remainder of |b| is given at
  // b's width, so 7 % -2 gives 1.
  if (refuse_division(a, b, kMixedError) || a.to_uint() / b.magnitude() > S(0, a.width()).max_positive())
    return all_x(b.width());
  return from_int64(a.to_uint() % b.magnitude(), b.width());
}

NUVO_SINTEGER operator/(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b) {
  if (refuse_division(a, b, kMixedError))
    return all_x(a.width());
  // The magnitude is divided and the sign restored, so -7 / 2 gives 3 and then -3.
  const int64_t q = a.magnitude() / b.to_uint();
  return from_int64(a.is_negative() ? -q : q, a.width());
}

NUVO_SINTEGER operator%(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b) {
  if (refuse_division(a, b, kMixedError))
    return all_x(b.width());
  const uint32_t r = a.magnitude() % b.to_uint();
  const S shape(0, b.width());
  // A negative remainder may reach -2^(w-1), a positive one only 2^(w-1)-1. For -7 % 5 with a
  // 3-bit divisor, r is 2, within 4, so the result is -2 (110).
  if (r > (a.is_negative() ? shape.min_magnitude() : shape.max_positive()))
    return all_x(b.width());
  return from_int64(a.is_negative() ? -int64_t(r) : int64_t(r), b.width());
}

NUVO_SINTEGER NUVO_SINTEGER::div_euclid(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b) {
  if (refuse_division(a, b, kMixedError))
    return all_x(a.width());
  const int64_t x = a.to_int(), y = b.to_int();
  int64_t q = x / y;
  // A negative truncated remainder moves the quotient one step so the remainder becomes
  // non-negative. -7 / 2 gives -3 with remainder -1, corrected to -4. -7 / -2 gives 3, corrected
  // to 4.
  if (x % y < 0)
    q += y > 0 ? -1 : 1;
  return fits_signed(q, a.width()) ? from_int64(q, a.width()) : all_x(a.width());
}

NUVO_SINTEGER NUVO_SINTEGER::mod_euclid(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b) {
  const S q = div_euclid(a, b);
  if (q.has_x())
    return all_x(b.width());
  const int64_t x = a.to_int(), y = b.to_int();
  // Taken from the quotient so the two agree: -7 - (-4)(2) = 1.
  const int64_t r = x - q.to_int() * y;
  return fits_signed(r, b.width()) ? from_int64(r, b.width()) : all_x(b.width());
}

NUVO_SINTEGER NUVO_SINTEGER::div_euclid(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b) {
  if (refuse_division(a, b, kMixedError))
    return all_x(a.width());
  // With a positive divisor, floor division keeps the remainder in 0 .. b-1: -7 and 2 give -4, so
  // mod_euclid yields 1.
  const int64_t q = floor_div(a.to_int(), b.to_uint());
  return fits_signed(q, a.width()) ? from_int64(q, a.width()) : all_x(a.width());
}

NUVO_SINTEGER NUVO_SINTEGER::mod_euclid(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b) {
  const S q = div_euclid(a, b);
  if (q.has_x())
    return all_x(b.width());
  const int64_t r = int64_t(a.to_int()) - floor_div(a.to_int(), b.to_uint()) * int64_t(b.to_uint());
  return fits_signed(r, b.width()) ? from_int64(r, b.width()) : all_x(b.width());
}

NUVO_SINTEGER NUVO_SINTEGER::div_euclid(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b) { return a / b; }

NUVO_SINTEGER NUVO_SINTEGER::mod_euclid(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b) { return a % b; }

// --- comparisons -------------------------------------------------------------

bool operator==(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b) {
  // Opposite signs are never equal. Negative values compare sign-extended, so 4-bit 1111 equals
  // 8-bit 11111111.
  if (a.is_negative() != b.is_negative())
    return false;
  if (a.is_negative())
    return compare_signed(a, b) == 0;
  return static_cast<const U&>(a) == static_cast<const U&>(b);
}

bool operator<(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b) {
  // With equal signs, the sign-extended words order two negatives correctly as unsigned: -2
  // (…1110) is below -1 (…1111).
  if (a.is_negative() != b.is_negative())
    return a.is_negative();
  return compare_signed(a, b) < 0;
}

bool operator==(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b) {
  return a.is_nonnegative() && static_cast<const U&>(a) == b;
}

bool operator<(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b) {
  // Any negative value is below an unsigned one. Otherwise both compare as unsigned.
  return a.is_negative() || static_cast<const U&>(a) < b;
}

bool operator<(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b) {
  return b.is_nonnegative() && a < static_cast<const U&>(b);
}
