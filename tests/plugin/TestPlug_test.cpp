// The controller object through a fake host: parameters and names, the
// smoothers, the tick, the host's requests, the sources and the state stream.
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "plugin/SynthForm.h"
#include "plugin/SynthRes.h"
#include "plugin/TestPlug.h"
#include "support/FakeHost.h"
#include "support/StateBytes.h"

namespace {
// Ends the plug-in through DestroyInstance instead of delete. In each test the FakeHost is
// declared before the PlugPtr. Locals are destroyed in reverse order, so the instance goes while
// the host it was created with still exists.
struct PlugDeleter {
  void operator()(TTestPlug* p) const { p->DestroyInstance(); }
};
using PlugPtr = std::unique_ptr<TTestPlug, PlugDeleter>;

// The 1 is the tag given to the instance; it comes back as Tag in the "out" calls. The cast is
// unchecked and relies on CreatePlugInstance returning a TTestPlug.
PlugPtr MakePlug(FakeHost& h) { return PlugPtr(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1))); }

// GetItemName into a marked buffer; "-" when the buffer was left untouched.
std::string Name(TTestPlug* p, int32_t kind, int32_t index) {
  char buf[kPlugNameBufferSize];
  // 0x5A is the letter Z in ASCII, so writing the name "Z" leaves the first byte as it was. The
  // terminating zero after it is what marks the buffer as touched.
  std::memset(buf, 0x5A, sizeof buf);
  p->GetItemName(kind, index, 0, buf);
  bool touched = false;
  for (char c : buf) touched = touched || c != 0x5A;
  if (!touched) return "-";
  // strnlen keeps the read inside the buffer even if a name arrives without its terminating zero.
  return std::string(buf, strnlen(buf, sizeof buf));
}

// Keeps the order of the calls and returns copies, so a test may clear Calls and still read the
// result.
std::vector<FakeCall> Outs(const FakeHost& h) {
  std::vector<FakeCall> out;
  for (const FakeCall& c : h.Calls)
    if (c.Op == "out") out.push_back(c);
  return out;
}

// The envelope stream of the identity map: two points, the second a
// straight line (direction 2).
std::vector<uint8_t> IdentityMapBytes() {
  // The three leading words are the map's kind, its version and the number of points. The first
  // value of a point is its distance from the previous point, not its position: 0, 0.5, 0.5 puts
  // three points at 0, 0.5 and 1. With two points the map takes 80 bytes.
  return Bytes().I32(3).I32(3).I32(2).Point(0, 0, 0, 0, 0).Point(1, 1, 0, 0, 2).EnvTail().Data;
}

// A state of the version-3 layout with the given parameters, options,
// colour, per-axis sources and maps.
struct StateRecord {
  // The defaults below equal the state of a fresh instance, so a test changes just the fields it
  // is about and any other difference after a load shows up.
  int32_t Version = 3;
  int32_t Params[11] = {32768, 32768, 32768, 2048, 2048, 2048, 3072, 3072, 3072, 2048, 1024};
  // Bit flags: 1 is fingertip, and 6 sets both absolute mode and the shown settings panel.
  int32_t Options = 6;
  int32_t Colour = 144;
  // 0 means no source; other values come from JoySourceSelection, with the group in the upper 16
  // bits.
  int32_t Source[3] = {0, 0, 0};
  int32_t SourceFlags[3] = {0, 0, 0};
  std::vector<uint8_t> InputMap[3] = {IdentityMapBytes(), IdentityMapBytes(), IdentityMapBytes()};
  std::vector<uint8_t> OutputMap[3] = {IdentityMapBytes(), IdentityMapBytes(), IdentityMapBytes()};

  // Writes 14 words (version, 11 parameters, options, colour), which is 56 bytes, and then one
  // record per axis. The axis fields are interleaved as source, flags, input map, output map, so
  // the position of a later axis depends on the size of the maps before it.
  std::vector<uint8_t> Build() const {
    Bytes b;
    b.I32(Version);
    for (int32_t p : Params) b.I32(p);
    b.I32(Options).I32(Colour);
    for (int i = 0; i < 3; ++i) b.I32(Source[i]).I32(SourceFlags[i]).Add(InputMap[i]).Add(OutputMap[i]);
    return b.Data;
  }
};
}  // namespace

TEST(TestPlug, ParameterDefaultsAndNames) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  struct Row {
    int32_t Index, Default;
    const char* Name;
  } rows[] = {
      {0, 32768, "X value"},
      {1, 32768, "Y value"},
      {2, 32768, "Z value"},
      {3, 2048, "X smoothing speed"},
      {4, 2048, "Y smoothing speed"},
      {5, 2048, "Z smoothing speed"},
      {6, 3072, "X smoothing acceleration"},
      {7, 3072, "Y smoothing acceleration"},
      {8, 3072, "Z smoothing acceleration"},
      {9, 2048, "Global smoothing speed"},
      {10, 1024, "External controller speed"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Index);
    // The 0 passed along with ppGet must not reach the result; the stored value comes back.
    EXPECT_EQ(p->ProcessParameter(r.Index, 0, ppGet), r.Default);
    EXPECT_EQ(Name(p.get(), 0, r.Index), r.Name);
  }
  EXPECT_EQ(Name(p.get(), 7, 0), "X");
  EXPECT_EQ(Name(p.get(), 7, 1), "Y");
  EXPECT_EQ(Name(p.get(), 7, 2), "Z");
  // Outside the kinds and indexes that have names the buffer is untouched.
  for (auto [kind, index] : {std::pair{7, 3}, {1, 0}, {0, 11}, {0, -1}, {7, -1}, {0, INT_MIN}, {7, 100}})
    EXPECT_EQ(Name(p.get(), kind, index), "-") << kind << " " << index;
}

// The shared controls carry the current axis's letter; the name follows
// the index, whatever axis is current.
TEST(TestPlug, NamesOfSharedControlsFollowTheIndex) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  // X is current at the start, so each of the three steps is a real change of axis and the last
  // one returns to X.
  for (int axis : {1, 2, 0}) {
    f->SetXYZSelectIndex(axis);
    EXPECT_EQ(f->CurrentAxis, axis);
    // In a VCL hint the text before the bar is the short hint and the text after it the long one,
    // so this control has a long hint only.
    EXPECT_EQ(f->CSpeedWheel->Hint(), std::string("|") + "XYZ"[axis] + " smoothing speed");
    EXPECT_EQ(Name(p.get(), 0, 3), "X smoothing speed");
    EXPECT_EQ(Name(p.get(), 0, 4), "Y smoothing speed");
    EXPECT_EQ(Name(p.get(), 0, 8), "Z smoothing acceleration");
  }
}

TEST(TestPlug, ParameterIndexesOutsideTheTableAreIgnored) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  std::vector<uint8_t> before = SaveState(p.get());
  h.Calls.clear();
  // -1 and 11 sit just outside the table of 11 parameters. For a rejected index the passed value
  // comes back unchanged, whatever the flags, and the host is not even locked.
  for (int32_t index : {-1, -11, INT_MIN, 11, 12, INT_MAX})
    for (int32_t flags : {ppSet, ppGet, ppSet | ppHint | ppUpdateControl | ppNormalised})
      EXPECT_EQ(p->ProcessParameter(index, 777, flags), 777) << index;
  EXPECT_TRUE(h.Calls.empty());
  EXPECT_EQ(SaveState(p.get()), before);
}

TEST(TestPlug, NormalisedValuesAreScaledIntoTheControlRange) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  struct Row {
    int32_t Index, Value, Stored;
  } rows[] = {
      {3, 32768, 2048}, {0, 65536, 65536}, {6, 32768, 1536}, {10, 16384, 1024}, {9, 1, 0}, {9, 24, 2},
  };
  // A normalised value runs to 65536 and is scaled by the top of the parameter's range, then
  // rounded. Index 3 has a top of 4096: 32768 * 4096 / 65536 = 2048. Index 9 shows the rounding: 1
  // gives 0.0625, stored as 0, and 24 gives 1.5, stored as 2.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Index);
    EXPECT_EQ(p->ProcessParameter(r.Index, r.Value, ppSet | ppNormalised), r.Stored);
    EXPECT_EQ(p->Params[r.Index], r.Stored);
  }
  // A get with the flag scales the value passed in, not the stored one.
  EXPECT_EQ(p->ProcessParameter(3, 65536, ppNormalised), 4096);
}

TEST(TestPlug, SetLocksTheHostAndUpdatesTheControlWhenAsked) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  h.Calls.clear();
  p->ProcessParameter(1, 1000, ppSet);
  ASSERT_EQ(h.Calls.size(), 2u);
  EXPECT_EQ(h.Calls[0].Op, "lock");
  EXPECT_EQ(h.Calls[1].Op, "unlock");
  EXPECT_EQ(f->ModYWheel->Value, 32768);  // no control update without 0x10
  // The target is the parameter divided by 65536 and passed through the axis's input map, which is
  // still the identity here.
  EXPECT_FLOAT_EQ(p->Axes[1].Target, 1000 / 65536.0f);
  int pad = f->PadRepaints;
  // The value is the same as before, yet the wheel is brought up to date and the pad repainted
  // once: the control update does not depend on a change of the parameter.
  p->ProcessParameter(1, 1000, ppSet | ppUpdateControl);
  EXPECT_EQ(f->ModYWheel->Value, 1000);
  EXPECT_EQ(f->PadRepaints, pad + 1);
  // The shared speed control shows only the current axis's parameter.
  p->ProcessParameter(4, 100, ppSet | ppUpdateControl);
  EXPECT_EQ(f->CSpeedWheel->Value, 2048);
  p->ProcessParameter(3, 200, ppSet | ppUpdateControl);
  EXPECT_EQ(f->CSpeedWheel->Value, 200);
  f->SetXYZSelectIndex(1);
  EXPECT_EQ(f->CSpeedWheel->Value, 100);
  // The tag of a shared control is the parameter index it edits at the moment: 3 + axis for speed
  // and 6 + axis for acceleration, so Y gives 4 and 7.
  EXPECT_EQ(f->CSpeedWheel->Tag, 4);
  EXPECT_EQ(f->CAccWheel->Tag, 7);
}

TEST(TestPlug, HintShowsThePercentageOfTheStoredValue) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  h.Calls.clear();
  p->ProcessParameter(9, 1024, ppSet | ppHint);
  std::vector<std::string> hints;
  for (const FakeCall& c : h.Calls)
    if (c.Op == "hint") hints.push_back(c.Text);
  ASSERT_EQ(hints.size(), 1u);
  // 1024 of 4096 is 25 percent. Searching for the digits leaves the rest of the hint's wording
  // free.
  EXPECT_NE(hints[0].find("25"), std::string::npos) << hints[0];
}

TEST(TestPlug, SmootherSetUpFromTheParameters) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TSmoother want;
  // The expected coefficients come from SetupSmoother itself, so the test checks the arguments the
  // controller derives and not the smoother's formulas. The defaults give time (sqrt(17) - 1) *
  // 24, with the axis speed 2048 contributing the factor (3^1 - 1) / 2 = 1, and shape 3072 / 1024
  // = 3.
  SetupSmoother(want, 4, (std::sqrt(17.0) - 1) * 24, 3);
  for (const TPlugAxis& a : p->Axes) {
    EXPECT_EQ(a.Smoother.Mode, want.Mode);
    EXPECT_DOUBLE_EQ(a.Smoother.C0, want.C0);
    EXPECT_DOUBLE_EQ(a.Smoother.C1, want.C1);
    EXPECT_DOUBLE_EQ(a.Smoother.C2, want.C2);
  }
  EXPECT_NEAR((std::sqrt(17.0) - 1) * 24, 74.95, 0.01);
  // Speed 4096 on Y: k = (3^2 - 1) / 2 = 4; acceleration 1024 gives shape 1;
  // global speed 0 and a time factor of 2 leave t = 0 for all: smoothing off.
  p->ProcessParameter(4, 4096, ppSet);
  p->ProcessParameter(7, 1024, ppSet);
  // The axis factor 4 stretches the time from about 74.95 to about 299.8.
  SetupSmoother(want, 4, (std::sqrt(17.0) - 1) * 24 * 4, 1);
  EXPECT_EQ(p->Axes[1].Smoother.Mode, want.Mode);
  EXPECT_DOUBLE_EQ(p->Axes[1].Smoother.C0, want.C0);
  p->ProcessParameter(9, 0, ppSet);
  TSmoother off;
  SetupSmoother(off, 4, 0, 3);
  // Y has shape 1 by now while the reference was set up with 3, so only the mode can be compared
  // across the three axes.
  for (const TPlugAxis& a : p->Axes) EXPECT_EQ(a.Smoother.Mode, off.Mode);
}

// With smoothing off the output follows the target at once; the host
// receives a value on the tick after the one that computed it, and only
// when the rounded value changes.
TEST(TestPlug, ValuesReachTheHostOneTickLateAndOnlyOnChange) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  // A speed of 0 gives the factor (3^0 - 1) / 2 = 0, so the smoothing time is 0 and the smoother
  // is off for each axis.
  for (int32_t i : {3, 4, 5}) p->ProcessParameter(i, 0, ppSet);
  h.Calls.clear();
  p->Tick();
  EXPECT_TRUE(Outs(h).empty());
  EXPECT_FLOAT_EQ(p->Axes[0].Output, 0.5f);
  // The 0.5 computed by the first tick goes out now, as 0.5 * 65536 = 32768, once per axis and in
  // axis order.
  p->Tick();
  std::vector<FakeCall> o = Outs(h);
  ASSERT_EQ(o.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(o[i].Tag, 1);
    EXPECT_EQ(o[i].Index, i);
    EXPECT_EQ(o[i].Value, 32768);
  }
  h.Calls.clear();
  p->Tick();
  EXPECT_TRUE(Outs(h).empty());
  p->ProcessParameter(0, 65536, ppSet);
  h.Calls.clear();
  p->Tick();
  EXPECT_TRUE(Outs(h).empty());
  p->Tick();
  o = Outs(h);
  // Y and Z still round to the 32768 sent earlier, so X alone produces a call.
  ASSERT_EQ(o.size(), 1u);
  EXPECT_EQ(o[0].Index, 0);
  EXPECT_EQ(o[0].Value, 65536);
}

TEST(TestPlug, SmoothedOutputConvergesAndSettlesExactly) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  p->ProcessParameter(0, 65536, ppSet);
  std::vector<int32_t> sent;
  // The log is cleared before each tick, so each sent value is collected once. 2000 ticks leave
  // the default smoothing time ample room to finish.
  for (int n = 0; n < 2000; ++n) {
    h.Calls.clear();
    p->Tick();
    for (const FakeCall& c : Outs(h))
      if (c.Index == 0) sent.push_back((int32_t)c.Value);
  }
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), 65536);
  for (size_t i = 1; i < sent.size(); ++i) EXPECT_NE(sent[i], sent[i - 1]);
  // The comparisons are exact on purpose: the smoother has to land on the target, and a value that
  // merely creeps towards 1 would fail here even if it already rounds to 65536.
  EXPECT_EQ(p->Axes[0].Output, 1.0f);
  EXPECT_EQ(p->Axes[0].SmootherState.Value, 1.0);
}

TEST(TestPlug, OutputsOutsideTheRangeAreClamped) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  for (int32_t i : {3, 4, 5}) p->ProcessParameter(i, 0, ppSet);
  // Constant output maps at 1.5 (X) and -0.5 (Y).
  for (auto [axis, level] : {std::pair{0, 1.5f}, {1, -0.5f}}) {
    TMMap* m = p->Axes[axis].OutputMap;
    // Both points get the same level, which makes the map constant. The points are written
    // directly, so Recalculate has to follow.
    for (TMEnvPoint& pt : m->Points) pt.Level = level;
    m->Recalculate();
  }
  p->Tick();
  // The axis keeps the raw map result; the limit applies only to the value sent. 1.5 would be
  // 98304 and goes out as 65536, and -0.5 would be -32768 and goes out as 0.
  EXPECT_FLOAT_EQ(p->Axes[0].Output, 1.5f);
  EXPECT_FLOAT_EQ(p->Axes[1].Output, -0.5f);
  p->Axes[1].LastSent = 7;  // so that the clamped 0 shows as a change
  h.Calls.clear();
  p->Tick();
  std::vector<FakeCall> o = Outs(h);
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0].Value, 65536);
  EXPECT_EQ(o[1].Value, 0);
  EXPECT_EQ(o[2].Value, 32768);
}

TEST(TestPlug, RefreshIsMarkedOnlyWhileTheEditorIsShownAndRefreshing) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  p->Tick();
  EXPECT_EQ(p->RefreshNeeded, 0);  // editor hidden
  p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(h.EditorWnd));
  EXPECT_EQ(p->EditorHidden, 0);
  p->Tick();
  EXPECT_EQ(p->RefreshNeeded, 1);
  // The refresh clears the mapping editor's locators; without one they stay.
  TMEnvEditor* e = p->Form()->MEnvEditor;
  e->SetPosLocator(0.5);
  int pad = p->Form()->PadRepaints;
  p->IdleUpdate();
  EXPECT_EQ(p->RefreshNeeded, 0);
  EXPECT_EQ(p->Form()->PadRepaints, pad + 1);
  EXPECT_EQ(e->LocatorCount(), 0);
  e->SetPosLocator(0.5);
  // The previous IdleUpdate consumed the refresh mark, so this one neither repaints the pad nor
  // touches the new locator.
  p->IdleUpdate();
  EXPECT_EQ(p->Form()->PadRepaints, pad + 1);
  EXPECT_EQ(e->LocatorCount(), 1);
  p->HostDispatch(1, 0, 0x10);
  EXPECT_EQ(p->NoRefresh, 1);
  p->Tick();
  EXPECT_EQ(p->RefreshNeeded, 0);
  // 0xEF has each bit of the low byte except 0x10, which shows that this one bit decides NoRefresh
  // and that its absence switches refreshing on again.
  p->HostDispatch(1, 0, 0xEF);
  EXPECT_EQ(p->NoRefresh, 0);
  p->HostDispatch(0, 0, 0);
  EXPECT_EQ(p->EditorHidden, 1);
}

TEST(TestPlug, DispatchResetSizesTimeFactorAndColour) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  // 2: the output jumps to the target on the next tick.
  p->ProcessParameter(2, 65536, ppSet);
  // Smoothing is still on with its default speed, so without the reset Z would only move part of
  // the way towards 1 on the next tick.
  EXPECT_EQ(p->HostDispatch(2, 0, 0), 0);
  p->Tick();
  EXPECT_EQ(p->Axes[0].Output, 0.5f);
  EXPECT_EQ(p->Axes[2].Output, 1.0f);
  // 5 at 96 pixels per inch.
  RECT r = {-1, -1, -1, -1};
  int32_t steps[2] = {0, 0};
  // Request 5 takes its two records as pointers in different arguments: the rectangle in the index
  // and the steps in the value. The -1 in the rectangle shows that all four of its fields are
  // written.
  EXPECT_EQ(p->HostDispatch(5, reinterpret_cast<intptr_t>(&r), reinterpret_cast<intptr_t>(steps)), 0);
  EXPECT_EQ(r.left, 201);
  EXPECT_EQ(r.top, 221);
  EXPECT_EQ(r.right, 701);
  EXPECT_EQ(r.bottom, 721);
  EXPECT_EQ(steps[0], 2);
  EXPECT_EQ(steps[1], 2);
  // A record left out by the host is skipped; the other is filled.
  RECT r2 = {-1, -1, -1, -1};
  int32_t steps2[2] = {0, 0};
  EXPECT_EQ(p->HostDispatch(5, reinterpret_cast<intptr_t>(&r2), 0), 0);
  EXPECT_EQ(r2.right, 701);
  EXPECT_EQ(p->HostDispatch(5, 0, reinterpret_cast<intptr_t>(steps2)), 0);
  EXPECT_EQ(steps2[1], 2);
  EXPECT_EQ(p->HostDispatch(5, 0, 0), 0);
  // 14: the time factor is 96 / the rate at byte 8; 0 and below are ignored.
  int32_t rec[4] = {0, 0, 192, 0};
  // The third 32-bit word lies at byte 8, so the rate is 192 and the factor 96 / 192 = 0.5. The
  // smoothers are set up again at once, with 24 * 0.5 = 12 in the time.
  p->HostDispatch(14, 0, reinterpret_cast<intptr_t>(rec));
  EXPECT_DOUBLE_EQ(p->TimeFactor, 0.5);
  TSmoother want;
  SetupSmoother(want, 4, (std::sqrt(17.0) - 1) * 12, 3);
  EXPECT_DOUBLE_EQ(p->Axes[1].Smoother.C0, want.C0);
  // A rate of 0 would divide by zero and a negative one would give a negative time, so the factor
  // and the smoother coefficients must keep their last good values.
  for (int32_t bad : {0, -48, INT_MIN}) {
    rec[2] = bad;
    EXPECT_EQ(p->HostDispatch(14, 0, reinterpret_cast<intptr_t>(rec)), 0);
    EXPECT_DOUBLE_EQ(p->TimeFactor, 0.5);
    EXPECT_DOUBLE_EQ(p->Axes[1].Smoother.C0, want.C0);
  }
  // 33: the root panel's colour for index 0.
  EXPECT_EQ(p->HostDispatch(33, 0, 0), 4209718);
  EXPECT_EQ(p->HostDispatch(33, 1, 0), 0);
  // An id without a handler answers 0.
  EXPECT_EQ(p->HostDispatch(99, 0, 0), 0);
  // 4: the sample rate goes to the renderer.
  p->HostDispatch(4, 0, 48000);
  EXPECT_EQ(p->Renderer->SampleRate, 48000);
}

TEST(TestPlug, ConstructionEndsWithRequest33) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  std::vector<int32_t> ids = h.RequestIds();
  ASSERT_EQ(ids.size(), 5u);
  EXPECT_EQ(ids.back(), 33);
  // The last recorded call of any kind is taken to be request 33, so construction must not call
  // the host again after it.
  EXPECT_EQ(h.Calls.back().Index, 0);
  EXPECT_EQ(h.Calls.back().Value, 1);
  EXPECT_EQ(p->EditorHidden, 1);
  EXPECT_EQ(p->AbsoluteMode, 1);
  EXPECT_EQ(p->Fingertip, 0);
  // 2 stands for absolute mode and 1 for fingertip, matching AbsoluteMode and Fingertip above.
  EXPECT_EQ(p->Form()->PadInputOptions(), 2);
  for (const TPlugAxis& a : p->Axes) {
    EXPECT_EQ(a.Source, 0);
    EXPECT_FLOAT_EQ(a.Target, 0.5f);
    EXPECT_TRUE(a.InputMap->IsDefault());
    EXPECT_EQ(a.InputMap->DefaultPoints.size(), 2u);
  }
}

TEST(TestPlug, SourcesAreSharedPerGroupAndKeepTheTimerClient) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  // Timer clients compare by object and method, so one built here matches the one the controller
  // registered itself.
  const TSharedTimerClient client(p.get(), &TTestPlug::TimerClient);
  const int32_t gyroY = JoySourceSelection(11, 1000);
  EXPECT_EQ(gyroY, 65536011);
  p->SetAxisSource(2, gyroY);
  EXPECT_EQ(p->Axes[2].Source, 65536011);
  ASSERT_NE(p->Axes[2].SourceRef, nullptr);
  EXPECT_TRUE(SynthResModule->HasTimerClient(client));
  // Selections 11 and 20 differ but both belong to group 1000, so the axes share one source record
  // with two references. Group 1001 below adds a second record.
  p->SetAxisSource(0, JoySourceSelection(20, 1000));
  EXPECT_EQ(p->Axes[0].SourceRef, p->Axes[2].SourceRef);
  EXPECT_EQ(p->Axes[0].SourceRef->RefCount, 2);
  // The list is global to the process. This exact count holds only while the other tests release
  // each source they acquire.
  EXPECT_EQ(JoySources->Count, 1);
  p->SetAxisSource(1, JoySourceSelection(3, 1001));
  EXPECT_EQ(JoySources->Count, 2);
  // JoyBtn shows that the current axis (X) has a source.
  EXPECT_EQ(p->Form()->JoyBtn->QuickFont()->Color(), JoyBtnFontColors[1]);
  p->SetAxisSource(2, 0);
  EXPECT_EQ(p->Axes[2].SourceRef, nullptr);
  EXPECT_EQ(p->Axes[0].SourceRef->RefCount, 1);
  p->SetAxisSource(0, 0);
  // With the last source gone the records are freed and the controller's timer client is removed
  // as well.
  p->SetAxisSource(1, 0);
  EXPECT_EQ(JoySources->Count, 0);
  EXPECT_FALSE(SynthResModule->HasTimerClient(client));
  EXPECT_EQ(p->Form()->JoyBtn->QuickFont()->Color(), JoyBtnFontColors[0]);
  // Y has no source at this point: the flags are kept independently of it.
  p->SetAxisSourceFlags(1, jsfAbsolute | jsfLeftHand);
  EXPECT_EQ(p->Axes[1].SourceFlags, 5);
}

TEST(TestPlug, DestroyReleasesTheSources) {
  FakeHost h;
  {
    // The inner scope destroys the plug-in before the counts are read. Its two axes share the
    // single record of group 1001, so both references have to be given back.
    PlugPtr p = MakePlug(h);
    p->SetAxisSource(0, JoySourceSelection(1, 1001));
    p->SetAxisSource(1, JoySourceSelection(2, 1001));
    EXPECT_EQ(JoySources->Count, 1);
  }
  EXPECT_EQ(JoySources->Count, 0);
  EXPECT_EQ(SynthResModule->TimerClientCount(), 0);
}

TEST(TestPlug, EditorEventsBracketAndReapplyTheCurrentAxis) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  p->Form()->SetXYZSelectIndex(1);
  // The embedded editor's brackets reach the controller through its events.
  TMEnvEditor* e = p->Form()->MEnvEditor;
  // An edited input map (a constant 0.25) takes effect when the edit ends.
  TMMap* m = p->Axes[1].InputMap;
  h.Calls.clear();
  e->BeginUpdate(MEUpdate_TempoBased);
  ASSERT_EQ(h.Calls.size(), 1u);
  EXPECT_EQ(h.Calls[0].Op, "lock");
  for (TMEnvPoint& pt : m->Points) pt.Level = 0.25f;
  m->Recalculate();
  h.Calls.clear();
  // A tempo-based update releases the host lock but does not reapply the map, so the target stays
  // at 0.5 although the map now yields 0.25.
  e->EndUpdate(false);
  EXPECT_FLOAT_EQ(p->Axes[1].Target, 0.5f);
  ASSERT_EQ(h.Calls.size(), 1u);
  EXPECT_EQ(h.Calls[0].Op, "unlock");
  for (TMEUpdate flags : {MEUpdate_Points, MEUpdate_Tensions}) {
    SCOPED_TRACE(flags);
    // Put back to 0.5 so that each kind of update has to bring the target to 0.25 by itself. X
    // stays at 0.5 because only the current axis is reapplied.
    p->Axes[1].Target = 0.5f;
    e->BeginUpdate(flags);
    e->EndUpdate(false);
    EXPECT_FLOAT_EQ(p->Axes[1].Target, 0.25f);
    EXPECT_FLOAT_EQ(p->Axes[0].Target, 0.5f);
  }
  EXPECT_EQ(e->OpenBrackets(), 0);
  std::string text = "x";
  // The hint replaces the earlier text and shows at most two decimals.
  e->OnGetValueHint(e, 0.25, 1, text);
  EXPECT_EQ(text, "0.25");
  e->OnGetValueHint(e, 1.0 / 3, 0, text);
  EXPECT_EQ(text, "0.33");
  h.Calls.clear();
  e->DoShowHint("a hint");
  ASSERT_EQ(h.Calls.size(), 1u);
  EXPECT_EQ(h.Calls[0].Text, "a hint");
}

// --- state ------------------------------------------------------------------

TEST(TestPlug, FreshStateMatchesTheLayoutByteForByte) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  Bytes want;
  want.I32(3);
  for (int32_t v : {32768, 32768, 32768, 2048, 2048, 2048, 3072, 3072, 3072, 2048, 1024}) want.I32(v);
  want.I32(6);    // absolute mode, settings panel shown
  want.I32(144);  // display colour
  for (int axis = 0; axis < 3; ++axis) want.I32(0).I32(0).Add(IdentityMapBytes()).Add(IdentityMapBytes());
  std::vector<uint8_t> got = SaveState(p.get());
  // 56 bytes of header and three axis records of 8 + 2 * 80 = 168 bytes: 56 + 504 = 560.
  EXPECT_EQ(got.size(), 560u);
  EXPECT_EQ(got, want.Data);
}

TEST(TestPlug, LoadRestoresEverythingWithAThreePointOutputMap) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  StateRecord s;
  s.Params[0] = 16384;
  s.Params[1] = 16384;
  // Speed 0 turns smoothing off for X and Y, so a single tick is enough to see the outputs.
  s.Params[3] = 0;
  s.Params[4] = 0;
  s.Params[7] = 1024;
  s.Params[10] = 4000;
  s.Options = 1;  // fingertip; no absolute mode; settings panel hidden
  s.Colour = 40;
  s.Source[1] = JoySourceSelection(11, 1000);
  s.SourceFlags[1] = jsfFist;
  // Y's output map rises to 1 at 0.5 and falls back to 0 at 1.
  s.OutputMap[1] = Bytes()
                       .I32(3).I32(3).I32(3)
                       .Point(0, 0, 0, 0, 0)
                       .Point(0.5, 1, 0, 0, 2)
                       .Point(0.5, 0, 0, 0, 2)
                       .EnvTail()
                       .Data;
  LoadState(p.get(), s.Build());
  for (int i = 0; i < 11; ++i) EXPECT_EQ(p->Params[i], s.Params[i]) << i;
  EXPECT_EQ(p->Fingertip, 1);
  EXPECT_EQ(p->AbsoluteMode, 0);
  TSynthEditorForm* f = p->Form();
  EXPECT_EQ(f->PadInputOptions(), 1);
  EXPECT_FALSE(f->SettingsDown());
  EXPECT_EQ(f->CHWheel->Value, 40);
  EXPECT_EQ(f->ModXWheel->Value, 16384);
  EXPECT_EQ(f->CSpeedWheel->Value, 0);
  EXPECT_EQ(f->JoySpeedWheel->Value, 4000);
  EXPECT_EQ(p->Axes[1].Source, 65536011);
  EXPECT_EQ(p->Axes[1].SourceFlags, jsfFist);
  ASSERT_NE(p->Axes[1].SourceRef, nullptr);
  EXPECT_EQ(p->Axes[1].SourceRef->Group, 1000);
  ASSERT_EQ(p->Axes[1].OutputMap->Count(), 3);
  EXPECT_FLOAT_EQ(p->Axes[0].Target, 0.25f);
  // The loaded map keeps the identity as its default shape.
  EXPECT_FALSE(p->Axes[1].OutputMap->IsDefault());
  EXPECT_EQ(p->Axes[1].OutputMap->DefaultPoints.size(), 2u);
  p->Tick();
  EXPECT_FLOAT_EQ(p->Axes[0].Output, 0.25f);
  // Y's target is 16384 / 65536 = 0.25, halfway up the straight rise from 0 at 0 to 1 at 0.5, so
  // the output is 0.5. The identity map would have given 0.25.
  EXPECT_FLOAT_EQ(p->Axes[1].Output, 0.5f);
  // Saving gives back what was loaded.
  EXPECT_EQ(SaveState(p.get()), s.Build());
}

// A load replaces the maps: the mapping editor then edits the new map of
// its page and axis (the old ones are freed), and its undo history is gone.
TEST(TestPlug, LoadRepointsTheMappingEditorAndResetsItsUndo) {
  for (Integer page = 0; page < 3; ++page)
    for (Integer axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(testing::Message() << "page " << page << ", axis " << axis);
      FakeHost h;
      PlugPtr p = MakePlug(h);
      TSynthEditorForm* f = p->Form();
      TMEnvEditor* e = f->MEnvEditor;
      f->SetPageSelectValue(page);
      f->SetXYZSelectIndex(axis);
      // Page 2 edits the output map and the other two pages the input map. After the load this
      // pointer is kept for comparison only and must not be dereferenced.
      const TMMap* old = page == 2 ? p->Axes[axis].OutputMap : p->Axes[axis].InputMap;
      ASSERT_EQ(e->Envelope(), old);
      // The editor's starting count need not be 0, so the later checks are relative to it.
      const Integer fresh = e->UndoCount();
      ASSERT_TRUE(e->SaveEnvelopeUndo("move point", 0));
      ASSERT_EQ(e->UndoCount(), fresh + 1);
      StateRecord s;
      s.Options = 6;  // absolute mode, settings shown
      LoadState(p.get(), s.Build());
      ASSERT_TRUE(p->StateLoaded);
      const TPlugAxis& a = p->Axes[axis];
      const TMMap* now = page == 2 ? a.OutputMap : a.InputMap;
      EXPECT_NE(now, old);
      EXPECT_EQ(e->Envelope(), now);
      EXPECT_EQ(e->Envelope()->Count(), 2);
      EXPECT_EQ(e->UndoCount(), fresh);
      EXPECT_EQ(e->Visible(), page > 0);
    }
}

TEST(TestPlug, OlderVersionWordsReadTheSameLayoutNewerOnesAreIgnored) {
  // The version is compared as a signed number, so negative words count as older and still load.
  for (int32_t version : {3, 2, 1, 0, -1, INT_MIN}) {
    FakeHost h;
    PlugPtr p = MakePlug(h);
    StateRecord s;
    s.Version = version;
    s.Params[5] = 99;
    LoadState(p.get(), s.Build());
    EXPECT_EQ(p->Params[5], 99) << version;
  }
  for (int32_t version : {4, 5, INT_MAX}) {
    FakeHost h;
    PlugPtr p = MakePlug(h);
    std::vector<uint8_t> before = SaveState(p.get());
    StateRecord s;
    s.Version = version;
    s.Params[5] = 99;
    h.Calls.clear();
    LoadState(p.get(), s.Build());
    // A newer state is turned down before the host is locked or told anything.
    EXPECT_TRUE(h.Calls.empty()) << version;
    EXPECT_EQ(SaveState(p.get()), before) << version;
  }
}

TEST(TestPlug, MalformedStatesLeaveTheStateUnchanged) {
  StateRecord good;
  good.Params[0] = 1234;
  good.Source[0] = JoySourceSelection(1, 1001);
  good.OutputMap[2] = Bytes().I32(3).I32(3).I32(3).Point(0, 0, 0, 0, 0).Point(0.5, 1, 0, 0, 2).Point(0.5, 0, 0, 0, 2)
                          .EnvTail().Data;
  const std::vector<uint8_t> full = good.Build();

  struct Case {
    std::string What;
    std::vector<uint8_t> State;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  // The cuts fall inside and at the ends of the fields: 4 is after the version, 48 after the
  // parameters, 52 after the options, 56 after the colour, 60 and 64 after the first axis's source
  // and flags, and 144 after its first map. The last two lose only the end of the final map, when
  // the rest has already been read.
  for (size_t cut : {1ul, 3ul, 4ul, 20ul, 47ul, 48ul, 52ul, 55ul, 56ul, 60ul, 63ul, 64ul, 100ul, 143ul, 144ul,
                     full.size() - 21, full.size() - 1})
    cases.push_back({"cut at " + std::to_string(cut), std::vector<uint8_t>(full.begin(), full.begin() + cut)});
  StateRecord wrongKind = good;
  wrongKind.InputMap[1] = Bytes().I32(4).I32(3).I32(2).Point(0, 0, 0, 0, 0).Point(1, 1, 0, 0, 2).EnvTail().Data;
  cases.push_back({"map of another kind", wrongKind.Build()});
  StateRecord newerMap = good;
  newerMap.OutputMap[0] = Bytes().I32(3).I32(4).I32(2).Point(0, 0, 0, 0, 0).Point(1, 1, 0, 0, 2).EnvTail().Data;
  cases.push_back({"map of a newer version", newerMap.Build()});
  StateRecord hugeCount = good;
  // The count promises 0x7FFFFFFF points but one follows, so it has to be checked against the
  // bytes left before it sizes anything.
  hugeCount.OutputMap[2] = Bytes().I32(3).I32(3).I32(0x7FFFFFFF).Point(0, 0, 0, 0, 0).EnvTail().Data;
  cases.push_back({"map with a huge point count", hugeCount.Build()});
  StateRecord negativeCount = good;
  negativeCount.InputMap[0] = Bytes().I32(3).I32(3).I32(-2).EnvTail().Data;
  cases.push_back({"map with a negative point count", negativeCount.Build()});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    FakeHost h;
    PlugPtr p = MakePlug(h);
    // A changed parameter and a source on Z make the state differ from both the defaults and the
    // rejected one, so neither a reset nor a partial load can pass unnoticed.
    p->ProcessParameter(9, 100, ppSet);
    p->SetAxisSource(2, JoySourceSelection(0, 1000));
    const std::vector<uint8_t> before = SaveState(p.get());
    h.Calls.clear();
    LoadState(p.get(), c.State);
    EXPECT_TRUE(h.Calls.empty());
    EXPECT_EQ(SaveState(p.get()), before);
    EXPECT_EQ(p->Axes[2].SourceRef->RefCount, 1);
    // The rejected states that reach X's source name group 1001. A second record here would mean
    // that a source was acquired before the whole state had been checked.
    EXPECT_EQ(JoySources->Count, 1);
  }
  // The whole state loads.
  FakeHost h;
  PlugPtr p = MakePlug(h);
  // The same record undamaged does load, so the rejections above come from the damage and not from
  // the record they were made from.
  LoadState(p.get(), full);
  EXPECT_EQ(SaveState(p.get()), full);
}

// --- the editor window's controls -------------------------------------------

TEST(SynthForm, AUserEditTellsTheHostAndSetsTheParameter) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  f->SetXYZSelectIndex(2);
  h.Calls.clear();
  // The true makes the change count as a user edit. Z is current, so the speed control edits
  // parameter 3 + 2 = 5. The host hears of the edit before the parameter is set under the lock,
  // and the hint comes last.
  f->CSpeedWheel->SetValueEx(1000, true);
  ASSERT_GE(h.Calls.size(), 4u);
  EXPECT_EQ(h.Calls[0].Op, "edited");
  EXPECT_EQ(h.Calls[0].Index, 5);
  EXPECT_EQ(h.Calls[0].Value, 1000);
  EXPECT_EQ(h.Calls[1].Op, "lock");
  EXPECT_EQ(h.Calls[2].Op, "unlock");
  EXPECT_EQ(h.Calls[3].Op, "hint");
  EXPECT_EQ(p->Params[5], 1000);
  EXPECT_EQ(p->Params[3], 2048);
  // The slider menu's reset returns the control to its default, as an edit.
  h.Calls.clear();
  f->CSpeedWheel->ResetToDefault();
  EXPECT_EQ(p->Params[5], 2048);
  ASSERT_FALSE(h.Calls.empty());
  EXPECT_EQ(h.Calls[0].Op, "edited");
  // A value written by the controller is no edit.
  h.Calls.clear();
  p->ProcessParameter(0, 5, ppSet | ppUpdateControl);
  for (const FakeCall& c : h.Calls) EXPECT_NE(c.Op, "edited");
  EXPECT_EQ(f->ModXWheel->Value, 5);
}

TEST(SynthForm, TheCurrentAxisSliderIsHighlightedWhileTheSettingsShow) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  EXPECT_TRUE(f->SettingsDown());
  // Pressing a value slider selects its axis while the settings show.
  f->ModXWheelMouseDown(f->ModYWheel);
  EXPECT_EQ(f->CurrentAxis, 1);
  EXPECT_EQ(f->JoyBtn->Hint(), "|External controller settings for Y");
  EXPECT_EQ(f->ModYWheel->Colors[0], SliderFillColors[1]);
  EXPECT_EQ(f->ModYWheel->Colors[1], SliderPressedColors[1]);
  EXPECT_EQ(f->ModXWheel->Colors[0], f->ThemeLight);
  EXPECT_EQ(SliderFillColors[0], f->ThemeLight);
  f->SetSettingsDownAndClick(false);
  EXPECT_EQ(f->ModYWheel->Colors[0], f->ThemeLight);
  // With the settings hidden, pressing a slider leaves the current axis alone.
  f->ModXWheelMouseDown(f->ModZWheel);
  EXPECT_EQ(f->CurrentAxis, 1);
  // The colour wheel's value drives the theme.
  const TColor before = f->ThemeColor;
  f->CHWheel->SetValueEx(10, true);
  EXPECT_NE(f->ThemeColor, before);
  EXPECT_EQ(f->ModVisual->CursorColor, f->ThemeLight);
}

TEST(SynthForm, TheSettingsButtonTakesTheLightThemeColour) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  EXPECT_EQ(f->SettingsBtn->QuickFont()->Color(), f->ThemeLight);
  const TColor first = f->ThemeLight;
  f->CHWheel->SetValueEx(10, true);
  // The colour must really have changed, or the next check would also pass for a button that kept
  // its first colour.
  ASSERT_NE(f->ThemeLight, first);
  EXPECT_EQ(f->SettingsBtn->QuickFont()->Color(), f->ThemeLight);
}

TEST(TestPlug, EditorPanelMovesIntoTheHostWindowAndBack) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  HWND second = CreateWindowEx(0, "FakeHostWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 300, h.MainWnd, nullptr,
                               nullptr, nullptr);
  TWPControlForm* panel = p->Form()->SynthPanel;
  // Goes from one host window through none to a different one, so the panel's window must be given
  // up and then created again under a new parent.
  for (HWND host : {h.EditorWnd, (HWND) nullptr, second}) {
    p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(host));
    EXPECT_EQ(p->EditorHidden, host ? 0 : 1);
    if (!host) {
      EXPECT_EQ(p->EditorWindow, nullptr);
      // In the VCL reading the handle creates the window on demand, so the test asks
      // HandleAllocated instead.
      EXPECT_FALSE(panel->HandleAllocated());
      continue;
    }
    ASSERT_NE(p->EditorWindow, nullptr);
    EXPECT_EQ(p->EditorWindow, panel->Handle());
    EXPECT_EQ(GetParent(p->EditorWindow), host);
    EXPECT_TRUE(GetWindowLong(p->EditorWindow, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(TWinControl::FindControl(p->EditorWindow), panel);
  }
  int notAWindow = 0;
  // A non-zero value that is no window still marks the editor as shown, but the panel gets no
  // window and stays invisible.
  p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(&notAWindow));
  EXPECT_EQ(p->EditorHidden, 0);
  EXPECT_EQ(p->EditorWindow, nullptr);
  EXPECT_FALSE(panel->Visible());
  p->HostDispatch(0, 0, 0);
  // Windows destroys child windows together with their parent, so the panel has to have left this
  // window first.
  DestroyWindow(second);
}
