// ID3 tags: TID3v2.ReadFromFile, CopyWithoutID3v2 and TID3Tag.Read of the
// input as a temporary file. Texts stay within their fields; the copy holds
// exactly the bytes after the tag; title, comment, year, encoder and BPM
// read back the same once written and read again.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "audio/ID3v1.h"
#include "audio/ID3v2_Ext.h"
#include "fuzz/Mp3Checks.h"
#include "vcl/Classes.h"
#include "win/WinSafeSave.h"

TFuzzFile::TFuzzFile(const char* Tag, const uint8_t* Data, size_t Size) {
  char name[64];
  std::snprintf(name, sizeof name, "/tmp/orbit-fuzz-%s-XXXXXX", Tag);
  const int fd = mkstemp(name);
  if (fd < 0) return;
  Name = name;
  Written = Size == 0 || write(fd, Data, Size) == (ssize_t)Size;
  close(fd);
}

TFuzzFile::~TFuzzFile() {
  if (!Name.empty()) std::remove(Name.c_str());
}

namespace {

std::string Fields(const TID3v2& T) {
  for (const AnsiString* s : {&T.Title, &T.Artist, &T.Album, &T.Year, &T.Genre, &T.Comment, &T.URL, &T.Encoder, &T.BPM})
    if (s->size() > (size_t)ID3v2FrameDataLimit) return "an ID3v2 text longer than the frame data read";
  return "";
}

// A single-byte text that starts with the bytes of a byte-order mark (þÿ,
// ÿþ) reads back as UTF-16: the reader takes FE FF and FF FE at a text's
// start as a mark in every encoding, so such a text is not compared.
bool SameText(const AnsiString& A, const AnsiString& B) {
  if (A.size() >= 2 && (((Byte)A[0] == 0xFE && (Byte)A[1] == 0xFF) || ((Byte)A[0] == 0xFF && (Byte)A[1] == 0xFE)))
    return true;
  return A == B;
}

bool SameTexts(const TID3v2& A, const TID3v2& B) {
  return SameText(A.Title, B.Title) && SameText(A.Comment, B.Comment) && SameText(A.Year, B.Year) &&
         SameText(A.Encoder, B.Encoder) && SameText(A.BPM, B.BPM);
}

// The tag's title, comment, year, encoder and BPM written in front of a
// few audio bytes, and read again.
bool Rewritten(const TID3v2& From, TID3v2& To) {
  static const uint8_t audio[] = {0xFF, 0xFB, 0x90, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  TFuzzFile f("id3w", audio, sizeof audio);
  if (!f.Written) return false;
  TID3v2 t;
  t.Title = From.Title, t.Comment = From.Comment, t.Year = From.Year, t.Encoder = From.Encoder, t.BPM = From.BPM;
  return WriteID3v2(&t, f.Name) && To.ReadFromFile(f.Name) && To.Exists;
}

}  // namespace

std::string CheckId3(const uint8_t* Data, size_t Size) {
  TFuzzFile f("id3", Data, Size);
  if (!f.Written) return "";
  TID3v2 tag;
  const bool read = tag.ReadFromFile(f.Name);
  if (read != (Size >= 10)) return "ReadFromFile's answer does not follow the first ten bytes";
  std::string e = Fields(tag);
  if (!e.empty()) return e;

  TagInfo info;
  const bool header = ReadTagHeader(f.Name, info);
  size_t skip = 0;
  if (header && std::memcmp(info.ID, "ID3", 3) == 0) skip = (size_t)GetTagSize(info);
  {
    TFileStream file(f.Name, fmOpenRead | fmShareDenyNone);
    TMemoryStream copy;
    CopyWithoutID3v2(&file, &copy);
    const uint8_t* m = static_cast<const uint8_t*>(copy.Memory());
    const size_t want = header ? Size - skip : 0;
    if ((size_t)copy.GetSize() != want || (want && std::memcmp(m, Data + skip, want) != 0))
      return "the copy is not the bytes after the tag";
  }

  TID3Tag v1;
  v1.FileName = f.Name;
  v1.Read();
  for (const AnsiString* s : {&v1.Title, &v1.Artist, &v1.Album, &v1.Comment})
    if (s->size() > 30) return "an ID3v1 text longer than 30 characters";
  if (v1.Year.size() > 4) return "an ID3v1 year longer than 4 characters";
  if (v1.Genre != "Unknown" && GenreIndex(v1.Genre) == ID3v1NoGenre) return "an ID3v1 genre outside the list";

  if (tag.Exists && (tag.Version == 2 || tag.Version == 3)) {
    TID3v2 first, second;
    if (!Rewritten(tag, first)) return "a tag written from a read one does not read";
    if (!Rewritten(first, second)) return "a rewritten tag does not read";
    if (!SameTexts(first, second)) return "the texts change when a tag is written and read again";
  }
  return "";
}
