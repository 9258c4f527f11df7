#include "support/small_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using PointerList = SmallList<int*, 1>;

std::vector<int*> Contents(const PointerList& array) { return {array.begin(), array.end()}; }

// The first entry lives in place of the storage pointer, later ones in blocks
// that double; every step must keep the entries and their order.
TEST(SmallListTest, KeepsEntriesFromInPlaceToGrownStorage) {
  Arena memory;
  int values[9] = {};
  PointerList array;
  std::vector<int*> expected;
  for (int* value = values; value != values + 9; ++value) {
    array.push_back(value, &memory);
    expected.push_back(value);
    ASSERT_EQ(Contents(array), expected);
    ASSERT_EQ(array.back(), value);
  }
  array.erase(array.begin() + 3);
  expected.erase(expected.begin() + 3);
  EXPECT_EQ(Contents(array), expected);
  array.Truncate(std::remove(array.begin(), array.end(), &values[0]));
  expected.erase(expected.begin());
  EXPECT_EQ(Contents(array), expected);

  PointerList single;
  single.push_back(&values[4], &memory);
  single.erase(single.begin());
  EXPECT_TRUE(single.empty());
  single.push_back(&values[5], &memory);
  EXPECT_EQ(Contents(single), std::vector<int*>{&values[5]});
}

// Storage a list outgrows goes to the next list of that size; a list that
// still uses its storage never shares it.
TEST(SmallListTest, OutgrownStorageIsTakenUpByTheNextList) {
  Arena memory;
  int values[4] = {};
  PointerList first;
  first.push_back(&values[0], &memory);
  first.push_back(&values[1], &memory);
  int* const* const outgrown = first.begin();
  first.push_back(&values[2], &memory); // moves to storage for 4
  PointerList second;
  second.push_back(&values[3], &memory);
  second.push_back(&values[2], &memory); // takes the first list's outgrown block
  PointerList third;
  third.push_back(&values[1], &memory);
  third.push_back(&values[0], &memory); // a fresh block
  EXPECT_EQ(second.begin(), outgrown);
  EXPECT_EQ(Contents(first), (std::vector<int*>{&values[0], &values[1], &values[2]}));
  EXPECT_EQ(Contents(second), (std::vector<int*>{&values[3], &values[2]}));
  EXPECT_EQ(Contents(third), (std::vector<int*>{&values[1], &values[0]}));
  EXPECT_NE(second.begin(), third.begin());
}

} // namespace
