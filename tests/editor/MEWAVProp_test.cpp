/*
 * Checks the sample properties dialog against a real editor frame and sample: what it shows after
 * setup, how its fields, menus and keyboard act on one another, and which values it hands over on
 * acceptance. Most tests open the form without showing it, type into its edits or call its
 * handlers directly, and read the result from another field. The form reads the sample during
 * setup, so a changed sample needs a newly opened form. The detection tests make their audio with
 * sox and are skipped where it is missing.
 */
#include "editor/MEWAVProp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

#include "audio/WAV.h"
#include "editor/METoolLauncher.h"
#include "editor/MEUndo.h"
#include "graphics/DIBmp.h"
#include "support/ToolDialog.h"
#include "ui/QuickControls.h"

namespace {
// The frame holds a second of stereo 16-bit audio at 44.1 kHz.
struct WAVProp : ToolDialog {
  // The fixture owns the sample; the frame is only pointed at it, so the frame has to let go
  // first.
  std::unique_ptr<TWAVSample> S;
  void SetUp() override {
    ToolDialog::SetUp();
    Attach(new TWAVSample(2, sfInt16, 44100, true));
  }
  void TearDown() override {
    // Detaches the sample before the base class takes the frame down; the sample itself is freed
    // later, with the fixture.
    E->SetSample(nullptr);
    ToolDialog::TearDown();
  }
  // The frame lets go of the old sample before it is freed.
  void Attach(TWAVSample* New) {
    New->SampleRate = 44100;
    E->SetSample(New);
    S.reset(New);
  }
  std::unique_ptr<TMEWAVPropForm> Open() {
    // Set up but neither shown nor run, so handlers can be called one at a time. The caller owns
    // the form.
    auto F = std::make_unique<TMEWAVPropForm>(nullptr);
    F->Setup(E);
    return F;
  }
  // Searches the top level of the menu only and returns null when no item carries the tag.
  static TMenuItem* ItemOf(TQuickPopupMenu* M, Integer Tag) {
    for (Integer i = 0; i < M->Items()->Count(); ++i)
      if (M->Items()->Items(i)->Tag == Tag) return M->Items()->Items(i);
    return nullptr;
  }
};
}  // namespace

TEST_F(WAVProp, SetupShowsTheSample) {
  S->Title = "Loop";
  S->Comment = "two\rlines";
  S->Tempo = 95.5;
  S->TempoSync = true;
  S->RootNote = 57;
  S->KeyLow = 40;
  S->KeyHigh = 90;
  S->FineTune = -12;
  auto F = Open();
  EXPECT_EQ(F->NameEdit->Text(), "Loop");
  EXPECT_EQ(F->InfoEdit->Text(), "two\rlines");
  EXPECT_EQ(F->SmpRateEdit->Text(), "44100");
  // Selectors count from zero: format 0 is 16-bit and 1 is float, and the channel selector holds
  // the channel count less one.
  EXPECT_EQ(F->FormatSel->Value, 0);
  EXPECT_EQ(F->NumChansSel->Value, 1);
  EXPECT_EQ(F->LengthFrames, 44100);
  EXPECT_EQ(F->BeatLengthLabel->Caption(), "Length \xEE\x96\xA0(beats)");
  EXPECT_EQ(F->TempoEdit->Text(), "95.5");
  EXPECT_EQ(F->NumBeatsEdit->Text(), FloatToStr(95.5 / 60)) << "a second at 95.5 BPM";
  EXPECT_TRUE(F->TempoSyncBox->Down);
  EXPECT_EQ(F->MiddleNoteSel->Value, 57);
  EXPECT_EQ(F->LowNoteSel->Value, 40);
  EXPECT_EQ(F->HighNoteSel->Value, 90);
  EXPECT_EQ(F->MIDIKb->MiddleNote, 57) << "the selectors move the keyboard";
  EXPECT_EQ(F->MIDIKb->LayerMinKey, 40);
  EXPECT_EQ(F->MIDIKb->LayerMaxKey, 90);
  EXPECT_EQ(F->FineTuneEdit->Text(), "-12");
  EXPECT_FALSE(F->ResampleBox->Enabled()) << "the typed rate is the sample's";
  // Resampling makes sense only when the typed rate differs from the sample's, so the box follows
  // the text as it changes.
  F->SmpRateEdit->SetText("48000");
  EXPECT_TRUE(F->ResampleBox->Enabled());

  // A selection: the fields count its frames; no tempo and no fine tune
  // leave their edits empty.
  S->Tempo = 0;
  S->FineTune = 0;
  // One unit of selection time is 22050 frames here, a beat at 120 BPM, so 0.5 lands on frame
  // 11025.
  E->SetSelection(0.5, 1.0);  // frames 11025 .. 22050
  F = Open();
  Integer First = 0, Last = 0;
  E->GetSelectionRange(First, Last);
  // The range ends are inclusive, so the count needs the +1.
  EXPECT_EQ(F->LengthFrames, Last - First + 1);
  EXPECT_EQ(F->BeatLengthLabel->Caption(), "Sel (beats)");
  EXPECT_EQ(F->TempoEdit->Text(), "");
  EXPECT_EQ(F->FineTuneEdit->Text(), "");
}

TEST_F(WAVProp, NoteListsAndMenus) {
  auto F = Open();
  for (TQuickCombo* C : {F->MiddleNoteSel, F->LowNoteSel, F->HighNoteSel}) {
    // Names count octaves from C0 at note 0: 60 is 5 * 12, hence C5, and 127 is 10 * 12 + 7, hence
    // G10.
    ASSERT_EQ(C->Items->Count(), 128);
    EXPECT_EQ(C->Items->Get(0), "C0");
    EXPECT_EQ(C->Items->Get(60), "C5");
    EXPECT_EQ(C->Items->Get(69), "A5");
    EXPECT_EQ(C->Items->Get(127), "G10");
    EXPECT_EQ(C->Hints->Get(60), "MIDI note 60");
  }
  // Flag 4 is set on the C that begins an octave, except for note 0, so that the list breaks
  // before 12 but not before its first entry.
  for (auto [Index, Break] : {std::pair{0, false}, {1, false}, {12, true}, {13, false}, {60, true}, {120, true}}) {
    Integer Flags = 0;
    F->MiddleNoteSelGetItemFlags(F->MiddleNoteSel, Index, Flags);
    EXPECT_EQ(Flags, Break ? 4 : 0) << Index;
  }
  const Integer Rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 192000};
  ASSERT_EQ(F->SmpRateSetMenu->Items()->Count(), 10);
  for (Integer i = 0; i < 10; ++i) EXPECT_EQ(F->SmpRateSetMenu->Items()->Items(i)->Tag, Rates[i]);
  EXPECT_EQ(ItemOf(F->SmpRateSetMenu, 22050)->Hint, "|FM radio quality");
  EXPECT_EQ(ItemOf(F->SmpRateSetMenu, 44100)->Hint, "|CD quality");
  EXPECT_EQ(ItemOf(F->SmpRateSetMenu, 48000)->Hint, "|DVD quality");
  // The handler takes the rate from the Tag of the clicked item, which is why the tags have to be
  // the plain rates.
  F->N110251Click(ItemOf(F->SmpRateSetMenu, 96000));
  EXPECT_EQ(F->SmpRateEdit->Text(), "96000");
  EXPECT_EQ(Captions(F->TempoLimitMenu->Items()),
            (std::vector<String>{"50 to 100", "75 to 150", "100 to 200", "150 to 300"}));
  EXPECT_EQ(Captions(F->TempoDetectMenu->Items()),
            (std::vector<String>{"Quick estimation for short loops", "Detection for songs with constant tempo",
                                 "Detection for songs with variable tempo"}));
  // The numbers in the names do not follow the menu: the second entry, for constant tempo, is
  // TempoDetect3Menu and the third is TempoDetect2Menu.
  EXPECT_EQ(F->TempoDetectMenu->Items()->Items(1), F->TempoDetect3Menu);
  EXPECT_EQ(F->TempoDetectMenu->Items()->Items(2), F->TempoDetect2Menu);
}

// The handlers' edge cases on one second of audio (44100 frames; a bar at
// the default 120 BPM is 88200 frames).
TEST_F(WAVProp, EdgeCases) {
  struct TRow {
    const char* Name;
    std::function<void(TMEWAVPropForm*)> Act;
    // A plain function pointer that picks the field to check, so the lambdas used for it capture
    // nothing and spell out their return type.
    TQuickCustomMemo* (*Field)(TMEWAVPropForm*);
    String Expected;
    Integer SyncDown;  // -1: not checked
  };
  auto Tempo = [](TMEWAVPropForm* F) -> TQuickCustomMemo* { return F->TempoEdit; };
  auto Beats = [](TMEWAVPropForm* F) -> TQuickCustomMemo* { return F->NumBeatsEdit; };
  auto Fine = [](TMEWAVPropForm* F) -> TQuickCustomMemo* { return F->FineTuneEdit; };
  auto Limit = [](const char* Text, Integer Tag) {
    return [=](TMEWAVPropForm* F) {
      // The tag is the lower end of the range; the tempo is doubled or halved until it fits
      // between that and twice that.
      F->TempoEdit->SetText(Text);
      F->RgnZoomMenuClick(ItemOf(F->TempoLimitMenu, Tag));
    };
  };
  auto Quick = [](Integer Frames) {
    return [=](TMEWAVPropForm* F) {
      // The box starts pressed, so a row that expects 0 proves that the handler released it.
      F->TempoSyncBox->SetDown(true);
      F->LengthFrames = Frames;
      F->TempoDetect1MenuClick(F);
    };
  };
  auto Typed = [](const char* Text) { return [=](TMEWAVPropForm* F) { F->TempoEdit->SetText(Text); }; };
  // Tempo limits: 55 doubles to 110, 420 halves twice to 105, and 400 stops at 200 because the
  // upper end belongs to the range; 1 and 0.5 stay as typed. Quick estimation picks a beat count
  // from the length: three bars last 6 s and get 12 beats, 120 BPM, while a bar and a half lasts 3
  // s and gets 8 beats, 160 BPM. Lengths of 0.2 s, 600 bars or zero give 0 beats and release the
  // sync box. Infinity and NaN leave two beats, one second at 120 BPM.
  const TRow Rows[] = {
      {"negative tempo", Typed("-50"), Beats, "0", -1},
      {"above 100000", Typed("250000"), Beats, FloatToStr(100000.0 / 60), -1},
      {"beats give the tempo", [](TMEWAVPropForm* F) { F->NumBeatsEdit->SetText("4"); }, Tempo, "240", -1},
      {"limit 100: 55", Limit("55", 100), Tempo, "110", -1},
      {"limit 100: 420", Limit("420", 100), Tempo, "105", -1},
      {"limit 100: 400", Limit("400", 100), Tempo, "200", -1},
      {"limit 100: 1", Limit("1", 100), Tempo, "1", -1},
      {"limit 100: 0.5", Limit("0.5", 100), Tempo, "0.5", -1},
      {"limit 50: 230", Limit("230", 50), Tempo, "57.5", -1},
      {"quick: half a bar", Quick(44100), Beats, "2", 1},
      {"quick: 70 bars", Quick(70 * 88200), Beats, "256", 1},
      {"quick: 3 bars", Quick(3 * 88200), Beats, "12", 1},
      {"quick: too fast", Quick(8820), Beats, "0", 0},
      {"quick: a bar and a half", Quick(132300), Beats, "8", 1},
      {"quick: too slow", Quick(600 * 88200), Beats, "0", 0},
      {"quick: no length", Quick(0), Beats, "0", 0},
      {"pitch 59.97", [](TMEWAVPropForm* F) { F->SetDetectedPitch(59.97f); }, Fine, "97", -1},
      {"negative pitch", [](TMEWAVPropForm* F) { F->SetDetectedPitch(-1); }, Fine, "", -1},
      {"round on 127 +80",
       [](TMEWAVPropForm* F) {
         // 127 plus 80 cents would round to 128, beyond the last note; the note stays at 127 and
         // the fine tune is still cleared to 0.
         F->MiddleNoteSel->SetValueEx(127, true);
         F->FineTuneEdit->SetText("80");
         F->RoundPitchBtnClick(F);
       },
       Fine, "0", -1},
      {"inf typed", Typed("inf"), Beats, "2", -1},
      {"nan typed", Typed("nan"), Beats, "2", -1},
      {"inf limited", Limit("inf", 100), Tempo, "0", -1},
  };
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    // A new form for each row, so no row sees the texts another one left.
    auto F = Open();
    R.Act(F.get());
    EXPECT_EQ(R.Field(F.get())->Text(), R.Expected);
    if (R.SyncDown >= 0) {
      EXPECT_EQ(F->TempoSyncBox->Down, R.SyncDown == 1);
    }
  }
  // The notes of the pitch rows.
  auto F = Open();
  // The pitch is split by truncation, not rounding: 59.97 becomes note 59 with 97 cents. A
  // negative pitch then changes neither value.
  F->SetDetectedPitch(59.97f);
  EXPECT_EQ(F->MiddleNoteSel->Value, 59);
  F->SetDetectedPitch(-13);
  EXPECT_EQ(F->MiddleNoteSel->Value, 59);
  EXPECT_EQ(F->FineTuneEdit->Text(), "97");
  // Note plus cents / 100 is rounded with ties to even and kept within 0..127: 60.5 gives 60, 61.5
  // gives 62, 59.49 gives 59, and -0.8 ends at 0. Infinite cents leave the note alone.
  for (auto [Note, Cents, Result] : {std::tuple{127, "80", 127}, {0, "-80", 0}, {60, "50", 60}, {60, "150", 62},
                                     {60, "-51", 59}, {10, "inf", 10}}) {
    F->MiddleNoteSel->SetValueEx(Note, true);
    F->FineTuneEdit->SetText(Cents);
    F->RoundPitchBtnClick(F.get());
    EXPECT_EQ(F->MiddleNoteSel->Value, Result) << Note << " " << Cents;
  }
}

TEST_F(WAVProp, TempoButtons) {
  auto F = Open();
  F->TempoEdit->SetText("98.5");
  // One handler serves both round buttons and tells them apart by the sender.
  F->RoundTempoBtnClick(F->RoundTempoBtn);
  EXPECT_EQ(F->TempoEdit->Text(), "98") << "ties to even";
  F->NumBeatsEdit->SetText("3.5");
  F->RoundTempoBtnClick(F->RoundNumBeatsBtn);
  EXPECT_EQ(F->NumBeatsEdit->Text(), "4");
  // Rounding the beats also moves the tempo: 4 beats in one second are 240 BPM.
  EXPECT_EQ(F->TempoEdit->Text(), "240");
  F->TempoEdit->SetText("");
  F->TempoSyncBox->SetDown(false);
  F->BPMDefBtnClick(F.get());
  EXPECT_EQ(F->TempoEdit->Text(), "120");
  EXPECT_TRUE(F->TempoSyncBox->Down);
  // Tempo-sync with an empty tempo takes the default; with a tempo it keeps it.
  F->TempoEdit->SetText("");
  F->TempoSyncBox->SetDown(true);
  // The handler is called directly after the box is set, standing in for the user's click.
  F->TempoSyncBoxClick(F->TempoSyncBox);
  EXPECT_EQ(F->TempoEdit->Text(), "120");
  F->TempoEdit->SetText("77");
  F->TempoSyncBoxClick(F->TempoSyncBox);
  EXPECT_EQ(F->TempoEdit->Text(), "77");
}

TEST_F(WAVProp, KeyboardAndSelectorsFollowEachOther) {
  auto F = Open();
  F->MIDIKbNoteOn(F->MIDIKb, 72, 100);
  EXPECT_EQ(F->MiddleNoteSel->Value, 72);
  // The note is taken over as the middle note, but the key must not stay held on the keyboard.
  EXPECT_TRUE(F->MIDIKb->HeldKeys().empty());
  // Index 0 is the lower end of the layer and 1 the upper; the handler below then copies both to
  // the selectors.
  F->MIDIKb->SetLayerKey(0, 30);
  F->MIDIKb->SetLayerKey(1, 100);
  F->MIDIKbLayerChange(F->MIDIKb);
  EXPECT_EQ(F->LowNoteSel->Value, 30);
  EXPECT_EQ(F->HighNoteSel->Value, 100);
  F->PitchDefBtnClick(F.get());
  EXPECT_EQ(F->MIDIKb->MiddleNote, 60);
  EXPECT_EQ(F->MIDIKb->LayerMinKey, 0);
  EXPECT_EQ(F->MIDIKb->LayerMaxKey, 127);
  EXPECT_EQ(F->FineTuneEdit->Text(), "");
  // Shown: the middle key sits in the middle of the scrolling box.
  F->MiddleNoteSel->SetValueEx(72, true);
  F->FormShow(F.get());
  TRect K;
  F->MIDIKb->KeyRect(72, K);
  // The scroll position that centres the key: its middle, (Left + Right) / 2, less half the width
  // of the box.
  const Integer Want = (K.Left + K.Right - F->KBInnerBox->Width()) / 2;
  // Guards the next check, which a box that never scrolled would pass if the wanted position were
  // 0.
  EXPECT_GT(Want, 0);
  EXPECT_EQ(F->KBInnerBox->GetPos(0), Want);
}

TEST_F(WAVProp, KeysEndTheDialog) {
  struct {
    UINT Msg;
    WPARAM Key;
    bool Consumed;
  } Keys[] = {{WM_KEYDOWN, 27, true}, {WM_CHAR, 27, true}, {WM_KEYUP, 27, true}, {WM_KEYDOWN, 13, false},
              {WM_MOUSEMOVE, 27, false}};
  for (const auto& K : Keys) {
    auto F = Open();
    TMessage M{K.Msg, K.Key, 0, 0};
    EXPECT_EQ(F->WantChildKey(F->NameEdit, M), K.Consumed) << K.Msg << " " << K.Key;
  }
  for (auto [Key, Result] : {std::pair{WCHAR(13), mrOk}, {WCHAR(27), mrCancel}}) {
    auto F = Open();
    WCHAR K = Key;
    F->FNameEditKeyPress(F->NameEdit, K);
    EXPECT_EQ(F->ModalResult(), Result);
    // The key is passed by reference and set to 0 once handled, so the edit does not process it
    // too; an ordinary letter comes back unchanged below.
    EXPECT_EQ(K, 0);
  }
  auto F = Open();
  WCHAR K = 'a';
  F->FNameEditKeyPress(F->NameEdit, K);
  EXPECT_EQ(K, 'a');
  EXPECT_EQ(F->ModalResult(), mrNone);
}

TEST_F(WAVProp, PanelsAreRememberedWhenAccepted) {
  // Stands in for the user while the dialog is modal: it folds two panels and accepts.
  Drive = [](TMEBaseModalForm* Form) {
    auto* F = static_cast<TMEWAVPropForm*>(Form);
    F->FormatPanel->SetCollapsed(true);
    F->SamplerPanel->SetCollapsed(true);
    return Integer(mrOk);
  };
  EXPECT_TRUE(OpenMETool(MEWAVPropClass, E));
  for (auto [Name, Collapsed] : {std::pair{"InfoPanel", 0}, {"FormatPanel", 1}, {"TempoPanel", 0}, {"SamplerPanel", 1}})
    EXPECT_EQ(Stored("Tools\\MEWAVPropForm", Name), Collapsed) << Name;
  // A new form has to pick the stored states up during setup, without being shown.
  auto F = Open();
  EXPECT_TRUE(F->FormatPanel->Collapsed);
  EXPECT_FALSE(F->TempoPanel->Collapsed);
}

TEST_F(WAVProp, TheOpenerHandsTheAcceptedDialogOver) {
  Integer Calls = 0;
  TMEWAVProperties Got;
  TMEToolRequest Request;
  // Runs while the dialog still exists, so the values are copied out here for the checks at the
  // end. The lambda returns nothing, which the ASSERT inside it requires.
  Request.OnAccepted = [&](TObject* Dialog) {
    ++Calls;
    auto* F = dynamic_cast<TMEWAVPropForm*>(Dialog);
    ASSERT_NE(F, nullptr);
    Got = F->GetProperties(*S);
  };
  // Cancel goes first; the single call counted after both rounds shows that only OK reached the
  // callback.
  for (const auto& Case : {std::pair{mrCancel, false}, {mrOk, true}}) {
    const auto Result = Case.first;
    Drive = [Result](TMEBaseModalForm* Form) {
      static_cast<TMEWAVPropForm*>(Form)->NameEdit->SetText("Renamed");
      return Integer(Result);
    };
    EXPECT_EQ(OpenMETool(MEWAVPropClass, E, Request), Case.second);
  }
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Got.Title, "Renamed");
  // Without a sample there is nothing to show.
  TMEnvEditor Empty(nullptr);
  EXPECT_FALSE(OpenMETool(MEWAVPropClass, &Empty, Request));
  // The request still carries its callback, so the unchanged count shows that it was not called
  // for the empty frame either.
  EXPECT_EQ(Calls, 1);
}

// The values the frame applies; empty or unreadable texts keep the sample's.
TEST_F(WAVProp, TheAcceptedValues) {
  S->Tempo = 90;
  S->FineTune = 7;
  auto F = Open();
  // Rates are held within 1..100000000 and tempos within 0..960, so 1e12 and 5000 end at the upper
  // limits and 0 and -5 at the lower ones. An empty rate, or \"inf\" as a rate, falls back to
  // 44100; \"nan\" keeps tempo 90; and an empty, \"x\" or \"inf\" fine tune keeps 7.
  struct TRow {
    const char *Name, *Rate, *Tempo, *Fine;
    Integer Format, Chans;
    bool Resample;
    Double WantRate, WantTempo, WantFine;
  } Rows[] = {
      {"relabel", "48000", "120", "5", 1, 1, false, 48000, 120, 5},
      {"resample", "48000", "120", "5", 1, 1, true, 48000, 120, 5},
      {"mono 16-bit", "44100", "90", "", 0, 0, false, 44100, 90, 7},
      {"tempo 0", "", "0", "x", 0, 1, false, 44100, 0, 7},
      {"limits", "1e12", "5000", "-3", 0, 1, false, 100000000, 960, -3},
      {"low limits", "0", "-5", "", 0, 1, false, 1, 0, 7},
      {"unreadable", "inf", "nan", "inf", 0, 1, false, 44100, 90, 7},
  };
  // The form is reused from row to row, so each row writes all six controls it depends on.
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    F->SmpRateEdit->SetText(R.Rate);
    F->TempoEdit->SetText(R.Tempo);
    F->FineTuneEdit->SetText(R.Fine);
    F->FormatSel->SetValueEx(R.Format, true);
    F->NumChansSel->SetValueEx(R.Chans, true);
    F->ResampleBox->SetDown(R.Resample);
    const TMEWAVProperties P = F->GetProperties(*S);
    EXPECT_EQ(P.SampleRate, R.WantRate);
    EXPECT_EQ(P.Resample, R.Resample);
    EXPECT_EQ(P.SampleFormat, R.Format == 1 ? sfFloat32 : sfInt16);
    EXPECT_EQ(P.Channels, R.Chans + 1);
    EXPECT_EQ(P.Tempo, R.WantTempo);
    // A tempo of 0 means that the sample has none, and the flag has to agree with the value.
    EXPECT_EQ(P.NoTempo, R.WantTempo == 0);
    EXPECT_EQ(P.FineTune, R.WantFine);
  }
  F->MiddleNoteSel->SetValueEx(50, true);
  F->LowNoteSel->SetValueEx(20, true);
  F->HighNoteSel->SetValueEx(80, true);
  F->TempoSyncBox->SetDown(true);
  F->InfoEdit->SetText("c");
  const TMEWAVProperties P = F->GetProperties(*S);
  EXPECT_EQ(P.MiddleNote, 50);
  EXPECT_EQ(P.LowNote, 20);
  EXPECT_EQ(P.HighNote, 80);
  EXPECT_TRUE(P.TempoSync);
  EXPECT_EQ(P.Comment, "c");
}

namespace {
bool HaveSox() { return std::system("sox --version >/dev/null 2>&1") == 0; }

// Mono float frames made by sox at 44.1 kHz.
TWAVSample* SoxSample(const std::string& Effects) {
  // A writable array, because mkstemp replaces the X characters with the name it picked.
  char Name[] = "/tmp/orbit-wavprop-XXXXXX";
  const int Fd = mkstemp(Name);
  if (Fd < 0) return nullptr;
  // Only the name is needed; sox opens the file again by itself.
  close(Fd);
  std::vector<float> V;
  if (std::system(("sox -n -r 44100 -c 1 -t f32 '" + std::string(Name) + "' " + Effects + " 2>/dev/null").c_str()) ==
      0) {
    // Opened at the end so that tellg gives the size in bytes; a float takes four of them.
    std::ifstream F(Name, std::ios::binary | std::ios::ate);
    V.resize(size_t(F.tellg()) / 4);
    F.seekg(0);
    F.read(reinterpret_cast<char*>(V.data()), std::streamsize(V.size() * 4));
  }
  std::remove(Name);
  // When sox fails this is a sample of zero frames, not null; null means that no temporary file
  // could be made. The caller takes ownership.
  auto* S = new TWAVSample(1, sfFloat32, Integer(V.size()), false);
  if (!V.empty()) std::memcpy(S->Data, V.data(), V.size() * 4);
  return S;
}
}  // namespace

TEST_F(WAVProp, TempoDetectionIsOneUndoStep) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  // 120 BPM clicks for 20 s.
  const char* Clicks = "synth 0.002 square 1000 vol 0.8 pad 0 0.498 repeat 39";
  for (auto Detect : {&TMEWAVPropForm::TempoDetect3MenuClick, &TMEWAVPropForm::TempoDetect2MenuClick}) {
    Attach(SoxSample(Clicks));
    // Stops the test here if sox delivered too little audio, instead of letting the detection fail
    // on it.
    ASSERT_GT(S->Length, 19 * 44100);
    E->SetUndoDepth(8);
    const Integer Before = E->UndoCount();
    auto F = Open();
    // Cleared after the form is set up, so that the log holds just the updates of the detection.
    R.Log.clear();
    (F.get()->*Detect)(F.get());
    EXPECT_NEAR(S->Tempo, 120, 1);
    EXPECT_NEAR(StrToFloatDef(F->TempoEdit->Text(), 0), 120, 1);
    EXPECT_TRUE(F->TempoSyncBox->Down);
    EXPECT_EQ(E->UndoCount(), Before + 1);
    ASSERT_NE(E->CurrentUndoItem(), nullptr);
    EXPECT_EQ(E->CurrentUndoItem()->Caption, "detect tempo");
    // Exactly one begin and one end: the whole detection has to run inside a single update.
    EXPECT_EQ(R.Brackets(), (std::vector<std::string>{"begin 1024", "end 1024"}));
  }
}

TEST_F(WAVProp, PitchDetectionSetsTheMiddleNote) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  Attach(SoxSample("synth 2 sine 440 vol 0.5"));
  auto F = Open();
  R.Hints.clear();
  F->PitchDetectBtnClick(F.get());
  // 57 is 4 * 12 + 9, the A that this list names A4.
  EXPECT_EQ(F->MiddleNoteSel->Value, 57);
  EXPECT_EQ(F->MiddleNoteSel->Items->Get(57), "A4");
  // The fallback of 100 makes an empty or unreadable text fail the limit of 20 cents.
  EXPECT_LE(std::fabs(StrToFloatDef(F->FineTuneEdit->Text(), 100)), 20);
  ASSERT_FALSE(R.Hints.empty());
  // Hints were shown during the detection, and the last one is empty, so no progress text stays
  // behind.
  EXPECT_EQ(R.Hints.back(), "");
}

// The dialog painted headless (look at it with ORBIT_EDITOR_PNG).
TEST_F(WAVProp, PaintsItsPanels) {
  S->Title = "Drum loop";
  S->Tempo = 120;
  auto F = Open();
  F->Show();
  F->FormShow(F.get());
  Application->ProcessMessages();
  std::unique_ptr<TDIB> D(TDIB::CreateSized(F->Width(), F->Height(), 32, false));
  // Starts from opaque black, so that a non-black pixel later can only come from the painting.
  D->FillRect(TRect{0, 0, F->Width(), F->Height()}, 0xFF000000, 256);
  PaintWinControlToDIB(F.get(), D.get(), 0, 0);
  if (const char* Out = std::getenv("ORBIT_EDITOR_PNG")) D->SavePNGFile(String(Out) + "/wavprop.png", 0);
  // Each panel paints its caption bar.
  for (TVectorPanel* P : {F->InfoPanel, F->FormatPanel, F->TempoPanel, F->SamplerPanel})
    EXPECT_NE(*reinterpret_cast<uint32_t*>(D->GetPixelAddress(P->Left() + 200, P->Top() + 9)) & 0xFFFFFF, 0u)
        << P->GetName();
  F->Hide();
}

TEST_F(WAVProp, MenusTakeTheSelectorsTint) {
  auto F = Open();
  for (TQuickPopupMenu* M : {F->SmpRateSetMenu, F->TempoLimitMenu, F->TempoDetectMenu}) {
    ASSERT_TRUE(M->OnOpenWindow) << M->GetName();
    std::unique_ptr<TQuickPopupMenuWindow> W(new TQuickPopupMenuWindow(M));
    W->Style->SetColors(0x303030, 0x606060, 1);
    TQuickMenuProp Want;
    // Copies the style before the menu's handler runs, since the handler changes that same style.
    Want.AssignStyle(W->Style);
    Want.TintColors(F->FormatSel->Color());
    // Without a visible tint the comparisons below would also pass for a handler that did nothing.
    EXPECT_NE(Want.BackColor, 0x303030) << "the tint shows";
    M->OnOpenWindow(M, W.get());
    EXPECT_EQ(W->Style->BackColor, Want.BackColor) << M->GetName();
    EXPECT_EQ(W->Style->HighlightColor, Want.HighlightColor) << M->GetName();
  }
}
