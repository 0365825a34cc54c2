// A frame with a sample of 1000 frames at 1000 Hz attached, its undo ring
// on, the owner's brackets and requests recorded and a name dialog that
// answers as the test says.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "audio/WAV.h"
#include "editor/MERes.h"
#include "editor/MEUndo.h"
#include "editor/MEnvEditorFrame.h"
#include "FrameWithMap.h"
#include "ui/CommonQuickControls2.h"

// The name dialog: records its title and answers with the set text.
inline struct TFakeDialog {
  std::vector<String> Titles;
  String Answer;
  bool Ok = true;
} Dialog;

inline bool FakeNameDialog(TComponent*, TPoint, const String& Title, String& Text) {
  Dialog.Titles.push_back(Title);
  if (Dialog.Ok) Text = Dialog.Answer;
  return Dialog.Ok;
}

inline TWAVRegion Rgn(Integer Start, Integer End, const char* Name = "", Byte Type = rtBeat) {
  TWAVRegion R;
  R.Start = Start;
  R.End = End;
  R.Name = Name;
  R.RegionType = Type;
  return R;
}

struct RegionCommands : ::testing::Test {
  TMEnvEditor* E = nullptr;
  TWAVSample S{1, sfFloat32, 1000, true};
  TFrameLog R;
  TNameEditDialogText SavedDialog = NameEditDialogText;

  void SetUp() override {
    S.SampleRate = 1000;  // one time unit is 500 frames
    E = new TMEnvEditor(nullptr);
    E->OnBeginUpdate = TMEUpdateEvent(&R, &TFrameLog::Begin);
    E->OnEndUpdate = TMEUpdateEvent(&R, &TFrameLog::End);
    E->OnDispatcher = TMEDispatchEvent(&R, &TFrameLog::Dispatch);
    E->SetSample(&S);
    E->SetUndoDepth(20);
    E->TimeScroller->SetSmoothingTime(0);  // scrolling starts no animation timer
    NameEditDialogText = &FakeNameDialog;
    Dialog = TFakeDialog{};
    R.Log.clear();
  }
  void TearDown() override {
    NameEditDialogText = SavedDialog;
    delete E;
    FreeMEResModule();
  }
  String LastUndo() const {
    const TUndoItem* U = E->GetUndoItem(0);
    return U ? U->Caption : String("(none)");
  }
  void Select(Integer First, Integer End) { E->SetSelection(E->FramesToTime(First), E->FramesToTime(End)); }
  std::vector<Integer> Notes() const {
    std::vector<Integer> N;
    for (const TWAVRegion& G : S.Regions) N.push_back(G.TriggerNote);
    return N;
  }
  std::vector<Integer> Starts() const {
    std::vector<Integer> N;
    for (const TWAVRegion& G : S.Regions) N.push_back(G.Start);
    return N;
  }
  void Click(TMenuItem* M) { M->Click(); }
};

