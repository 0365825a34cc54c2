// The editor's envelope states from outside: the input as the shared state
// clipboard ("&Paste state") and as a ".fnv" file accepted in the open
// dialog, into frames editing a prepared mapping curve and a plain
// envelope. A refused state leaves the saved envelope as it was (the undo
// step stays, a refused file is reported); an accepted one gives what the
// envelope's own reader gives, and its state saved through the save dialog
// loads back as the envelope's reader loads it.
#include <filesystem>
#include <fstream>
#include <memory>

#include "audio/dsp/DSP_MEnvelope.h"
#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"
#include "ui/FavOpenDialog.h"
#include "vcl/Forms.h"
#include "win/WinSafeSave.h"
#include "win/WinShellDialogs.h"

namespace {
namespace fs = std::filesystem;
using fuzz::Blob;

struct TRig {
  TMEnvEditor* E = nullptr;
  std::unique_ptr<TCustomMEnvelope> Env;
};

TCustomMEnvelope* MakeEnvelope(bool Map) { return Map ? new TMMap() : new TCustomMEnvelope(); }

void Prepare(TCustomMEnvelope& E) {
  E.ClearPoints();
  E.AppendPoint(0, 0.2, 0);
  E.AppendPoint(0.25, 0.9, 0.5);
  E.AppendPoint(0.75, 0.4, -0.3);
  E.Points[1].Kind = 10;
  E.Recalculate();
}

Blob Saved(TCustomMEnvelope& E) {
  TMemoryStream m;
  E.LoadOrSaveStream(&m, 1);
  return fuzz::StreamBytes(m);
}

const fs::path& Folder() {
  static const fs::path F = fuzz::ScratchFolder("editor-state");
  return F;
}

std::vector<String>& Errors() {
  static std::vector<String> E;
  return E;
}

TRig& Rig(bool Map) {
  static TRig* Rigs = [] {
    InitMEnvEditorUnit();
    UseFileDialog = true;
    MessageBoxHook = [](const String& Text, const String& Caption, Integer) {
      if (Caption == "Error") Errors().push_back(Text);
      return IDOK;
    };
    SetEditorDataFolder(Folder().string());
    auto* r = new TRig[2];
    for (int i = 0; i < 2; ++i) {
      r[i].E = new TMEnvEditor(nullptr);
      r[i].E->SetUndoDepth(4);
      r[i].Env.reset(MakeEnvelope(i == 0));
      r[i].E->AssignEnvelope(r[i].Env.get());
    }
    return r;
  }();
  return Rigs[Map ? 0 : 1];
}

// Runs one file dialog of the frame: the file chosen and accepted.
void RunDialog(TMEnvEditor* E, bool Save, const fs::path& File) {
  SetDialogRunHook([&](TDialogRun& Run) {
    if (Run.QuestionPending()) {
      Run.Answer(true);
    } else if (Run.Folder != File.parent_path().string()) {
      if (!Run.MoveTo(File.parent_path().string())) Run.Cancel();
    } else if (Run.FileName != File.filename().string()) {
      // Opening selects the file, which previews it.
      if (Save) Run.SetFileName(File.filename().string());
      else Run.Select({File.filename().string()});
    } else {
      Run.Accept();
      if (!Run.Finished() && !Run.QuestionPending()) Run.Cancel();
    }
    return true;
  });
  if (Save) E->SaveMenuClick(nullptr);
  else E->OpenMenuClick(nullptr);
  SetDialogRunHook(nullptr);
}

// What the envelope's own reader makes of the input, or nothing when it refuses it.
bool Expected(bool Map, const uint8_t* Data, size_t Size, Blob& Out) {
  std::unique_ptr<TCustomMEnvelope> Fresh(MakeEnvelope(Map));
  Prepare(*Fresh);
  TMemoryStream In;
  fuzz::FillStream(In, Data, Size);
  if (Fresh->LoadOrSaveStream(&In, 0) != esOk) return false;
  Out = Saved(*Fresh);
  return true;
}

std::string CheckOne(bool Map, bool AsFile, const uint8_t* Data, size_t Size) {
  const std::string Kind = std::string(Map ? "map" : "envelope") + (AsFile ? " file" : " clipboard");
  TRig& R = Rig(Map);
  Prepare(*R.Env);
  R.E->AssignEnvelope(R.Env.get());
  const Blob Before = Saved(*R.Env);
  Blob Want;
  const bool Accepted = Expected(Map, Data, Size, Want);
  const Integer UndoBefore = R.E->UndoCount();
  Errors().clear();
  if (AsFile) {
    const fs::path In = Folder() / "in.fnv";
    if (!orbit::win::SaveFileWhole(In.string(), Data, Size)) return Kind + ": cannot write the input";
    RunDialog(R.E, false, In);
  } else {
    TMemoryStream* Clip = MEStateClipboard();
    Clip->Clear();
    if (Size) Clip->WriteBuffer(Data, int32_t(Size));
    R.E->PasteMenuClick(nullptr);
  }
  if (R.E->OpenBrackets() != 0) return Kind + ": a bracket stayed open";
  if (R.E->UndoCount() == UndoBefore && R.E->UndoCount() < R.E->UndoDepth())
    return Kind + ": no undo step was stored";
  const Blob After = Saved(*R.Env);
  if (!Accepted) {
    if (After != Before) return Kind + ": a refused state changed the envelope";
    if (AsFile && Errors().size() != 1) return Kind + ": a refused file was not reported once";
    return "";
  }
  if (After != Want) return Kind + ": the frame's load differs from the envelope's own";
  if (!Errors().empty()) return Kind + ": an accepted state was reported as an error";
  if (!AsFile) return "";
  // Save, load, save: the same bytes.
  const fs::path Out = Folder() / "out.fnv";
  RunDialog(R.E, true, Out);
  std::ifstream f(Out, std::ios::binary);
  const Blob File((std::istreambuf_iterator<char>(f)), {});
  if (File != Want) return Kind + ": the saved file is not the envelope's stream";
  // The file loads back as the envelope's own reader loads it. (A map's fit
  // to its length is not always a fixed point, so the bytes may still move.)
  Blob Again;
  if (!Expected(Map, File.data(), File.size(), Again)) return Kind + ": the saved file is refused";
  Prepare(*R.Env);
  RunDialog(R.E, false, Out);
  if (Saved(*R.Env) != Again) return Kind + ": the saved file loads to another state";
  return "";
}
}  // namespace

std::string CheckEditorState(const uint8_t* Data, size_t Size) {
  try {
    for (bool Map : {true, false})
      for (bool AsFile : {false, true})
        if (std::string r = CheckOne(Map, AsFile, Data, Size); !r.empty()) return r;
  } catch (const std::exception& e) {
    return fuzz::Unexpected("editor state", e);
  }
  return "";
}
