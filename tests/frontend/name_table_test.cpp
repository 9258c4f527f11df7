#include "frontend/name_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The wiring drops the text lookup to save memory; a lookup after that must
// still find every name under its old number and number new names on.
TEST(NameTableTest, LookupDroppedAndRestoredKeepsEveryNumber) {
  Parser::NameTable names;
  std::vector<uint32_t> ids;
  for (int i = 0; i < 3000; ++i)
    ids.push_back(names.Intern("w" + std::to_string(i)));
  names.DropLookup();
  EXPECT_EQ(names.Name(ids[1234]), "w1234");
  EXPECT_EQ(names.Find("w2999"), ids[2999]);
  EXPECT_EQ(names.Find("absent"), Parser::NameTable::kNone);
  names.DropLookup();
  for (int i = 0; i < 3000; ++i)
    ASSERT_EQ(names.Intern("w" + std::to_string(i)), ids[i]);
  EXPECT_EQ(names.Intern("new"), 3000u);
  EXPECT_EQ(names.Find("new"), 3000u);

  Parser::NameTable empty;
  empty.DropLookup();
  EXPECT_EQ(empty.Find("x"), Parser::NameTable::kNone);
  EXPECT_EQ(empty.Intern("x"), 0u);
}

} // namespace
