// Read-ahead of memory-mapped samples: one shared low-priority thread maps,
// a window at a time, the part of each mapped sample's file just ahead of
// its play position and touches every cache line of it.
#pragma once
#include <atomic>

#include "audio/WAV.h"

class TWAVStreaming : public TObject {
 public:
  // Registers with the read-ahead thread (started when none runs).
  explicit TWAVStreaming(TWAVSample* ASample);
  // Unregisters (waiting for the thread's current round); the thread stops
  // with the last object.
  ~TWAVStreaming() override;
  TWAVStreaming(const TWAVStreaming&) = delete;
  TWAVStreaming& operator=(const TWAVStreaming&) = delete;

  // The frame the reader plays from; set by the reading thread.
  void SetPosition(Integer Frame) { Position.store(Frame, std::memory_order_relaxed); }

  TMappedWindow Window;  // Size is a valid marker (0 or 1)
  std::atomic<Integer> Position{0};
  Integer LookAhead = 0;  // frames: 10 s, held to 1024..1048576
  TWAVSample* Sample;

 private:
  void Register();
  void Unregister();
};

// Maps and touches the next window of First..Last of a mapped sample; True
// when it mapped something new. False for a resident sample.
bool PrefetchWindow(TMappedWindow& Window, TWAVSample* Sample, Integer First, Integer Last);

// The read-ahead thread runs (for tests and diagnostics).
bool StreamingThreadRunning();
// Number of objects registered with the thread.
Integer StreamingObjectCount();
