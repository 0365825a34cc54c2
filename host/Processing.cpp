/*
 * Ticks a plug-in on a dedicated thread, with requests passed in through fields guarded by one
 * mutex and one condition variable. The mutex is released while a tick runs; RunTicks and Stop
 * wait until the thread reports that it has finished.
 */
#include "host/Processing.h"
#include <chrono>

// The thread may enter Loop at once, so Thread_ has to stay the last member, after everything it
// uses.
THostProcessor::THostProcessor(THostObject& Host) : Host_(Host), Thread_([this] { Loop(); }) {}

THostProcessor::~THostProcessor() {
  {
    std::lock_guard<std::mutex> g(M_);
    Quit_ = true;
  }
  Cv_.notify_all();
  Thread_.join();
}

void THostProcessor::TickOnce(TVantelPlug* Plug) {
  Host_.BeginTick();
  Plug->Tick();
  Host_.EndTick();
}

void THostProcessor::RunTicks(TVantelPlug* Plug, int64_t Count) {
  if (!Plug || Count <= 0) return;
  std::unique_lock<std::mutex> l(M_);
  Plug_ = Plug;
  Pending_ = Count;
  Cv_.notify_all();
  Cv_.wait(l, [this] { return Pending_ == 0; });
  Plug_ = nullptr;
}

void THostProcessor::Start(TVantelPlug* Plug, double Rate, std::function<void()> AfterTick) {
  std::lock_guard<std::mutex> g(M_);
  Plug_ = Plug;
  Rate_ = Rate > 0 ? Rate : 100;
  AfterTick_ = std::move(AfterTick);
  Periodic_ = true;
  Cv_.notify_all();
}

void THostProcessor::Stop() {
  std::unique_lock<std::mutex> l(M_);
  Periodic_ = false;
  Cv_.notify_all();
  // Periodic_ only asks for the end; Running_ turns false after the last tick and its callback,
  // and until then the plug-in is still in use.
  Cv_.wait(l, [this] { return !Running_; });
  Plug_ = nullptr;
  AfterTick_ = nullptr;
}

void THostProcessor::Loop() {
  using clock = std::chrono::steady_clock;
  std::unique_lock<std::mutex> l(M_);
  for (;;) {
    Cv_.wait(l, [this] { return Quit_ || Pending_ > 0 || Periodic_; });
    if (Quit_) return;
    if (Pending_ > 0) {
      TVantelPlug* plug = Plug_;
      l.unlock();
      TickOnce(plug);
      l.lock();
      if (--Pending_ == 0) Cv_.notify_all();
      continue;
    }
    // Periodic ticks, scheduled on a steady clock; a late tick does not
    // make the next ones come faster.
    Running_ = true;
    clock::time_point next = clock::now();
    while (Periodic_ && !Quit_) {
      TVantelPlug* plug = Plug_;
      // Copied under the mutex, so the call below works on its own copy while the mutex is free.
      std::function<void()> after = AfterTick_;
      auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / Rate_));
      l.unlock();
      TickOnce(plug);
      if (after) after();
      l.lock();
      next += period;
      if (next < clock::now()) next = clock::now();
      Cv_.wait_until(l, next, [this] { return Quit_ || !Periodic_; });
    }
    Running_ = false;
    Cv_.notify_all();
  }
}
