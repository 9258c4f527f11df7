/*
 * Exercises MemberCallback, which calls either a plain function or a member function on a bound
 * object. An unset callback reports IsSet false and answers 0 when called. Copies keep calling the
 * same member on the same object, and results come back as int.
 */
#include "support/member_callback.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Visitor {
  std::vector<int> seen;
  int Visit(int* element) {
    seen.push_back(*element);
    return 0;
  }
};

struct Answer {
  int value;
};

struct Params {
  // Returns false or true, which the callback hands back as 0 and 1; out is written only when the
  // name is width.
  int Query(const char* name, Answer* out) const {
    if (name == nullptr || std::string(name) != "width")
      return false;
    out->value = 12;
    return true;
  }
};

int Twice(int* element) { return *element * 2; }

TEST(MemberCallbackTest, UnsetUntilBound) {
  MemberCallback<int*> unset;
  EXPECT_FALSE(unset.IsSet());
  int x = 1;
  EXPECT_EQ(unset(&x), 0);
  EXPECT_TRUE(MemberCallback<int*>(&Twice).IsSet());
  // A null plain function, cast to the exact pointer type, must count as unset and still answer 0
  // when called.
  const MemberCallback<int*> no_function(static_cast<MemberCallback<int*>::PlainFunction>(nullptr));
  EXPECT_FALSE(no_function.IsSet());
  EXPECT_EQ(no_function(&x), 0);
}

TEST(MemberCallbackTest, CopiesCallTheSameMemberOnTheSameObject) {
  Visitor visitor;
  MemberCallback<int*> walk = MakeMemberCallback(&visitor, &Visitor::Visit);
  // The copy is const, so calling it also shows that the call operator works on a const callback.
  const MemberCallback<int*> copy = walk;
  int a = 3;
  int b = 4;
  walk(&a);
  copy(&b);
  EXPECT_EQ(visitor.seen, (std::vector<int>{3, 4}));
}

TEST(MemberCallbackTest, ForwardsResultsAndArguments) {
  const Params params;
  const auto query = MakeMemberCallback(&params, &Params::Query);
  Answer answer{99};
  EXPECT_EQ(query("depth", &answer), 0);
  EXPECT_EQ(answer.value, 99); // the preset default stays
  EXPECT_EQ(query(nullptr, &answer), 0);
  EXPECT_EQ(query("width", &answer), 1);
  EXPECT_EQ(answer.value, 12);

  int x = 21;
  EXPECT_EQ(MemberCallback<int*>(&Twice)(&x), 42);
}

} // namespace
