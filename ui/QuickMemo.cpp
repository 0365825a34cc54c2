// The memo's state, text, layout and character geometry.
#include "ui/QuickMemo.h"

#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/WinTools.h"
#include "vcl/SysUtils.h"
#include "win/WinClock.h"

char16_t PasswordMaskChar = u'\u2605';

namespace {

struct TMemoUnit {
  TMemoUnit() {
    if (!SameText(UIFontFileName, "segoeui")) PasswordMaskChar = u'*';
  }
} g_memoUnit;

constexpr char16_t CR = u'\r';
constexpr Integer Far = 0x1FFFFFFF;


}  // namespace

char16_t FoldAccent(char16_t C) {
  if (C >= u'a' && C <= u'z') return char16_t(C - 32);
  if (C == 0x160 || C == 0x161) return u'S';
  if (C == 0x178) return u'Y';
  if (C < 0xC0 || C > 0xFF || C == 0xD7 || C == 0xF7) return C;
  // Latin-1 letters from U+00C0, upper and lower half alike.
  static const char Base[] = "AAAAAAACEEEEIIIIDNOOOOO_OUUUUYTS";
  const char b = Base[(C - 0xC0) & 0x1F];
  if (C == 0xFF) return u'Y';
  if (C == 0xDF) return u'S';
  return b == '_' ? C : char16_t(b);
}

// ---- creation

TQuickCustomMemo::TQuickCustomMemo(TComponent* AOwner) : TVectorPanel(AOwner) {
  QuickFont();
  SetFlags(Flags | qcfNoFlicker | qcfTouchTarget);
  SetScrollOptions(TQuickScrollBoxOptions{sbPan});
  OnAdjustScroller = TAdjustScrollerEvent(this, &TQuickCustomMemo::AdjustScroller);
  Undo.Caret = NoUndo;
  SetSelColor(SelColor);
  UpdateTextFlags();
  ApplyTouch();
  SetCursor(crIBeam);
}

TQuickCustomMemo::~TQuickCustomMemo() {
  AnimTimerRemove(AnimMethod<&TQuickCustomMemo::BlinkStep>(this));
  delete EditMenu;
  EditMenu = nullptr;
}

TQuickMemo::TQuickMemo(TComponent* AOwner) : TQuickCustomMemo(AOwner) {
  SetOptions(TQuickMemoOptions{qmWordBreak});
}

TQuickEdit::TQuickEdit(TComponent* AOwner) : TQuickCustomMemo(AOwner) { SetScrollerSize(3, 0); }

void TQuickCustomMemo::CreateWindowHandle(const TCreateParams& Params) {
  TVectorPanel::CreateWindowHandle(Params);
  UpdateLineHeight();
  Relayout();
  UpdateCaret();
}

void TQuickCustomMemo::Loaded() {
  TVectorPanel::Loaded();
  UpdateYOffset();
}

// ---- properties

String TQuickCustomMemo::Text() const { return Utf16ToUtf8(Current.Text); }

void TQuickCustomMemo::SetText(const String& Value) { SetTextW(Utf8ToUtf16(Value)); }

std::u16string TQuickCustomMemo::Normalise(std::u16string S) const {
  std::u16string r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    char16_t c = S[i];
    if (c == CR && i + 1 < S.size() && S[i + 1] == u'\n') ++i;
    else if (c == u'\n') c = CR;
    if (c == CR && SingleLine()) c = u' ';
    r.push_back(c);
  }
  return r;
}

void TQuickCustomMemo::SetTextW(const std::u16string& Value) {
  BeginUpdate();
  Current.Text = Normalise(Value);
  Current.SelAnchor = Current.SelEnd = -1;
  const Integer len = (Integer)Current.Text.size();
  Current.Caret = SingleLine() ? len : std::min(Current.Caret, len);
  EndUpdate();
  Undo = TQuickMemoStrings{};
  Undo.Caret = NoUndo;
}

void TQuickCustomMemo::EndUpdate() {
  if (UpdateCount > 0) --UpdateCount;
  if (UpdateCount > 0) return;
  Relayout();
  UpdateCaret();
  Invalidate();
  if (OnChange) OnChange(this);
}

void TQuickCustomMemo::SetAccessMode(TQuickMemoAccessMode Value) {
  AccessMode = Value;
  SetMode(Value);
}

void TQuickCustomMemo::SetAlignment(TAlignment Value) {
  if (Alignment == Value) return;
  Alignment = Value;
  UpdateTextFlags();
}

void TQuickCustomMemo::SetOptions(TQuickMemoOptions Value) {
  if (Options == Value) return;
  Options = Value;
  UpdateTextFlags();
  Invalidate();
}

void TQuickCustomMemo::SetSelColor(Cardinal Value) {
  SelColor = Value;
  FocusColor = BlendColors(SwapRB(TColor(Value & 0xFFFFFF)), Color(), 160);
  Invalidate();
}

void TQuickCustomMemo::UpdateTextFlags() {
  Integer f = 0x8000;
  if (Alignment == taRightJustify) f = 0x8001;
  else if (Alignment == taCenter) f = 0x8002;
  if (SingleLine()) {
    f += 0x18;
  } else {
    if (Options.Contains(qmWordBreak)) f += 0x800;
    else if (Options.Contains(qmCharBreak)) f += 0x400;
    if ((Options.Contains(qmWordBreak) || Options.Contains(qmCharBreak)) && Options.Contains(qmFillWidth) &&
        !Editing())
      f += 0x6000;
  }
  if (Editing()) f += 0x4000000;
  TextFlags = f;
  UpdateLineHeight();
  Relayout();
  UpdateCaret();
}

void TQuickCustomMemo::UpdateLineHeight() {
  LineHeight = std::max((Integer)std::lrint(QuickFont()->GetLineHeight()), 1);
  CaretWidth = std::max(LineHeight / 20.0f, (Single)GetControlDispMetrics(this)->LineWidth);
  if (SingleLine() && HandleAllocated()) LineHeight = std::max(1, Height() - 2 * YMargin);
  BlockHeight = std::max(4 * LineHeight, 4);
}

void TQuickCustomMemo::UpdateYOffset() {
  if (!Options.Contains(qmAutoYOffset) || SingleLine()) return;
  const Integer lh = (Integer)std::lrint(QuickFont()->GetLineHeight());
  QuickFont()->YOffset = std::floor((QuickFont()->GetCenteredLineHeight() - lh) / 2.0);
}

void TQuickCustomMemo::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const bool sized = AWidth != Width() || AHeight != Height();
  TVectorPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!sized) return;
  UpdateLineHeight();
  Relayout();
  UpdateCaret();
}

void TQuickCustomMemo::ChangeScale(Integer M, Integer D) {
  TVectorPanel::ChangeScale(M, D);
  XMargin = MulDiv(XMargin, M, D);
  YMargin = MulDiv(YMargin, M, D);
  UpdateLineHeight();
  Relayout();
}

void TQuickCustomMemo::AdjustScroller(TObject*, TQuickScrollBoxScroller* Scroller) {
  if (Scroller == Scrollers[1]) {
    Scroller->SetLineSize(LineHeight);
    Scroller->SetPageSize(8 * LineHeight);
  }
  // A field without scroll bars still scrolls to its caret.
  if (ScrollerSizes[Scroller == Scrollers[1] ? 1 : 0] <= 0) Scroller->SetVisible(false);
}

// ---- display text and layout

std::u16string TQuickCustomMemo::DisplayText(bool ForPaint) {
  std::u16string s = Current.Text;
  if (Options.Contains(qmPassword)) {
    for (char16_t& c : s)
      if (c > u' ') c = PasswordMaskChar;
  } else if (SingleLine() && Options.Contains(qmNumerical) && ForPaint) {
    const String t = Utf16ToUtf8(s);
    const Extended v = StrToFloatDef(t, NAN);
    const size_t d = s.find((char16_t)FormatSettings.DecimalSeparator);
    if (!std::isnan(v) && d != std::u16string::npos) s.insert(d, 1, u'\uE5A0');
  }
  if (ForPaint && OnGetDisplayText) OnGetDisplayText(this, s);
  s.push_back(CR);
  return s;
}

void TQuickCustomMemo::Relayout() {
  if (!HandleAllocated()) return;
  const std::u16string s = DisplayText(false);
  CharPositions.assign(s.size() + 1, TQFCharPos{0, 0, 0});
  const bool wrapping = (TextFlags & 0xC00) != 0;
  const Integer w = Width(), h = Height();
  LayoutRect = TRect{XMargin, YMargin, std::max(w - XMargin, XMargin + ScrollerSizes[1] + 32), Far};
  if (SingleLine() || !wrapping) {
    LayoutRect.Right = Far;
    LayoutRect.Bottom = h - YMargin;
  }
  TQFRect box;
  Integer textBottom = 0;
  for (Integer pass = 0; pass < 2; ++pass) {
    box = TQFRect{(Double)LayoutRect.Left, (Double)LayoutRect.Top, (Double)LayoutRect.Right,
                  (Double)LayoutRect.Bottom};
    QuickFont()->GetCharPositions(s, CharPositions.data(), box, TextFlags + 0x100000);
    // The last character is the closing CR: its line's bottom ends the text.
    textBottom = (Integer)std::lrint(CharPositions[s.size() - 1].Top) + LineHeight;
    if (Mode != qmFull) textBottom = std::min(textBottom, LayoutRect.Bottom);
    if (!wrapping || SingleLine() || pass == 1 || textBottom + YMargin <= h) break;
    LayoutRect.Right = std::max(LayoutRect.Right - ScrollerSizes[1], LayoutRect.Left + 1);
  }
  // The last entry: the end of the text.
  CharPositions[s.size()] = CharPositions[s.size() - 1];
  // The panel's maxima are the scrollable distances beyond the client area.
  SetHMax(wrapping && !SingleLine() ? -1
                                   : std::max(0, (Integer)std::lrint(box.Right + 0.5) + XMargin - w));
  SetVMax(SingleLine() ? -1 : std::max(0, textBottom + YMargin - h));
  Blocks.clear();
  if (!(TextFlags & 0x38)) {
    BlockHeight = std::max(4 * LineHeight, 4);
    const Integer top = LayoutRect.Top;
    const Integer count = std::max((Integer)std::lrint((textBottom - top) / (double)BlockHeight), 1);
    Blocks.resize((size_t)count);
    Blocks[0] = TBlockCache{0, 1, {}};
    char16_t last[3] = {0, 0, 0};
    Integer next = 1;
    for (size_t i = 0; i < s.size() && next < count; ++i) {
      const Single rel = CharPositions[i].Top - (Single)top;
      while (next < count && (Integer)std::lrint(rel / BlockHeight) >= next) {
        TBlockCache& b = Blocks[(size_t)next++];
        b.Top = rel;
        b.First = (Integer)i + 1;
        for (Integer r = 1; r <= 2; ++r)
          if (last[r]) b.Prefix.push_back(last[r]);
      }
      if (const Integer r = PrivateGlyphRange(s[i])) last[r] = s[i];
    }
    // Blocks no character reaches start at the end of the text.
    for (; next < count; ++next) Blocks[(size_t)next] = TBlockCache{(Single)(textBottom - top), (Integer)s.size() + 1, {}};
  }
}

void TQuickCustomMemo::DisplayTextRange(Integer ClipTop, Integer ClipBottom, std::u16string& Text, Single& Top) {
  Text = DisplayText(true);
  if (Blocks.empty()) return;
  const Integer n = (Integer)Blocks.size();
  const Integer j0 = std::min(n - 1, (Integer)std::lrint((ClipTop - LineHeight) / (double)BlockHeight));
  size_t first = 0;
  std::u16string prefix;
  if (j0 >= 0) {
    Top += Blocks[(size_t)j0].Top;
    first = (size_t)Blocks[(size_t)j0].First - 1;
    prefix = Blocks[(size_t)j0].Prefix;
  }
  const Integer j1 = (Integer)std::lrint((ClipBottom + LineHeight) / (double)BlockHeight) + 1;
  size_t last = j1 < n ? (size_t)Blocks[(size_t)j1].First - 1 : Text.size();
  first = std::min(first, Text.size());
  last = std::clamp(last, first, Text.size());
  Text = prefix + Text.substr(first, last - first);
}

// ---- geometry

TQFCharPos TQuickCustomMemo::CharPos(Integer Index) const {
  const Integer len = (Integer)Current.Text.size();
  Index = std::max(Index, 0);
  TQFCharPos p;
  if (len == 0 || (Integer)CharPositions.size() < len + 1) {
    p = TQFCharPos{(Single)XMargin, (Single)XMargin, (Single)YMargin};
    if (len > 0 && !CharPositions.empty()) p = CharPositions[(size_t)std::min(Index, (Integer)CharPositions.size() - 1)];
  } else if (Index < len) {
    p = CharPositions[(size_t)Index];
  } else {
    const TQFCharPos& e = CharPositions[(size_t)len - 1];
    p = TQFCharPos{e.Right, e.Right, e.Top};
  }
  if (SingleLine()) p.Top = (Single)YMargin;
  return p;
}

Integer TQuickCustomMemo::CharAtPoint(Single Y, Single X) const {
  const Integer len = (Integer)Current.Text.size();
  if (CharPositions.size() < (size_t)len + 1) return 0;
  if (SingleLine()) Y = (Single)(YMargin + LineHeight / 2);
  // Positions 0..len: the text and its closing CR.
  Integer k = len;
  while (k > 0 && CharPositions[(size_t)k].Top > Y) --k;
  const Single top = CharPositions[(size_t)k].Top;
  Integer idx = (k < len && Current.Text[(size_t)k] == CR) || k == len ? k : k + 1;
  if (idx > k && X <= (CharPositions[(size_t)k].Left + CharPositions[(size_t)k].Right) / 2) idx = k;
  while (idx > 0 && CharPositions[(size_t)idx - 1].Top == top &&
         X <= (CharPositions[(size_t)idx - 1].Left + CharPositions[(size_t)idx - 1].Right) / 2)
    --idx;
  return SafeIndex(std::clamp(idx, 0, len), -1);
}

Integer TQuickCustomMemo::CharAtClient(TPoint P) const {
  return CharAtPoint((Single)(P.Y + Positions[1]), (Single)(P.X + Positions[0]));
}

Integer TQuickCustomMemo::SafeIndex(Integer I, Integer Dir) const {
  const std::u16string& t = Current.Text;
  I = std::clamp(I, 0, (Integer)t.size());
  if (I > 0 && I < (Integer)t.size() && IsLow(t[(size_t)I]) && IsHigh(t[(size_t)I - 1])) I += Dir < 0 ? -1 : 1;
  return I;
}

void TQuickCustomMemo::WordBoundary(Integer& Pos, Integer Dir, bool Lines) const {
  const std::u16string& t = Current.Text;
  const Integer len = (Integer)t.size();
  Integer p = std::clamp(Pos, 0, len);
  auto at = [&](Integer I) { return t[(size_t)I]; };
  if (Lines) {
    if (Dir < 0) {
      while (p > 0 && at(p - 1) == CR) --p;
      while (p > 0 && at(p - 1) != CR) --p;
    } else {
      while (p < len && at(p) == CR) ++p;
      while (p < len && at(p) != CR) ++p;
    }
  } else {
    auto word = [&](Integer I) {
      const char16_t c = FoldAccent(at(I));
      return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
    };
    if (Dir < 0) {
      while (p > 0 && !word(p - 1)) --p;
      while (p > 0 && word(p - 1)) --p;
    } else {
      while (p < len && !word(p) && at(p) == CR) ++p;
      while (p < len && word(p)) ++p;
      while (p < len && !word(p) && at(p) != CR) ++p;
    }
  }
  Pos = SafeIndex(std::clamp(p, 0, len), Dir);
}
