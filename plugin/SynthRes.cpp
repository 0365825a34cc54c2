#include "plugin/SynthRes.h"
#include <algorithm>

TQuickList* JoySources = nullptr;
TSynthResModule* SynthResModule = nullptr;

// --- TJoySource -------------------------------------------------------------

TJoySource::~TJoySource() {
  Close();
  if (JoySources) {
    Integer i = JoySources->IndexOf(this);
    if (i >= 0) JoySources->Delete(i);
  }
}

void TJoySource::Release() {
  if (--RefCount <= 0) delete this;
}

// --- TSynthResModule --------------------------------------------------------

TSynthResModule::TSynthResModule() {
  if (!JoySources) JoySources = new TQuickList(true);
}

TSynthResModule::~TSynthResModule() {
  TimerClients.clear();
  if (JoySources) {
    // Sources still referenced are freed with the list.
    while (JoySources->Count > 0) delete static_cast<TJoySource*>(JoySources->GetItem(JoySources->Count - 1));
    delete JoySources;
    JoySources = nullptr;
  }
}

TJoySource* TSynthResModule::AcquireJoySource(Integer Selection) {
  const Integer group = JoySourceGroup(Selection);
  for (Integer i = 0; i < JoySources->Count; ++i) {
    TJoySource* s = static_cast<TJoySource*>(JoySources->GetItem(i));
    if (s->Group == group) {
      s->AddRef();
      return s;
    }
  }
  TJoySource* s = new TJoySource(group);
  s->Open();
  JoySources->Add(s);
  s->AddRef();
  return s;
}

void TSynthResModule::AddTimerClient(const TSharedTimerClient& Client) {
  if (!HasTimerClient(Client)) TimerClients.push_back(Client);
}

void TSynthResModule::RemoveTimerClient(const TSharedTimerClient& Client) {
  TimerClients.erase(std::remove(TimerClients.begin(), TimerClients.end(), Client), TimerClients.end());
}

bool TSynthResModule::HasTimerClient(const TSharedTimerClient& Client) const {
  return std::find(TimerClients.begin(), TimerClients.end(), Client) != TimerClients.end();
}

void TSynthResModule::SharedTimerTick() {
  // The sources need no per-tick work.
  const std::vector<TSharedTimerClient> clients = TimerClients;
  for (const TSharedTimerClient& c : clients)
    if (HasTimerClient(c)) c(this);
}

TSynthResModule* NeedSynthResModule() {
  if (!SynthResModule) SynthResModule = new TSynthResModule;
  return SynthResModule;
}

namespace {
struct TSynthResUnit {
  ~TSynthResUnit() {
    delete SynthResModule;
    SynthResModule = nullptr;
  }
} gSynthResUnit;
}  // namespace
