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
  SharedTimer = new TQuickSharedTimer(nullptr);
  SharedTimer->OnTimer = TNotifyEvent(this, &TSynthResModule::SharedTimerTick);
  SharedTimer->SetInterval(SharedTimerInterval);
}

TSynthResModule::~TSynthResModule() {
  delete SharedTimer;
  SharedTimer = nullptr;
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

void TSynthResModule::AddTimerClient(const TSharedTimerClient& Client) { SharedTimer->AddClient(Client); }

void TSynthResModule::RemoveTimerClient(const TSharedTimerClient& Client) { SharedTimer->RemoveClient(Client); }

bool TSynthResModule::HasTimerClient(const TSharedTimerClient& Client) const {
  TBufList* clients = SharedTimer->Clients;
  for (Integer i = 0; i < clients->Count; ++i) {
    const TSharedTimerClient& c = *static_cast<const TSharedTimerClient*>(clients->GetItem(i));
    if (c.Assigned() && c == Client) return true;
  }
  return false;
}

Integer TSynthResModule::TimerClientCount() const {
  TBufList* clients = SharedTimer->Clients;
  Integer n = 0;
  for (Integer i = 0; i < clients->Count; ++i)
    if (static_cast<const TSharedTimerClient*>(clients->GetItem(i))->Assigned()) ++n;
  return n;
}

void TSynthResModule::SharedTimerTick(TObject* Sender) {
  // The sources need no per-tick work; then the clients, with the deferred
  // removal of those removed meanwhile.
  for (Integer i = 0; i < JoySources->Count; ++i) (void)JoySources->GetItem(i);
  SharedTimer->DispatchClients(Sender);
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
