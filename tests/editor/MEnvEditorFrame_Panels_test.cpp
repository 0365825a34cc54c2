/*
 * Tests how the frame turns values, points and selections into text, how its panel wheels, buttons
 * and menus change the envelope, and how its panels and scrollers are laid out. The EditorPanels
 * fixture hooks the frame's events and records update brackets, hints and requests in vectors,
 * which tests empty with Clear before the step they check. EditorLayout builds on it for the
 * layout tests, and two tests use EditorForm for a click and a screenshot. A test that changes the
 * flags or polarity of a Map already assigned calls UpdateDerived before it looks at the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "display/Headless.h"
#include "editor/MEUndo.h"
#include "editor/support/EditorForm.h"
#include "editor/support/EditorTest.h"
#include "ui/QuickDispMetrics.h"
#include "ui/QuickPopup.h"
#include "win/WinMessages.h"

namespace hl = orbit::headless;

namespace {

struct EditorPanels : EditorTest {
  TMMap Map;
  TCustomMEnvelope Plain;
  std::vector<TMEUpdate> Begun, Ended;
  std::vector<String> Hints;
  std::vector<Integer> Requests;
  // The owner's value texts while set.
  std::function<void(Double, Integer, String&)> OwnerText;
  void SetUp() override {
    EditorTest::SetUp();
    E->OnBeginUpdate = TMEUpdateEvent(this, &EditorPanels::Began);
    E->OnEndUpdate = TMEUpdateEvent(this, &EditorPanels::EndedUpdate);
    E->OnShowHint = TMEHintEvent(this, &EditorPanels::Hint);
    E->OnDispatcher = TMEDispatchEvent(this, &EditorPanels::Request);
  }
  void Began(TObject*, TMEUpdate ID) { Begun.push_back(ID); }
  void EndedUpdate(TObject*, TMEUpdate ID) { Ended.push_back(ID); }
  void Hint(TObject*, const String& S) { Hints.push_back(S); }
  Integer Request(TObject*, Integer ID, Integer, intptr_t) {
    Requests.push_back(ID);
    return 0;
  }
  // Calling an empty std::function throws, so the event is hooked only in SetOwnerText, after a
  // function is in place.
  void ValueHint(TObject*, Double V, Integer Axis, String& S) { OwnerText(V, Axis, S); }
  void SetOwnerText(std::function<void(Double, Integer, String&)> F) {
    OwnerText = std::move(F);
    E->OnGetValueHint = TMEValueHintEvent(this, &EditorPanels::ValueHint);
  }
  // Assigning an envelope or a sample may raise events of its own; emptying the lists just before
  // the step under test keeps those out of the comparison.
  void Clear() {
    Begun.clear();
    Ended.clear();
    Hints.clear();
    Requests.clear();
  }
  // S starts as "unset" so that a format without a text has to clear it: the cases expecting an
  // empty string would fail if FormatValue left S alone.
  String Value(Integer Axis, Double V, Integer Flag = 0) {
    String S = "unset";
    E->FormatValue(Axis, Flag, S, V);
    return S;
  }
  // Flag 0 asks for a position, with bars and beats counted from 1, and flag 1 for a length,
  // counted from 0.
  String Beats(Integer Flag, Double T) {
    String S;
    E->FormatBeats(Flag, S, T);
    return S;
  }
};

// Time axis (0) in steps of 0.25 with 4 per bar; the map is 1.0 long.
TEST_F(EditorPanels, ValueTexts) {
  E->SetEnvelope(&Map);
  struct TCase {
    Integer Axis, Format;
    bool Bipolar;
    Double V;
    const char* Text;
  } Cases[] = {
      {1, 0, false, 0.256, "26%"},
      {1, 1, false, 0.5, "0.50"},
      {1, 1, true, 0.75, "0.50"},          // bipolar: x 2 - 1
      {1, 1, true, 1.7, "1.00"},           // limited to 1 first
      {1, 1, false, -3, "0.00"},           // and to 0
      {0, 2, false, 1.0, "0:500"},         // seconds of half the time
      {1, 9, false, 0.5, "0:250 - 50%"},   // level x length, then the level in %
      {1, 3, false, 0.5, "E5"},            // 0.5 / (1/128) = 64 above C0 (1200)
      {1, 3, false, 60.0 / 128, "C5"},     //
      {0, 4, false, 1.0, "22050"},         // frames at 44100
      {1, 5, false, 0.5, "-6.02dB  0.50"},  //
      {1, 5, false, 0.0, "-INFdB  0.00"},   // a decibel of 0
      {1, 6, false, 0.25, "-6.02dB  0.50"},  // x 2
      {1, 7, false, 0.5, ""},              // no spectrum view yet
      {1, 8, true, 0.502, "Centered"},     // 0.004 rounds to 0
      {1, 8, true, 0.75, "50% right"},     //
      {1, 8, true, 0.2, "60% left"},       //
      {0, 10, false, 1.0, "0:500"},        // 22050 frames at 44100
      {0, 11, false, 1.0, "001:02:000"},   // 0.5 s at 120 per minute: one beat
      {1, 12, false, 0.5, ""},             // no such format
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Axis << " " << C.Format << " " << C.V);
    Map.SetBipolar(C.Bipolar);
    E->UpdateDerived();
    // Only the axis under test gets the case's format. Format 3 divides by the level step of
    // 1/128, so 60 steps read as C5 and 64 as E5. Format 8 doubles the value and subtracts 1: 0.2
    // becomes -0.6, which reads as 60% left.
    E->SetGridFull(0, 0, C.Axis == 0 ? C.Format : 0, 0.25, 1, 4, 0, 0);
    E->SetGridFull(1, 0, C.Axis == 1 ? C.Format : 0, 1.0 / 128, 12, 0, 0, 0);
    EXPECT_EQ(Value(C.Axis, C.V), C.Text);
  }
}

TEST_F(EditorPanels, BeatsFromTheGrid) {
  E->SetEnvelope(&Map);
  E->SetGridFull(0, 0, 11, 0.25, 1, 4, 0, 0);  // a beat of 1.0, 4 beats a bar
  // 5.5 beats are one bar of 4, one beat and half a beat; a beat has 96 ticks, so the half reads
  // 048. As a position, bar and beat are raised by 1, giving 002:02:048.
  EXPECT_EQ(Beats(0, 5.5), "002:02:048");
  EXPECT_EQ(Beats(1, 5.5), "001:01:048");
  EXPECT_EQ(Beats(0, -5.5), "-002:02:048");
  EXPECT_EQ(Beats(0, 0), "001:01:000");
  // A zero accent span: one beat per bar.
  E->SetGridFull(0, 0, 11, 0, 1, 4, 0, 0);
  EXPECT_EQ(Beats(0, 5.5), "006:01:048");
  E->SetGridFull(0, 0, 11, 0.25, 0, 0, 0, 0);
  // Here too a bar is one beat: 2.25 is two bars and 0.25 * 96 = 24 ticks.
  EXPECT_EQ(Beats(1, 2.25), "002:00:024");
  // Beyond the 64-bit range.
  EXPECT_EQ(Beats(1, 1e300), "000:00:000");
  // Tempo-based time axis (format 2): beats from the grid offset.
  Map.EnvFlags = 1;
  E->UpdateDerived();
  E->SetGridFull(0, 0, 2, 0.0625, 4, 16, 0, 0);
  EXPECT_EQ(Value(0, 0.75), "001:01:072");
  EXPECT_EQ(Value(0, 0.75, 1), "000:00:072");
}

TEST_F(EditorPanels, OwnersTextWins) {
  E->SetEnvelope(&Map);
  E->SetGridFull(1, 0, 0, 0.25, 1, 4, 0, 0);
  std::vector<std::pair<Double, Integer>> Asked;
  String Reply = "owner";
  SetOwnerText([&](Double V, Integer Axis, String& S) {
    Asked.push_back({V, Axis});
    S = Reply;
  });
  EXPECT_EQ(Value(1, 1.7), "owner");
  EXPECT_EQ(Value(0, 5.0), "owner");
  Reply = "";
  EXPECT_EQ(Value(1, 0.5), "50%");  // an empty reply: the frame's own format
  // The owner is asked even when its reply turns out empty, hence three entries for three calls.
  // The assertion also guards the indexing below.
  ASSERT_EQ(Asked.size(), 3u);
  EXPECT_EQ(Asked[0], (std::pair<Double, Integer>{1.0, 1}));  // the limited value
  EXPECT_EQ(Asked[1], (std::pair<Double, Integer>{1.0, 0}));  // limited to the length
}

TEST_F(EditorPanels, PointAndSelectionHints) {
  E->SetBounds(0, 0, 400, 200);
  E->SetEnvelope(&Map);
  // The controller's owner: two decimals on both axes.
  SetOwnerText([](Double V, Integer, String& S) { S = FloatToStrF(V, ffFixed, 15, 2); });
  Map.ClearPoints();
  Map.AppendPointAt(0, 0, 0);
  Map.AppendPointAt(0.25, 0.5, 0.5);
  Map.AppendPointAt(1, 1, 0);
  Map.Recalculate();
  String S;
  // The arguments run level, then time, and the hint shows them in that order, with the prefix
  // before the time.
  E->FormatPointHint("P: ", S, 0.5, 0.25);
  EXPECT_EQ(S, "^^0.50^P: 0.25");
  // Over point 1, then over the handle of the segment from point 1 to 2.
  E->PointCoords() = {10, 190, -65536, -65536, 100, 100, 50, 150, 390, 10, 250, 50};
  // Each point has four coordinates: its own position, then the handle of the segment that ends at
  // it. Point 0 has no such segment, so its handle lies far off at -65536. The position (101, 99)
  // is one pixel from point 1, which the hint, counting from 1, calls 2/3.
  E->HitTest(TPoint{101, 99});
  Clear();
  E->ShowPointHint();
  EXPECT_EQ(Hints, (std::vector<String>{"^^0.50^Point 2/3: 0.25"}));
  E->HitTest(TPoint{250, 52});
  ASSERT_EQ(E->HitKind(), 1);
  Clear();
  E->ShowPointHint();
  // A segment's tension belongs to its end point, so the text for the segment from point 1 to 2
  // comes from index 2, while the hint names the points 2 and 3.
  EXPECT_EQ(Hints, (std::vector<String>{"^^" + Map.GetTensionText(2) + "^Point 2 to 3 tension"}));
  // An empty time text gives no hint text.
  SetOwnerText([](Double, Integer Axis, String& S) { S = Axis == 0 ? "" : "x"; });
  // An empty owner reply falls back to the frame's own format, so the time axis is also set to
  // format 7, which gives no text here; otherwise the time would still be filled in.
  E->SetGridFull(0, 0, 7, 0.25, 1, 4, 0, 0);
  E->FormatPointHint("P: ", S, 0.5, 0.25);
  EXPECT_EQ(S, "");
}

TEST_F(EditorPanels, SelectionHint) {
  TWAVSample Sample;
  Sample.SetLength(88200, true);
  E->SetSample(&Sample);
  struct TCase {
    Integer Format;
    Double A, B;
    const char* Hint;
  } Cases[] = {{0, 0.5, 1.0, "^^11025^11025 to 22050"},
               {0, 0.5, 0.50001, "^^1^11025 to 11025"},  // at least one whole frame
               {1, 0.5, 1.0, "^^0:250^0:250 to 0:500"}};
  // One time unit is 22050 frames here, or half a second. The hint gives the length, then start
  // and end: 0.5 to 0.50001 spans only 0.22 frames, which is raised to 1 while both ends still
  // read 11025.
  for (const TCase& C : Cases) {
    E->SetTimeFormat(C.Format);
    E->SetSelection(C.A, C.B);
    Clear();
    E->ShowSelectionHint();
    EXPECT_EQ(Hints, (std::vector<String>{C.Hint}));
  }
  E->SetSelection(-1, -1);
  Clear();
  E->ShowSelectionHint();
  EXPECT_TRUE(Hints.empty());
}

TEST_F(EditorPanels, TimeFormatSetsTheTimeGrid) {
  E->SetEnvelope(&Map);
  struct TCase {
    TQuickMenuItem* Item;
    Integer Tempo, Format;
  } Cases[] = {{E->TFSMenu, 0, 4}, {E->TFMMenu, 0, 10}, {E->TFBMenu, 0, 11},
               {E->TFAMenu, 0, 10}, {E->TFSMenu, 1, 4}, {E->TFAMenu, 1, 11}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Item->Caption);
    Map.EnvFlags = C.Tempo;
    E->UpdateDerived();
    Clear();
    C.Item->Click();
    // A negative Tag, as on TFAMenu, leaves the choice to the tempo flag: time format 1 without it
    // and 2 with it. These lead to grid formats 10 and 11.
    EXPECT_EQ(E->GetTimeFormat(), C.Item->Tag >= 0 ? Integer(C.Item->Tag) : 1 + C.Tempo);
    EXPECT_TRUE(C.Item->Checked);
    const TMEGridAxis& G = E->Grid(0);
    EXPECT_EQ(G.Mode, 1);
    EXPECT_EQ(G.Format, C.Format);
    EXPECT_EQ(G.FitFlag, 1);
    EXPECT_EQ(G.BaseStep, C.Tempo ? 0.25 : 0.2);  // UpdateGrid's mode-1 steps
    EXPECT_EQ(Begun, (std::vector<TMEUpdate>{MEUpdate_Selection}));
    EXPECT_EQ(Ended, Begun);
    EXPECT_NE(std::find(Requests.begin(), Requests.end(), 4), Requests.end());
  }
  EXPECT_FALSE(E->TFSMenu->Checked);  // one radio group
}

// ---- panel handlers ----

TEST_F(EditorPanels, ADSRWheelOfADisabledEnvelopeEnablesIt) {
  E->PanelKnobs().Enabled = 0;
  E->AssignEnvelope(&Plain);
  ASSERT_EQ(E->Kind(), 0);
  EXPECT_FALSE(E->EnvEnableBtn->Down);
  EXPECT_FALSE(E->EnvelopeEnabled());
  EXPECT_EQ(E->EnvAttWheel->Value, 128);  // the knobs, without notification
  Clear();
  const Integer Steps = E->UndoCount();
  E->EnvAttWheel->SetValueEx(192, true);
  EXPECT_EQ(E->PanelKnobs().ADSR.Knobs[0], 192);
  // 128 is the neutral knob position, so 192 / 128 = 1.5, which the hint shows as 150.00%.
  EXPECT_EQ(E->PanelKnobs().ADSR.Scales[0], 1.5f);
  EXPECT_TRUE(E->EnvEnableBtn->Down);
  EXPECT_TRUE(E->EnvelopeEnabled());
  EXPECT_EQ(Begun, (std::vector<TMEUpdate>{MEUpdate_ADSR, MEUpdate_Enable}));
  // Equal lists mean that the brackets follow one another. Were the enable bracket nested in the
  // ADSR one, it would end first and the orders would differ.
  EXPECT_EQ(Ended, Begun);
  ASSERT_EQ(E->UndoCount(), Steps + 1);
  EXPECT_EQ(E->CurrentUndoItem()->Caption, "change enabled");
  ASSERT_FALSE(Hints.empty());
  EXPECT_EQ(Hints.front(), "150.00%");
  // The sustain wheel's hint is a whole percentage; an enabled envelope
  // stores no further step.
  Clear();
  E->EnvSusWheel->SetValueEx(-65, true);
  // -65 / 128 is -50.78%, so the text is cut towards zero; rounding would give -51%.
  EXPECT_EQ(Hints, (std::vector<String>{"-50%"}));
  EXPECT_EQ(Begun, (std::vector<TMEUpdate>{MEUpdate_ADSR}));
  EXPECT_EQ(E->UndoCount(), Steps + 1);
}

TEST_F(EditorPanels, PanelHandlersIgnoreAMap) {
  E->SetEnvelope(&Map);
  ASSERT_EQ(E->Kind(), 2);
  Clear();
  const Integer Steps = E->UndoCount();
  E->EnvAttWheel->SetValueEx(10, true);
  E->LFOSpeedWheel->SetValueEx(1000, true);
  E->EnvTempoBtn->SetDownAndClick(true, true);
  E->LFOTempoBtn->SetDownAndClick(true, true);
  E->EnvEnableBtn->SetDownAndClick(!E->EnvEnableBtn->Down, true);
  EXPECT_TRUE(Begun.empty());
  EXPECT_EQ(E->UndoCount(), Steps);
  EXPECT_EQ(E->PanelKnobs().ADSR.Knobs[0], 128);
  EXPECT_EQ(Map.EnvFlags, 0);
  // The LFO menu handlers still refresh the grid and press the LFO box.
  TMenuItem Item(nullptr);
  E->LFOFrozenMenuClick(&Item);
  E->LFOBipolarTensionMenuClick(&Item);
  EXPECT_TRUE(Begun.empty());
  EXPECT_EQ(E->UndoCount(), Steps);
}

TEST_F(EditorPanels, TempoAndGlobalBoxesSetTheStateFlags) {
  Plain.EnvFlags = 0x30;
  E->AssignEnvelope(&Plain);
  Clear();
  E->EnvGlobalBtn->SetDownAndClick(true, true);
  // The flags are rebuilt from the two boxes, global as 2 and tempo as 1, so the initial 0x30 is
  // lost and both boxes together give 3.
  EXPECT_EQ(Plain.EnvFlags, 2);  // other bits cleared
  E->EnvTempoBtn->SetDownAndClick(true, true);
  EXPECT_EQ(Plain.EnvFlags, 3);
  EXPECT_EQ(E->CurrentUndoItem()->Caption, "change sync");
  EXPECT_EQ(Begun, (std::vector<TMEUpdate>{MEUpdate_TempoBased, MEUpdate_TempoBased}));
  EXPECT_TRUE(E->EnvEnableBtn->Down);
}

TEST_F(EditorPanels, WheelPressHighlightsItsSection) {
  E->AssignEnvelope(&Plain);
  TQuickPopupMenu Menu(nullptr);
  struct TCase {
    TVectorWheel* W;
    TMouseButton Button;
    TShiftState Shift;
    bool Popup;
    Integer Hot;
  } Cases[] = {{E->EnvDecWheel, mbLeft, {}, false, 1},
               {E->EnvRelWheel, mbRight, {}, false, 3},
               {E->EnvRelWheel, mbRight, {}, true, -1},
               {E->EnvSusWheel, mbLeft, {ssAlt}, false, -1},
               {E->EnvSusWheel, mbLeft, {ssMiddle}, false, -1}};
  for (const TCase& C : Cases) {
    C.W->SetPopupMenu(C.Popup ? &Menu : nullptr);
    // The handlers are shared between the wheels and find the section from the sender: the hot
    // index is 1 for decay, 3 for release and -1 for none. A right press highlights only if the
    // wheel has no popup menu to open.
    E->EnvAttWheelMouseDown(C.W, C.Button, C.Shift, 0, 0);
    EXPECT_EQ(E->HotADSR(), C.Hot) << C.W->GetName();
    E->EnvRelWheelMouseUp(C.W, C.Button, C.Shift, 0, 0);
    EXPECT_EQ(E->HotADSR(), -1);
    C.W->SetPopupMenu(nullptr);
  }
}

TEST_F(EditorPanels, DecayPausesFollowTheArpeggiatorBreaks) {
  struct TCase {
    Integer FlagAt, LoopEnd;
    std::vector<Integer> Steps;
  } Cases[] = {{-1, -1, {128}}, {1, 2, {16, 32, 64, 128}}, {2, 2, {16, 32, 64, 128}}, {3, 2, {128}}};
  // A point with PointFlag 2 brings the finer steps only up to and including the loop end: with
  // LoopEnd 2, a flag at point 1 or 2 counts and one at point 3 does not.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.FlagAt);
    Plain.ClearPoints();
    for (Integer i = 0; i < 4; ++i) Plain.AppendPointAt(i * 0.25, 0.5, 0);
    if (C.FlagAt >= 0) Plain.Points[size_t(C.FlagAt)].PointFlag = 2;
    Plain.LoopEnd = C.LoopEnd;
    Plain.Recalculate();
    E->AssignEnvelope(&Plain);
    EXPECT_EQ(E->EnvDecWheel->PauseSteps, C.Steps);
    // Every points bracket runs it again.
    E->EnvDecWheel->SetPauseSteps({1});
    E->BeginUpdate(MEUpdate_Points);
    E->EndUpdate(false);
    EXPECT_EQ(E->EnvDecWheel->PauseSteps, C.Steps);
  }
}

// ---- layout ----

struct EditorLayout : EditorPanels {
  Integer a() { return GetControlDispMetrics(E)->LineWidth; }
  bool Shown(TControl* C) { return C->Visible(); }
};

TEST_F(EditorLayout, EnvelopePanelsScrollerAndView) {
  E->SetBounds(0, 0, 400, 200);
  E->AssignEnvelope(&Plain);  // kind 0, options 63: a time scroller, no level scroller
  const Integer A = a();
  EXPECT_TRUE(Shown(E->EnvPanel));
  EXPECT_FALSE(Shown(E->LFOPanel));
  EXPECT_TRUE(Shown(E->GlobalPanel));
  // The side panel is 33 high and the bottom panel 17, so in a frame of 200 they start at 167 and
  // 183. The bottom panel begins one line width beyond the side panel's right edge at 153.
  EXPECT_EQ(E->EnvPanel->BoundsRect(), (TRect{0, 167, 153, 200}));
  EXPECT_EQ(E->GlobalPanel->BoundsRect(), (TRect{153 + A, 183, 400, 200}));
  EXPECT_TRUE(Shown(E->TimeScroller));
  // The scroller fills the band between the view and the bottom panel, beside the side panel, and
  // its last line width lies outside the frame's 400.
  EXPECT_EQ(E->TimeScroller->BoundsRect(), (TRect{153, 167 - A, 400 + A, 183}));
  EXPECT_FALSE(Shown(E->LevelScroller));
  EXPECT_EQ(E->EnvVisual->BoundsRect(), (TRect{0, 0, 400, 167 - A}));
  // A map: no side panel; with level scrolling the level scroller takes the right edge.
  Map.Options = 63 | 0x40;
  E->SetEnvelope(&Map);
  EXPECT_FALSE(Shown(E->EnvPanel));
  EXPECT_EQ(E->GlobalPanel->BoundsRect(), (TRect{0, 183, 400, 200}));
  EXPECT_EQ(E->TimeScroller->BoundsRect(), (TRect{-A, 167 - A, 400 + A, 183}));
  const Integer f = E->TimeScroller->ArrowsWidth;
  EXPECT_TRUE(Shown(E->LevelScroller));
  // The level scroller is as wide as the time scroller's arrows and overhangs the frame by A at
  // the top and right. Its left edge, 400 + A - f, is also where the view ends.
  EXPECT_EQ(E->LevelScroller->BoundsRect(), (TRect{400 + A - f, -A, 400 + A, 167}));
  EXPECT_EQ(E->EnvVisual->BoundsRect(), (TRect{0, 0, 400 + A - f, 167 - A}));
}

TEST_F(EditorLayout, NarrowFrameKeepsTheViewAtLeast8) {
  E->AssignEnvelope(&Plain);
  // Below the height of the side panel a plain subtraction would give a negative view height, and
  // even at 40 only 40 - 33 = 7 rows remain above it, so the minimum has to apply in all three
  // cases.
  for (Integer W : {0, 5, 40}) {
    E->SetBounds(0, 0, W, W);
    E->FrameResize(E);
    EXPECT_GE(E->EnvVisual->Width(), 8) << W;
    EXPECT_GE(E->EnvVisual->Height(), 8) << W;
  }
  // FrameResize: the client area reaches one pixel beyond top and bottom.
  E->SetBounds(0, 0, 300, 150);
  E->FrameResize(E);
  EXPECT_EQ(E->EnvVisual->ClientArea, (TRect{0, -1, E->EnvVisual->Width(), E->EnvVisual->Height() + 1}));
}

TEST_F(EditorLayout, NoControlsHidesEveryPanelAndScroller) {
  E->SetBounds(0, 0, 400, 200);
  TWAVSample S;
  S.SetLength(4410, true);
  for (Integer What = 0; What < 3; ++What)
    for (Byte Mask : {Byte(0), Byte(27), Byte(255)}) {
      SCOPED_TRACE(testing::Message() << What << " " << Integer(Mask));
      E->SetPanelMask(Mask);
      // The controls are switched on before anything is assigned, so that the panels can show
      // first and switching off then has to hide them, whatever the mask allows.
      E->SetShowControls(1);
      if (What == 0) E->AssignEnvelope(&Plain);
      if (What == 1) E->SetEnvelope(&Map);
      if (What == 2) E->SetSample(&S);
      E->SetShowControls(0);
      for (TControl* C : {static_cast<TControl*>(E->EnvPanel), static_cast<TControl*>(E->LFOPanel),
                          static_cast<TControl*>(E->GlobalPanel), static_cast<TControl*>(E->TimeScroller),
                          static_cast<TControl*>(E->LevelScroller)})
        EXPECT_FALSE(Shown(C)) << C->GetName();
      EXPECT_EQ(E->EnvVisual->BoundsRect(), (TRect{0, 0, 400, 200}));
    }
}

TEST_F(EditorLayout, AudioScrollerKeepsTheRestOdd) {
  TWAVSample S;
  S.SetLength(4410, true);
  E->SetSample(&S);
  const Integer A = a();
  for (bool Above : {false, true})
    for (Integer H : {60, 61, 200, 201, 400}) {
      SCOPED_TRACE(testing::Message() << Above << " " << H);
      E->SetViewScrollerAbove(Above);
      E->SetBounds(0, 0, 400, H);
      E->Relayout();
      const Integer Top = E->GlobalPanel->Top(), t = E->TimeScroller->Height();
      EXPECT_EQ(Top, H - 17);
      // An odd rest gives the view a single middle row. At H = 61 the panel starts at 44, so t
      // must be odd too and, with the lower limit of 18, cannot be below 19.
      EXPECT_EQ((Top - t) % 2, 1);
      EXPECT_LE(t, 31);
      EXPECT_GE(t, 18);
      EXPECT_EQ(E->EnvVisual->Height(), Top - t);
      // When placed above, the scroller starts one line width outside the frame and the view
      // follows at its lower edge, t - A.
      EXPECT_EQ(E->TimeScroller->Top(), Above ? -A : Top - t);
      EXPECT_EQ(E->EnvVisual->Top(), Above ? t - A : 0);
    }
  // A tall frame: a tenth of the height, up to 31; a negative setting keeps the height.
  E->SetViewScrollerAbove(false);
  E->SetBounds(0, 0, 400, 600);
  E->Relayout();
  // A tenth of 600 is 60, held to 31; 583 - 31 = 552 is even, so the scroller gives up one row and
  // the view gets 553.
  EXPECT_EQ(E->TimeScroller->Height(), 30);  // 583 - 31 is even
  E->SetScrollerHeight(-1);
  E->TimeScroller->SetBounds(0, 0, 400, 26);
  E->Relayout();
  EXPECT_EQ(E->TimeScroller->Height(), 26);  // 583 - 26 is odd
}

TEST_F(EditorLayout, GlobalButtonsFromTheRight) {
  E->SetBounds(0, 0, 400, 200);
  E->SetEnvelope(&Map);
  auto Lefts = [&] {
    std::vector<TQuickBtn*> Order;
    // X is the right edge of the room still free. Each visible button takes its width and both
    // side margins from it, and hidden ones take nothing, so the row must close up without gaps.
    // The returned order runs from right to left.
    Integer X = E->GlobalPanel->Width();
    for (TQuickBtn* B : {E->SlideBtn, E->SnapBtn, E->StepBtn, E->CFEditingBtn, E->FreezeBtn, E->ViewPointsBtn,
                         E->ViewNoiseBtn, E->VisModeBtn}) {
      if (!B->Visible()) continue;
      X -= B->Width() + B->Margins()->Left() + B->Margins()->Right();
      EXPECT_EQ(B->Left(), X + B->Margins()->Left()) << B->GetName();
      Order.push_back(B);
    }
    return Order;
  };
  // Without a sample: step editing with a grid that can snap, no audio buttons.
  EXPECT_EQ(Lefts(), (std::vector<TQuickBtn*>{E->SlideBtn, E->SnapBtn, E->StepBtn, E->FreezeBtn}));
  EXPECT_FALSE(E->EditVolSel->Visible());
  E->SetGridFull(0, 0, 0, 0, 1, 4, 0, 0);  // cannot snap
  E->ArrangeGlobalButtons();
  EXPECT_EQ(Lefts(), (std::vector<TQuickBtn*>{E->SlideBtn, E->SnapBtn, E->FreezeBtn}));
  // With a sample (kind -1): no step editing, all audio buttons, the map selector by bit 4.
  TWAVSample S;
  S.SetLength(4410, true);
  E->SetSample(&S);
  EXPECT_EQ(Lefts(), (std::vector<TQuickBtn*>{E->SlideBtn, E->SnapBtn, E->CFEditingBtn, E->FreezeBtn,
                                              E->ViewPointsBtn, E->ViewNoiseBtn, E->VisModeBtn}));
  EXPECT_TRUE(E->EditVolSel->Visible());
  E->SetPanelMask(27 & ~16);
  E->ArrangeGlobalButtons();
  EXPECT_FALSE(E->EditVolSel->Visible());
  // Buttons the owner moved away stay where it put them.
  E->SlideBtn->SetParent(nullptr);
  E->SnapBtn->SetParent(nullptr);
  E->FreezeBtn->SetLeft(3);
  // With the first two buttons no longer on the panel, arranging must leave this one at 3 and not
  // push it back towards the right edge.
  E->ArrangeGlobalButtons();
  EXPECT_EQ(E->FreezeBtn->Left(), 3);
  E->SlideBtn->SetParent(E->GlobalPanel);
  E->SnapBtn->SetParent(E->GlobalPanel);
}

TEST_F(EditorLayout, MenusFollowTheSample) {
  E->SetBounds(0, 0, 400, 200);
  E->SetEnvelope(&Map);
  EXPECT_EQ(E->MenuBtn->PopupMenu(), E->EnvOptionsMenu);
  EXPECT_EQ(E->TimeScroller->PopupMenu(), nullptr);
  EXPECT_FALSE(E->TimeScroller->Options.Contains(nbPaint_Handle));
  EXPECT_FALSE(E->TimeScroller->Options.Contains(nbPaint_Background));
  TWAVSample S;
  S.SetLength(4410, true);
  E->SetSample(&S);
  EXPECT_EQ(E->MenuBtn->PopupMenu(), E->WAVOptionsMenu);
  EXPECT_EQ(E->TimeScroller->PopupMenu(), E->WAVOptionsMenu);
  EXPECT_EQ(E->SnapBtn->PopupMenu(), E->WAVOptionsMenu);
  for (TNumBarOption O : {nbNotPressed, nbPaint_Background, nbIncrementalScroll})
    EXPECT_TRUE(E->TimeScroller->Options.Contains(O));
  EXPECT_FALSE(E->TimeScroller->Options.Contains(nbPaint_Handle));
}

TEST_F(EditorPanels, StoredPanels) {
  for (TVectorWheel* W : {E->EnvAttWheel, E->EnvDecWheel, E->EnvSusWheel, E->EnvRelWheel, E->LFOSpeedWheel,
                          E->LFOTensionWheel, E->LFOSkewWheel, E->LFOPWWheel}) {
    EXPECT_EQ(W->Width(), 20) << W->GetName();
    EXPECT_EQ(W->Height(), 20);
    EXPECT_EQ(W->MoveSpeed, 16);
    EXPECT_EQ(W->SlowMotionDiv, 4);
    EXPECT_TRUE(W->Options.Contains(wwSmoothing));
  }
  struct TCase {
    TVectorWheel* W;
    Integer Min, Max, Value;
    const char* Hint;
  } Cases[] = {{E->EnvAttWheel, 0, 256, 128, "|^b^aAttack time scale"},
               {E->EnvSusWheel, -128, 128, 0, "|^b^aSustain level offset"},
               {E->LFOSpeedWheel, 512, 65536, 40898, "|^b^aLFO speed"},
               {E->LFOPWWheel, -112, 112, 0, "|^b^aLFO pulse width"}};
  for (const TCase& C : Cases) {
    EXPECT_EQ(C.W->Min, C.Min);
    EXPECT_EQ(C.W->Max, C.Max);
    EXPECT_EQ(C.W->Value, C.Value);
    EXPECT_EQ(C.W->DefaultValue, C.Value);
    EXPECT_EQ(C.W->Hint(), C.Hint);
  }
  EXPECT_EQ(E->ViewPointsBtn->Hint(), "|^dView regions / markers / loop");
  EXPECT_TRUE(E->ViewPointsBtn->Down);
  EXPECT_EQ(E->GlobalPanel->Height(), 17);
  // TimeFormatSetsTheTimeGrid relies on this tag of -1 to tell the automatic item from those that
  // name a fixed format.
  EXPECT_EQ(E->TFAMenu->Tag, -1);
  EXPECT_TRUE(E->TFAMenu->Checked);
}

TEST_F(EditorPanels, OptionsMenuOpensHigherByTheMenuFrame) {
  TQuickMenuProp Style;
  Style.FrameWidth = 3;
  TQuickMenuProp* Saved = DefaultMenuStyle;
  DefaultMenuStyle = &Style;
  TPoint P{40, 100};
  // P is changed in place, moved up by the frame width: 100 - 3 = 97. The global style is put back
  // straight after the call, as Style is a local.
  E->MenuBtn->BeforePopup(E->MenuBtn, P);
  DefaultMenuStyle = Saved;
  EXPECT_EQ(P, (TPoint{40, 97}));
}

// The menu button is a drop-down: a left press opens the options menu below it.
TEST_F(EditorForm, MenuButtonOpensTheOptionsMenuOnALeftPress) {
  TCustomMEnvelope Plain;
  Plain.ClearPoints();
  Plain.AppendPoint(0, 0, 0);
  Plain.AppendPoint(1, 1, 0);
  Plain.Recalculate();
  E->AssignEnvelope(&Plain);
  Application->ProcessMessages();
  // The hook is a lambda without captures, so it can reach this variable only because it is
  // static. A static is initialised just once, hence the separate reset below.
  static TQuickPopupMenu* Opened;
  Opened = nullptr;
  SetWaitHook(
      [](void*) {
        // Only the first menu seen is kept, since a later call of the hook may find none open.
        // Closing it from here lets the wait end without further input.
        if (!Opened) Opened = GetCurrentPopupMenu();
        CloseCurrentPopupMenu();
      },
      nullptr);
  const TPoint P = E->MenuBtn->ClientToScreen(TPoint{E->MenuBtn->Width() / 2, E->MenuBtn->Height() / 2});
  hl::Click(P.X, P.Y, hl::Left);
  hl::ProcessMessages();
  SetWaitHook(nullptr, nullptr);
  EXPECT_EQ(Opened, E->EnvOptionsMenu);
  // Plain is a local and goes before the fixture does, so the frame lets go of it first.
  E->AssignEnvelope(nullptr);
}

// The frame with its panels, shown in a form (look at it with ORBIT_EDITOR_PNG).
TEST_F(EditorForm, PanelsShowInTheFrame) {
  TCustomMEnvelope Plain;
  E->SetBounds(0, 0, 683, 131);
  E->AssignEnvelope(&Plain);
  E->FrameResize(E);
  auto D = Shoot(E);
  // The panels paint their own background over the black backdrop.
  const TRect P = E->EnvPanel->BoundsRect();
  // The panel is 153 by 33, so this point lies just inside its lower right corner and shows that
  // the background reaches that far.
  EXPECT_NE(At(D.get(), P.Left + 150, P.Top + 30), 0u);
  const TRect G = E->GlobalPanel->BoundsRect();
  EXPECT_NE(At(D.get(), G.Left + 200, G.Top + 8), 0u);
  if (const char* Out = std::getenv("ORBIT_EDITOR_PNG")) D->SavePNGFile(String(Out) + "/panels.png", 0);
}

}  // namespace
