// The 128-byte ID3v1 tag at the end of an MP3 file. Texts are 8-bit
// (Windows-1252), cut to their fields.
#pragma once
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"

constexpr Integer ID3v1TagSize = 128;
constexpr Integer ID3v1GenreCount = 126;
constexpr Byte ID3v1NoGenre = 255;
extern const char* const ID3v1Genres[ID3v1GenreCount];

class TID3Tag : public TObject {
 public:
  virtual void Read();
  // Saves the file whole with the tag at its place (replacing the old tag
  // or appended); nothing when not modified.
  virtual void Write();

  void SetFileName(const String& Value);
  void SetTitle(const AnsiString& Value);
  void SetComment(const AnsiString& Value);
  void ReadTag() { Read(); }

  AnsiString Title, Artist, Album, Year, Comment, Genre;
  Integer TagPosition = 0;
  String FileName;
  bool Modified = false;
};

// The index of a genre name (ASCII case-insensitive); 255 when none matches.
Byte GenreIndex(const AnsiString& Name);
