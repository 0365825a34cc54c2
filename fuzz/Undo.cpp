// The editor's undo: the input is a sequence of steps (envelope or audio
// commands, selection changes), undo, redo, jumps to a level, history
// clicks, resets and depth changes on a prepared frame. A model of the
// levels checks that every undo and redo gives back the envelope stream,
// the frames, regions, loop and selection captured before the matching
// store, that the ring counts match, and that no file of a freed or reused
// item remains.
#include <cstdlib>
#include <filesystem>
#include <tuple>
#include "editor/MERes.h"
#include "editor/MEUndo.h"
#include "editor/MEnvEditorFrame.h"
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"

namespace {
namespace fs = std::filesystem;

constexpr Integer SampleFrames = 48;
constexpr size_t MaxOps = 64;

struct TRig {
  TMEnvEditor* E = nullptr;
  TMMap Map;
  TWAVSample Sample;
  bool Audio = false;
  Integer Added = 0;  // regions added
};

// The two frames (envelope only, with a sample), made once with their undo
// files in a private folder.
TRig& Rig(bool Audio) {
  static TRig* Rigs = [] {
    auto* r = new TRig[2];
    const char* old = std::getenv("TMPDIR");
    const std::string keep = old ? old : "";
    setenv("TMPDIR", fuzz::ScratchFolder("undo").c_str(), 1);
    for (int i = 0; i < 2; ++i) {
      r[i].E = new TMEnvEditor(nullptr);
      r[i].Audio = i == 1;
    }
    if (old) setenv("TMPDIR", keep.c_str(), 1);
    else unsetenv("TMPDIR");
    r[1].Sample.SetFormat(2, sfFloat32);
    r[1].E->SetSample(&r[1].Sample);
    return r;
  }();
  return Rigs[Audio ? 1 : 0];
}

struct TSnap {
  fuzz::Blob Env;
  fuzz::Blob Frames;
  Integer Length = 0;
  std::vector<std::tuple<Integer, Integer, std::string>> Regions;
  Integer LoopStart = 0, LoopEnd = 0;
  Double SelStart = 0, SelEnd = 0;
  bool operator==(const TSnap&) const = default;
};

TSnap Snap(TRig& R) {
  TSnap s;
  if (R.Audio) {
    TWAVSample& S = R.Sample;
    if (S.Data) s.Frames.assign(S.Data, S.Data + S.DataBytes());
    s.Length = S.Length;
    for (const TWAVRegion& G : S.Regions) s.Regions.emplace_back(G.Start, G.End, std::string(G.Name));
    s.LoopStart = S.Loop.Start;
    s.LoopEnd = S.Loop.End;
  } else {
    TMemoryStream m;
    R.Map.LoadOrSaveStream(&m, 1);
    s.Env = fuzz::StreamBytes(m);
  }
  s.SelStart = R.E->SelStart();
  s.SelEnd = R.E->SelEnd();
  return s;
}

void Prepare(TRig& R) {
  R.Map.ClearPoints();
  R.Map.InsertPoint(0, 0, 0);
  R.Map.InsertPoint(1, 1, 0);
  if (R.Audio) {
    TWAVSample& S = R.Sample;
    S.SetLength(SampleFrames, true);
    for (Integer i = 0; i < SampleFrames; ++i) {
      S.SetValue(i, 0, Single(i) / SampleFrames);
      S.SetValue(i, 1, -Single(i) / SampleFrames);
    }
    S.ClearRegions(0xFF);
    S.AddRegion("a", 4, 20);
    S.SetLoop(8, 40);
  } else {
    R.E->SetEnvelope(&R.Map);
  }
  R.E->SetSelection(-1, -1);
  R.E->SetUndoDepth(20);
}

// What a command does.
void Change(TRig& R, uint8_t Arg) {
  if (!R.Audio) {
    TMMap& M = R.Map;
    if ((Arg & 3) == 3 && M.Count() > 2) M.DeletePoint(1 + Arg % (M.Count() - 2));
    else M.InsertPoint((Arg >> 2) / 64.0, (Arg & 3) / 2.0, 0);
    M.Recalculate();
    return;
  }
  TWAVSample& S = R.Sample;
  switch (Arg & 3) {
    case 0:
      for (Integer i = Arg % 7; i < S.Length; i += 3) S.SetValue(i, Arg & 1, Single(Arg) / 256);
      break;
    case 1:
      S.SetLength(SampleFrames + Arg % 50, true);  // the regions and loop stay inside
      break;
    case 2:
      if (S.RegionCount() > 0 && (Arg & 4)) S.DeleteRegion(0);
      // A fresh name: a WAV file cannot hold two equal regions.
      else S.AddRegion(("r" + std::to_string(++R.Added)).c_str(), Arg % 16, 16 + Arg % 30);
      break;
    default:
      S.SetLoop(Arg % 8, 8 + Arg % 24);
  }
}

size_t UndoFiles(const String& Folder) {
  std::error_code ec;
  size_t n = 0;
  for (fs::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) n += 1;
  return n;
}

}  // namespace

std::string CheckUndo(const uint8_t* Data, size_t Size) {
  if (Size < 1) return "";
  TRig& R = Rig(Data[0] & 1);
  TMEnvEditor* E = R.E;
  Prepare(R);
  // L[k]: the state at level k; Pos: the level shown.
  std::vector<TSnap> L{Snap(R)};
  Integer Pos = 0, Depth = 20, Fresh = 0;
  auto Reached = [&](Integer Level) -> std::string {
    if (L.empty()) return "";
    Pos = std::clamp(Level, 0, Integer(L.size()) - 1);
    if (E->UndoPos() != Pos) return "undo went to level " + std::to_string(E->UndoPos()) + ", not " + std::to_string(Pos);
    const TSnap Now = Snap(R), &Want = L[size_t(Pos)];
    const char* part = nullptr;
    if (Now.Env != Want.Env) part = "envelope stream";
    else if (Now.Frames != Want.Frames || Now.Length != Want.Length) part = "frames";
    else if (Now.Regions != Want.Regions) part = "regions";
    else if (Now.LoopStart != Want.LoopStart || Now.LoopEnd != Want.LoopEnd) part = "loop";
    else if (!(Now == Want)) part = "selection";
    if (part) return "level " + std::to_string(Pos) + " does not give back its " + part;
    return "";
  };
  // A step stored: the redo levels go.
  auto Stored = [&] {
    if (Depth == 0) return;
    L.erase(L.begin(), L.begin() + Pos);
    Pos = 0;
  };
  const size_t Ops = std::min((Size - 1) / 2, MaxOps);
  try {
    for (size_t i = 0; i < Ops; ++i) {
      const uint8_t Op = Data[1 + 2 * i], Arg = Data[2 + 2 * i];
      std::string bad;
      switch (Op % 8) {
        case 0: {  // a command with its step
          const bool ok = R.Audio ? E->SaveUndo("edit", (Arg & 0x80) ? 0x0004 : 0) : E->SaveEnvelopeUndo("edit", 0);
          if (!ok) return "an undo step could not be stored";
          Stored();
          Change(R, Arg);
          if (Depth > 0) L.insert(L.begin(), Snap(R));
          break;
        }
        case 1: {  // a new selection (never equal to an earlier one)
          if (!E->StoreUndo("select", 0x0008)) return "a selection step could not be stored";
          Stored();
          ++Fresh;
          E->SetSelection(Fresh * 0.001, Fresh * 0.001 + 0.0005);
          if (Depth > 0) L.insert(L.begin(), Snap(R));
          break;
        }
        case 2:
          E->Undo();
          bad = Reached(Pos != 0 ? Pos - 1 : 1);
          break;
        case 3:
          E->UndoTo(Arg % 24);
          bad = Reached(Arg % 24);
          break;
        case 4:
          E->UndoBackMenu->Click();
          bad = Reached(Pos + 1);
          break;
        case 5:
          Depth = (Arg & 0x80) ? 20 : Arg % 8;
          E->SetUndoDepth(Depth);
          L.assign(Depth > 0 ? 1 : 0, Snap(R));
          Pos = 0;
          if (UndoFiles(E->TempFolder()) != 0) return "a file of a freed item remains";
          break;
        case 6:
          E->ResetUndo();
          L.assign(Depth > 0 ? 1 : 0, Snap(R));
          Pos = 0;
          break;
        default: {  // a level of the history submenu
          E->UndoHistMenu->Click();
          TMenuItem* H = E->UndoHistMenu;
          if (H->Count() == 0) break;
          TMenuItem* It = H->Items(Arg % H->Count());
          if (It->IsLine()) break;
          const Integer Level = Integer(It->Tag);
          It->Click();
          bad = Reached(Level);
        }
      }
      if (L.size() > size_t(Depth)) L.resize(size_t(Depth));
      if (!bad.empty()) return bad;
      if (E->OpenBrackets() != 0) return "an update bracket stayed open";
      if (E->UndoCount() != Integer(L.size())) return "the ring counts other levels than the model";
      if (UndoFiles(E->TempFolder()) > 2 * size_t(Depth)) return "files of reused items remain";
    }
    E->SetUndoDepth(0);
    if (UndoFiles(E->TempFolder()) != 0) return "a file of a freed item remains";
  } catch (const std::exception& X) {
    return fuzz::Unexpected("undo", X);
  }
  return "";
}
