// Labels and bevels: text flags from the options, auto size around the
// alignment, the outside rect, mouse pass-through, and snapshots of every
// label style and bevel look at 96 and 192 PPI.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp_AGG.h"
#include "graphics/QuickFont.h"
#include "ui/CommonQuickControls.h"
#include "ui/support/Golden.h"
#include "vcl/Forms.h"

namespace {
// Fill value for the pixel test in Bevels: a pixel still holding it after a paint counts as
// untouched.
constexpr uint32_t kPoison = 0xA5C3E1F7u;
// 0x3B3731 in hex. A TColor keeps red in the low byte, so the DIB fills in Snapshots pass it
// through SwapRBOpaque first.
constexpr TColor kPanel = 3880753;  // the editor's settings panel

// Stands in for the panel the controls under test sit on. It has no owner; only SetParent ties it
// to the form.
class TRoot : public TExtraQuickCustomControl {
 public:
  explicit TRoot(TWinControl* Parent) : TExtraQuickCustomControl(nullptr) {
    SetBounds(0, 0, 400, 300);
    SetParent(Parent);
    SetColor(kPanel);
  }
};

// Fixture with a fresh form and root for each test. Labels and bevels are created with the form as
// owner and the root as parent, so a test may leave them undeleted; TearDown deletes the form.
class Labels : public ::testing::Test {
 protected:
  void SetUp() override {
    // find() returning 0 means the folder already begins with the binary directory and is kept;
    // anything else is replaced, with the trailing slash added.
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    // The factory is global and outlives the fixture, so only the first test to find it empty
    // loads it.
    if (!VectorFactory) LoadVectorFactory();
    InitQuickFonts();
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
    root = new TRoot(form);
    m192.SetPPI(192);
  }
  void TearDown() override {
    delete form;
    FreeScratchDIBs();
  }
  // A label at (100, 20) with a named font.
  TQuickLabel* Make(const String& Caption, TQuickLabelOptions Options, TAlignment Alignment = taLeftJustify) {
    auto* l = new TQuickLabel(form);
    l->SetBounds(100, 20, 64, 16);
    l->SetParent(root);
    // Options and alignment go in before the caption and font, so the first auto size already
    // knows which edge to hold. As NewLabelAndItsFirstFontName shows, a caption without a font
    // name does not resize; here the size changes once SetName runs.
    l->SetOptions(Options);
    l->SetAlignment(Alignment);
    l->SetCaption(Caption);
    l->QuickFont()->SetName("P_Normal");
    l->QuickFont()->SetColor(0x00E0E0E0);
    return l;
  }
  // Measures with the label's own font, so the result follows its current height and scale. The
  // height is dropped; tests that need it call MeasureText directly with the same flags.
  static Integer TextWidth(TQuickLabel* L, const String& Text) {
    Integer w = 0, h = 0;
    L->QuickFont()->MeasureText(Text, w, h, 0x308000);
    return w;
  }
  TForm* form = nullptr;
  TRoot* root = nullptr;
  // SetDispMetricsTree is given a pointer to this member. As part of the fixture it is still alive
  // when TearDown deletes the form.
  TDispMetrics m192;
};

std::unique_ptr<TDIB> Poisoned(Integer W, Integer H) {
  std::unique_ptr<TDIB> d(TDIB::CreateSized(W, H, 32, true));
  // Writes through GetPixelAddress pixel by pixel, so nothing is assumed about row order or
  // padding.
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) *reinterpret_cast<uint32_t*>(d->GetPixelAddress(x, y)) = kPoison;
  return d;
}
}  // namespace

TEST_F(Labels, NewLabelAndItsFirstFontName) {
  auto* l = new TQuickLabel(form);
  l->SetParent(root);
  EXPECT_EQ(l->Width(), 64);
  EXPECT_EQ(l->Height(), 16);
  EXPECT_EQ(l->Options, TQuickLabelOptions{loAutoSize});
  EXPECT_EQ(l->TextFlags, 0x8000);
  EXPECT_EQ(l->TextAlpha, 272);
  EXPECT_TRUE(l->GetSolid());
  EXPECT_TRUE(l->GetNoFlicker());
  l->SetCaption("Acceleration");
  EXPECT_EQ(l->Width(), 64) << "no font name yet";
  l->QuickFont()->SetName("P_Normal");
  Integer w = 0, h = 0;
  l->QuickFont()->MeasureText("Acceleration", w, h, 0x308000);
  // Without this guard a font that failed to load could measure zero and make the size comparison
  // below meaningless.
  ASSERT_GT(w, 0);
  EXPECT_EQ(l->Width(), w);
  EXPECT_EQ(l->Height(), h);
}

TEST_F(Labels, TextFlagsFollowOptionsAndAlignment) {
  struct Case {
    TQuickLabelOptions options;
    TAlignment alignment;
    Integer flags;
    // Differs from the input only in the last case, where loHCenter turns right into centre. That
    // also cancels loKeepInside, so the flags are 0x8002 and not 0x2008002.
    TAlignment alignmentAfter;
  } cases[] = {
      {{}, taLeftJustify, 0x8000, taLeftJustify},
      {{}, taRightJustify, 0x8001, taRightJustify},
      {{}, taCenter, 0x8002, taCenter},
      {{loWordWrap, loEndEllipsis, loPathEllipsis}, taLeftJustify, 0x8000 | 0x800 | 0x40 | 0x100, taLeftJustify},
      {{loVCenter}, taLeftJustify, 0x8018, taLeftJustify},
      {{loVCenter, loVCenterUpper}, taLeftJustify, 0x8020, taLeftJustify},  // the upper centre wins
      {{loKeepInside}, taRightJustify, 0x2008001, taRightJustify},
      {{loKeepInside}, taCenter, 0x8002, taCenter},  // never for centred text
      {{loHCenter, loKeepInside}, taRightJustify, 0x8002, taCenter},
  };
  for (const Case& c : cases) {
    TQuickLabel* l = Make("", {});
    // Alignment comes before options here, so the flags are checked after SetOptions has had the
    // last word on both.
    l->SetAlignment(c.alignment);
    l->SetOptions(c.options);
    // c is a reference into the array, so subtracting the array's start gives the case index for
    // the message.
    EXPECT_EQ(l->TextFlags, c.flags) << "case " << (&c - cases);
    EXPECT_EQ(l->Alignment, c.alignmentAfter) << "case " << (&c - cases);
    delete l;
  }
}

TEST_F(Labels, CentringOverridesAlignmentWhileSet) {
  TQuickLabel* l = Make("x", {}, taRightJustify);
  l->SetOptions(TQuickLabelOptions{loHCenter});  // after an alignment
  EXPECT_EQ(l->Alignment, taCenter);
  l->SetAlignment(taLeftJustify);  // before the next options
  EXPECT_EQ(l->Alignment, taCenter);
  // The low two bits of TextFlags carry the alignment: 0 left, 1 right, 2 centre, as in the table
  // of the test above.
  EXPECT_EQ(l->TextFlags & 3, 2);
  // Dropping loHCenter makes SetAlignment effective again. What the alignment is between these two
  // calls is left unchecked.
  l->SetOptions(TQuickLabelOptions{});
  l->SetAlignment(taRightJustify);
  EXPECT_EQ(l->Alignment, taRightJustify);
}

TEST_F(Labels, AutoWidthGrowsAwayFromTheAlignment) {
  // Input: a label at x 100, width 64, whose caption grows from "ab" to a
  // long text; the anchored edge stays, centred text splits the difference.
  struct Case {
    TAlignment alignment;
    const char* name;
  } cases[] = {{taLeftJustify, "left"}, {taRightJustify, "right"}, {taCenter, "centre"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQuickLabel* l = Make("ab", {loAutoWidth}, c.alignment);
    EXPECT_EQ(l->Height(), 16) << "auto width keeps the height";
    // Taken after Make has already fitted the label to "ab", so the starting edges are those of
    // the fitted label and not 100 and 164.
    const Integer w0 = l->Width(), left0 = l->Left(), right0 = left0 + w0;
    l->SetCaption("ab, a longer caption");
    const Integer w1 = TextWidth(l, "ab, a longer caption");
    ASSERT_GT(w1, w0);
    EXPECT_EQ(l->Width(), w1);
    switch (c.alignment) {
      case taLeftJustify: EXPECT_EQ(l->Left(), left0); break;
      case taRightJustify: EXPECT_EQ(l->Left() + l->Width(), right0); break;
      case taCenter: EXPECT_EQ(l->Left(), left0 - (w1 - w0) / 2); break;
    }
    delete l;
  }
  // An odd difference: the extra pixel goes to the right.
  TQuickLabel* l = Make("", {loAutoWidth}, taCenter);
  // The label is put at 100 to 110 while left-aligned, then centred again. The checks below use
  // those two edges as the start, so the empty label has to keep its ten pixels until the caption
  // arrives.
  l->SetAlignment(taLeftJustify);
  l->SetBounds(100, 20, 10, 16);
  l->SetAlignment(taCenter);
  l->SetCaption("abc");
  const Integer w = TextWidth(l, "abc");
  // With a text 31 wide the growth is 21: the left edge moves 10 to 90 and the right edge 11 to
  // 121. An even growth moves both edges equally.
  EXPECT_EQ(l->Left(), 100 - (w - 10) / 2);
  EXPECT_EQ(l->Left() + l->Width() - 110, (w - 10) - (w - 10) / 2);
}

TEST_F(Labels, OutsideRect) {
  TQuickLabel* empty = Make("", {loAutoWidth});
  // The rect is in the label's own coordinates: the label stands at x 100, yet its left side is
  // expected at -1.
  EXPECT_EQ(empty->OutsideRect, (TRect{-1, 0, empty->Width() + 1, 16}));
  TQuickLabel* fixed = Make("some text that is long", {});
  EXPECT_EQ(fixed->OutsideRect, (TRect{-1, 0, 65, 16})) << "without auto size: the bounds and a pixel aside";
  // Transparent auto-sized text: the measured box only; opaque: it covers the bounds too.
  TQuickLabel* t = Make("Wg", {loAutoSize, loTransparent, loNoMoveUp});
  TQuickLabel* o = Make("Wg", {loAutoSize, loNoMoveUp});
  EXPECT_LE(o->OutsideRect.Left, 0);
  EXPECT_LE(o->OutsideRect.Top, 0);
  EXPECT_GE(o->OutsideRect.Right, o->Width());
  EXPECT_GE(o->OutsideRect.Bottom, o->Height());
  EXPECT_GT(t->OutsideRect.Right, t->OutsideRect.Left);
  TRect r;
  t->GetRect_Outside(r);
  EXPECT_EQ(r, t->OutsideRect);
  // Shown disabled: a row more at the bottom for the engraving.
  TQuickLabel* d = Make("Wg", {loAutoSize, loTransparent, loNoMoveUp, loShowDisabled});
  EXPECT_EQ(d->Height(), t->Height() + 1);
  EXPECT_EQ(d->OutsideRect.Bottom, t->OutsideRect.Bottom + 1);
}

TEST_F(Labels, EngravedRowIsAddedToTheMeasuredHeightOnly) {
  // Each case runs the auto size again and again: caption, alignment and
  // font changes; only a measured height gets the engraving's extra row.
  struct Case {
    TQuickLabelOptions options;
    bool measured;
  } cases[] = {{{loAutoWidth, loShowDisabled}, false}, {{loAutoSize, loShowDisabled}, true},
               {{loAutoSize, loAutoWidth, loShowDisabled}, true}};
  for (const Case& c : cases) {
    TQuickLabel* l = Make("Wg", c.options, taRightJustify);
    Integer w = 0, h = 0;
    l->QuickFont()->MeasureText("Wg", w, h, 0x308000);
    // Make gives a height of 16, which stays when only the width is automatic. With loAutoSize the
    // height is the measured one plus one row, whether or not loAutoWidth is set too.
    const Integer want = c.measured ? h + 1 : 16;
    EXPECT_EQ(l->Height(), want) << "case " << (&c - cases);
    // An extra row added to the current height instead of a freshly measured one would pile up
    // over these repeated passes and show in the last check.
    for (const char* text : {"Wg!", "Wg", "Wgx"}) l->SetCaption(text);
    l->SetAlignment(taCenter);
    const Single size = l->QuickFont()->Height();
    // The font height goes up and back, so the final measurement uses the same size as the first
    // and the expected height still holds.
    l->QuickFont()->SetHeight(size + 1);
    l->QuickFont()->SetHeight(size);
    l->AdjustBounds();
    EXPECT_EQ(l->Height(), want) << "case " << (&c - cases);
    delete l;
  }
}

TEST_F(Labels, NoClicksLetsTheMouseThrough) {
  TQuickLabel* l = Make("x", {loNoClicks, loTransparent});
  EXPECT_FALSE(l->GetSolid());
  EXPECT_TRUE(l->GetTransparent());
  // The point lies one pixel inside the label, in the root's coordinates. The label is the root's
  // only child, so passing through it finds nothing.
  EXPECT_EQ(root->ControlAtPos(TPoint{l->Left() + 1, l->Top() + 1}, false), nullptr);
  l->SetOptions(TQuickLabelOptions{});
  EXPECT_EQ(root->ControlAtPos(TPoint{l->Left() + 1, l->Top() + 1}, false), l);
  EXPECT_FALSE(l->GetTransparent());
}

TEST_F(Labels, ScalingKeepsTheAutoOptions) {
  TQuickLabel* l = Make("Speed", {loAutoWidth, loVCenter}, taRightJustify);
  l->ChangeScale(2, 1);
  EXPECT_EQ(l->Options, (TQuickLabelOptions{loAutoWidth, loVCenter}));
  // The height is not automatic here and simply doubles from 16. The width is measured again in
  // the scaled font, which need not be exactly twice the old width.
  EXPECT_EQ(l->Height(), 32);
  EXPECT_EQ(l->Width(), TextWidth(l, "Speed")) << "the caption's width in the scaled font";
}

TEST_F(Labels, Bevels) {
  // Indexed by the style's numeric value, so the order must match TVectorBevelStyle.
  const char* const names[] = {"Single", "OpaqueSingle", "Plain", "ShadowSplit_Up", "ShadowSplit_Down",
                               "PlainRounded", "OpaqueDouble", "OpaqueDoubleRounded", "OpaqueSingleRounded",
                               "PlainRoundedTop", "PlainRoundedBottom", "PlainRoundedGradient"};
  auto* b = new TVectorBevel(form);
  b->SetParent(root);
  b->SetBounds(10, 10, 40, 12);
  b->SetColor(0x0030A0E0);
  EXPECT_EQ(b->Style, VB_OpaqueSingle);
  EXPECT_TRUE(b->GetTransparent());
  EXPECT_FALSE(b->GetSolid());
  EXPECT_EQ(root->ControlAtPos(TPoint{20, 15}, false), nullptr) << "a bevel takes no clicks";
  // Counts down to zero inclusive, which needs a signed counter.
  for (Integer s = VB_PlainRoundedGradient; s >= 0; --s) {
    b->SetStyle((TVectorBevelStyle)s);
    // Only the plain style is opaque. It therefore has to fill its whole rectangle, which the 40 *
    // 12 check below confirms.
    EXPECT_EQ(b->GetTransparent(), s != VB_Plain) << names[s];
    auto pic = Poisoned(40, 12);
    // Painted at the picture's origin, not at the bevel's own position of (10, 10), so the 40 by
    // 12 picture matches it exactly.
    PaintControlToDIB(b, pic.get(), 0, 0);
    Integer changed = 0;
    for (Integer y = 0; y < 12; ++y)
      for (Integer x = 0; x < 40; ++x) changed += *reinterpret_cast<uint32_t*>(pic->GetPixelAddress(x, y)) != kPoison;
    // The single style is expected to paint nothing at all.
    if (s == VB_Single) {
      EXPECT_EQ(changed, 0) << names[s];
    } else {
      EXPECT_GT(changed, 0) << names[s];
    }
    if (s == VB_Plain) {
      EXPECT_EQ(changed, 40 * 12);
    }
  }
}

TEST_F(Labels, Snapshots) {
  struct LabelCase {
    const char* name;
    TQuickLabelStyle style;
    TQuickLabelOptions options;
    TAlignment alignment;
  } labels[] = {
      {"Square", QL_Square, {loAutoSize}, taLeftJustify},
      {"Rounded", QL_Rounded, {loAutoSize}, taLeftJustify},
      {"RoundedTop", QL_RoundedTop, {loAutoSize}, taLeftJustify},
      {"RoundedBottom", QL_RoundedBottom, {loAutoSize}, taLeftJustify},
      {"RoundedSubtle", QL_RoundedSubtle, {loAutoSize}, taLeftJustify},
      {"ShowDisabled", QL_Rounded, {loAutoSize, loShowDisabled}, taLeftJustify},
      {"SliderLabel", QL_Square, {loAutoWidth, loVCenter, loTransparent, loNoClicks, loNoMoveUp}, taRightJustify},
      {"TitleLabel", QL_Square, {loVCenterUpper, loTransparent, loNoClicks, loNoMoveUp}, taCenter},
  };
  // Looked up by style number as in Bevels; the names also become part of the golden names, so
  // changing one changes which picture is compared.
  const char* const bevels[] = {"Single", "OpaqueSingle", "Plain", "ShadowSplit_Up", "ShadowSplit_Down",
                                "PlainRounded", "OpaqueDouble", "OpaqueDoubleRounded", "OpaqueSingleRounded",
                                "PlainRoundedTop", "PlainRoundedBottom", "PlainRoundedGradient"};
  for (Integer ppi : {96, 192}) {
    // Bounds, font height and picture size are multiplied by this factor by hand, in addition to
    // the metrics set on the tree.
    const Integer k = ppi / 96;
    SetDispMetricsTree(root, ppi == 96 ? GetDispMetrics96() : &m192);
    // Owns the pictures until the contact sheet is saved, because the cells hold only raw pointers
    // to them.
    std::vector<std::unique_ptr<TDIB>> pics;
    std::vector<TContactCell> cells;
    for (const LabelCase& c : labels) {
      auto* l = new TQuickLabel(form);
      l->SetParent(root);
      l->SetBounds(8 * k, 6 * k, 90 * k, 20 * k);
      l->SetColor(0x00705848);
      l->SetStyle(c.style);
      l->SetOptions(c.options);
      l->SetAlignment(c.alignment);
      l->QuickFont()->SetName("P_Normal");
      l->QuickFont()->SetHeight(13.0f * k);
      l->QuickFont()->SetColor(0x00E8E8E8);
      l->SetCaption("X smoothing");
      std::unique_ptr<TDIB> pic(TDIB::CreateSized(106 * k, 32 * k, 32, true));
      // The panel colour goes in first so that transparent labels show it behind their text.
      pic->FillRect(pic->GetBoundsRect(), SwapRBOpaque(kPanel), 256);
      // Uses the position the label has after auto size, so a shift caused by right or centre
      // alignment is visible in the snapshot.
      PaintControlToDIB(l, pic.get(), l->Left(), l->Top());
      const std::string name = std::string("label-") + c.name + "-" + std::to_string(ppi);
      EXPECT_TRUE(MatchesGolden(*pic, "labels", name));
      cells.push_back({c.name, pic.get()});
      // Moving the unique_ptr does not move the DIB, so the pointer just stored in the cell stays
      // valid.
      pics.push_back(std::move(pic));
      delete l;
    }
    for (Integer s = 0; s <= VB_PlainRoundedGradient; ++s) {
      auto* b = new TVectorBevel(form);
      b->SetParent(root);
      // The two split shadows get a box 10 high instead of 24, before scaling.
      const bool line = s == VB_ShadowSplit_Up || s == VB_ShadowSplit_Down;
      b->SetBounds(0, 0, 90 * k, (line ? 10 : 24) * k);
      b->SetColor(0x00F0B040);
      b->SetStyle((TVectorBevelStyle)s);
      std::unique_ptr<TDIB> pic(TDIB::CreateSized(106 * k, 32 * k, 32, true));
      pic->FillRect(pic->GetBoundsRect(), SwapRBOpaque(kPanel), 256);
      // Centres a full-size bevel: 90 by 24 in a picture of 106 by 32 leaves 8 at each side and 4
      // above and below. The 10-high ones keep the same top.
      PaintControlToDIB(b, pic.get(), 8 * k, 4 * k);
      const std::string name = std::string("bevel-") + bevels[s] + "-" + std::to_string(ppi);
      EXPECT_TRUE(MatchesGolden(*pic, "labels", name));
      cells.push_back({std::string("bevel ") + bevels[s], pic.get()});
      pics.push_back(std::move(pic));
      delete b;
    }
    SaveContactSheet("labels", "labels-" + std::to_string(ppi), cells, 4);
  }
}
