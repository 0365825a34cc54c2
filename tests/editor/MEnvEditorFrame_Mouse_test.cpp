// Mouse and touch editing of the envelope view, driven through the headless
// display's input path on the virtual clock: the press gestures, point and
// tension drags, step editing, pan and zoom, the wheel, gestures, freeze,
// edge auto-scroll and the snap switches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/support/InputForm.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "foundation/SysTools.h"
#include "graphics/QuickFont.h"
#include "ui/CommonQuickControls.h"
#include "ui/QuickControls.h"
#include "ui/QuickPopup.h"
#include "ui/TouchTools.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinCursor.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"
#include "win/WinMessages.h"

namespace {
namespace hl = orbit::headless;

struct MouseEdit : InputForm {
  TMEnvEditor* E = nullptr;
  TMMap M;
  std::vector<TMEUpdate> Begun, Ended;
  std::vector<String> Hints;

  // The point menu a right-click opens closes at once (the form's wait hook).
  void SetUp() override {
    OpenForm();
    MakeFrame();
  }
  // The four test points: (0, 0), (0.25, 0.5), (0.5, 0.25), (1, 1).
  void ResetMap() {
    M.ClearPoints();
    M.AppendPointAt(0, 0, 0);
    M.AppendPointAt(0.25, 0.5, 0);
    M.AppendPointAt(0.5, 0.25, 0);
    M.AppendPointAt(1, 1, 0);
    M.Recalculate();
  }
  // A fresh frame on the test map, the whole map in view.
  void MakeFrame() {
    delete E;
    E = new TMEnvEditor(Form);
    E->SetParent(Form);
    E->SetBounds(0, 0, 683, 331);
    SetPaintRoot(E, true);
    ResetMap();
    E->SetEnvelope(&M);
    E->OnBeginUpdate = TMEUpdateEvent(this, &MouseEdit::Began_);
    E->OnEndUpdate = TMEUpdateEvent(this, &MouseEdit::Ended_);
    E->OnShowHint = TMEHintEvent(this, &MouseEdit::Hint_);
    Pump();
    Begun.clear();
    Ended.clear();
    Hints.clear();
  }
  void Began_(TObject*, TMEUpdate F) { Begun.push_back(F); }
  void Ended_(TObject*, TMEUpdate F) { Ended.push_back(F); }
  void Hint_(TObject*, const String& S) { Hints.push_back(S); }

  // The view painted: the position cache holds every point and handle.
  void Coords() {
    Pump();
    ASSERT_EQ(E->PointCoords().size(), size_t(4 * M.Count()));
  }
  TPoint PointAt(Integer I) const {
    return TPoint{Integer(E->TimeToPixel(M.GetPointTime(I))), Integer(E->LevelToPixel(M.Points[I].Level))};
  }
  TPoint HandleAt(Integer I) const {
    const std::vector<Double>& C = E->PointCoords();
    return TPoint{Integer(std::lround(C[4 * I + 2])), Integer(std::lround(C[4 * I + 3]))};
  }
  // From wherever the cursor is now (the relative drag wraps it).
  void MoveBy(Integer DX, Integer DY) {
    POINT C{};
    GetCursorPos(&C);
    Move(C.x + DX, C.y + DY);
  }
  String UndoCaption() const {
    String U, B;
    E->GetUndoCaptions(U, B);
    return U;
  }
  static TShiftState ShiftOf(Integer K) {
    TShiftState S;
    if (K & kShift) S << ssShift;
    if (K & kCtrl) S << ssCtrl;
    if (K & (kAlt | kRAlt)) S << ssAlt;
    return S;
  }
  std::vector<Single> Levels() const {
    std::vector<Single> L;
    for (const TMEnvPoint& P : M.Points) L.push_back(P.Level);
    return L;
  }
};

// One row per press and target of the summary table.
TEST_F(MouseEdit, PressGestures) {
  enum TTarget { Empty, Point, Handle };
  enum TPress { Left, Right, Middle, DoubleTap };
  struct TCase {
    TPress Press;
    Integer Keys;
    TTarget Target;
    const char* Caption;  // "" no undo step
    TMEUpdate Flags;      // brackets of the press, 0 none
    bool Drag;            // the frame runs a drag until the release
    Integer DragMode;
    const char* Edit;  // "", "moved", "tension", "added", "deleted", "menu", "scroller"
  };
  const TCase Cases[] = {
      {Left, kNone, Empty, "", 0, false, -1, ""},
      {Left, kNone, Point, "Undo move point", 0, true, -1, ""},
      {Left, kNone, Handle, "Undo move tension", 0, true, -1, ""},
      {Left, kShift, Empty, "", 0, false, 2, ""},
      {Left, kShift, Point, "Undo move point", 0, true, -1, ""},
      {Left, kShift, Handle, "Undo move tension", 0, true, -1, ""},
      {Left, kCtrl, Empty, "", 0, false, -1, ""},
      {Left, kCtrl, Point, "Undo move point", 0, true, -1, ""},
      {Left, kCtrl, Handle, "Undo move tension", 0, true, -1, ""},
      {Left, kAlt, Empty, "", 0, false, -1, "scroller"},
      {Left, kAlt, Point, "Undo move point", 0, true, -1, ""},
      {Left, kAlt, Handle, "Undo default tension", MEUpdate_Tensions, true, -1, "tension"},
      {Left, kRAlt, Empty, "", 0, false, -1, "scroller"},
      {Left, kRAlt, Point, "Undo delete point", MEUpdate_Points, true, -1, "deleted"},
      {Left, kRAlt, Handle, "Undo default tension", MEUpdate_Tensions, true, -1, "tension"},
      {Right, kNone, Empty, "Undo add point", MEUpdate_Points, true, -1, "added"},
      {Right, kNone, Point, "", 0, false, -1, "menu"},
      {Right, kNone, Handle, "Undo default tension", MEUpdate_Tensions, true, -1, "tension"},
      {Right, kAlt, Empty, "Undo add point", MEUpdate_Points, true, -1, "added"},
      {Right, kAlt, Point, "Undo delete point", MEUpdate_Points, true, -1, "deleted"},
      {Right, kAlt, Handle, "Undo default tension", MEUpdate_Tensions, true, -1, "tension"},
      {Middle, kNone, Empty, "", 0, false, 2, ""},
      {Middle, kNone, Point, "", 0, false, 2, ""},
      {Middle, kNone, Handle, "", 0, false, 2, ""},
      {DoubleTap, kNone, Empty, "Undo add point", MEUpdate_Points, true, -1, "added"},
      {DoubleTap, kNone, Point, "Undo delete point", MEUpdate_Points, true, -1, "deleted"},
      {DoubleTap, kNone, Handle, "Undo default tension", MEUpdate_Tensions, true, -1, "tension"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "press " << C.Press << " keys " << C.Keys << " target " << C.Target);
    M.Points[2].Tension = 0.5f;
    M.Recalculate();
    E->ResetUndo();
    const String Initial = UndoCaption();
    Coords();
    // Empty space: at time 0.75, far below the curve and its handle.
    const TPoint Far{Integer(E->TimeToPixel(0.75)), Integer(E->LevelToPixel(0.1))};
    const TPoint P = C.Target == Empty ? Far : C.Target == Point ? PointAt(1) : HandleAt(2);
    const Integer Count = M.Count();
    Begun.clear();
    Ended.clear();
    SetKeys(C.Keys);
    if (C.Press == DoubleTap) {
      Move(P.X, P.Y);
      E->EnvVisualMouseDown(E->EnvVisual, mbLeft, TShiftState() << ssLeft << ssDouble << ssTouch, P.X, P.Y);
    } else {
      Down(P, C.Press == Left ? hl::Left : C.Press == Right ? hl::Right : hl::Middle);
    }
    EXPECT_EQ(UndoCaption(), *C.Caption ? String(C.Caption) : Initial);
    EXPECT_EQ(Begun, C.Flags ? std::vector<TMEUpdate>{C.Flags} : std::vector<TMEUpdate>{});
    EXPECT_EQ(Ended, Begun);
    EXPECT_EQ(E->Dragging(), C.Drag);
    EXPECT_EQ(E->DragMode(), C.DragMode);
    const std::string Edit = C.Edit;
    EXPECT_EQ(M.Count(), Count + (Edit == "added") - (Edit == "deleted"));
    // The point that ends the segment of the handle: index 1 after a delete.
    EXPECT_EQ(M.Points[Edit == "deleted" ? 1 : 2].Tension, Edit == "tension" ? 0.0f : 0.5f);
    EXPECT_EQ(E->MenuPoint(), Edit == "menu" ? 1 : -1);
    EXPECT_EQ(GetCaptureControl() == E->TimeScroller, Edit == "scroller");
    if (C.Press == DoubleTap) E->EnvVisualMouseUp(E->EnvVisual, mbLeft, TShiftState(), P.X, P.Y);
    else Up(C.Press == Left ? hl::Left : C.Press == Right ? hl::Right : hl::Middle);
    SetKeys(0);
    EXPECT_FALSE(E->Dragging());
    EXPECT_EQ(E->DragMode(), -1);
    EXPECT_FALSE(E->ViewDragging());
    MakeFrame();
  }
}

}  // namespace

namespace {

TEST_F(MouseEdit, RightClickNearTheCurveAddsOnItWithoutADrag) {
  Coords();
  const Integer X = Integer(E->TimeToPixel(0.65));
  const Double Curve = M.GetValueAt(E->PixelToTime(X)) + M.Centre;
  const Integer Row = Integer(E->LevelToPixel(Curve));
  struct TCase {
    Integer Rows;  // below the curve
    bool OnCurve;
  };
  for (const TCase C : {TCase{7, true}, TCase{-7, true}, TCase{8, false}, TCase{20, false}}) {
    SCOPED_TRACE(C.Rows);
    MakeFrame();
    Down(TPoint{X, Row + C.Rows}, hl::Right);
    ASSERT_EQ(M.Count(), 5);
    const Integer New = 3;
    EXPECT_NEAR(M.GetPointTime(New), E->PixelToTime(X), 1e-6);
    // The cursor sits on the new point.
    POINT Cur{};
    GetCursorPos(&Cur);
    EXPECT_EQ((TPoint{Cur.x, Cur.y}), E->EnvVisual->ClientToScreen(PointAt(New)));
    if (C.OnCurve) {
      EXPECT_EQ(M.Points[New].Level, Single(Curve));
      EXPECT_FALSE(E->Dragging());
    } else {
      EXPECT_EQ(M.Points[New].Level, Single(E->PixelToLevel(Row + C.Rows)));
      EXPECT_TRUE(E->Dragging());
      // The new point follows the mouse until the release.
      Move(X + 10, Row + C.Rows + 10);
      EXPECT_EQ(M.Points[New].Level, Single(E->PixelToLevel(Row + C.Rows + 10)));
      EXPECT_NEAR(M.GetPointTime(New), E->PixelToTime(X + 10), 1e-6);
    }
    Up(hl::Right);
    EXPECT_FALSE(E->Dragging());
    Move(X + 40, Row + C.Rows + 10);
    EXPECT_EQ(M.Count(), 5);
  }
}

TEST_F(MouseEdit, ModifiersOfAPointMove) {
  // Snap on a coarse grid: 0.125 in time and level.
  struct TCase {
    Integer Keys;
    bool Snap;
    Double Time, Level;  // expected after moving point 1 to (0.3, 0.7)
  };
  const TCase Cases[] = {
      {kNone, false, 0.3, 0.7},          {kCtrl, false, 0.25, 0.7},  // Ctrl keeps the time
      {kShift, false, 0.3, 0.5},                                      // Shift keeps the level
      {kShift | kCtrl, false, 0.3, 0.7}, {kNone, true, 0.25, 0.75},  // snapped
      {kShift | kCtrl, true, 0.3, 0.7},                               // free and unsnapped
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Keys << " " << C.Snap);
    MakeFrame();
    E->SetGrid(0, 0, 0, 0.125, 4, 0, 0);
    E->SetGrid(1, 0, 0, 0.125, 4, 0, 0);
    if (C.Snap) E->SnapBtn->SetDownAndClick(true, true);
    Coords();
    SetKeys(C.Keys);
    Down(PointAt(1));
    Move(Integer(E->TimeToPixel(0.3)), Integer(E->LevelToPixel(0.7)));
    const Double Tpp = E->TimePerPixel(), Lpp = E->PixelToLevel(0) - E->PixelToLevel(1);
    EXPECT_NEAR(M.GetPointTime(1), C.Time, C.Snap && C.Keys == kNone ? 1e-6 : Tpp);
    EXPECT_NEAR(M.Points[1].Level, C.Level, C.Snap && C.Keys == kNone ? 1e-6 : Lpp);
    Up();
    SetKeys(0);
  }
}

TEST_F(MouseEdit, SlideMovesTheFollowersElseThePointStopsAtItsSuccessor) {
  for (bool Slide : {false, true}) {
    SCOPED_TRACE(Slide);
    MakeFrame();
    E->SlideBtn->SetDownAndClick(!Slide, false);
    E->SlideBtn->SetDownAndClick(Slide, true);
    Coords();
    const Double Next = M.GetPointTime(2);
    Down(PointAt(1));
    Move(Integer(E->TimeToPixel(0.75)), PointAt(1).Y);
    Up();
    if (Slide) {
      EXPECT_NEAR(M.GetPointTime(1), 0.75, E->TimePerPixel());
      EXPECT_NEAR(M.GetPointTime(2) - M.GetPointTime(1), 0.25, 1e-6);  // moved along
      EXPECT_NEAR(M.GetPointTime(3), 1.0, 1e-6);                       // the end stays
    } else {
      EXPECT_NEAR(M.GetPointTime(1), Next, 1e-6);
      EXPECT_NEAR(M.GetPointTime(2), Next, 1e-6);
    }
  }
}

TEST_F(MouseEdit, TensionDragScaleLimitsAndFallingSegments) {
  struct TCase {
    Integer Segment;  // 1 rises, 2 falls
    Integer Keys;
    Integer Up;  // pixels upward
    Single Tension;
  };
  const TCase Cases[] = {
      {1, kNone, 40, 0.2f},   {1, kCtrl, 40, 0.01f},  // twenty times finer
      {2, kNone, 40, -0.2f},  // inverted on a falling segment
      {1, kNone, 400, 1.0f},  {1, kNone, -400, -1.0f},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Segment << " " << C.Keys << " " << C.Up);
    MakeFrame();
    Coords();
    const TPoint H = HandleAt(C.Segment);
    SetKeys(C.Keys);
    Down(H);
    EXPECT_EQ(UndoCaption(), "Undo move tension");
    // In steps of 20 pixels, as a mouse sends them.
    const Integer Steps = std::abs(C.Up) / 20, Dir = C.Up > 0 ? -1 : 1;
    for (Integer i = 0; i < Steps; ++i) MoveBy(0, Dir * 20);
    EXPECT_NEAR(M.Points[C.Segment].Tension, C.Tension, 1e-5);
    Up();
    SetKeys(0);
    EXPECT_EQ(EndlessDragStart.X, NoEndlessDrag);
  }
}

}  // namespace

namespace {

TEST_F(MouseEdit, StepDrawingPulseModeAndKeptPoints) {
  struct TCase {
    bool Snap;
    Integer KeysDrawing, KeysRelease;
    bool Hold;       // Hold points with tension 0
    bool Decimated;  // the release thins the drawn points
  };
  const TCase Cases[] = {
      {true, kShift, kShift, true, true},
      {true, kNone, kCtrl, false, false},  // Snap and Ctrl keep every point
      {false, kNone, kNone, false, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Snap << " " << C.KeysDrawing << " " << C.KeysRelease);
    MakeFrame();
    E->SetGrid(0, 0, 0, 0.0625, 4, 0, 0);
    E->SetGrid(1, 0, 0, 0.0625, 4, 0, 0);
    if (C.Snap) E->SnapBtn->SetDownAndClick(true, true);
    E->StepBtn->SetDownAndClick(true, true);
    Coords();
    // A flat line at level 0.75 from time 0.55 to 0.95.
    const Integer Y = Integer(E->LevelToPixel(0.75));
    SetKeys(C.KeysDrawing);
    Down(TPoint{Integer(E->TimeToPixel(0.55)), Y});
    EXPECT_EQ(UndoCaption(), "Undo step editing");
    EXPECT_EQ(E->ShowPoints(), C.Snap);
    Move(Integer(E->TimeToPixel(0.95)), Y);
    const Integer Drawn = M.Count();
    EXPECT_GT(Drawn, 4);
    bool AllHold = true;
    for (Integer i = 1; i < M.Count() - 1; ++i)
      if (M.GetPointTime(i) > 0.5 + 1e-6)
        AllHold = AllHold && M.Points[i].Kind == 2 && M.Points[i].Tension == 0 && M.Points[i].Level == 0.75f;
    EXPECT_EQ(AllHold, C.Hold);
    SetKeys(C.KeysRelease);
    Up();
    SetKeys(0);
    if (C.Decimated) EXPECT_LT(M.Count(), Drawn);
    else EXPECT_EQ(M.Count(), Drawn);
    EXPECT_TRUE(E->ShowPoints());
    EXPECT_EQ(M.GetPointTime(0), 0);
    EXPECT_NEAR(M.GetPointTime(M.Count() - 1), 1, 1e-6);
  }
}

TEST_F(MouseEdit, StepErasingKeepsTheEndPoints) {
  E->StepBtn->SetDownAndClick(true, true);
  Coords();
  Down(TPoint{0, 100}, hl::Right);
  Move(E->EnvVisual->Width() - 1, 100);
  Up(hl::Right);
  EXPECT_EQ(UndoCaption(), "Undo step editing");
  ASSERT_EQ(M.Count(), 2);
  EXPECT_EQ(M.Points[0].Level, 0.0f);
  EXPECT_EQ(M.Points[1].Level, 1.0f);
  EXPECT_EQ(M.GetPointTime(1), 1);
}

// Grid mode 2 on the time axis, as the controller sets it: the view stays
// where it is, point editing works.
TEST_F(MouseEdit, WithoutATimeGridTheViewNeverMoves) {
  E->SetGrid(0, 2, 0, 0.0625, 4, 0, 0);
  E->SetGrid(1, 2, 0, 0.0625, 4, 0, 0);
  EXPECT_EQ(E->GetZoomAxes(), 0);
  Coords();
  const Double T0 = E->TimeScroller->Position, TL = E->TimeScroller->SelLength;
  const Double L0 = E->LevelScroller->Position, LL = E->LevelScroller->SelLength;
  auto Unchanged = [&] {
    EXPECT_EQ(E->TimeScroller->Position, T0);
    EXPECT_EQ(E->TimeScroller->SelLength, TL);
    EXPECT_EQ(E->LevelScroller->Position, L0);
    EXPECT_EQ(E->LevelScroller->SelLength, LL);
    EXPECT_EQ(E->DragMode(), -1);
  };
  const TPoint Empty{Integer(E->TimeToPixel(0.75)), Integer(E->LevelToPixel(0.1))};
  struct TDrag {
    hl::Button B;
    Integer Keys;
  };
  for (const TDrag D : {TDrag{hl::Middle, kNone}, TDrag{hl::Left, kAlt}, TDrag{hl::Left, kShift}}) {
    SCOPED_TRACE(testing::Message() << D.B << " " << D.Keys);
    SetKeys(D.Keys);
    Down(Empty, D.B);
    Move(Empty.X - 50, Empty.Y - 30);
    Unchanged();
    Up(D.B);
    SetKeys(0);
  }
  Move(Empty.X, Empty.Y);
  hl::Wheel(120);
  Pump();
  Unchanged();
  for (DWORD Id : {DWORD(GID_ZOOM), DWORD(GID_PAN)}) {
    hl::Gesture(Id, GF_BEGIN, Empty.X, Empty.Y, 100);
    hl::Gesture(Id, 0, Empty.X - 40, Empty.Y, 200);
    hl::Gesture(Id, GF_END, Empty.X - 40, Empty.Y, 200);
    Pump();
    Unchanged();
  }
  hl::Gesture(GID_TWOFINGERTAP, 0, Empty.X, Empty.Y, 30);
  Pump();
  Unchanged();
  // Point editing goes on.
  Down(PointAt(1));
  Move(PointAt(1).X, PointAt(1).Y + 20);
  Up();
  EXPECT_EQ(UndoCaption(), "Undo move point");
  EXPECT_LT(M.Points[1].Level, 0.5f);
  Unchanged();
}

TEST_F(MouseEdit, FrozenShowsTheReadOutAndAPressOnlyFlashes) {
  E->SetGrid(0, 2, 0, 0.0625, 4, 0, 0);  // no time axis to hand a drag to
  E->FreezeBtn->SetDownAndClick(true, true);
  EXPECT_TRUE(E->Frozen());
  EXPECT_FALSE(E->ShowPoints());
  EXPECT_EQ(E->EnvVisual->Cursor(), crCross);
  Coords();
  const TPoint P = PointAt(1);
  Move(P.X, P.Y);
  ASSERT_FALSE(Hints.empty());
  String In, Out;
  const Double T = E->PixelToTime(P.X);
  E->FormatValue(0, 0, In, T);
  E->FormatValue(1, 0, Out, M.GetValueAt(T));
  EXPECT_EQ(Hints.back(), "^^In: " + In + " out: " + Out + "^");
  EXPECT_EQ(E->HitIndex(), -1);  // no hit test
  const auto Before = Levels();
  Down(P);
  Move(P.X, P.Y + 30);
  Up();
  EXPECT_EQ(Levels(), Before);
  EXPECT_TRUE(Begun.empty());
  EXPECT_EQ(E->EnvVisual->Cursor(), crCross);
  E->FreezeBtn->SetDownAndClick(false, true);
  EXPECT_TRUE(E->ShowPoints());
  EXPECT_EQ(E->EnvVisual->Cursor(), crDefault);
}

// Each move step: one point bracket, closed without the repaint flag; the
// view is invalidated, not painted at once.
TEST_F(MouseEdit, EachMoveStepIsOneBracket) {
  Coords();
  const TPoint P = PointAt(1);
  Down(P);
  for (Integer i = 1; i <= 3; ++i) {
    Begun.clear();
    Ended.clear();
    const Integer Inv = E->ViewInvalidations;
    Move(P.X + 3 * i, P.Y + 2 * i);
    EXPECT_EQ(Begun, std::vector<TMEUpdate>{MEUpdate_Points});
    EXPECT_EQ(Ended, Begun);
    EXPECT_GT(E->ViewInvalidations, Inv);
    EXPECT_EQ(E->OpenBrackets(), 0);
  }
  Up();
}

TEST_F(MouseEdit, TheTensionDragGivesTheCursorBackOnTheHandle) {
  Coords();
  const TPoint H = HandleAt(1);
  Down(H);
  EXPECT_NE(EndlessDragStart.X, NoEndlessDrag);
  MoveBy(0, -20);
  MoveBy(0, -20);
  EXPECT_NE(M.Points[1].Tension, 0.0f);
  Coords();  // the handle where the new curve puts it
  const TPoint Moved = HandleAt(1);
  Up();
  EXPECT_EQ(EndlessDragStart.X, NoEndlessDrag);
  POINT C{};
  GetCursorPos(&C);
  const TPoint S = E->EnvVisual->ClientToScreen(Moved);
  EXPECT_EQ(C.x, S.X);
  EXPECT_EQ(C.y, S.Y);
}

}  // namespace

namespace {

struct MouseView : MouseEdit {
  // The time axis shows Start .. End, at once.
  void ShowTimes(Double Start, Double End) {
    E->SetTimeView(End, Start);
    E->TimeScroller->StopSmoothing(true);
    E->LevelScroller->StopSmoothing(true);
    Pump();
  }
  Double Len() const { return E->TimeScroller->SelLength; }
};

TEST_F(MouseView, TouchGesturesZoomPanAndShowAll) {
  Coords();
  const Integer X = 200, Y = 100;
  // Zoom: twice the finger distance, half the length, the time under the fingers kept.
  const Double Before = Len(), Under = E->PixelToTime(X);
  hl::Gesture(GID_ZOOM, GF_BEGIN, X, Y, 100);
  Pump();
  EXPECT_EQ(E->DragMode(), 31);
  EXPECT_FALSE(E->ShowPoints());
  EXPECT_TRUE(E->ViewDragging());
  hl::Gesture(GID_ZOOM, 0, X, Y, 200);
  Pump();
  E->TimeScroller->StopSmoothing(true);
  EXPECT_NEAR(Len(), Before / 2, 1e-9);
  EXPECT_NEAR(E->PixelToTime(X), Under, 2 * E->TimePerPixel());
  hl::Gesture(GID_ZOOM, GF_END, X, Y, 200);
  Pump();
  EXPECT_EQ(E->DragMode(), -1);
  EXPECT_TRUE(E->ShowPoints());
  EXPECT_FALSE(E->ViewDragging());
  // Pan: the time under the finger follows it.
  const Double Grabbed = E->PixelToTime(X);
  hl::Gesture(GID_PAN, GF_BEGIN, X, Y, 0);
  Pump();
  EXPECT_EQ(E->DragMode(), 30);
  hl::Gesture(GID_PAN, 0, X - 40, Y, 0);
  Pump();
  E->TimeScroller->StopSmoothing(true);
  EXPECT_NEAR(E->PixelToTime(X - 40), Grabbed, 2 * E->TimePerPixel());
  hl::Gesture(GID_PAN, GF_END, X - 40, Y, 0);
  Pump();
  EXPECT_EQ(E->DragMode(), -1);
  // Two-finger tap: everything.
  hl::Gesture(GID_TWOFINGERTAP, 0, X, Y, 30);
  Pump();
  E->TimeScroller->StopSmoothing(true);
  EXPECT_NEAR(Len(), Before, 1e-9);
}

TEST_F(MouseView, PressAndTapZoomsOntoTheRectangle) {
  Coords();
  const TPoint L{300, 150}, Tap{200, 50};
  const Double T0 = E->PixelToTime(Tap.X), T1 = E->PixelToTime(L.X);
  const Double V0 = E->PixelToLevel(L.Y), V1 = E->PixelToLevel(Tap.Y);
  const ULONGLONG Offset = ULONGLONG(uint16_t(Tap.X - L.X)) | (ULONGLONG(uint16_t(Tap.Y - L.Y)) << 16);
  hl::Gesture(GID_PRESSANDTAP, GF_BEGIN, L.X, L.Y, Offset);
  Pump();
  EXPECT_EQ(E->DragMode(), 32);
  hl::Gesture(GID_PRESSANDTAP, GF_END, L.X, L.Y, Offset);
  Pump();
  E->TimeScroller->StopSmoothing(true);
  E->LevelScroller->StopSmoothing(true);
  EXPECT_EQ(E->DragMode(), -1);
  EXPECT_NEAR(E->TimeScroller->Position, T0, 1e-9);
  EXPECT_NEAR(Len(), T1 - T0, 1e-9);
  EXPECT_NEAR(E->LevelScroller->Position, -V1, 1e-9);
  EXPECT_NEAR(E->LevelScroller->SelLength, V1 - V0, 1e-9);
}

// A point dragged onto the right edge scrolls the view on every frame of
// the animation timer by min(16, |d| x elapsed x 0.0125) pixels.
TEST_F(MouseView, EdgeAutoScrollOnTheVirtualClock) {
  struct TCase {
    Integer Beyond;  // pixels right of the last column
    Double Step;     // pixels per 16 ms frame
  };
  for (const TCase C : {TCase{0, 0.6}, TCase{21, 4.8}, TCase{97, 16}}) {
    SCOPED_TRACE(C.Beyond);
    MakeFrame();
    ShowTimes(0, 0.5);
    Coords();
    Down(PointAt(1));
    const Integer W = E->EnvVisual->Width();
    Move(W - 1 + C.Beyond, PointAt(1).Y);
    EXPECT_EQ(E->AutoScrollX(), W - 1 + C.Beyond - (W - 3) + 1);
    const Double Tpp = E->TimePerPixel();
    Double Pos = E->TimeScroller->Position;
    for (Integer f = 0; f < 4; ++f) {
      orbit::AdvanceClock(16);
      Pump();
      const Double Now = E->TimeScroller->Position;
      EXPECT_NEAR((Now - Pos) / Tpp, C.Step, 1e-6) << f;
      Pos = Now;
    }
    Up();
    EXPECT_EQ(E->AutoScrollX(), 0);
    EXPECT_FALSE(AnimTimerRemove(AnimMethod<&TMEnvEditor::AutoScrollTick>(E)));
    orbit::AdvanceClock(16);
    Pump();
    EXPECT_EQ(E->TimeScroller->Position, Pos);
  }
}

TEST_F(MouseView, WheelZoomsAroundTheMouse) {
  Coords();
  ShowTimes(0.25, 0.75);
  const Integer X = 100;
  const Double Under = E->PixelToTime(X), Before = Len();
  // The form hands the wheel to its focused control.
  E->SetFocus();
  Move(X, 100);
  hl::Wheel(120);  // three lines, factor 2^-0.225
  Pump();
  E->TimeScroller->StopSmoothing(true);
  EXPECT_NEAR(Len(), Before * std::exp2(-3 * 0.075), 1e-9);
  EXPECT_NEAR(E->PixelToTime(X), Under, 2 * E->TimePerPixel());
  // Alt: the level axis only.
  const Double LevelLen = E->LevelScroller->SelLength, TimeLen = Len();
  SetKeys(kAlt);
  hl::Wheel(120);
  Pump();
  SetKeys(0);
  E->LevelScroller->StopSmoothing(true);
  E->TimeScroller->StopSmoothing(true);
  EXPECT_EQ(Len(), TimeLen);
  EXPECT_NEAR(E->LevelScroller->SelLength, LevelLen * std::exp2(-3 * 0.075), 1e-9);
}

TEST_F(MouseView, ShiftDragPansAndTheMiddleButtonToo) {
  Coords();
  ShowTimes(0.25, 0.75);
  const TPoint P{Integer(E->TimeToPixel(0.6)), Integer(E->LevelToPixel(0.1))};
  for (Integer Way = 0; Way < 2; ++Way) {
    SCOPED_TRACE(Way);
    const Double Grabbed = E->PixelToTime(P.X);
    if (Way == 0) SetKeys(kShift);
    Down(P, Way == 0 ? hl::Left : hl::Middle);
    EXPECT_EQ(E->DragMode(), 2);
    EXPECT_FALSE(E->ShowPoints());
    Move(P.X - 30, P.Y);
    E->TimeScroller->StopSmoothing(true);
    EXPECT_NEAR(E->PixelToTime(P.X - 30), Grabbed, 2 * E->TimePerPixel());
    Up(Way == 0 ? hl::Left : hl::Middle);
    SetKeys(0);
    EXPECT_EQ(E->DragMode(), -1);
    EXPECT_TRUE(E->ShowPoints());
  }
}

// A new envelope under a running drag ends the drag first: the next move
// step cannot address a point of the new map by the old index.
TEST_F(MouseEdit, ANewEnvelopeEndsTheDrag) {
  for (Integer Kind = 0; Kind < 2; ++Kind) {
    SCOPED_TRACE(Kind);
    MakeFrame();
    Coords();
    Down(Kind == 0 ? PointAt(2) : HandleAt(2));
    ASSERT_TRUE(E->Dragging());
    TMMap N;
    N.ClearPoints();
    N.AppendPointAt(0, 0.5, 0);
    N.AppendPointAt(1, 0.5, 0);
    N.Recalculate();
    const auto Old = Levels();
    Begun.clear();
    Ended.clear();
    E->SetEnvelope(&N);
    EXPECT_FALSE(E->Dragging());
    EXPECT_FALSE(E->ViewDragging());
    EXPECT_EQ(EndlessDragStart.X, NoEndlessDrag);
    MoveBy(15, -25);
    MoveBy(15, -25);
    Up();
    EXPECT_EQ(N.Count(), 2);
    EXPECT_EQ(N.Points[0].Level, 0.5f);
    EXPECT_EQ(N.Points[1].Level, 0.5f);
    EXPECT_EQ(N.Points[1].Tension, 0.0f);
    EXPECT_EQ(Levels(), Old);
    EXPECT_EQ(Ended.size(), Begun.size());
    E->SetEnvelope(&M);
  }
}

TEST_F(MouseEdit, TheSnapMenuSetsTheKindAndPressesSnap) {
  ASSERT_NE(E->SnapMenu, nullptr);
  ASSERT_EQ(E->SnapMenu->Count(), 5);
  const char* const Captions[5] = {"Snap to grid", "Snap to regions", "Snap to samples", "Snap to zero-crossing",
                                   "Snap to pitch period"};
  for (Integer k : {3, 1, 4, 0, 2}) {
    SCOPED_TRACE(k);
    TMenuItem* Item = E->SnapMenu->Items(k);
    EXPECT_EQ(Item->Caption, Captions[k]);
    EXPECT_EQ(Item->ShortCut, TShortCut('1' + k));
    E->SnapBtn->SetDownAndClick(false, true);
    Item->Click();
    EXPECT_EQ(E->SnapKind(), k);
    EXPECT_TRUE(E->SnapBtn->Down);
    EXPECT_TRUE(E->IsSnapActive(TShiftState()));
    EXPECT_EQ(E->SnapBtn->Hint(), String("|^d") + Captions[k]);
    E->SnapMenu->Click();
    for (Integer i = 0; i < 5; ++i) EXPECT_EQ(E->SnapMenu->Items(i)->Checked, i == k) << i;
  }
}

}  // namespace

namespace {

// One move event draws a point on every column it sweeps, in either
// direction, and removes the points that lay between the columns.
TEST_F(MouseEdit, AStepSweepPutsOnePointPerColumn) {
  for (Integer Dir : {1, -1}) {
    SCOPED_TRACE(Dir);
    MakeFrame();
    E->StepBtn->SetDownAndClick(true, true);
    Coords();
    const Integer A = Integer(E->TimeToPixel(0.2)), B = Integer(E->TimeToPixel(0.6));
    const Integer From = Dir > 0 ? A : B, To = Dir > 0 ? B : A;
    const Integer Y0 = Integer(E->LevelToPixel(0.2)), Y1 = Integer(E->LevelToPixel(0.8));
    Down(TPoint{From, Dir > 0 ? Y0 : Y1});
    Move(To, Dir > 0 ? Y1 : Y0);
    // The first point, one per column from A to B, then the end point.
    ASSERT_EQ(M.Count(), 2 + (B - A + 1));
    const Double V0 = E->PixelToLevel(Y0), V1 = E->PixelToLevel(Y1);
    for (Integer x = A; x <= B; ++x) {
      const Integer i = 1 + (x - A);
      EXPECT_NEAR(M.GetPointTime(i), E->PixelToTime(x), 1e-6) << x;
      EXPECT_NEAR(M.Points[i].Level, V0 + (V1 - V0) * (x - A) / (B - A), 1e-5) << x;
    }
    EXPECT_NEAR(M.GetPointTime(M.Count() - 1), 1, 1e-6);
    if (const char* Out = std::getenv("ORBIT_EDITOR_PNG")) {
      std::unique_ptr<TDIB> D(TDIB::CreateSized(E->Width(), E->Height(), 32, false));
      Pump();
      PaintWinControlToDIB(E, D.get(), 0, 0);
      D->SavePNGFile(String(Out) + (Dir > 0 ? "/sweep-right.png" : "/sweep-left.png"), 0);
    }
    Up();
  }
}

}  // namespace

namespace {

struct TSelectLog {
  std::vector<std::vector<Integer>> Calls;
  void Select(TObject*, Integer I, Integer X, Integer Y) { Calls.push_back({I, X, Y}); }
};

// The press passes the mouse position, each move step the point's index,
// the frame width plus the scroll offset less its step in pixels, and its
// row; the release (-1, 0, 0).
TEST_F(MouseEdit, SelectPointReportsPressDragAndRelease) {
  TSelectLog Log;
  E->OnSelectPoint = TMESelectPointEvent(&Log, &TSelectLog::Select);
  Coords();
  const TPoint P = PointAt(1);
  Down(P);
  Move(P.X, P.Y + 10);
  Up();
  ASSERT_EQ(Log.Calls.size(), 3u);
  EXPECT_EQ(Log.Calls[0], (std::vector<Integer>{1, P.X, P.Y}));
  const Integer StepPx = Integer(RoundInt64(E->TimeToPixelLength(M.Points[1].Delta)));
  EXPECT_EQ(Log.Calls[1], (std::vector<Integer>{1, E->Width() + Integer(E->ScrollPx()) - StepPx,
                                                Integer(E->LevelToPixel(M.Points[1].Level))}));
  EXPECT_EQ(Log.Calls[2], (std::vector<Integer>{-1, 0, 0}));
}

}  // namespace

namespace {

// Shift with a double click: a zoom drag, each 100 pixels upward halving
// the visible lengths around the press; the cursor comes back to the press.
TEST_F(MouseView, ShiftDoubleClickDragZooms) {
  Coords();
  ShowTimes(0.25, 0.75);
  const TPoint P{Integer(E->TimeToPixel(0.5)), Integer(E->LevelToPixel(0.1))};
  const Double TimeLen = Len(), LevelLen = E->LevelScroller->SelLength, Under = E->PixelToTime(P.X);
  SetKeys(kShift);
  Down(P);
  Up();
  Down(P);
  EXPECT_EQ(E->DragMode(), 12);
  EXPECT_NE(EndlessDragStart.X, NoEndlessDrag);
  Move(P.X, P.Y - 100);
  E->TimeScroller->StopSmoothing(true);
  E->LevelScroller->StopSmoothing(true);
  EXPECT_NEAR(Len(), TimeLen / 2, 1e-9);
  EXPECT_NEAR(E->LevelScroller->SelLength, LevelLen / 2, 1e-9);
  EXPECT_NEAR(E->PixelToTime(P.X), Under, 2 * E->TimePerPixel());
  Up();
  SetKeys(0);
  EXPECT_EQ(E->DragMode(), -1);
  EXPECT_EQ(EndlessDragStart.X, NoEndlessDrag);
  POINT C{};
  GetCursorPos(&C);
  EXPECT_EQ((TPoint{C.x, C.y}), E->EnvVisual->ClientToScreen(P));
}

}  // namespace
