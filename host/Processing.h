// The host's processing thread: calls the instance's Tick under the host
// lock, either on demand (a given number of ticks) or at a steady rate.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include "host/HostObject.h"

class THostProcessor {
 public:
  explicit THostProcessor(THostObject& Host);
  ~THostProcessor();
  THostProcessor(const THostProcessor&) = delete;
  THostProcessor& operator=(const THostProcessor&) = delete;

  // Runs Count ticks of Plug on the processing thread; returns when done.
  void RunTicks(TVantelPlug* Plug, int64_t Count);

  // Ticks Plug at Rate Hz until Stop; AfterTick runs on the processing
  // thread after each tick, outside the host lock.
  void Start(TVantelPlug* Plug, double Rate, std::function<void()> AfterTick);
  void Stop();

 private:
  void Loop();
  void TickOnce(TVantelPlug* Plug);

  THostObject& Host_;
  std::mutex M_;
  std::condition_variable Cv_;
  TVantelPlug* Plug_ = nullptr;
  int64_t Pending_ = 0;
  bool Periodic_ = false;
  double Rate_ = 100;
  std::function<void()> AfterTick_;
  bool Running_ = false;
  bool Quit_ = false;
  std::thread Thread_;
};
