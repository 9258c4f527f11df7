// The two's-complement signed reading of a wide value: the same representation,
// its top bit (bit width - 1) the sign. Results keep the unsigned invariants: a
// negative value is stored as its own-width pattern, never sign-extended beyond.
#pragma once

#include "support/nuvo_uinteger.h"

class NUVO_SINTEGER : public NUVO_UINTEGER {
public:
  NUVO_SINTEGER() : NUVO_UINTEGER(0u, 32) {}
  // The value's 32-bit pattern, sign-extended when the width exceeds 32.
  NUVO_SINTEGER(int value, int width);
  NUVO_SINTEGER(const NUVO_UINTEGER& bits) : NUVO_UINTEGER(bits) {}
  NUVO_SINTEGER(const NUVO_SINTEGER& other) = default;
  NUVO_SINTEGER(NUVO_SINTEGER&& other) noexcept = default;
  NUVO_SINTEGER(NUVO_UINTEGER&& bits) noexcept : NUVO_UINTEGER(static_cast<NUVO_UINTEGER&&>(bits)) {}
  ~NUVO_SINTEGER() = default;

  NUVO_SINTEGER& operator=(const NUVO_SINTEGER& other) = default;
  NUVO_SINTEGER& operator=(NUVO_SINTEGER&& other) noexcept = default;
  using NUVO_UINTEGER::operator=;

  int width() const { return bit_width; }
  // Sign-extends a negative value when growing; otherwise as the unsigned resize.
  void resize(unsigned width);
  // Keeps this width; copies the source's words (missing words 0) and flags.
  void assign_bits(const NUVO_UINTEGER& source);
  // Keeps this width; the source sign-extended or truncated. A non-negative source
  // never yields a negative result.
  void assign_signed(const NUVO_SINTEGER& source);
  void negate();
  NUVO_SINTEGER operator-() const;
  NUVO_SINTEGER& operator>>=(unsigned n); // arithmetic

  // Sign helpers. to_int, magnitude and the bounds are meant for values of at
  // most 32 bits.
  bool is_negative() const;
  bool is_nonnegative() const { return !is_negative(); }
  int to_int() const;
  uint32_t sign_word(int i) const;
  uint32_t magnitude() const;
  uint32_t min_magnitude() const;
  uint32_t max_positive() const;

  // Floor-style division; only the signed operators use these.
  static NUVO_SINTEGER div_euclid(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b);
  static NUVO_SINTEGER mod_euclid(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b);
  static NUVO_SINTEGER div_euclid(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b);
  static NUVO_SINTEGER mod_euclid(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b);
  static NUVO_SINTEGER div_euclid(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b);
  static NUVO_SINTEGER mod_euclid(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b);

private:
  // Sets value bits from .. to - 1 to 1.
  void fill_ones(int from, int to);
};

// Arithmetic. Every result is exact where the width rule allows it.
NUVO_SINTEGER operator+(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b);
NUVO_SINTEGER operator+(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b);
NUVO_SINTEGER operator+(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b);
NUVO_SINTEGER operator-(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b);
NUVO_SINTEGER operator-(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b);
NUVO_SINTEGER operator-(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b);
NUVO_SINTEGER operator*(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b);
NUVO_SINTEGER operator*(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b);
NUVO_SINTEGER operator*(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b);
NUVO_SINTEGER operator>>(const NUVO_SINTEGER& a, unsigned n);

// Truncating division; throws for a non-zero divisor when an operand is wider
// than 32 bits.
NUVO_SINTEGER operator/(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b);
NUVO_SINTEGER operator%(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b);
NUVO_SINTEGER operator/(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b);
NUVO_SINTEGER operator%(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b);
NUVO_SINTEGER operator/(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b);
NUVO_SINTEGER operator%(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b);

// Signed comparisons (value planes; equality of non-negative values also compares
// the undefined planes and flags, as the unsigned one does).
bool operator==(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b);
bool operator<(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b);
inline bool operator!=(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b) { return !(a == b); }
inline bool operator>(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b) { return b < a; }
inline bool operator<=(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b) { return !(b < a); }
inline bool operator>=(const NUVO_SINTEGER& a, const NUVO_SINTEGER& b) { return !(a < b); }

// Mixed: the unsigned operand is never negative.
bool operator==(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b);
bool operator<(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b);
bool operator<(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b);
inline bool operator==(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b) { return b == a; }
inline bool operator!=(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b) { return !(a == b); }
inline bool operator!=(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b) { return !(b == a); }
inline bool operator>(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b) { return b < a; }
inline bool operator>(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b) { return b < a; }
inline bool operator<=(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b) { return !(b < a); }
inline bool operator<=(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b) { return !(b < a); }
inline bool operator>=(const NUVO_SINTEGER& a, const NUVO_UINTEGER& b) { return !(a < b); }
inline bool operator>=(const NUVO_UINTEGER& a, const NUVO_SINTEGER& b) { return !(a < b); }
