// The shared resource module: source records and the shared timer's clients.
#include <gtest/gtest.h>
#include "plugin/SynthRes.h"
#include "plugin/TestPlug.h"
#include "support/FakeHost.h"
#include "win/Windows.h"

namespace {
// The plug-in's shared timer (started by a source or a timer client) runs
// on the program's virtual clock (ProgramSetUp_test.cpp).

struct Clients {
  TSynthResModule* Module = nullptr;
  int A = 0, B = 0;
  void ClientA() {
    ++A;
    Module->RemoveTimerClient(TSharedTimerClient(this, &Clients::ClientB));
  }
  void ClientB() { ++B; }
};
}  // namespace

TEST(SynthRes, SelectionsAndGroups) {
  EXPECT_EQ(JoySourceSelection(11, 1000), 65536011);
  EXPECT_EQ(JoySourceGroup(65536011), 1000);
  EXPECT_EQ(JoySourceSelection(5, 1001), 1001 * 65536 + 5);
  EXPECT_EQ(JoySourceGroup(JoySourceSelection(0, 1001)), 1001);
}

TEST(SynthRes, SourcesAreCountedPerGroup) {
  TSynthResModule* m = NeedSynthResModule();
  EXPECT_EQ(NeedSynthResModule(), m);
  const Integer before = JoySources->Count;
  TJoySource* a = m->AcquireJoySource(JoySourceSelection(0, 1000));
  TJoySource* b = m->AcquireJoySource(JoySourceSelection(22, 1000));
  TJoySource* c = m->AcquireJoySource(JoySourceSelection(1, 1001));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a->RefCount, 2);
  EXPECT_EQ(JoySources->Count, before + 2);
  a->Release();
  EXPECT_EQ(JoySources->Count, before + 2);
  b->Release();
  EXPECT_EQ(JoySources->Count, before + 1);
  EXPECT_EQ(JoySources->IndexOf(c), before);
  c->Release();
  EXPECT_EQ(JoySources->Count, before);
}

// A client removed while the tick runs is not called any more.
TEST(SynthRes, SharedTimerTickCallsTheRegisteredClients) {
  TSynthResModule* m = NeedSynthResModule();
  Clients k;
  k.Module = m;
  const TSharedTimerClient a(&k, &Clients::ClientA), b(&k, &Clients::ClientB);
  m->AddTimerClient(a);
  m->AddTimerClient(a);  // once only
  m->AddTimerClient(b);
  EXPECT_EQ(m->TimerClientCount(), 2);
  m->SharedTimerTick(m);
  EXPECT_EQ(k.A, 1);
  EXPECT_EQ(k.B, 0);
  EXPECT_FALSE(m->HasTimerClient(b));
  m->RemoveTimerClient(a);
  m->SharedTimerTick(m);
  EXPECT_EQ(k.A, 1);
  EXPECT_EQ(m->TimerClientCount(), 0);
}

// The controller's client rides on the 10 ms shared timer while an axis has
// a source; the ticks arrive as messages of the thread that started it.
TEST(SynthRes, SharedTimerRunsEveryTenMillisecondsWhileASourceIsSet) {
  const bool wasVirtual = orbit::IsVirtualClock();
  orbit::SetVirtualClock(true);
  auto pump = [] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message != WM_QUIT) DispatchMessage(&msg);
  };
  pump();
  TSynthResModule* m = NeedSynthResModule();
  Clients k;
  k.Module = m;
  FakeHost h;
  TTestPlug* p = static_cast<TTestPlug*>(CreatePlugInstance(&h, 1));
  EXPECT_FALSE(m->SharedTimer->GetEnabled());
  p->SetAxisSource(1, JoySourceSelection(2, 1001));
  EXPECT_TRUE(m->SharedTimer->GetEnabled());
  EXPECT_EQ(m->SharedTimer->Interval, 10);
  m->AddTimerClient(TSharedTimerClient(&k, &Clients::ClientB));
  for (int i = 0; i < 5; ++i) {
    orbit::AdvanceClock(10);
    pump();
  }
  EXPECT_GE(k.B, 3);
  m->RemoveTimerClient(TSharedTimerClient(&k, &Clients::ClientB));
  p->SetAxisSource(1, 0);
  EXPECT_FALSE(m->SharedTimer->GetEnabled());
  p->DestroyInstance();
  pump();
  orbit::SetVirtualClock(wasVirtual);
}
