// The base controls on a headless paint root: hit testing, the dimming
// fade on the virtual clock, the context-menu rule, moves, lost captures
// and dropped files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/Headless.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "ui/QuickControls.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinPaint.h"
#include "win/WinRegions.h"

namespace {
// Counts presses and context popups through the event properties. The owner is null, so a probe
// with a parent goes with that parent, and one without has to be deleted by the test.
class TProbe : public TQuickGraphicControl {
 public:
  TProbe(TWinControl* Parent, TRect R) : TQuickGraphicControl(nullptr) {
    SetBounds(R.Left, R.Top, R.Width(), R.Height());
    SetParent(Parent);
    OnMouseDown = TMouseEvent(this, &TProbe::Down);
    OnContextPopup = TContextPopupEvent(this, &TProbe::Popup);
  }
  void Down(TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Downs; }
  // Setting Handled marks the popup as dealt with.
  void Popup(TObject*, TPoint, bool& Handled) {
    ++Popups;
    Handled = true;
  }
  int Downs = 0, Popups = 0;
};

// Notes where each mouse release arrives, then passes it on to the inherited handling. It serves
// both as the paint root and as a windowed child.
class TPanel : public TExtraQuickCustomControl {
 public:
  TPanel(TWinControl* Parent, TRect R) : TExtraQuickCustomControl(nullptr) {
    SetBounds(R.Left, R.Top, R.Width(), R.Height());
    SetParent(Parent);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    Ups.push_back(TPoint{X, Y});
    TExtraQuickCustomControl::MouseUp(Button, Shift, X, Y);
  }
  std::vector<TPoint> Ups;
};

struct TDropLog {
  std::vector<std::string> Names;
  TPoint At{0, 0};
  int Calls = 0;
  // Names are copied during the call, so the test needs nothing of Files afterwards. They pile up
  // over several drops, while At keeps the last point.
  void Drop(TStrings* Files, TPoint P) {
    ++Calls;
    At = P;
    for (Integer i = 0; i < Files->Count(); ++i) Names.push_back(Files->Strings(i));
  }
};

class BaseControls : public ::testing::Test {
 protected:
  // The form is borderless and sits at the screen's origin, so screen and root coordinates agree:
  // a click at (30, 30) is (30, 30) in root. The form stays hidden until Show, which lets a test
  // set things up before any window exists.
  void SetUp() override {
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 400, 300}, RECT{0, 0, 400, 300}, 96}});
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 300, 200);
    root = new TPanel(form, TRect{0, 0, 300, 200});
    SetPaintRoot(root, true);
  }
  void Show() {
    form->Show();
    Application->ProcessMessages();
  }
  // Deleting the form takes root and its children along. Messages still queued are run next, and
  // the scratch DIBs are released last, when no control is left to paint.
  void TearDown() override {
    delete form;
    Application->ProcessMessages();
    FreeScratchDIBs();
  }
  TForm* form = nullptr;
  TPanel* root = nullptr;
};

// Dispatches until the queue is empty and never waits, so timer work that became due by a clock
// step runs before the next check.
void Pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}
}  // namespace

TEST_F(BaseControls, ClicksPassThroughAControlWithoutSolid) {
  // The probes overlap at (30, 30), and the one added later lies on top.
  TProbe* below = new TProbe(root, Rect(10, 10, 60, 60));
  TProbe* above = new TProbe(root, Rect(20, 20, 50, 50));
  Show();
  orbit::headless::Click(30, 30);
  Application->ProcessMessages();
  EXPECT_EQ(above->Downs, 1);
  above->SetSolid(false);
  orbit::headless::Click(30, 30);
  Application->ProcessMessages();
  EXPECT_EQ(above->Downs, 1);
  // The counters are cumulative: above stays at 1 from the first click, and the second click is
  // below's first.
  EXPECT_EQ(below->Downs, 1);
}

TEST_F(BaseControls, ShowDisabledFadesOnTheVirtualClock) {
  // The folder is replaced unless it already begins with the build output folder; find returns 0
  // just for a match at the very start.
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  // From here time moves only by AdvanceClock, so the fade can be stopped half way.
  orbit::SetVirtualClock(true);
  TProbe* loose = new TProbe(nullptr, Rect(0, 0, 10, 10));
  loose->SetShowDisabled(true);  // no parent: at once
  EXPECT_EQ(loose->FPaintAlpha, 100);
  delete loose;

  TProbe* p = new TProbe(root, Rect(10, 10, 60, 60));
  Show();
  p->SetShowDisabled(true);
  // No time has passed yet, so the alpha is still near its starting value.
  EXPECT_GT(p->FPaintAlpha, 200);
  orbit::AdvanceClock(150);
  Pump();
  const Integer mid = p->FPaintAlpha;
  EXPECT_LT(mid, 200);
  EXPECT_GT(mid, 100);
  const Single amount = p->DimFactor;
  p->SetShowDisabled(false);  // reversed: same amount, other direction
  // The sign of DimFactor is the direction and its size the progress. Turning round flips the sign
  // alone, so the fade goes on from where it is instead of jumping.
  EXPECT_FLOAT_EQ(p->DimFactor, -amount);
  p->SetShowDisabled(true);
  EXPECT_FLOAT_EQ(p->DimFactor, amount);
  // 40 steps of 20 make 800 on the clock. Pumping after each step delivers the ticks one by one
  // until the fade has ended.
  for (int i = 0; i < 40; ++i) {
    orbit::AdvanceClock(20);
    Pump();
  }
  // The animated path has to end on the same alpha that the unparented probe took at once.
  EXPECT_EQ(p->FPaintAlpha, 100);
  EXPECT_EQ(p->DimFactor, 1.0f);
  // The clock is global to the process, so it is set back for the tests that follow.
  orbit::SetVirtualClock(false);
}

TEST_F(BaseControls, ContextMenuOnlyAfterTheSameControlsRightPress) {
  TProbe* a = new TProbe(root, Rect(10, 10, 60, 60));
  TProbe* b = new TProbe(root, Rect(100, 10, 150, 60));
  Show();
  a->Perform(WM_RBUTTONDOWN, 0, 0);
  // The press was on a, so b answers 1 and raises no popup. An lParam of -1 is how Windows reports
  // a menu asked for by keyboard.
  EXPECT_EQ(b->Perform(WM_CONTEXTMENU, 0, (LPARAM)-1), 1);
  EXPECT_EQ(b->Popups, 0);
  // The refusal by b has not used up a's press.
  a->Perform(WM_CONTEXTMENU, 0, (LPARAM)-1);
  EXPECT_EQ(a->Popups, 1);
}

TEST_F(BaseControls, MovingAWindowedChildInvalidatesByItsOpacity) {
  TPanel* opaque = new TPanel(root, TRect{10, 10, 60, 60});
  TPanel* clear = new TPanel(root, TRect{100, 10, 150, 60});
  clear->SetTransparent(true);
  Show();
  // The paint list is built before the moves, so that its making does not fall between validating
  // and reading the region.
  EnsurePaintList(root);
  HWND w = root->Handle();
  HRGN u = CreateRectRgn(0, 0, 0, 0);
  // Emptying the update region first means that whatever it holds next comes from the move alone.
  ValidateRect(w, nullptr);
  // The panel goes from 10..60 to 20..70 across and 100..150 down. (15, 15) lies only in the old
  // place and (65, 140) only in the new one.
  opaque->SetBounds(20, 100, 50, 50);
  GetUpdateRgn(w, u, FALSE);
  EXPECT_TRUE(PtInRegion(u, 15, 15));    // the old place
  EXPECT_FALSE(PtInRegion(u, 65, 140));  // the new place: the window move repaints it
  ValidateRect(w, nullptr);
  // Root shows through a transparent panel, so the new place has to be invalidated as well as the
  // old.
  clear->SetBounds(100, 100, 50, 50);
  GetUpdateRgn(w, u, FALSE);
  EXPECT_TRUE(PtInRegion(u, 105, 15));
  EXPECT_TRUE(PtInRegion(u, 145, 140));
  DeleteObject(u);
}

TEST_F(BaseControls, LostCaptureEndsTheDragWithAMouseUpOutside) {
  TPanel* a = new TPanel(root, TRect{10, 10, 60, 60});
  TPanel* b = new TPanel(root, TRect{100, 10, 150, 60});
  Show();
  SetCaptureControl(a);
  // Giving the capture to b takes it from a, which must still see its drag end. (-1, -1) lies
  // outside its client area, so the release cannot pass for a click on it.
  SetCaptureControl(b);
  Application->ProcessMessages();
  // An assert, because the next line indexes the first entry.
  ASSERT_EQ(a->Ups.size(), 1u);
  EXPECT_EQ(a->Ups[0], (TPoint{-1, -1}));
  // A control that registered its capture gets no such release.
  SetMouseCapture(a);
  SetCaptureControl(b);
  Application->ProcessMessages();
  EXPECT_EQ(a->Ups.size(), 1u);
  // The registration and the capture are both given up before the fixture deletes the panels.
  ReleaseMouseCapture(a);
  SetCaptureControl(nullptr);
}

TEST_F(BaseControls, DroppedFilesArriveWhole) {
  TDropLog log;
  // The window is created only by Show, so the wish for files has to be remembered until then.
  root->SetOnDropFiles(TDropFilesEvent(&log, &TDropLog::Drop));  // before the window exists
  ASSERT_FALSE(root->HandleAllocated());
  Show();
  // The loop stops at 305 bytes, 5 plus 50 pieces of 6, and the extension makes 309. These are
  // only 209 characters, as each é takes two bytes, so a length counted in characters and used for
  // bytes would cut the name.
  std::string longName = "/tmp/";
  while (longName.size() < 300) longName += "\xC3\xA9t\xC3\xA9-";  // "été-"
  longName += ".wav";
  orbit::headless::DropFiles(40, 30, {longName, "/tmp/b.wav"});
  Application->ProcessMessages();
  ASSERT_EQ(log.Calls, 1);
  EXPECT_EQ(log.Names, (std::vector<std::string>{longName, "/tmp/b.wav"}));
  EXPECT_EQ(log.At, (TPoint{40, 30}));
  // An empty event ends the delivery, so the drop below leaves the count at 1.
  root->SetOnDropFiles(TDropFilesEvent());
  orbit::headless::DropFiles(40, 30, {"/tmp/c.wav"});
  Application->ProcessMessages();
  EXPECT_EQ(log.Calls, 1);
}

TEST_F(BaseControls, TouchHitTestingTakesTheLaterChildOnATie) {
  TProbe* first = new TProbe(root, Rect(10, 10, 50, 50));
  TProbe* second = new TProbe(root, Rect(59, 10, 100, 50));
  Show();
  TOUCH_HIT_TESTING_INPUT in{};
  // Right edges are exclusive: first ends at column 49 and second starts at 59, so 54 is 5 away
  // from both. The contact box from 44 to 65 overlaps both.
  in.point = POINT{54, 30};  // 5 pixels from the last column of each
  in.boundingBox = RECT{44, 25, 65, 35};
  in.nonOccludedBoundingBox = in.boundingBox;
  // Reads the same input by reference at each call. The message goes to root, which chooses among
  // its children and packs score and point into the result.
  const auto answer = [&] {
    return orbit::win::UnpackTouchHitTestingProximityEvaluation(
        root->Perform(WM_TOUCHHITTESTING, 0, reinterpret_cast<LPARAM>(&in)));
  };
  const TOUCH_HIT_TESTING_PROXIMITY_EVALUATION tie = answer();
  // A lower score is a better match, and FARTHEST would mean that no child was hit.
  EXPECT_LT(tie.score, TOUCH_HIT_TESTING_PROXIMITY_FARTHEST);
  EXPECT_EQ(tie.adjustedPoint.x, 59);  // on the second child
  second->SetSolid(false);             // no longer a touch target
  const TOUCH_HIT_TESTING_PROXIMITY_EVALUATION one = answer();
  // With second out of the running the point snaps to first's last column, 49.
  EXPECT_EQ(one.adjustedPoint.x, 49);
  (void)first;
}

TEST_F(BaseControls, GesturesMoveToTheTargetsCoordinates) {
  TProbe* child = new TProbe(root, Rect(10, 20, 60, 70));
  Show();
  std::vector<TGestureEventInfo> got;
  // The log holds a pointer because member functions of a local class cannot use the local
  // variables around it.
  struct TLog {
    std::vector<TGestureEventInfo>* Got;
    void On(TObject*, const TGestureEventInfo& I, bool& Handled) {
      Got->push_back(I);
      Handled = true;
    }
  } log{&got};
  root->OnGesture = TGestureEvent(&log, &TLog::On);
  TGestureEventInfo info;
  info.GestureID = igiPressAndTap;
  info.Location = TPoint{5, 5};
  info.TapLocation = TPoint{7, 9};
  bool handled = false;
  // The child's origin (10, 20) is added to both points: (5, 5) becomes (15, 25) and (7, 9)
  // becomes (17, 29).
  ConvertGestureInfo(root, child, info, handled);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(handled);
  EXPECT_EQ(got[0].Location, (TPoint{15, 25}));
  EXPECT_EQ(got[0].TapLocation, (TPoint{17, 29}));
  info.GestureID = igiZoom;  // only press-and-tap carries a tap location
  ConvertGestureInfo(root, child, info, handled);
  // An unchanged (7, 9) also shows that the first call left the caller's record as it was.
  EXPECT_EQ(got[1].TapLocation, (TPoint{7, 9}));
}

TEST_F(BaseControls, ChildTakesItsParentsQuickFontOnce) {
  root->QuickFont()->SetColor(0x123456);
  TProbe* child = new TProbe(nullptr, Rect(10, 10, 60, 60));
  // The font is asked for while there is no parent, so root's colour can only come with SetParent.
  child->QuickFont();
  child->SetParent(root);  // copies the font and keeps ParentFont
  EXPECT_TRUE(child->ParentFont());
  EXPECT_EQ(child->QuickFont()->Color(), 0x123456);
}
