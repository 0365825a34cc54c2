/*
 * Drives a TMEnvEditor through its public calls and checks its state, its controls and the events
 * it raises. The fixture gives each of its tests a fresh editor whose begin and end events write
 * into a recorder, so a test can compare the exact order of events with one list of strings. The
 * dispatcher event stays unset until a test connects it. The last test uses no editor and checks
 * only what the unit's own set-up and shutdown leave behind.
 */
#include "editor/MEnvEditorFrame.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "editor/MERes.h"

namespace {

// Turns each event into a line of text in order of arrival. Answer is what Dispatch returns, so a
// test can tell a handler's reply from the default of 0.
struct TRecorder : TObject {
  std::vector<std::string> Log;
  Integer Answer = 0;
  void Begin(TObject*, TMEUpdate ID) { Log.push_back("begin " + std::to_string(ID)); }
  void End(TObject*, TMEUpdate ID) { Log.push_back("end " + std::to_string(ID)); }
  Integer Dispatch(TObject*, Integer ID, Integer, intptr_t) {
    Log.push_back("request " + std::to_string(ID));
    return Answer;
  }
};

struct EditorFrame : ::testing::Test {
  TMEnvEditor* E = nullptr;
  TRecorder R;
  void SetUp() override {
    E = new TMEnvEditor(nullptr);
    E->OnBeginUpdate = TMEUpdateEvent(&R, &TRecorder::Begin);
    E->OnEndUpdate = TMEUpdateEvent(&R, &TRecorder::End);
  }
  // The recorder is a member of the fixture and so outlives the editor deleted here; events raised
  // during destruction would still find their target. The resource module goes after the editor
  // that uses it.
  void TearDown() override {
    delete E;
    FreeMEResModule();
  }
};

TEST_F(EditorFrame, ConstructionValues) {
  EXPECT_EQ(E->Width(), 683);
  EXPECT_EQ(E->Height(), 131);
  EXPECT_EQ(E->Style(), MES_Embedded);
  EXPECT_EQ(E->Kind(), 0);
  EXPECT_DOUBLE_EQ(E->TimePerPixel(), 0.001);
  EXPECT_TRUE(E->ShowControls());
  EXPECT_FALSE(E->CFEditing());
  EXPECT_NE(MEResModule(), nullptr);
  for (Integer Axis : {0, 1}) {
    EXPECT_EQ(E->Grid(Axis).Mode, 0);
    EXPECT_DOUBLE_EQ(E->Grid(Axis).BaseStep, 0.0625);
    EXPECT_EQ(E->Grid(Axis).Accent, 4);
    EXPECT_EQ(E->Grid(Axis).SnapPossible, 1);
  }
  EXPECT_EQ(E->EnvVisual->Tag, 12);
  EXPECT_EQ(E->LevelScroller->Min, -1);
  EXPECT_EQ(E->LevelScroller->Max, 0);
  EXPECT_EQ(E->TimeScroller->Max, 3600000);
  EXPECT_TRUE(E->EnvAttWheel->Options.Contains(wwSmoothing));
  EXPECT_TRUE(E->LFOPWWheel->Options.Contains(wwSmoothing));
  EXPECT_EQ(E->MenuBtn->PopupMenu(), E->EnvOptionsMenu);
  ASSERT_NE(E->LockRegionsMenu, nullptr);
  EXPECT_EQ(E->LockRegionsMenu->Caption, "Freeze all");
  // The folder for undo files is the temporary folder's "Corvane/" or none.
  if (!E->TempFolder().empty()) {
    // 8 is the length of "Corvane/" with its slash.
    EXPECT_EQ(E->TempFolder().substr(E->TempFolder().size() - 8), "Corvane/");
  }
}

TEST_F(EditorFrame, BracketFlags) {
  struct TCase {
    TMEUpdate ID;
    bool Refresh;
    bool Modified;
  };
  const TCase Cases[] = {
      {MEUpdate_Points, true, false},     {MEUpdate_Tensions, false, false}, {MEUpdate_Selection, true, false},
      {MEUpdate_Waveform, true, true},    {MEUpdate_Format, false, true},    {MEUpdate_Regions, true, true},
      {MEUpdate_NoiseThres, false, false}, {MEUpdate_All, true, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.ID);
    // The flag must be cleared for each row, or the true left by Regions would fail the NoiseThres
    // row after it.
    E->SetSampleModified(false);
    R.Log.clear();
    const Integer Before = E->ViewInvalidations;
    E->BeginUpdate(C.ID);
    // Checked between the two calls, because opening the bracket sets the flag. The refresh
    // belongs to the close: EndUpdate's argument decides whether the view is invalidated.
    EXPECT_EQ(E->SampleModified(), C.Modified);
    E->EndUpdate(C.Refresh);
    const std::vector<std::string> Want{"begin " + std::to_string(C.ID), "end " + std::to_string(C.ID)};
    EXPECT_EQ(R.Log, Want);
    EXPECT_EQ(E->ViewInvalidations - Before, C.Refresh ? 1 : 0);
  }
}

TEST_F(EditorFrame, NestedBracketsCloseInnermostFirst) {
  E->BeginUpdate(MEUpdate_Points);
  E->BeginUpdate(MEUpdate_Selection);
  E->EndUpdate(false);
  E->EndUpdate(false);
  // EndUpdate takes no ID, so the editor has to remember the open ones: 512 was opened last and is
  // closed first.
  const std::vector<std::string> Want{"begin 1", "begin 512", "end 512", "end 1"};
  EXPECT_EQ(R.Log, Want);
  // A close without a bracket changes nothing.
  E->EndUpdate(true);
  EXPECT_EQ(R.Log.size(), 4u);
  EXPECT_EQ(E->OpenBrackets(), 0);
}

TEST_F(EditorFrame, ScopedBracketClosesOnException) {
  EXPECT_THROW(
      {
        TMEUpdateScope Outer(E, MEUpdate_Points | MEUpdate_Tensions);
        E->BeginUpdate(MEUpdate_Selection);  // left open by the failure
        throw std::runtime_error("failed");
      },
      std::runtime_error);
  // Points is 1 and Tensions 2, so the scope opens as 3. While unwinding, its destructor must
  // first close the 512 left open inside it and then its own bracket.
  const std::vector<std::string> Want{"begin 3", "begin 512", "end 512", "end 3"};
  EXPECT_EQ(R.Log, Want);
  EXPECT_EQ(E->OpenBrackets(), 0);
}

TEST_F(EditorFrame, AssignmentKinds) {
  TMMap Map;
  TCustomMEnvelope Other;
  E->SetEnvelope(&Map);
  EXPECT_EQ(E->Kind(), 2);
  EXPECT_EQ(E->Envelope(), &Map);
  E->AssignEnvelope(&Other);
  EXPECT_EQ(E->Kind(), 2);
  const bool Visible = E->EnvPanel->Visible();
  // A null envelope clears the stored object, but the kind and the panel's visibility stay as they
  // were.
  E->AssignEnvelope(nullptr);
  EXPECT_EQ(E->Kind(), 2);
  EXPECT_EQ(E->Envelope(), nullptr);
  EXPECT_EQ(E->EnvPanel->Visible(), Visible);
}

TEST_F(EditorFrame, RequestsWithoutHandlerAnswerZero) {
  for (Integer ID = 0; ID <= 11; ++ID) EXPECT_EQ(E->DoDispatch(ID, 0, 0), 0);
  R.Answer = 3;
  E->OnDispatcher = TMEDispatchEvent(&R, &TRecorder::Dispatch);
  EXPECT_EQ(E->DoDispatch(6, 0, 0), 3);
}

TEST_F(EditorFrame, ClickFreeEditingSendsRequest4OnChange) {
  E->OnDispatcher = TMEDispatchEvent(&R, &TRecorder::Dispatch);
  // False is already the state after construction, so this sets nothing new and must send no
  // request.
  E->SetCFEditing(false);
  EXPECT_TRUE(R.Log.empty());
  E->SetCFEditing(true);
  EXPECT_TRUE(E->CFEditingBtn->Down);
  EXPECT_EQ(R.Log, std::vector<std::string>{"request 4"});
}

TEST_F(EditorFrame, RegionsLockFollowsMenu) {
  TWAVSample S;
  E->SetSample(&S);
  EXPECT_EQ(E->Kind(), -1);
  E->LockRegionsMenu->Checked = true;
  E->ApplyRegionsLock();
  EXPECT_TRUE(E->RegionsLocked());
  EXPECT_TRUE(S.RegionsFixed);
  E->LockRegionsMenu->Checked = false;
  // The handler must take Checked as it finds it: if it toggled the item, the regions would end up
  // fixed again.
  E->LockRegionsMenuClick(nullptr);
  EXPECT_FALSE(S.RegionsFixed);
  // With a sample, an envelope only changes the stored object.
  TMMap Map;
  E->AssignEnvelope(&Map);
  EXPECT_EQ(E->Kind(), 2);
}

TEST_F(EditorFrame, HiddenControlsStayHidden) {
  E->SetShowControls(0);
  EXPECT_FALSE(E->ShowControls());
  for (TControl* C : {static_cast<TControl*>(E->EnvPanel), static_cast<TControl*>(E->LFOPanel),
                      static_cast<TControl*>(E->TimeScroller), static_cast<TControl*>(E->LevelScroller)})
    EXPECT_FALSE(C->Visible());
}

TEST_F(EditorFrame, ScaleRescalesMarginsAndLineExtra) {
  E->MarginLeft = 10;
  E->MarginBottom = 3;
  // The arguments form a ratio, new over old: 10 * 2 / 1 = 20 and 3 * 2 / 1 = 6.
  E->ChangeScale(2, 1);
  EXPECT_EQ(E->MarginLeft, 20);
  EXPECT_EQ(E->MarginBottom, 6);
  EXPECT_FLOAT_EQ(E->LineExtra(), 0.5f);
}

TEST(EditorUnit, StateClipboardLivesWithTheUnit) {
  InitMEnvEditorUnit();
  EXPECT_NE(MEStateClipboard(), nullptr);
  DoneMEnvEditorUnit();
  EXPECT_EQ(MEStateClipboard(), nullptr);
  EXPECT_EQ(MEResModule(), nullptr);
}

}  // namespace
