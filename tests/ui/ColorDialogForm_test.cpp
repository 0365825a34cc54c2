// The drawn colour dialog: the name dialog's custom colours, a basic colour
// taken with OK, typed red updating hue and luminance, Cancel keeping both,
// and its pictures full open at 96 and 192 PPI. Driven by injected input
// while the run engine's loop waits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "display/Headless.h"
#include "foundation/SharedLibs.h"
#include "ui/ColorDialogForm.h"
#include "ui/NameEdit.h"
#include "ui/QuickDispMetrics.h"
#include "ui/support/DialogDriver.h"
#include "ui/support/Golden.h"
#include "ui/support/Rasteriser.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinInput.h"
#include "win/WinMessages.h"

namespace {

typedef DialogFormTest ColorForm;

// X and Y are relative to the control, while the injected click needs screen coordinates. The
// messages are handled before returning, so a caller can check the effect on its next line.
void ClickAt(TControl* C, Integer X, Integer Y) {
  const TPoint p = C->ClientToScreen(TPoint{X, Y});
  orbit::headless::Click(p.X, p.Y);
  orbit::headless::ProcessMessages();
}

// The centre of a grid's cell.
void ClickCell(TPaintBoxSelector* G, Integer N) {
  TRect r;
  G->GetCellRect(N, r);
  ClickAt(G, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// Like ClickAt, it returns only after the click's messages are handled, so a following key goes to
// the control just focused.
void Press(TControl* C) {
  ClickOn(C);
  orbit::headless::ProcessMessages();
}

// Gives null when no such form is open, which the first test uses to see that the form is gone.
TColorDialogForm* OpenForm() { return OpenDialogForm<TColorDialogForm>(); }
typedef DialogDriver<TColorDialogForm> Driver;

TEST_F(ColorForm, TheNameDialogsCustomColoursShowInOrderAndABasicColourIsTakenWithOk) {
  // A TColor keeps red in its low byte: 0x3080C0 is red C0, green 80, blue 30.
  TColor c = 0x3080C0;
  TStringList custom;
  NameDialogCustomColors(c, &custom);
  ASSERT_EQ(custom.Count(), 16);
  Driver d{[&](TColorDialogForm* f) {
    for (int k = 0; k < 16; ++k) {
      // Each line reads like ColorA=3080C0. Skipping the 7 characters up to and including the
      // equals sign leaves the hex digits.
      const String line = custom.Strings(k);
      EXPECT_EQ(f->CustomColors[k], (COLORREF)std::strtoul(line.c_str() + 7, nullptr, 16)) << line;
    }
    EXPECT_NE(f->HueSatField, nullptr) << "full open";
    EXPECT_EQ(f->Color(), (COLORREF)0x3080C0);
    ClickCell(f->BasicGrid, 8);
    // The click changes the form's own colour at once; the caller's c is checked after the run,
    // once OK has handed the colour back.
    EXPECT_EQ(f->Color(), TColorDialogForm::BasicColors[8]);
    Press(f->OkBtn);
  }};
  SetWaitHook(&Driver::Hook, &d);
  ASSERT_TRUE(RunNameDialogColorDialog(c, &custom));
  EXPECT_TRUE(d.Done);
  EXPECT_EQ(c, (TColor)TColorDialogForm::BasicColors[8]);
  EXPECT_EQ(OpenForm(), nullptr) << "the form went with the run";
}

TEST_F(ColorForm, RedTypedUpdatesHueSaturationAndLuminance) {
  TColorDialog dlg(nullptr);
  dlg.Options << cdFullOpen;
  dlg.Color = 0;
  Driver d{[&](TColorDialogForm* f) {
    Press(f->Fields[0]);
    // The dialog starts with black, so the field holds the single digit 0: End puts the caret
    // behind it and one Backspace empties the field.
    orbit::headless::KeyPress(VK_END);
    orbit::headless::KeyPress(VK_BACK);
    orbit::headless::Text("255");
    orbit::headless::ProcessMessages();
    EXPECT_EQ(f->Fields[0]->Text(), "255");
    EXPECT_EQ(f->Color(), (COLORREF)0x0000FF);
    // Hue, saturation and luminance use a scale of 240. For pure red the luminance is (255 + 0) *
    // 240 / (2 * 255) = 120, half the scale, at full saturation.
    EXPECT_EQ(f->Hue(), 0);
    EXPECT_EQ(f->Sat(), 240);
    EXPECT_EQ(f->Lum(), 120);
    EXPECT_EQ(f->Fields[4]->Text(), "240");
    EXPECT_EQ(f->Fields[5]->Text(), "120");
    // Hue typed moves the colour round the wheel: 80 is green.
    Press(f->Fields[3]);
    orbit::headless::KeyPress(VK_END);
    orbit::headless::KeyPress(VK_BACK);
    orbit::headless::Text("80");
    orbit::headless::ProcessMessages();
    // 80 of 240 is a third of the wheel, 120 degrees from red. Saturation 240 and luminance 120
    // stay as they were, so the result is pure green.
    EXPECT_EQ(f->Color(), (COLORREF)0x00FF00);
    EXPECT_EQ(f->Fields[1]->Text(), "255");
    EXPECT_EQ(f->Fields[0]->Text(), "0");
    Press(f->OkBtn);
  }};
  SetWaitHook(&Driver::Hook, &d);
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.Color, (TColor)0x00FF00);
}

TEST_F(ColorForm, AValuePastItsRangeShowsTheValueTaken) {
  // The cases run in order on one form, each starting from the colour the one before left. Hue
  // stops at 239, not 240, because the wheel closes there: 240 would be 0 again. The last case is
  // within its range and must be shown as typed.
  struct Case {
    int field;
    const char* typed;
    const char* shown;
  } cases[] = {{0, "300", "255"}, {3, "250", "239"}, {5, "999", "240"}, {4, "120", "120"}};
  TColorDialog dlg(nullptr);
  dlg.Options << cdFullOpen;
  dlg.Color = 0x3080C0;
  Driver d{[&](TColorDialogForm* f) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      Press(f->Fields[c.field]);
      orbit::headless::KeyPress(VK_END);
      // The fields hold at most three digits, so four Backspaces empty any of them; a surplus one
      // finds nothing to delete.
      for (int i = 0; i < 4; ++i) orbit::headless::KeyPress(VK_BACK);
      orbit::headless::Text(c.typed);
      orbit::headless::ProcessMessages();
      EXPECT_EQ(f->Fields[c.field]->Text(), c.shown);
    }
    // Luminance 240 is white whatever the hue and saturation, so the saturation of 120 typed last
    // leaves red at 255.
    EXPECT_EQ(f->Color() & 0xFF, 0xFFu) << "red at its most";
    EXPECT_EQ(f->Lum(), 240);
    Press(f->CancelBtn);
  }};
  SetWaitHook(&Driver::Hook, &d);
  EXPECT_FALSE(dlg.Execute());
}

TEST_F(ColorForm, CancelKeepsColourAndCustomColoursAndOkReturnsBoth) {
  TColorDialog dlg(nullptr);
  dlg.Options << cdFullOpen;
  dlg.Color = 0x123456;
  NameDialogCustomColors(0x123456, dlg.CustomColors());
  // The whole list is kept as one text, so a change to any of the entries would show after Cancel.
  const String before = dlg.CustomColors()->Text();
  Driver cancel{[](TColorDialogForm* f) {
    ClickCell(f->BasicGrid, 3);
    Press(f->AddBtn);
    // The add button fills the first custom cell of the form straight away. The dialog's own list
    // must not see this until OK, which the comparison after the run checks.
    EXPECT_EQ(f->CustomColors[0], TColorDialogForm::BasicColors[3]);
    Press(f->CancelBtn);
  }};
  SetWaitHook(&Driver::Hook, &cancel);
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(dlg.Color, (TColor)0x123456);
  EXPECT_EQ(dlg.CustomColors()->Text(), before);

  // The caption's close button cancels too.
  Driver close{[](TColorDialogForm* f) {
    ClickCell(f->BasicGrid, 3);
    Press(f->CloseBtn);
  }};
  SetWaitHook(&Driver::Hook, &close);
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(dlg.Color, (TColor)0x123456);

  // The same steps as the cancelled run but ended with OK, so the different outcome comes from the
  // button alone.
  Driver ok{[](TColorDialogForm* f) {
    ClickCell(f->BasicGrid, 3);
    Press(f->AddBtn);
    Press(f->OkBtn);
  }};
  SetWaitHook(&Driver::Hook, &ok);
  EXPECT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.Color, (TColor)TColorDialogForm::BasicColors[3]);
  char first[32];
  // The expected entry is written as the list stores it: the name, an equals sign and six
  // upper-case hex digits, padded with zeros.
  std::snprintf(first, sizeof first, "ColorA=%06X", (unsigned)TColorDialogForm::BasicColors[3]);
  EXPECT_EQ(dlg.CustomColors()->Strings(0), first);
  // Only the name is compared here: adding one colour must leave the second entry in its place.
  EXPECT_EQ(dlg.CustomColors()->Strings(1).substr(0, 7), "ColorB=");
}

TEST_F(ColorForm, EnterTakesTheColourAndEscapeCancels) {
  struct Case {
    int vk;
    bool accepted;
  } cases[] = {{VK_RETURN, true}, {VK_ESCAPE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    // A new dialog for each key, so the colour accepted with Enter cannot pass for the starting
    // colour of the Escape run.
    TColorDialog dlg(nullptr);
    dlg.Options << cdFullOpen;
    dlg.Color = 0x123456;
    Driver d{[&](TColorDialogForm* f) {
      // Takes a colour other than the starting one; otherwise accepting and cancelling would give
      // the same result.
      ClickCell(f->BasicGrid, 5);
      Press(f->Fields[0]);  // a field has the focus: the form still takes the key
      orbit::headless::KeyPress(c.vk);
      orbit::headless::ProcessMessages();
    }};
    SetWaitHook(&Driver::Hook, &d);
    EXPECT_EQ(dlg.Execute(), c.accepted);
    EXPECT_EQ(dlg.Color, c.accepted ? (TColor)TColorDialogForm::BasicColors[5] : (TColor)0x123456);
  }
}

TEST_F(ColorForm, WithoutFullOpenOnlyTheGridsShow) {
  // CC_FULLOPEN is not set in this run, so the form creates neither the hue and saturation field
  // nor the add button, and both pointers stay null.
  TDialogRun run;
  run.Kind = drkColor;
  run.Color = 0xFFFFFF;
  TColorDialogForm f(nullptr, run, GetDispMetrics96());
  EXPECT_EQ(f.HueSatField, nullptr);
  EXPECT_EQ(f.AddBtn, nullptr);
  EXPECT_EQ(f.Caption(), "Color");
  EXPECT_EQ(f.BasicGrid->Value, 47) << "white's cell is selected";
}

class ColorFormPictures : public ColorForm, public ::testing::WithParamInterface<Integer> {};

TEST_P(ColorFormPictures, FullOpen) {
  const Integer ppi = GetParam();
  TDispMetrics metrics;
  metrics.SetPPI(ppi, ppi);
  TDialogRun run;
  run.Kind = drkColor;
  run.ColorFlags = CC_FULLOPEN;
  run.Color = 0x3080C0;
  // The first eight custom cells take the basic colours 0, 6, 12 and so on up to 42, and the other
  // eight are white, so the picture does not depend on any stored colours.
  for (int k = 0; k < 16; ++k) run.CustomColors[k] = k < 8 ? TColorDialogForm::BasicColors[k * 6] : 0xFFFFFF;
  auto* f = new TColorDialogForm(nullptr, run, &metrics);
  auto pic = PictureOfShownForm(f);
  // The picture's name carries the resolution, full-96 or full-192, so each run has its own
  // reference.
  EXPECT_TRUE(MatchesGolden(*pic, "colordialog", "full-" + std::to_string(ppi)));
  delete f;
  // Clears the queue after the deletion, so nothing is left over for the next resolution's run.
  orbit::headless::ProcessMessages();
}

INSTANTIATE_TEST_SUITE_P(Ppi, ColorFormPictures, ::testing::Values(96, 192));

}  // namespace
