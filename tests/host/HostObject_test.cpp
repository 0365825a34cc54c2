// The substitute host's object: answers, recorded lines and the lock.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "host/HostObject.h"
#include "host/HostWindows.h"
#include "win/Windows.h"
#include "host/ScriptRunner.h"

namespace {
// The function returned by Fn keeps a pointer to this object, so a Sink must be declared before
// the host that uses it and must not move.
struct Sink {
  std::vector<std::string> Lines;
  THostObject::TLineSink Fn() {
    return [this](const std::string& l) { Lines.push_back(l); };
  }
};
}  // namespace

TEST(HostObject, AnswersTheConstructionRequests) {
  THostObject h;
  // Only the address of this variable matters: it serves as a distinct handle value to get back.
  int wnd = 0;
  h.SetMainWindow(reinterpret_cast<HWND>(&wnd));
  EXPECT_EQ(h.Request(1, 46, 0, 0), reinterpret_cast<intptr_t>(&wnd));
  EXPECT_EQ(h.Request(1, 71, 0, 0), reinterpret_cast<intptr_t>(h.PathManager()));
  const char* text = reinterpret_cast<const char*>(h.Request(1, 29, 0, 0));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "orbit-host");
  EXPECT_EQ(h.Request(1, 13, 0, 0), 0);
  EXPECT_EQ(h.Request(1, 33, 0, 1), 0);
}

TEST(HostObject, MenuEntriesThenZero) {
  THostObject h;
  const auto& want = THostObject::MenuEntries();
  ASSERT_FALSE(want.empty());
  for (size_t n = 0; n < want.size(); ++n) {
    auto* e = reinterpret_cast<const TVantelMenuEntry*>(h.Request(1, 18, 4, (intptr_t)n));
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->Caption, want[n].Caption);
    EXPECT_EQ(e->Flags, want[n].Flags);
  }
  // One past the end and a negative index both answer 0, so a caller can count up until the first
  // zero.
  EXPECT_EQ(h.Request(1, 18, 4, (intptr_t)want.size()), 0);
  EXPECT_EQ(h.Request(1, 18, 4, -1), 0);
}

TEST(HostObject, RecordsEveryCallAsALine) {
  Sink s;
  THostObject h(s.Fn());
  const char* text = "50%";
  h.Request(3, 22, 0, reinterpret_cast<intptr_t>(text));
  h.Request(3, 0, 4, 2);
  h.ParamEdited(3, 1, 500);
  h.ShowHintText(3, "X value");
  h.Lock();
  h.Unlock();
  h.SetOutputValue(3, 2, 65536);
  // The caller's tag, 3, is not part of a line, and a pointer is written as the word ptr, which
  // keeps the text equal from run to run. The 0 after "out" is the tick number outside a tick.
  std::vector<std::string> want = {"request 22 0 ptr", "request 0 4 2", "edited 1 500", "hint X value",
                                   "lock",             "unlock",        "out 0 2 65536"};
  EXPECT_EQ(s.Lines, want);
  // The sink and the host's own record receive the same lines in the same order.
  EXPECT_EQ(h.Calls(), want);
  EXPECT_EQ(h.Output(2), 65536);
  EXPECT_EQ(h.LastTag(), 3);
}

TEST(HostObject, LockNestsAndQuietLocksPrintNothing) {
  Sink s;
  THostObject h(s.Fn());
  h.SetQuietLocks(true);
  h.Lock();
  h.Lock();
  EXPECT_EQ(h.LockDepth(), 2);
  h.Unlock();
  h.Unlock();
  EXPECT_EQ(h.LockDepth(), 0);
  EXPECT_TRUE(s.Lines.empty());
  // Quiet locks silence the sink only; the two locks and two unlocks are still recorded.
  EXPECT_EQ(h.Calls().size(), 4u);
  // An unlock without a lock is counted, and leaves the mutex alone.
  h.Unlock();
  EXPECT_EQ(h.UnbalancedUnlocks(), 1);
  EXPECT_EQ(h.LockDepth(), 0);
}

TEST(HostObject, OutputLinesCarryTheTickNumber) {
  Sink s;
  THostObject h(s.Fn());
  h.BeginTick();
  h.SetOutputValue(1, 0, 10);
  h.EndTick();
  h.BeginTick();
  h.SetOutputValue(1, 1, 20);
  h.EndTick();
  // After EndTick the line carries 0 again, while TickCount keeps the 2 ticks already begun.
  h.SetOutputValue(1, 2, 30);
  EXPECT_EQ(s.Lines, (std::vector<std::string>{"out 1 0 10", "out 2 1 20", "out 0 2 30"}));
  EXPECT_EQ(h.TickCount(), 2);
}

TEST(HostScriptParsing, Integers) {
  // A leading zero does not mean octal ("08" is 8), a sign or a 0x prefix needs digits after it,
  // and trailing characters refuse the whole text.
  struct { const char* text; bool ok; int64_t value; } cases[] = {
      {"0", true, 0},          {"17", true, 17},     {"-5", true, -5},          {"+5", true, 5},
      {"0x21", true, 0x21},    {"0X1f", true, 0x1F}, {"0xFFFFFFFF", true, 0xFFFFFFFFLL},
      {"", false, 0},          {"0x", false, 0},     {"12a", false, 0},         {"1.5", false, 0},
      {"-", false, 0},         {"08", true, 8},      {"99999999999999999", false, 0},
  };
  for (auto& c : cases) {
    // The value is compared only for accepted texts; what a refusal leaves in it is not tested.
    int64_t v = -1;
    EXPECT_EQ(ParseHostInteger(c.text, v, INT64_MIN / 2, INT64_MAX / 2), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  int64_t v;
  // One above INT32_MAX is refused, while the negative text is INT32_MIN itself: the limits belong
  // to the range.
  EXPECT_FALSE(ParseHostInteger("2147483648", v, INT32_MIN, INT32_MAX));
  EXPECT_TRUE(ParseHostInteger("-2147483648", v, INT32_MIN, INT32_MAX));
}

TEST(HostWindows, RealWindowsOfThePlatform) {
  // The handles are kept outside the inner scope so that they can be asked about after the object
  // is gone. Its destructor has to destroy both windows, the parent and its child.
  HWND main, editor;
  {
    THostWindows w;
    main = w.MainWindow();
    editor = w.EditorParent();
    ASSERT_TRUE(IsWindow(main));
    ASSERT_TRUE(IsWindow(editor));
    EXPECT_TRUE(IsChild(main, editor));
    w.Pump();
  }
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(IsWindow(editor));
}
