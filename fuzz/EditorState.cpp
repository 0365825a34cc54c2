// The editor's envelope states from outside: the input as the shared state
// clipboard ("&Paste state") and as a ".fnv" file accepted in the open
// dialog, into frames editing a prepared mapping curve, a plain envelope
// and the volume map of a frame with a sample. A refused state leaves the
// saved envelope as it was (the undo step stays, a refused file is
// reported); an accepted one gives what the envelope's own reader gives (a
// volume map over the sample's length), and its state saved through the
// save dialog loads back as the envelope's reader loads it.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "audio/WAV.h"
#include "audio/dsp/DSP_MEnvelope.h"
#include "editor/MEEQTool.h"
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

// What a frame edits: a mapping curve, a plain envelope, or the volume map
// of a frame with a sample.
enum TKind { kMap, kEnvelope, kVolMap };

struct TRig {
  TMEnvEditor* E = nullptr;
  std::unique_ptr<TCustomMEnvelope> Env;  // none for the volume map: the frame's own
  std::unique_ptr<TWAVSample> Sample;
  TCustomMEnvelope* Edited() const { return Env ? Env.get() : E->EditVol()->Map(vmVolume); }
};

const Integer SampleFrames = 1000;

// The length of the volume maps: the sample's, in the frame's time units.
Double MapLength() {
  static const Double L = [] {
    TMEnvEditor E(nullptr);
    TWAVSample S(1, sfFloat32, SampleFrames, true);
    E.SetSample(&S);
    return E.FramesToTime(SampleFrames);
  }();
  return L;
}

TCustomMEnvelope* MakeEnvelope(TKind Kind) {
  if (Kind == kMap) return new TMMap();
  if (Kind == kEnvelope) return new TCustomMEnvelope();
  auto* M = new TVolMap();
  M->HeaderWord = VolMapHeaderWord;
  M->Index = vmVolume;
  M->Length = MapLength();
  return M;
}

void Prepare(TCustomMEnvelope& E) {
  E.ClearPoints();
  E.AppendPoint(0, 0.2, 0);
  E.AppendPoint(0.25, 0.9, 0.5);
  E.AppendPoint(0.75, 0.4, -0.3);
  E.Points[1].Kind = 10;
  // A volume map spans its sample.
  if (dynamic_cast<TVolMap*>(&E)) E.FitToLength();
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

TRig& Rig(TKind Kind) {
  static TRig* Rigs = [] {
    InitMEnvEditorUnit();
    UseFileDialog = true;
    MessageBoxHook = [](const String& Text, const String& Caption, Integer) {
      if (Caption == "Error") Errors().push_back(Text);
      return IDOK;
    };
    SetEditorDataFolder(Folder().string());
    auto* r = new TRig[3];
    for (int i = 0; i < 3; ++i) {
      r[i].E = new TMEnvEditor(nullptr);
      r[i].E->SetUndoDepth(4);
      if (i == kVolMap) {
        r[i].Sample = std::make_unique<TWAVSample>(1, sfFloat32, SampleFrames, true);
        r[i].E->SetSample(r[i].Sample.get());
      } else {
        r[i].Env.reset(MakeEnvelope(TKind(i)));
      }
      // With a sample the frame edits what SelectEditedMap chose; a reload chooses it again.
      if (i == kVolMap) r[i].E->SelectEditedMap(vmVolume);
      else r[i].E->AssignEnvelope(r[i].Edited());
    }
    return r;
  }();
  return Rigs[Kind];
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

// What the envelope's own reader makes of the input, or nothing when it
// refuses it (a volume map loads fitted to the sample's length, which its
// reload keeps).
bool Expected(TKind Kind, const uint8_t* Data, size_t Size, Blob& Out) {
  std::unique_ptr<TCustomMEnvelope> Fresh(MakeEnvelope(Kind));
  Prepare(*Fresh);
  TMemoryStream In;
  fuzz::FillStream(In, Data, Size);
  if (Fresh->LoadOrSaveStream(&In, 0) != esOk) return false;
  Out = Saved(*Fresh);
  return true;
}

std::string CheckOne(TKind EnvKind, bool AsFile, const uint8_t* Data, size_t Size) {
  static const char* const Names[3] = {"map", "envelope", "volume map"};
  const std::string Kind = std::string(Names[EnvKind]) + (AsFile ? " file" : " clipboard");
  TRig& R = Rig(EnvKind);
  TCustomMEnvelope& Env = *R.Edited();
  Prepare(Env);
  if (EnvKind == kVolMap) R.E->SelectEditedMap(vmVolume);
  else R.E->AssignEnvelope(&Env);
  const Blob Before = Saved(Env);
  Blob Want;
  const bool Accepted = Expected(EnvKind, Data, Size, Want);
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
  const Blob After = Saved(Env);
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
  if (!Expected(EnvKind, File.data(), File.size(), Again)) return Kind + ": the saved file is refused";
  Prepare(Env);
  RunDialog(R.E, false, Out);
  if (Saved(Env) != Again) return Kind + ": the saved file loads to another state";
  return "";
}

// The equalizer's curve (header word 7, points in Hz) loaded for a sample
// at Rate: a refused stream leaves the curve as it was; an accepted one
// lies on the scale (0..1, nothing beyond its end), and saved it loads
// back to the same points.
std::string CheckEQMap(double Rate, const uint8_t* Data, size_t Size) {
  const std::string Kind = "equalizer curve at " + std::to_string(Integer(Rate));
  auto Ready = [Rate](TMEQMap& M) {
    M.Rate = Rate;
    InitEQScale(M.Scale, Rate, 1.0);
  };
  TMEQMap M;
  Ready(M);
  M.InsertPoint(0, 0.5, 0);
  M.InsertPoint(ValueToLogScale(M.Scale, 1000), 0.9, 0);
  M.Recalculate();
  const Blob Before = Saved(M);
  TMemoryStream In;
  fuzz::FillStream(In, Data, Size);
  if (M.LoadOrSaveStream(&In, 0) != esOk) {
    if (Saved(M) != Before) return Kind + ": a refused stream changed the curve";
    return "";
  }
  if (M.Length != 1.0) return Kind + ": the curve's length is not the scale's";
  for (Integer i = 0; i < M.Count(); ++i) {
    const double T = M.GetPointTime(i);
    if (!std::isfinite(T) || !std::isfinite(M.Points[size_t(i)].Level)) return Kind + ": a point is not finite";
    if (T > 1.0 + 1e-6) return Kind + ": a point lies beyond the Nyquist frequency";
  }
  const Blob Once = Saved(M);
  TMEQMap Back;
  Ready(Back);
  TMemoryStream Again;
  fuzz::FillStream(Again, Once.data(), Once.size());
  if (Back.LoadOrSaveStream(&Again, 0) != esOk) return Kind + ": the saved curve is refused";
  if (Back.Count() != M.Count()) return Kind + ": the saved curve loads to another count";
  for (Integer i = 0; i < M.Count(); ++i)
    if (std::fabs(Back.GetPointTime(i) - M.GetPointTime(i)) > 1e-3) return Kind + ": the saved curve moved";
  return "";
}
}  // namespace

std::string CheckEditorState(const uint8_t* Data, size_t Size) {
  try {
    for (TKind Kind : {kMap, kEnvelope, kVolMap})
      for (bool AsFile : {false, true})
        if (std::string r = CheckOne(Kind, AsFile, Data, Size); !r.empty()) return r;
    for (double Rate : {44100.0, 96000.0})
      if (std::string r = CheckEQMap(Rate, Data, Size); !r.empty()) return r;
  } catch (const std::exception& e) {
    return fuzz::Unexpected("editor state", e);
  }
  return "";
}
