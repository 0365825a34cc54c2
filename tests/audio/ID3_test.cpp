// ID3v2 and ID3v1 tags against bytes written out by hand: frames, texts,
// encodings, sizes, the copy without the tag, and safe rewrites.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/ID3v1.h"
#include "audio/ID3v2_Ext.h"
#include "support/PeerFiles.h"
#include "support/ScratchDir.h"
#include "vcl/Classes.h"

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes Text(const std::string& S) { return Bytes(S.begin(), S.end()); }

// An ID3v2.3 frame: ID, 32-bit size, two flag bytes, data.
Bytes Frame3(const char* Id, const Bytes& Data) {
  // The size counts the data alone, without the ten header bytes, highest byte first: 4 bytes of
  // data give 00 00 00 04.
  const uint32_t n = (uint32_t)Data.size();
  Bytes b = Data;
  b.insert(b.begin(), {(uint8_t)Id[0], (uint8_t)Id[1], (uint8_t)Id[2], (uint8_t)Id[3], (uint8_t)(n >> 24),
                       (uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n, 0, 0});
  return b;
}
// The ID3v2.2 form: a three-character ID, a 24-bit size and no flag bytes, six header bytes in
// all.
Bytes Frame2(const char* Id, const Bytes& Data) {
  const uint32_t n = (uint32_t)Data.size();
  Bytes b = Data;
  b.insert(b.begin(),
           {(uint8_t)Id[0], (uint8_t)Id[1], (uint8_t)Id[2], (uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n});
  return b;
}

// A tag of the given version and flags around Frames, then some audio.
Bytes Tag(uint8_t Version, uint8_t Flags, const std::vector<Bytes>& Frames, size_t Padding = 0) {
  Bytes body;
  for (const Bytes& f : Frames) body.insert(body.end(), f.begin(), f.end());
  body.resize(body.size() + Padding, 0);
  // The tag size holds seven bits in each byte, so that no byte has its top bit set: 200 is
  // written 00 00 01 48 in hex. It counts frames and padding, but neither the ten header bytes nor
  // the audio.
  const uint32_t s = (uint32_t)body.size();
  const uint8_t head[10] = {'I', 'D', '3', Version, 0, Flags, (uint8_t)((s >> 21) & 0x7F), (uint8_t)((s >> 14) & 0x7F),
                            (uint8_t)((s >> 7) & 0x7F), (uint8_t)(s & 0x7F)};
  const uint8_t audio[7] = {0xFF, 0xFB, 0x90, 0x00, 1, 2, 3};
  Bytes b(sizeof head + body.size() + sizeof audio);
  std::copy(head, head + sizeof head, b.begin());
  std::copy(body.begin(), body.end(), b.begin() + sizeof head);
  std::copy(audio, audio + sizeof audio, b.end() - sizeof audio);
  return b;
}

struct TTagFile {
  TScratchDir Dir;
  // Declared after Dir, whose Path method it needs while being built.
  std::string Path = Dir.Path("a.mp3");
  // Each call replaces the one file and expects success, so files that must be refused for lack of
  // a header are read without it.
  TID3v2 Read(const Bytes& B) {
    WriteAll(Path, B);
    TID3v2 t;
    EXPECT_TRUE(t.ReadFromFile(Path));
    return t;
  }
};

}  // namespace

TEST(ID3v2, FramesOfAVersion3Tag) {
  TTagFile f;
  // A comment frame holds the encoding byte, a three-letter language, a description ended by a
  // zero, here empty, and then the text.
  Bytes comm = {0, 'e', 'n', 'g', 0};
  const Bytes hello = Text("Hello");
  comm.insert(comm.end(), hello.begin(), hello.end());
  comm.push_back(0);
  Bytes title = {0};
  const Bytes t = Text("Title");
  title.insert(title.end(), t.begin(), t.end());
  // The lengths are given because a string built from a literal alone ends at its first zero. An
  // octal escape takes at most three digits, so "\0003/12" is a zero byte followed by 3/12.
  TID3v2 tag = f.Read(Tag(3, 0,
                          {Frame3("TIT2", title), Frame3("COMM", comm), Frame3("TRCK", Text(std::string("\0003/12", 5))),
                           Frame3("TCON", Text(std::string("\0(17)Rock", 9))), Frame3("TBPM", Text(std::string("\000128", 4))),
                           Frame3("WXXX", Text(std::string("\0eng\0http://x", 13)))},
                          32));
  EXPECT_TRUE(tag.Exists);
  EXPECT_EQ(tag.Version, 3);
  EXPECT_EQ(tag.Title, "Title");
  EXPECT_EQ(tag.Comment, "Hello");
  // Of "3/12" only the number before the stroke counts.
  EXPECT_EQ(tag.Track, 3);
  // The number in brackets is dropped and the text behind it kept.
  EXPECT_EQ(tag.Genre, "Rock");
  EXPECT_EQ(tag.BPM, "128");
  // Only the encoding byte is taken off; the language letters and the zero stay in the URL.
  EXPECT_EQ(tag.URL, std::string("eng\0http://x", 12));
  // Size includes the ten header bytes and the 32 bytes of padding, that is, the whole file except
  // its 7 audio bytes.
  EXPECT_EQ(tag.Size, 10 + (Integer)(ReadAll(f.Path).size() - 10 - 7));
}

TEST(ID3v2, TextCases) {
  TTagFile f;
  struct Case {
    const char* Name;
    Bytes Data;
    std::string Title;
  } cases[] = {
      {"UTF-16 LE with a BOM", {1, 0xFF, 0xFE, 'A', 0, 0xE9, 0, 'b', 0, 0, 0}, "A\xE9" "b"},
      {"UTF-16 without a BOM", {1, 'x', 0, 'y', 0}, "xy"},
      {"BOM after the encoding byte 0", {0, 0xFF, 0xFE, 'q', 0}, "q"},
      {"trailing zeros and blanks", {0, ' ', 'T', ' ', 0, 0}, "T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(f.Read(Tag(3, 0, {Frame3("TIT2", c.Data)})).Title, c.Title);
  }
  // A number alone leaves an empty genre; it is not looked up.
  EXPECT_EQ(f.Read(Tag(3, 0, {Frame3("TCON", Text(std::string("\0(17)", 5)))})).Genre, "");
  // A frame of 600 bytes gives its first 250.
  Bytes big = {0};
  big.resize(600, 'z');
  // The second frame shows that the walk moves on by the frame's full size and not by the 250
  // bytes read.
  const TID3v2 t = f.Read(Tag(3, 0, {Frame3("TIT2", big), Frame3("TBPM", Text(std::string("\00090", 3)))}));
  // The encoding byte is one of the 250, which leaves 249 characters.
  EXPECT_EQ(t.Title, std::string(249, 'z'));
  EXPECT_EQ(t.BPM, "90");
  // A description running to the end of the buffer ends the comment there.
  Bytes comm = {0, 'e', 'n', 'g'};
  comm.resize(400, 'd');
  EXPECT_EQ(f.Read(Tag(3, 0, {Frame3("COMM", comm)})).Comment, "");
  Bytes ucomm = {1, 'e', 'n', 'g'};
  ucomm.resize(300, 'd');
  EXPECT_EQ(f.Read(Tag(3, 0, {Frame3("COMM", ucomm)})).Comment, "");
}

TEST(ID3v2, VersionsFlagsAndSizes) {
  TTagFile f;
  // ID3v2.2: three-character IDs and 24-bit sizes.
  TID3v2 t = f.Read(Tag(2, 0, {Frame2("TT2", Text(std::string("\0Old", 4))), Frame2("TBP", Text(std::string("\00099", 3))),
                               Frame2("COM", Text(std::string("\0eng\0Note", 9))), Frame2("TEN", Text(std::string("\0Enc", 4)))}));
  EXPECT_EQ(t.Version, 2);
  EXPECT_EQ(t.Title, "Old");
  EXPECT_EQ(t.BPM, "99");
  EXPECT_EQ(t.Comment, "Note");
  EXPECT_EQ(t.Encoder, "Enc");
  // ID3v2.4 is recognised but not read.
  t = f.Read(Tag(4, 0, {Frame3("TIT2", Text(std::string("\0Four", 5)))}));
  EXPECT_TRUE(t.Exists);
  EXPECT_EQ(t.Version, 4);
  EXPECT_EQ(t.Title, "");
  // Extended header or experimental: not taken.
  for (uint8_t flags : {0x40, 0x20}) EXPECT_FALSE(f.Read(Tag(3, flags, {Frame3("TIT2", Text("\0x"))})).Exists);
  // A frame size of 2^31 or more ends the walk instead of turning it back.
  Bytes huge = Frame3("TIT2", Text(std::string("\0A", 2)));
  Bytes b = Tag(3, 0, {huge, Frame3("TPE1", Text(std::string("\0B", 2)))}, 10);
  // Offset 14 is the highest size byte of the first frame, behind the tag's 10 bytes and the 4 of
  // the ID. The size becomes 0x80000002, which is negative as a signed 32-bit number.
  b[10 + 4] = 0x80;
  t = f.Read(b);
  EXPECT_EQ(t.Title.substr(0, 5), "ATPE1");  // 250 bytes from the frame's start
  EXPECT_EQ(t.Artist, "");
  // A declared size past the file counts as 0.
  b = Tag(3, 0, {Frame3("TIT2", Text(std::string("\0A", 2)))});
  // The highest size byte now stands for 127 * 2^21, about 266 million bytes. The tag still
  // exists, but no frame is read from it.
  b[6] = 0x7F;
  t = f.Read(b);
  EXPECT_TRUE(t.Exists);
  EXPECT_EQ(t.Size, 0);
  EXPECT_EQ(t.Title, "");
  TID3v2 none;
  EXPECT_FALSE(none.ReadFromFile(f.Dir.Path("missing.mp3")));
  // Three bytes are fewer than the ten of a header, so even the right letters are not enough.
  WriteAll(f.Path, Bytes{'I', 'D', '3'});
  EXPECT_FALSE(none.ReadFromFile(f.Path));
}

TEST(ID3v2, WrittenTagBytes) {
  TScratchDir dir;
  const std::string path = dir.Path("w.mp3");
  // An old tag is replaced.
  WriteAll(path, Tag(3, 0, {Frame3("TIT2", Text(std::string("\0Old", 4)))}));
  TID3v2 t;
  // The blanks at the end here, and on both sides of the encoder below, must not reach the file.
  t.SetTitle("Ti  ");
  t.SetComment("Co");
  t.SetEncoder(" LAME ");
  t.Track = 7;
  ASSERT_TRUE(WriteID3v2(&t, path));
  // Four frames with ten header bytes each and 3, 2, 7 and 5 bytes of data make 57, which fits the
  // last size byte. Fields left unset write no frame.
  Bytes want = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, (uint8_t)(13 + 12 + 17 + 15)};
  for (const Bytes& fr : {Frame3("TIT2", Text(std::string("\0Ti", 3))), Frame3("TRCK", Text(std::string("\0007", 2))),
                          Frame3("COMM", Text(std::string("\0eng\0Co", 7))), Frame3("TENC", Text(std::string("\0LAME", 5)))})
    want.insert(want.end(), fr.begin(), fr.end());
  // The audio follows the last frame at once, as no padding is written.
  want.insert(want.end(), {0xFF, 0xFB, 0x90, 0x00, 1, 2, 3});
  EXPECT_EQ(ReadAll(path), want);
  // 20,000 bytes of frames: size bytes 0x00 0x01 0x1C 0x20.
  TID3v2 big;
  // Eleven bytes go to the frame header and the encoding byte, so the frame is exactly 20,000
  // long: 1 * 16384 + 28 * 128 + 32.
  big.Title = std::string(20000 - 11, 'x');
  TMemoryStream s;
  BuildID3v2(&big, &s);
  const uint8_t* m = static_cast<const uint8_t*>(s.Memory());
  EXPECT_EQ(Bytes(m + 6, m + 10), (Bytes{0x00, 0x01, 0x1C, 0x20}));
  EXPECT_EQ(s.GetSize(), 20010);
  // Removing the tag leaves the audio; without a tag there is nothing to remove.
  ASSERT_TRUE(RewriteFileWithTag(path, nullptr));
  EXPECT_EQ(ReadAll(path), (Bytes{0xFF, 0xFB, 0x90, 0x00, 1, 2, 3}));
  EXPECT_FALSE(RewriteFileWithTag(path, nullptr));
  EXPECT_FALSE(WriteID3v2(&t, dir.Path("missing.mp3")));
}

TEST(ID3v2, WriteToAHeldFileKeepsIt) {
  TScratchDir dir;
  const std::string path = dir.Path("held.mp3");
  const Bytes before = Tag(3, 0, {Frame3("TIT2", Text(std::string("\0Old", 4)))});
  WriteAll(path, before);
  TID3v2 t;
  t.SetTitle("New");
  {
    // The holder forbids writing while it is open, and the inner scope closes it before the file
    // is read back.
    TFileStream holder(path, fmOpenRead | fmShareDenyWrite);
    EXPECT_FALSE(WriteID3v2(&t, path));
  }
  EXPECT_EQ(ReadAll(path), before);
  // One file in the directory means that the failed rewrite left no temporary copy behind.
  EXPECT_EQ(dir.Files(), 1u);
}

TEST(ID3v2, CopyWithoutTheTag) {
  TScratchDir dir;
  const std::string path = dir.Path("c.mp3");
  for (const Bytes& b : {Tag(3, 0, {Frame3("TIT2", Text(std::string("\0A", 2)))}, 5),
                         Bytes{0xFF, 0xFB, 0x90, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}}) {
    WriteAll(path, b);
    TFileStream f(path, fmOpenRead | fmShareDenyNone);
    TMemoryStream m;
    CopyWithoutID3v2(&f, &m);
    const uint8_t* p = static_cast<const uint8_t*>(m.Memory());
    // With a tag only the 7 audio bytes may arrive; the 12 bytes without one must be copied whole.
    const size_t skip = b[0] == 'I' ? b.size() - 7 : 0;
    EXPECT_EQ(Bytes(p, p + m.GetSize()), Bytes(b.begin() + (long)skip, b.end()));
  }
}

namespace {

// Builds the fixed 128-byte block: title at 3, artist at 33, year at 93, comment at 97, genre at
// 127. Title and Comment may have 30 bytes at most, or they would run into the next field. The
// blank after the artist is there to be trimmed by the reader.
Bytes V1Block(const std::string& Title, const Bytes& Comment, uint8_t Genre) {
  Bytes b(128, 0);
  b[0] = 'T', b[1] = 'A', b[2] = 'G';
  std::copy(Title.begin(), Title.end(), b.begin() + 3);
  const std::string artist = "Artist ";
  std::copy(artist.begin(), artist.end(), b.begin() + 33);
  b[93] = '1', b[94] = '9', b[95] = '9', b[96] = '9';
  std::copy(Comment.begin(), Comment.end(), b.begin() + 97);
  b[127] = Genre;
  return b;
}

}  // namespace

TEST(ID3v1, ReadFields) {
  TScratchDir dir;
  const std::string path = dir.Path("v1.mp3");
  Bytes comment(30, 'c');
  // A zero at 28 followed by a number at 29 marks a track number, so the comment ends after 28
  // characters.
  comment[28] = 0;
  comment[29] = 5;  // track number
  Bytes file = {1, 2, 3};
  const Bytes block = V1Block(std::string(30, 'T'), comment, 17);
  file.insert(file.end(), block.begin(), block.end());
  WriteAll(path, file);
  TID3Tag t;
  t.SetFileName(path);
  EXPECT_EQ(t.Title, std::string(30, 'T'));
  EXPECT_EQ(t.Artist, "Artist");
  EXPECT_EQ(t.Year, "1999");
  EXPECT_EQ(t.Comment, std::string(28, 'c'));
  EXPECT_EQ(t.Genre, "Rock");
  // The tag starts behind the three bytes put before it.
  EXPECT_EQ(t.TagPosition, 3);
  // 125 is the last index with a name here, so 126 is the first without one.
  for (uint8_t g : {126, 255}) {
    WriteAll(path, V1Block("x", {}, g));
    t.Read();
    EXPECT_EQ(t.Genre, "Unknown");
  }
  // 100 bytes are too short for a tag, and 300 are enough but lack its letters. Both must clear
  // the fields of the read before, and TagPosition becomes the file's end.
  for (const Bytes& b : {Bytes(100, 'A'), Bytes(300, 'A')}) {
    WriteAll(path, b);
    t.Read();
    EXPECT_EQ(t.Title, "");
    EXPECT_EQ(t.Genre, "Unknown");
    EXPECT_EQ(t.TagPosition, (Integer)b.size());
  }
  // Upper and lower case are the same to the lookup, and a name not in the list gives 255.
  EXPECT_EQ(GenreIndex("hard rock"), 79);
  EXPECT_EQ(GenreIndex("Dance Hall"), 125);
  EXPECT_EQ(GenreIndex("Psychadelic"), 67);
  EXPECT_EQ(GenreIndex("Nothing"), 255);
}

TEST(ID3v1, WriteCutsAndAppends) {
  TScratchDir dir;
  const std::string path = dir.Path("w1.mp3");
  WriteAll(path, Bytes{9, 8, 7});
  TID3Tag t;
  t.SetFileName(path);
  // One character more than the field holds; the last is cut off.
  t.SetTitle(std::string(31, 'L'));
  t.SetComment("Hi");
  t.Genre = "NoSuchGenre";
  t.Write();
  EXPECT_FALSE(t.Modified);
  Bytes want = {9, 8, 7, 'T', 'A', 'G'};
  // Unused places in a written tag are blanks and not zeros.
  want.resize(3 + 128, ' ');
  std::fill(want.begin() + 6, want.begin() + 36, 'L');
  want[3 + 97] = 'H', want[3 + 98] = 'i';
  want[3 + 127] = 255;
  EXPECT_EQ(ReadAll(path), want);
  // Written again over its own tag.
  t.Read();
  t.SetTitle("Short");
  t.Genre = "Blues";
  t.Write();
  const Bytes now = ReadAll(path);
  // An unchanged size shows that the second tag replaced the first and was not added behind it.
  ASSERT_EQ(now.size(), want.size());
  EXPECT_EQ(now[3 + 127], 0);
  // The blank after the shorter title shows that the old letters are gone.
  EXPECT_EQ(std::string(now.begin() + 6, now.begin() + 12), "Short ");
}
