#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "audio/dsp/DSP_MEnvelope.h"
#include "platform/support/FileLimit.h"
#include "support/ScratchDir.h"
#include "support/TestStreams.h"
#include "vcl/Classes.h"

namespace {

std::vector<uint8_t> Saved(TCustomMEnvelope& e) {
  TBytesStream s;
  EXPECT_EQ(e.LoadOrSaveStream(&s, 1), esOk);
  return s.Bytes();
}

std::vector<uint8_t> FileBytes(const std::string& Name) {
  TMemoryStream m;
  m.LoadFromFile(Name);
  const uint8_t* p = static_cast<const uint8_t*>(m.Memory());
  return std::vector<uint8_t>(p, p + m.Size());
}

void Points(TCustomMEnvelope& e, int Count) {
  e.ClearPoints();
  for (int i = 0; i < Count; ++i) e.AppendPoint(i ? 0.01 : 0, (i % 7) / 7.0, 0);
}

}  // namespace

// A save over a file that another stream is reading: the reader goes on
// with the old bytes, and the file then holds the new envelope.
TEST(EnvelopeFile, SaveOverAFileBeingReadSparesTheReader) {
  TScratchDir t;
  const std::string name = t.Path("shape.fnv");
  TCustomMEnvelope old, next;
  Points(old, 3);
  Points(next, 9);
  ASSERT_EQ(old.LoadOrSaveFile(name, true), esOk);
  const std::vector<uint8_t> before = FileBytes(name);
  EXPECT_EQ(before, Saved(old));
  TFileStream reader(name, fmOpenRead | fmShareDenyWrite);
  EXPECT_EQ(next.LoadOrSaveFile(name, true), esOk);
  std::vector<uint8_t> read(before.size() + 16);
  read.resize((size_t)reader.Read(read.data(), (int32_t)read.size()));
  EXPECT_EQ(read, before);
  EXPECT_EQ(FileBytes(name), Saved(next));
}

// Where files cannot grow past 1 KiB: EWriteError, the old file unchanged.
TEST(EnvelopeFile, FailedSaveKeepsTheOldFile) {
  TScratchDir t;
  const std::string name = t.Path("shape.fnv");
  TCustomMEnvelope old, next;
  Points(old, 3);
  Points(next, 2000);
  ASSERT_EQ(old.LoadOrSaveFile(name, true), esOk);
  const std::vector<uint8_t> before = FileBytes(name);
  EXPECT_EQ(RunUnderFileLimit(1024,
                              [&] {
                                try {
                                  next.LoadOrSaveFile(name, true);
                                } catch (const EWriteError&) {
                                  return 0;
                                }
                                return 1;
                              }),
            0);
  EXPECT_EQ(FileBytes(name), before);
  EXPECT_EQ(t.Files(), 1u);
}
