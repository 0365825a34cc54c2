/*
 * Checks that a delegate calls the object and method it was bound to, that equality needs both to
 * match, and that a cleared delegate equals an unset one.
 */
#include <gtest/gtest.h>
#include "vcl/Delegate.h"

namespace {
struct Counter {
  int hits = 0;
  void Hit(int n) { hits += n; }
  void Other(int n) { hits -= n; }
};
}  // namespace

TEST(Delegate, InvokesAndComparesByObjectAndMethod) {
  Counter a, b;
  TDelegate<void(int)> d1(&a, &Counter::Hit), d2(&a, &Counter::Hit);
  TDelegate<void(int)> d3(&b, &Counter::Hit), d4(&a, &Counter::Other), none;
  d1(3);
  EXPECT_EQ(a.hits, 3);
  EXPECT_EQ(d1, d2);
  EXPECT_NE(d1, d3);
  EXPECT_NE(d1, d4);
  EXPECT_FALSE(none.Assigned());
  EXPECT_TRUE(none == nullptr);
  d1.Clear();
  EXPECT_EQ(d1, none);
}
