// Audio file commands of the editor frame: loading, the export formats with
// their option dialogs, region files, the picture of the view, and the
// drop target that takes state, audio and MIDI files. Every file goes
// through the safe-save path of its writer: a failed save keeps the old file.
#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>

#include "audio/MIDIFileParser.h"
#include "audio/SmpLoader.h"
#include "audio/SmpLoader_MP3.h"
#include "audio/SmpLoader_Ogg.h"
#include "audio/SmpLoader_WavPack.h"
#include "audio/WAVFiles.h"
#include "audio/WAVWriter.h"
#include "audio/WavPackDLL.h"
#include "editor/MEMP3Options.h"
#include "editor/MEOggOptions.h"
#include "editor/METoolLauncher.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "graphics/DIBmp.h"
#include "ui/FavOpenDialog.h"
#include "ui/QuickControls.h"
#include "vcl/JpegWriter.h"
#include "vcl/SysUtils.h"

// Moves audio, envelope states, MIDI scores and pictures between disk and the editor. An export
// asks for a name, calls MixdownVolMaps once the dialog is accepted, runs one writer and stores
// the folder for the editor kind; the picture command does neither of the last two nor the
// mixdown. Loads and drops need a successful undo step before they touch live data, then change it
// after BeginUpdate and finish through ReloadEnvelope or an update scope. While a file is dragged,
// the hover handler keeps its target in FDropRegion, which the drop handler reads and then resets.
const char* const MEAudioOpenFilter =
    "Microsoft wave file (*.wav)|*.wav|Apple AIFF audio file (*.aif;*.aiff;*.snd)|*.aif;*.aiff;*.snd|"
    "WavPack audio file (*.wv)|*.wv|MPEG 3 audio file (*.mp3)|*.mp3|Ogg Vorbis audio file (*.ogg)|*.ogg|"
    "FLAC audio file (*.flac)|*.flac|ReCycle loop file (*.rx2;*.rex;*.rcy)|*.rx2;*.rex;*.rcy|"
    "Supported sound file (*.wav;*.aif;*.aiff;*.snd;*.wv;*.mp3;*.ogg;*.flac;*.rx2;*.rex;*.rcy)|"
    "*.wav;*.aif;*.aiff;*.snd;*.wv;*.mp3;*.ogg;*.flac;*.rx2;*.rex;*.rcy";

namespace {
// Means no region in FDropRegion. Results of FindRegionAtPos and FHitRegion are compared with it
// too, so it must stay equal to what they give for a miss.
constexpr Integer NoRegion = INT_MAX;
const char* const AudioFavorites = "\\Favorite audio dirs";
const char* const PictureFavorites = "\\Favorite dirs";
const char* const WAVFilter = "Microsoft wave file (*.wav)|*.wav";
// The order matters: dialog entries count from 1, and SaveFormatOf and the switch in SaveSampleAs
// use the same numbers, so 1 is plain wave, 2 compressed wave, 3 WavPack, 4 MP3, 5 Ogg Vorbis and
// 6 FLAC. A new entry in the middle shifts the later ones in all three places.
const char* const SaveFilter =
    "Microsoft wave file (*.wav)|*.wav|Microsoft compressed wave file (*.wav)|*.wav|"
    "WavPack audio file (*.wv)|*.wv|MPEG 3 audio file (*.mp3)|*.mp3|Ogg Vorbis audio file (*.ogg)|*.ogg|"
    "FLAC audio file (*.flac)|*.flac";
const char* const PictureFilter = "Portable Network Graphics (*.png)|*.png|JPEG Image File (*.jpg)|*.jpg";
constexpr Integer JpegQuality = 90;

void ShowError(const String& Text) { HintMessageBox("Error|" + Text, MB_OK | MB_ICONERROR); }

// The result keeps the dot, so comparisons are written with it, as ".FNV", and match any letter
// case.
String UpperExt(const String& FileName) { return UpperCase(ExtractFileExt(FileName)); }

bool IsStateFile(const String& FileName) { return UpperExt(FileName) == ".FNV"; }

// A region name as the name part of a file: no folder separators or control
// characters, so the file stays in the chosen folder.
String FileNamePart(const String& Name) {
  String R = Name;
  // The cast to unsigned char matters where char is signed: bytes from 0x80 up would be negative,
  // fall below 0x20 and turn every non-ASCII letter into underscores. "Kick/Snare" becomes
  // "Kick_Snare".
  for (char& C : R)
    if (C == '/' || C == '\\' || (unsigned char)C < 0x20 || C == 0x7F) C = '_';
  return R;
}

// The save format of a chosen name: the typed extension wins over the filter.
Integer SaveFormatOf(const String& FileName, Integer FilterIndex) {
  const String Ext = UpperExt(FileName);
  if (Ext == ".FLAC") return 6;
  if (Ext == ".OGG") return 5;
  if (Ext == ".MP3") return 4;
  if (Ext == ".WV") return 3;
  // Two filters share this extension, so the filter decides between them. Under any other filter,
  // for example "loop.wav" with MP3 (4) chosen, the result is 2, the compressed path that asks for
  // a format.
  if (Ext == ".WAV") return FilterIndex == 1 || FilterIndex == 2 ? FilterIndex : 2;
  // An extension that is not listed leaves the choice to the filter: "loop.take" with filter 4 is
  // written as MP3 under that name.
  return FilterIndex;
}

// A save dialog's filter, first entry and default extension; Prompt: ask
// before overwriting.
void PrepareSave(TFavOpenDialog& D, const String& Filter, Integer Index, const String& Ext, bool Prompt) {
  D.Options = Prompt ? TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofEnableSizing}
                     : TOpenOptions{ofHideReadOnly, ofEnableSizing};
  D.Filter = Filter;
  D.FilterIndex = Index;
  D.DefaultExt = Ext;
}

// The thread's status text for a scope.
struct TStatusText {
  explicit TStatusText(const String& Text) { ThreadProgressText = Text; }
  // The text is cleared, not set back to an earlier one, so a scope nested in another would also
  // wipe the outer text when it ends.
  ~TStatusText() { ThreadProgressText = ""; }
  // A copy would clear the text at its own end while the original scope is still running.
  TStatusText(const TStatusText&) = delete;
  TStatusText& operator=(const TStatusText&) = delete;
};
}  // namespace

// ---- shared dialog set-up ---------------------------------------------------------------

bool TMEnvEditor::RunAudioDialog(TFavOpenDialog& Dialog, const String& FavKey) {
  const String Key = RegKey + FavKey;
  // With an empty RegKey the dialog runs without stored favorites.
  if (!RegKey.empty()) Dialog.FavFromRegistry(HKEY_CURRENT_USER, Key);
  const bool Ok = Dialog.Execute() && !Dialog.FileName.empty();
  // Written back after a cancel too, so favorites changed in the dialog are not lost with it.
  if (!RegKey.empty()) Dialog.FavToRegistry(HKEY_CURRENT_USER, Key);
  return Ok;
}

// With a named sample the proposal is its own path with the new extension, "loop.mp3" giving
// "loop.wav", made unique on request so that the default does not hit an existing file. Without a
// name the dialog opens in the folder of the editor kind, with "untitled" or an empty name.
void TMEnvEditor::ProposeName(TFavOpenDialog& Dialog, const String& Ext, bool Unique) {
  if (FSample && !FSample->FileName.empty()) {
    const String Name = ChangeFileExt(FSample->FileName, Ext);
    Dialog.FileName = Unique ? MakeUniqueFileName(Name) : Name;
    return;
  }
  GetKindFolder(Dialog.InitialDir);
  Dialog.FileName = Unique ? "untitled" + Ext : String();
}

// ---- loading ------------------------------------------------------------------------------

bool TMEnvEditor::LoadFile(const String& FileName) {
  // An editor with a sample takes audio here; one with an envelope and no sample takes a state
  // file further down. Every other combination returns false with nothing changed.
  if (FSample && IsSupportedSampleFile(FileName) >= 0) {
    // Where the undo step drops the history instead, nothing could bring the
    // audio back: the file loads beside the sample and replaces it only
    // when it loaded.
    const bool Scratch = AudioUndoDropsHistory();
    // A refused undo step ends the load before the maps or the sample are touched.
    if (!SaveUndo("load " + ExtractNameNoExt(FileName), 0x6010)) return false;
    BeginUpdate(MEUpdate_All);
    bool Loaded = false;
    {
      const TBusy Busy;
      FEditVol->ResetMaps(15, FLength);
      try {
        if (Scratch) {
          std::unique_ptr<TWAVSample> S(new TWAVSample());
          Loaded = LoadSampleFile(S.get(), FileName) == 0;
          if (Loaded) FSample->AssignSample(S.get(), asAllProperties | asLoopMode | asMoveData);
        } else {
          Loaded = LoadSampleFile(FSample, FileName) == 0;
        }
      } catch (const std::exception&) {
        // An exception counts as an ordinary failed load, so the code below still runs and reaches
        // ReloadEnvelope after the BeginUpdate above.
        Loaded = false;
      }
      if (!Loaded) {
        // A direct load may have left the sample half filled, so it is emptied, and the undo step
        // holds the old audio. A scratch load never reached FSample, which therefore stays as it
        // was.
        if (!Scratch) ClearSample();
        DoShowHint("Error while loading the file.");
      } else {
        FSampleModified = false;
      }
    }
    {
      const TRedrawLock Lock(this);
      ReloadEnvelope();
      DoDispatch(5, 0, 0);
    }
    if (!MERecentFiles().empty()) UpdateMERecentFiles(FileName);
    return Loaded;
  }
  if (!FSample && FEnvelope && IsStateFile(FileName)) {
    BeginUpdate(MEUpdate_All);
    // Starts as a failure, so an exception that skips the assignment is reported like a bad file.
    TEnvStreamStatus Status = esBadRecord;
    try {
      Status = FEnvelope->LoadOrSaveFile(FileName, false);
    } catch (const std::exception&) {
    }
    ReloadEnvelope();
    if (Status != esOk) ShowError("The state file \"" + FileName + "\" could not be loaded.");
    return Status == esOk;
  }
  return false;
}

void TMEnvEditor::LoadSampleMenuClick(TObject*) {
  TFavOpenDialog D(nullptr);
  D.Options = TOpenOptions{ofFileMustExist, ofEnableSizing};
  D.Filter = MEAudioOpenFilter;
  // Entry 8 of MEAudioOpenFilter is the one that lists all supported extensions together; it has
  // to move along when entries are added before it.
  D.FilterIndex = 8;
  D.DefaultExt = ".wav";
  if (FSample && !FSample->FileName.empty()) D.FileName = FSample->FileName;
  else GetKindFolder(D.InitialDir);
  if (!RunAudioDialog(D, AudioFavorites)) return;
  // Read before the load, so the folder is stored for the kind the dialog was opened for, even if
  // loading changes FKind.
  const Integer Kind = FKind + 1;
  LoadFile(D.FileName);
  EditorKindFolder(Kind) = ExtractFilePath(D.FileName);
}

// ---- saving ---------------------------------------------------------------------------------

bool TMEnvEditor::SaveSampleToWAV(TWAVSample* Sample, const String& FileName) {
  try {
    // A failure is reported here and returned as false, so callers need no message of their own.
    SaveWAVFile(Sample, FileName);
  } catch (const std::exception&) {
    HintMessageBox("Failed saving.", 0);
    return false;
  }
  // A compressed copy leaves the sample's name alone.
  if (Sample == FSample) {
    FSample->FileName = FileName;
    // Only a save of the editor's own sample through this method renames it and clears the
    // modified flag. The WavPack, MP3, Ogg and FLAC branches of SaveSampleAs do not come through
    // here.
    FSampleModified = false;
  }
  DoShowHint("Saved.");
  return true;
}

// Only preselects plain wave; the user may still pick another format in the dialog.
void TMEnvEditor::SaveSampleMenuClick(TObject*) { SaveSampleAs(1); }

void TMEnvEditor::SaveSample24BitWavMenuClick(TObject*) { ExportWAV24(true); }

void TMEnvEditor::ExportWAV24(bool Is24Bit) {
  if (!FSample) return;
  DoDispatch(3, 0, 0);
  TFavSaveDialog D(nullptr);
  PrepareSave(D, WAVFilter, 0, ".wav", true);
  ProposeName(D, ".wav", true);
  if (!RunAudioDialog(D, AudioFavorites)) return;
  const String Name = D.FileName;
  MixdownVolMaps();
  bool Ok = false;
  {
    // The block ends the status text and the busy state before the result is shown below.
    const TStatusText Status("Saving: " + ExtractNameNoExt(Name));
    const TBusy Busy;
    try {
      SaveWAVFileEx(FSample, Name, Is24Bit);
      Ok = true;
    } catch (const std::exception&) {
    }
  }
  if (Ok) DoShowHint("Exported.");
  else HintMessageBox("Failed exporting.", 0);
  // The folder is remembered after a failed export too, so a second attempt starts there.
  EditorKindFolder(FKind + 1) = ExtractFilePath(Name);
  if (Ok) ShowThreadProgressText(this, ExtractFileName(Name) + " saved.", 0, 0);
}

namespace {
// Runs a save-option dialog; false when it is missing (said so) or cancelled.
bool RunSaveOptions(TMEnvEditor* E, const char* ClassName, Integer Mode, std::function<void(TObject*)> Read) {
  // Asked first, so that a missing dialog gets a message while a cancelled one returns false
  // silently.
  if (!HasMEToolOpener(ClassName)) {
    HintMessageBox("Save options|The options of this format are not available here; nothing was written.", 0);
    return false;
  }
  TMEToolRequest R;
  R.Mode = Mode;
  // The callers' functions write into local variables by reference, and the callers use these as
  // soon as this returns. OnAccepted must therefore have run before OpenMETool comes back.
  R.OnAccepted = std::move(Read);
  return OpenMETool(ClassName, E, R);
}
}  // namespace

// FilterIndex preselects an entry; the format really used comes from the final name and filter.
// Formats 3 to 6 first ask for options, and a cancelled option dialog leaves the switch with
// Written still false. All branches then meet at the step that stores the folder, and only a
// written file is announced.
void TMEnvEditor::SaveSampleAs(Integer FilterIndex) {
  if (!FSample) return;
  // 1.
  DoDispatch(3, 0, 0);
  TFavSaveDialog D(nullptr);
  PrepareSave(D, SaveFilter, FilterIndex, ".wav", true);
  ProposeName(D, ".wav", true);
  if (!RunAudioDialog(D, AudioFavorites)) return;
  // 2.
  const String Name = D.FileName;
  MixdownVolMaps();
  // A name typed as "loop.mp3" under filter 1 gives 4 here, so the MP3 options open although plain
  // wave was selected.
  const Integer k = SaveFormatOf(Name, D.FilterIndex);
  bool Written = false;
  const TStatusText Status("Saving: " + ExtractNameNoExt(Name));
  // A saver's failure (an exception or its result) shows the same message.
  auto Save = [&](auto Write) {
    const TBusy Busy;
    bool Ok = false;
    try {
      Ok = Write();
    } catch (const std::exception&) {
    }
    if (!Ok) HintMessageBox("Failed saving.", 0);
    return Ok;
  };
  switch (k) {
    case 2: {  // 3.
      // The encoder works on an object of its own, so the sample in the editor keeps its format
      // and its name.
      std::unique_ptr<TCompressedWAVSample> C(new TCompressedWAVSample());
      C->AssignSample(FSample, 1023);
      // A cancelled format choice writes nothing and shows no message.
      if (!C->ChooseFormat(true)) break;
      bool Encoded = false;
      {
        const TBusy Busy;
        try {
          Encoded = C->Compress();
        } catch (const std::exception&) {
        }
      }
      // SaveSampleToWAV reports its own failures, so only a failed encoding needs a message here.
      if (Encoded) Written = SaveSampleToWAV(C.get(), Name);
      else HintMessageBox("Failed encoding.", 0);
      break;
    }
    case 3: {  // 4.
      Single Value = 0;
      if (!RunSaveOptions(this, MEOggOptionsClass, ofWavPack, [&](TObject* F) {
            if (auto* O = dynamic_cast<TMEOggOptionsForm*>(F)) Value = O->GetQuality();
          }))
        break;
      Written = Save([&] {
        // The dialog's value is rounded to the nearest whole number, not cut off: 2.6 becomes 3.
        SaveWavPackFile(FSample, Name, Integer(std::lround(Value)));
        // No result of the writer is used, so this flag stands in for one: when the library is not
        // loaded, the save counts as failed even without an exception.
        return WavpackLoaded;
      });
      break;
    }
    case 4: {
      Integer Bitrate = 0;
      if (!RunSaveOptions(this, MEMP3OptionsClass, 0, [&](TObject* F) {
            if (auto* O = dynamic_cast<TMEMP3OptionsForm*>(F)) Bitrate = O->GetBitrate();
          }))
        break;
      // Success is mp3OK for this writer but 0 for the Ogg and FLAC ones; the lambda turns either
      // into the bool that Save expects.
      Written = Save([&] { return SaveMP3File(FSample, Name, Bitrate, nullptr) == mp3OK; });
      break;
    }
    case 5: {
      Single Quality = 0;
      if (!RunSaveOptions(this, MEOggOptionsClass, ofOggVorbis, [&](TObject* F) {
            if (auto* O = dynamic_cast<TMEOggOptionsForm*>(F)) Quality = O->GetQuality();
          }))
        break;
      Written = Save([&] { return SaveOggVorbisFile(FSample, Name, Quality) == 0; });
      break;
    }
    case 6: {
      Single Quality = 0;
      // Used only if the dialog is not of the expected type; otherwise its bit depth replaces it.
      Integer Bits = 16;
      if (!RunSaveOptions(this, MEOggOptionsClass, ofFLAC, [&](TObject* F) {
            if (auto* O = dynamic_cast<TMEOggOptionsForm*>(F)) {
              Quality = O->GetQuality();
              Bits = O->GetBitDepth();
            }
          }))
        break;
      Written = Save([&] { return SaveFLACFile(FSample, Name, Bits, Quality) == 0; });
      break;
    }
    default: {  // 5.
      // Takes format 1 and any index outside 2 to 6. SaveSampleToWAV catches its own exceptions,
      // so the Save helper is not needed.
      const TBusy Busy;
      Written = SaveSampleToWAV(FSample, Name);
    }
  }
  // 6.
  EditorKindFolder(FKind + 1) = ExtractFilePath(Name);
  if (Written) ShowThreadProgressText(this, ExtractFileName(Name) + " saved.", 0, 0);
}

void TMEnvEditor::SaveRegions0MenuClick(TObject* Sender) {
  auto* M = dynamic_cast<TMenuItem*>(Sender);
  // A sender that is no menu item counts as the plain export.
  ExportRegions(M && M->Tag == 1);
}

void TMEnvEditor::ExportRegions(bool ForSampler) {
  if (!FSample) return;
  // 1.
  TFavSaveDialog D(nullptr);
  // No overwrite question: the chosen name is only the front part of the names, and each region's
  // file gets a unique name in the loop.
  PrepareSave(D, String(WAVFilter) + "|", 1, ".wav", false);
  ProposeName(D, ".wav", false);
  if (!RunAudioDialog(D, AudioFavorites)) return;
  // 2.
  MixdownVolMaps();
  {
    const TBusy Busy;
    String Base = ChangeFileExt(D.FileName, "");
    // "loop.wav" with a region "Kick" gives "loop - Kick.wav". When nothing is left before the
    // extension, the separator is dropped and the file is just "Kick.wav".
    if (!ExtractFileName(Base).empty()) Base += " - ";
    // The root note comes back however the loop ends.
    struct TRootNote {
      TWAVSample* S;
      Integer Note;
      ~TRootNote() { S->RootNote = Note; }
    } Root{FSample, FSample->RootNote};
    const Integer n = FSample->RegionCount();
    for (Integer i = 0; i < n; ++i) {
      const Integer First = FSample->GetRegion(i)->Start, Last = FSample->GetRegionEnd(i);
      // SaveWAVToFile has no parameter for a note, so the region's note is set on the sample
      // itself for the time of the write.
      if (ForSampler) FSample->RootNote = FSample->GetRegionNote(i);
      String RegionName;
      FSample->GetRegionName(i, RegionName);
      // Made unique inside the loop, after the earlier files were written, so two regions of the
      // same name do not share a file.
      const String File = MakeUniqueFileName(Base + FileNamePart(RegionName) + ".wav");
      const TStatusText Status("Saving: " + ExtractNameNoExt(File));
      // Counts from 0 to n - 1: four regions report 0 to 3 of 3, and a single region reports 0 of
      // 0.
      if (ThreadProgressEvent.Assigned()) ThreadProgressEvent(this, i, n - 1);
      try {
        SaveWAVToFile(FSample, File, First, Last, ForSampler ? wfNoLoop | wfNoRegions : 0, false);
      } catch (const std::exception&) {
        // A failed region does not end the loop; the next ones are still written.
        HintMessageBox("Failed saving.", 0);
      }
    }
  }
  // 3.
  DoShowHint("Saved.");
  EditorKindFolder(FKind + 1) = ExtractFilePath(D.FileName);
}

void TMEnvEditor::SaveDisplayMenuClick(TObject*) {
  if (!FSample || !EnvVisual) return;
  TFavSaveDialog D(nullptr);
  PrepareSave(D, PictureFilter, 1, ".png", true);
  ProposeName(D, ".png", false);
  if (!RunAudioDialog(D, PictureFavorites)) return;
  const bool Jpeg = D.FilterIndex == 2;
  try {
    const TDispMetrics* DM = GetControlDispMetrics(EnvVisual);
    // Without display metrics the sizes are taken unscaled.
    auto S = [DM](Single X) { return DM ? DM->Scale(X) : Integer(X); };
    // h is a strip below the view for the description: unscaled, a view 400 pixels high gives a
    // picture of 418.
    const Integer h = S(18), W = EnvVisual->Width(), H = EnvVisual->Height();
    std::unique_ptr<TDIB> P(TDIB::CreateSized(W, H + h, 32, true));
    // Thrown so that a missing picture ends in the same message as a failed paint or write.
    if (!P || P->GetEmpty()) throw EOutOfMemory("No picture of the view");
    // Gives every pixel an opaque black ground, including the text strip, which the view does not
    // paint.
    P->FillRect(TRect{0, 0, W, H + h}, 0xFF000000, 256);
    // Set only for this paint. Both ways out of it call the function with 0 again, and the catch
    // takes all exceptions so that none leaves the setting behind.
    UpdateSpectrumSettings(0x10000);
    try {
      PaintControlToDIB(EnvVisual, P.get(), 0, 0);
    } catch (...) {
      UpdateSpectrumSettings(0);
      throw;
    }
    UpdateSpectrumSettings(0);
    String Text;
    FSample->GetSampleDescription(0, Text);
    TQuickFont Font;
    Font.SetName("P_Large");
    Font.SetColor(TColor(0xE0E0E0));
    TQFRect R{Double(S(3)), Double(H), Double(W), Double(H + h)};
    P->DrawTextF(&Font, Text, R, 0, 0xFFE0E0E0, 256);
    P->Decompress();
    if (Jpeg) SaveJPEGFile(D.FileName, P->GetPixelAddress(0, 0), P->Width, P->Height, P->Stride, JpegQuality);
    else P->SavePNGFile(D.FileName, 0);
  } catch (const std::exception&) {
    HintMessageBox("Failed saving.", 0);
  }
}

// ---- the drop target ------------------------------------------------------------------------

void TMEnvEditor::CreateWnd() {
  TWPFrame::CreateWnd();
  // Registering comes after the base call because it needs the window handle that call creates.
  if (HandleAllocated()) DropFileTarget->Register(this);
}

void TMEnvEditor::DestroyWnd() {
  // Comes before the base call, while the window still exists.
  DropFileTarget->Unregister();
  TWPFrame::DestroyWnd();
}

// Hover and drop both ask here, so the cursor and the result agree. State files need an envelope
// without a sample; MIDI files need that too, plus kind 0 and no fixed length; audio goes to a
// sample or an envelope.
bool TMEnvEditor::AcceptsDrop(const String& FileName) const {
  if (IsStateFile(FileName)) return FEnvelope && !FSample;
  if (UpperExt(FileName) == ".MID") return FEnvelope && FKind == 0 && !FSample && !HasFixedLength();
  return IsSupportedSampleFile(FileName) >= 0 && (FSample || FEnvelope);
}

// A region left over from an earlier drag must not count for this one.
void TMEnvEditor::DropFileTargetEnter(TObject*, TShiftState, TPoint, Integer&) { FDropRegion = NoRegion; }

void TMEnvEditor::DropFileTargetGetDropEffect(TObject*, TShiftState Shift, TPoint P, Integer& Effect) {
  // 1. 2.
  if ((DragWAV && DragWAV->GetInShellDragLoop()) || DropFileTarget->Files->Count() < 1 ||
      !AcceptsDrop(DropFileTarget->Files->Strings(0))) {
    Effect = DROPEFFECT_NONE;
    return;
  }
  // 3.
  if (!FSample || !EnvVisual) return;
  // P is relative to the frame, so it goes through screen coordinates to become relative to the
  // view.
  const TPoint V = EnvVisual->ScreenToClient(ClientToScreen(P));
  const TRect C = EnvVisual->GetClientRect();
  if (V.X < C.Left || V.X >= C.Right || V.Y < C.Top || V.Y >= C.Bottom) return;
  const String Title = ExtractNameNoExt(DropFileTarget->Files->Strings(0));
  String Display;
  FSample->GetDisplayName(Display);
  // Shift is tested before Ctrl, and the drop handler gives it the same precedence, so the hint
  // matches what happens.
  if (Shift.Contains(ssShift)) {
    DoShowHint("Append " + Title + " to " + Display);
    return;
  }
  Integer d;
  if (Shift.Contains(ssCtrl)) {
    // Clamped while still a Double, because converting a value outside the Integer range is
    // undefined. The upper limit stays one below INT_MAX, the value of NoRegion.
    d = FSample->FindRegionAtPos(Integer(std::clamp<Double>(TimeToFrames(PixelToTime(V.X)), 0, INT_MAX - 1)), 254);
  } else {
    // The hit test leaves its answer in FHitRegion, so the two lines belong together.
    HitTestRegions(V);
    d = FHitRegion;
  }
  if (d == NoRegion) {
    // The selection is removed only if this drag had made it by selecting a region; one the user
    // made earlier survives the hover.
    if (FDropRegion != NoRegion) {
      const TMEUpdateScope Outer(this, MEUpdate_Selection, false);
      const TMEUpdateScope Inner(this, MEUpdate_Selection, false);
      SetSelection(-1, -1);
      FDropRegion = NoRegion;
    }
    DoShowHint("Replace " + Display + " by " + Title);
    return;
  }
  SelectRegion(d);
  String RegionName;
  FSample->GetRegionName(d, RegionName);
  DoShowHint("Replace " + RegionName + " by " + Title);
  // Lets the next hover see that the selection came from the drag, and the drop see that a region
  // is the target.
  FDropRegion = d;
}

bool TMEnvEditor::AppendFile(const String& FileName) {
  // Loaded into a sample of its own first, so an unreadable or empty file changes neither the
  // audio nor the undo list.
  std::unique_ptr<TWAVSample> S(new TWAVSample());
  bool Loaded = false;
  try {
    Loaded = LoadSampleFile(S.get(), FileName) == 0 && !S->IsEmpty();
  } catch (const std::exception&) {
  }
  if (!Loaded) {
    DoShowHint("Error while loading the file.");
    return false;
  }
  const String Title = ExtractNameNoExt(FileName);
  if (!SaveUndo("Append " + Title, 0)) return false;
  Integer Position = FSample->Length, End = -1;
  {
    TMEUpdateScope Scope(this, MEUpdate_Waveform | MEUpdate_Format | MEUpdate_Selection | MEUpdate_Regions, false);
    {
      const TBusy Busy;
      FSample->MatchFormat(S.get(), mfChannels | mfFormat | mfRate);
      // Read again because matching the format can change the length: if 44100 frames became
      // 88200, the old value would paste into the middle of the audio.
      Position = FSample->Length;
      FSample->PasteWholeSample(S.get(), Position, End, 0);
      FSample->AddRegion(Title, Position, INT_MAX);
    }
    RefreshAll();
  }
  DoShowHint("");
  {
    const TMEUpdateScope Sel(this, MEUpdate_Selection, false);
    // End is the last pasted frame and the selection ends behind it: 1000 frames pasted at 5000
    // end at 5999 and select 5000 to 6000. The cast comes before the addition so that it cannot
    // overflow.
    SetSelection(FramesToTime(Position), FramesToTime(Double(End) + 1));
  }
  SetTimeView(FramesToTime(Double(End) + 1), FramesToTime(Position));
  return true;
}

void TMEnvEditor::DropFileTargetDrop(TObject*, TShiftState Shift, TPoint, Integer& Effect) {
  // Only the first dropped file is used.
  const String File = DropFileTarget->Files->Count() > 0 ? DropFileTarget->Files->Strings(0) : String();
  if (File.empty() || !AcceptsDrop(File)) {
    // 4.
    Effect = DROPEFFECT_NONE;
  } else if (IsStateFile(File)) {
    // 1. A refused file changes nothing, not even the undo list.
    std::unique_ptr<TCustomMEnvelope> Probe(FEnvelope->Clone());
    // As in LoadFile, starting with a failure makes an exception count as a bad file.
    TEnvStreamStatus Status = esBadRecord;
    try {
      Status = Probe->LoadOrSaveFile(File, false);
    } catch (const std::exception&) {
    }
    if (Status != esOk) {
      ShowError("The state file \"" + File + "\" could not be loaded.");
    } else if (SaveEnvelopeUndo("load state", 0)) {
      BeginUpdate(MEUpdate_All);
      try {
        // The first load went into the clone. The live envelope is read from the file only now,
        // with the undo step already stored.
        FEnvelope->LoadOrSaveFile(File, false);
      } catch (const std::exception&) {
      }
      ReloadEnvelope();
    }
  } else if (UpperExt(File) == ".MID") {
    // 2.
    if (std::unique_ptr<TMidiStream> Midi = ReadScore(File); Midi && SaveEnvelopeUndo("translate score", 0)) {
      ApplyScore(*Midi);
    }
  } else {
    // 3.
    bool Taken = false;
    // Without a sample, the audio is analysed for the envelope. With one, Shift appends, a
    // selection, Ctrl or a hovered region opens the drum stretch, and otherwise the file replaces
    // the sample.
    if (!FSample) {
      if (SaveEnvelopeUndo("analyze audio file", 0)) Taken = AnalyzeAudioFile(File);
    } else if ((HasSelection() || Shift.Contains(ssCtrl) || FDropRegion != NoRegion) && !Shift.Contains(ssShift)) {
      Taken = OpenDrumStretch(2, File);
    } else if (Shift.Contains(ssShift)) {
      Taken = AppendFile(File);
    } else {
      Taken = LoadFile(File);
    }
    // A moved file goes to the bin only once it was taken.
    if (Effect == DROPEFFECT_MOVE && Taken) RecycleFile(File);
  }
  // 5.
  FDropRegion = NoRegion;
}

// ---- MIDI files -----------------------------------------------------------------------------

bool TMEnvEditor::TranslateScore(const String& FileName) {
  // The same conditions as for a dropped MIDI file. Unlike the drop, this way stores no undo step,
  // so a caller that wants one must do it first.
  if (!FEnvelope || FKind != 0 || FSample || HasFixedLength()) return false;
  const std::unique_ptr<TMidiStream> Midi = ReadScore(FileName);
  if (Midi) ApplyScore(*Midi);
  return Midi != nullptr;
}

// Returns null after showing the error itself. It changes nothing in the editor, so the drop can
// read the file before it stores an undo step.
std::unique_ptr<TMidiStream> TMEnvEditor::ReadScore(const String& FileName) {
  std::unique_ptr<TMidiStream> Midi(new TMidiStream());
  try {
    const TBusy Busy;
    Midi->LoadFromFile(FileName);
    // The header gives a time division above 0: without one nothing was read.
    if (Midi->Division == 0) throw EReadError("No MIDI header");
  } catch (const std::exception&) {
    ShowError("\"" + FileName + "\" is no readable MIDI file.");
    return nullptr;
  }
  return Midi;
}

void TMEnvEditor::ApplyScore(TMidiStream& Midi) {
  // 2.
  const Integer A = FGrid[1].Accent;
  BeginUpdate(MEUpdate_All);
  try {
    // 3.
    if (Midi.GetTrackCount() > 0) {
      // At least 1, so times are neither divided by zero nor turned negative. With 96 ticks per
      // beat, tick 240 lies at beat 2.5.
      const Double TicksPerBeat = std::max(1, Midi.Division);
      FEnvelope->ClearPoints();
      // In a format 1 file the first track usually holds tempo data, so the notes are taken from
      // the second. The minimum falls back to track 0 when there is only one.
      const Integer Track = std::min(Midi.Format == 1 ? 1 : 0, Midi.GetTrackCount() - 1);
      const TMidiTrack* T = Midi.GetTrack(Track);
      for (Integer i = 0; i < T->GetEventCount(); ++i) {
        const auto* E = dynamic_cast<const TChannelEvent*>(T->GetEvent(i));
        // Skips events that are no channel events, other statuses and channels, and notes with
        // velocity 0, which MIDI uses as note-off.
        if (!E || E->Status != 0x90 || E->Channel != 0 || E->Data2 == 0) continue;
        const Double t = E->Time / TicksPerBeat;
        // An accent of 12 turns pitch into level, with note 60 in the middle: 60 gives 0.5 and 72
        // gives 12 / 120 + 0.5 = 0.6. Note 127 would give about 1.06 and is clamped to the
        // envelope's range.
        if (A == 12) {
          const Double Level =
              std::clamp((E->Data1 - 60) / 120.0 + 0.5, FEnvelope->MinLevel, FEnvelope->MaxLevel);
          const Integer P = FEnvelope->AppendPointAt(t, Level, 0);
          // The index is checked because it is used directly on the point list.
          if (P >= 0 && P < FEnvelope->Count()) FEnvelope->Points[size_t(P)].Kind = 2;
        } else {
          // Otherwise each note becomes a jump from 0 to 1 at one time, so the 0 must be added
          // before the 1. A note at time 0 has nothing before it and gets only the 1.
          if (t > 0) FEnvelope->AppendPointAt(t, 0, 0);
          FEnvelope->AppendPointAt(t, 1, 0);
        }
      }
    }
    // 4.
    if (FEnvelope->Count() == 0) FEnvelope->Clear();
    // When the first note comes later, say at beat 2, nothing lies at time 0 yet, so a point with
    // the default level is put there.
    if (FEnvelope->FindPointAt(0) < 0) FEnvelope->InsertPoint(0, FEnvelope->DefaultLevel(), 0);
    FEnvelope->LoopStart = -1;
    FEnvelope->EnvFlags |= 3;
    FEnvelope->RemoveRedundantPoints();
    // Comes last, after every change to the points, the loop and the flags.
    FEnvelope->Recalculate();
  } catch (...) {
    // The exception skips ReloadEnvelope, so the update begun above is ended here before it is
    // passed on.
    EndUpdate(false);
    throw;
  }
  // 5.
  ReloadEnvelope();
}
