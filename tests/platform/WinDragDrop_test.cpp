// The drag engine on the headless display: drags between windows of the
// process, drags from and to another program, the suite's file source and
// target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/Headless.h"
#include "vcl/DragDrop.h"
#include "vcl/Forms.h"
#include "win/WinDragDrop.h"
#include "win/Windows.h"

namespace {
using orbit::headless::WhileDragging;
namespace hl = orbit::headless;

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Paths collected by FilesProc, in the order the drop lists them. They pile up over several drops,
// so a test clears the list before the drop it checks.
std::vector<std::string> g_dropped;
LRESULT CALLBACK FilesProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_DROPFILES) return DefWindowProc(h, m, w, l);
  HDROP d = (HDROP)w;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  UINT n = DragQueryFile(d, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < n; ++i) {
    // With a null buffer the call returns the length without the terminator, so one byte is added
    // for it, and the resize to the copied length cuts it off again. "/tmp/x" has length 6, gets a
    // buffer of 7 and ends as a string of 6.
    std::string s(DragQueryFile(d, i, nullptr, 0) + 1, '\0');
    s.resize(DragQueryFile(d, i, s.data(), (UINT)s.size()));
    g_dropped.push_back(s);
  }
  // Frees the drop handle, so it has to come after the last DragQueryFile.
  DragFinish(d);
  return 0;
}

HWND MakeWindow(int X, int Y, int W, int H, DWORD ExStyle = 0, WNDPROC Proc = PlainProc) {
  // A window class can be registered only once under its name, so both are registered on the first
  // call and reused by later tests in the process.
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "DragTestPlain";
    RegisterClass(&wc);
    wc.lpfnWndProc = FilesProc;
    wc.lpszClassName = "DragTestFiles";
    RegisterClass(&wc);
    registered = true;
  }
  // Proc only chooses between the two registered classes: anything other than FilesProc gives a
  // window with PlainProc.
  HWND h = CreateWindowEx(ExStyle, Proc == FilesProc ? "DragTestFiles" : "DragTestPlain", "", WS_POPUP | WS_VISIBLE,
                          X, Y, W, H, nullptr, nullptr, nullptr, nullptr);
  return h;
}

// Gives a COM interface a countable lifetime without heap ownership. The objects are fixture
// members, so Release only counts down and never deletes, and a test can read refs afterwards. The
// count starts at 1 for the owner itself.
template <class I>
struct Counted : I {
  HRESULT QueryInterface(REFIID, void** p) override {
    *p = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  ULONG refs = 1;
};

// Records what it is told and answers the keys' pick among what it accepts.
struct RecordingTarget : Counted<IDropTarget> {
  // Mask of effects this target agrees to. Copy is 1, move 2 and link 4, so the default is the 7
  // used in the tests' tables.
  DWORD accepts = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  std::vector<std::string> log;
  std::vector<std::string> files;
  DWORD lastKeys = 0;
  // Builds one log line such as "enter 350,50", with the point as it was passed in, in screen
  // coordinates.
  std::string Entry(const char* What, POINTL P) {
    return std::string(What) + " " + std::to_string(P.x) + "," + std::to_string(P.y);
  }
  // On entry *E holds the effects the source allows. It is cut down to those in accepts, and
  // StandardDropEffect picks one of the rest by the keys, so the answer is DROPEFFECT_NONE when
  // both sides share nothing.
  HRESULT DragEnter(IDataObject* D, DWORD K, POINTL P, DWORD* E) override {
    orbit::FilesOfDataObject(D, &files);
    log.push_back(Entry("enter", P));
    lastKeys = K;
    *E = orbit::StandardDropEffect(K, *E & accepts);
    return S_OK;
  }
  HRESULT DragOver(DWORD K, POINTL P, DWORD* E) override {
    log.push_back(Entry("over", P));
    lastKeys = K;
    *E = orbit::StandardDropEffect(K, *E & accepts);
    return S_OK;
  }
  HRESULT DragLeave() override {
    log.push_back("leave");
    return S_OK;
  }
  // Reads the files again and answers the effect anew, because the effect returned here is what
  // the drag reports as its result.
  HRESULT Drop(IDataObject* D, DWORD K, POINTL P, DWORD* E) override {
    orbit::FilesOfDataObject(D, &files);
    log.push_back(Entry("drop", P));
    lastKeys = K;
    *E = orbit::StandardDropEffect(K, *E & accepts);
    return S_OK;
  }
};

// The usual source: Escape cancels, the left button's release drops.
struct TestSource : Counted<IDropSource> {
  // Each effect the drag engine reported, in order, so a test can look at the first and the last.
  std::vector<DWORD> feedback;
  HCURSOR own = nullptr;  // set: the source shows this cursor itself
  std::vector<DWORD> keys;
  HRESULT QueryContinueDrag(BOOL Escape, DWORD K) override {
    // The key state is kept before any decision, so the call that ends the drag is recorded too.
    keys.push_back(K);
    // Escape is tested first and therefore wins even if the button is released at the same time.
    if (Escape) return DRAGDROP_S_CANCEL;
    return K & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DWORD E) override {
    feedback.push_back(E);
    if (!own) return DRAGDROP_S_USEDEFAULTCURSORS;
    // S_OK tells the engine that the source has set the cursor, so the default one must not
    // replace it.
    SetCursor(own);
    return S_OK;
  }
};

// Sets up two windows side by side: a, where each drag starts and which has no drop target, and b,
// which has the recording target. a covers x 0 to 200 and b x 300 to 500, both 200 high, which
// leaves a gap between them.
class DragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::SetScreen({orbit::MonitorConfig{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}, 96}});
    a = MakeWindow(0, 0, 200, 200);
    b = MakeWindow(300, 0, 200, 200);
    SetForegroundWindow(a);
    SetActiveWindow(a);
    hl::ProcessMessages();
    ASSERT_EQ(RegisterDragDrop(b, &target), S_OK);
    // A window takes one target at a time. The refused second call must not keep a reference
    // either, or the count checked in TearDown would be off.
    EXPECT_EQ(RegisterDragDrop(b, &target), DRAGDROP_E_ALREADYREGISTERED);
  }
  void TearDown() override {
    // The simulated keyboard and mouse outlive a test, so keys and button are let go here even if
    // the test ended early with them held down.
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_ESCAPE}) hl::KeyUp(vk);
    hl::MouseUp();
    hl::ProcessMessages();
    RevokeDragDrop(b);
    // Revoking has to give back the reference that registering took, which leaves only the initial
    // 1.
    EXPECT_EQ(target.refs, 1u);
    DestroyWindow(a);
    DestroyWindow(b);
    hl::ProcessMessages();
    // A foreign target is a local object of the test that set it, so the display must not keep the
    // pointer for the next test.
    hl::SetForeignTarget(nullptr);
  }
  // Presses in a, queues Steps, drags; the result and effect.
  HRESULT Drag(const std::vector<std::function<void()>>& Steps, DWORD Ok, DWORD* Effect,
               const std::vector<std::string>& Files = {"/tmp/a.wav"}) {
    // The press lies inside a and is processed before the drag starts, so the left button already
    // counts as down when the source is first asked.
    hl::MouseMove(50, 50);
    hl::MouseDown();
    hl::ProcessMessages();
    // DoDragDrop does not return before the drag ends, so the mouse and key steps are queued in
    // advance and run from inside its loop.
    for (auto& s : Steps) WhileDragging(s);
    IDataObject* data = orbit::CreateFileDataObject(Files);
    HRESULT hr = DoDragDrop(data, &source, Ok, Effect);
    // Drops the creator's reference. The data object has to live until DoDragDrop has returned.
    data->Release();
    hl::ProcessMessages();
    return hr;
  }
  static std::function<void()> Move(int X, int Y) {
    return [=] { hl::MouseMove(X, Y); };
  }
  static std::function<void()> Release() {
    return [] { hl::MouseUp(); };
  }
  HWND a, b;
  RecordingTarget target;
  TestSource source;
};

TEST_F(DragTest, EntersMovesAndDropsWithPointAndKeysLookingThroughOverlays) {
  // The overlay covers x 340 to 440 and y 40 to 140, so both points used over b, 350,50 and
  // 360,70, lie beneath it. The target still has to be found, as the overlay is transparent to the
  // mouse.
  HWND overlay = MakeWindow(340, 40, 100, 100, WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST);
  // 99 is no valid effect, so it shows whether the call wrote its result.
  DWORD effect = 99;
  HRESULT hr = Drag({Move(100, 60), Move(350, 50), Move(360, 70), Release()}, DROPEFFECT_COPY | DROPEFFECT_MOVE,
                    &effect);
  EXPECT_EQ(hr, DRAGDROP_S_DROP);
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_MOVE);
  // The first move, to 100,60, leaves no entry because it is still over a. The release adds a drop
  // at the last point without another "over".
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter 350,50", "over 360,70", "drop 360,70"}));
  EXPECT_EQ(target.files, (std::vector<std::string>{"/tmp/a.wav"}));
  EXPECT_EQ(target.lastKeys & MK_LBUTTON, 0u);  // dropped by the release
  // Feedback for each move: over a (nothing), a again, b, b.
  EXPECT_EQ(source.feedback.front(), (DWORD)DROPEFFECT_NONE);
  EXPECT_EQ(source.feedback.back(), (DWORD)DROPEFFECT_MOVE);
  // The first query comes while the button is still held; otherwise the drag would end before it
  // had moved.
  EXPECT_NE(source.keys.front() & MK_LBUTTON, 0u);
  // The drag must not leave the mouse captured after it has ended.
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(overlay);
}

// Runs the same drag with different keys and masks. Shift and Ctrl together ask for a link (4);
// with only copy and move allowed (3), 4 & 3 is 0 and the answer is none, with no fallback to
// another effect. Without keys, move is preferred where both sides allow it, then copy.
TEST_F(DragTest, KeysPickTheEffectAmongBothSides) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    DWORD ok, accepts, want;
  } cases[] = {
      {"none", {}, DROPEFFECT_COPY | DROPEFFECT_MOVE, 7, DROPEFFECT_MOVE},
      {"none, copy only", {}, DROPEFFECT_COPY, 7, DROPEFFECT_COPY},
      {"shift", {VK_SHIFT}, 7, 7, DROPEFFECT_MOVE},
      {"ctrl", {VK_CONTROL}, 7, 7, DROPEFFECT_COPY},
      {"both", {VK_SHIFT, VK_CONTROL}, 7, 7, DROPEFFECT_LINK},
      {"both, no link", {VK_SHIFT, VK_CONTROL}, DROPEFFECT_COPY | DROPEFFECT_MOVE, 7, DROPEFFECT_NONE},
      {"move-only over copy-only", {}, DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    target.accepts = c.accepts;
    target.log.clear();
    for (int vk : c.keys) hl::KeyDown(vk);
    hl::ProcessMessages();
    DWORD effect = 99;
    HRESULT hr = Drag({Move(350, 50), Release()}, c.ok, &effect);
    // The result only tells that the button was released, so it is the same for a refused drop;
    // the effect tells whether anything was transferred.
    EXPECT_EQ(hr, DRAGDROP_S_DROP);
    EXPECT_EQ(effect, c.want);
    // A refused drop is a leave, not a drop.
    EXPECT_EQ(target.log.back(), c.want ? "drop 350,50" : "leave");
    // Releases the keys of this case, or they would count as held in the next one.
    for (int vk : c.keys) hl::KeyUp(vk);
    hl::ProcessMessages();
  }
}

TEST_F(DragTest, AKeyChangeDuringTheDragAsksTheTargetAgain) {
  DWORD effect = 0;
  // The mouse stays at 350,50 while Ctrl goes down, so the "over" at that same point can only come
  // from the key change. It turns the move into a copy before the release.
  Drag({Move(350, 50), [] { hl::KeyDown(VK_CONTROL); }, Release()}, 7, &effect);
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_COPY);
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter 350,50", "over 350,50", "drop 350,50"}));
  EXPECT_EQ(source.feedback.back(), (DWORD)DROPEFFECT_COPY);
}

TEST_F(DragTest, EscapeCancelsAndAReleaseOverNothingDropsNothing) {
  DWORD effect = 99;
  EXPECT_EQ(Drag({Move(350, 50), [] { hl::KeyDown(VK_ESCAPE); }}, 7, &effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_NONE);
  // A cancelled drag still owes the target it had entered a leave.
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter 350,50", "leave"}));
  // The first drag ended with Escape and the button both down. Left so, Escape could cancel the
  // second drag as well.
  hl::KeyUp(VK_ESCAPE);
  hl::MouseUp();
  hl::ProcessMessages();

  target.log.clear();
  effect = 99;
  // The point 250,300 is in the gap between the windows and below both, so the target is left
  // before the release.
  EXPECT_EQ(Drag({Move(350, 50), Move(250, 300), Release()}, 7, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_NONE);
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter 350,50", "leave"}));
}

TEST_F(DragTest, FeedbackShowsTheDefaultCursorsOrTheSourcesOwn) {
  DWORD effect;
  std::vector<HCURSOR> seen;
  // Runs as a step of its own after a move, so it reads the cursor which that move's feedback has
  // set.
  auto look = [&] { seen.push_back(GetCursor()); };
  // With copy as the only accepted effect, the cursor over b must be the copy one, although the
  // keys alone would pick move.
  target.accepts = DROPEFFECT_COPY;
  Drag({Move(250, 300), look, Move(350, 50), look, Release()}, 7, &effect);
  EXPECT_EQ(seen, (std::vector<HCURSOR>{orbit::DefaultDragCursor(DROPEFFECT_NONE),
                                        orbit::DefaultDragCursor(DROPEFFECT_COPY)}));
  EXPECT_NE(orbit::DefaultDragCursor(DROPEFFECT_NONE), orbit::DefaultDragCursor(DROPEFFECT_COPY));
  EXPECT_NE(orbit::DefaultDragCursor(DROPEFFECT_MOVE), orbit::DefaultDragCursor(DROPEFFECT_LINK));

  seen.clear();
  source.own = LoadCursor(nullptr, IDC_WAIT);
  Drag({Move(350, 50), look, Release()}, 7, &effect);
  EXPECT_EQ(seen, (std::vector<HCURSOR>{source.own}));
}

TEST_F(DragTest, ForeignDragsArriveWholeInTargetsAndFileWindows) {
  // 5 characters of "/tmp/" and 295 more make 300, beyond the 260 of the usual Windows MAX_PATH.
  // The other name has characters outside ASCII, so neither a cut nor a wrong encoding goes
  // unnoticed.
  const std::string longName = "/tmp/" + std::string(295, 'n');
  const std::vector<std::string> files = {"/tmp/Grüße €.wav", longName};
  ASSERT_EQ(longName.size(), 300u);
  EXPECT_EQ(hl::ForeignDragMove(350, 50, MK_CONTROL, 7, files), (DWORD)DROPEFFECT_COPY);
  // The key state comes with each call, not from the simulated keyboard: Ctrl gave a copy before,
  // and its absence now gives a move.
  EXPECT_EQ(hl::ForeignDragMove(360, 60, 0, 7, files), (DWORD)DROPEFFECT_MOVE);
  EXPECT_EQ(hl::ForeignDragDrop(360, 60, 0), (DWORD)DROPEFFECT_MOVE);
  // A foreign drop asks the target once more at its point before it delivers, hence the second
  // "over 360,60".
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter 350,50", "over 360,60", "over 360,60", "drop 360,60"}));
  EXPECT_EQ(target.files, files);

  // Leaving without a drop; a drop without a move first is ignored.
  target.log.clear();
  hl::ForeignDragMove(350, 50, 0, 7, files);
  hl::ForeignDragLeave();
  // The leave ended the drag, so this drop has no data to deliver and the log gets no entry for
  // it.
  EXPECT_EQ(hl::ForeignDragDrop(350, 50, 0), (DWORD)DROPEFFECT_NONE);
  EXPECT_EQ(target.log, (std::vector<std::string>{"enter 350,50", "leave"}));

  // This window has no registered drop target and takes files through WM_DROPFILES. It is always
  // offered a copy here, even without Ctrl, where the recording target would answer move.
  HWND c = MakeWindow(600, 0, 100, 100, WS_EX_ACCEPTFILES, FilesProc);
  g_dropped.clear();
  EXPECT_EQ(hl::ForeignDragMove(650, 50, 0, 7, files), (DWORD)DROPEFFECT_COPY);
  EXPECT_EQ(hl::ForeignDragDrop(650, 50, 0), (DWORD)DROPEFFECT_COPY);
  // The queue is run before the check so that a posted WM_DROPFILES has reached FilesProc.
  hl::ProcessMessages();
  EXPECT_EQ(g_dropped, files);
  // And the landed injection still reaches it.
  g_dropped.clear();
  hl::DropFiles(650, 50, {"/tmp/x"});
  hl::ProcessMessages();
  EXPECT_EQ(g_dropped, (std::vector<std::string>{"/tmp/x"}));
  DestroyWindow(c);
}

TEST_F(DragTest, OurDragDeliversFilesAndEffectToAForeignTarget) {
  hl::ForeignTarget foreign;
  // The area overlaps neither a nor b, so the drag over it can only be answered by the foreign
  // program.
  foreign.area = RECT{600, 300, 800, 600};
  foreign.answer = DROPEFFECT_COPY;
  hl::SetForeignTarget(&foreign);
  DWORD effect = 0;
  const std::vector<std::string> files = {"/tmp/one.wav", "/tmp/two.wav"};
  EXPECT_EQ(Drag({Move(650, 350), Move(660, 360), Release()}, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect, files),
            DRAGDROP_S_DROP);
  // The source allows copy and move, but the foreign answer is copy, and that decides the effect.
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_COPY);
  EXPECT_EQ(foreign.enters, 1);
  EXPECT_EQ(foreign.overs, 1);
  EXPECT_EQ(foreign.drops, 1);
  EXPECT_EQ(foreign.files, files);
  EXPECT_EQ(foreign.okEffects, (DWORD)(DROPEFFECT_COPY | DROPEFFECT_MOVE));
  EXPECT_EQ(foreign.dropEffect, (DWORD)DROPEFFECT_COPY);
  // Away from it again: a leave.
  Drag({Move(650, 350), Move(100, 100), Release()}, DROPEFFECT_COPY, &effect, files);
  // The second drag ends over a, which has no target, so it counts one leave and no effect.
  EXPECT_EQ(foreign.leaves, 1);
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_NONE);
}

// ---- the suite's components ----

struct SuiteLog {
  // Events of the source and the target share this list, so their order relative to each other can
  // be checked.
  std::vector<std::string> log;
  dragdrop::TDropFileSource* source = nullptr;
  bool inLoop = false;
  bool cancelOnDrop = false;
  // Returns "S", "C", "SC" or nothing. Without keys an entry therefore has two spaces after the
  // event name, as in "enter  10,20 2".
  static std::string Shift(TShiftState S) {
    return std::string(S.Contains(ssShift) ? "S" : "") + (S.Contains(ssCtrl) ? "C" : "");
  }
  void Event(const char* What, TShiftState S, TPoint P, Integer E) {
    log.push_back(std::string(What) + " " + Shift(S) + " " + std::to_string(P.X) + "," + std::to_string(P.Y) +
                  " " + std::to_string(E));
  }
  // E is logged but left as it is, so the effect the suite has picked itself stands.
  void Enter(TObject*, TShiftState S, TPoint P, Integer& E) { Event("enter", S, P, E); }
  void Over(TObject*, TShiftState S, TPoint P, Integer& E) { Event("effect", S, P, E); }
  void Dropped(TObject*, TShiftState S, TPoint P, Integer& E) { Event("drop", S, P, E); }
  void Left(TObject*) { log.push_back("leave"); }
  void SourceDrop(TObject*, dragdrop::TDragType T, bool& Go) {
    // Read inside the event because the flag is true only while Execute runs; before and after it
    // the test expects false.
    inLoop = source->GetInShellDragLoop();
    log.push_back("source drop " + std::to_string((int)T));
    if (cancelOnDrop) Go = false;
  }
  void After(TObject*, dragdrop::TDragResult R, bool) { log.push_back("after " + std::to_string((int)R)); }
};

TEST(DragDropSuite, SourceAndTargetReportTypesKeysPointsAndResults) {
  hl::SetScreen({orbit::MonitorConfig{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}, 96}});
  auto* form = new TForm(nullptr);
  form->SetBounds(300, 100, 200, 200);
  form->Show();
  auto* other = new TForm(nullptr);
  // This form lies under 50,50, where each drag is pressed, and clear of the target form.
  other->SetBounds(0, 0, 200, 200);
  other->Show();
  hl::ProcessMessages();
  SuiteLog L;
  dragdrop::TDropFileTarget target(nullptr);
  target.DragTypes = {dragdrop::dtCopy, dragdrop::dtMove};
  target.OnEnter = dragdrop::TDropTargetEvent(&L, &SuiteLog::Enter);
  target.OnGetDropEffect = dragdrop::TDropTargetEvent(&L, &SuiteLog::Over);
  target.OnDrop = dragdrop::TDropTargetEvent(&L, &SuiteLog::Dropped);
  target.OnLeave = TNotifyEvent(&L, &SuiteLog::Left);
  target.Register(form);
  ASSERT_EQ(target.Target(), form);
  // The events report client coordinates while the mouse moves in screen ones. Adding the client
  // origin to 10,20 keeps the expected point independent of the form's border and caption.
  POINT origin{0, 0};
  ClientToScreen(form->Handle(), &origin);

  dragdrop::TDropFileSource source(nullptr);
  L.source = &source;
  source.Files->Add("/tmp/take.wav");
  source.DragTypes = {dragdrop::dtCopy, dragdrop::dtMove, dragdrop::dtLink};
  source.OnDrop = dragdrop::TDropEvent(&L, &SuiteLog::SourceDrop);
  source.OnAfterDrop = dragdrop::TAfterDropEvent(&L, &SuiteLog::After);
  struct Case {
    const char* name;
    int key;
    bool cancel;
    dragdrop::TDragResult want;
  } cases[] = {{"plain move", 0, false, dragdrop::drDropMove},
               {"ctrl copies", VK_CONTROL, false, dragdrop::drDropCopy},
               {"OnDrop refuses", 0, true, dragdrop::drCancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    L.log.clear();
    L.cancelOnDrop = c.cancel;
    EXPECT_FALSE(source.GetInShellDragLoop());
    hl::MouseMove(50, 50);
    hl::MouseDown();
    if (c.key) hl::KeyDown(c.key);
    hl::ProcessMessages();
    const int x = origin.x + 10, y = origin.y + 20;
    WhileDragging([=] { hl::MouseMove(x, y); });
    WhileDragging([] { hl::MouseUp(); });
    EXPECT_EQ(source.Execute(), c.want);
    EXPECT_FALSE(source.GetInShellDragLoop());
    EXPECT_TRUE(L.inLoop);
    EXPECT_EQ(target.Files->Count(), 1);
    const std::string shift = c.key ? "C" : "";
    // The number in the target's entries is the drop effect, 1 for copy and 2 for move, whereas
    // "source drop" prints TDragType, where copy is 0 and move is 1.
    const std::string e = c.key ? "1" : "2";
    // The source's OnDrop comes before the target is told of the drop, which is why it can still
    // refuse.
    std::vector<std::string> want = {"enter " + shift + " 10,20 " + e, "effect " + shift + " 10,20 " + e,
                                     "source drop " + std::string(c.key ? "0" : "1")};
    // After a refusal the target gets a leave. Otherwise it is asked for the effect once more and
    // then receives the drop.
    if (c.cancel) want.push_back("leave");
    else want.push_back("effect " + shift + " 10,20 " + e), want.push_back("drop " + shift + " 10,20 " + e);
    want.push_back("after " + std::to_string((int)c.want));
    EXPECT_EQ(L.log, want);
    if (c.key) hl::KeyUp(c.key);
    hl::ProcessMessages();
  }
  // Unregistered, the window takes no drops.
  target.Unregister();
  L.log.clear();
  hl::MouseMove(50, 50);
  hl::MouseDown();
  hl::ProcessMessages();
  WhileDragging([=] { hl::MouseMove(origin.x + 10, origin.y + 20); });
  WhileDragging([] { hl::MouseUp(); });
  EXPECT_EQ(source.Execute(), dragdrop::drCancel);
  // No target accepted the drag, so the source's OnDrop is not raised; OnAfterDrop still reports
  // the end.
  EXPECT_EQ(L.log, (std::vector<std::string>{"after 3"}));
  delete form;
  delete other;
  hl::ProcessMessages();
}
}  // namespace
