/*
 * Drives the quick memo and its single-line sibling through simulated keys, mouse input, window
 * messages and direct calls, then checks text, caret, selection, undo state and clipboard. Tests
 * often write Current.Caret, SelAnchor and SelEnd directly to reach a starting state, and then act
 * on it. Positions count UTF-16 units of the normalised text, where a line break is a single \r,
 * so the expected numbers come from counting that string. The clipboard is shared state, so tests
 * fill it with a known text before checking what an operation did to it.
 */
#include <cmath>

#include "ui/support/MemoTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinMessages.h"

namespace hl = orbit::headless;

namespace {

// Handlers are bound as object plus method through TNotifyEvent, so the counters live here and a
// test can reset them between steps.
struct TChangeLog : TObject {
  int Changes = 0, Exits = 0;
  void Change(TObject*) { ++Changes; }
  void Exit(TObject*) { ++Exits; }
};

class Memo : public MemoEnv {
 protected:
  // Pump runs after the text is set, so that pending messages are handled before a test asks for
  // character positions or sends input.
  TQuickMemo* MakeMemo(const std::u16string& Text, TRect R = TRect{20, 20, 260, 200}) {
    auto* m = Make<TQuickMemo>(R);
    m->SetTextW(Text);
    Pump();
    return m;
  }
  void Press(TQuickCustomMemo* M, Integer I, TShiftState Shift = {}) {
    const TPoint p = Screen(M, CharPoint(M, I, true));
    for (auto [s, vk] : {std::pair{ssShift, VK_SHIFT}, std::pair{ssCtrl, VK_CONTROL}})
      if (Shift.Contains(s)) hl::KeyDown(vk);
    hl::Click(p.X, p.Y);
    for (auto [s, vk] : {std::pair{ssShift, VK_SHIFT}, std::pair{ssCtrl, VK_CONTROL}})
      if (Shift.Contains(s)) hl::KeyUp(vk);
    Pump();
  }
  // Googletest builds a new fixture object for every test, so the counts start at zero each time.
  TChangeLog log;
};

TEST_F(Memo, TextIsNormalisedAndHeldAsUtf16) {
  struct {
    bool Single;
    const char* In;
    std::u16string Out;
  } cases[] = {
      {false, "a\r\nb", u"a\rb"}, {true, "a\r\nb", u"a b"}, {false, "a\nb", u"a\rb"},
      {false, "\xc3\xb6\xf0\x9f\x98\x80", u"\u00f6\U0001F600"},
  };
  for (const auto& k : cases) {
    // The cast gives both arms of the conditional a common pointer type; TQuickEdit* and
    // TQuickMemo* would not convert to each other.
    TQuickCustomMemo* m = k.Single ? (TQuickCustomMemo*)Make<TQuickEdit>() : MakeMemo(u"");
    m->SetText(k.In);
    EXPECT_EQ(m->TextW(), k.Out) << k.In;
    // Setting text starts afresh: no selection and nothing to undo, whatever went before.
    EXPECT_FALSE(m->Current.HasSelection());
    EXPECT_EQ(m->Undo.Caret, NoUndo);
    if (k.Single) {
      EXPECT_EQ(m->Current.Caret, (Integer)k.Out.size());
    }
    EXPECT_EQ(Utf8ToUtf16(m->Text()), k.Out);
    delete m;
  }
}

// The rows share one memo, so the flags must be recomputed in full on each change, with no bits
// left from the row before. Word break wins over character break: both together give 0x8800, the
// same as word break alone. qmFillWidth shows only together with word break and outside qmFull:
// 0xE800 when read-only, but no extra bits in the qmFull row.
TEST_F(Memo, TextFlagsFollowAlignmentOptionsAndMode) {
  TQuickMemo* m = MakeMemo(u"x");
  struct {
    TAlignment A;
    TQuickMemoOptions O;
    TQuickMemoAccessMode M;
    Integer Flags;
  } cases[] = {
      {taLeftJustify, {qmSingleLine}, qmFull, 0x8018 + 0x4000000},
      {taRightJustify, {qmSingleLine}, qmReadOnly, 0x8019},
      {taCenter, {qmWordBreak}, qmFull, 0x8802 + 0x4000000},
      {taLeftJustify, {qmCharBreak}, qmViewOnly, 0x8400},
      {taLeftJustify, {qmWordBreak, qmCharBreak}, qmViewOnly, 0x8800},
      {taLeftJustify, {qmWordBreak, qmFillWidth}, qmReadOnly, 0xE800},
      {taLeftJustify, {qmWordBreak, qmFillWidth}, qmFull, 0x8800 + 0x4000000},
      {taLeftJustify, {qmFillWidth}, qmReadOnly, 0x8000},
  };
  for (const auto& k : cases) {
    m->SetAlignment(k.A);
    m->SetOptions(k.O);
    m->SetAccessMode(k.M);
    EXPECT_EQ(m->TextFlags, k.Flags) << std::hex << k.Flags;
  }
}

TEST_F(Memo, EditingCases) {
  // Ctrl+Backspace over a word with an umlaut.
  TQuickMemo* m = MakeMemo(u"abc d\u00f6e");
  // Position 7 is the end of the text. The umlaut must count as a word character: the deletion
  // then runs back to 4 and leaves "abc ", instead of stopping at the accent.
  m->Current.Caret = 7;
  Key(VK_BACK, {VK_CONTROL});
  EXPECT_EQ(m->TextW(), u"abc ");
  // Undo, and undo again redoes.
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(m->TextW(), u"abc d\u00f6e");
  // There is one undo level, and undoing swaps the current state with the stored one. Repeated
  // Ctrl+Z therefore alternates between the two texts.
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(m->TextW(), u"abc ");
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(m->TextW(), u"abc d\u00f6e");
  // A double click selects a word, the drag extends by words.
  m->SetTextW(u"one two three four");
  Pump();
  const TPoint two = Screen(m, CharPoint(m, 5));
  hl::MouseMove(two.X, two.Y);
  hl::Click(two.X, two.Y);
  // This second press, right after the click at the same point, makes the double click. The button
  // stays down until MouseUp, so the move in between counts as a drag.
  hl::MouseDown();
  Pump();
  EXPECT_EQ(Selected(m), u"two ");
  const TPoint three = Screen(m, CharPoint(m, 10));
  hl::MouseMove(three.X, three.Y);
  Pump();
  hl::MouseUp();
  Pump();
  // The selection includes the space after a word. "two " covers 4 to 8, and dragging to character
  // 10, inside "three", extends it to 14, the start of "four".
  EXPECT_EQ(Selected(m), u"two three ");
  // A Ctrl click selects the paragraph.
  m->SetTextW(u"ab cd\ref gh\rij");
  Pump();
  Press(m, 7, TShiftState{ssCtrl});
  EXPECT_EQ(Selected(m), u"ef gh");
  // The paragraph runs from 6 to 11. The caret lands on the \r at 11, which is not part of the
  // selection.
  EXPECT_EQ(m->Current.Caret, 11);
}

TEST_F(Memo, NumericalFieldMarksTheDecimalsAndTakesOnlyNumberCharacters) {
  TQuickEdit* e = Make<TQuickEdit>();
  e->SetOptions(TQuickMemoOptions{qmSingleLine, qmNumerical});
  e->SetText("12.5");
  // For painting, a marker character goes in before the decimal point; with false the marker is
  // left out. Both forms end in an added \r that is not part of the text.
  EXPECT_EQ(e->DisplayText(true), u"12\uE5A0.5\r");
  EXPECT_EQ(e->DisplayText(false), u"12.5\r");
  Type("x!");
  EXPECT_EQ(e->Text(), "12.5");
  // The filter looks at single characters, not at the resulting value: "-3," is accepted although
  // "12.5-3," is not a number.
  Type("-3,");
  EXPECT_EQ(e->Text(), "12.5-3,");
  e->SetText("1.2.3");
  EXPECT_EQ(e->DisplayText(true), u"1.2.3\r");  // no number
  e->SetOptions(TQuickMemoOptions{qmSingleLine, qmPassword});
  e->SetText("a b");
  // Spaces stay visible in a password field; only the other characters are masked.
  EXPECT_EQ(e->DisplayText(false), std::u16string() + PasswordMaskChar + u" " + PasswordMaskChar + u"\r");
}

// Rows build on each other, starting from size 10. A small delta is added to the size: 9 - 5 = 4
// is raised to 8. A delta of 10000 + n sets size n directly, within the same limits, so 10000 + 3
// gives 8. The upper limit is 32 scaled by the display metrics.
TEST_F(Memo, ZoomStopsAtEightAndScaledThirtyTwo) {
  TQuickMemo* m = MakeMemo(u"Zoom");
  const Integer top = GetControlDispMetrics(m)->Scale(32);
  struct {
    Integer Delta;
    Single Size;
  } cases[] = {{-1, 9}, {-5, 8}, {-1, 8}, {10000 + 20, 20}, {50, (Single)top}, {1, (Single)top}, {10000 + 3, 8}};
  for (const auto& k : cases) {
    m->ZoomAt(k.Delta, TPoint{10, 10});
    EXPECT_EQ(m->QuickFont()->Size(), k.Size) << k.Delta;
  }
  TQuickEdit* e = Make<TQuickEdit>(TRect{20, 220, 200, 244});
  e->ZoomAt(4, TPoint{5, 5});
  // A single-line field ignores zooming and stays at 10.
  EXPECT_EQ(e->QuickFont()->Size(), 10);
  m->SetOptions(TQuickMemoOptions{qmWordBreak, qmNoZoom});
  m->ZoomAt(4, TPoint{5, 5});
  // The size is still 8 from the last row of the table, so qmNoZoom has blocked the step of 4.
  EXPECT_EQ(m->QuickFont()->Size(), 8);
}

TEST_F(Memo, CtrlWheelZoomsByTheLineWidth) {
  TQuickMemo* m = MakeMemo(u"Wheel");
  const TPoint p = Screen(m, TPoint{20, 20});
  hl::MouseMove(p.X, p.Y);
  hl::KeyDown(VK_CONTROL);
  hl::Wheel(120);
  Pump();
  hl::KeyUp(VK_CONTROL);
  // One wheel notch of 120 with Ctrl held raises the size by one step, from 10 to 11.
  EXPECT_EQ(m->QuickFont()->Size(), 11);
}

TEST_F(Memo, WordBoundaryFoldsAccents) {
  struct {
    char16_t In, Out;
  } folds[] = {{u'a', u'A'}, {u'\u00f6', u'O'}, {u'\u00c9', u'E'}, {u'\u0161', u'S'}, {u'\u00ff', u'Y'},
               {u'\u00fd', u'Y'}, {u'\u00d7', u'\u00d7'}, {u'1', u'1'}, {u'\u00e7', u'C'}};
  // Folding removes the accent and also converts to upper case. The multiplication sign sits among
  // the accented letters in Latin-1 but is no letter, so it must come back unchanged.
  for (const auto& f : folds) EXPECT_EQ(FoldAccent(f.In), f.Out) << (int)f.In;
  TQuickMemo* m = MakeMemo(u"ab, c\u00e9d  ef\rgh");
  struct {
    Integer From, Dir;
    bool Lines;
    Integer To;
  } cases[] = {{0, 1, false, 4}, {4, 1, false, 9}, {9, 1, false, 11}, {11, 1, false, 14}, {7, -1, false, 4},
               {4, -1, false, 0}, {14, -1, false, 12}, {5, 1, true, 11}, {12, 1, true, 14}, {13, -1, true, 12},
               {12, -1, true, 0}, {-3, -1, false, 0}, {99, 1, false, 14}};
  // The text has 14 units: "ab," at 0, the accented word at 4, "ef" at 9, the \r at 11 and "gh" at
  // 12. Going forward, a word takes its trailing punctuation and spaces along (0 to 4, 4 to 9) but
  // stops at a line break (9 to 11). In line mode, going back from a line start reaches the start
  // of the line before (12 to 0). Positions outside the text are clamped, so -3 gives 0 and 99
  // gives 14.
  for (const auto& k : cases) {
    Integer p = k.From;
    m->WordBoundary(p, k.Dir, k.Lines);
    EXPECT_EQ(p, k.To) << k.From << " " << k.Dir << " " << k.Lines;
  }
}

TEST_F(Memo, Keys) {
  TQuickMemo* m = MakeMemo(u"first line\rab\rthird line here", TRect{20, 20, 400, 200});
  // Places the caret with no selection; -1 in both ends stands for none. UpdateCaret follows
  // because the fields are written directly.
  auto at = [&](Integer C) {
    m->Current.Caret = C;
    m->Current.SelAnchor = m->Current.SelEnd = -1;
    m->UpdateCaret();
  };
  // Up and Down keep GoalX across the short line.
  at(8);
  // The horizontal position is the goal for the vertical moves below. The short line "ab" holds
  // the caret at 13, but GoalX keeps x0, so the next Down returns to about the same column and two
  // Ups end at 8 again.
  const Single x0 = m->CharPos(8).Left;
  Key(VK_DOWN);
  EXPECT_EQ(m->Current.Caret, 13);  // the end of "ab"
  Key(VK_DOWN);
  EXPECT_GT(m->Current.Caret, 14);
  EXPECT_NEAR(m->CharPos(m->Current.Caret).Left, x0, 5);
  EXPECT_EQ(m->GoalX, x0);
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(m->Current.Caret, 8);
  at(16);
  Key(VK_HOME);
  EXPECT_EQ(m->Current.Caret, 14);
  Key(VK_END);
  EXPECT_EQ(m->Current.Caret, 29);
  Key(VK_PRIOR);
  EXPECT_LT(m->Current.Caret, 10);
  Key(VK_NEXT);
  EXPECT_GT(m->Current.Caret, 14);
  // Shift extends from the anchor; a plain move clears the selection.
  at(2);
  Key(VK_RIGHT, {VK_SHIFT});
  Key(VK_RIGHT, {VK_SHIFT});
  EXPECT_EQ(Selected(m), u"rs");
  EXPECT_EQ(m->Current.SelAnchor, 2);
  // The anchor stays at 2 while the moving end jumps from 4 back over the word to 0, so SelEnd may
  // be smaller than SelAnchor.
  Key(VK_LEFT, {VK_SHIFT, VK_CONTROL});
  EXPECT_EQ(m->Current.SelEnd, 0);
  EXPECT_EQ(m->Current.SelAnchor, 2);
  Key(VK_RIGHT);
  EXPECT_FALSE(m->Current.HasSelection());
  at(0);
  Key(VK_RIGHT, {VK_CONTROL});
  EXPECT_EQ(m->Current.Caret, 6);
  // Enter, spaces and Tab.
  at(5);
  Key(VK_RETURN);
  EXPECT_EQ(m->TextW().substr(0, 7), u"first\r ");
  // Ctrl and Shift select special spaces, U+2000 and U+2006. The last space in the expected text
  // is the original one from "first line".
  Key(VK_SPACE, {VK_CONTROL});
  Key(VK_SPACE, {VK_SHIFT});
  Key(VK_SPACE);
  EXPECT_EQ(m->TextW().substr(0, 10), u"first\r\u2000\u2006  ");
  // Without qmUseTab the Tab key moves the focus; with it a Tab goes in.
  auto* other = Make<TQuickEdit>(TRect{20, 220, 200, 244}, false);
  other->SetTabStop(true);
  m->SetTabStop(true);
  m->SetFocus();
  Pump();
  Key(VK_TAB);
  EXPECT_TRUE(other->Focused());
  m->SetOptions(TQuickMemoOptions{qmWordBreak, qmUseTab});
  // The dialog code must ask for Tab as well as the arrows, or the key would be used for focus
  // navigation and never arrive as input.
  EXPECT_EQ(m->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTTAB);
  m->SetFocus();
  Pump();
  const size_t n = m->TextW().size();
  Key(VK_TAB);
  EXPECT_TRUE(m->Focused());
  EXPECT_EQ(m->TextW().size(), n + 1);
  EXPECT_NE(m->TextW().find(u'\t'), std::u16string::npos);
}

TEST_F(Memo, EnterAndEscapeInFields) {
  TQuickEdit* a = Make<TQuickEdit>(TRect{20, 20, 200, 44}, false);
  TQuickEdit* b = Make<TQuickEdit>(TRect{20, 60, 200, 84}, false);
  a->SetTabStop(true);
  b->SetTabStop(true);
  a->OnExit = TNotifyEvent(&log, &TChangeLog::Exit);
  struct {
    TQuickMemoOptions O;
    int Vk;
    bool AFocused, BFocused;
    int Exits;
  } cases[] = {
      {{qmSingleLine}, VK_RETURN, false, true, 1},
      {{qmSingleLine, qmNoUnfocus}, VK_RETURN, true, false, 0},
      {{qmSingleLine, qmNoUnfocusOnAccept}, VK_RETURN, true, false, 1},
      {{qmSingleLine}, VK_ESCAPE, false, false, 1},
      {{qmSingleLine, qmNoUnfocus}, VK_ESCAPE, true, false, 0},
  };
  // Plain Enter moves on to the next field, while plain Escape leaves neither field focused. With
  // qmNoUnfocusOnAccept, Enter still fires OnExit once although the focus stays; with qmNoUnfocus
  // neither key fires it.
  for (const auto& k : cases) {
    a->SetOptions(k.O);
    a->SetText("abc");
    a->SetFocus();
    Pump();
    // Reset after the focus change, so that only exits caused by the key are counted.
    log.Exits = 0;
    Key(k.Vk);
    EXPECT_EQ(a->Focused(), k.AFocused) << k.Vk;
    EXPECT_EQ(b->Focused(), k.BFocused) << k.Vk;
    EXPECT_EQ(log.Exits, k.Exits) << k.Vk;
    EXPECT_EQ(a->Text(), "abc");
  }
  // Enter in a single-line field inserts nothing; in a memo a line break.
  TQuickMemo* m = MakeMemo(u"ab");
  m->Current.Caret = 1;
  Key(VK_RETURN);
  EXPECT_EQ(m->TextW(), u"a\rb");
}

TEST_F(Memo, ModesGuardEveryOperation) {
  struct {
    TQuickMemoAccessMode M;
    bool Changes, Copies, Selects;
  } cases[] = {{qmFull, true, true, true}, {qmReadOnly, false, true, true}, {qmViewOnly, false, false, false}};
  for (const auto& k : cases) {
    TQuickMemo* m = MakeMemo(u"hello world");
    m->SetAccessMode(k.M);
    EXPECT_EQ(m->Mode, k.M);
    SetClipboardText("-");
    m->SelectAll();
    EXPECT_EQ(m->Current.HasSelection(), k.Selects);
    // Writing the selection directly goes round the check in SelectAll, so Copy and Cut have to
    // test the mode themselves. In read-only mode Cut still copies but leaves the text alone.
    m->Current.SelAnchor = 0;
    m->Current.SelEnd = 5;
    m->Copy();
    EXPECT_EQ(ClipboardText(), k.Copies ? "hello" : "-");
    SetClipboardText("-");
    m->Cut();
    EXPECT_EQ(ClipboardText(), k.Copies ? "hello" : "-");
    EXPECT_EQ(m->Text(), k.Changes ? " world" : "hello world");
    m->SetTextW(u"hello world");
    m->Current.SelAnchor = 0;
    m->Current.SelEnd = 5;
    SetClipboardText("X");
    // With full access, "X" replaces "hello", then "!" and "?" follow. Clear removes the X and
    // DoUndo brings it back, giving "X!? world". In the other modes every one of these calls must
    // leave the text as it was.
    m->Paste();
    m->InsertChar(u'!');
    m->InsertText(u"?");
    m->Current.SelAnchor = 0;
    m->Current.SelEnd = 1;
    m->Clear();
    m->DoUndo();
    EXPECT_EQ(m->Text(), k.Changes ? "X!? world" : "hello world") << (int)k.M;
    // The menu: none in view-only mode, else the edit menu and its states.
    TPopupMenu* pm = m->GetPopupMenu();
    EXPECT_EQ(pm != nullptr, k.M != qmViewOnly);
    if (k.M == qmViewOnly) {
      EXPECT_EQ(m->Cursor(), crDefault);
      EXPECT_FALSE(m->TabStop());
      delete m;
      continue;
    }
    m->SetTextW(u"hello");
    m->Current.SelAnchor = 0;
    m->Current.SelEnd = 2;
    // Item states are refreshed here, after the text and selection were changed; the checks below
    // address the items by index, so the order of the menu matters.
    m->UpdateEditMenu(nullptr);
    TMenuItem* it = pm->Items();
    ASSERT_EQ(it->Count(), 15);
    const char* captions[] = {"Undo", "-",  "Cut", "Copy",    "Paste", "Clear",   "-",       "Select all",
                              "-",    "Character map", "-", "Edit", "-View", "Zoom in", "Zoom out"};
    for (Integer i = 0; i < 15; ++i) EXPECT_EQ(it->Items(i)->Caption, captions[i]);
    EXPECT_EQ(ShortCutToText(it->Items(5)->ShortCut), "Ctrl+Del");
    EXPECT_EQ(ShortCutToText(it->Items(13)->ShortCut), "Ctrl+Up");
    EXPECT_FALSE(it->Items(0)->Enabled);  // SetTextW cleared the undo state
    EXPECT_EQ(it->Items(2)->Enabled, k.Changes);
    EXPECT_TRUE(it->Items(3)->Enabled);
    EXPECT_EQ(it->Items(4)->Enabled, k.Changes);
    EXPECT_EQ(it->Items(9)->Visible, k.Changes);
    EXPECT_EQ(it->Items(11)->Visible, k.M == qmFull);
    EXPECT_EQ(it->Items(11)->Checked, k.Changes);
    EXPECT_TRUE(it->Items(13)->Visible);
    delete m;
  }
  TQuickEdit* e = Make<TQuickEdit>();
  // Called once before GetEditMenu as well, so updating must also work before this field's menu
  // has been requested.
  e->UpdateEditMenu(nullptr);
  e->GetEditMenu();
  e->UpdateEditMenu(nullptr);
  EXPECT_FALSE(e->EditMenu->Items()->Items(11)->Visible);
  EXPECT_FALSE(e->EditMenu->Items()->Items(13)->Visible);
}

TEST_F(Memo, ToggleEditSwitchesOnlyWithFullAccess) {
  TQuickMemo* m = MakeMemo(u"abc");
  m->ToggleEdit();
  EXPECT_EQ(m->Mode, qmReadOnly);
  EXPECT_FALSE(m->Focused());
  // Leaving edit mode also drops the focus and the caret; switching back restores the focus.
  EXPECT_EQ(m->CaretX, NoCaret);
  m->ToggleEdit();
  EXPECT_EQ(m->Mode, qmFull);
  EXPECT_TRUE(m->Focused());
  Key('E', {VK_CONTROL});
  EXPECT_EQ(m->Mode, qmReadOnly);
  // The access mode is the upper limit for toggling. Mode is already read-only here, but now
  // ToggleEdit can no longer raise it to qmFull.
  m->SetAccessMode(qmReadOnly);
  m->ToggleEdit();
  EXPECT_EQ(m->Mode, qmReadOnly);
}

TEST_F(Memo, ClipboardMessagesAndAppCommands) {
  TQuickMemo* m = MakeMemo(u"abc");
  auto sel = [&] {
    m->Current.SelAnchor = 0;
    m->Current.SelEnd = 1;
  };
  SetClipboardText("Z");
  sel();
  EXPECT_EQ(m->Perform(WM_COPY, 0, 0), 1);
  EXPECT_EQ(ClipboardText(), "a");
  sel();
  EXPECT_EQ(m->Perform(WM_CUT, 0, 0), 1);
  EXPECT_EQ(m->Text(), "bc");
  EXPECT_EQ(m->Perform(WM_UNDO, 0, 0), 1);
  EXPECT_EQ(m->Text(), "abc");
  // Without this, the paste would replace the selected "a" instead of adding one at position 3.
  m->Current.SelAnchor = m->Current.SelEnd = -1;  // the undone state had the selection
  m->Current.Caret = 3;
  EXPECT_EQ(m->Perform(WM_PASTE, 0, 0), 1);
  EXPECT_EQ(m->Text(), "abca");
  sel();
  EXPECT_EQ(m->Perform(WM_CLEAR, 0, 0), 1);
  EXPECT_EQ(m->Text(), "bca");
  // The command travels in the high word of lParam, hence the zero low word.
  auto app = [&](int Cmd) { return m->Perform(WM_APPCOMMAND, 0, MAKELPARAM(0, Cmd)); };
  EXPECT_EQ(app(APPCOMMAND_UNDO), 1);
  EXPECT_EQ(m->Text(), "abca");
  EXPECT_EQ(app(APPCOMMAND_REDO), 1);
  EXPECT_EQ(m->Text(), "bca");
  sel();
  EXPECT_EQ(app(APPCOMMAND_CUT), 1);
  EXPECT_EQ(ClipboardText(), "b");
  m->Current.Caret = 0;
  EXPECT_EQ(app(APPCOMMAND_PASTE), 1);
  EXPECT_EQ(m->Text(), "bca");
  sel();
  EXPECT_EQ(app(APPCOMMAND_COPY), 1);
  EXPECT_EQ(app(8), 0);  // others go to the default handler
  // Non-text content pastes nothing.
  OpenClipboard(nullptr);
  // Emptying drops the "b" copied above, leaving only a format that is not text. Once
  // SetClipboardData succeeds the system owns the memory block, so it is not freed here.
  EmptyClipboard();
  SetClipboardData(RegisterClipboardFormat("Orbit other"), GlobalAlloc(GHND, 4));
  CloseClipboard();
  m->Current.Caret = 0;
  m->Paste();
  EXPECT_EQ(m->Text(), "bca");
}

TEST_F(Memo, PasswordNeverReachesTheClipboard) {
  TQuickEdit* e = Make<TQuickEdit>();
  e->SetOptions(TQuickMemoOptions{qmSingleLine, qmPassword});
  e->SetText("secret");
  auto all = [&] { e->SelectAll(); };
  const std::function<void()> paths[] = {
      [&] { e->Copy(); },
      [&] { e->Cut(); },
      [&] { e->Perform(WM_COPY, 0, 0); },
      [&] { e->Perform(WM_CUT, 0, 0); },
      [&] { e->Perform(WM_APPCOMMAND, 0, MAKELPARAM(0, APPCOMMAND_COPY)); },
      [&] { e->Perform(WM_APPCOMMAND, 0, MAKELPARAM(0, APPCOMMAND_CUT)); },
      [&] { Key('C', {VK_CONTROL}); },
      [&] { Key('X', {VK_CONTROL}); },
  };
  // The "-" must survive every route, whether direct call, message or shortcut, and the cut routes
  // must not delete the text either. Everything is selected anew each time so that there is
  // something to copy.
  for (const auto& p : paths) {
    SetClipboardText("-");
    all();
    p();
    EXPECT_EQ(ClipboardText(), "-");
    EXPECT_EQ(e->Text(), "secret");
  }
  e->UpdateEditMenu(nullptr);
  e->GetEditMenu();
  e->UpdateEditMenu(nullptr);
  EXPECT_FALSE(e->EditMenu->Items()->Items(2)->Enabled);
  EXPECT_FALSE(e->EditMenu->Items()->Items(3)->Enabled);
}

TEST_F(Memo, SurrogatePairsStayWhole) {
  TQuickMemo* m = MakeMemo(u"");
  m->OnChange = TNotifyEvent(&log, &TChangeLog::Change);
  // The literal is split because a hex escape takes in every hex digit after it, and "b" is one.
  Type("a\xf0\x9f\x98\x80" "b");
  EXPECT_EQ(m->TextW(), u"a\U0001F600b");
  EXPECT_EQ(m->Text(), "a\xf0\x9f\x98\x80" "b");
  Key(VK_LEFT);
  Key(VK_LEFT);
  // The pair occupies 1 and 2, so the caret goes from 4 to 3 and then straight to 1.
  EXPECT_EQ(m->Current.Caret, 1);  // over the pair at once
  Key(VK_RIGHT, {VK_SHIFT});
  EXPECT_EQ(Selected(m), u"\U0001F600");
  Key(VK_BACK);
  EXPECT_EQ(m->TextW(), u"ab");
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(m->TextW(), u"a\U0001F600b");
  Key('Z', {VK_CONTROL});
  Key('Z', {VK_CONTROL});
  m->Current.Caret = 1;
  Key(VK_DELETE);
  EXPECT_EQ(m->TextW(), u"ab");
  // The pair typed was one undo step.
  m->SetTextW(u"");
  Type("\xf0\x9f\x98\x80");
  // The two halves are undone together; otherwise a lone high half would remain.
  m->DoUndo();
  EXPECT_EQ(m->TextW(), u"");
  // A caret or selection end set inside a pair moves off it.
  m->SetTextW(u"x\U0001F600y");
  // The pair occupies 1 and 2, so position 2 lies between its halves. The anchor moves back to 1
  // and the deletion covers 1 to 4, leaving "x" rather than "x" with half a pair.
  m->Current.Caret = 2;
  m->Current.SelAnchor = 2;
  m->Current.SelEnd = 4;
  Key(VK_DELETE);
  EXPECT_EQ(m->TextW(), u"x");
  // A lone low half is dropped, a lone high half never shows.
  m->SetTextW(u"");
  m->Perform(WM_CHAR, 0xDC00, 0);
  // A high half is held back until its low half arrives; the "q" that comes instead discards it.
  m->Perform(WM_CHAR, 0xD83D, 0);
  m->Perform(WM_CHAR, 'q', 0);
  EXPECT_EQ(m->TextW(), u"q");
}

TEST_F(Memo, BlinkFollowsTheFormulaAndStopsOnFocusLoss) {
  struct {
    Integer Ms, Alpha;
  } cases[] = {{0, 256}, {100, 256}, {200, 256}, {250, 224}, {300, 128}, {350, 32}, {400, 0},
               {600, 0}, {700, 128}, {900, 256}};
  // The fade eases in and out. A quarter of the way from 200 to 400 ms, alpha is 256 * (1 - 2 *
  // 0.25 * 0.25) = 224, and at three quarters it is 32. At 700 it is halfway up again.
  for (const auto& k : cases) EXPECT_EQ(TQuickCustomMemo::BlinkAlpha(k.Ms), k.Alpha) << k.Ms;
  TQuickEdit* e = Make<TQuickEdit>();
  e->SetText("ab");
  Key(VK_LEFT);
  // The key press restarts the blink, so times are measured from the activity it recorded.
  const Cardinal t0 = e->LastActivity;
  for (Integer ms : {0, 200, 400, 600}) {
    while ((Integer)(GetTickCount() - t0) < ms) Run(1);
    // Compared with the time really elapsed, as the wait may run past ms.
    EXPECT_EQ(e->CaretAlpha, TQuickCustomMemo::BlinkAlpha((Integer)(GetTickCount() - t0))) << ms;
  }
  EXPECT_TRUE(orbit::CaretShown());
  POINT p;
  ASSERT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p.x, (LONG)std::lrint(e->CaretX));
  e->RemoveFocus();
  Pump();
  EXPECT_EQ(e->CaretAlpha, 0);
  EXPECT_FALSE(GetCaretPos(&p));
  // Time for a late blink step, which must not bring the caret back.
  Run(20);
  EXPECT_EQ(e->CaretAlpha, 0);
}

}  // namespace
