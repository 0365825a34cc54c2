#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "foundation/QuickLists.h"

namespace {

std::vector<void*> Contents(const TCustomQuickList& l) { return std::vector<void*>(l.Items, l.Items + l.Count); }

int ids[8];
void* P(int i) { return &ids[i]; }

}  // namespace

TEST(QuickLists, GrowthSteps) {
  TQuickList l;
  EXPECT_EQ(l.Items, nullptr);
  EXPECT_EQ(l.Capacity, 0);
  std::vector<std::pair<int, int>> steps;  // (count reached, new capacity)
  int last = 0;
  for (int i = 0; i < 195; ++i) {
    l.Add(P(i % 8));
    if (l.Capacity != last) steps.push_back({l.Count, last = l.Capacity});
  }
  const std::vector<std::pair<int, int>> expected = {{1, 16},    {17, 32},   {33, 48},  {49, 64},
                                                     {65, 80},   {81, 100},  {101, 125}, {126, 156},
                                                     {157, 195}};
  EXPECT_EQ(steps, expected);
  l.Clear();
  EXPECT_EQ(l.Count, 0);
  EXPECT_EQ(l.Capacity, 0);
  EXPECT_EQ(l.Items, nullptr);
}

TEST(QuickLists, DeleteWithAndWithoutOrder) {
  struct Case { bool keepOrder; int index; std::vector<int> result; };
  const Case cases[] = {
      {false, 1, {0, 2}}, {true, 0, {1, 2}}, {false, 0, {2, 1}}, {true, 1, {0, 2}},
      {false, 2, {0, 1}}, {true, 2, {0, 1}},
  };
  for (const Case& c : cases) {
    TQuickList l(c.keepOrder);
    for (int i = 0; i < 3; ++i) l.Add(P(i));
    l.Delete(c.index);
    std::vector<void*> want;
    for (int i : c.result) want.push_back(P(i));
    EXPECT_EQ(Contents(l), want) << c.keepOrder << " " << c.index;
    EXPECT_EQ(l.Capacity, 16);
  }
}

TEST(QuickLists, IndexOfAndRemoveAll) {
  TQuickList l(true);
  for (int i : {1, 2, 1, 3, 1}) l.Add(P(i));
  EXPECT_EQ(l.IndexOf(P(1)), 0);
  EXPECT_EQ(l.IndexOf(P(3)), 3);
  EXPECT_EQ(l.IndexOf(P(5)), -1);
  EXPECT_EQ(l.GetItem(1), P(2));
  l.RemoveAll(P(5));
  EXPECT_EQ(l.Count, 5);
  l.RemoveAll(P(1));
  EXPECT_EQ(Contents(l), (std::vector<void*>{P(2), P(3)}));
  TQuickList u(false);
  for (int i : {1, 1, 2, 1}) u.Add(P(i));
  u.RemoveAll(P(1));
  EXPECT_EQ(Contents(u), (std::vector<void*>{P(2)}));
}

TEST(QuickLists, SetCountAndCapacity) {
  TQuickList l;
  l.SetCount(5);  // grows to exactly the count
  EXPECT_EQ(l.Count, 5);
  EXPECT_EQ(l.Capacity, 5);
  for (int i = 0; i < 5; ++i) l.Items[i] = P(i);
  l.Add(P(5));  // full: +16
  EXPECT_EQ(l.Capacity, 21);
  l.SetCount(2);
  EXPECT_EQ(l.Capacity, 21);
  EXPECT_EQ(Contents(l), (std::vector<void*>{P(0), P(1)}));
  l.SetCapacity(1);  // below the count: the count follows
  EXPECT_EQ(l.Count, 1);
  EXPECT_EQ(l.GetItem(0), P(0));
}

TEST(BufList, DeleteKeepsBlockForReuse) {
  TBufList l(16);
  char* a = static_cast<char*>(l.Add());
  std::strcpy(a, "old contents");
  l.Delete(0);
  EXPECT_EQ(l.Count, 0);
  EXPECT_EQ(l.Items[0], a);
  char* b = static_cast<char*>(l.Add());
  EXPECT_EQ(b, a);
  EXPECT_STREQ(b, "old contents");  // recycled blocks keep their bytes
}

TEST(BufList, SetCountAllocatesAndKeepsBlocks) {
  TBufList l(8);
  l.SetCount(5);
  EXPECT_EQ(l.Count, 5);
  EXPECT_EQ(l.Capacity, 5);
  std::vector<void*> blocks = Contents(l);
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), 5u);
  EXPECT_EQ(std::count(blocks.begin(), blocks.end(), nullptr), 0);
  l.SetCount(0);
  EXPECT_EQ(std::vector<void*>(l.Items, l.Items + 5), blocks);
  l.SetCount(3);
  EXPECT_EQ(Contents(l), std::vector<void*>(blocks.begin(), blocks.begin() + 3));
  l.SetCapacity(20);  // new slots are nil
  for (int i = 5; i < 20; ++i) EXPECT_EQ(l.Items[i], nullptr);
  l.SetCapacity(4);   // frees the block in slot 4
  EXPECT_EQ(l.Capacity, 4);
  EXPECT_EQ(std::vector<void*>(l.Items, l.Items + 4), std::vector<void*>(blocks.begin(), blocks.begin() + 4));
  l.Clear();          // frees the rest (the leak checker of the sanitizer build watches)
  EXPECT_EQ(l.Items, nullptr);
  EXPECT_EQ(l.Capacity, 0);
}

TEST(BufList, InsertAndDeleteMoveBlocks) {
  for (bool keepOrder : {false, true}) {
    TBufList l(sizeof(int), keepOrder);
    std::vector<void*> b;
    for (int i = 0; i < 4; ++i) b.push_back(l.Add());
    l.Delete(1);
    if (keepOrder)
      EXPECT_EQ(Contents(l), (std::vector<void*>{b[0], b[2], b[3]}));
    else
      EXPECT_EQ(Contents(l), (std::vector<void*>{b[0], b[3], b[2]}));
    EXPECT_EQ(l.Items[3], b[1]);  // the removed block is the first spare
    // Insert takes the spare into the hole it opens.
    EXPECT_EQ(l.Insert(0), b[1]);
    EXPECT_EQ(l.Items[0], b[1]);
    EXPECT_EQ(l.Count, 4);
    // Insert(Count) behaves as Add: a new block at the end.
    void* n = l.Insert(l.Count);
    EXPECT_EQ(l.Count, 5);
    EXPECT_EQ(l.Items[4], n);
    EXPECT_EQ(std::find(b.begin(), b.end(), n), b.end());
  }
}

TEST(BufList, InsertIntoFullListGrows) {
  TBufList l(4, true);
  l.SetCount(16);
  EXPECT_EQ(l.Capacity, 16);
  std::vector<void*> before = Contents(l);
  void* n = l.Insert(3);
  EXPECT_EQ(l.Capacity, 32);
  EXPECT_EQ(l.Count, 17);
  std::vector<void*> want = before;
  want.insert(want.begin() + 3, n);
  EXPECT_EQ(Contents(l), want);
}

TEST(BufList, RemoveAllKeepsBlocksOwned) {
  TBufList l(4, true);
  void* a = l.Add();
  void* b = l.Add();
  l.RemoveAll(a);
  EXPECT_EQ(Contents(l), (std::vector<void*>{b}));
  EXPECT_EQ(l.Items[1], a);  // still owned as a spare
}

// Random operations against a model: the order of the items follows the
// model, and every block allocated is held exactly once (in use or spare).
TEST(BufList, RandomOperationsMatchModel) {
  for (bool keepOrder : {false, true}) {
    TBufList l(sizeof(int), keepOrder);
    std::vector<int> model;
    std::mt19937 rng(keepOrder ? 7 : 11);
    int next = 0;
    std::set<void*> owned;
    for (int step = 0; step < 3000; ++step) {
      int op = (int)(rng() % 5);
      if (op <= 1 || model.empty()) {
        int* p = static_cast<int*>(l.Add());
        *p = next;
        model.push_back(next++);
        owned.insert(p);
      } else if (op == 2) {
        int at = (int)(rng() % (model.size() + 1));
        int* p = static_cast<int*>(l.Insert(at));
        *p = next;
        model.insert(model.begin() + at, next++);
        owned.insert(p);
      } else {
        int at = (int)(rng() % model.size());
        l.Delete(at);
        if (keepOrder || at == (int)model.size() - 1) {
          model.erase(model.begin() + at);
        } else {
          model[at] = model.back();
          model.pop_back();
        }
      }
      ASSERT_EQ(l.Count, (int)model.size());
      for (int i = 0; i < l.Count; ++i) ASSERT_EQ(*static_cast<int*>(l.Items[i]), model[i]) << step;
    }
    std::multiset<void*> held;
    for (int i = 0; i < l.Capacity; ++i)
      if (l.Items[i]) held.insert(l.Items[i]);
    EXPECT_EQ(std::set<void*>(held.begin(), held.end()), owned);
    EXPECT_EQ(held.size(), owned.size());
  }
}
