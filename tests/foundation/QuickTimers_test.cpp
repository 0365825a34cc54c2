// Message-based timers on the virtual clock: ticks are posted while the test
// moves the clock and handled when it pumps its messages.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "display/Display.h"
#include "foundation/QuickTimers.h"
#include "foundation/SysTools.h"
#include "foundation/VistaUtil.h"

namespace {

int Pump() {
  int n = 0;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) continue;
    DispatchMessage(&m);
    ++n;
  }
  return n;
}

// The tick id (wParam) and missed count (lParam) of every tick message queued
// for the hidden window, in order, left in the queue.
std::vector<std::pair<WPARAM, LPARAM>> QueuedTicks() {
  std::vector<MSG> all;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) all.push_back(m);
  std::vector<std::pair<WPARAM, LPARAM>> ticks;
  for (const MSG& x : all) {
    if (x.message == WM_QUIT) {
      PostQuitMessage((int)x.wParam);
      continue;
    }
    if (x.message == WM_QUICKTIMER) ticks.emplace_back(x.wParam, x.lParam);
    PostMessage(x.hwnd, x.message, x.wParam, x.lParam);
  }
  return ticks;
}

struct TickLog : TObject {
  std::vector<std::pair<TObject*, Integer>> ticks;  // (sender, DeliveredMissed)
  std::function<void(TQuickBaseTimer*)> extra;
  void OnTick(TObject* Sender) {
    auto* t = static_cast<TQuickBaseTimer*>(Sender);
    ticks.emplace_back(Sender, t->DeliveredMissed);
    if (extra) extra(t);
  }
  TNotifyEvent Event() { return TNotifyEvent(this, &TickLog::OnTick); }
};

class QuickTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orbit::SetVirtualClock(true);
    Pump();
  }
  void TearDown() override {
    Pump();
    orbit::SetVirtualClock(false);
  }
  void Run(uint32_t ms) {
    orbit::AdvanceClock(ms);
    Pump();
  }
};

}  // namespace

TEST_F(QuickTimerTest, ACoalescingTimerWithASlowHandlerGetsOneMessageWithTheMissedTicks) {
  TickLog log;
  TQuickTimer t(nullptr);
  t.NoOverflow = true;
  t.SetInterval(10);
  t.OnTimer = log.Event();
  log.extra = [&](TQuickBaseTimer*) {
    if (log.ticks.size() == 1) orbit::AdvanceClock(55);  // the handler blocks for 55 ms
    EXPECT_EQ(t.Pending.load(), 1);
  };
  t.SetEnabled(true);
  ASSERT_TRUE(t.Enabled);
  Run(10);
  ASSERT_EQ(log.ticks.size(), 1u);
  EXPECT_EQ(log.ticks[0].second, 0);
  EXPECT_TRUE(QueuedTicks().empty());  // nothing was posted while it ran
  EXPECT_EQ(t.Pending.load(), 0);
  EXPECT_EQ(t.DeliveredMissed, 0);  // only valid during OnTimer
  Run(10);
  ASSERT_EQ(log.ticks.size(), 2u);
  EXPECT_EQ(log.ticks[1].second, 5);  // ticks at 20..60 coalesced into the one at 70
  Run(10);
  ASSERT_EQ(log.ticks.size(), 3u);
  EXPECT_EQ(log.ticks[2].second, 0);
}

TEST_F(QuickTimerTest, APlainTimerPostsEveryTick) {
  TickLog log;
  TQuickTimer t(nullptr);
  t.SetInterval(10);
  t.OnTimer = log.Event();
  t.SetEnabled(true);
  orbit::AdvanceClock(50);
  auto queued = QueuedTicks();
  ASSERT_EQ(queued.size(), 5u);
  for (auto& [timer, missed] : queued) {
    EXPECT_EQ(timer, t.TickId());
    EXPECT_EQ(missed, 0);
  }
  Pump();
  EXPECT_EQ(log.ticks.size(), 5u);
  for (auto& [sender, missed] : log.ticks) {
    EXPECT_EQ(sender, &t);
    EXPECT_EQ(missed, 0);
  }
}

TEST_F(QuickTimerTest, DisablingATimerFlushesOnlyItsOwnMessages) {
  TickLog log;
  TQuickTimer a(nullptr), b(nullptr);
  for (TQuickTimer* t : {&a, &b}) {
    t->SetInterval(10);
    t->OnTimer = log.Event();
    t->SetEnabled(true);
  }
  orbit::AdvanceClock(30);
  PostQuitMessage(7);
  auto before = QueuedTicks();
  ASSERT_EQ(before.size(), 6u);
  std::vector<std::pair<WPARAM, LPARAM>> bOnly;
  for (auto& m : before)
    if (m.first == b.TickId()) bOnly.push_back(m);
  ASSERT_EQ(bOnly.size(), 3u);

  a.SetEnabled(false);
  EXPECT_FALSE(a.Enabled);
  EXPECT_EQ(QueuedTicks(), bOnly);  // the others stay, in their order
  // The quit message is still there, with its code.
  MSG m;
  bool quit = false;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      quit = true;
      EXPECT_EQ(m.wParam, 7u);
    } else {
      DispatchMessage(&m);
    }
  }
  EXPECT_TRUE(quit);
  EXPECT_EQ(log.ticks.size(), 3u);
  for (auto& t : log.ticks) EXPECT_EQ(t.first, &b);
}

TEST_F(QuickTimerTest, NoTickOfAStoppedTimerIsDeliveredAndItStartsAfresh) {
  TickLog log;
  TQuickTimer t(nullptr);
  t.NoOverflow = true;
  t.SetInterval(10);
  t.OnTimer = log.Event();
  t.SetEnabled(true);
  orbit::AdvanceClock(35);  // one message, two ticks missed
  t.SetEnabled(false);
  EXPECT_EQ(t.Pending.load(), 0);
  EXPECT_EQ(t.MissedTicks.load(), 0);
  Run(50);
  EXPECT_TRUE(log.ticks.empty());
  t.SetEnabled(true);
  Run(10);
  ASSERT_EQ(log.ticks.size(), 1u);
  EXPECT_EQ(log.ticks[0].second, 0);
}

TEST_F(QuickTimerTest, SetIntervalRestartsOnlyOnAChange) {
  TQuickTimer t(nullptr);
  t.SetInterval(10);
  t.SetEnabled(true);
  HANDLE first = t.TimerHandle.load();
  ASSERT_NE(first, nullptr);
  t.SetInterval(10);
  EXPECT_EQ(t.TimerHandle.load(), first);
  TickLog log;
  t.OnTimer = log.Event();
  orbit::AdvanceClock(5);
  t.SetInterval(20);  // restarted: the next tick is 20 ms from now
  EXPECT_TRUE(t.Enabled);
  Run(15);
  EXPECT_TRUE(log.ticks.empty());
  Run(5);
  EXPECT_EQ(log.ticks.size(), 1u);
  t.SetEnabled(false);
  t.SetInterval(30);  // a stopped timer stays stopped
  EXPECT_EQ(t.TimerHandle.load(), nullptr);
}

TEST_F(QuickTimerTest, AHandlerMayFreeItsOwnTimer) {
  TickLog log;
  auto* t = new TQuickTimer(nullptr);
  t->NoOverflow = true;
  t->SetInterval(10);
  t->OnTimer = log.Event();
  log.extra = [&](TQuickBaseTimer* timer) { delete timer; };
  t->SetEnabled(true);
  Run(10);
  Run(30);
  EXPECT_EQ(log.ticks.size(), 1u);
}

TEST_F(QuickTimerTest, ResolutionRequestsEndWithTheTimer) {
  const int before = orbit::TimerPeriodRequests();
  {
    TQuickTimer t(nullptr);
    EXPECT_EQ(t.Resolution, -1);
    EXPECT_EQ(t.PeriodInEffect, -1);
    t.SetResolution(4);
    EXPECT_EQ(orbit::TimerPeriodRequests(), before + 1);
    t.SetResolution(4);  // unchanged: no second request
    EXPECT_EQ(orbit::TimerPeriodRequests(), before + 1);
    t.SetResolution(2);
    EXPECT_EQ(orbit::TimerPeriodRequests(), before + 1);
    EXPECT_GE(t.PeriodInEffect, 1);
  }
  EXPECT_EQ(orbit::TimerPeriodRequests(), before);
}

TEST_F(QuickTimerTest, HiddenWindowIsAMessageOnlyTimerWindow) {
  TQuickTimer t(nullptr);
  t.SetEnabled(true);
  HWND wnd = QuickTimerWindow();
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(t.TargetWindow, wnd);
  char name[64] = {};
  GetClassName(wnd, name, sizeof(name));
  EXPECT_STREQ(name, "TTimerWindow");
  EXPECT_FALSE(IsWindowVisible(wnd));
}

TEST_F(QuickTimerTest, AForeignTimerWindowClassIsReplaced) {
  if (QuickTimerWindow()) GTEST_SKIP() << "the hidden window exists already in this process";
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "TTimerWindow";
  ASSERT_NE(RegisterClass(&wc), 0);
  TickLog log;
  TQuickTimer t(nullptr);
  t.SetInterval(10);
  t.OnTimer = log.Event();
  t.SetEnabled(true);
  Run(10);
  EXPECT_EQ(log.ticks.size(), 1u);  // the ticks reach the timer's own procedure
  WNDCLASS now{};
  ASSERT_TRUE(GetClassInfo(nullptr, "TTimerWindow", &now));
  EXPECT_EQ(now.lpfnWndProc, TimerWindowProc);
}

TEST_F(QuickTimerTest, ThreadsWithTheirOwnLoopHandleTickMessages) {
  TickLog log;
  TQuickTimerParasite p(nullptr);
  p.OnTimer = log.Event();
  MSG tick{};
  tick.message = WM_QUICKTIMER;
  tick.wParam = p.TickId();
  tick.lParam = 3;
  p.Pending.store(1);
  EXPECT_TRUE(HandleTimerMessage(&p, tick));
  ASSERT_EQ(log.ticks.size(), 1u);
  EXPECT_EQ(log.ticks[0], std::make_pair(static_cast<TObject*>(&p), 3));
  EXPECT_EQ(p.Pending.load(), 0);
  MSG other{};
  other.message = WM_USER;
  EXPECT_FALSE(HandleTimerMessage(&p, other));
  // A tick of another timer, or of a run that ended, is taken but not delivered.
  TQuickTimerParasite q(nullptr);
  for (WPARAM stale : {q.TickId(), p.TickId() + 1000, WPARAM(0)}) {
    tick.wParam = stale;
    EXPECT_TRUE(HandleTimerMessage(&p, tick));
  }
  EXPECT_EQ(log.ticks.size(), 1u);
}

namespace {
// A coalescing video-mode timer of 16 ms, started, ticking into Log.
void StartVideoTimer(TQuickTimer& T, TickLog& Log) {
  T.Mode = QT_Video;
  T.NoOverflow = true;
  T.SetInterval(16);
  T.OnTimer = Log.Event();
  T.SetEnabled(true);
}
}  // namespace

TEST_F(QuickTimerTest, VideoModeWithoutCompositionTicksAtItsInterval) {
  TickLog log;
  TQuickTimer t(nullptr);
  StartVideoTimer(t, log);
  for (int i = 0; i < 4; ++i) Run(16);
  EXPECT_EQ(log.ticks.size(), 4u);
  EXPECT_EQ(t.VideoOffset, 0);  // the video routine was not chosen
}

TEST(QuickTimerVideo, DueTimeAimsAtTheNearestVerticalBlank) {
  // Performance counter at 10 MHz, refresh period 16.667 ms, interval 16 ms.
  const Int64 f = 10000000, P = 166667;
  const Int64 offset = f * 16 / 1000;
  struct Case {
    bool timing;
    Int64 period, vblankAhead;
    Integer interval;
    DWORD due;
  } cases[] = {
      {false, P, 0, 16, 16},            // no composition timing: the interval
      {true, 0, 0, 16, 16},             // no refresh period: the interval
      {true, P, 50000, 16, 23},         // vblank 5 ms ahead: the one after it (21.67 ms) + 2
      {true, P, 160000, 16, 18},        // vblank 16 ms ahead: that one + 2
      {true, P, 1000, 16, 18},          // 0.1 ms ahead: the one after it is nearer to 16 ms
      {true, P, -100000, 16, 24},       // 10 ms behind: 23.3 ms + 2, clamped to interval * 3 / 2
      {true, 10 * P, 300000, 16, 24},   // slow refresh, vblank 30 ms ahead: clamped
      {true, 10 * P, 20000, 16, 4},     // slow refresh, vblank 2 ms ahead: that one
  };
  for (const Case& c : cases) {
    const Int64 now = 1000000000;
    EXPECT_EQ(VideoDueTime(c.interval, offset, f, c.timing, c.period, now + c.vblankAhead, now), c.due)
        << "period " << c.period << " ahead " << c.vblankAhead;
  }
}

TEST_F(QuickTimerTest, VideoModeTicksJustAfterTheVerticalBlank) {
  struct Composing : orbit::display::Backend {
    const char* Name() const override { return "composing"; }
    bool CompositionEnabled() const override { return true; }
  } backend;
  orbit::display::Install(&backend);
  // Where each tick lands after the last vertical blank, in counter units.
  std::vector<Int64> phases;
  TickLog log;
  log.extra = [&](TQuickBaseTimer*) {
    DWM_TIMING_INFO info{};
    info.cbSize = sizeof(info);
    LARGE_INTEGER now;
    ASSERT_TRUE(SUCCEEDED(GetDwmTimingInfo(nullptr, info)) && QueryPerformanceCounter(&now));
    phases.push_back(now.QuadPart - (Int64)(info.qpcVBlank - info.qpcRefreshPeriod));
  };
  TQuickTimer t(nullptr);
  StartVideoTimer(t, log);
  EXPECT_GT(t.VideoOffset, 0);
  for (int ms = 0; ms < 200; ++ms) Run(1);
  t.SetEnabled(false);
  orbit::display::Install(nullptr);
  // From the third tick on, each aims at the blank nearest to one interval
  // ahead and lands 1 to 2 ms after it (whole milliseconds, plus 2).
  const Int64 ms = PerfFrequency / 1000;
  ASSERT_GE(phases.size(), 8u);
  for (size_t i = 2; i < phases.size(); ++i) {
    EXPECT_GT(phases[i], ms) << "tick " << i;
    EXPECT_LE(phases[i], 2 * ms) << "tick " << i;
  }
}

// ---- Shared timer ----------------------------------------------------------

namespace {
struct SharedClient : TObject {
  int calls = 0;
  std::function<void()> extra;
  void Tick() {
    ++calls;
    if (extra) extra();
  }
  TQuickTimerClient Client() { return TQuickTimerClient(this, &SharedClient::Tick); }
};
}  // namespace

TEST_F(QuickTimerTest, SharedTimerStartsWithItsFirstClientAndStopsWithItsLast) {
  TQuickSharedTimer s(nullptr);
  s.SetInterval(10);
  SharedClient a, b;
  EXPECT_FALSE(s.Enabled);
  EXPECT_TRUE(s.AddClient(a.Client()));
  EXPECT_TRUE(s.Enabled);
  EXPECT_TRUE(s.AddClient(a.Client()));  // listed once
  EXPECT_EQ(s.Clients->Count, 1);
  EXPECT_TRUE(s.AddClient(b.Client()));
  Run(10);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 1);
  EXPECT_TRUE(s.RemoveClient(a.Client()));
  EXPECT_FALSE(s.RemoveClient(a.Client()));
  EXPECT_TRUE(s.Enabled);
  EXPECT_TRUE(s.RemoveClient(b.Client()));
  EXPECT_FALSE(s.Enabled);
  s.SetKeepRunning(true);
  EXPECT_TRUE(s.Enabled);
  s.SetKeepRunning(false);
  EXPECT_FALSE(s.Enabled);
}

TEST_F(QuickTimerTest, SharedTimerClientRemovedInsideItsCallbackGoesAfterTheDispatch) {
  TQuickSharedTimer s(nullptr);
  s.SetInterval(10);
  SharedClient a, b, c;
  a.extra = [&] { EXPECT_TRUE(s.RemoveClient(a.Client())); };
  b.extra = [&] { EXPECT_TRUE(s.RemoveClient(c.Client())); };
  s.AddClient(a.Client());
  s.AddClient(b.Client());
  s.AddClient(c.Client());
  Run(10);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 1);  // still ran after a removed itself
  EXPECT_EQ(c.calls, 0);  // removed by b before its turn
  EXPECT_EQ(s.Clients->Count, 1);
  EXPECT_EQ(s.DispatchState, 0);
  b.extra = [&] { s.RemoveClient(b.Client()); };
  Run(10);
  EXPECT_EQ(b.calls, 2);
  EXPECT_EQ(s.Clients->Count, 0);
  EXPECT_FALSE(s.Enabled);  // the last client went: stopped after the dispatch
}
