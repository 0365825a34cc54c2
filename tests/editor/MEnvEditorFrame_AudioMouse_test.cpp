// Mouse editing of the audio view, driven through the headless display's
// input path: selecting, shifting the selection, moving region marks with
// Shift and Slide, toggling a region's selection, the right-hand Shift zoom,
// tempo tuning, the hover hint and the selection routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/WAV.h"
#include "display/Headless.h"
#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/support/InputForm.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "ui/CommonQuickControls.h"
#include "ui/QuickControls.h"
#include "ui/QuickPopup.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"
#include "win/WinClock.h"
#include "win/WinCursor.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"

namespace {
namespace hl = orbit::headless;

constexpr Integer NoRegion = 2147483647;
// One second at 44100 Hz: two time units, the whole view.
constexpr Integer Frames = 44100;

struct AudioMouse : InputForm {
  TMEnvEditor* E = nullptr;
  std::unique_ptr<TWAVSample> S;
  std::vector<String> Hints, Menus;
  std::vector<Integer> Dispatched;

  void SetUp() override {
    OpenForm();
    MakeFrame();
  }
  // Regions: "Kick" over 0.5..1.0 time units, a marker at 1.25, "Tail" over 1.5..1.75.
  void MakeSample() {
    S = std::make_unique<TWAVSample>(2, sfInt16, Frames, true);
    AddRegion("Kick", 11025, 22049);
    AddRegion("", 27562, MarkerEnd);
    AddRegion("Tail", 33075, 38586);
  }
  void AddRegion(const char* Name, Integer Start, Integer End) {
    TWAVRegion R;
    R.Name = Name;
    R.Start = Start;
    R.End = End;
    S->Regions.push_back(R);
  }
  void MakeFrame() {
    delete E;
    E = new TMEnvEditor(Form);
    E->SetParent(Form);
    E->SetBounds(0, 0, 683, 331);
    SetPaintRoot(E, true);
    if (!S) MakeSample();
    E->SetSample(S.get());
    E->TimeScroller->SetWindow(true, 0, 2.0, 0);
    E->TimeScroller->StopSmoothing(true);
    E->OnShowHint = TMEHintEvent(this, &AudioMouse::Hint_);
    E->OnDispatcher = TMEDispatchEvent(this, &AudioMouse::Dispatch_);
    E->RegionMenu->OnPopup = TNotifyEvent(this, &AudioMouse::RegionMenu_);
    E->WAVOptionsMenu->OnPopup = TNotifyEvent(this, &AudioMouse::OptionsMenu_);
    Paint();
    Hints.clear();
    Menus.clear();
    Dispatched.clear();
  }
  void Hint_(TObject*, const String& H) { Hints.push_back(H); }
  Integer Dispatch_(TObject*, Integer ID, Integer, intptr_t) {
    Dispatched.push_back(ID);
    return 0;
  }
  void RegionMenu_(TObject*) { Menus.push_back("region"); }
  void OptionsMenu_(TObject*) { Menus.push_back("options"); }

  // The view painted: the region marks are known.
  void Paint() {
    E->InvalidateView();
    Pump();
  }
  // A press with a shift state the display cannot send (double clicks and taps).
  void DownWith(TPoint P, TShiftState Extra) {
    Move(P.X, P.Y);
    TShiftState Sh = Extra;
    Sh << ssLeft;
    if (Keys & (kShift | kRShift)) Sh << ssShift;
    if (Keys & kCtrl) Sh << ssCtrl;
    E->EnvVisualMouseDown(E->EnvVisual, mbLeft, Sh, P.X, P.Y);
  }
  void UpWith(TPoint P) { E->EnvVisualMouseUp(E->EnvVisual, mbLeft, TShiftState(), P.X, P.Y); }
  String UndoCaption() const {
    String U, B;
    E->GetUndoCaptions(U, B);
    return U;
  }
  Integer X(Double T) const { return Integer(E->TimeToPixel(T)); }
  Integer XOfFrame(Double F) const { return X(E->FramesToTime(F)); }
  // The middle of a region's start or end flag in the last paint.
  TPoint Mark(Integer Region, bool End = false) const {
    for (const TWAVVisRegion& V : E->VisRegions())
      if (V.Index == Region) {
        const TRect& R = End ? V.EndMark : V.StartMark;
        return TPoint{End ? R.Right - 1 : R.Left + 1, (R.Top + R.Bottom) / 2};
      }
    ADD_FAILURE() << "no mark for region " << Region;
    return TPoint{0, 0};
  }
  // Far from every mark, in the middle rows of the view.
  TPoint Empty(Double T) const { return TPoint{X(T), E->EnvVisual->Height() / 2}; }
  Double Tpp() const { return E->TimePerPixel(); }
  TWAVRegion& Rgn(Integer I) { return S->Regions[size_t(I)]; }
  void SetSlide(bool On) {
    E->SlideBtn->SetDownAndClick(!On, false);
    E->SlideBtn->SetDownAndClick(On, true);
  }
};

TEST_F(AudioMouse, PressesOnTheAudioView) {
  enum TPress { Left, Right, Middle, DoubleClick, DoubleTap };
  enum TTarget { Off, StartMark };
  struct TCase {
    TPress Press;
    Integer Keys;
    TTarget Target;
    bool Selected;        // a selection 0.6..1.0 before the press (the press at 0.9)
    Integer DragMode;     // after the press
    const char* Caption;  // "" no undo step
    const char* Action;   // "select", "extend", "clear", "keep", "region", "menu region", "menu options",
                          // "scroller", "move", "shifted", "tuning", "zoomed", "whole"
  };
  const TCase Cases[] = {
      {Left, kNone, Off, false, 1, "Undo select", "select"},
      {Left, kNone, Off, true, 1, "Undo select", "extend"},
      {Left, kCtrl, Off, true, 1, "Undo select", "select"},
      {DoubleClick, kNone, Off, true, 1, "Undo select", "select"},
      {DoubleTap, kNone, Off, true, -1, "Undo select", "clear"},
      {Left, kShift, Off, true, 2, "", "keep"},
      {Left, kShift | kCtrl, Off, true, 3, "Undo shift selection", "shifted"},
      {Left, kShift | kCtrl, Off, false, 2, "", "keep"},
      {Left, kRShift, Off, false, 4, "Undo tempo tuning", "tuning"},
      {Left, kAlt, Off, true, -1, "", "scroller"},
      {Middle, kNone, Off, true, -1, "", "scroller"},
      {Right, kNone, Off, true, -1, "", "menu options"},
      {Right, kNone, StartMark, true, -1, "", "menu region"},
      {Left, kNone, StartMark, true, 4, "Undo move Kick", "move"},
      {Left, kShift, StartMark, true, 4, "Undo move Kick", "whole"},
      {Left, kRShift, StartMark, true, 5, "Undo move Kick", "zoomed"},
      {Left, kCtrl, StartMark, false, -1, "Undo select Kick", "region"},
      {DoubleClick, kNone, StartMark, false, -1, "Undo select Kick", "region"},
      {Left, kAlt, StartMark, true, -1, "", "scroller"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "press " << C.Press << " keys " << C.Keys << " target " << C.Target
                                    << " selected " << C.Selected);
    S.reset();
    MakeFrame();
    SetSlide(false);
    if (C.Selected) E->SetSelection(0.6, 1.0);
    E->ResetUndo();
    const String Initial = UndoCaption();
    const TPoint P = C.Target == Off ? Empty(0.9) : Mark(0);
    const Double T = E->PixelToTime(P.X);
    SetKeys(C.Keys);
    if (C.Press == DoubleClick || C.Press == DoubleTap)
      DownWith(P, C.Press == DoubleClick ? TShiftState{ssDouble} : TShiftState{ssDouble, ssTouch});
    else
      Down(P, C.Press == Left ? hl::Left : C.Press == Right ? hl::Right : hl::Middle);
    EXPECT_EQ(E->DragMode(), C.DragMode);
    EXPECT_EQ(UndoCaption(), *C.Caption ? String(C.Caption) : Initial);
    const std::string A = C.Action;
    EXPECT_EQ(Menus, A == "menu region"    ? std::vector<String>{"region"}
                     : A == "menu options" ? std::vector<String>{"options"}
                                           : std::vector<String>{});
    EXPECT_EQ(GetCaptureControl() == E->TimeScroller, A == "scroller");
    const Double Pos = E->TimeScroller->Position;
    const TPoint To{P.X + 30, P.Y};
    Move(To.X, To.Y);
    const Double T2 = E->PixelToTime(To.X);
    const Double Px = 1.5 * Tpp();
    if (A == "select") {
      EXPECT_NEAR(E->SelStart(), T, Px);
      EXPECT_NEAR(E->SelEnd(), T2, Px);
    } else if (A == "extend") {  // nearer the end: the start stays
      EXPECT_DOUBLE_EQ(E->SelStart(), 0.6);
      EXPECT_NEAR(E->SelEnd(), T2, Px);
    } else if (A == "clear") {
      EXPECT_FALSE(E->HasSelection());
    } else if (A == "keep" || A == "scroller" || A.rfind("menu", 0) == 0) {
      EXPECT_EQ(E->HasSelection(), C.Selected);
      if (C.Selected) {
        EXPECT_DOUBLE_EQ(E->SelStart(), 0.6);
      }
      if (C.DragMode == 2) {
        EXPECT_LT(E->TimeScroller->Position, Pos + 1e-12);  // pan: the view follows
      }
    } else if (A == "shifted") {
      EXPECT_NEAR(E->SelStart(), 0.6 + 30 * Tpp(), 1e-9);
      EXPECT_NEAR(E->SelEnd() - E->SelStart(), 0.4, 1e-9);
    } else if (A == "region") {
      EXPECT_DOUBLE_EQ(E->SelStart(), E->FramesToTime(11025));
      EXPECT_DOUBLE_EQ(E->SelEnd(), E->FramesToTime(22050));
    } else if (A == "move" || A == "whole") {
      EXPECT_NEAR(Rgn(0).Start, 11025 + E->TimeToFrames(30 * Tpp()), 1);
      EXPECT_EQ(Rgn(0).End, A == "whole" ? 22049 + Rgn(0).Start - 11025 : 22049);
      EXPECT_TRUE(E->ViewDragging());
    } else if (A == "zoomed") {
      EXPECT_NEAR(E->FramesToTime(1) / Tpp(), 2.0, 0.01);  // two pixels per frame
      EXPECT_NEAR(Rgn(0).Start, 11025 + 15, 1);
    } else if (A == "tuning") {
      const Integer D = S->GetDownbeatIndex();
      ASSERT_NE(D, NoRegion);
      EXPECT_NEAR(E->FramesToTime(Rgn(D).Start), T2, 1.5 * Tpp());
      EXPECT_DOUBLE_EQ(E->SelStart(), E->FramesToTime(Rgn(D).Start));  // the selection follows the downbeat
      EXPECT_DOUBLE_EQ(E->SelEnd(), 2.0);
    }
    if (C.Press == DoubleClick || C.Press == DoubleTap) UpWith(To);
    else Up(C.Press == Left ? hl::Left : C.Press == Right ? hl::Right : hl::Middle);
    SetKeys(0);
    EXPECT_EQ(E->DragMode(), -1);
    EXPECT_FALSE(E->ViewDragging());
  }
}

TEST_F(AudioMouse, CtrlClickingAMarkTwiceSelectsThenDeselectsItsRegion) {
  E->ResetUndo();
  SetKeys(kCtrl);
  const char* Captions[] = {"Undo select Kick", "Undo deselect Kick", "Undo select Kick"};
  for (Integer i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Down(Mark(0));
    Up();
    EXPECT_EQ(UndoCaption(), String(Captions[i]));
    EXPECT_EQ(E->HasSelection(), i != 1);
    if (i != 1) {
      EXPECT_DOUBLE_EQ(E->SelStart(), 0.5);
      EXPECT_DOUBLE_EQ(E->SelEnd(), E->FramesToTime(22050));
    }
  }
  // The marker's range ends before the next region.
  Down(Mark(1));
  Up();
  EXPECT_DOUBLE_EQ(E->SelStart(), E->FramesToTime(27562));
  EXPECT_DOUBLE_EQ(E->SelEnd(), E->FramesToTime(33075));
}

TEST_F(AudioMouse, ShiftMovesAMarkerFreelyAndAWholeRegionUpToTheEnd) {
  SetSlide(false);
  struct TCase {
    Integer Region;
    Double To;                 // time the mark is dragged to
    Integer Start, End;        // expected
  };
  const TCase Cases[] = {
      {1, 1.9, 41895, MarkerEnd},      // the marker passes the region after it
      {1, 0.1, 2205, MarkerEnd},
      {0, 0.25, 5512, 16536},          // the whole region keeps its length
      {0, 1.9, 44100 - 11025, 44099},  // and stops at the end
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Region * 10 + C.To);
    S.reset();
    MakeFrame();
    SetSlide(false);
    const TWAVRegion Moved = Rgn(C.Region);
    SetKeys(kShift);
    const TPoint P = Mark(C.Region);
    const Double Grab = E->PixelToTime(P.X) - E->FramesToTime(Moved.Start);
    Down(P);
    Move(X(C.To + Grab), P.Y);
    Up();
    SetKeys(0);
    Integer I = 0;
    while (I < S->RegionCount() && Rgn(I).Name != Moved.Name) ++I;
    ASSERT_LT(I, S->RegionCount());
    EXPECT_NEAR(Rgn(I).Start, C.Start, E->TimeToFrames(Tpp()));
    if (C.End == MarkerEnd) {
      EXPECT_EQ(Rgn(I).End, MarkerEnd);
    } else {
      EXPECT_EQ(Rgn(I).End - Rgn(I).Start, Moved.End - Moved.Start);
    }
    if (C.End == 44099) {
      EXPECT_EQ(Rgn(I).End, 44099);
    }
    EXPECT_EQ(Dispatched.back(), 7);  // the owner hears of the moved regions
  }
}

TEST_F(AudioMouse, SlideMovesTheLaterRegionsUntilTheLastReachesTheEnd) {
  SetSlide(true);
  const TPoint P = Mark(0, true);
  const Double Grab = E->PixelToTime(P.X) - E->FramesToTime(22050);
  Down(P);
  // 0.1 time units on: everything after the end moves by the same frames.
  Move(X(E->FramesToTime(22050) + 0.1 + Grab), P.Y);
  const Integer D = Rgn(0).End - 22049;
  EXPECT_NEAR(D, E->TimeToFrames(0.1), E->TimeToFrames(Tpp()));
  EXPECT_EQ(Rgn(1).Start, 27562 + D);
  EXPECT_EQ(Rgn(2).Start, 33075 + D);
  EXPECT_EQ(Rgn(2).End, 38586 + D);
  // Far right: the last region stops at the sample's end.
  Move(E->EnvVisual->Width() - 5, P.Y);
  Up();
  EXPECT_EQ(Rgn(2).End, Frames - 1);
  EXPECT_EQ(Rgn(0).End, 22049 + (Frames - 1 - 38586));
  EXPECT_EQ(Rgn(1).Start, 27562 + (Frames - 1 - 38586));
  EXPECT_EQ(Rgn(0).Start, 11025);
}

TEST_F(AudioMouse, ASelectionOnARegionFollowsItsMarks) {
  SetSlide(false);
  E->SetSelection(E->FramesToTime(11025), E->FramesToTime(22050));
  const TPoint P = Mark(0, true);
  Down(P);
  Move(P.X - 20, P.Y);
  Up();
  EXPECT_DOUBLE_EQ(E->SelStart(), E->FramesToTime(11025));
  EXPECT_DOUBLE_EQ(E->SelEnd(), E->FramesToTime(Rgn(0).End + 1));
  EXPECT_LT(Rgn(0).End, 22049);
}

TEST_F(AudioMouse, RightHandShiftZoomsToTwoPixelsPerFrameAndRestoresTheView) {
  SetSlide(false);
  const Double Pos = E->TimeScroller->Position, Len = E->TimeScroller->SelLength;
  const TPoint P = Mark(2);
  SetKeys(kRShift);
  Down(P);
  EXPECT_EQ(E->DragMode(), 5);
  EXPECT_NEAR(E->FramesToTime(1) / Tpp(), 2.0, 0.01);
  // The mark keeps its place on screen.
  EXPECT_NEAR(X(E->FramesToTime(Rgn(2).Start)), P.X, 2);
  Move(P.X + 20, P.Y);
  EXPECT_NEAR(Rgn(2).Start, 33075 + 10, 1);
  Up();
  SetKeys(0);
  E->TimeScroller->StopSmoothing(true);
  EXPECT_DOUBLE_EQ(E->TimeScroller->Position, Pos);
  EXPECT_DOUBLE_EQ(E->TimeScroller->SelLength, Len);
}

TEST_F(AudioMouse, TheRegionsNoticeFollowsAnyStepThatMoved) {
  SetSlide(false);
  for (bool Moved : {false, true}) {
    SCOPED_TRACE(Moved);
    Dispatched.clear();
    const TPoint P = Mark(2);
    Down(P);
    ASSERT_EQ(E->DragMode(), 4);
    if (Moved) {
      Move(P.X + 10, P.Y);
      ASSERT_GT(Rgn(2).Start, 33075);
    }
    Move(P.X, P.Y);  // back where it was
    Up();
    EXPECT_EQ(std::count(Dispatched.begin(), Dispatched.end(), 7), Moved ? 1 : 0);
    EXPECT_EQ(Rgn(2).Start, 33075);
    orbit::AdvanceClock(1000);  // the next press is no double click
  }
}

TEST_F(AudioMouse, TempoTuningPlacesTheDownbeatThenTunesWithinLimits) {
  S->Tempo = 100;
  E->SetVisMode(1);
  E->SetSnapButton(true);
  E->ViewPointsBtn->SetDownAndClick(false, true);
  // First press: the waveform, no snapping, the marks shown; the downbeat
  // goes under the mouse and follows it.
  SetKeys(kRShift);
  Down(Empty(0.4));
  EXPECT_EQ(E->VisMode(), 0);
  EXPECT_FALSE(E->SnapBtn->Down);
  EXPECT_TRUE(E->ViewPointsBtn->Down);
  EXPECT_EQ(UndoCaption(), String("Undo tempo tuning"));
  const Integer D = S->GetDownbeatIndex();
  ASSERT_NE(D, NoRegion);
  EXPECT_TRUE(S->TempoSet);
  EXPECT_DOUBLE_EQ(S->Tempo, 100);
  // The view shows three seconds around it (clamped to the sample).
  EXPECT_EQ(E->DragMode(), 4);
  const Integer Y = E->EnvVisual->Height() / 2;
  Move(X(0.3), Y);
  EXPECT_NEAR(E->FramesToTime(S->GetDownbeat()), 0.3, 1.5 * Tpp());
  Up();
  SetKeys(0);
  EXPECT_EQ(E->DragMode(), -1);
  // Later presses tune: the tempo scales by anchor / distance from the grid origin.
  struct TCase {
    Double To;
    Double Bpm;  // expected, from 100 with the anchor at 1.0
  };
  const TCase Cases[] = {
      {0.5, 200}, {0.25, 300}, {1.6, 62.5}, {-0.2, 100}, {3.5, 50},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.To);
    S->Tempo = 100;
    E->ResetUndo();
    SetKeys(kRShift);
    Down(Empty(1.0));
    EXPECT_EQ(E->DragMode(), 6);
    EXPECT_EQ(UndoCaption(), String("Undo tempo tuning"));
    const Double Anchor = E->PixelToTime(X(1.0));
    // Straight to the target: the step sees one distance (the view frames stay).
    E->EnvVisualMouseMove(E->EnvVisual, TShiftState{ssShift}, X(C.To), Y);
    const Double Expect = C.To <= 0 ? 100 : std::clamp(100 * Anchor / E->PixelToTime(X(C.To)), 50.0, 300.0);
    EXPECT_NEAR(S->Tempo, Expect, 1e-9);
    EXPECT_NEAR(S->Tempo, C.Bpm, C.Bpm * 0.02);
    if (C.To > 0) {
      EXPECT_EQ(Hints.back(), "Tempo: " + FloatToStrF(S->Tempo, ffFixed, 15, 3));
    }
    // The selection is the 4-unit stretch of the grid holding the anchor.
    EXPECT_DOUBLE_EQ(E->SelStart(), 0.0);
    EXPECT_DOUBLE_EQ(E->SelEnd(), 2.0);
    Up();
    SetKeys(0);
  }
}

TEST_F(AudioMouse, HoverHintsOverMarksAndElsewhere) {
  Rgn(0).TriggerNote = 60;
  Rgn(2).TriggerNote = 1;
  Rgn(2).Note = "fades out";
  struct TCase {
    Integer Region;
    const char* Title;
    bool Marker;
  };
  const TCase Cases[] = {{0, "C5 - Kick", false}, {1, "Marker #2", true}, {2, "C#0 - Tail", false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Region);
    Hints.clear();
    const TPoint P = Mark(C.Region);
    Move(P.X, P.Y);
    ASSERT_FALSE(Hints.empty());
    String Start, End;
    E->FormatValue(0, 0, Start, E->FramesToTime(Rgn(C.Region).Start));
    E->FormatValue(0, 0, End, E->FramesToTime(S->GetRegionEnd(C.Region) + 1));
    const String Detail = C.Region == 2 ? String("fades out") : C.Marker ? Start : Start + " to " + End;
    EXPECT_EQ(Hints.back(), "^^" + String(C.Title) + "^" + Detail);
  }
  Hints.clear();
  const TPoint P = Empty(0.3);
  Move(P.X, P.Y);
  String Expect;
  E->FormatPointHint("", Expect, E->PixelToLevel(P.Y), E->PixelToTime(P.X));
  ASSERT_FALSE(Hints.empty());
  EXPECT_EQ(Hints.back(), Expect);
}

TEST_F(AudioMouse, SelectionRangeInFrames) {
  struct TCase {
    Double A, B;
    Integer First, Last;
    bool Has;
  };
  const TCase Cases[] = {
      {-1, -1, 0, Frames - 1, false},
      {0.5, 1.0, 11025, 22049, true},
      {0.0, 0.00001, 0, 0, true},         // less than a frame: one frame
      {1.5, 5.0, 33075, Frames - 1, true},  // clamped to the sample
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.A);
    E->SetSelection(C.A, C.B);
    Integer F = -5, L = -5;
    EXPECT_EQ(E->GetSelectionRange(F, L), C.Has);
    EXPECT_EQ(F, C.First);
    EXPECT_EQ(L, C.Last);
    Double A = -5, B = -5;
    EXPECT_EQ(E->GetSelectionTimes(A, B), C.Has);
    EXPECT_EQ(A, C.Has ? C.A : 0.0);
    EXPECT_EQ(B, C.Has ? C.B : 0.0);
  }
  TMEnvEditor Bare(nullptr);
  Integer F = -5, L = -5;
  EXPECT_FALSE(Bare.GetSelectionRange(F, L));
  EXPECT_EQ(F, 0);
  EXPECT_EQ(L, 0);
}

TEST_F(AudioMouse, ScrollToSelectionBringsItIntoView) {
  struct TCase {
    Double Pos, A, B;
    Double Expect;
    bool Dragging, Force;
  };
  // A window of 0.5 time units.
  const TCase Cases[] = {
      {1.0, 0.25, 0.5, 0.25, false, false},  // left of the view: to its start
      {0.0, 0.75, 1.0, 0.5, false, false},   // right: its end meets the right edge
      {0.0, 0.75, 1.5, 0.75, false, false},  // but never past its start
      {0.5, 0.6, 0.8, 0.5, false, false},    // inside: unchanged
      {1.0, 0.25, 0.5, 1.0, true, false},    // a view drag runs
      {1.0, 0.25, 0.5, 0.25, true, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.A * 100 + C.B);
    E->TimeScroller->SetWindow(true, 0, 0.5, C.Pos);
    E->TimeScroller->StopSmoothing(true);
    E->SetSelection(C.A, C.B);
    if (C.Dragging) ::SetMouseCapture(E->EnvVisual);
    E->ScrollToSelection(C.Force);
    E->TimeScroller->StopSmoothing(true);
    ::ReleaseMouseCapture(E->EnvVisual);
    EXPECT_NEAR(E->TimeScroller->Position, C.Expect, 1e-9);
  }
}

TEST_F(AudioMouse, SetTempoKeepsTheViewFramesAndTheSetTempo) {
  S->Tempo = 120;
  S->TempoSet = true;
  E->SetSelection(0.5, 1.0);
  Dispatched.clear();
  E->SetTempo(0, 120);  // already set: nothing
  EXPECT_EQ(E->SelStart(), 0.5);
  EXPECT_TRUE(S->TempoSet);
  const Integer Before = E->LocatorCount();
  E->SetLocator(0, 5, 0.1, 0.2, -1, 0);
  ASSERT_EQ(E->LocatorCount(), Before + 1);
  E->SetTempo(2, 120);  // forced: the locators go
  EXPECT_EQ(E->LocatorCount(), 0);
  E->SetTempo(0, 90);
  EXPECT_EQ(S->Tempo, 90);
  E->SetTempo(2, std::nan(""));  // no number: ignored
  EXPECT_EQ(S->Tempo, 90);
  EXPECT_NEAR(E->TimeToFrames(E->SelStart()), 11025, 1e-6);
  EXPECT_NEAR(E->TimeToFrames(E->SelEnd()), 22050, 1e-6);
  TMEnvEditor Bare(nullptr);
  Bare.SetTempo(3, 100);  // no sample: nothing
}

TEST_F(AudioMouse, AnEmptySampleTakesNoEdit) {
  TWAVSample Empty(2, sfInt16, 0, true);
  E->SetSample(&Empty);
  E->ResetUndo();
  const String Initial = UndoCaption();
  Down(TPoint{100, 100});
  EXPECT_EQ(E->DragMode(), -1);
  Move(140, 100);
  Up();
  EXPECT_EQ(UndoCaption(), Initial);
  EXPECT_FALSE(E->HasSelection());
  Integer F = -5, L = -5;
  EXPECT_FALSE(E->GetSelectionRange(F, L));
  EXPECT_EQ(F, 0);
  EXPECT_EQ(L, -1);
  E->SetSample(S.get());
}

}  // namespace

namespace {

TEST_F(AudioMouse, AnEditedVolumeMapTakesTheEnvelopeGestures) {
  E->SelectEditedMap(vmVolume);
  TVolMap* Map = E->EditVol()->Map(vmVolume);
  ASSERT_NE(Map, nullptr);
  ASSERT_EQ(E->Kind(), 2);
  Paint();
  const Integer Count = Map->Count();
  Down(Empty(0.9), hl::Right);  // adds a point instead of opening the audio menu
  Up(hl::Right);
  EXPECT_EQ(Map->Count(), Count + 1);
  EXPECT_TRUE(Menus.empty());
  Down(Empty(0.3));
  Move(X(0.6), E->EnvVisual->Height() / 2);
  Up();
  EXPECT_FALSE(E->HasSelection());
  E->SelectEditedMap(-1);
  EXPECT_EQ(E->Kind(), -1);
}

}  // namespace
