// Controls and touch: the shift state of mouse input made from contacts,
// gestures through the touch manager, tablet options following the parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/Headless.h"
#include "vcl/Forms.h"

namespace {
struct GestureLog {
  std::vector<std::string> who;
  std::vector<TGestureEventInfo> info;
  bool handle = true;
  void Gesture(TObject* s, const TGestureEventInfo& e, bool& handled) {
    who.push_back(static_cast<TComponent*>(s)->GetName());
    info.push_back(e);
    handled = handle;
  }
};

class TBox : public TGraphicControl {
 public:
  TBox(TComponent* Owner, TWinControl* Parent, const char* Name, TRect R) : TGraphicControl(Owner) {
    SetName(Name);
    SetBoundsRect(R);
    SetParent(Parent);
  }
  std::vector<TShiftState> shifts;

 protected:
  void MouseDown(TMouseButton, TShiftState Shift, Integer, Integer) override { shifts.push_back(Shift); }
  void MouseUp(TMouseButton, TShiftState Shift, Integer, Integer) override { shifts.push_back(Shift); }
};

class TPanelBox : public TCustomControl {
 public:
  TPanelBox(TComponent* Owner, TWinControl* Parent, const char* Name, TRect R) : TCustomControl(Owner) {
    SetName(Name);
    SetBoundsRect(R);
    SetParent(Parent);
  }
};

struct ControlsTouch : ::testing::Test {
  void SetUp() override {
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 400, 300}, RECT{0, 0, 400, 280}, 96}});
    form = new TForm(nullptr);
    form->SetName("Form");
    form->SetBorderStyle(bsNone);
    form->SetBounds(20, 10, 300, 200);
    panel = new TPanelBox(form, form, "Panel", TRect{10, 10, 210, 160});
    box = new TBox(form, panel, "Box", TRect{20, 30, 80, 90});
    form->Show();
    Application->ProcessMessages();
    for (TControl* c : std::vector<TControl*>{form, panel, box}) c->OnGesture = TGestureEvent(&log, &GestureLog::Gesture);
  }
  void TearDown() override {
    form->Free();
    Application->ProcessMessages();
  }
  TForm* form;
  TPanelBox* panel;
  TBox* box;
  GestureLog log;
};

TEST_F(ControlsTouch, MouseInputMadeFromContactsCarriesTouchOrPen) {
  const int x = 20 + 10 + 30, y = 10 + 10 + 40;  // on the box
  const DWORD down = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE | TOUCHEVENTF_PRIMARY;
  orbit::headless::Touch({{1, down, (double)x, (double)y}});
  orbit::headless::Touch({{1, TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY, (double)x, (double)y}});
  orbit::headless::Touch({{2, down | TOUCHEVENTF_PEN, (double)x, (double)y}});
  orbit::headless::Touch({{2, TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY | TOUCHEVENTF_PEN, (double)x, (double)y}});
  Application->ProcessMessages();
  orbit::headless::Click(x, y);
  ASSERT_EQ(box->shifts.size(), 6u);
  EXPECT_TRUE(box->shifts[0].Contains(ssTouch) && box->shifts[0].Contains(ssLeft));
  EXPECT_FALSE(box->shifts[0].Contains(ssPen));
  EXPECT_TRUE(box->shifts[1].Contains(ssTouch));
  EXPECT_TRUE(box->shifts[2].Contains(ssPen) && !box->shifts[2].Contains(ssTouch));
  EXPECT_FALSE(box->shifts[4].Contains(ssTouch) || box->shifts[4].Contains(ssPen));
}

TEST_F(ControlsTouch, GestureReachesTheControlUnderItInItsCoordinates) {
  box->Touch()->InteractiveGestures = {igZoom, igPressAndTap};
  const SHORT x = 20 + 10 + 20 + 15, y = 10 + 10 + 30 + 25;  // (15, 25) on the box
  orbit::headless::Gesture(GID_ZOOM, GF_BEGIN, x, y, 140);
  orbit::headless::Gesture(GID_ZOOM, GF_END, x + 2, y, 180);
  orbit::headless::Gesture(GID_PRESSANDTAP, 0, x, y, (ULONGLONG)(DWORD)MAKELONG((WORD)(SHORT)10, (WORD)(SHORT)-5));
  Application->ProcessMessages();
  ASSERT_EQ(log.who, (std::vector<std::string>{"Box", "Box", "Box"}));
  const TGestureEventInfo& z = log.info[0];
  EXPECT_EQ(z.GestureID, igiZoom);
  EXPECT_EQ(z.Location, (TPoint{15, 25}));
  EXPECT_EQ(z.Distance, 140);
  EXPECT_TRUE(z.Flags.Contains(gfBegin));
  EXPECT_EQ(log.info[1].Location, (TPoint{17, 25}));
  EXPECT_TRUE(log.info[1].Flags.Contains(gfEnd));
  EXPECT_EQ(log.info[2].GestureID, igiPressAndTap);
  EXPECT_EQ(log.info[2].TapLocation, (TPoint{25, 20}));
}

TEST_F(ControlsTouch, GesturesTheControlDoesNotTakeAreBlocked) {
  box->Touch()->InteractiveGestures = {igPan};
  const SHORT x = 20 + 10 + 30, y = 10 + 10 + 40;
  orbit::headless::Gesture(GID_TWOFINGERTAP, 0, x, y, 30);
  orbit::headless::Gesture(GID_PAN, GF_BEGIN, x, y);
  orbit::headless::Gesture(GID_PAN, GF_END | GF_INERTIA, x, y, (ULONGLONG)MAKELONG(3, 4) << 32);
  Application->ProcessMessages();
  ASSERT_EQ(log.who.size(), 2u);
  EXPECT_EQ(log.info[0].GestureID, igiPan);
  EXPECT_EQ(log.info[1].InertiaVector, (TPoint{3, 4}));
}

TEST_F(ControlsTouch, UnhandledGesturePassesToTheParents) {
  panel->Touch()->InteractiveGestures = {igTwoFingerTap};
  log.handle = false;
  const SHORT x = 20 + 10 + 100, y = 10 + 10 + 120;  // (100, 120) on the panel, off the box
  orbit::headless::Gesture(GID_TWOFINGERTAP, 0, x, y, 30);
  Application->ProcessMessages();
  ASSERT_EQ(log.who, (std::vector<std::string>{"Panel", "Form"}));
  EXPECT_EQ(log.info[0].Location, (TPoint{100, 120}));
  EXPECT_EQ(log.info[1].Location, (TPoint{110, 130}));
  log.who.clear();
  panel->Touch()->InteractiveGestureOptions = {};
  orbit::headless::Gesture(GID_TWOFINGERTAP, 0, x, y, 30);
  Application->ProcessMessages();
  EXPECT_EQ(log.who, (std::vector<std::string>{"Panel"}));
}

TEST_F(ControlsTouch, TabletOptionsFollowTheParentUntilSet) {
  form->Touch()->SetTabletOptions({toFlicks});
  EXPECT_EQ(panel->Touch()->TabletOptions(), (TTabletOptions{toFlicks}));
  EXPECT_EQ(box->Touch()->TabletOptions(), (TTabletOptions{toFlicks}));
  box->Touch()->SetTabletOptions({toPressAndHold});
  form->Touch()->SetTabletOptions({toFlickFallbackKeys});
  EXPECT_EQ(panel->Touch()->TabletOptions(), (TTabletOptions{toFlickFallbackKeys}));
  EXPECT_EQ(box->Touch()->TabletOptions(), (TTabletOptions{toPressAndHold}));
  box->Touch()->SetParentTabletOptions(true);
  EXPECT_EQ(box->Touch()->TabletOptions(), (TTabletOptions{toFlickFallbackKeys}));
}
}  // namespace
