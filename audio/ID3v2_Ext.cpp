/*
 * Reads, builds, replaces and strips the tag at the start of a file. TagInfo is the shared
 * intermediate form: the header bytes plus one text slot per known frame ID. Reading goes from
 * ReadTagHeader through ReadFrames, which hands each frame to SetTagItem, and ReadFromFile then
 * moves the slots into the TID3v2 members. Writing fills the same slots from the members in
 * BuildID3v2, and RewriteFileWithTag puts the result in front of the audio.
 */
#include "audio/ID3v2_Ext.h"

#include <algorithm>
#include <cstring>

#include "vcl/TypedFiles.h"

// The order is tied to the fi constants: the entry at index k belongs to text k + 1, so an ID must
// be added at the same place in both.
const char* const ID3v2FrameIds[ID3v2FrameCount] = {
    "TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON", "COMM", "WXXX", "TENC", "TBPM",
    "TT2",  "TP1",  "TAL",  "TRK",  "TYE",  "TCO",  "COM",  "TEN",  "TBP",
};

namespace {

// Texts 1..10 are the ID3v2.3 frames, 11..19 the ID3v2.2 ones.
enum {
  // The first seven IDs of both versions run in parallel, ten apart: fiTIT2 is 1 and fiTT2 is 11,
  // fiCOMM is 7 and fiCOM is 17. Frame depends on this distance.
  fiTIT2 = 1, fiTPE1, fiTALB, fiTRCK, fiTYER, fiTCON, fiCOMM, fiWXXX, fiTENC, fiTBPM,
  fiTT2, fiTP1, fiTAL, fiTRK, fiTYE, fiTCO, fiCOM, fiTEN, fiTBP,
};

// The unicode text is built of at most this many characters.
constexpr Integer UnicodeTextLimit = 511;

void ClearInfo(TagInfo& Info) {
  std::memset(Info.ID, 0, sizeof Info.ID);
  Info.Version = Info.Revision = Info.Flags = 0;
  std::memset(Info.Size, 0, sizeof Info.Size);
  Info.FileSize = 0;
  for (AnsiString& s : Info.Frames) s.clear();
}

bool IsID3(const TagInfo& Info) { return std::memcmp(Info.ID, "ID3", 3) == 0; }

// B must hold the full ten header bytes. The four size bytes are kept raw, and GetTagSize decodes
// them.
void TakeHeader(const Byte* B, int64_t FileSize, TagInfo& Info) {
  std::memcpy(Info.ID, B, 3);
  Info.Version = B[3];
  Info.Revision = B[4];
  Info.Flags = B[5];
  std::memcpy(Info.Size, B + 6, 4);
  Info.FileSize = (Integer)std::min<int64_t>(FileSize, INT32_MAX);
}

// With V2 set, only indexes 1 to 7 lead to the matching text: fiTYER, 5, gives 15, which is fiTYE,
// while 8 would give fiTEN instead of a URL.
AnsiString Frame(const TagInfo& Info, Integer Index, bool V2) { return Info.Frames[Index + (V2 ? 10 : 0)]; }

// Drops everything up to the last closing bracket: "(17)Rock" becomes "Rock", and a text without a
// bracket stays as it is.
String Genre(const AnsiString& Text) {
  String g = Trim(Text);
  const size_t close = g.rfind(')');
  if (close != String::npos) g.erase(0, close + 1);
  return g;
}

// Keeps the number before the slash, so "5/12" gives 5; a text that is no number gives 0, which
// BuildID3v2 treats as no track.
Byte Track(const AnsiString& Text) {
  String t = Trim(Text);
  const size_t slash = t.find('/');
  if (slash != String::npos) t.erase(slash);
  return (Byte)StrToIntDef(t, 0);
}

void WriteFrame(TStream* S, const char* Id, const AnsiString& Text) {
  // The size counts the encoding byte, which is the last byte of head, but not the ten bytes
  // before it. A text of 5 characters has size 6 and takes 16 bytes in the file.
  const Cardinal size = (Cardinal)Text.size() + 1;
  const Byte head[11] = {(Byte)Id[0], (Byte)Id[1], (Byte)Id[2], (Byte)Id[3], (Byte)(size >> 24), (Byte)(size >> 16),
                         (Byte)(size >> 8), (Byte)size, 0, 0, 0};
  S->WriteBuffer(head, sizeof head);
  if (!Text.empty()) S->WriteBuffer(Text.data(), (int32_t)Text.size());
}

}  // namespace

void TID3v2::Clear() {
  Exists = false;
  Version = 0;
  Size = 0;
  Track = 0;
  Title.clear(), Artist.clear(), Album.clear(), Year.clear(), Genre.clear();
  Comment.clear(), URL.clear(), Encoder.clear(), BPM.clear();
}

// Title, artist, year, genre and comment keep their leading spaces; URL, BPM and encoder are
// trimmed on both sides.
void TID3v2::SetTitle(const AnsiString& Value) { Title = TrimRight(Value); }
void TID3v2::SetArtist(const AnsiString& Value) { Artist = TrimRight(Value); }
void TID3v2::SetYear(const AnsiString& Value) { Year = TrimRight(Value); }
void TID3v2::SetGenre(const AnsiString& Value) { Genre = TrimRight(Value); }
void TID3v2::SetComment(const AnsiString& Value) { Comment = TrimRight(Value); }
void TID3v2::SetURL(const AnsiString& Value) { URL = Trim(Value); }
void TID3v2::SetBPM(const AnsiString& Value) { BPM = Trim(Value); }
void TID3v2::SetEncoder(const AnsiString& Value) { Encoder = Trim(Value); }

bool TID3v2::ReadFromFile(const String& FileName) {
  Clear();
  TagInfo info;
  if (!ReadTagHeader(FileName, info)) return false;
  // Extended headers and experimental tags are not read.
  if (!IsID3(info) || (info.Flags & 0x40) || (info.Flags & 0x20)) return true;
  // Set before the version is checked: a tag of another version reports Exists, Version and Size,
  // but its texts stay empty.
  Exists = true;
  Version = info.Version;
  Size = GetTagSize(info);
  // Size is 0 when the header claims more bytes than the file has; such a tag is not walked.
  if ((Version != 2 && Version != 3) || Size <= 0) return true;
  ReadFrames(FileName, info);
  const bool v2 = Version == 2;
  Title = Trim(Frame(info, fiTIT2, v2));
  Artist = Trim(Frame(info, fiTPE1, v2));
  Album = Trim(Frame(info, fiTALB, v2));
  Year = Trim(Frame(info, fiTYER, v2));
  // The members Track and Genre hide the helper functions of the same names, hence the global
  // qualifier.
  Track = ::Track(Frame(info, fiTRCK, v2));
  Genre = ::Genre(Frame(info, fiTCON, v2));
  Comment = Frame(info, fiCOMM, v2);
  // ID3v2.2 has no WXXX: its texts 8.. are TEN and TBP.
  Encoder = v2 ? info.Frames[fiTEN] : info.Frames[fiTENC];
  BPM = v2 ? info.Frames[fiTBP] : info.Frames[fiTBPM];
  URL = v2 ? AnsiString() : info.Frames[fiWXXX];
  return true;
}

// Decides whether SetTagItem treats the first data byte as an encoding byte. TRCK is left out, so
// its text keeps that byte; when it is 0, the Trim in Track removes it along with the blanks.
bool IsTextFrame(const AnsiString& ID) {
  if (ID == "TRCK" || ID == "TXX") return false;
  return (!ID.empty() && ID[0] == 'T') || ID == "COMM" || ID == "WXXX";
}

// Data must point to at least ID3v2FrameDataLimit bytes, padded with zeros, because the length of
// the frame is not passed. When an ID occurs twice in a tag, the later frame replaces the text of
// the earlier one.
void SetTagItem(const AnsiString& ID, const Byte* Data, TagInfo& Info) {
  constexpr Integer n = ID3v2FrameDataLimit;
  for (Integer k = 0; k < ID3v2FrameCount; ++k) {
    if (ID != ID3v2FrameIds[k]) continue;
    bool unicode = false;
    Integer p = 0;
    // ID3v2.2 comments carry encoding, language and description as COMM
    // does, though IsTextFrame does not count them.
    if (IsTextFrame(ID) || ID == "COM") {
      unicode = Data[0] == 1;
      p = 1;
      if (ID == "COMM" || ID == "COM") {
        // Language and description; the description ends with the data.
        Integer i = 4;
        while (i < n && Data[i] != 0) i += unicode ? 2 : 1;
        // The search starts at 4, past one encoding byte and three language bytes. For 0, "eng",
        // 0, "Hi" it stops at once at 4 and the text starts at 5. The minimum keeps p within the
        // data when no terminator is found.
        p = std::min(n, unicode ? i + 2 : i + 1);
      }
      // A byte order mark marks the text as unicode whatever the encoding byte said, and is not
      // part of the text.
      if (p + 1 < n && ((Data[p] == 0xFE && Data[p + 1] == 0xFF) || (Data[p] == 0xFF && Data[p + 1] == 0xFE))) {
        unicode = true;
        p += 2;
      }
    }
    AnsiString text;
    if (unicode) {
      // Takes the first byte of each pair, so the bytes 'H', 0, 'i', 0 give "Hi"; a pair that
      // starts with zero ends the text.
      for (Integer i = p; i < n && Data[i] != 0 && (Integer)text.size() < UnicodeTextLimit; i += 2)
        text.push_back((char)Data[i]);
    } else {
      // Takes everything up to the limit and then strips the zero padding from the end; zeros
      // inside the text remain.
      text.assign(reinterpret_cast<const char*>(Data) + p, (size_t)(n - p));
      while (!text.empty() && text.back() == 0) text.pop_back();
    }
    Info.Frames[k + 1] = text;
  }
}

void ReadFrames(const String& FileName, TagInfo& Info) {
  TByteFile f;
  AssignFile(f, FileName);
  // Reset opens the file with the global FileMode, and 0 means read only, so this must come before
  // it.
  FileMode = 0;
  if (!Reset(f) || !Seek(f, 10)) return;
  // GetTagSize includes the ten header bytes, so the end can be compared directly with file
  // positions.
  const int64_t end = GetTagSize(Info);
  const bool v2 = Info.Version == 2;
  for (;;) {
    const int64_t pos = FilePos(f);
    if (pos < 0 || pos >= end || Eof(f)) break;
    Byte head[10];
    // ID3v2.2 frames have three ID and three size bytes; ID3v2.3 frames have four of each and two
    // flag bytes.
    const Integer headBytes = v2 ? 6 : 10;
    if (BlockRead(f, head, headBytes) != headBytes) break;
    // Sizes are read unsigned, so that a walk never goes backwards.
    const AnsiString id(reinterpret_cast<const char*>(head), v2 ? 3 : 4);
    const uint64_t size = v2 ? (uint64_t)head[3] << 16 | (uint64_t)head[4] << 8 | head[5]
                             : (uint64_t)head[4] << 24 | (uint64_t)head[5] << 16 | (uint64_t)head[6] << 8 | head[7];
    // Padding after the last frame starts with a zero byte and ends the walk here.
    if (id[0] < 'A' || id[0] > 'Z') break;
    // Cleared anew for each frame, so that nothing of a longer frame before it shows up behind a
    // short one.
    Byte data[ID3v2FrameDataLimit] = {};
    const int64_t start = FilePos(f);
    if (start < 0 || BlockRead(f, data, (Integer)std::min<uint64_t>(size, ID3v2FrameDataLimit)) < 0) break;
    SetTagItem(id, data, Info);
    // Counts from the start of the data, not from where the read stopped: of a 1000-byte frame
    // only 250 bytes are read, yet the next frame begins 1000 bytes after start.
    if (!Seek(f, start + (int64_t)size)) break;
  }
}

// Reads at the current position. True means only that ten bytes were there; callers must still
// check IsID3. With Restore the position is put back even after a short read.
bool ReadTagHeaderFromStream(TStream* Stream, TagInfo& Info, bool Restore) {
  ClearInfo(Info);
  if (!Stream) return false;
  try {
    const int64_t pos = Stream->GetPosition();
    Byte b[10];
    const bool ok = Stream->Read(b, 10) == 10;
    if (ok) TakeHeader(b, Stream->GetSize(), Info);
    if (Restore) Stream->SetPosition(pos);
    return ok;
  } catch (const Exception&) {
    return false;
  }
}

bool ReadTagHeader(const String& FileName, TagInfo& Info) {
  // Cleared here as well, because a failed open never reaches the clearing in
  // ReadTagHeaderFromStream.
  ClearInfo(Info);
  try {
    TFileStream f(FileName, fmOpenRead | fmShareDenyNone);
    return ReadTagHeaderFromStream(&f, Info, false);
  } catch (const Exception&) {
    return false;
  }
}

// Each size byte carries seven bits, and the stored size leaves out the header. The bytes 0, 0, 2,
// 1 give 2 * 128 + 1 + 10 = 267. A result larger than the file is reported as 0, which callers
// take as no tag to skip.
Integer GetTagSize(const TagInfo& Info) {
  const int64_t s = (int64_t)Info.Size[0] * (1 << 21) + (int64_t)Info.Size[1] * (1 << 14) +
                    (int64_t)Info.Size[2] * (1 << 7) + Info.Size[3] + 10;
  return s > Info.FileSize ? 0 : (Integer)s;
}

void BuildID3v2(TID3v2* Tag, TStream* Stream) {
  TagInfo info;
  ClearInfo(info);
  info.Frames[fiTIT2] = Tag->Title;
  info.Frames[fiTPE1] = Tag->Artist;
  info.Frames[fiTALB] = Tag->Album;
  if (Tag->Track != 0) info.Frames[fiTRCK] = IntToStr(Tag->Track);
  info.Frames[fiTYER] = Tag->Year;
  info.Frames[fiTCON] = Tag->Genre;
  // A comment begins with its language and an empty, zero-terminated description; WriteFrame adds
  // the encoding byte in front. SetTagItem skips all of this when reading.
  if (!Tag->Comment.empty()) info.Frames[fiCOMM] = AnsiString("eng", 3) + '\0' + Tag->Comment;
  if (!Tag->URL.empty()) info.Frames[fiWXXX] = AnsiString("eng", 3) + '\0' + Tag->URL;
  info.Frames[fiTENC] = Tag->Encoder;
  info.Frames[fiTBPM] = Tag->BPM;
  Cardinal s = 0;
  // The sum must cover exactly the frames written below: 11 is the ten-byte frame header plus the
  // encoding byte. With only the title "Song" it is 15, and the whole tag takes 25 bytes.
  for (Integer k = fiTIT2; k <= fiTBPM; ++k)
    if (!info.Frames[k].empty()) s += (Cardinal)info.Frames[k].size() + 11;
  // Splits the size into groups of seven bits, the reverse of GetTagSize: 200 is stored as 1 and
  // 72.
  const Byte head[10] = {'I', 'D', '3', 3, 0, 0, (Byte)((s >> 21) & 0x7F), (Byte)((s >> 14) & 0x7F),
                         (Byte)((s >> 7) & 0x7F), (Byte)(s & 0x7F)};
  Stream->WriteBuffer(head, sizeof head);
  for (Integer k = fiTIT2; k <= fiTBPM; ++k)
    if (!info.Frames[k].empty()) WriteFrame(Stream, ID3v2FrameIds[k - 1], info.Frames[k]);
}

bool WriteID3v2(TID3v2* Tag, const String& FileName) {
  if (!Tag) return false;
  TMemoryStream tag;
  BuildID3v2(Tag, &tag);
  tag.SetPosition(0);
  return RewriteFileWithTag(FileName, &tag);
}

// Returns false for a file shorter than ten bytes, whose header cannot be read, and when a removal
// finds no tag.
bool RewriteFileWithTag(const String& FileName, TStream* TagStream) {
  if (!FileExists(FileName)) return false;
  TagInfo info;
  if (!ReadTagHeader(FileName, info)) return false;
  if (!TagStream && !IsID3(info)) return false;
  try {
    // The source is held exclusively while it is copied; the copy replaces
    // it only once every byte is in.
    TFileStream source(FileName, fmOpenRead | fmShareExclusive);
    TSaveFileStream target(FileName);
    // Skips the old tag. When its claimed size exceeds the file, GetTagSize gives 0 and the whole
    // file is kept behind the new tag.
    source.SetPosition(IsID3(info) ? GetTagSize(info) : 0);
    if (TagStream) {
      TagStream->SetPosition(0);
      // A count of 0 stands for the whole stream.
      target.CopyFrom(TagStream, 0);
    }
    const int64_t rest = source.GetSize() - source.GetPosition();
    // For the same reason a rest of 0 must not be passed on: it would copy the source from its
    // start, old tag included.
    if (rest > 0) target.CopyFrom(&source, rest);
    target.Commit();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The stream should stand at its start on entry, since the tag size is used as an absolute
// position. Nothing is copied when fewer than ten bytes can be read.
void CopyWithoutID3v2(TStream* FileStream, TMemoryStream* MemoryStream) {
  TagInfo info;
  // Restoring the position matters for a stream without a tag: otherwise its first ten bytes would
  // be missing from the copy.
  if (!ReadTagHeaderFromStream(FileStream, info, true)) return;
  if (IsID3(info)) FileStream->SetPosition(GetTagSize(info));
  const int64_t rest = FileStream->GetSize() - FileStream->GetPosition();
  if (rest > 0) MemoryStream->CopyFrom(FileStream, rest);
}
