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

// A file of a three-point envelope, and an envelope of Count points to save
// over it.
struct TOverwrite {
  TScratchDir T;
  const std::string Name = T.Path("shape.fnv");
  TCustomMEnvelope Old, Next;
  std::vector<uint8_t> Before;
  explicit TOverwrite(int Count) {
    Points(Old, 3);
    Points(Next, Count);
    EXPECT_EQ(Old.LoadOrSaveFile(Name, true), esOk);
    Before = FileBytes(Name);
  }
};

}  // namespace

// A save over a file that another stream is reading: the reader goes on
// with the old bytes, and the file then holds the new envelope.
TEST(EnvelopeFile, SaveOverAFileBeingReadSparesTheReader) {
  TOverwrite o(9);
  EXPECT_EQ(o.Before, Saved(o.Old));
  TFileStream reader(o.Name, fmOpenRead | fmShareDenyWrite);
  EXPECT_EQ(o.Next.LoadOrSaveFile(o.Name, true), esOk);
  std::vector<uint8_t> read(o.Before.size() + 16);
  read.resize((size_t)reader.Read(read.data(), (int32_t)read.size()));
  EXPECT_EQ(read, o.Before);
  EXPECT_EQ(FileBytes(o.Name), Saved(o.Next));
}

// Where files cannot grow past 1 KiB: EWriteError, the old file unchanged.
TEST(EnvelopeFile, FailedSaveKeepsTheOldFile) {
  TOverwrite o(2000);
  EXPECT_EQ(RunUnderFileLimit(1024,
                              [&] {
                                try {
                                  o.Next.LoadOrSaveFile(o.Name, true);
                                } catch (const EWriteError&) {
                                  return 0;
                                }
                                return 1;
                              }),
            0);
  EXPECT_EQ(FileBytes(o.Name), o.Before);
  EXPECT_EQ(o.T.Files(), 1u);
}
