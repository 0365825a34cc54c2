// The toolkit's text fields: a vector panel that lays its text out with the
// vector font and edits it with a caret, a selection, one undo level, the
// clipboard, an edit menu and zooming. TQuickMemo holds notes of many
// lines, TQuickEdit single-line entries.
#pragma once
#include <string>
#include <vector>

#include "ui/CommonQuickControls2.h"
#include "ui/QuickPopup.h"

// The edit state. Line breaks are a single CR; one index per UTF-16 unit.
struct TQuickMemoStrings {
  std::u16string Text;
  Integer Caret = 0;
  Integer SelAnchor = -1;
  Integer SelEnd = -1;
  bool HasSelection() const { return SelAnchor >= 0 && SelEnd >= 0; }
  bool operator==(const TQuickMemoStrings&) const = default;
};

enum TQuickMemoAccessMode : Byte { qmFull, qmReadOnly, qmViewOnly };

enum TQuickMemoOption {
  qmSingleLine, qmWordBreak, qmCharBreak, qmFillWidth, qmAutoYOffset, qmPassword, qmNumerical, qmNoZoom,
  qmUseTab, qmNoUnfocus, qmNoUnfocusOnAccept, qmVFadeOut, qmHFadeOut
};
typedef TSet<TQuickMemoOption> TQuickMemoOptions;

typedef TDelegate<void(TObject* Sender, std::u16string& ThisText)> TOnQuickMemoGetDisplayText;

// The character every hidden password character is shown as: U+2605, or
// "*" when the interface font is not Segoe UI (set at start-up).
extern char16_t PasswordMaskChar;

constexpr Integer NoUndo = 2147483647;
constexpr Single NoCaret = -1048576.0f;

// The icon-font state a painted range starts with.
struct TBlockCache {
  Single Top = 0;     // relative to the layout rect's top
  Integer First = 1;  // 1-based character
  std::u16string Prefix;
};

// Latin-1 accented letters to their base capital, S/Y carons and
// diaereses, a..z to A..Z; other characters unchanged.
char16_t FoldAccent(char16_t C);
// UTF-16 surrogate halves.
inline bool IsHigh(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
inline bool IsLow(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

class TQuickCustomMemo : public TVectorPanel {
 public:
  explicit TQuickCustomMemo(TComponent* AOwner);
  ~TQuickCustomMemo() override;

  // --- state, in declaration order ---
  TQuickMemoStrings Current;
  TQuickMemoStrings Undo;
  TAlignment Alignment = taLeftJustify;
  TNotifyEvent OnChange;
  Integer XMargin = 4, YMargin = 1;
  Integer LineHeight = 1;
  TQuickMemoAccessMode AccessMode = qmFull;
  TQuickMemoAccessMode Mode = qmFull;
  TQuickMemoOptions Options{qmSingleLine};
  Single CaretX = NoCaret, CaretY = 0;
  Single GoalX = 0;
  Cardinal LastActivity = 0;
  Single CaretWidth = 1;
  Integer CaretAlpha = 0;
  bool SystemCaretShown = false;
  Cardinal SelColor = 0xFF0080FF;
  Integer TextFlags = 0x8000;
  TQuickPopupMenu* EditMenu = nullptr;
  Integer DragMode = 0;
  Integer UpdateCount = 0;
  Integer DragWordStart = 0, DragWordEnd = 0;
  Integer PanOrigin = 0;
  Single ZoomReference = 1;
  TRect LayoutRect{0, 0, 0, 0};
  std::vector<TQFCharPos> CharPositions;
  TOnQuickMemoGetDisplayText OnGetDisplayText;
  Integer BlockHeight = 4;
  std::vector<TBlockCache> Blocks;

  // --- properties ---
  // UTF-8, line breaks as CR.
  String Text() const;
  void SetText(const String& Value);
  void SetTextW(const std::u16string& Value);
  const std::u16string& TextW() const { return Current.Text; }
  void SetAccessMode(TQuickMemoAccessMode Value);
  void SetAlignment(TAlignment Value);
  void SetOptions(TQuickMemoOptions Value);
  void SetSelColor(Cardinal Value);
  bool Editing() const { return Mode == qmFull; }
  bool SingleLine() const { return Options.Contains(qmSingleLine); }

  // --- edit operations ---
  void DoUndo();
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  void SelectAll();
  void InsertText(std::u16string S);
  void InsertChar(char16_t C);
  void ToggleEdit();
  void SetMode(TQuickMemoAccessMode M);
  // Delta >= 10000 is the absolute size Delta - 10000; Point in client pixels.
  void ZoomAt(Integer Delta, TPoint Point);
  void BeginUpdate() { ++UpdateCount; }
  void EndUpdate();
  void SaveUndo() { Undo = Current; }

  // --- layout and geometry ---
  void UpdateTextFlags();
  void UpdateLineHeight();
  void UpdateYOffset();
  void Relayout();
  std::u16string DisplayText(bool ForPaint);
  // ClipTop and ClipBottom relative to the layout rect's top.
  void DisplayTextRange(Integer ClipTop, Integer ClipBottom, std::u16string& Text, Single& Top);
  TQFCharPos CharPos(Integer Index) const;
  // Layout coordinates (client point plus scroll position).
  Integer CharAtPoint(Single Y, Single X) const;
  Integer CharAtClient(TPoint P) const;
  void WordBoundary(Integer& Pos, Integer Dir, bool Lines) const;
  TRect CaretRect() const;
  void UpdateCaret();
  void SetCaretPixel(Single Y, Single X);
  void BlinkStep();
  // The blink level Elapsed ms after the last activity.
  static Integer BlinkAlpha(Integer Elapsed);

  // --- overrides ---
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) override;
  TPopupMenu* GetPopupMenu() override;
  void ScrollerChanged(TObject* Sender) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void ChangeScale(Integer M, Integer D) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;

  // The edit menu's rows (made on first use).
  TQuickPopupMenu* GetEditMenu();
  void UpdateEditMenu(TObject* Sender);

 protected:
  void CreateWindowHandle(const TCreateParams& Params) override;

 private:
  void SetCurrentText(std::u16string Value);
  std::u16string Normalise(std::u16string S) const;
  void DeleteSelection();
  void DeleteRange(Integer A, Integer B);
  bool CharAllowed(char16_t C) const;
  void MoveCaret(Integer To, bool Extend);
  Integer SafeIndex(Integer I, Integer Dir) const;
  void HandleChar(char16_t C);
  bool HandleDialogKey(Word Key);
  void ApplyTouch();
  void FocusIn();
  void FocusOut();
  void ShowSystemCaret();
  void AdjustScroller(TObject* Sender, TQuickScrollBoxScroller* Scroller);
  void MenuClick(TObject* Sender);
  bool ClipboardHasText();
  char16_t FPendingHigh = 0;
  bool FHasCaretWindow = false;
};

class TQuickMemo : public TQuickCustomMemo {
 public:
  explicit TQuickMemo(TComponent* AOwner);
};

class TQuickEdit : public TQuickCustomMemo {
 public:
  explicit TQuickEdit(TComponent* AOwner);
};
