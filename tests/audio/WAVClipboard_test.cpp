/*
 * Puts records that name a WAV file on the clipboard, pastes them into a sample, and checks the
 * result code and the loaded length. A record is four leading bytes followed by a zero-terminated
 * path. The clipboard is shared, so each paste is preceded by a write or a clear. Files live in a
 * fresh temporary directory that is removed at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "audio/WAVFiles.h"
#include "audio/WAVUnit.h"
#include "audio/WAVWriter.h"
#include "foundation/ClipboardTools.h"
#include "win/WinClipboard.h"

namespace {

void PutRecord(const std::string& Path) {
  TMemoryStream rec;
  std::vector<Byte> bytes(AudioClipboardRecordSize, 0);
  // Copying at most 261 bytes into the zero-filled record keeps the terminator in place. A failed
  // ASSERT below leaves only this helper, not the calling test.
  std::memcpy(bytes.data() + 4, Path.c_str(), std::min<size_t>(Path.size(), 261));
  rec.WriteBuffer(bytes.data(), (int32_t)bytes.size());
  ASSERT_TRUE(CopyStreamToClipboard((Word)AudioClipboardFileFormat(), &rec));
}

}  // namespace

TEST(WAVClipboard, FileRecordLoadsTheNamedFile) {
  // mkdtemp writes the final name into this array, so it can't be a pointer to a literal.
  char d[] = "/tmp/orbit-wav-clip-XXXXXX";
  ASSERT_NE(mkdtemp(d), nullptr);
  const std::string dir = d, file = dir + "/other.wav";
  TWAVSample s(1, sfInt16, 77, true);
  SaveWAVFile(&s, file);
  PutRecord(file);
  EXPECT_TRUE(TWAVSample::CanPaste());
  TWAVSample t;
  EXPECT_EQ(PasteWAVFromClipboard(&t), 0);
  EXPECT_EQ(t.Length, 77);
  // A FIFO or a device named by the record is never opened.
  const std::string fifo = dir + "/fifo.wav";
  // Opening a FIFO for reading waits for a writer, so a paste that tried it would hang; /dev/zero
  // would supply data without end.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  PutRecord(fifo);
  EXPECT_EQ(PasteWAVFromClipboard(&t), pwCannotOpen);
  PutRecord("/dev/zero");
  EXPECT_EQ(PasteWAVFromClipboard(&t), pwCannotOpen);
  std::filesystem::remove_all(dir);
}

TEST(WAVClipboard, NoWaveDataOnTheClipboard) {
  Clipboard()->Clear();
  TWAVSample t;
  EXPECT_FALSE(TWAVSample::CanPaste());
  EXPECT_EQ(PasteWAVFromClipboard(&t), pwNoClipboardData);
  // Registering the same name again returns the same number, and registered formats start at
  // 0xC000.
  EXPECT_EQ(AudioClipboardFileFormat(), RegisterClipboardFormat("Audio clipboard file"));
  EXPECT_GE(AudioClipboardFileFormat(), 0xC000u);
}

// The record's path must end inside the record (at most 261 characters and
// a zero): one without its terminator is refused, never cut to the file its
// first 261 characters would name.
TEST(WAVClipboard, FileRecordWithoutTerminatorIsRefused) {
  char d[] = "/tmp/orbit-wav-clip-XXXXXX";
  ASSERT_NE(mkdtemp(d), nullptr);
  const std::string dir = d;
  const std::string file = dir + "/" + std::string(261 - dir.size() - 1, 'a');
  ASSERT_EQ(file.size(), 261u);
  // 96 characters fill the 100-byte record exactly after its four leading bytes. Both files exist,
  // so a reader that cut the path or guessed its end would load 33 values and fail the test.
  const std::string shortFile = dir + "/" + std::string(96 - dir.size() - 1, 'b');
  TWAVSample s(1, sfInt16, 33, true);
  SaveWAVFile(&s, file);
  SaveWAVFile(&s, shortFile);
  // Unlike PutRecord, this may fill the record to its last byte, which is how the cases without a
  // terminator are made.
  auto put = [](const std::string& Text, size_t RecordBytes) {
    TMemoryStream rec;
    std::vector<Byte> bytes(RecordBytes, 0);
    std::memcpy(bytes.data() + 4, Text.data(), std::min(Text.size(), RecordBytes - 4));
    rec.WriteBuffer(bytes.data(), (int32_t)bytes.size());
    ASSERT_TRUE(CopyStreamToClipboard((Word)AudioClipboardFileFormat(), &rec));
  };
  const struct {
    std::string Text;
    size_t RecordBytes;
    Integer Result;
    Integer Length;
  } cases[] = {
      {file, AudioClipboardRecordSize, 0, 33},                     // 261 characters and the zero
      {file + "xyz", AudioClipboardRecordSize, pwCannotOpen, 0},  // 264 characters, no zero
      {shortFile, 100, pwCannotOpen, 0},                          // a short record without a zero
  };
  for (const auto& c : cases) {
    put(c.Text, c.RecordBytes);
    TWAVSample t;
    EXPECT_EQ(PasteWAVFromClipboard(&t), c.Result) << c.Text.size();
    EXPECT_EQ(t.Length, c.Length) << c.Text.size();
  }
  std::filesystem::remove_all(dir);
}
