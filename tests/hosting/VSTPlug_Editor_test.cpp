// The editor window of a hosted plug-in, headless, on the configurable
// probe's editor: the panel's size and place, empty rectangles, size
// requests and resize tracking, keys passed on, and closing.
#include <gtest/gtest.h>

#include <memory>

#include "display/Headless.h"
#include "graphics/DIBmp.h"
#include "hosting/VSTPlug_Editor.h"
#include "hosting/support/VstTest.h"
#include "win/Windows.h"

using namespace vsttest;

namespace {

// The tests open the probe's editor inside a real but headless owner window and follow sizes, keys
// and focus between three nested windows: owner, panel and the plug-in's own. Open builds the
// plug-in and its editor for a given rectangle. Size changes are followed through ResizeState,
// which Idle works off: 0 waits for the host, 1 is settled and 2 asks for the rectangle to be read
// again. OwnerProc records the keys that reach the owner in this list, which is shared by the
// tests and emptied in SetUp.
std::vector<WPARAM> g_ownerKeys;

LRESULT CALLBACK OwnerProc(HWND H, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == WM_KEYDOWN) {
    g_ownerKeys.push_back(W);
    // An answer that default handling would not give, so a test can see the owner's result travel
    // back to the sender.
    return 77;
  }
  return DefWindowProc(H, Msg, W, L);
}

HWND NewOwnerWindow() {
  WNDCLASS wc{};
  // A window class can be registered only once under a name, so later tests reuse the one from the
  // first.
  if (!GetClassInfo(nullptr, "VSTEditorTestOwner", &wc)) {
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "VSTEditorTestOwner";
    RegisterClass(&wc);
  }
  // Created visible, because a child window counts as visible only when its parents are.
  return CreateWindowEx(0, "VSTEditorTestOwner", "", WS_POPUP | WS_VISIBLE, 50, 50, 800, 600, nullptr, nullptr,
                        nullptr, nullptr);
}

class TResizeHost : public TRecordingHost {
 public:
  // Answers whether a resize may happen at this moment, which a test can switch while the editor
  // is open.
  bool CanResizeNow() override { return resizeNow; }
  void EditorChanged(Integer Value) override { events.push_back(Format("editor changed %d", {Value})); }
  bool resizeNow = true;
};

class VSTEditor : public testing::Test {
 protected:
  void SetUp() override {
    owner = NewOwnerWindow();
    g_ownerKeys.clear();
  }
  void TearDown() override {
    // The plug-in goes first: its panel is a child of the owner, and destroying the owner would
    // take the panel's window away beneath it.
    plugin.reset();
    DestroyWindow(owner);
    FreeScratchDIBs();  // the panel's painting lent one
  }
  void Open(ERect Rect) {
    ProbeSetup s = TConfigProbe::Defaults();
    // Without this flag the plug-in would offer no editor, and the count checked below would not
    // be 1.
    s.flags |= effFlagsHasEditor;
    s.editorRect = Rect;
    probe.Configure(s);
    const TAudioPluginInfo info = InfoFor(ProbePath("ConfigProbe"));
    plugin = std::make_unique<TVSTPlugin>(&host, &info, &kSettings);
    ASSERT_EQ(plugin->EditorCount(), 1);
    editor = static_cast<TVSTPluginEditor*>(plugin->EditorAt(0));
    editor->Open(nullptr, owner, 10, 20, 0);
  }
  // Returns the dispatches since seen, which a test sets just before the step it wants to watch.
  std::vector<int32_t> Opcodes() { return probe.OpcodesSince(seen); }

  HWND owner = nullptr;
  TConfigProbe probe;
  TResizeHost host;
  std::unique_ptr<TVSTPlugin> plugin;
  TVSTPluginEditor* editor = nullptr;
  size_t seen = 0;
};

TEST_F(VSTEditor, OpensAPanelOfTheEditorsSize) {
  Open(ERect{5, 7, 305, 407});  // top, left, bottom, right: 400 x 300
  EXPECT_EQ(editor->Caption, "Default");
  ASSERT_TRUE(editor->Opened);
  ASSERT_NE(editor->Panel, nullptr);
  EXPECT_EQ(editor->EditorFlag, 1);
  RECT r{};
  GetWindowRect(editor->Panel->Handle(), &r);
  // Positions are compared relative to the owner's client area, so the owner's own place on the
  // screen does not matter.
  POINT origin{0, 0};
  ClientToScreen(owner, &origin);
  EXPECT_EQ(r.left - origin.x, 10);
  EXPECT_EQ(r.top - origin.y, 20);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 300);
  EXPECT_EQ(GetParent(editor->Panel->Handle()), owner);
  EXPECT_TRUE(IsWindowVisible(editor->Panel->Handle()));
  EXPECT_EQ(editor->GetWindow(), editor->Panel->Handle());
  // The probe's window lives in the panel.
  EXPECT_EQ(GetParent(probe.EditorWindow()), editor->Panel->Handle());
  EXPECT_EQ(probe.Dispatches(effEditOpen).back().value, 0);
  // 2 is the linear knob mode of the VST interface.
  EXPECT_EQ(probe.Dispatches(effSetEditKnobMode).back().value, 2);
  EXPECT_EQ(editor->ResizeGuard, 0);
}

TEST_F(VSTEditor, AnEmptyRectangleLeavesItClosed) {
  // The second rectangle is 50 high but ends left of its start (10 - 100 = -90); the third is 100
  // wide but has a height of -50. One bad side is enough, and the stored size is 0, not negative.
  for (ERect rect : {ERect{0, 0, 0, 0}, ERect{0, 100, 50, 10}, ERect{60, 0, 10, 100}}) {
    Open(rect);
    EXPECT_FALSE(editor->Opened);
    EXPECT_EQ(editor->Panel, nullptr);
    EXPECT_EQ(editor->EditorFlag, 0);
    EXPECT_EQ(editor->Width, 0);
    EXPECT_EQ(editor->Height, 0);
    // Assigning a new plug-in would construct it before the old one is destroyed; the reset keeps
    // two from existing at once.
    plugin.reset();
  }
}

TEST_F(VSTEditor, SizeRequestsWaitUntilTheHostCanResize) {
  Open(ERect{0, 0, 300, 400});
  host.resizeNow = false;
  // The answer is already 1 although nothing has been resized: the request is accepted and kept
  // for later.
  EXPECT_EQ(VSTHostCallback(plugin->Effect, audioMasterSizeWindow, 500, 350, nullptr, 0), 1);
  EXPECT_EQ(plugin->ResizeState, 0);
  for (int i = 0; i < 3; ++i) {
    plugin->Idle();
    EXPECT_EQ(plugin->ResizeState, 0);  // tried again, still waiting
  }
  EXPECT_EQ(editor->Width, 400);
  host.resizeNow = true;
  host.events.clear();
  plugin->Idle();
  EXPECT_EQ(plugin->ResizeState, 1);
  EXPECT_EQ(editor->Width, 500);
  EXPECT_EQ(editor->Height, 350);
  EXPECT_EQ(editor->Panel->Width(), 500);
  EXPECT_EQ(editor->Panel->Height(), 350);
  // Only the size changes; the panel stays where it was opened.
  EXPECT_EQ(editor->Panel->Left(), 10);
  EXPECT_EQ(host.events, std::vector<String>{"editor changed 0"});
}

TEST_F(VSTEditor, OnlyResizingFromOutsideRereadsTheRectangle) {
  Open(ERect{0, 0, 300, 400});
  EXPECT_EQ(plugin->ResizeState, 1);  // opening did not mark it
  // Moving and the plug-in's own size request are both done by the host side, so neither marks the
  // rectangle for reading.
  editor->SetPosition(30, 40);
  EXPECT_EQ(plugin->ResizeState, 1);
  EXPECT_EQ(editor->Panel->Left(), 30);
  EXPECT_EQ(editor->Left, 10);  // the editor object keeps its own
  plugin->SizeWindow(420, 310);
  EXPECT_EQ(plugin->ResizeState, 1);
  // Goes straight to the panel, past the editor object, and so counts as a change from outside.
  editor->Panel->SetBounds(30, 40, 200, 100);
  EXPECT_EQ(plugin->ResizeState, 2);
  // The next idle reads the rectangle: the editor still reports 400 x 300.
  plugin->Idle();
  EXPECT_EQ(plugin->ResizeState, 1);
  EXPECT_EQ(editor->Panel->Width(), 400);
  EXPECT_EQ(editor->Panel->Height(), 300);
}

TEST_F(VSTEditor, KeyDownsReachTheOwner) {
  Open(ERect{0, 0, 300, 400});
  // The key passes from the plug-in's window through the panel to the owner, and the owner's 77
  // comes back the same way.
  EXPECT_EQ(SendMessage(probe.EditorWindow(), WM_KEYDOWN, 'K', 0), 77);
  EXPECT_EQ(g_ownerKeys, std::vector<WPARAM>{'K'});
  EXPECT_EQ(SendMessage(editor->Panel->Handle(), WM_KEYDOWN, 0, 0), 0);  // no key code: not passed on
  EXPECT_EQ(g_ownerKeys.size(), 1u);
  // With the editor open, keys go to the plug-in.
  seen = probe.Calls().size();
  plugin->KeyDown('A');
  const ProbeCall key = probe.Dispatches(effEditKeyDown).back();
  // 'A' is the key code of the letter; without shift the plug-in gets the lower-case character.
  EXPECT_EQ(key.index, 'a');
}

TEST_F(VSTEditor, KeysCarryTheModifiersHeldOnTheThread) {
  Open(ERect{0, 0, 300, 400});
  SetActiveWindow(owner);
  // Key messages go to the window with the focus, so one on this thread has to hold it.
  SetFocus(owner);
  // The modifiers are bits that add up: shift and alternate give 1 + 2 = 3, all three keys give 1
  // + 8 + 2 = 11.
  struct Row {
    std::vector<int> held;
    int modifiers;  // shift 1, alternate 2, control 8
  } rows[] = {{{}, 0},
              {{VK_SHIFT}, 1},
              {{VK_CONTROL}, 8},
              {{VK_MENU}, 2},
              {{VK_SHIFT, VK_MENU}, 3},
              {{VK_SHIFT, VK_CONTROL, VK_MENU}, 11}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.modifiers);
    // The thread's key state follows the key messages it has taken.
    for (int vk : row.held) orbit::headless::KeyDown(vk);
    orbit::headless::ProcessMessages();
    EXPECT_EQ(TranslateKey('A').Modifiers, row.modifiers);
    plugin->KeyDown('A');
    plugin->KeyUp(VK_F1);
    const ProbeCall down = probe.Dispatches(effEditKeyDown).back();
    // The character stays lower case even in the rows with shift; the plug-in learns of shift only
    // from the modifier bits in opt.
    EXPECT_EQ(down.index, 'a');
    EXPECT_EQ(down.value, 0);
    EXPECT_EQ(down.opt, (float)row.modifiers);
    const ProbeCall up = probe.Dispatches(effEditKeyUp).back();
    EXPECT_EQ(up.index, VK_F1);
    // A key without a character is named by its VST key code in the value, where the letter above
    // had 0.
    EXPECT_EQ(up.value, VKEY_F1);
    EXPECT_EQ(up.opt, (float)row.modifiers);
    // Released and taken in before the next row, which would otherwise start with these keys still
    // held.
    for (int vk : row.held) orbit::headless::KeyUp(vk);
    orbit::headless::ProcessMessages();
    EXPECT_EQ(TranslateKey('A').Modifiers, 0);
  }
}

TEST_F(VSTEditor, CloseHidesClosesAndFreesThePanel) {
  Open(ERect{0, 0, 300, 400});
  // The handle is kept because Panel is null after closing and could not be asked for it any more.
  HWND panel = editor->Panel->Handle();
  seen = probe.Calls().size();
  editor->Close();
  EXPECT_EQ(Opcodes(), std::vector<int32_t>{effEditClose});
  EXPECT_FALSE(IsWindow(panel));
  EXPECT_FALSE(editor->Opened);
  EXPECT_EQ(editor->Panel, nullptr);
  EXPECT_EQ(editor->ParentWindow, nullptr);
  EXPECT_EQ(probe.EditorWindow(), nullptr);
  // Opened again, and closed by the plug-in's destruction.
  editor->Open(nullptr, owner, 0, 0, 0);
  ASSERT_TRUE(editor->Opened);
  seen = probe.Calls().size();
  plugin.reset();
  // Reads from the probe, which outlives the plug-in, so the calls made by the destruction are
  // still there.
  const std::vector<int32_t> calls = Opcodes();
  ASSERT_FALSE(calls.empty());
  // The editor has to be closed before the rest of the plug-in is shut down.
  EXPECT_EQ(calls.front(), effEditClose);
}

TEST_F(VSTEditor, IdleAndFocusReturn) {
  Open(ERect{0, 0, 300, 400});
  plugin->SetOption(7, true);
  SetFocus(probe.EditorWindow());
  ASSERT_EQ(GetFocus(), probe.EditorWindow());
  seen = probe.Calls().size();
  // Puts the counter where the next idle call counts as a tenth one, the only kind that hands the
  // focus back.
  plugin->IdleCount = 10;
  plugin->Idle();
  EXPECT_EQ(GetFocus(), owner);
  EXPECT_EQ(Opcodes().back(), effEditIdle);
  SetFocus(probe.EditorWindow());
  plugin->Idle();  // not a tenth call
  EXPECT_EQ(GetFocus(), probe.EditorWindow());
}

}  // namespace
