/*
 * Answers the plug-in's calls and logs them, each operation composing one text line that goes
 * through Record. Two mutexes are at work: the log mutex is held just for the append and the sink
 * call, the recursive host mutex for a whole tick or from Lock to Unlock. A balanced Lock and
 * Unlock write their line while the host mutex is still held, so the log shows the true locking
 * order.
 */
#include "host/HostObject.h"

THostObject::THostObject(TLineSink Sink) : Sink_(std::move(Sink)), MenuRecords_(MenuEntries()) {}

THostObject::~THostObject() = default;

const std::vector<TVantelMenuEntry>& THostObject::MenuEntries() {
  static const std::vector<TVantelMenuEntry> entries = {
      {"Edit automation", 0},
      {"Link to controller", 2},
      {"Remove link", 1},
  };
  return entries;
}

void THostObject::Record(const std::string& Line, bool Print) {
  std::lock_guard<std::mutex> g(LogMutex_);
  // The sink runs under the log mutex, which keeps printed lines in the order of Calls_; it must
  // not call back into this object's log.
  Calls_.push_back(Line);
  if (Print && Sink_) Sink_(Line);
}

void THostObject::Emit(const std::string& Line) {
  std::lock_guard<std::mutex> g(LogMutex_);
  if (Sink_) Sink_(Line);
}

std::vector<std::string> THostObject::Calls() const {
  std::lock_guard<std::mutex> g(LogMutex_);
  return Calls_;
}

void THostObject::ClearCalls() {
  std::lock_guard<std::mutex> g(LogMutex_);
  Calls_.clear();
}

intptr_t THostObject::Request(int32_t Tag, int32_t Id, intptr_t Index, intptr_t Value) {
  LastTag_ = Tag;
  // Request 22 carries a text pointer in its value.
  std::string value = Id == 22 ? std::string("ptr") : std::to_string(Value);
  Record("request " + std::to_string(Id) + " " + std::to_string(Index) + " " + value);
  switch (Id) {
    case 2:
      if (EditorResized_) EditorResized_();
      return 0;
    case 46:
      return (intptr_t)MainWindow_;
    case 71:
      return (intptr_t)&PathManager_;
    case 29:
      return (intptr_t)HostText_.c_str();
    case 18:
      // With three entries, values 0 to 2 get a pointer into this object's own records; -1 or 3
      // gets 0.
      if (Value >= 0 && Value < (intptr_t)MenuRecords_.size()) return (intptr_t)&MenuRecords_[Value];
      return 0;
    default:
      return 0;
  }
}

void THostObject::ParamEdited(int32_t Tag, int32_t Index, int32_t Value) {
  LastTag_ = Tag;
  Record("edited " + std::to_string(Index) + " " + std::to_string(Value));
}

void THostObject::ShowHintText(int32_t Tag, const char* Text) {
  LastTag_ = Tag;
  Record(std::string("hint ") + (Text ? Text : ""));
}

void THostObject::Lock() {
  HostMutex_.lock();
  LockOwner_ = std::this_thread::get_id();
  ++LockDepth_;
  Record("lock", !QuietLocks_);
}

void THostObject::Unlock() {
  // An unlock without a matching lock on this thread leaves the mutex alone.
  if (LockDepth_.load() == 0 || LockOwner_.load() != std::this_thread::get_id()) {
    ++Unbalanced_;
    Record("unlock", !QuietLocks_);
    return;
  }
  // Owner and depth change before the mutex is released, or they could overwrite what the next
  // owner stores.
  if (--LockDepth_ == 0) LockOwner_ = std::thread::id();
  Record("unlock", !QuietLocks_);
  HostMutex_.unlock();
}

void THostObject::SetOutputValue(int32_t Tag, int32_t Index, int32_t Value) {
  LastTag_ = Tag;
  if (Index >= 0 && Index < 3) Outputs_[Index] = Value;
  // Only calls from the ticking thread carry the tick's number; those from other threads log 0.
  int64_t tick = TickThread_.load() == std::this_thread::get_id() ? CurrentTick_.load() : 0;
  Record("out " + std::to_string(tick) + " " + std::to_string(Index) + " " + std::to_string(Value));
}

void THostObject::BeginTick() {
  HostMutex_.lock();
  CurrentTick_ = ++TickCount_;
  TickThread_ = std::this_thread::get_id();
}

void THostObject::EndTick() {
  TickThread_ = std::thread::id();
  CurrentTick_ = 0;
  HostMutex_.unlock();
}
