// What the frame keeps between uses: its view settings in the registry,
// the process-wide folders and recent files, the envelope state files with
// their preview, and the state clipboard.
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <memory>

#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/QuickRegistry.h"
#include "foundation/SaveToReg.h"
#include "foundation/WinTools.h"
#include "ui/FavOpenDialog.h"
#include "vcl/SysUtils.h"

// ---- process-wide folders and recent files ---------------------------------------------

namespace {
String DataFolder, ImpulseFolder;
// Indexed by FKind + 1, so kind -1 uses the first entry and kind 2 the last.
String KindFolders[4];
// Empty until the settings are first loaded, then exactly RecentCount entries with blank names
// filling the tail.
std::vector<String> RecentFiles;
constexpr Integer RecentCount = 10;

const char* const StateFilter = "Envelope state file (*.fnv)|*.fnv";

void ShowError(const String& Text) { HintMessageBox("Error|" + Text, MB_OK | MB_ICONERROR); }

// The extension is compared in upper case, so "a.fnv" and "a.FNV" both pass if the file exists.
bool IsStateFileName(const String& FileName) {
  return FileExistsQuiet(FileName) && UpperCase(ExtractFileExt(FileName)) == ".FNV";
}
}  // namespace

void SetEditorDataFolder(const String& Folder) {
  DataFolder = Folder;
  // The backslash has to be there before the names are joined on. The kind folders end without a
  // delimiter, the impulse folder with one.
  AddTrailingBackslash(DataFolder);
  static const char* const Names[4] = {"Samples", "Envelopes", "LFO", "Maps"};
  for (Integer i = 0; i < 4; ++i) KindFolders[i] = DataFolder + Names[i];
  ImpulseFolder = DataFolder + "Reverb" + PathDelim;
}

const String& EditorDataFolder() { return DataFolder; }
// Hands out the stored string itself: OpenOrSaveState assigns through it to remember the last
// folder. An index outside 0 to 3 lands on the nearest end.
String& EditorKindFolder(Integer Index) { return KindFolders[std::clamp(Index, 0, 3)]; }
const String& EditorImpulseFolder() { return ImpulseFolder; }
std::vector<String>& MERecentFiles() { return RecentFiles; }

// Moves a name to the front and keeps the list's length. With [a, b, c], using c gives [c, a, b];
// a new d takes the last slot's place and gives [d, a, b]. An empty list stays empty, as there is
// no slot to fill.
void UpdateMERecentFiles(const String& FileName) {
  if (RecentFiles.empty()) return;
  auto It = std::find(RecentFiles.begin(), RecentFiles.end(), FileName);
  const size_t I = It == RecentFiles.end() ? RecentFiles.size() - 1 : size_t(It - RecentFiles.begin());
  // Runs from the back so that no entry is overwritten before it has been moved on.
  for (size_t k = I; k > 0; --k) RecentFiles[k] = RecentFiles[k - 1];
  RecentFiles[0] = FileName;
}

void TMEnvEditor::GetKindFolder(String& Folder) const { Folder = EditorKindFolder(FKind + 1); }

// ---- settings --------------------------------------------------------------------------------

void TMEnvEditor::LoadSaveSettings(bool Save) {
  // 1.
  if (RegKey.empty()) return;
  // The values an index or a table is taken from keep these outside their set.
  const Integer OldSnapKind = FSnapKind, OldTimeFormat = FTimeFormat, OldScopeStereo = FScopeStereo;
  // 2.
  try {
    TQuickRegIniFile Ini(RegKey);
    const String Section = "Environment";
    // 3.
    static const String BoolNames[] = {"ViewRegions",     "ViewLoop",      "ViewScrollerAbove", "ViewGradient",
                                       "InvGrid",         "NoAudioUndo",   "ScopeFancy",        "SpecNatView",
                                       "SpecNatWeight",   "SpecReassigned", "SpecEnhancedTime", "CFEditing",
                                       "DualVisMode"};
    // Paired with BoolNames by position: an insertion in one array must be made at the same place
    // in the other.
    bool* const Bools[] = {&FViewRegions,    &FViewLoop,     &FViewScrollerAbove, &FViewGradient, &FInvGrid,
                           &FNoAudioUndo,    &FScopeFancy,   &FSpecNatView,       &FSpecNatWeight,
                           &FSpecReassigned, &FSpecEnhancedTime, &FCFEditing,     &FDualVisMode};
    SaveRestoreBooleans(BoolNames, Bools, &Ini, Section, Save);
    static const String IntNames[] = {"SnapKind", "VisMode", "SpecMaxBands", "ScopeStereo", "TimeFormat", "SpecHQ"};
    // Same pairing by position with IntNames.
    Integer* const Ints[] = {&FSnapKind, &FVisMode, &FSpecMaxBands, &FScopeStereo, &FTimeFormat, &FSpecHQ};
    SaveRestoreIntegers(IntNames, Ints, &Ini, Section, Save);
    TControl* const Buttons[] = {SlideBtn, SnapBtn, StepBtn, CFEditingBtn, FreezeBtn, ViewPointsBtn, ViewNoiseBtn,
                                 VisModeBtn};
    bool AllButtons = true;
    // One missing button skips the states of all of them, as the whole array is passed on at once.
    for (TControl* B : Buttons) AllButtons = AllButtons && B;
    if (AllButtons) SaveRestoreControlStates(Buttons, &Ini, Section, Save);
    // 4.
    if (Save) {
      for (size_t i = 0; i < RecentFiles.size(); ++i) Ini.WriteString("MRU", IntToStr(Integer(i)), RecentFiles[i]);
    } else if (RecentFiles.empty()) {
      // Loaded just once per process: a later editor finds the list filled and leaves it alone.
      // Names whose file is gone are dropped and the rest close up.
      std::vector<String> List;
      for (Integer i = 0; i < RecentCount; ++i) {
        const String Name = Ini.ReadString("MRU", IntToStr(i), "");
        if (!Name.empty() && FileExistsQuiet(Name)) List.push_back(Name);
      }
      // Padding to the full count also makes the list non-empty, which UpdateMERecentFiles needs
      // before it accepts a name.
      List.resize(RecentCount);
      RecentFiles = std::move(List);
    }
    // 5.
    if (Save) Ini.WriteString(Section, "SpecGradient", FSpecGradient);
    else FSpecGradient = Ini.ReadString(Section, "SpecGradient", FSpecGradient);
  } catch (const std::exception&) {
    // The fields keep what was read before the failure.
  }
  if (Save) return;
  // These checks also run after a failed read, since the handler above swallows the exception and
  // some fields may already hold new values.
  if (FSnapKind < 0 || FSnapKind > 4) FSnapKind = OldSnapKind;
  if (FTimeFormat < -1 || FTimeFormat > 2) FTimeFormat = OldTimeFormat;
  if (FScopeStereo < 0 || FScopeStereo > 3) FScopeStereo = OldScopeStereo;
  // 6.
  SetVisMode(FVisMode);
  SetSnapKind(FSnapKind);
  DoDispatch(4, 0, 0);
}

// ---- state files ------------------------------------------------------------------------------

void TMEnvEditor::LoadStateFrom(TStream* Stream) {
  BeginUpdate(MEUpdate_All);
  try {
    // Rewinding here lets the same stream be loaded again, as when one copied state is pasted
    // several times.
    Stream->SetPosition(0);
    FEnvelope->LoadOrSaveStream(Stream, 0);
  } catch (const std::exception&) {
    // A refused state leaves the envelope as it was.
  }
  // Reached after a refused load too, because the exception ends above.
  ReloadEnvelope();
}

void TMEnvEditor::OpenOrSaveState(bool Save) {
  if (!FEnvelope) return;
  // 1.
  std::unique_ptr<TMemoryStream> Backup;
  if (!Save) {
    // Previews load straight into the live envelope, so its state is kept before the dialog opens.
    // Backup stays null when saving, and the branches that read it are reached only when loading.
    Backup = std::make_unique<TMemoryStream>();
    FEnvelope->LoadOrSaveStream(Backup.get(), 1);
    Backup->SetPosition(0);
  }
  // 2.
  std::unique_ptr<TFavOpenDialog> D(Save ? new TFavSaveDialog(nullptr) : new TFavOpenDialog(nullptr));
  if (Save) {
    D->Options = TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofEnableSizing};
  } else {
    D->Options = TOpenOptions{ofFileMustExist, ofEnableSizing};
    D->OnSelectionChange = TNotifyEvent(this, &TMEnvEditor::PreviewStateFile);
    // Stored before the first preview can change the envelope, so the step holds the state the
    // user started from. If it cannot be stored, the dialog is not shown.
    if (!SaveEnvelopeUndo("load state", 0)) return;
  }
  const String FavKey = RegKey + "\\Favorite dirs";
  if (!RegKey.empty()) D->FavFromRegistry(HKEY_CURRENT_USER, FavKey);
  D->DefaultExt = ".fnv";
  D->Filter = StateFilter;
  GetKindFolder(D->InitialDir);
  D->FileName = "";
  const bool Ok = D->Execute();
  const String Name = D->FileName;
  if (Ok && Save) {
    // 3. The old file stays whole when the save fails.
    try {
      // Throwing on a bad status brings both kinds of failure to the one message below.
      if (FEnvelope->LoadOrSaveFile(Name, true) != esOk) throw std::runtime_error("not written");
    } catch (const std::exception&) {
      ShowError("The state file \"" + Name + "\" could not be saved.");
    }
  } else if (Ok) {
    // Checked again because a name typed into the dialog may have another extension.
    if (IsStateFileName(Name)) {
      BeginUpdate(MEUpdate_All);
      // Starts as a failure, so a load that throws is handled like one that returns an error.
      TEnvStreamStatus Status = esBadRecord;
      try {
        Status = FEnvelope->LoadOrSaveFile(Name, false);
      } catch (const std::exception&) {
      }
      ReloadEnvelope();
      // A refused file leaves the state from before the dialog, not the last preview.
      if (Status != esOk) {
        LoadStateFrom(Backup.get());
        ShowError("The state file \"" + Name + "\" could not be loaded.");
      }
    } else {
      LoadStateFrom(Backup.get());
      ShowError("\"" + Name + "\" is no envelope state file.");
    }
  } else if (!Save) {
    // 4.
    LoadStateFrom(Backup.get());
  }
  // Remembered after any confirmed dialog, even if the file was then refused. A cancelled dialog
  // keeps the old folder.
  if (Ok) EditorKindFolder(FKind + 1) = ExtractFilePath(Name);
  // 5.
  if (!RegKey.empty()) D->FavToRegistry(HKEY_CURRENT_USER, FavKey);
}

void TMEnvEditor::OpenMenuClick(TObject*) { OpenOrSaveState(false); }
void TMEnvEditor::SaveMenuClick(TObject*) { OpenOrSaveState(true); }

// Runs on each selection change of the open dialog. Folders and other file types are ignored, so
// the last preview stays visible until another state file is selected or the dialog closes.
void TMEnvEditor::PreviewStateFile(TObject* Dialog) {
  auto* D = dynamic_cast<TOpenDialog*>(Dialog);
  if (!D || !FEnvelope || !IsStateFileName(D->FileName)) return;
  BeginUpdate(MEUpdate_All);
  try {
    FEnvelope->LoadOrSaveFile(D->FileName, false);
  } catch (const std::exception&) {
    // A file that cannot be read is not shown.
  }
  ReloadEnvelope();
}

// ---- state clipboard -------------------------------------------------------------------------

void TMEnvEditor::CopyMenuClick(TObject*) {
  TMemoryStream* Clip = MEStateClipboard();
  if (!FEnvelope || !Clip) return;
  // The stream is shared, so its position may be anywhere after earlier use.
  Clip->SetPosition(0);
  FEnvelope->LoadOrSaveStream(Clip, 1);
}

void TMEnvEditor::PasteMenuClick(TObject*) {
  TMemoryStream* Clip = MEStateClipboard();
  if (!FEnvelope || !Clip) return;
  // If the undo step cannot be stored, the envelope is left untouched.
  if (!SaveEnvelopeUndo("paste state", 0)) return;
  LoadStateFrom(Clip);
}
