// The substitute host's object: implements every host operation the plug-in
// calls, answers its numbered requests, holds the re-entrant host lock and
// records every call as one text line.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "plugin/VP_PlugClass.h"

class THostObject : public TVantelHost {
 public:
  typedef std::function<void(const std::string&)> TLineSink;

  explicit THostObject(TLineSink Sink = nullptr);
  ~THostObject();
  THostObject(const THostObject&) = delete;
  THostObject& operator=(const THostObject&) = delete;

  // Host operations.
  intptr_t STDCALL Request(int32_t Tag, int32_t Id, intptr_t Index, intptr_t Value) override;
  void STDCALL ParamEdited(int32_t Tag, int32_t Index, int32_t Value) override;
  void STDCALL ShowHintText(int32_t Tag, const char* Text) override;
  void STDCALL Lock() override;
  void STDCALL Unlock() override;
  void STDCALL SetOutputValue(int32_t Tag, int32_t Index, int32_t Value) override;

  // Windows answered to the plug-in: request 46 and the editor's parent.
  void SetMainWindow(HWND Wnd) { MainWindow_ = Wnd; }
  HWND MainWindow() const { return MainWindow_; }
  void SetEditorParent(HWND Wnd) { EditorParent_ = Wnd; }
  HWND EditorParent() const { return EditorParent_; }

  // Called on request 2 (the editor changed its size), after it is recorded.
  void SetEditorResized(std::function<void()> Handler) { EditorResized_ = std::move(Handler); }

  // Suppresses the "lock"/"unlock" lines (the calls are still counted).
  void SetQuietLocks(bool Quiet) { QuietLocks_ = Quiet; }

  // The processing thread brackets each Tick with these: the host lock is
  // held and SetOutputValue lines carry the tick's 1-based number.
  void BeginTick();
  void EndTick();
  int64_t TickCount() const { return TickCount_.load(); }

  // The host's own hold of its lock (not counted as a plug-in call): the
  // user-interface thread holds it while it dispatches window messages, so
  // the plug-in's handlers there never run during a Tick.
  void HoldLock() { HostMutex_.lock(); }
  void ReleaseLock() { HostMutex_.unlock(); }

  // Writes a line of the host's own (command results) in call order.
  void Emit(const std::string& Line);

  // What the plug-in did.
  std::vector<std::string> Calls() const;
  void ClearCalls();
  int LockDepth() const { return LockDepth_.load(); }
  int UnbalancedUnlocks() const { return Unbalanced_.load(); }
  int32_t Output(int Axis) const { return Outputs_[Axis].load(); }
  int32_t LastTag() const { return LastTag_.load(); }

  // The fixed host menu answered to request 18, and the other owned answers.
  static const std::vector<TVantelMenuEntry>& MenuEntries();
  const char* HostText() const { return HostText_.c_str(); }
  void* PathManager() { return &PathManager_; }

 private:
  void Record(const std::string& Line, bool Print = true);

  TLineSink Sink_;
  mutable std::mutex LogMutex_;
  std::vector<std::string> Calls_;
  std::recursive_mutex HostMutex_;
  std::atomic<std::thread::id> LockOwner_{};
  std::atomic<int> LockDepth_{0};
  std::atomic<int> Unbalanced_{0};
  std::atomic<int64_t> TickCount_{0};
  std::atomic<int64_t> CurrentTick_{0};
  std::atomic<std::thread::id> TickThread_{};
  std::atomic<int32_t> Outputs_[3] = {};
  std::atomic<int32_t> LastTag_{0};
  bool QuietLocks_ = false;
  std::function<void()> EditorResized_;
  HWND MainWindow_ = nullptr;
  HWND EditorParent_ = nullptr;
  std::string HostText_ = "orbit-host";
  struct { int32_t Version = 1; int32_t Reserved[7] = {}; } PathManager_;
  std::vector<TVantelMenuEntry> MenuRecords_;
};
