/*
 * Implements the out-of-line parts of an unsigned value of any width that carries a second plane
 * marking undefined (X) bits and whole-value Z, L and H flags. Values of up to 32 bits keep each
 * plane in one word inside the object. Wider ones point into a single heap block holding a
 * capacity word, then the value words, then the X words; vp() and xp() give loops one word pointer
 * for either form. Changes that can set bits above the width finish with mask_top_word, so both
 * planes read 0 there, and public changes call drop_text so a cached hex or binary string never
 * describes an older value. The header's free operators handle one-word operands inline and call
 * the *_wide statics here for anything wider.
 */
#include "support/nuvo_uinteger.h"

#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "support/nuvo_random.h"

namespace {

// bit() and set_bit() throw these pointers themselves, so a handler must catch const char*.
const char* const kBitError = "NUVO_UINTEGER::bit() called with illegal bit_position";
const char* const kSetBitError = "NUVO_UINTEGER::set_bit() called with illegal bit_position";
const char* const kDivideHead = "NUVO_UINTEGER operator / only supports division between ";
const char* const kModuloHead = "NUVO_UINTEGER operator % only supports division between ";
// Division only runs on one-word operands; this number is spliced into the thrown message.
constexpr int kDivisionWidth = 32;

// Unlike the bit-position errors, the division errors are string objects.
[[noreturn]] void throw_division_error(const char* head) {
  // Yields "...division between 32 bit NUVO_UINTEGERs", thrown by value as std::string.
  throw std::string(head) + std::to_string(kDivisionWidth) + " bit NUVO_UINTEGERs";
}

// A width computed in 64 bits that leaves the int range counts as 1, like 0 does.
int checked_width(int64_t width) { return width < 1 || width > INT_MAX ? 1 : static_cast<int>(width); }

// Reads outside [0, count) give 0. This is what lets shifts, sums and comparisons treat a shorter
// operand as zero-extended and vacated positions as zeros. The index is 64-bit, so j - ws may go
// negative without overflow.
uint32_t at(const uint32_t* words, int count, int64_t i) { return i >= 0 && i < count ? words[i] : 0u; }

// dst[0..dn) := src[0..sn) moved up by s bits, zeros shifted in, bits beyond dn
// dropped. Safe in place (dst == src): each word reads only words at or below it.
void shift_words_up(uint32_t* dst, int dn, const uint32_t* src, int sn, uint64_t s) {
  // The shift is split into whole words and leftover bits: s = 40 gives ws = 1 and bs = 8, so
  // dst[j] = src[j-1] << 8 | src[j-2] >> 24.
  const int64_t ws = static_cast<int64_t>(s / 32);
  const unsigned bs = static_cast<unsigned>(s % 32);
  for (int64_t j = dn - 1; j >= 0; --j) {
    uint32_t w = at(src, sn, j - ws) << bs;
    // Skipped when bs is 0, because shifting a 32-bit word by 32 is undefined in C++.
    if (bs != 0)
      w |= at(src, sn, j - ws - 1) >> (32 - bs);
    dst[j] = w;
  }
}

// dst[0..dn) := src[0..sn) moved down by s bits, zeros shifted in. Safe in place.
void shift_words_down(uint32_t* dst, int dn, const uint32_t* src, int sn, uint64_t s) {
  const int64_t ws = static_cast<int64_t>(s / 32);
  const unsigned bs = static_cast<unsigned>(s % 32);
  // Ascending j reads only j + ws and above, which are not yet overwritten when dst == src.
  for (int64_t j = 0; j < dn; ++j) {
    uint32_t w = at(src, sn, j + ws) >> bs;
    if (bs != 0)
      w |= at(src, sn, j + ws + 1) << (32 - bs);
    dst[j] = w;
  }
}

// Arithmetic right shift of a 32-bit pattern read as signed, without relying on
// how the compiler shifts negative numbers.
uint32_t shift_right_arithmetic(uint32_t h, unsigned s) {
  // When the sign bit is set, the top s bits become ones: for s = 6 the fill is 0xFC000000. s must
  // stay below 32; this file passes 6 and 11.
  const uint32_t fill = (h & 0x80000000u) != 0 ? ~(~0u >> s) : 0u;
  return (h >> s) | fill;
}

} // namespace

// --- storage -----------------------------------------------------------------

// A wide value keeps both planes in one block: [capacity][value words][x words].
// The capacity word lets a value shrink and grow again without reallocating.
void NUVO_UINTEGER::allocate_words(int words, bool zeroed) {
  // A 40-bit value needs 2 words, so the block holds 5: [2][v0 v1][x0 x1]. capacity() reads
  // words[-1], and free_words deletes from words - 1.
  const size_t size = 2 * static_cast<size_t>(words) + 1;
  // Unzeroed storage is asked for only by copy_wide, which overwrites every word at once.
  uint32_t* block = zeroed ? new uint32_t[size]() : new uint32_t[size];
  block[0] = static_cast<uint32_t>(words);
  value_plane.words = block + 1;
  x_plane.words = block + 1 + words;
}

// Widths below 1 become 1. A wide value gets a zeroed block, so every bit starts as a known 0.
NUVO_UINTEGER::NUVO_UINTEGER(Blank, int width) : bit_width(width < 1 ? 1 : width), text_cache(nullptr), state_flags(0) {
  if (fits_word()) {
    value_plane.word = 0;
    x_plane.word = 0;
    return;
  }
  allocate_words(num_words());
}

// The block is sized exactly to the source's words, so its capacity equals the need. The text
// cache is not copied.
void NUVO_UINTEGER::copy_wide(const NUVO_UINTEGER& other) {
  const int n = other.num_words();
  allocate_words(n, false);
  std::memcpy(value_plane.words, other.value_plane.words, n * sizeof(uint32_t));
  std::memcpy(x_plane.words, other.x_plane.words, n * sizeof(uint32_t));
}

// Left shifts grow the width by the shift: a 40-bit source shifted by 8 becomes 48 bits with every
// word moved up 8 bits. Right shifts keep the width and bring in zeros.
NUVO_UINTEGER::NUVO_UINTEGER(const NUVO_UINTEGER& source, int shift, bool left)
    : NUVO_UINTEGER(Blank{}, left ? checked_width(int64_t(source.bit_width) + shift) : source.bit_width) {
  // Only X, Z, L and H are taken; the text flag stays clear because no text is carried over.
  state_flags = source.state_flags & kStateFlags;
  // A negative amount selects the downward word shift below.
  const int64_t up = left ? shift : -int64_t(shift);
  const int64_t grown = int64_t(source.bit_width) + (left ? shift : 0);
  // The planes are still all zero from the Blank constructor, so the result is a one-bit 0 with
  // the source's flags.
  if (grown > INT_MAX)
    return; // the width fell back to 1: every bit moved out
  const int n = num_words(), sn = source.num_words();
  if (up >= 0) {
    shift_words_up(vp(), n, source.vp(), sn, uint64_t(up));
    shift_words_up(xp(), n, source.xp(), sn, uint64_t(up));
  } else {
    shift_words_down(vp(), n, source.vp(), sn, uint64_t(-up));
    shift_words_down(xp(), n, source.xp(), sn, uint64_t(-up));
  }
  mask_top_word();
}

// --- queries -------------------------------------------------------------------

int NUVO_UINTEGER::bit(unsigned position) const {
  // The cast lets one unsigned test reject every position at or above the width.
  if (position >= static_cast<unsigned>(bit_width))
    throw kBitError;
  return (vp()[position / 32] >> (position % 32)) & 1u;
}

// With nibble 1, index is a hex digit: digit 2 checks bits 8..11, but for a 10-bit value only bits
// 8 and 9. Any other nibble value treats index as a bit position.
bool NUVO_UINTEGER::is_x(int index, int nibble) const {
  if (index < 0)
    return false;
  if (nibble != 1)
    return index < bit_width && ((xp()[index / 32] >> (index % 32)) & 1u) != 0;
  const int64_t low = int64_t(index) * 4;
  for (int64_t b = low; b < low + 4 && b < bit_width; ++b)
    if (((xp()[b / 32] >> (b % 32)) & 1u) != 0)
      return true;
  return false;
}

// A word index outside the value reads 0 rather than failing.
uint32_t NUVO_UINTEGER::word(int i) const { return at(vp(), num_words(), i); }

uint32_t NUVO_UINTEGER::x_word(int i) const { return at(xp(), num_words(), i); }

// X bits and flags are ignored, so a value whose bits are all X but whose value plane is 0 counts
// as zero.
bool NUVO_UINTEGER::is_zero() const {
  const uint32_t* v = vp();
  const int n = num_words();
  for (int i = 0; i < n; ++i)
    if (v[i] != 0)
      return false;
  return true;
}

// The word hashes are XORed, so swapping two words gives the same hash. bits from 1 to 31 keep
// that many low bits (bits = 8 keeps h & 0xFF); 0 or 32 and above keep all 32.
uint32_t NUVO_UINTEGER::hash(unsigned bits) const {
  const uint32_t* v = vp();
  const int n = num_words();
  uint32_t h = 0;
  for (int i = 0; i < n; ++i)
    h ^= hash_word(v[i]);
  return bits > 0 && bits < 32 ? h & ((1u << bits) - 1u) : h;
}

const char* NUVO_UINTEGER::to_hex() {
  // A cached string is reused only when it holds hex; a cached binary form is rebuilt.
  if (text_cache != nullptr && (state_flags & kFlagBinaryText) == 0)
    return text_cache;
  drop_text();
  // A partial top digit counts: width 10 gives 3 digits.
  const int digits = bit_width / 4 + (bit_width % 4 != 0);
  text_cache = new char[digits + 1]();
  for (int i = 0; i < digits; ++i) {
    char c;
    // An X bit anywhere in the digit wins; then the whole-value states Z, L, H mark every digit;
    // only then is the nibble read, 8 per word.
    if (is_x(i, 1))
      c = 'X';
    else if (is_z())
      c = 'Z';
    else if (is_l())
      c = 'L';
    else if (is_h())
      c = 'H';
    else
      c = "0123456789ABCDEF"[(vp()[i / 8] >> ((i % 8) * 4)) & 0xFu];
    // Digit 0 is the least significant, so it lands at the end. The zero-filled buffer already
    // holds the terminator.
    text_cache[digits - 1 - i] = c;
  }
  state_flags &= ~kFlagBinaryText;
  return text_cache;
}

const char* NUVO_UINTEGER::to_bin() {
  // Mirrors to_hex. A set kFlagBinaryText is what marks a cached string as binary.
  if (text_cache != nullptr && (state_flags & kFlagBinaryText) != 0)
    return text_cache;
  drop_text();
  text_cache = new char[bit_width + 1]();
  for (int i = 0; i < bit_width; ++i) {
    char c;
    if (((xp()[i / 32] >> (i % 32)) & 1u) != 0)
      c = 'X';
    else if (is_z())
      c = 'Z';
    else if (is_l())
      c = 'L';
    else if (is_h())
      c = 'H';
    else
      c = ((vp()[i / 32] >> (i % 32)) & 1u) != 0 ? '1' : '0';
    text_cache[bit_width - 1 - i] = c;
  }
  state_flags |= kFlagBinaryText;
  return text_cache;
}

// --- changes -------------------------------------------------------------------

void NUVO_UINTEGER::mask_top_word() {
  // A width that is a multiple of 32 leaves the top word full. Width 40 masks word 1 with 0xFF.
  if (top_word_bits() == 0)
    return;
  const int top = num_words() - 1;
  const uint32_t mask = top_mask();
  vp()[top] &= mask;
  xp()[top] &= mask;
}

void NUVO_UINTEGER::set_bit(int position, int value) {
  if (position < 0 || position >= bit_width)
    throw kSetBitError;
  // Any nonzero value stores 1. Writing a bit also clears its X mark.
  const uint32_t m = 1u << (position % 32);
  uint32_t& v = vp()[position / 32];
  v = value != 0 ? (v | m) : (v & ~m);
  xp()[position / 32] &= ~m;
  drop_text();
  // kFlagX is dropped only when no X bit remains in any word; values without the flag skip the
  // scan.
  if (!has_x())
    return;
  const uint32_t* x = xp();
  const int n = num_words();
  for (int i = 0; i < n; ++i)
    if (x[i] != 0)
      return;
  state_flags &= ~kFlagX;
}

// The value plane and any cached text are left as they are. Callers here use this on fresh
// results, while set_all_x also drops the text.
void NUVO_UINTEGER::set_all_x_bits() {
  uint32_t* x = xp();
  const int n = num_words();
  for (int i = 0; i < n; ++i)
    x[i] = ~0u;
  mask_top_word();
  state_flags |= kFlagX;
}

void NUVO_UINTEGER::set_all_x() {
  set_all_x_bits();
  drop_text();
}

void NUVO_UINTEGER::set_x_bit(int position) {
  // Unlike set_bit, out-of-range positions are ignored quietly.
  if (position < 0 || position >= bit_width)
    return;
  xp()[position / 32] |= 1u << (position % 32);
  state_flags |= kFlagX;
  drop_text();
}

// Whole-word stores keep the invariant themselves: bits above the width are cut.
void NUVO_UINTEGER::store_word(uint32_t* plane, int i, uint32_t w) {
  const int n = num_words();
  // Word indexes outside the value are ignored. The X flag is not touched here.
  if (i < 0 || i >= n)
    return;
  plane[i] = i == n - 1 ? w & top_mask() : w;
  drop_text();
}

void NUVO_UINTEGER::set_word(int i, uint32_t w) { store_word(vp(), i, w); }

void NUVO_UINTEGER::set_x_word(int i, uint32_t w) { store_word(xp(), i, w); }

void NUVO_UINTEGER::resize(unsigned width) {
  // A width of 0 or above INT_MAX becomes 1.
  const int w = width == 0 || width > unsigned(INT_MAX) ? 1 : static_cast<int>(width);
  if (w == bit_width)
    return;
  const int old_n = num_words(), new_n = num_words(w);
  // Narrow to narrow only relabels the width. Wide to narrow keeps word 0 and frees the block.
  // Narrow to wide allocates and places the word at index 0. Wide to wide reuses the block when
  // its capacity suffices and otherwise moves to a new one.
  if (fits_word(w)) {
    if (!fits_word()) {
      // Read before free_words, which deletes the block and nulls both cells.
      const uint32_t v = value_plane.words[0], x = x_plane.words[0];
      free_words();
      value_plane.word = v;
      x_plane.word = x;
    }
  } else if (fits_word()) {
    const uint32_t v = value_plane.word, x = x_plane.word;
    allocate_words(new_n);
    value_plane.words[0] = v;
    x_plane.words[0] = x;
  } else if (new_n > capacity()) {
    // The temporary's zeroed block receives the old words. After the swap, its destructor frees
    // the old block, because its width is also wide.
    NUVO_UINTEGER grown(Blank{}, w);
    std::memcpy(grown.value_plane.words, value_plane.words, old_n * sizeof(uint32_t));
    std::memcpy(grown.x_plane.words, x_plane.words, old_n * sizeof(uint32_t));
    std::swap(value_plane, grown.value_plane);
    std::swap(x_plane, grown.x_plane);
  } else if (new_n > old_n) {
    // Words left over from an earlier, wider life must read 0 again.
    std::memset(value_plane.words + old_n, 0, (new_n - old_n) * sizeof(uint32_t));
    std::memset(x_plane.words + old_n, 0, (new_n - old_n) * sizeof(uint32_t));
  }
  // Set last, because num_words and fits_word above must still see the old width.
  bit_width = w;
  // Shrinking cuts bits now above the width.
  mask_top_word();
  drop_text();
}

void NUVO_UINTEGER::randomize() {
  uint32_t* v = vp();
  uint32_t* x = xp();
  const int n = num_words();
  for (int i = 0; i < n; ++i) {
    v[i] = nuvo_random();
    x[i] = 0;
  }
  // X, Z, L and H are cleared along with the X plane, so the result is a fully known value.
  state_flags &= ~kStateFlags;
  mask_top_word();
  drop_text();
}

// Drawing distinct positions below n until all are taken inverts every one of
// them exactly once, whatever the order; so the low n bits are inverted directly.
void NUVO_UINTEGER::flip_random_bits(int n) {
  // At most the width is flipped; n of 0 or less flips nothing.
  const int count = n < bit_width ? n : bit_width;
  uint32_t* v = vp();
  for (int i = 0; i < count; ++i)
    v[i / 32] ^= 1u << (i % 32);
  drop_text();
}

// Mixes one word through a fixed run of shift-add and shift-xor steps; the result depends only on
// k.
uint32_t NUVO_UINTEGER::hash_word(uint32_t k) {
  k += ~(k << 15);
  k ^= k >> 10;
  k += k << 3;
  k ^= k >> 6;
  k += ~(k << 11);
  k ^= k >> 16;
  return k;
}

// Unsigned arithmetic gives the signed accumulator's bits without overflow.
int32_t NUVO_UINTEGER::hash_text(const char* text, int length) {
  uint32_t h = 0;
  for (int i = 0; i < length; ++i) {
    // Each byte is sign-extended first: byte 0xFF adds 0xFFFFFFFF, which is the same as
    // subtracting 1.
    h += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[i])));
    h += h << 10;
    h ^= shift_right_arithmetic(h, 6);
  }
  h += h << 3;
  h ^= shift_right_arithmetic(h, 11);
  h += h << 15;
  return static_cast<int32_t>(h);
}

// --- assignment and compound operators --------------------------------------

void NUVO_UINTEGER::assign_wide(const NUVO_UINTEGER& source) {
  const int n = num_words(), sn = source.num_words();
  // This value's width is kept. A 40-bit target fed from a 100-bit source copies 2 words, and the
  // mask then cuts word 1 to 8 bits. Extra words on a wider target are zeroed.
  const int common = n < sn ? n : sn;
  uint32_t* v = vp();
  uint32_t* x = xp();
  const uint32_t* sv = source.vp();
  const uint32_t* sx = source.xp();
  for (int i = 0; i < common; ++i) {
    v[i] = sv[i];
    x[i] = sx[i];
  }
  for (int i = common; i < n; ++i) {
    v[i] = 0;
    x[i] = 0;
  }
  state_flags = source.state_flags & kStateFlags;
  mask_top_word();
  drop_text();
}

// Equal wide widths trade storage; anything else is an ordinary width-keeping copy.
// The source is left holding this value's old planes, flags and no stale text.
NUVO_UINTEGER& NUVO_UINTEGER::operator=(NUVO_UINTEGER&& source) noexcept {
  if (this == &source)
    return *this;
  // Different widths or narrow values fall back to the copying assignment, which leaves the source
  // unchanged.
  if (bit_width != source.bit_width || fits_word())
    return *this = static_cast<const NUVO_UINTEGER&>(source);
  // Swapping whole blocks keeps ownership single, so each block is freed once by whichever object
  // ends up holding it.
  std::swap(value_plane, source.value_plane);
  std::swap(x_plane, source.x_plane);
  const int32_t old_flags = state_flags & kStateFlags;
  state_flags = source.state_flags & kStateFlags;
  source.state_flags = old_flags;
  // Both caches describe the old contents, so both go.
  drop_text();
  source.drop_text();
  return *this;
}

NUVO_UINTEGER& NUVO_UINTEGER::operator=(uint32_t value) {
  uint32_t* v = vp();
  uint32_t* x = xp();
  const int n = num_words();
  for (int i = 0; i < n; ++i) {
    v[i] = 0;
    x[i] = 0;
  }
  // Widths above 32 take value in word 0 with every higher word 0. Narrow widths are cut by the
  // mask: width 4 and value 0x1F give 0xF.
  v[0] = value;
  state_flags &= ~kStateFlags;
  mask_top_word();
  drop_text();
  return *this;
}

// Word by word in place: adapters assemble wide fields with these on every
// evaluation, so they must not allocate. b may be this value itself.
void NUVO_UINTEGER::and_or_in_place(const NUVO_UINTEGER& b, bool is_and) {
  uint32_t* v = vp();
  uint32_t* x = xp();
  const uint32_t* bv = b.vp();
  const uint32_t* bx = b.xp();
  const int n = num_words(), bn = b.num_words();
  for (int i = 0; i < n; ++i) {
    // Both operands' word i are read before it is written, so b may alias this value. Known bits
    // are value bits without X. For AND, a bit is X when one side is X and the other is not a
    // known 0. For OR, it is X when one side is X and the other is not a known 1.
    const uint32_t xa = x[i], xb = at(bx, bn, i);
    const uint32_t ka = v[i] & ~xa, kb = at(bv, bn, i) & ~xb;
    v[i] = is_and ? ka & kb : ka | kb;
    x[i] = is_and ? (xa & (kb | xb)) | (xb & (ka | xa)) : (xa & ~kb) | (xb & ~ka);
  }
  // The result carries every state flag that either operand had.
  state_flags = (state_flags | b.state_flags) & kStateFlags;
  mask_top_word();
  drop_text();
}

NUVO_UINTEGER& NUVO_UINTEGER::operator&=(const NUVO_UINTEGER& b) {
  and_or_in_place(b, true);
  return *this;
}

NUVO_UINTEGER& NUVO_UINTEGER::operator|=(const NUVO_UINTEGER& b) {
  and_or_in_place(b, false);
  return *this;
}

NUVO_UINTEGER& NUVO_UINTEGER::operator+=(const NUVO_UINTEGER& b) {
  uint32_t* v = vp();
  const uint32_t* bv = b.vp();
  const int n = num_words(), bn = b.num_words();
  // The width is kept: a carry out of the top word is lost, and the mask cuts bits above the
  // width. An 8-bit 0xFF += 1 gives 0x00. The X plane and flags are unchanged.
  uint64_t carry = 0;
  for (int i = 0; i < n; ++i) {
    const uint64_t s = uint64_t(v[i]) + at(bv, bn, i) + carry;
    v[i] = static_cast<uint32_t>(s);
    carry = s >> 32;
  }
  mask_top_word();
  drop_text();
  return *this;
}

// n becomes a 32-bit value, so its bits above this width are dropped by the sum's mask.
NUVO_UINTEGER& NUVO_UINTEGER::operator+=(uint32_t n) { return *this += NUVO_UINTEGER(Raw{}, 32, n, 0, 0); }

NUVO_UINTEGER& NUVO_UINTEGER::operator-=(const NUVO_UINTEGER& b) {
  uint32_t* v = vp();
  const uint32_t* bv = b.vp();
  const int n = num_words(), bn = b.num_words();
  uint64_t borrow = 0;
  for (int i = 0; i < n; ++i) {
    // A negative difference wraps modulo 2^64, and its nonzero upper half signals the borrow. For
    // 0 - 1, word 0xFFFFFFFF results with borrow 1.
    const uint64_t d = uint64_t(v[i]) - at(bv, bn, i) - borrow;
    v[i] = static_cast<uint32_t>(d);
    borrow = (d >> 32) != 0 ? 1 : 0;
  }
  mask_top_word();
  drop_text();
  return *this;
}

NUVO_UINTEGER& NUVO_UINTEGER::operator-=(uint32_t n) { return *this -= NUVO_UINTEGER(Raw{}, 32, n, 0, 0); }

NUVO_UINTEGER& NUVO_UINTEGER::operator++() { return *this += 1u; }

NUVO_UINTEGER& NUVO_UINTEGER::operator--() { return *this -= 1u; }

NUVO_UINTEGER& NUVO_UINTEGER::operator<<=(unsigned n) {
  const int words = num_words();
  // Shifts at or past the width move every word out: width 40 with n = 50 uses s = 64, so both
  // words become 0.
  const uint64_t s = n >= unsigned(bit_width) ? uint64_t(words) * 32 : n;
  shift_words_up(vp(), words, vp(), words, s);
  shift_words_up(xp(), words, xp(), words, s);
  mask_top_word();
  drop_text();
  return *this;
}

NUVO_UINTEGER& NUVO_UINTEGER::operator>>=(unsigned n) {
  const int words = num_words();
  // Bits only move down here, so nothing rises above the width and no mask is needed.
  const uint64_t s = n >= unsigned(bit_width) ? uint64_t(words) * 32 : n;
  shift_words_down(vp(), words, vp(), words, s);
  shift_words_down(xp(), words, xp(), words, s);
  drop_text();
  return *this;
}

void NUVO_UINTEGER::assign_where(const NUVO_UINTEGER& mask, const NUVO_UINTEGER& source) {
  // The temporaries follow the X rules of ~, & and |. The final assignment fits the result to this
  // value's width.
  const NUVO_UINTEGER kept = ~mask & *this;
  const NUVO_UINTEGER taken = mask & source;
  *this = kept | taken;
}

// --- free operators, wide paths ----------------------------------------------

NUVO_UINTEGER NUVO_UINTEGER::add_wide(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  // On equal widths, b is taken as the wider.
  const NUVO_UINTEGER& wider = a.bit_width > b.bit_width ? a : b;
  // Address comparison picks the other operand even when both widths are equal.
  const NUVO_UINTEGER& narrower = &wider == &b ? a : b;
  // The result starts as a copy of the wider operand, so its X plane and flags are the wider
  // one's.
  NUVO_UINTEGER r(wider);
  uint32_t* v = r.vp();
  const uint32_t* nv = narrower.vp();
  const int n = r.num_words(), nn = narrower.num_words();
  uint64_t carry = 0;
  for (int i = 0; i < n; ++i) {
    const uint64_t s = uint64_t(v[i]) + at(nv, nn, i) + carry;
    v[i] = static_cast<uint32_t>(s);
    carry = s >> 32;
  }
  // At INT_MAX the width cannot grow, so the carry is dropped.
  if (r.bit_width == INT_MAX)
    return r;
  // A carry out of a full top word adds one bit: two 64-bit all-ones values give width 65, with
  // word 2 set to 1 after resize moves to a larger block.
  if (carry != 0) {
    r.resize(unsigned(r.bit_width) + 1);
    r.vp()[n] = 1;
  } else if (r.top_word_bits() != 0 && ((v[n - 1] >> r.top_word_bits()) & 1u) != 0) {
    ++r.bit_width;
  }
  return r;
}

// n enters as a 32-bit value, so the sum is at least 32 bits wide.
NUVO_UINTEGER operator+(const NUVO_UINTEGER& a, uint32_t n) { return a + NUVO_UINTEGER(n, 32); }

NUVO_UINTEGER operator-(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  NUVO_UINTEGER r(a);
  r -= b;
  return r;
}

NUVO_UINTEGER operator*(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  // The product width is the sum of both widths: 20 times 20 bits gives 40 bits in two words.
  NUVO_UINTEGER r(NUVO_UINTEGER::Blank{}, checked_width(int64_t(a.bit_width) + b.bit_width));
  // Any X bit in either operand makes every product bit X, with the value plane left at 0.
  if (a.has_x() || b.has_x()) {
    r.set_all_x_bits();
    return r;
  }
  // Two narrow operands give at most a 64-bit product; the high half is stored only when the
  // result needs a second word.
  if (a.fits_word() && b.fits_word()) {
    const uint64_t p = uint64_t(a.value_plane.word) * b.value_plane.word;
    r.vp()[0] = static_cast<uint32_t>(p);
    if (!r.fits_word())
      r.vp()[1] = static_cast<uint32_t>(p >> 32);
    return r;
  }
  const uint32_t* av = a.vp();
  const uint32_t* bv = b.vp();
  uint32_t* rv = r.vp();
  const int an = a.num_words(), bn = b.num_words(), rn = r.num_words();
  for (int i = 0; i < an; ++i) {
    uint64_t carry = 0;
    for (int j = 0; j < bn && i + j < rn; ++j) {
      // Schoolbook rows: the largest t, (2^32-1)^2 + 2(2^32-1), equals 2^64-1, so it never
      // overflows.
      const uint64_t t = uint64_t(av[i]) * bv[j] + rv[i + j] + carry;
      rv[i + j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    // Leftover carry moves up, stopping at the top word because higher words lie outside the
    // result.
    for (int k = i + bn; carry != 0 && k < rn; ++k) {
      const uint64_t t = uint64_t(rv[k]) + carry;
      rv[k] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
  }
  r.mask_top_word();
  return r;
}

// A zero divisor gives an undefined result at any width; only a real division of
// values wider than one word is refused.
NUVO_UINTEGER operator/(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  // The quotient takes a's width; the remainder at 571 takes b's.
  NUVO_UINTEGER r(NUVO_UINTEGER::Blank{}, a.bit_width);
  // Tested before the width check, so a zero divisor gives all X even for wide operands.
  if (b.is_zero()) {
    r.set_all_x_bits();
    return r;
  }
  if (!a.fits_word() || !b.fits_word())
    throw_division_error(kDivideHead);
  r.value_plane.word = a.value_plane.word / b.value_plane.word;
  return r;
}

NUVO_UINTEGER operator%(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  NUVO_UINTEGER r(NUVO_UINTEGER::Blank{}, b.bit_width);
  if (b.is_zero()) {
    r.set_all_x_bits();
    return r;
  }
  if (!a.fits_word() || !b.fits_word())
    throw_division_error(kModuloHead);
  r.value_plane.word = a.value_plane.word % b.value_plane.word;
  return r;
}

NUVO_UINTEGER NUVO_UINTEGER::and_or_wide(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b, bool is_and) {
  // The result width is the larger one. A missing high word reads as a known 0, so AND clears
  // those bits and OR keeps the wider operand's.
  NUVO_UINTEGER r(Blank{}, a.bit_width > b.bit_width ? a.bit_width : b.bit_width);
  const int n = r.num_words(), an = a.num_words(), bn = b.num_words();
  uint32_t* v = r.vp();
  uint32_t* x = r.xp();
  for (int i = 0; i < n; ++i) {
    const uint32_t xa = at(a.xp(), an, i), xb = at(b.xp(), bn, i);
    const uint32_t ka = at(a.vp(), an, i) & ~xa, kb = at(b.vp(), bn, i) & ~xb;
    if (is_and) {
      v[i] = ka & kb;
      x[i] = (xa & (kb | xb)) | (xb & (ka | xa));
    } else {
      v[i] = ka | kb;
      x[i] = (xa & ~kb) | (xb & ~ka);
    }
  }
  r.state_flags = (a.state_flags | b.state_flags) & kStateFlags;
  r.mask_top_word();
  return r;
}

NUVO_UINTEGER NUVO_UINTEGER::xor_wide(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  const NUVO_UINTEGER& wider = a.bit_width > b.bit_width ? a : b;
  NUVO_UINTEGER r(Blank{}, wider.bit_width);
  const int n = r.num_words(), an = a.num_words(), bn = b.num_words();
  uint32_t* v = r.vp();
  for (int i = 0; i < n; ++i)
    v[i] = at(a.vp(), an, i) ^ at(b.vp(), bn, i);
  // Z, L and H come only from the wider operand. X is not tracked per bit: any X in either operand
  // makes every result bit X.
  r.state_flags = wider.state_flags & (kFlagZ | kFlagL | kFlagH);
  if (a.has_x() || b.has_x())
    r.set_all_x_bits();
  return r;
}

// Wide results keep every bit: the width grows by the whole shift.
NUVO_UINTEGER NUVO_UINTEGER::shift_left_wide(const NUVO_UINTEGER& a, unsigned n) {
  // A width past INT_MAX gives a one-bit 0 that keeps the source's flags.
  if (uint64_t(a.bit_width) + n > uint64_t(INT_MAX))
    return NUVO_UINTEGER(Raw{}, 1, 0, 0, a.state_flags & kStateFlags);
  return NUVO_UINTEGER(a, static_cast<int>(n), true);
}

NUVO_UINTEGER NUVO_UINTEGER::shift_right_wide(const NUVO_UINTEGER& a, unsigned n) {
  // Shifting by the width or more gives a one-bit 0 with the flags. Otherwise the width shrinks by
  // n: 40 bits >> 10 gives 30 bits in one word.
  if (n >= unsigned(a.bit_width))
    return NUVO_UINTEGER(Raw{}, 1, 0, 0, a.state_flags & kStateFlags);
  NUVO_UINTEGER r(Blank{}, a.bit_width - static_cast<int>(n));
  r.state_flags = a.state_flags & kStateFlags;
  shift_words_down(r.vp(), r.num_words(), a.vp(), a.num_words(), n);
  shift_words_down(r.xp(), r.num_words(), a.xp(), a.num_words(), n);
  r.mask_top_word();
  return r;
}

bool NUVO_UINTEGER::equal_wide(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  // Flags are compared first. Words are then compared zero-extended, so an 8-bit 5 equals a 40-bit
  // 5 when neither has flags.
  if (((a.state_flags ^ b.state_flags) & kStateFlags) != 0)
    return false;
  const int an = a.num_words(), bn = b.num_words();
  const int n = an > bn ? an : bn;
  for (int i = 0; i < n; ++i)
    if (at(a.vp(), an, i) != at(b.vp(), bn, i) || at(a.xp(), an, i) != at(b.xp(), bn, i))
      return false;
  return true;
}

int NUVO_UINTEGER::compare_wide(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  const int an = a.num_words(), bn = b.num_words();
  // Scans from the most significant word, with missing words read as 0; the X plane and flags are
  // ignored.
  for (int i = (an > bn ? an : bn) - 1; i >= 0; --i) {
    const uint32_t va = at(a.vp(), an, i), vb = at(b.vp(), bn, i);
    if (va != vb)
      return va > vb ? 1 : -1;
  }
  return 0;
}

// n is compared as a 32-bit value.
bool operator>(const NUVO_UINTEGER& a, uint32_t n) { return compare_values(a, NUVO_UINTEGER(n, 32)) > 0; }
bool operator>=(const NUVO_UINTEGER& a, uint32_t n) { return compare_values(a, NUVO_UINTEGER(n, 32)) >= 0; }
bool operator<(const NUVO_UINTEGER& a, uint32_t n) { return compare_values(a, NUVO_UINTEGER(n, 32)) < 0; }
bool operator<=(const NUVO_UINTEGER& a, uint32_t n) { return compare_values(a, NUVO_UINTEGER(n, 32)) <= 0; }
