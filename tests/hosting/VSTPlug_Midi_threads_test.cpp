// Notes queued from two threads while a third processes: every note
// arrives once, each thread's in its order. A watchdog ends a hung run.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "hosting/support/VstTest.h"
#include "platform/support/Watchdog.h"

using namespace vsttest;

namespace {

// Two threads queue 2000 notes each with NoteOn, on a channel of their own, while the test's
// thread keeps calling ProcessFloat, which hands the queued notes to the probe. Pitch and frame
// offset together carry a note's number, so loss, doubling or a changed order shows in what the
// probe received.
TEST(VSTMidiThreads, QueueWhileProcessing) {
  Watchdog dog("MIDI threads", 120);
  TConfigProbe probe;
  TRecordingHost host;
  const TAudioPluginInfo info = InfoFor(ProbePath("ConfigProbe"));
  auto plugin = std::make_unique<TVSTPlugin>(&host, &info, &kSettings);
  ASSERT_TRUE(plugin->WantsMidi);
  constexpr int kNotes = 2000;
  std::atomic<int> senders{2};
  auto send = [&](Integer Channel) {
    // Note 300 is sent with pitch 300 % 128 = 44 and offset 300 / 128 = 2.
    for (int i = 0; i < kNotes; ++i) plugin->NoteOn(i % 128, (Single)(i % 128), Channel, 0, i / 128);
    --senders;
  };
  std::thread a(send, 0), b(send, 1);
  float in[16] = {}, out0[16], out1[16];
  float* ins[2] = {in, in};
  float* outs[2] = {out0, out1};
  while (senders > 0) plugin->ProcessFloat(ins, outs, 16);
  a.join();
  b.join();
  // Delivers notes queued after the loop's last pass had already taken its events.
  plugin->ProcessFloat(ins, outs, 16);
  int next[2] = {0, 0};
  for (const VstMidiEvent& e : probe.Midi()) {
    const int channel = (unsigned char)e.midiData[0] - 0x90;
    ASSERT_TRUE(channel == 0 || channel == 1);
    const int i = next[channel]++;
    ASSERT_EQ((unsigned char)e.midiData[1], i % 128);
    ASSERT_EQ(e.deltaFrames, i / 128);
  }
  EXPECT_EQ(next[0], kNotes);
  EXPECT_EQ(next[1], kNotes);
  EXPECT_EQ(plugin->Events->numEvents, 0);
}

}  // namespace
