// The controller's state through StoreState: a refused state changes
// nothing; an accepted one is applied as read, none of its proper prefixes
// loads, and what is saved afterwards loads in full.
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

// The instances every input reuses (making one takes far longer than a
// load): the checked one, put back into the prepared state before each
// input, and one for the loads of prefixes and of the state saved again.
struct Instances {
  Instance Checked, Other;
  Blob Prepared;
  std::vector<FakeCall> Settled;  // what the ticks send after Reset
  Instances() {
    Prepare(Checked.Plug.get());
    Prepared = Save(Checked.Plug.get());
    Reset();
    Settled = Ticks(Checked, 8);
  }
  // The prepared state, with the outputs at their targets and sent.
  bool Reset() {
    if (!Load(Checked.Plug.get(), Prepared.data(), Prepared.size())) return false;
    Checked.Plug->HostDispatch(2, 0, 0);
    Checked.Plug->Tick();
    return Save(Checked.Plug.get()) == Prepared;
  }
};

std::string CheckRefused(Instances& All) {
  if (Save(All.Checked.Plug.get()) != All.Prepared) return "a refused state changed the saved state";
  if (!SameOuts(Ticks(All.Checked, 8), All.Settled)) return "a refused state changed what the ticks send";
  return "";
}

std::string CheckAccepted(Instances& All, const uint8_t* Data, size_t Consumed) {
  Instance& I = All.Checked;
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
  // One instance takes every prefix: a refused load changes nothing.
  for (size_t n : fuzz::PrefixLengths(Consumed))
    if (Load(All.Other.Plug.get(), Data, n)) return "a proper prefix of an accepted state loads too";
  for (const FakeCall& c : Ticks(I, 64))
    if (c.Value < 0 || c.Value > 65536) return "a tick sent a value outside 0..65536";
  const Blob saved = Save(p);
  size_t used = 0;
  if (!Load(All.Other.Plug.get(), saved.data(), saved.size(), &used) || used != saved.size())
    return "the state saved after an accepted load does not load in full";
  return "";
}
}  // namespace

std::string CheckStateStream(const uint8_t* Data, size_t Size) {
  try {
    static Instances& all = *new Instances;  // kept to the end: no teardown after the platform's
    if (!all.Reset()) return "the prepared state does not load again";
    size_t consumed = 0;
    if (!Load(all.Checked.Plug.get(), Data, Size, &consumed)) return CheckRefused(all);
    return CheckAccepted(all, Data, consumed);
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the state check", e);
  }
}
