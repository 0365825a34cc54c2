// What all instances of the controller share in one process: the list of
// external-controller sources and the 10 ms shared timer.
#pragma once
#include <vector>
#include "foundation/QuickLists.h"
#include "vcl/Delegate.h"
#include "vcl/SysObject.h"

// An external-controller source, shared by the axes that select one of its
// group's items. It opens no device and delivers no values.
class TJoySource : public TObject {
 public:
  explicit TJoySource(Integer AGroup) : Group(AGroup) {}
  ~TJoySource() override;

  Integer Group;  // the selection shifted right by 16
  Integer RefCount = 0;

  void Open() {}
  void Close() {}
  void AddRef() { ++RefCount; }
  // One reference less; at 0 (or below) the source is freed.
  void Release();
};

// Source flags of an axis.
const Integer jsfAbsolute = 1;
const Integer jsfFist = 2;
const Integer jsfLeftHand = 4;

// A selection: 0 none, else an item's tag plus its group's tag shifted
// left by 16.
inline Integer JoySourceSelection(Integer ItemTag, Integer GroupTag) {
  return (Integer)((Cardinal)ItemTag + ((Cardinal)GroupTag << 16));
}
inline Integer JoySourceGroup(Integer Selection) { return Selection >> 16; }

typedef TNotifyEvent TSharedTimerClient;

class TSynthResModule : public TObject {
 public:
  TSynthResModule();
  ~TSynthResModule() override;
  TSynthResModule(const TSynthResModule&) = delete;
  TSynthResModule& operator=(const TSynthResModule&) = delete;

  // The source of the selection's group with one more reference (a new one
  // is appended when the group has none).
  TJoySource* AcquireJoySource(Integer Selection);

  void AddTimerClient(const TSharedTimerClient& Client);
  void RemoveTimerClient(const TSharedTimerClient& Client);
  bool HasTimerClient(const TSharedTimerClient& Client) const;
  Integer TimerClientCount() const { return (Integer)TimerClients.size(); }
  // One tick of the shared timer: walks the sources, then calls every client.
  void SharedTimerTick();

  static const Integer SharedTimerInterval = 10;  // ms

 private:
  // The process-wide shared timer (foundation's TQuickSharedTimer) is not
  // built yet: the clients are kept here and SharedTimerTick dispatches
  // them, but nothing calls it every 10 ms until that timer exists.
  std::vector<TSharedTimerClient> TimerClients;
};

// Ordered list of the live TJoySource objects (nil while no module exists).
extern TQuickList* JoySources;
// The process's module; created by the first editor window.
extern TSynthResModule* SynthResModule;
// Creates the module when absent.
TSynthResModule* NeedSynthResModule();
