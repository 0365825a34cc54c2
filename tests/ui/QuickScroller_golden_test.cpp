// Pictures of the scroller at 96 and 192 PPI: every style in both
// orientations with the default, transparent and sober buttons, and a page
// indicator, an elastic end and a selection; with a labelled contact sheet.
#include <memory>
#include <string>
#include <vector>

#include "ui/support/Golden.h"
#include "ui/support/ScrollerTestEnv.h"

namespace {

class ScrollerPictures : public ScrollerEnv,
                         public ::testing::WithParamInterface<Integer> {};

const char* const kStyleNames[] = {"default", "simple",    "simpleopaque", "simpletransparent",
                                   "sober",   "soberopaque", "arrowends",  "roundedends"};

struct TButtons {
  const char* Name;
  TBtnFrameStyle Style;
};
const TButtons kButtons[] = {{"flat", FS_VekFlat2}, {"transparent", FS_Transparent}, {"sober", FS_Sober}};

TEST_P(ScrollerPictures, StylesOrientationsAndButtons) {
  const Integer ppi = GetParam();
  TDispMetrics metrics;
  metrics.SetPPI(ppi, ppi);
  const Integer k = ppi / 96;
  std::vector<std::unique_ptr<TDIB>> pics;
  std::vector<TContactCell> cells;
  auto shoot = [&](TQuickScroller* S, const std::string& Name) {
    Pump();
    auto pic = std::make_unique<TDIB>(S->Width(), S->Height(), 32, false);
    PaintWinControlToDIB(back, pic.get(), -S->Left(), -S->Top());
    EXPECT_TRUE(MatchesGolden(*pic, "scroller", Name + "-" + std::to_string(ppi)));
    cells.push_back({Name, pic.get()});
    pics.push_back(std::move(pic));
  };
  auto make = [&](bool Vertical, TNumBarOptions Options) {
    TQuickScroller* s = Make(TRect{10, 10, 10 + (Vertical ? 20 : 160), 10 + (Vertical ? 120 : 20)}, Options);
    SetDispMetricsTree(s, &metrics);
    if (Vertical) s->SetOrientation(trVertical);
    if (k != 1) s->ScaleBy(k, 1);
    s->SetColor(0xB0A8A0);
    s->SetPositionEx(false, 0, 30);
    return s;
  };
  for (const TButtons& b : kButtons)
    for (Integer style = ssDefault; style <= ssRoundedEnds; ++style)
      for (bool vertical : {false, true}) {
        TQuickScroller* s = make(vertical, TNumBarOptions{nbSlideKnob});
        s->SetBtnStyle(b.Style);
        s->SetStyle((TQuickScrollerStyle)style);
        shoot(s, std::string(kStyleNames[style]) + "-" + b.Name + (vertical ? "-v" : "-h"));
        delete s;
      }

  // A page indicator: five pages as dots.
  TQuickScroller* s = make(false, TNumBarOptions{nbHideArrows, nbPages});
  s->SetBounds(10, 10, 100 * k, 20 * k);
  s->PageSize = 25;
  s->SetBtnStyle(FS_Transparent);
  s->SetStyle(ssSimple);
  s->SetPositionEx(false, 0, 50);
  shoot(s, "pages");
  delete s;

  // An elastic end: pulled beyond MoveMax, the thumb is pressed against the end.
  s = make(false, TNumBarOptions{nbHideArrows, nbSlideKnob, nbElastic});
  s->SetMoveRange(80, 0);
  s->SetPositionEx(false, 0, 100);
  s->SetBtnStyle(FS_Sober);
  s->SetStyle(ssSober);
  shoot(s, "elastic");
  delete s;

  // A selection from 20 to 60 with its edge grips.
  s = make(false, TNumBarOptions{nbCanSelect});
  s->SetBtnStyle(FS_Sober);
  s->SetStyle(ssSoberOpaque);
  s->SetSelRange(false, 0, 60, 20);
  s->Thumb->FXLevel = FXFull;  // lit: the grips show
  shoot(s, "selection");
  delete s;

  SaveContactSheet("scroller", "sheet-" + std::to_string(ppi), cells, 6);
}

INSTANTIATE_TEST_SUITE_P(Ppi, ScrollerPictures, ::testing::Values(96, 192));

}  // namespace
