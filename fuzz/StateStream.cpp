// The controller's state through StoreState: a refused state changes
// nothing; an accepted one is applied as read, none of its proper prefixes
// loads, and what is saved afterwards reads in full. One instance takes every
// input, as a host keeps one while it loads state after state.
#include <cstring>
#include <memory>
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"
#include "plugin/SynthForm.h"
#include "plugin/TestPlug.h"
#include "plugin/support/FakeHost.h"
#include "plugin/support/StateBytes.h"
#include "win/WinCOM.h"

namespace {
using fuzz::Blob;

struct PlugDeleter {
  void operator()(TTestPlug* P) const { P->DestroyInstance(); }
};
using PlugPtr = std::unique_ptr<TTestPlug, PlugDeleter>;

// An instance with its host; the host outlives the instance.
struct Instance {
  FakeHost Host;
  PlugPtr Plug;
  Instance() : Plug(static_cast<TTestPlug*>(CreatePlugInstance(&Host, 1))) {}
};

// Parameters, options and a map point away from their defaults.
void Prepare(TTestPlug* P) {
  const int32_t values[PlugParamCount] = {1000, 64000, 20000, 100, 4000, 3000, 500, 6000, 2500, 3000, 2000};
  for (int32_t i = 0; i < PlugParamCount; ++i) P->ProcessParameter(i, values[i], ppSet | ppUpdateControl);
  P->Axes[1].OutputMap->InsertPoint(0.5, 0.25, 0.3);
  P->Axes[1].OutputMap->Recalculate();
}

Blob Save(TTestPlug* P) { return SaveState(P); }

// Loads Size bytes; Consumed is where the load left the stream.
bool Load(TTestPlug* P, const uint8_t* Data, size_t Size, size_t* Consumed = nullptr) {
  IStream* s = orbit::win::CreateMemoryStream(Data, Size);
  P->StoreState(s, 0);
  LARGE_INTEGER zero = {};
  ULARGE_INTEGER pos = {};
  s->Seek(zero, STREAM_SEEK_CUR, &pos);
  s->Release();
  if (Consumed) *Consumed = (size_t)pos.QuadPart;
  return P->StateLoaded;
}

// The values sent to the host over N ticks.
std::vector<FakeCall> Ticks(Instance& I, int N) {
  I.Host.Calls.clear();
  for (int t = 0; t < N; ++t) I.Plug->Tick();
  std::vector<FakeCall> out;
  for (const FakeCall& c : I.Host.Calls)
    if (c.Op == "out") out.push_back(c);
  return out;
}

bool SameOuts(const std::vector<FakeCall>& A, const std::vector<FakeCall>& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i].Index != B[i].Index || A[i].Value != B[i].Value) return false;
  return true;
}

// Whether Bytes hold a whole state as the controller reads one (the
// layout walked with the maps' own reader), without loading it: a load
// redraws the editor, which takes far longer than the rest of a check.
bool ReadsInFull(const Blob& Bytes) {
  if (Bytes.size() < 56 || (int32_t)fuzz::Le32(Bytes.data()) > PlugStateVersion) return false;
  TMemoryStream m;
  fuzz::FillStream(m, Bytes.data(), Bytes.size());
  m.SetPosition(56);
  for (int a = 0; a < 3; ++a) {
    int32_t src[2];
    TMMap map;
    if (m.Read(src, 8) != 8 || map.LoadOrSaveStream(&m, 0) != esOk || map.LoadOrSaveStream(&m, 0) != esOk)
      return false;
  }
  return m.Position() == m.Size();
}

// The one instance every input goes to (making one takes far longer than
// a check), prepared once; each input finds the state the last one left.
struct Checked : Instance {
  Checked() {
    Prepare(Plug.get());
    // A small editor: a load redraws its background, which at full size
    // takes most of a check's time; the drawing still runs, on fewer pixels.
    Plug->Form()->SynthPanel->SetBounds(0, 0, 80, 60);
  }
  // The outputs at their targets and sent (a tick sends the output as it
  // stood before its step); then what the ticks send from there.
  std::vector<FakeCall> Settle() {
    Plug->HostDispatch(2, 0, 0);
    Plug->Tick();
    Plug->Tick();
    return Ticks(*this, 8);
  }
};

std::string CheckRefused(Instance& I, const Blob& Before, const std::vector<FakeCall>& Settled) {
  if (Save(I.Plug.get()) != Before) return "a refused state changed the saved state";
  if (!SameOuts(Ticks(I, 8), Settled)) return "a refused state changed what the ticks send";
  return "";
}

std::string CheckAccepted(Instance& I, const uint8_t* Data, size_t Consumed) {
  TTestPlug* p = I.Plug.get();
  for (int32_t i = 0; i < PlugParamCount; ++i)
    if (p->ProcessParameter(i, 0, ppGet) != (int32_t)fuzz::Le32(Data + 4 + 4 * i))
      return "parameter " + std::to_string(i) + " answers another value than the state holds";
  const uint32_t options = fuzz::Le32(Data + 48);
  if (p->Fingertip != (options & 1) || p->AbsoluteMode != ((options >> 1) & 1) ||
      p->Form()->SettingsDown() != ((options & 4) != 0))
    return "the options word was not applied";
  // The axes' sources sit before each pair of maps; the maps' lengths come
  // from reading them again.
  TMemoryStream m;
  fuzz::FillStream(m, Data, Consumed);
  m.SetPosition(56);
  for (int a = 0; a < 3; ++a) {
    int32_t src[2];
    m.ReadBuffer(src, 8);
    if (p->Axes[a].Source != src[0] || p->Axes[a].SourceFlags != src[1])
      return "axis " + std::to_string(a) + " has another source than the state holds";
    TMMap skip;
    if (skip.LoadOrSaveStream(&m, 0) != esOk || skip.LoadOrSaveStream(&m, 0) != esOk)
      return "a map the controller accepted does not read again";
  }
  // A refused load changes nothing, so the prefixes go to the same instance.
  const Blob saved = Save(p);
  for (size_t n : fuzz::PrefixLengths(Consumed))
    if (Load(p, Data, n)) return "a proper prefix of an accepted state loads too";
  if (Save(p) != saved) return "a refused prefix changed the saved state";
  for (const FakeCall& c : Ticks(I, 64))
    if (c.Value < 0 || c.Value > 65536) return "a tick sent a value outside 0..65536";
  if (!ReadsInFull(saved)) return "the state saved after an accepted load does not read in full";
  return "";
}
}  // namespace

std::string CheckStateStream(const uint8_t* Data, size_t Size) {
  try {
    static Checked& inst = *new Checked;  // kept to the end: no teardown after the platform's
    const std::vector<FakeCall> settled = inst.Settle();
    const Blob before = Save(inst.Plug.get());
    size_t consumed = 0;
    if (!Load(inst.Plug.get(), Data, Size, &consumed)) return CheckRefused(inst, before, settled);
    return CheckAccepted(inst, Data, consumed);
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the state check", e);
  }
}
