// An unsigned integer of any width (at least one bit) with a second bit plane that
// marks undefined (X) bits, plus the whole-value states Z, L and H. This is the
// simulator's value type: ports, node state and every value exchanged with a model
// library are of it.
#pragma once

#include <cstdint>

// One plane of a value: the word itself for values of up to 32 bits, otherwise a
// pointer to the value's words (least significant first). The model libraries
// built here include this header, so both sides of the model-library interface
// share this exact layout: width, value plane, undefined plane, text, flags.
// A wide value's two planes live in one block owned by the value (see
// allocate_words), so both sides must also share this file's implementation.
union NuvoPlaneCell {
  uint32_t word;
  uint32_t* words;
};

class NUVO_UINTEGER {
public:
  // Bits of state_flags.
  static constexpr int32_t kFlagX = 1;           // the value holds undefined bits
  static constexpr int32_t kFlagZ = 2;           // whole value high-impedance
  static constexpr int32_t kFlagL = 4;           // whole value weak 0
  static constexpr int32_t kFlagH = 8;           // whole value weak 1
  static constexpr int32_t kFlagBinaryText = 16; // text_cache holds the binary form
  static constexpr int32_t kStateFlags = kFlagX | kFlagZ | kFlagL | kFlagH;

  // Construction and lifetime. A width of 0 or less becomes 1.
  NUVO_UINTEGER() : NUVO_UINTEGER(0u, 32) {}
  NUVO_UINTEGER(uint32_t value, int width);
  NUVO_UINTEGER(const NUVO_UINTEGER& other);
  NUVO_UINTEGER(NUVO_UINTEGER&& other) noexcept;
  // The shifting constructor behind << (left: width grows by shift) and >>
  // (width kept, vacated bits 0).
  NUVO_UINTEGER(const NUVO_UINTEGER& source, int shift, bool left);
  ~NUVO_UINTEGER();

  // Queries.
  int width() const { return bit_width; }
  bool fits_word() const { return bit_width <= 32; }
  static bool fits_word(int width) { return width <= 32; }
  int num_words() const { return num_words(bit_width); }
  static int num_words(int width) { return width / 32 + (width % 32 != 0); }
  int top_word_bits() const { return bit_width % 32; }
  bool has_x() const { return (state_flags & kFlagX) != 0; }
  bool is_z() const { return (state_flags & kFlagZ) != 0; }
  bool is_l() const { return (state_flags & kFlagL) != 0; }
  bool is_h() const { return (state_flags & kFlagH) != 0; }
  int bit(unsigned position) const;       // throws beyond the width
  bool is_x(int index, int nibble) const; // nibble 1: hex digit index
  uint32_t to_uint() const { return fits_word() ? value_plane.word : value_plane.words[0]; }
  uint32_t word(int i) const; // 0 outside the value
  uint32_t x_word(int i) const;
  bool is_zero() const;               // value plane only
  uint32_t hash(unsigned bits) const; // bits 0 keeps all 32
  const char* to_hex();               // owned by the value until its next change
  const char* to_bin();
  // The low 64 bits of each plane and the flags X, Z, L, H: the simulator's
  // 64-bit paths move values of up to 64 bits through these in one step.
  uint64_t value64() const { return plane64(value_plane); }
  uint64_t x64() const { return plane64(x_plane); }
  int32_t state() const { return state_flags & kStateFlags; }

  // Changes.
  void set_bit(int position, int value); // throws beyond the width
  void set_all_x();
  void set_x_bit(int position);
  void set_z() {
    state_flags |= kFlagZ;
    drop_text();
  }
  void set_l() {
    state_flags |= kFlagL;
    drop_text();
  }
  void set_h() {
    state_flags |= kFlagH;
    drop_text();
  }
  // Both low 64-bit planes and the flags at once; the width is kept (bits
  // above it are cut, words above the second are cleared).
  void set_planes64(uint64_t value, uint64_t x, int32_t flags);
  // For a value of 33 to 64 bits: false when the planes and the flags X, Z,
  // L, H already equal these (bits above the width count as different), else
  // stores them as set_planes64 does and answers true.
  bool update_planes64(uint64_t value, uint64_t x, int32_t flags);
  // For a value of up to 32 bits that holds no text: when source has this
  // width, stores its planes and flags as = would (a value's planes never
  // hold bits above its width, so nothing needs cutting) and answers true;
  // false, with nothing changed, otherwise.
  bool assign_same_word(const NUVO_UINTEGER& source) {
    const int32_t w = bit_width;
    if (w > 32 || source.bit_width != w || text_cache != nullptr)
      return false;
    value_plane.word = source.value_plane.word;
    x_plane.word = source.x_plane.word;
    state_flags = source.state_flags & kStateFlags;
    return true;
  }
  void set_word(int i, uint32_t w);
  void set_x_word(int i, uint32_t w);
  void resize(unsigned width);
  void randomize();
  void flip_random_bits(int n);

  // Internal steps shared with the signed class.
  void mask_top_word();
  void drop_text() {
    if (text_cache == nullptr)
      return;
    delete[] text_cache;
    text_cache = nullptr;
  }

  static uint32_t hash_word(uint32_t k);
  static int32_t hash_text(const char* text, int length);

  // Assignment keeps this value's width.
  NUVO_UINTEGER& operator=(const NUVO_UINTEGER& source);
  NUVO_UINTEGER& operator=(NUVO_UINTEGER&& source) noexcept;
  NUVO_UINTEGER& operator=(uint32_t value);

  NUVO_UINTEGER& operator&=(const NUVO_UINTEGER& b);
  NUVO_UINTEGER& operator|=(const NUVO_UINTEGER& b);
  NUVO_UINTEGER& operator+=(const NUVO_UINTEGER& b);
  NUVO_UINTEGER& operator+=(uint32_t n);
  NUVO_UINTEGER& operator-=(const NUVO_UINTEGER& b);
  NUVO_UINTEGER& operator-=(uint32_t n);
  NUVO_UINTEGER& operator<<=(unsigned n);
  NUVO_UINTEGER& operator>>=(unsigned n);
  NUVO_UINTEGER& operator++();
  NUVO_UINTEGER& operator--();
  // this := (~mask & this) | (mask & source) with the X rules of ~, & and |.
  void assign_where(const NUVO_UINTEGER& mask, const NUVO_UINTEGER& source);

protected:
  // A value of the given width with every bit 0 in both planes and no flags.
  struct Blank {};
  NUVO_UINTEGER(Blank, int width);
  // A one-word value built from its parts (width <= 32, words already masked).
  struct Raw {};
  NUVO_UINTEGER(Raw, int width, uint32_t value, uint32_t x, int32_t flags)
      : bit_width(width), text_cache(nullptr), state_flags(flags) {
    value_plane.word = value;
    x_plane.word = x;
  }

  uint64_t plane64(const NuvoPlaneCell& plane) const {
    return fits_word() ? plane.word : plane.words[0] | uint64_t{plane.words[1]} << 32;
  }
  uint32_t* vp() { return fits_word() ? &value_plane.word : value_plane.words; }
  const uint32_t* vp() const { return fits_word() ? &value_plane.word : value_plane.words; }
  uint32_t* xp() { return fits_word() ? &x_plane.word : x_plane.words; }
  const uint32_t* xp() const { return fits_word() ? &x_plane.word : x_plane.words; }
  static uint32_t word_mask(int width) { return width >= 32 ? ~0u : (1u << width) - 1u; }
  uint32_t top_mask() const { return word_mask(top_word_bits() == 0 ? 32 : top_word_bits()); }
  // Frees both arrays of a wide value and nulls the two cells; answers fits_word.
  bool free_words();
  void allocate_words(int words, bool zeroed = true);
  int capacity() const { return static_cast<int>(value_plane.words[-1]); }
  void assign_wide(const NUVO_UINTEGER& source);
  void and_or_in_place(const NUVO_UINTEGER& b, bool is_and);
  void store_word(uint32_t* plane, int i, uint32_t w);
  void set_all_x_bits();

  void copy_wide(const NUVO_UINTEGER& other);
  static NUVO_UINTEGER add_wide(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
  static NUVO_UINTEGER and_or_wide(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b, bool is_and);
  static NUVO_UINTEGER xor_wide(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
  static NUVO_UINTEGER shift_left_wide(const NUVO_UINTEGER& a, unsigned n);
  static NUVO_UINTEGER shift_right_wide(const NUVO_UINTEGER& a, unsigned n);
  static bool equal_wide(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
  static int compare_wide(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);

  friend NUVO_UINTEGER operator+(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
  friend NUVO_UINTEGER operator-(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
  friend NUVO_UINTEGER operator*(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
  friend NUVO_UINTEGER operator/(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
  friend NUVO_UINTEGER operator%(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
  friend NUVO_UINTEGER operator&(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
  friend NUVO_UINTEGER operator|(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
  friend NUVO_UINTEGER operator^(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
  friend NUVO_UINTEGER operator~(const NUVO_UINTEGER& a);
  friend NUVO_UINTEGER operator<<(const NUVO_UINTEGER& a, unsigned n);
  friend NUVO_UINTEGER operator>>(const NUVO_UINTEGER& a, unsigned n);
  friend bool operator==(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
  friend bool operator==(const NUVO_UINTEGER& a, uint32_t n);
  friend int compare_values(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);

  int32_t bit_width;
  NuvoPlaneCell value_plane;
  NuvoPlaneCell x_plane;
  char* text_cache;
  int32_t state_flags;
};

// Free operators: operands unchanged, a new value returned.
inline NUVO_UINTEGER operator+(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
NUVO_UINTEGER operator+(const NUVO_UINTEGER& a, uint32_t n);
NUVO_UINTEGER operator-(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
NUVO_UINTEGER operator*(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
NUVO_UINTEGER operator/(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b); // throws above 32 bits
NUVO_UINTEGER operator%(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b); // throws above 32 bits
inline NUVO_UINTEGER operator&(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
inline NUVO_UINTEGER operator|(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
inline NUVO_UINTEGER operator^(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
inline NUVO_UINTEGER operator~(const NUVO_UINTEGER& a);
inline NUVO_UINTEGER operator<<(const NUVO_UINTEGER& a, unsigned n);
inline NUVO_UINTEGER operator>>(const NUVO_UINTEGER& a, unsigned n);

// Comparisons of value planes (undefined planes and flags ignored).
inline int compare_values(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
inline bool operator>(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) { return compare_values(a, b) > 0; }
inline bool operator>=(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) { return compare_values(a, b) >= 0; }
inline bool operator<(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) { return compare_values(a, b) < 0; }
inline bool operator<=(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) { return compare_values(a, b) <= 0; }
bool operator>(const NUVO_UINTEGER& a, uint32_t n);
bool operator>=(const NUVO_UINTEGER& a, uint32_t n);
bool operator<(const NUVO_UINTEGER& a, uint32_t n);
bool operator<=(const NUVO_UINTEGER& a, uint32_t n);
inline bool operator>(uint32_t n, const NUVO_UINTEGER& b) { return b < n; }
inline bool operator>=(uint32_t n, const NUVO_UINTEGER& b) { return b <= n; }
inline bool operator<(uint32_t n, const NUVO_UINTEGER& b) { return b > n; }
inline bool operator<=(uint32_t n, const NUVO_UINTEGER& b) { return b >= n; }

// Equality compares both planes and the flags X, Z, L, H.
inline bool operator==(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b);
inline bool operator!=(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) { return !(a == b); }
// A value with any of the flags X, Z, L, H never equals a number.
inline bool operator==(const NUVO_UINTEGER& a, uint32_t n);
inline bool operator==(uint32_t n, const NUVO_UINTEGER& a) { return a == n; }
inline bool operator!=(const NUVO_UINTEGER& a, uint32_t n) { return !(a == n); }
inline bool operator!=(uint32_t n, const NUVO_UINTEGER& a) { return !(a == n); }

// One-word paths, inline because these values are the simulator's inner loop;
// anything wider goes to the out-of-line code.

inline NUVO_UINTEGER::NUVO_UINTEGER(uint32_t value, int width)
    : bit_width(width < 1 ? 1 : width), text_cache(nullptr), state_flags(0) {
  if (!fits_word()) {
    allocate_words(num_words());
    value_plane.words[0] = value;
    return;
  }
  value_plane.word = value & word_mask(bit_width);
  x_plane.word = 0;
}

inline NUVO_UINTEGER::NUVO_UINTEGER(const NUVO_UINTEGER& other)
    : bit_width(other.bit_width), text_cache(nullptr), state_flags(other.state_flags & kStateFlags) {
  if (!other.fits_word()) {
    copy_wide(other);
    return;
  }
  value_plane.word = other.value_plane.word;
  x_plane.word = other.x_plane.word;
}

inline NUVO_UINTEGER::NUVO_UINTEGER(NUVO_UINTEGER&& other) noexcept
    : bit_width(other.bit_width), value_plane(other.value_plane), x_plane(other.x_plane), text_cache(other.text_cache),
      state_flags(other.state_flags) {
  // The source keeps a valid one-bit value of its own.
  other.bit_width = 1;
  other.value_plane.word = 0;
  other.x_plane.word = 0;
  other.text_cache = nullptr;
  other.state_flags = 0;
}

inline NUVO_UINTEGER::~NUVO_UINTEGER() {
  drop_text();
  free_words();
}

inline bool NUVO_UINTEGER::free_words() {
  if (fits_word())
    return true;
  delete[](value_plane.words - 1);
  value_plane.words = nullptr;
  x_plane.words = nullptr;
  return false;
}

inline void NUVO_UINTEGER::set_planes64(uint64_t value, uint64_t x, int32_t flags) {
  state_flags = flags & kStateFlags;
  if (fits_word()) {
    const uint32_t mask = word_mask(bit_width);
    value_plane.word = static_cast<uint32_t>(value) & mask;
    x_plane.word = static_cast<uint32_t>(x) & mask;
  } else {
    const int n = num_words();
    const uint32_t top = n == 2 ? top_mask() : ~0u;
    value_plane.words[0] = static_cast<uint32_t>(value);
    value_plane.words[1] = static_cast<uint32_t>(value >> 32) & top;
    x_plane.words[0] = static_cast<uint32_t>(x);
    x_plane.words[1] = static_cast<uint32_t>(x >> 32) & top;
    for (int i = 2; i < n; ++i) {
      value_plane.words[i] = 0;
      x_plane.words[i] = 0;
    }
  }
  // Last, so that the common path saves no registers for the call.
  drop_text();
}

inline bool NUVO_UINTEGER::update_planes64(uint64_t value, uint64_t x, int32_t flags) {
  uint32_t* v = value_plane.words;
  uint32_t* u = x_plane.words;
  if ((state_flags & kStateFlags) == flags && (v[0] | uint64_t{v[1]} << 32) == value &&
      (u[0] | uint64_t{u[1]} << 32) == x)
    return false;
  state_flags = flags & kStateFlags;
  const uint32_t top = word_mask(bit_width - 32);
  v[0] = static_cast<uint32_t>(value);
  v[1] = static_cast<uint32_t>(value >> 32) & top;
  u[0] = static_cast<uint32_t>(x);
  u[1] = static_cast<uint32_t>(x >> 32) & top;
  // Last, so that the common path saves no registers for the call.
  drop_text();
  return true;
}

inline NUVO_UINTEGER& NUVO_UINTEGER::operator=(const NUVO_UINTEGER& source) {
  if (this == &source)
    return *this;
  if (!fits_word() || !source.fits_word()) {
    assign_wide(source);
    return *this;
  }
  const uint32_t mask = word_mask(bit_width);
  value_plane.word = source.value_plane.word & mask;
  x_plane.word = source.x_plane.word & mask;
  state_flags = source.state_flags & kStateFlags;
  drop_text();
  return *this;
}

inline NUVO_UINTEGER operator+(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  if (!a.fits_word() || !b.fits_word())
    return NUVO_UINTEGER::add_wide(a, b);
  const NUVO_UINTEGER& wider = a.bit_width > b.bit_width ? a : b;
  const int w = wider.bit_width;
  const uint64_t sum = uint64_t(a.value_plane.word) + b.value_plane.word;
  if ((sum >> w) != 0 && w == 32)
    return NUVO_UINTEGER::add_wide(a, b);
  const int result_width = (sum >> w) != 0 ? w + 1 : w;
  return NUVO_UINTEGER(NUVO_UINTEGER::Raw{}, result_width, static_cast<uint32_t>(sum), wider.x_plane.word,
                       wider.state_flags & NUVO_UINTEGER::kStateFlags);
}

inline NUVO_UINTEGER operator&(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  if (!a.fits_word() || !b.fits_word())
    return NUVO_UINTEGER::and_or_wide(a, b, true);
  const uint32_t xa = a.x_plane.word, xb = b.x_plane.word;
  const uint32_t ka = a.value_plane.word & ~xa, kb = b.value_plane.word & ~xb;
  const int w = a.bit_width > b.bit_width ? a.bit_width : b.bit_width;
  return NUVO_UINTEGER(NUVO_UINTEGER::Raw{}, w, ka & kb, (xa & (kb | xb)) | (xb & (ka | xa)),
                       (a.state_flags | b.state_flags) & NUVO_UINTEGER::kStateFlags);
}

inline NUVO_UINTEGER operator|(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  if (!a.fits_word() || !b.fits_word())
    return NUVO_UINTEGER::and_or_wide(a, b, false);
  const uint32_t xa = a.x_plane.word, xb = b.x_plane.word;
  const uint32_t ka = a.value_plane.word & ~xa, kb = b.value_plane.word & ~xb;
  const int w = a.bit_width > b.bit_width ? a.bit_width : b.bit_width;
  return NUVO_UINTEGER(NUVO_UINTEGER::Raw{}, w, ka | kb, (xa & ~kb) | (xb & ~ka),
                       (a.state_flags | b.state_flags) & NUVO_UINTEGER::kStateFlags);
}

inline NUVO_UINTEGER operator^(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  if (!a.fits_word() || !b.fits_word())
    return NUVO_UINTEGER::xor_wide(a, b);
  const NUVO_UINTEGER& wider = a.bit_width > b.bit_width ? a : b;
  const bool any_x = a.has_x() || b.has_x();
  const int32_t flags = (wider.state_flags & (NUVO_UINTEGER::kFlagZ | NUVO_UINTEGER::kFlagL | NUVO_UINTEGER::kFlagH)) |
                        (any_x ? NUVO_UINTEGER::kFlagX : 0);
  return NUVO_UINTEGER(NUVO_UINTEGER::Raw{}, wider.bit_width, a.value_plane.word ^ b.value_plane.word,
                       any_x ? NUVO_UINTEGER::word_mask(wider.bit_width) : 0u, flags);
}

inline NUVO_UINTEGER operator~(const NUVO_UINTEGER& a) {
  NUVO_UINTEGER r(a);
  uint32_t* v = r.vp();
  const int n = r.num_words();
  for (int i = 0; i < n; ++i)
    v[i] = ~v[i];
  r.mask_top_word();
  return r;
}

inline NUVO_UINTEGER operator<<(const NUVO_UINTEGER& a, unsigned n) {
  if (!a.fits_word() || n > unsigned(32 - a.bit_width))
    return NUVO_UINTEGER::shift_left_wide(a, n);
  return NUVO_UINTEGER(NUVO_UINTEGER::Raw{}, a.bit_width + int(n), a.value_plane.word << n, a.x_plane.word << n,
                       a.state_flags & NUVO_UINTEGER::kStateFlags);
}

inline NUVO_UINTEGER operator>>(const NUVO_UINTEGER& a, unsigned n) {
  if (!a.fits_word())
    return NUVO_UINTEGER::shift_right_wide(a, n);
  const int32_t flags = a.state_flags & NUVO_UINTEGER::kStateFlags;
  if (n >= unsigned(a.bit_width))
    return NUVO_UINTEGER(NUVO_UINTEGER::Raw{}, 1, 0u, 0u, flags);
  return NUVO_UINTEGER(NUVO_UINTEGER::Raw{}, a.bit_width - int(n), a.value_plane.word >> n, a.x_plane.word >> n, flags);
}

inline bool operator==(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  if (!a.fits_word() || !b.fits_word())
    return NUVO_UINTEGER::equal_wide(a, b);
  return a.value_plane.word == b.value_plane.word && a.x_plane.word == b.x_plane.word &&
         ((a.state_flags ^ b.state_flags) & NUVO_UINTEGER::kStateFlags) == 0;
}

inline bool operator==(const NUVO_UINTEGER& a, uint32_t n) {
  if ((a.state_flags & NUVO_UINTEGER::kStateFlags) != 0)
    return false;
  if (a.fits_word())
    return a.value_plane.word == n;
  const int words = a.num_words();
  for (int i = 1; i < words; ++i)
    if (a.value_plane.words[i] != 0)
      return false;
  return a.value_plane.words[0] == n;
}

inline int compare_values(const NUVO_UINTEGER& a, const NUVO_UINTEGER& b) {
  if (!a.fits_word() || !b.fits_word())
    return NUVO_UINTEGER::compare_wide(a, b);
  const uint32_t va = a.value_plane.word, vb = b.value_plane.word;
  return va > vb ? 1 : (va < vb ? -1 : 0);
}
