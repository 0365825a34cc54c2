// RIFF WAVE parsing (TParseWAV walks the chunks of an image held in a file
// view, a memory block or the clipboard) and the conversion of WAVE audio
// into the sample's formats: 24-bit and 32-bit integer and float data are
// converted here, everything else goes through the Audio Compression
// Manager.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "audio/WAV.h"
#include "win/WinACM.h"

// Chunk and list identifiers.
extern const char WAVChunkIds[21][5];
enum TWAVChunkId {
  ciRIFF, ciWAVE, ciLIST, ciFmt, ciFact, ciData, ciSmpl, ciInst, ciCue, ciAcid, ciStrc, ciTWLp, ciINFO,
  ciAdtl, ciTlst, ciICMT, ciINAM, ciISFT, ciLabl, ciNote, ciLtxt,
};
extern const GUID KSDATAFORMAT_SUBTYPE_PCM;
extern const GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
// Ogg Vorbis ACM format tags.
extern const Word VorbisFormatTags[6];
bool IsVorbisFormatTag(Word Tag);

// The clipboard format "Audio clipboard file" (registered at start).
UINT AudioClipboardFileFormat();
constexpr Integer AudioClipboardRecordSize = 268;

// Parse results.
enum : Integer {
  pwOK = 0,
  pwCannotOpen = 1,
  pwNotWAV = 2,
  pwCannotConvert = 3,
  pwCannotMap = 4,
  pwEmptyMemory = 6,
  pwNoClipboardData = 7,
};

// Nested LIST chunks are walked to this depth; deeper lists are skipped.
constexpr Integer MaxListDepth = 8;

class TParseWAV;
typedef Integer (*TWAVChunkCallback)(TParseWAV* Parser, const char* Id, const Byte* Data, Integer Size);

class TParseWAV : public TObject {
 public:
  TParseWAV() = default;
  ~TParseWAV() override;
  TParseWAV(const TParseWAV&) = delete;
  TParseWAV& operator=(const TParseWAV&) = delete;

  Integer Size = 0;
  const Byte* Base = nullptr;
  TWAVSample* Sample = nullptr;
  Byte* Format = nullptr;  // at least 40 bytes, zero past the chunk
  Integer State = 0;       // 0 nothing, 1 format seen, 2 audio read
  TWAVChunkCallback Callback = nullptr;
  char ListType[4] = {0, 0, 0, 0};
  HANDLE MapHandle = 0;
  // The open file while a file is walked: audio in the sample's own layout
  // is read from it straight into the sample.
  HANDLE FileHandle = 0;
  bool KeepMapping = false;
  bool AudioDecoded = false;
  // The chunk readers' index of the sample's regions: (cue id, region
  // index) in id order, cleared whenever a reader replaces the regions; and
  // where the last look-up started and ended (labels mostly follow in id
  // order).
  std::vector<std::pair<Integer, Integer>> RegionsByCueId;
  size_t CueIdHint = 0, CueIdHintEnd = 0;
  // The number of regions a reader left as markers at increasing starts
  // (nothing changed them since), else -1: validation then only has to
  // check the last start against the length.
  Integer OrderedRegions = -1;
  // A cue chunk's points until the walk ends or a reader needs their
  // records (then MakePendingRegions makes them, each once): position, id
  // and label texts, pointing into the walked bytes.
  struct TPendingCue {
    Integer Start, CueId;
    const char* Name;
    const char* Note;
    uint32_t NameLength, NoteLength;
  };
  std::vector<TPendingCue> PendingCues;
  bool CuesPending = false;
  void MakePendingRegions();
  const WAVEFORMATEX* WaveFormat() const { return reinterpret_cast<const WAVEFORMATEX*>(Format); }
  Integer FormatBytes() const { return FFormatBytes; }

  Integer ParseFile(const String& FileName);
  Integer ParseMemory(const void* Data, Integer ASize);
  Integer ParseClipboard();
  Integer Walk();

 private:
  Integer WalkChunks(int64_t From, int64_t To, Integer Depth);
  Integer FFormatBytes = 0;
};

// Conversion results.
enum : Integer {
  acmOK = 0,
  acmCannotOpen = 1,
  acmNoSize = 2,
  acmCannotPrepare = 3,
  acmConvertFailed = 4,
  acmOutOfMemory = 5,
};

// A stretch that an encoder must keep intact (sent to the Ogg Vorbis ACM
// codec as driver message 0x4001).
struct TProtectedRange {
  Cardinal Size;
  HACMSTREAM Stream;
  Integer First;
  Integer Count;
  Integer FadeIn;
  Integer FadeOut;
};
static_assert(offsetof(TProtectedRange, Stream) == sizeof(void*), "protected range layout");
static_assert(offsetof(TProtectedRange, First) == 2 * sizeof(void*), "protected range layout");
static_assert(offsetof(TProtectedRange, FadeOut) == 2 * sizeof(void*) + 12, "protected range layout");
static_assert(sizeof(TProtectedRange) == (sizeof(void*) == 4 ? 24 : 32), "protected range size");
constexpr UINT ProtectRangeMessage = 0x4001;
// The merged protected ranges of a sample's loop and regions at Rate.
std::vector<TProtectedRange> GetProtectedRanges(TWAVSample* Sample, Double Rate);

// Converts SourceBytes of audio from SrcFormat to DstFormat into Dest
// (allocated with new Byte[]; DestBytes its size).
Integer ConvertACM(const void* Source, Byte*& Dest, Integer SourceBytes, Integer& DestBytes,
                   const WAVEFORMATEX* SrcFormat, const WAVEFORMATEX* DstFormat, Integer Flag,
                   TWAVSample* CompressedSample, HACMDRIVER Driver);
// ConvertACM into the sample's data; its length from the bytes produced.
Integer ConvertToSample(const void* Data, Integer Bytes, TWAVSample* Sample, const WAVEFORMATEX* SrcFormat,
                        const WAVEFORMATEX* DstFormat, Integer Flag, HACMDRIVER Driver);
struct TACMContext {
  HACMDRIVER Driver = nullptr;
  TWAVSample* Sample = nullptr;
};
Integer RunACMStream(const void* Source, Byte*& Dest, Integer SourceBytes, const TACMContext& Context,
                     Integer& DestBytes, const WAVEFORMATEX* SrcFormat, const WAVEFORMATEX* DstFormat);

// The format record of a sample's own layout (PCM 16-bit or IEEE float).
WAVEFORMATEX SampleWaveFormat(const TWAVSample* Sample);

// A sample that saves as compressed WAV: Compress encodes it into
// TargetFormat, and the WAV writer then writes those bytes with that format.
class TCompressedWAVSample : public TWAVSample {
 public:
  using TWAVSample::TWAVSample;
  ~TCompressedWAVSample() override;
  Byte* CompressedData = nullptr;
  Integer CompressedSize = 0;
  WAVEFORMATEX* TargetFormat = nullptr;  // with its extra bytes

  TWaveFormatRecord GetWaveFormat() override;
  const Byte* GetWaveFormatExtra() override;
  void WriteRawRange(TStream* Stream, Integer First, Integer Last) override;
  // The chooser titled "Select compressed format"; with Restrict only what
  // 16-bit PCM of the sample's rate and channels converts to.
  bool ChooseFormat(bool Restrict);
  bool Compress();
  // Takes a copy of Format (18 + cbSize bytes) as TargetFormat.
  void SetTargetFormat(const WAVEFORMATEX* Format);

 private:
  void FreeCompressed();
};

// The format chooser starting from the remembered format (with Restrict's
// channels and rate); 0 when confirmed, the choice then remembered.
Integer ChooseCompressedFormat(const String& Title, std::vector<Byte>& Format, const WAVEFORMATEX* Restrict);
// The remembered compressed format (a block of the ACM's maximum format size).
std::vector<Byte>& RememberedCompressedFormat();
