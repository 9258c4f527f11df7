#include "netdb/arena_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using NDB::ArenaArray;

std::vector<int*> Contents(const ArenaArray<int*>& array) { return {array.begin(), array.end()}; }

// The first entry lives in place of the storage pointer, later ones in blocks
// that double; every step must keep the entries and their order.
TEST(ArenaArrayTest, KeepsEntriesFromInPlaceToGrownStorage) {
  Arena memory;
  int values[9] = {};
  ArenaArray<int*> array;
  std::vector<int*> expected;
  for (int* value = values; value != values + 9; ++value) {
    array.push_back(memory, value);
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

  ArenaArray<int*> single;
  single.push_back(memory, &values[4]);
  single.erase(single.begin());
  EXPECT_TRUE(single.empty());
  single.push_back(memory, &values[5]);
  EXPECT_EQ(Contents(single), std::vector<int*>{&values[5]});
}

// Storage a list outgrows goes to the next list of that size; a list that
// still uses its storage never shares it.
TEST(ArenaArrayTest, OutgrownStorageIsTakenUpByTheNextList) {
  Arena memory;
  int values[4] = {};
  ArenaArray<int*> first;
  first.push_back(memory, &values[0]);
  first.push_back(memory, &values[1]);
  int* const* const outgrown = first.begin();
  first.push_back(memory, &values[2]); // moves to storage for 4
  ArenaArray<int*> second;
  second.push_back(memory, &values[3]);
  second.push_back(memory, &values[2]); // takes the first list's outgrown block
  ArenaArray<int*> third;
  third.push_back(memory, &values[1]);
  third.push_back(memory, &values[0]); // a fresh block
  EXPECT_EQ(second.begin(), outgrown);
  EXPECT_EQ(Contents(first), (std::vector<int*>{&values[0], &values[1], &values[2]}));
  EXPECT_EQ(Contents(second), (std::vector<int*>{&values[3], &values[2]}));
  EXPECT_EQ(Contents(third), (std::vector<int*>{&values[1], &values[0]}));
  EXPECT_NE(second.begin(), third.begin());
}

} // namespace
