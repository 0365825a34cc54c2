/*
 * Stores the parts of the editor's state that a step's flags name and later exchanges them with
 * the current ones. Capture fills a freshly reset item, Swap trades its contents with the editor's
 * and flips State, and RestoreAudioInto copies the held audio into some other sample without
 * touching the editor. Audio goes to a WAV file when a temporary folder is set and the write
 * succeeds, and otherwise into SampleCopy; envelopes and volume maps are held as streams. Swap
 * does its fallible audio work first and restores the view last, and that order has to stay.
 */
#include "editor/MEUndo.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>

#include "audio/WAVUnit.h"
#include "audio/WAVWriter.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/WinTools.h"
#include "vcl/SysUtils.h"
#include "win/WinFiles.h"

Double TimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // 18:00:00 gives 64800 / 86400 = 0.75.
  return (t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec) / 86400.0;
}

String TimeOfDayText(Double Time) {
  // Adding 0.5 rounds to the nearest second. A time just before midnight may round up to 86400,
  // which the remainder below turns into 00:00:00.
  Integer s = Integer(Time * 86400.0 + 0.5);
  if (s < 0) s = 0;
  s %= 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

namespace {

// Properties and data of a sample read from an undo file: what loading the
// file into the sample itself would set (its load settings stay).
constexpr Integer LoadedFlags = (asAllProperties & ~asLoadSettings) | asMoveData;
// AssignSample's "everything" and "all but the data and the rates".
constexpr Integer CopyAll = 1023, CopyProperties = 507;

void DeleteItemFile(const String& Name) {
  // A missing file is normal here: the "_R.wav" file does not exist until the first Swap writes
  // it.
  if (FileExists(Name) && !DeleteFile(Name)) std::fprintf(stderr, "undo: cannot delete %s\n", Name.c_str());
}

bool LoadAudio(TWAVSample* Into, const String& Name, String& Error) {
  if (!FileExists(Name)) {
    Error = "the file " + Name + " is missing";
    return false;
  }
  try {
    // A non-zero result and an exception end in the same message below, so callers see one kind of
    // failure.
    if (LoadWAVFile(Into, Name) == 0) return true;
  } catch (const std::exception&) {
  }
  Error = "the file " + Name + " cannot be read";
  return false;
}

// A copy of Source; false when its data did not fit into memory.
bool CopySample(TWAVSample* Source, TWAVSample* Copy, bool WithData) {
  Copy->AssignSample(Source, WithData ? CopyAll : CopyProperties);
  // The assignment is not asked for a result; a length that differs from the source is the sign
  // that the data was not copied.
  return !WithData || Copy->Length == Source->Length;
}

// Holds the item's own view fields while Swap lets TakeView overwrite them.
struct TViewValues {
  Double SelStart, SelEnd, TimeView, LevelView, TimeViewEnd, LevelViewEnd;
};

}  // namespace

TUndoItem::~TUndoItem() { Clear(); }

void TUndoItem::TakeView(TMEnvEditor* E) {
    SelStart = E->FSelStart;
    SelEnd = E->FSelEnd;
    TimeView = E->TimeScroller->Position;
    TimeViewEnd = E->TimeScroller->Position + E->TimeScroller->SelLength;
    // The level scroller runs downwards, so both values change sign: position -1 with SelLength 1
    // gives LevelView 1 and LevelViewEnd 0.
    LevelView = -E->LevelScroller->Position;
    LevelViewEnd = -(E->LevelScroller->Position + E->LevelScroller->SelLength);
}

void TUndoItem::Reset(TMEnvEditor* AEditor, const String& ACaption, Integer AFlags) {
  if (!FileBase.empty()) {
    // AudioFile builds its names from FileBase, so the files must go before the base is cleared.
    DeleteItemFile(AudioFile(0));
    DeleteItemFile(AudioFile(1));
    FileBase.clear();
  }
  delete SampleCopy;
  SampleCopy = nullptr;
  delete EnvStream;
  EnvStream = nullptr;
  for (TMemoryStream* M : VolMapStreams) delete M;
  VolMapStreams.clear();
  Editor = AEditor;
  Flags = AFlags;
  Caption = ACaption;
  State = 0;
  Time = TimeOfDay();
}

bool TUndoItem::Capture(TMEnvEditor* AEditor, const String& ACaption, Integer AFlags, String& Error) {
  // 1.
  Reset(AEditor, ACaption, AFlags);
  if (!AEditor) return true;
  TMEnvEditor* E = AEditor;
  TWAVSample* S = E->FSample;
  // Work loses each part that has been dealt with, while Flags keeps the caller's request, which
  // Swap and CopyHoldsData read later.
  Integer Work = AFlags;
  // 2. With a sample the envelope is the edited volume map: the maps are
  // stored instead.
  if ((Work & (ufEnvelope | ufVolumeMaps)) && S) {
    Work = (Work & ~ufEnvelope) | ufVolumeMaps;
    for (Integer i = 0; i < VolMapCount; ++i)
      if (TVolMap* M = E->FEditVol->Map(i)) {
        VolMapStreams.push_back(new TMemoryStream());
        M->LoadOrSaveStream(VolMapStreams.back(), 1);
      }
  }
  // 3.
  if ((Work & ufEnvelope) && E->FEnvelope) {
    EnvStream = new TMemoryStream();
    E->FEnvelope->LoadOrSaveStream(EnvStream, 1);
  }
  // 4.
  if ((Work & (ufAudio | ufProperties)) && S) FileName = S->FileName;
  // 5. A file that cannot be written leaves the audio to the copy below.
  if ((Work & ufAudio) && S && !E->FTempFolder.empty()) {
    const String Base = E->FTempFolder + NewGUIDString();
    try {
      SaveWAVToFile(S, Base + "_U.wav", 0, S->Length - 1, wfNoSlices, false);
      // Set only after the write succeeded. After an exception FileBase stays empty and Work keeps
      // ufAudio, so the copy below takes the data.
      FileBase = Base;
      Work &= ~ufAudio;
    } catch (const std::exception& X) {
      std::fprintf(stderr, "undo: %s, the step stays in memory\n", X.what());
    }
  }
  // 6. Audio without a file is kept in the copy, also without 0x0004.
  if ((Work & (ufProperties | ufAudio)) && S) {
    SampleCopy = new TWAVSample();
    if (!CopySample(S, SampleCopy, (Work & ufAudio) != 0)) {
      Error = "not enough memory for a copy of the audio";
      // Drops the streams already stored too and leaves Editor null, so a later Swap of this item
      // does nothing and returns true.
      Clear();
      return false;
    }
  }
  // 7.
  if (Work & ufView) {
    TakeView(E);
    EditedMap = E->FEditedMap;
  }
  return true;
}

bool TUndoItem::Swap(String& Error) {
  TMEnvEditor* E = Editor;
  if (!E) return true;
  TWAVSample* S = E->FSample;
  // Everything that can fail comes first, so that a failure changes nothing.
  const bool HasData = CopyHoldsData();
  std::unique_ptr<TWAVSample> NewCopy, Loaded;
  if (SampleCopy && S) {
    NewCopy = std::make_unique<TWAVSample>();
    if (!CopySample(S, NewCopy.get(), HasData)) {
      Error = "not enough memory for a copy of the audio";
      return false;
    }
  }
  // With State 0 this reads "_U.wav" and writes the current audio to "_R.wav"; with State 1 the
  // two change places.
  if (!FileBase.empty() && S) {
    Loaded = std::make_unique<TWAVSample>();
    if (!LoadAudio(Loaded.get(), AudioFile(State), Error)) return false;
    try {
      SaveWAVFile(S, AudioFile(State ^ 1));
    } catch (const std::exception& X) {
      Error = X.what();
      return false;
    }
  }
  // 1.
  const TViewValues Stored{SelStart, SelEnd, TimeView, LevelView, TimeViewEnd, LevelViewEnd};
  if (Flags & ufView) TakeView(E);
  // 2.
  if (EnvStream && E->FEnvelope) {
    auto Current = std::make_unique<TMemoryStream>();
    E->FEnvelope->LoadOrSaveStream(Current.get(), 1);
    // ReloadEnvelope closes the bracket (the scope only on a failure).
    TMEUpdateScope Bracket(E, MEUpdate_All, false);
    EnvStream->SetPosition(0);
    // The new stream replaces the held one only when the envelope accepted it; otherwise Current
    // is freed and the item keeps what it had.
    if (E->FEnvelope->LoadOrSaveStream(EnvStream, 0) == esOk) {
      delete EnvStream;
      EnvStream = Current.release();
    }
    E->ReloadEnvelope();
  }
  // 3.
  String Name;
  const bool Names = (Flags & (ufAudio | ufProperties)) && S;
  if (Names) {
    // Name carries the stored file name past the assignments below and is written to the sample
    // after them, so it holds whatever they do to the name.
    Name = FileName;
    FileName = S->FileName;
  }
  // 5.
  if (Loaded) {
    S->AssignSample(Loaded.get(), LoadedFlags);
    E->RefreshAll();
  }
  // 4., 6.
  if (NewCopy) {
    S->AssignSample(SampleCopy, HasData ? (asAllProperties | asMoveData) : CopyProperties);
    delete SampleCopy;
    SampleCopy = NewCopy.release();
    E->RefreshAll();
  }
  // 7.
  if (Names) S->FileName = Name;
  // 8. A stream a map refuses stays stored; the map keeps its state.
  if (!VolMapStreams.empty()) {
    TMEUpdateScope Bracket(E, MEUpdate_All, false);
    for (Integer i = 0; i < Integer(VolMapStreams.size()); ++i) {
      TVolMap* M = E->FEditVol->Map(i);
      if (!M) continue;
      auto Current = std::make_unique<TMemoryStream>();
      M->LoadOrSaveStream(Current.get(), 1);
      // A reference into the vector, so the replacement below lands in the item itself.
      TMemoryStream*& Held = VolMapStreams[size_t(i)];
      Held->SetPosition(0);
      if (M->LoadOrSaveStream(Held, 0) == esOk) {
        delete Held;
        Held = Current.release();
      }
    }
    E->ReloadEnvelope();
  }
  // 9.
  if (Flags & ufView) {
    // This has to follow the reloads above: ReloadEnvelope calls SetSample, which drops the
    // selection and resets the view.
    E->SetSelection(Stored.SelStart, Stored.SelEnd);
    E->SetTimeView(Stored.TimeViewEnd, Stored.TimeView);
    E->SetLevelView(Stored.LevelView, Stored.LevelViewEnd);
    E->TimeScroller->StopSmoothing(true);
    E->LevelScroller->StopSmoothing(true);
    if (S) {
      // The stored index is read before the current one takes its place, which makes this an
      // exchange as well.
      const Integer Map = EditedMap;
      EditedMap = E->FEditedMap;
      E->SelectEditedMap(Map);
    }
  }
  // 10.
  State ^= 1;
  return true;
}

bool TUndoItem::RestoreAudioInto(TWAVSample* Sample, String& Error) {
  if (!Sample) return true;
  if (!FileBase.empty()) {
    TWAVSample L;
    if (!LoadAudio(&L, AudioFile(State), Error)) return false;
    // The file of the current state is only read and State stays as it is, so the step can still
    // be swapped afterwards.
    Sample->AssignSample(&L, LoadedFlags);
  }
  if (SampleCopy && !CopySample(SampleCopy, Sample, CopyHoldsData())) {
    Error = "not enough memory for a copy of the audio";
    return false;
  }
  return true;
}

String TUndoItem::GetCaption() const {
  if (Flags & ufMarker) return String();
  return (State == 0 ? "Undo " : "Redo ") + Caption;
}
