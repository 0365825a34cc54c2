/*
 * Reads the 128-byte tag block at the end of a file into plain text members and writes it back
 * from them. Setting a new file name reads at once if the file exists; the title and comment
 * setters mark the object as modified, and Write does nothing without that mark. Read also records
 * in TagPosition where the tag starts, or where one would be appended, and Write relies on that
 * position to know how much audio to copy. Read must therefore have run on the same file before
 * Write.
 */
#include "audio/ID3v1.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

const char* const ID3v1Genres[ID3v1GenreCount] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip",
    "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer",
    "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock",
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock",
    "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
    "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam",
    "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", "Acapella", "Euro-House", "Dance Hall",
};

namespace {

struct TField {
  Integer Offset, Size;
};
// The fields follow each other without gaps after the three tag letters: 3 + 30 = 33, 33 + 30 =
// 63, 63 + 30 = 93, 93 + 4 = 97, 97 + 30 = 127, which leaves the last byte for the genre.
constexpr TField TitleField{3, 30}, ArtistField{33, 30}, AlbumField{63, 30}, YearField{93, 4},
    CommentField{97, 30};
constexpr Integer GenreOffset = 127;

AnsiString Take(const Byte* Block, TField F) {
  const char* s = reinterpret_cast<const char*>(Block) + F.Offset;
  // A text that fills its field has no terminating zero, so the search is bounded by the field
  // size.
  const size_t n = strnlen(s, (size_t)F.Size);
  return Trim(AnsiString(s, n));
}

// Copies no terminator and leaves the rest of the field as it was, so the caller must have filled
// the block first. A 35-character title loses its last 5 characters.
void Put(Byte* Block, TField F, const AnsiString& Text) {
  std::memcpy(Block + F.Offset, Text.data(), std::min<size_t>(Text.size(), (size_t)F.Size));
}

}  // namespace

// "Unknown", the name Read gives to an index outside the table, matches no entry and so goes back
// to the file as 255.
Byte GenreIndex(const AnsiString& Name) {
  for (Integer i = 0; i < ID3v1GenreCount; ++i)
    if (SameText(Name, ID3v1Genres[i])) return (Byte)i;
  return ID3v1NoGenre;
}

void TID3Tag::SetFileName(const String& Value) {
  // Setting the same name again does not reread the file; ReadTag does that.
  if (Value == FileName) return;
  FileName = Value;
  if (FileExists(FileName)) Read();
}

void TID3Tag::SetTitle(const AnsiString& Value) {
  if (Value == Title) return;
  Title = Value;
  Modified = true;
}

void TID3Tag::SetComment(const AnsiString& Value) {
  if (Value == Comment) return;
  Comment = Value;
  Modified = true;
}

void TID3Tag::Read() {
  Byte block[ID3v1TagSize];
  bool found = false;
  int64_t size = 0;
  try {
    TFileStream f(FileName, fmOpenRead | fmShareDenyNone);
    size = f.GetSize();
    if (size >= ID3v1TagSize) {
      f.SetPosition(size - ID3v1TagSize);
      found = f.Read(block, ID3v1TagSize) == ID3v1TagSize && std::memcmp(block, "TAG", 3) == 0;
    }
  } catch (const Exception&) {
    found = false;
  }
  // For a 5000-byte file this is 4872 with a tag and 5000 without one, so Write replaces in the
  // first case and appends in the second.
  TagPosition = (Integer)std::min<int64_t>(found ? size - ID3v1TagSize : size, INT32_MAX);
  if (!found) {
    // Without a tag the block holds audio bytes or nothing defined; spaces make every Take below
    // yield an empty text.
    std::memset(block, ' ', sizeof block);
    std::memcpy(block, "TAG", 3);
  }
  Title = Take(block, TitleField);
  Artist = Take(block, ArtistField);
  Album = Take(block, AlbumField);
  Year = Take(block, YearField);
  Comment = Take(block, CommentField);
  const Byte g = found ? block[GenreOffset] : ID3v1NoGenre;
  Genre = g < ID3v1GenreCount ? ID3v1Genres[g] : "Unknown";
}

void TID3Tag::Write() {
  if (!Modified) return;
  Byte block[ID3v1TagSize];
  std::memset(block, ' ', sizeof block);
  std::memcpy(block, "TAG", 3);
  Put(block, TitleField, Title);
  Put(block, ArtistField, Artist);
  Put(block, AlbumField, Album);
  Put(block, YearField, Year);
  Put(block, CommentField, Comment);
  block[GenreOffset] = GenreIndex(Genre);
  try {
    // The audio before the tag's place and then the tag, saved whole.
    TFileStream source(FileName, fmOpenRead | fmShareDenyWrite);
    // The file may have become shorter since Read; a position beyond its end cannot be copied up
    // to. Modified stays true, so a later Write tries again.
    if (TagPosition < 0 || TagPosition > source.GetSize()) return;
    TSaveFileStream target(FileName);
    // A count of 0 would make CopyFrom take the whole source, so a file that is only a tag skips
    // the copy.
    if (TagPosition > 0) {
      source.SetPosition(0);
      target.CopyFrom(&source, TagPosition);
    }
    target.WriteBuffer(block, ID3v1TagSize);
    target.Commit();
  } catch (const Exception&) {
    return;
  }
  Modified = false;
}
