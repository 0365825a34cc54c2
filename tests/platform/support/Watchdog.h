// Ends the test program with a message when a scope is not left in time,
// so that a deadlock fails the test instead of hanging it.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

class Watchdog {
 public:
  explicit Watchdog(const char* What, int Seconds = 30) {
    thread_ = std::thread([this, What, Seconds] {
      std::unique_lock<std::mutex> lk(lock_);
      if (cv_.wait_for(lk, std::chrono::seconds(Seconds), [this] { return done_; })) return;
      std::fprintf(stderr, "watchdog: %s did not finish within %d s (deadlock)\n", What, Seconds);
      std::fflush(stderr);
      std::_Exit(3);
    });
  }
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> g(lock_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex lock_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread thread_;
};
