/*
 * Tests how formatport converts numbers per port position. On output it reinterprets a raw value
 * by its type letter and width list, and for "f" it also divides by two to the fraction count. On
 * input it multiplies "f" positions by two to the fraction count. Out-of-range positions, widths
 * outside 1..63, "off", or lists shorter than the type string leave values unchanged.
 */
#include "tamsil/formatport.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

struct OutputCase {
  const char* types;
  std::vector<int> widths;
  std::vector<int> frac;
  int position;
  double raw;
  double expected;
};

TEST(FormatportTest, ConvertOutputTable) {
  // In the width-63 row, 2^62 sets the top bit of a 63-bit field, so it reads as 2^62 - 2^63,
  // which is -2^62. A NaN raw value becomes 0.
  const OutputCase cases[] = {
      {"f", {4}, {4}, 0, 200, -3.5}, // 200 - 256 = -56, over 16
      {"f", {4}, {4}, 0, 56, 3.5},
      {"s", {8}, {0}, 0, 255, -1},
      {"s", {8}, {0}, 0, 127, 127},
      {"s", {8}, {0}, 0, 128, -128},
      {"u", {8}, {0}, 0, 255, 255},
      {"b", {1}, {0}, 0, 1, 1},
      {"s", {1}, {0}, 0, 1, -1},
      {"s", {8}, {0}, 1, 255, 255},  // beyond the types
      {"s", {8}, {0}, -1, 255, 255}, // negative position
      {"s", {64}, {0}, 0, 255, 255}, // width outside 1..63: unchanged
      {"s", {0}, {0}, 0, 255, 255},
      {"s", {63}, {0}, 0, 4611686018427387904.0, -4611686018427387904.0},
      {"f", {8}, {70}, 0, 3, 3 * std::ldexp(1.0, -70)}, // sum above 63: unsigned, still scaled
      {"f", {8}, {-2}, 0, 10, 40},                      // negative fraction scales up
      {"f", {2147483647}, {1}, 0, 6, 3},                // no int overflow in width + fraction
      {"s", {8}, {0}, 0, std::nan(""), 0},
  };
  for (const OutputCase& c : cases) {
    const formatport f("", c.types, {}, {}, c.widths, c.frac);
    EXPECT_EQ(f.ConvertOutput(c.raw, c.position), c.expected) << c.types << " " << c.raw;
  }
}

TEST(FormatportTest, ConvertInputScalesOnlyFixedPointPositions) {
  const formatport f("fus", "", {8, 8, 8}, {3, 0, 5}, {}, {});
  // 1.5 times 2^3 is 12. The "u" and "s" positions, position 3 (past the three types) and position
  // -1 pass through unchanged.
  EXPECT_EQ(f.ConvertInput(1.5, 0), 12.0);
  EXPECT_EQ(f.ConvertInput(1.5, 1), 1.5);
  EXPECT_EQ(f.ConvertInput(1.5, 2), 1.5);
  EXPECT_EQ(f.ConvertInput(1.5, 3), 1.5);
  EXPECT_EQ(f.ConvertInput(1.5, -1), 1.5);
  // Fraction counts beyond 62 stay exact.
  const formatport wide("f", "", {8}, {80}, {}, {});
  EXPECT_EQ(wide.ConvertInput(3.0, 0), std::ldexp(3.0, 80));
}

TEST(FormatportTest, OffOrMismatchedListsDisableBothWays) {
  const formatport off("off", "s", {}, {}, {8}, {0});
  EXPECT_EQ(off.ConvertOutput(255, 0), 255);
  EXPECT_EQ(off.ConvertInput(1.5, 0), 1.5);

  // A fraction list shorter than its type list turns conversion off in both directions, not just
  // for the missing positions.
  const formatport shortFrac("f", "ss", {8}, {3}, {8, 8}, {0});
  EXPECT_EQ(shortFrac.ConvertOutput(255, 0), 255);
  EXPECT_EQ(shortFrac.ConvertInput(1.5, 0), 1.5);

  const formatport shortInWidths("f", "s", {}, {3}, {8}, {0});
  EXPECT_EQ(shortInWidths.ConvertOutput(255, 0), 255);
}

TEST(FormatportTest, ToSignedAndPowerOfTwo) {
  // A width outside 1..63 returns the value as given. PowerOfTwo stays exact at 63 and handles
  // negative exponents.
  EXPECT_EQ(formatport::ToSigned(8, 255), -1);
  EXPECT_EQ(formatport::ToSigned(8, 127), 127);
  EXPECT_EQ(formatport::ToSigned(-3, 255), 255);
  EXPECT_EQ(formatport::ToSigned(64, -5), -5);
  EXPECT_EQ(formatport::PowerOfTwo(0), 1.0);
  EXPECT_EQ(formatport::PowerOfTwo(62), 4611686018427387904.0);
  EXPECT_EQ(formatport::PowerOfTwo(63), 9223372036854775808.0);
  EXPECT_EQ(formatport::PowerOfTwo(-1), 0.5);
}

} // namespace
