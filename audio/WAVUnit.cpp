#include "audio/WAVUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "audio/SmpLoader_Ogg.h"
#include "win/WinClipboard.h"
#include "win/WinMMap.h"

namespace {

inline uint32_t Get32(const Byte* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
inline float GetFloat(const Byte* p) {
  const uint32_t v = Get32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}
inline bool IsId(const char* Id, const char* Name) { return std::memcmp(Id, Name, 4) == 0; }

// A frame position read from a 32-bit field; values past the 32-bit
// integer range become -1 (dropped by validation).
inline Integer FramePos(uint32_t v) { return v > (uint32_t)INT32_MAX - 1 ? -1 : (Integer)v; }

String ChunkText(const Byte* p, Integer Bytes) {
  if (Bytes <= 0) return String();
  return String(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), (size_t)Bytes));
}

bool Allowed(Byte Set, Integer Bit) { return Bit >= 0 && Bit < 8 && (Set >> Bit) & 1; }

bool SubFormat(const WAVEFORMATEX* f, const GUID& g) {
  if (f->cbSize < 22) return false;
  GUID s;
  std::memcpy(&s, reinterpret_cast<const Byte*>(f) + 24, sizeof s);
  return s == g;
}

Integer ReadData(TParseWAV* P, const Byte* Data, Integer Size) {
  if (P->State != 1) return 0;
  P->State = 2;
  TWAVSample* S = P->Sample;
  S->FreeData(true);
  const WAVEFORMATEX* f = P->WaveFormat();
  const Integer ch = f->nChannels, bits = f->wBitsPerSample, align = f->nBlockAlign, tag = f->wFormatTag;
  // Codecs such as GSM 6.10 give no bit depth; PCM and float data must.
  const bool plain = tag == WAVE_FORMAT_PCM || tag == WAVE_FORMAT_IEEE_FLOAT || tag == WAVE_FORMAT_EXTENSIBLE;
  if (ch == 0 || align == 0 || f->nSamplesPerSec == 0 || (bits == 0 && plain)) return pwCannotConvert;
  const TWAVLoadSettings& L = WAVLoadSettings;
  const bool packed24 = (bits == 20 || bits == 24) && align == ch * 3;
  const bool wide32 = bits == 32 && align == ch * 4;
  const bool ext = tag == WAVE_FORMAT_EXTENSIBLE &&
                   (SubFormat(f, KSDATAFORMAT_SUBTYPE_PCM) || SubFormat(f, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT));
  const bool asFloat = Allowed(L.AllowedFormats, sfFloat32) && ch <= 2 &&
                       ((tag == WAVE_FORMAT_IEEE_FLOAT && wide32) ||
                        (tag == WAVE_FORMAT_PCM && (packed24 || wide32)) || (ext && (packed24 || wide32)));
  const Byte format = asFloat ? sfFloat32 : Allowed(L.AllowedFormats, sfInt16) ? sfInt16 : sfFloat32;
  const bool chOK = Allowed(L.AllowedChannels, ch);
  const Integer chans = chOK ? ch : Allowed(L.AllowedChannels, 2) ? 2 : 1;
  S->SetFormat(chans, format);
  S->SetSampleRate(0, f->nSamplesPerSec);
  const bool own = chOK && ((tag == WAVE_FORMAT_PCM && bits == 16 && align == ch * 2 && format == sfInt16) ||
                            (tag == WAVE_FORMAT_IEEE_FLOAT && bits == 32 && align == ch * 4 && format == sfFloat32));
  const int64_t bytes = Size - Size % align;
  // Audio shorter than one block of its format cannot be converted.
  if (Size > 0 && bytes == 0) return pwCannotConvert;
  const int64_t offset = Data - P->Base;
  if (own && P->MapHandle && bytes > 0 && offset <= INT32_MAX) {
    const int64_t frames = std::min<int64_t>(bytes >> S->FrameShift, TWAVSample::MaxFrames(S->FrameShift));
    bool map = S->MapFile;
    if (!map && L.MapLongFiles && frames * 1000.0 / f->nSamplesPerSec >= 30000.0) map = S->MapFile = true;
    if (map) {
      S->MapHandle = P->MapHandle;
      S->MapDataOffset = (Integer)offset;
      S->Length = (Integer)frames;
      P->KeepMapping = true;
      S->SetSampleRate(0, f->nSamplesPerSec);
      return pwOK;
    }
  }
  if (own && P->FileHandle && bytes > 0) {
    // The sample's own layout is read from the file straight into its block.
    const Integer frames = (Integer)std::min<int64_t>(bytes >> S->FrameShift, TWAVSample::MaxFrames(S->FrameShift));
    const int64_t want = (int64_t)frames << S->FrameShift;
    Byte* block = new (std::nothrow) Byte[(size_t)std::max<int64_t>(want, 1)];
    if (!block) return pwCannotConvert;
    OVERLAPPED at{};
    at.Offset = (DWORD)((uint64_t)offset & 0xFFFFFFFF);
    at.OffsetHigh = (DWORD)((uint64_t)offset >> 32);
    DWORD got = 0;
    if (!ReadFile(P->FileHandle, block, (DWORD)want, &got, &at) || (int64_t)got != want) {
      delete[] block;
      return pwCannotConvert;
    }
    if (format == sfFloat32) ZeroNonFiniteFloats(block, (intptr_t)(want / 4));
    S->SetData(block, frames);
    return pwOK;
  }
  if (P->MapHandle && bytes > 0) {
    // The audio is read once, front to back.
    WIN32_MEMORY_RANGE_ENTRY range{const_cast<Byte*>(Data), (SIZE_T)bytes};
    PrefetchVirtualMemory(GetCurrentProcess(), 1, &range, 0);
  }
  const WAVEFORMATEX dst = SampleWaveFormat(S);
  if (ConvertToSample(Data, (Integer)bytes, S, f, &dst, 0, nullptr) != acmOK) return pwCannotConvert;
  // Whole blocks that give no frame: the converter does not serve the format.
  return bytes > 0 && S->Length < 1 ? pwCannotConvert : pwOK;
}

void ReadSmpl(TParseWAV* P, const Byte* D, Integer Size) {
  TWAVSample* S = P->Sample;
  const bool pitch = WAVLoadSettings.ReadSmplPitch != 0;
  if (Size >= 52 && Get32(D + 28) >= 1) {
    const uint32_t start = Get32(D + 44), end = Get32(D + 48);
    if (end >= start && end <= (uint32_t)INT32_MAX - 1) {
      S->Loop.Start = (Integer)start;
      S->Loop.End = (Integer)end;
      S->Loop.CueId = (Integer)Get32(D + 36);
      if (pitch) S->PingPong = Get32(D + 40) == 1;
    }
  }
  if (pitch && Size >= 20) {
    const uint32_t note = Get32(D + 12);
    S->RootNote = note <= 127 ? (Integer)note : 60;
    S->FineTune = Get32(D + 16) / 4294967296.0 * 100.0;
  }
}

void ReadInst(TParseWAV* P, const Byte* D, Integer Size) {
  if (Size < 7) return;
  TWAVSample* S = P->Sample;
  if (S->FineTune == 0) {
    S->FineTune = (int8_t)D[1];
    S->RootNote = D[0];
  }
  S->KeyLow = D[3];
  S->KeyHigh = D[4];
  S->VelocityLow = D[5];
  S->VelocityHigh = D[6];
}

void ReadAcid(TParseWAV* P, const Byte* D, Integer Size) {
  TWAVSample* S = P->Sample;
  if (Size < 24 || S->Tempo != 0) return;
  const uint32_t flags = Get32(D);
  if (flags & (1 | 4 | 16)) {
    const float t = GetFloat(D + 20);
    S->Tempo = std::isfinite(t) ? t : 0;
  } else {
    S->SetTempoFromBeats(Get32(D + 12));
  }
  S->IsLoop = !(flags & 1) && WAVLoadSettings.ReadAcidLoop != 0;
}

void SortCueIndex(TParseWAV* P) {
  auto& index = P->RegionsByCueId;
  if (!std::is_sorted(index.begin(), index.end())) std::sort(index.begin(), index.end());
  P->CueIdHint = P->CueIdHintEnd = 0;
}

// Calls Each(entry) for every entry of Entries (the sample's regions or the
// pending cue points) whose cue id is Id, through the parser's index (built
// on first use after the entries were replaced).
template <typename TEntries, typename TEach>
void ForEntriesWithCueId(TParseWAV* P, TEntries& Entries, Integer Id, TEach&& Each) {
  auto& index = P->RegionsByCueId;
  if (index.size() != Entries.size()) {
    index.clear();
    index.reserve(Entries.size());
    for (size_t i = 0; i < Entries.size(); ++i) index.emplace_back(Entries[i].CueId, (Integer)i);
    SortCueIndex(P);
  }
  // The first entry of Id: where the last look-up started (the same id
  // again), where it ended (the next id), else searched.
  const size_t n = index.size();
  auto firstOf = [&](size_t i) { return i < n && index[i].first == Id && (i == 0 || index[i - 1].first != Id); };
  size_t at = P->CueIdHint;
  if (!firstOf(at))
    at = firstOf(P->CueIdHintEnd)
             ? P->CueIdHintEnd
             : (size_t)(std::lower_bound(index.begin(), index.end(), std::make_pair(Id, INT32_MIN)) - index.begin());
  P->CueIdHint = at;
  for (; at < n && index[at].first == Id; ++at) Each(Entries[(size_t)index[at].second]);
  P->CueIdHintEnd = at;
  // The entries the next labels most likely name are fetched meanwhile.
  if (at + 32 < n) __builtin_prefetch(&Entries[(size_t)index[at + 32].second], 1);
}

// The regions whose cue id is Id; pending cue points become regions first.
template <typename TEach>
void ForRegionsWithCueId(TParseWAV* P, Integer Id, TEach&& Each) {
  P->MakePendingRegions();
  ForEntriesWithCueId(P, P->Sample->Regions, Id, Each);
}

// The cue points are kept pending (made regions once their labels are in).
void ReadCue(TParseWAV* P, const Byte* D, Integer Size) {
  TWAVSample* S = P->Sample;
  if (!S->ReadRegions || Size < 4) return;
  const int64_t n = std::min<int64_t>(Get32(D), (Size - 4) / 24);
  S->Regions.clear();
  auto& cues = P->PendingCues;
  cues.clear();
  cues.reserve((size_t)n);
  P->CuesPending = true;
  // The cue id index is built from the chunk along with the points.
  auto& index = P->RegionsByCueId;
  index.clear();
  index.reserve((size_t)n);
  bool ordered = true;
  Integer previous = -1;
  for (int64_t i = 0; i < n; ++i) {
    const Byte* e = D + 4 + i * 24;
    const Integer start = FramePos(Get32(e + 4)), id = (Integer)Get32(e);
    cues.push_back({start, id, nullptr, nullptr, 0, 0});
    index.emplace_back(id, (Integer)i);
    ordered = ordered && start > previous;
    previous = start;
  }
  P->OrderedRegions = ordered ? (Integer)n : -1;
  SortCueIndex(P);
}

void ReadLabel(TParseWAV* P, const char* Id, const Byte* D, Integer Size) {
  if (Size < 4) return;
  TWAVSample* S = P->Sample;
  const Integer id = (Integer)Get32(D);
  const char* text = reinterpret_cast<const char*>(D + 4);
  const size_t length = strnlen(text, (size_t)Size - 4);
  const bool isName = IsId(Id, "labl");
  if (S->Loop.CueId == id) (isName ? S->Loop.Name : S->Loop.Note).assign(text, length);
  if (!S->ReadRegions) return;
  if (P->CuesPending) {
    ForEntriesWithCueId(P, P->PendingCues, id, [&](TParseWAV::TPendingCue& c) {
      (isName ? c.Name : c.Note) = text;
      (isName ? c.NameLength : c.NoteLength) = (uint32_t)length;
    });
    return;
  }
  ForRegionsWithCueId(P, id, [&](TWAVRegion& r) { (isName ? r.Name : r.Note).assign(text, length); });
}

void ReadLtxt(TParseWAV* P, const Byte* D, Integer Size) {
  TWAVSample* S = P->Sample;
  if (!S->ReadRegions || Size < 12) return;
  const Integer id = (Integer)Get32(D);
  const uint32_t length = Get32(D + 4);
  Byte type = rtBeat;
  for (Byte t = 0; t < 8; ++t)
    if (std::memcmp(D + 8, RegionPurposeIds[t], 4) == 0) type = t;
  ForRegionsWithCueId(P, id, [&](TWAVRegion& r) {
    if (length > 0) P->OrderedRegions = -1;
    if (length > 0 && r.Start >= 0) r.End = (Integer)std::min<int64_t>((int64_t)r.Start + length - 1, INT32_MAX - 1);
    r.RegionType = type;
  });
}

void ReadTlst(TParseWAV* P, const Byte* D, Integer Size) {
  TWAVSample* S = P->Sample;
  if (!S->ReadRegions || Size < 4) return;
  const uint32_t count = Get32(D);
  int64_t pos = 4;
  for (uint32_t i = 0; i < count && pos + 24 <= Size; ++i) {
    const Byte* e = D + pos;
    if (std::memcmp(e, "cue ", 4) == 0 && Get32(e + 8) == 1 && e[14] == 0x90 && Get32(e + 16) == 0) {
      const Integer id = (Integer)(Get32(e + 4) + 1u);
      ForRegionsWithCueId(P, id, [&](TWAVRegion& r) { r.TriggerNote = std::min<Integer>(e[13], 127); });
    }
    pos += 24 + (int64_t)Get32(e + 20);
  }
}

void ReadInfo(TParseWAV* P, const char* Id, const Byte* D, Integer Size) {
  if (IsId(Id, "INAM"))
    P->Sample->Title = ChunkText(D, Size);
  else if (IsId(Id, "ICMT"))
    P->Sample->Comment = ChunkText(D, Size);
}

void ReadStrc(TParseWAV* P, const Byte* D, Integer Size) {
  TWAVSample* S = P->Sample;
  if (!S->ReadSlices || Size < 28) return;
  // The positions in collection order, and ordered for the 10 ms test.
  std::vector<Integer> positions;
  std::set<Integer> taken;
  const int64_t tol = Round(S->SampleRate * 0.01);
  auto add = [&](Integer p) {
    // Positions mostly come in order: past the greatest one collected, that
    // one is the only one that can be near.
    if (!taken.empty() && p > *taken.rbegin()) {
      if ((int64_t)p - *taken.rbegin() <= tol) return;
      taken.insert(taken.end(), p);
      positions.push_back(p);
      return;
    }
    const auto near = taken.lower_bound((Integer)std::max<int64_t>((int64_t)p - tol, INT32_MIN));
    if (near != taken.end() && (int64_t)*near <= (int64_t)p + tol) return;
    taken.insert(p);
    positions.push_back(p);
  };
  const uint32_t header = Get32(D), count = Get32(D + 4);
  const int32_t sens = (int32_t)Get32(D + 20), grid = (int32_t)Get32(D + 24);
  auto entries = [&](auto&& each) {
    for (uint32_t i = 0; i < count; ++i) {
      const int64_t at = (int64_t)header + (int64_t)i * 24;
      if (at + 24 > Size) break;
      each(D + at);
    }
  };
  entries([&](const Byte* e) {
    if (Get32(e) == 0) add((Integer)Get32(e + 4));
  });
  static const double Thresholds[8] = {100000, 100, 50, 25, 12, 6, 3, 2.5};
  const double threshold = sens >= 0 && sens <= 7 ? Thresholds[sens] : 2.1 - sens / 100.0;
  entries([&](const Byte* e) {
    if (Get32(e) == 2 && GetFloat(e + 20) > threshold) add((Integer)Get32(e + 4));
  });
  if (S->Tempo <= 0) S->ResolveTempo();
  if (S->Tempo > 0) {
    // The grid in single precision; the position must advance. No two
    // markers lie within 10 ms, so a finer grid is walked at that spacing:
    // at most one step per 10 ms of the sample (and at least one frame).
    const float step =
        std::max((float)(S->SampleRate * 60.0 / S->Tempo * 4.0 / std::ldexp(1.0, std::clamp(grid, -64, 64))),
                 std::max((float)tol, 1.0f));
    // The lines are snapped a block at a time.
    std::vector<Integer> lines;
    float pos = 0;
    bool more = S->Length > 0;
    while (more) {
      lines.clear();
      while (more && lines.size() < 65536) {
        lines.push_back((Integer)Round(pos));
        // The next line is compared with the length before it is rounded:
        // past the sample it can lie beyond every integer.
        const float next = pos + step;
        more = next > pos && (double)next < (double)S->Length && Round(next) < S->Length;
        pos = next;
      }
      S->SnapToNearestZeroCrossings(lines);
      for (Integer p : lines) add(p);
    }
  }
  S->Regions.clear();
  P->PendingCues.clear();
  P->CuesPending = false;
  P->RegionsByCueId.clear();
  P->OrderedRegions = -1;
  S->Regions.reserve(positions.size());
  for (Integer p : positions) S->Regions.emplace_back().Start = p;
}

}  // namespace

Integer WAVChunkCallback(TParseWAV* Parser, const char* Id, const Byte* Data, Integer Size) {
  if (!Parser->Sample) return 0;
  if (Parser->ListType[0] || Parser->ListType[1] || Parser->ListType[2] || Parser->ListType[3]) {
    if (IsId(Id, "labl") || IsId(Id, "note"))
      ReadLabel(Parser, Id, Data, Size);
    else if (IsId(Id, "ltxt"))
      ReadLtxt(Parser, Data, Size);
    else
      ReadInfo(Parser, Id, Data, Size);
    return 0;
  }
  if (IsId(Id, "data")) return ReadData(Parser, Data, Size);
  if (IsId(Id, "smpl"))
    ReadSmpl(Parser, Data, Size);
  else if (IsId(Id, "inst"))
    ReadInst(Parser, Data, Size);
  else if (IsId(Id, "cue "))
    ReadCue(Parser, Data, Size);
  else if (IsId(Id, "tlst"))
    ReadTlst(Parser, Data, Size);
  else if (IsId(Id, "acid"))
    ReadAcid(Parser, Data, Size);
  else if (IsId(Id, "strc"))
    ReadStrc(Parser, Data, Size);
  // "TWLp" and every other chunk are skipped.
  return 0;
}

Integer LoadWAVFile(TWAVSample* Sample, const String& FileName) {
  Sample->ResetSample(false);
  // The codec library is tried first: when it decodes the file, the walk
  // only adds the metadata.
  const bool decoded = LoadOggFile(FileName, Sample) == oggOK;
  TParseWAV parser;
  parser.Sample = Sample;
  parser.Callback = WAVChunkCallback;
  parser.AudioDecoded = decoded;
  return parser.ParseFile(FileName);
}

Integer PasteWAVFromClipboard(TWAVSample* Sample) {
  Sample->ResetSample(false);
  const UINT fileFormat = AudioClipboardFileFormat();
  if (fileFormat && IsClipboardFormatAvailable(fileFormat)) {
    try {
      String path;
      bool terminated = false;
      TClipboard* cb = Clipboard();
      cb->Open();
      try {
        HANDLE h = cb->GetAsHandle(fileFormat);
        const Byte* p = h ? static_cast<const Byte*>(GlobalLock(h)) : nullptr;
        if (p) {
          // At most 261 characters and their terminator, inside the record.
          const SIZE_T n = std::min<SIZE_T>(GlobalSize(h), AudioClipboardRecordSize);
          const SIZE_T room = n > 4 ? std::min<SIZE_T>(n - 4, 262) : 0;
          if (const void* z = room ? std::memchr(p + 4, 0, room) : nullptr) {
            path.assign(reinterpret_cast<const char*>(p + 4), static_cast<const Byte*>(z) - (p + 4));
            terminated = true;
          }
          GlobalUnlock(h);
        }
      } catch (...) {
        cb->Close();
        throw;
      }
      cb->Close();
      // A path without its terminator is refused, never cut (it would name
      // another file). The record names a file of another program: it is
      // opened read-only and only when it is a regular file.
      if (!terminated) return pwCannotOpen;
      return LoadWAVFile(Sample, path);
    } catch (...) {
      return 0;
    }
  }
  TParseWAV parser;
  parser.Sample = Sample;
  parser.Callback = WAVChunkCallback;
  return parser.ParseClipboard();
}
