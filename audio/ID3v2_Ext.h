// ID3v2 tags at the start of MP3 files: read into a TID3v2 (versions 2.2
// and 2.3, the frames of the table below, 250 bytes of each), written as
// ID3v2.3 with single-byte texts, and the audio copied without its tag.
// Texts are 8-bit (Windows-1252).
#pragma once
#include "vcl/Classes.h"
#include "vcl/SysTypes.h"

// The frame IDs, ID3v2.3 first, then ID3v2.2 (texts 1..19 of a TagInfo).
constexpr Integer ID3v2FrameCount = 19;
extern const char* const ID3v2FrameIds[ID3v2FrameCount];
// Bytes of a frame's data that are read.
constexpr Integer ID3v2FrameDataLimit = 250;

struct TagInfo {
  char ID[3];
  Byte Version;
  Byte Revision;
  Byte Flags;
  Byte Size[4];
  Integer FileSize;
  AnsiString Frames[ID3v2FrameCount + 1];  // 0 stays empty
};

class TID3v2 : public TObject {
 public:
  TID3v2() { Clear(); }
  void Clear();
  // True when the first ten bytes could be read; Exists tells whether a
  // tag was taken.
  bool ReadFromFile(const String& FileName);

  void SetTitle(const AnsiString& Value);
  void SetArtist(const AnsiString& Value);
  void SetYear(const AnsiString& Value);
  void SetGenre(const AnsiString& Value);
  void SetComment(const AnsiString& Value);
  void SetURL(const AnsiString& Value);
  void SetBPM(const AnsiString& Value);
  void SetEncoder(const AnsiString& Value);

  bool Exists = false;
  Byte Version = 0;
  Integer Size = 0;  // header included
  AnsiString Title, Artist, Album;
  Byte Track = 0;
  AnsiString Year, Genre, Comment, URL, Encoder, BPM;
};

bool WriteID3v2(TID3v2* Tag, const String& FileName);
// The ID3v2.3 tag WriteID3v2 puts in front of the audio.
void BuildID3v2(TID3v2* Tag, TStream* Stream);
// Replaces the leading tag by TagStream's bytes (nil removes it); the file
// is saved whole or not at all.
bool RewriteFileWithTag(const String& FileName, TStream* TagStream);
void CopyWithoutID3v2(TStream* FileStream, TMemoryStream* MemoryStream);
bool ReadTagHeader(const String& FileName, TagInfo& Info);
bool ReadTagHeaderFromStream(TStream* Stream, TagInfo& Info, bool Restore);
Integer GetTagSize(const TagInfo& Info);
bool IsTextFrame(const AnsiString& ID);
// The frame walk of ReadFromFile and the texts it keeps.
void ReadFrames(const String& FileName, TagInfo& Info);
void SetTagItem(const AnsiString& ID, const Byte* Data, TagInfo& Info);
