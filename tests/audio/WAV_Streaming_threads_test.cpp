/*
 * Tests memory-mapped samples with the read-ahead thread they share, and the file a copy goes to
 * when the clipboard is taken. The thread runs while at least one mapped sample is attached and
 * has stopped once the last one is gone. MapFile has to be set before loading for a sample to take
 * part.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/WAV.h"
#include "audio/WAVFiles.h"
#include "audio/WAVUnit.h"
#include "audio/WAVWriter.h"
#include "audio/WAV_Streaming.h"
#include "win/WinClipboard.h"

namespace {

struct TTempDir {
  std::string Dir;
  TTempDir() {
    char d[] = "/tmp/orbit-wav-stream-XXXXXX";
    if (mkdtemp(d)) Dir = d;
  }
  // The tests declare the folder ahead of their mapped samples, so these let go of their files
  // before it is removed.
  ~TTempDir() { std::filesystem::remove_all(Dir); }
  std::string Path(const std::string& n) const { return Dir + "/" + n; }
};

std::string MakeFile(const TTempDir& t, const std::string& Name, Integer Frames) {
  TWAVSample s(2, sfInt16, Frames, true);
  const std::string f = t.Path(Name);
  SaveWAVToFile(&s, f, 0, Frames - 1, wfNoMetadata, false);
  return f;
}

}  // namespace

TEST(WAVStreamingThreads, ThreadLivesWhileMappedSamplesExist) {
  TTempDir t;
  const std::string f = MakeFile(t, "a.wav", 500000);
  EXPECT_FALSE(StreamingThreadRunning());
  {
    TWAVSample a, b;
    a.MapFile = b.MapFile = true;
    ASSERT_EQ(LoadWAVFile(&a, f), 0);
    ASSERT_EQ(LoadWAVFile(&b, f), 0);
    EXPECT_TRUE(StreamingThreadRunning());
    EXPECT_EQ(StreamingObjectCount(), 2);
    a.Streaming->SetPosition(100000);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    a.CloseMapping();
    EXPECT_TRUE(StreamingThreadRunning());
  }
  // The second sample went with the scope, and the check follows at once, so its release has to
  // wait for the thread to end.
  EXPECT_FALSE(StreamingThreadRunning());
  TWAVSample c;
  c.MapFile = true;
  ASSERT_EQ(LoadWAVFile(&c, f), 0);
  EXPECT_TRUE(StreamingThreadRunning());
  c.FreeData(true);
  EXPECT_FALSE(StreamingThreadRunning());
}

// Mapped samples made and freed on several threads while the read-ahead
// thread walks them: one thread at a time, no use after free.
TEST(WAVStreamingThreads, ManyThreadsAttachAndDetach) {
  TTempDir t;
  const std::string f = MakeFile(t, "b.wav", 300000);
  std::vector<std::thread> workers;
  std::atomic<int> failures{0};
  for (int k = 0; k < 6; ++k)
    workers.emplace_back([&, k] {
      for (int i = 0; i < 15; ++i) {
        TWAVSample s;
        s.MapFile = true;
        // Failures are counted here and checked after the joins, since an ASSERT would leave just
        // this lambda.
        if (LoadWAVFile(&s, f) != 0) ++failures;
        if (s.Streaming) s.Streaming->SetPosition((k * 40000 + i * 1000) % 300000);
        if (i % 3 == 0) {
          TWAVSample copy(&s, true);
          TMappedWindow w;
          ReadMappedValue(&copy, w, 1000, 0);
          // The window belongs to the copy and is released before the copy goes out of scope.
          ReleaseMappedWindow(w);
        }
      }
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_FALSE(StreamingThreadRunning());
}

// With the clipboard held by another thread the copy goes to the private
// temporary folder, replaced by a rename.
TEST(WAVStreamingThreads, ClipboardFallbackFile) {
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    OpenClipboard(nullptr);
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CloseClipboard();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  TWAVSample s(1, sfInt16, 100, true);
  reinterpret_cast<int16_t*>(s.Data)[5] = 1234;
  const std::string path = AudioClipboardFileName();
  std::filesystem::remove(path);
  CopyWAVToClipboard(&s, 0, 99, 0);
  CopyWAVToClipboard(&s, 0, 49, 0);  // replaces the file
  release = true;
  // The holder is joined before the first ASSERT: a failed one returns from the test, and
  // destroying a joinable thread ends the program.
  holder.join();
  struct stat st;
  ASSERT_EQ(stat(path.substr(0, path.rfind('/')).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  TWAVSample t;
  ASSERT_EQ(LoadWAVFile(&t, path), 0);
  // 50 frames show that the second copy, 0..49, replaced the first one of 100.
  EXPECT_EQ(t.Length, 50);
  EXPECT_EQ(reinterpret_cast<int16_t*>(t.Data)[5], 1234);
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  std::filesystem::remove(path);
}
