// Pictures of the vector panel (sober, with its focus ring, half and fully
// collapsed, the border styles) and of the combo box at 96 and 192 PPI, with
// a labelled contact sheet.
#include <memory>
#include <string>
#include <vector>

#include "ui/CommonQuickControls2.h"
#include "ui/support/Golden.h"
#include "ui/support/ScrollerTestEnv.h"

namespace {

class ContainerPictures : public ScrollerEnv, public ::testing::WithParamInterface<Integer> {};

TEST_P(ContainerPictures, PanelsAndCombo) {
  const Integer ppi = GetParam();
  // The whole-number scale for sizes and fonts, 1 at 96 PPI and 2 at 192. The division drops any
  // remainder, so the PPI values should be multiples of 96.
  const Integer k = ppi / 96;
  // A local whose address is given to the controls, so each control is deleted before the test
  // returns.
  TDispMetrics metrics;
  metrics.SetPPI(ppi, ppi);
  std::vector<std::unique_ptr<TDIB>> pics;
  std::vector<TContactCell> cells;
  auto shoot = [&](TControl* C, const std::string& Name) {
    Pump();
    // The margin keeps what is drawn outside the control's bounds, such as the focus ring, in the
    // picture.
    const Integer m = 4 * k;
    auto pic = std::make_unique<TDIB>(C->Width() + 2 * m, C->Height() + 2 * m, 32, false);
    PaintWinControlToDIB(back, pic.get(), m - C->Left(), m - C->Top());
    EXPECT_TRUE(MatchesGolden(*pic, "containers", Name + "-" + std::to_string(ppi)));
    // The cell takes the plain pointer before the picture is moved into pics. pics owns the
    // pictures and keeps them alive until the contact sheet is saved.
    cells.push_back({Name, pic.get()});
    pics.push_back(std::move(pic));
  };
  auto panel = [&](TVectorPanelStyle Style, TQuickBorderStyle Border, bool Caption) {
    auto* p = new TVectorPanel(form);
    p->SetParent(back);
    SetDispMetricsTree(p, &metrics);
    // Bounds and font size are multiplied by k here, on top of giving the control its display
    // metrics.
    p->SetBounds(20 * k, 20 * k, 140 * k, 90 * k);
    p->SetColor(0xD8D0C8);
    p->SetStyle(Style);
    p->SetBorderStyle(Border);
    if (Caption) {
      p->QuickFont()->SetSize(9.0f * k);
      p->SetScrollOptions(TQuickScrollBoxOptions{sbScrollChildren, sbCollapsible});
      p->SetCaption("Settings");
    }
    return p;
  };

  SetFancyAnimations(0);
  TVectorPanel* p = panel(psSober, TQuickBorderStyle::bsSingle, true);
  shoot(p, "sober");
  p->SetVMax(200 * k);
  shoot(p, "sober-scroller");
  delete p;

  p = panel(psSoberFocus, TQuickBorderStyle::bsSingle, true);
  p->FocusColor = 0xD08020;
  // Focus is not really given. Writing the final progress directly puts the full ring in the
  // picture without running the fade.
  p->FocusProgress = 1;
  p->Invalidate();
  shoot(p, "focus");
  delete p;

  p = panel(psSober, TQuickBorderStyle::bsSingle, true);
  // Sets up by hand the state in the middle of a collapse, since with animations off a real one
  // would go straight to its end.
  p->ExpandedHeight = p->Height();
  p->CollapseProgress = 0.5f;
  p->Collapsed = true;
  p->UpdateCaptionRect();
  shoot(p, "half-collapsed");
  p->CollapseProgress = 0;
  // Back to the expanded state first, so that SetCollapsed goes through a whole collapse.
  p->Collapsed = false;
  p->SetCollapsed(true);
  shoot(p, "collapsed");
  delete p;

  const struct {
    const char* Name;
    TQuickBorderStyle Style;
  } borders[] = {{"none", TQuickBorderStyle::bsNone},
                 {"single", TQuickBorderStyle::bsSingle},
                 {"opaque-single", TQuickBorderStyle::bsOpaqueSingle},
                 {"double", TQuickBorderStyle::bsDouble}};
  for (const auto& b : borders) {
    p = panel(psSober, b.Style, false);
    p->SetGradColor(0xB8B0A8);
    shoot(p, std::string("border-") + b.Name);
    delete p;
  }
  p = panel(psDefault, TQuickBorderStyle::bsDouble, true);
  shoot(p, "default-style");
  delete p;
  SetFancyAnimations(2);

  auto* c = new TQuickCombo(form);
  c->SetParent(back);
  SetDispMetricsTree(c, &metrics);
  c->SetBounds(20 * k, 20 * k, 160 * k, 22 * k);
  c->QuickFont()->SetSize(9.0f * k);
  for (const char* l : {"Page one", "-", "Page two & more", "-Others", "Page three"}) c->Items->Add(l);
  // Value 1 is "Page two & more", because the separator has no value; the picture so covers an
  // ampersand in the text.
  c->SetValue(1);
  shoot(c, "combo");
  delete c;

  SaveContactSheet("containers", "sheet-" + std::to_string(ppi), cells, 4);
}

INSTANTIATE_TEST_SUITE_P(Ppi, ContainerPictures, ::testing::Values(96, 192));

}  // namespace
