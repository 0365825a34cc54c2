// The codec library: Ogg Vorbis through libvorbisfile and libvorbisenc,
// FLAC and Ogg FLAC through libFLAC.
#include "ext/vorbix/vorbix.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "vcl/SysUtils.h"

#define VORBIX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Per-channel buffers that grow as frames arrive.
struct TChannels {
  int Count = 0;
  // One buffer per channel. The struct has no destructor: a successful load passes these pointers
  // to TVorbixInfo, and the other paths must call Release.
  float** Data = nullptr;
  // Frames counts what is stored and Capacity what each channel can hold, both per channel.
  int64_t Frames = 0, Capacity = 0;
  int64_t Limit = -1;  // frames kept at most, -1 for all
  // Tells a failed allocation from a reached limit, since Room returns 0 for both.
  bool Failed = false;

  // Expected is the length a header claims: trusted up to 2^22 frames, past
  // that the buffers grow as frames really arrive.
  bool Init(int Channels, int64_t Expected) {
    Count = Channels;
    Data = static_cast<float**>(std::calloc((size_t)Channels, sizeof(float*)));
    if (!Data) return false;
    // A claimed length of 0 still gets 4096 frames, and a claim of 10 million starts at 4194304,
    // which is 16 MiB per channel.
    return Reserve(std::clamp<int64_t>(Expected, 4096, (int64_t)1 << 22));
  }
  // Large buffers are 2 MiB aligned and ask for huge pages: filling them
  // then takes a fraction of the page faults.
  static float* Allocate(int64_t Frames_) {
    constexpr size_t Huge = (size_t)2 << 20;
    const size_t bytes = (size_t)Frames_ * sizeof(float);
    // The switch comes at 524288 frames. Asking for at least one byte avoids malloc(0), whose
    // permitted null result would look like a failure.
    if (bytes < Huge) return static_cast<float*>(std::malloc(std::max<size_t>(bytes, 1)));
    // The size is rounded up to a multiple of the alignment: 600000 frames need 2400000 bytes and
    // get 4194304. Memory from here is released with free, just like the malloc case.
    void* p = std::aligned_alloc(Huge, (bytes + Huge - 1) / Huge * Huge);
    // Only a hint, so its result is ignored; if the kernel declines, the buffer works with
    // ordinary pages.
    if (p) madvise(p, (bytes + Huge - 1) / Huge * Huge, MADV_HUGEPAGE);
    return static_cast<float*>(p);
  }
  // Moves each channel to a larger buffer. If one allocation fails midway, the channels already
  // moved are merely larger than Capacity says, so the stored frames and the old Capacity still
  // hold.
  bool Reserve(int64_t Frames_) {
    if (Frames_ <= Capacity) return true;
    // Bounds the byte count at 4 TiB per channel, so the size arithmetic in Allocate cannot
    // overflow.
    if (Frames_ > ((int64_t)1 << 40)) return false;
    for (int c = 0; c < Count; ++c) {
      float* p = Allocate(Frames_);
      if (!p) return false;
      if (Data[c]) std::memcpy(p, Data[c], (size_t)Frames * sizeof(float));
      std::free(Data[c]);
      Data[c] = p;
    }
    // Raised only after every channel has grown, because Room relies on it for all of them.
    Capacity = Frames_;
    return true;
  }
  bool Full() const { return Limit >= 0 && Frames >= Limit; }
  // Room for n more frames; the count that may be stored.
  int64_t Room(int64_t n) {
    // Trims to the limit: with Limit 1000 and 900 frames stored, a request for 200 yields 100. The
    // caller copies that many and then advances Frames itself.
    if (Limit >= 0) n = std::min(n, Limit - Frames);
    if (n <= 0) return 0;
    // At least doubling keeps the number of copies low: 4000 stored of 4096 plus 4096 more grows
    // to 8192, not 8096.
    if (Frames + n > Capacity && !Reserve(std::max(Frames + n, Capacity * 2))) {
      Failed = true;
      return 0;
    }
    return n;
  }
  // Also works after a partly failed Init, since calloc left the unfilled channel pointers null.
  void Release() {
    if (Data)
      for (int c = 0; c < Count; ++c) std::free(Data[c]);
    std::free(Data);
    Data = nullptr;
  }
};

// Uses malloc because FreeTags releases the result with free. A failed allocation returns null,
// the same as an absent tag.
char* CopyText(const char* s) {
  if (!s) return nullptr;
  const size_t n = std::strlen(s);
  char* r = static_cast<char*>(std::malloc(n + 1));
  if (r) std::memcpy(r, s, n + 1);
  return r;
}

// The value of a "NAME=value" comment, case-insensitive name.
const char* CommentValue(const char* Entry, size_t Length, const char* Name) {
  const size_t n = std::strlen(Name);
  // The length check comes before Entry[n] is read. For "TITLE=Song" n is 5, and the value starts
  // at index 6. "TITLE=" passes too and yields an empty string, not null.
  if (Length <= n || Entry[n] != '=') return nullptr;
  // Only the entry is upper-cased, so Name must be given in capitals.
  for (size_t i = 0; i < n; ++i)
    if (std::toupper((unsigned char)Entry[i]) != Name[i]) return nullptr;
  // Points into Entry rather than at a copy, so the result lasts only as long as the entry does.
  return Entry + n + 1;
}

enum class TKind { Unknown, Vorbis, Flac, OggFlac };

// Decides by content, not by file name, from the first 64 bytes. The file is rewound on each path
// so that the decoder starts at byte 0.
TKind Sniff(FILE* f) {
  unsigned char b[64] = {};
  const size_t n = std::fread(b, 1, sizeof b, f);
  std::rewind(f);
  if (n >= 4 && std::memcmp(b, "fLaC", 4) == 0) return TKind::Flac;
  if (n >= 10 && std::memcmp(b, "ID3", 3) == 0) {
    // An ID3v2 tag before the FLAC stream.
    const long size = (long)(b[6] & 0x7F) << 21 | (long)(b[7] & 0x7F) << 14 | (long)(b[8] & 0x7F) << 7 | (b[9] & 0x7F);
    unsigned char m[4] = {};
    // The tag size uses seven bits per byte and excludes the 10-byte tag header: size bytes 0, 0,
    // 2, 1 mean 257, so the FLAC marker must be at offset 267.
    if (std::fseek(f, 10 + size, SEEK_SET) == 0 && std::fread(m, 1, 4, f) == 4 && std::memcmp(m, "fLaC", 4) == 0) {
      std::rewind(f);
      return TKind::Flac;
    }
    std::rewind(f);
    return TKind::Unknown;
  }
  // An Ogg page header has 27 fixed bytes, the last being the segment count, followed by one
  // length byte per segment. With one segment the packet starts at 28, hence the minimum of 35
  // bytes.
  if (n >= 28 + 7 && std::memcmp(b, "OggS", 4) == 0) {
    const size_t seg = b[26];
    const size_t at = 27 + seg;
    // The segment count comes from the file, so the packet start is checked against the bytes
    // really read; a count of 60 would put it at 87, past the buffer.
    if (at + 7 <= n && std::memcmp(b + at, "\x01vorbis", 7) == 0) return TKind::Vorbis;
    // The literal is split because F is a hexadecimal digit: written as one string, the escape
    // would swallow the first letter of FLAC.
    if (at + 5 <= n && std::memcmp(b + at, "\x7F" "FLAC", 5) == 0) return TKind::OggFlac;
  }
  return TKind::Unknown;
}

// Overwrites the pointers without freeing them, which relies on Load having cleared Info first.
void SetTags(TVorbixInfo* Info, const char* Title, const char* Comment) {
  Info->Title = CopyText(Title);
  Info->Comment = CopyText(Comment);
}

void FreeTags(TVorbixInfo* Info) {
  std::free(Info->Title);
  std::free(Info->Comment);
  Info->Title = Info->Comment = nullptr;
}

// Owns f from the call on. If opening fails, libvorbisfile leaves the file to its caller and it is
// closed here; after a successful open ov_clear closes it.
int32_t LoadVorbis(FILE* f, TVorbixInfo* Info, TVorbixProgress Progress, intptr_t User) {
  OggVorbis_File vf;
  if (ov_open_callbacks(f, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
    std::fclose(f);
    return vxDamaged;
  }
  const vorbis_info* vi = ov_info(&vf, -1);
  if (!vi || vi->channels < 1 || vi->rate < 1) {
    ov_clear(&vf);
    return vxDamaged;
  }
  // One logical stream: chained streams with another layout end the decode.
  const int channels = vi->channels;
  const long rate = vi->rate;
  // ov_pcm_total returns a negative code when the length cannot be told; that counts as 0, and the
  // buffers then grow as needed.
  const int64_t total = std::max<int64_t>(ov_pcm_total(&vf, 0), 0);
  TChannels out;
  // The limit is in seconds: 0.5 at 44100 Hz keeps 22050 frames. Rounding up means a tiny positive
  // limit still keeps one frame.
  if (Info->LengthLimit > 0) out.Limit = (int64_t)std::ceil((double)Info->LengthLimit * rate);
  if (!out.Init(channels, out.Limit >= 0 ? std::min(total, out.Limit) : total)) {
    out.Release();
    ov_clear(&vf);
    return vxOutOfMemory;
  }
  // The comment strings belong to vf, so they are copied now, before ov_clear releases them.
  if (vorbis_comment* vc = ov_comment(&vf, 0)) {
    const char* title = nullptr;
    const char* comment = nullptr;
    for (int i = 0; i < vc->comments; ++i) {
      const char* e = vc->user_comments[i];
      const size_t len = (size_t)vc->comment_lengths[i];
      // The first entry with a given name wins; later duplicates are ignored.
      if (!title) title = CommentValue(e, len, "TITLE");
      if (!comment) comment = CommentValue(e, len, "COMMENT");
    }
    SetTags(Info, title, comment);
  }
  int32_t result = 0;
  int section = 0;
  while (!out.Full()) {
    float** pcm = nullptr;
    // Returns up to 4096 frames in buffers that libvorbisfile owns and reuses, so they are copied
    // before the next call. section receives the index of the logical stream they came from.
    const long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n == 0) break;
    // Decoding resumes after a hole in the data; the frames lost in it are
    // not replaced. Any other error ends the stream where it is.
    if (n == OV_HOLE) continue;
    if (n < 0) break;
    const vorbis_info* si = ov_info(&vf, section);
    // The buffers are laid out for the first stream only. Frames gathered so far are kept and
    // count as a successful load.
    if (!si || si->channels != channels || si->rate != rate) break;
    const int64_t k = out.Room(n);
    if (out.Failed) {
      result = vxOutOfMemory;
      break;
    }
    for (int c = 0; c < channels; ++c) std::memcpy(out.Data[c] + out.Frames, pcm[c], (size_t)k * sizeof(float));
    out.Frames += k;
    if (Progress) Progress(User, out.Frames, total);
  }
  ov_clear(&vf);
  // Zero frames is an error, so a successful load has at least one.
  if (result == 0 && out.Frames == 0) result = vxDamaged;
  if (result != 0) {
    out.Release();
    return result;
  }
  Info->SampleRate = (int32_t)rate;
  Info->Channels = channels;
  // Ownership passes to the caller here; VorbixFreeInfo releases the buffers.
  Info->Buffers = out.Data;
  Info->Frames = out.Frames;
  return 0;
}

struct TFlacLoad {
  // The state the libFLAC callbacks share, reached through their void* argument. It lives on the
  // stack of LoadFlac for the whole decode.
  TChannels Out;
  TVorbixInfo* Info = nullptr;
  TVorbixProgress Progress = nullptr;
  intptr_t User = 0;
  int64_t Total = 0;
  unsigned Rate = 0, Channels = 0, Bits = 0;
  bool Started = false;
  std::string Title, Comment;
  bool HasTitle = false, HasComment = false;
};

// Receives one decoded block. The first one allocates the buffers; each then appends its samples
// as floats or aborts the decode.
FLAC__StreamDecoderWriteStatus FlacWrite(const FLAC__StreamDecoder*, const FLAC__Frame* Frame,
                                         const FLAC__int32* const Buffer[], void* Data) {
  auto* L = static_cast<TFlacLoad*>(Data);
  const unsigned ch = Frame->header.channels, bits = Frame->header.bits_per_sample;
  if (!L->Started) {
    L->Started = true;
    // Zero means no stream information has set the value, so the first frame supplies it.
    if (!L->Channels) L->Channels = ch;
    if (!L->Rate) L->Rate = Frame->header.sample_rate;
    if (!L->Bits) L->Bits = bits;
    if (L->Info->LengthLimit > 0 && L->Rate)
      L->Out.Limit = (int64_t)std::ceil((double)L->Info->LengthLimit * L->Rate);
    const int64_t expect = L->Out.Limit >= 0 ? std::min(L->Total, L->Out.Limit) : L->Total;
    if (!L->Out.Init((int)L->Channels, expect)) {
      L->Out.Failed = true;
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
  }
  // The channel count must match before the loop below indexes Data. The bit depth may vary
  // between frames, as the scale is computed for each.
  if (ch != L->Channels || bits < 4 || bits > 32 || Frame->header.sample_rate != L->Rate)
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  const int64_t k = L->Out.Room(Frame->header.blocksize);
  if (L->Out.Failed) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  // Full scale is 2^(bits - 1): at 16 bits -32768 becomes -1.0 and 32767 about 0.99997. The 64-bit
  // shift keeps 32-bit samples in range.
  const float scale = (float)(1.0 / (double)((int64_t)1 << (bits - 1)));
  for (unsigned c = 0; c < ch; ++c) {
    float* d = L->Out.Data[c] + L->Out.Frames;
    const FLAC__int32* s = Buffer[c];
    for (int64_t i = 0; i < k; ++i) d[i] = (float)s[i] * scale;
  }
  L->Out.Frames += k;
  // Total can be 0, which is how FLAC marks an unknown length, so a progress callback must not
  // divide by it unchecked.
  if (L->Progress) L->Progress(L->User, L->Out.Frames, L->Total);
  // Aborting is the normal way to stop at the limit; LoadFlac keeps what was stored.
  return L->Out.Full() ? FLAC__STREAM_DECODER_WRITE_STATUS_ABORT : FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* M, void* Data) {
  auto* L = static_cast<TFlacLoad*>(Data);
  if (M->type == FLAC__METADATA_TYPE_STREAMINFO) {
    L->Rate = M->data.stream_info.sample_rate;
    L->Channels = M->data.stream_info.channels;
    L->Bits = M->data.stream_info.bits_per_sample;
    L->Total = (int64_t)M->data.stream_info.total_samples;
  } else if (M->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
    const auto& vc = M->data.vorbis_comment;
    for (FLAC__uint32 i = 0; i < vc.num_comments; ++i) {
      const char* e = reinterpret_cast<const char*>(vc.comments[i].entry);
      const size_t len = vc.comments[i].length;
      if (!e) continue;
      // A copy of exactly len bytes, which guarantees the terminator needed when the value is
      // assigned as a C string.
      const std::string entry(e, len);
      if (const char* v = CommentValue(entry.c_str(), len, "TITLE"); v && !L->HasTitle) {
        L->Title = v;
        L->HasTitle = true;
      }
      if (const char* v = CommentValue(entry.c_str(), len, "COMMENT"); v && !L->HasComment) {
        L->Comment = v;
        L->HasComment = true;
      }
    }
  }
}

// Damaged frames: the decoder finds the next frame itself (and gives the
// frames it lost as silence where the frame numbers say how many).
void FlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

int32_t LoadFlac(FILE* f, bool Ogg, TVorbixInfo* Info, TVorbixProgress Progress, intptr_t User) {
  FLAC__StreamDecoder* d = FLAC__stream_decoder_new();
  if (!d) {
    std::fclose(f);
    return vxOutOfMemory;
  }
  FLAC__stream_decoder_set_md5_checking(d, false);
  // Stream information is delivered by default, but Vorbis comments have to be requested, or
  // FlacMetadata would not see the tags.
  FLAC__stream_decoder_set_metadata_respond(d, FLAC__METADATA_TYPE_VORBIS_COMMENT);
  TFlacLoad L;
  L.Info = Info;
  L.Progress = Progress;
  L.User = User;
  const FLAC__StreamDecoderInitStatus st =
      Ogg ? FLAC__stream_decoder_init_ogg_FILE(d, f, FlacWrite, FlacMetadata, FlacError, &L)
          : FLAC__stream_decoder_init_FILE(d, f, FlacWrite, FlacMetadata, FlacError, &L);
  // After a failed init the file is still ours to close; after a successful one the finish call
  // does it.
  if (st != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    FLAC__stream_decoder_delete(d);
    std::fclose(f);
    return vxDamaged;
  }
  // The return value is not used, since a decode stopped at the limit is also an abort. The
  // outcome is judged from L below.
  FLAC__stream_decoder_process_until_end_of_stream(d);
  FLAC__stream_decoder_finish(d);  // closes the file
  FLAC__stream_decoder_delete(d);
  // A frame of another layout ends the stream where it is; a stream that
  // ends before the frame count its header gives keeps the frames decoded.
  int32_t result = 0;
  // Tested first because a failed allocation can also leave zero frames, which would otherwise be
  // reported as damage.
  if (L.Out.Failed) result = vxOutOfMemory;
  else if (!L.Started || L.Out.Frames == 0 || L.Channels < 1 || L.Rate < 1) result = vxDamaged;
  if (result != 0) {
    L.Out.Release();
    return result;
  }
  Info->SampleRate = (int32_t)L.Rate;
  Info->Channels = (int32_t)L.Channels;
  Info->Buffers = L.Out.Data;
  Info->Frames = L.Out.Frames;
  // The strings in L end with this function, so Info gets copies. A missing tag stays null, while
  // an empty one becomes an empty string.
  SetTags(Info, L.HasTitle ? L.Title.c_str() : nullptr, L.HasComment ? L.Comment.c_str() : nullptr);
  return 0;
}

int32_t Load(const std::string& Name, TVorbixInfo* Info, TVorbixProgress Progress, intptr_t User) {
  if (!Info) return vxBadArgument;
  // Info carries input as well as output, so the limit is saved before the structure is cleared.
  const float limit = Info->LengthLimit;
  std::memset(Info, 0, sizeof *Info);
  // NaN, infinity and negative values all become 0, which the loaders treat as no limit.
  Info->LengthLimit = std::isfinite(limit) && limit > 0 ? limit : 0;
  // Regular files only: a FIFO or a device would block or never end.
  const int fd = open(Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return vxCannotOpen;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return vxCannotOpen;
  }
  // From here f owns the descriptor, so only a failed fdopen needs the explicit close.
  FILE* f = fdopen(fd, "rb");
  if (!f) {
    close(fd);
    return vxCannotOpen;
  }
  try {
    int32_t r = vxUnknownFormat;
    // The loaders close f themselves; only the unknown case closes it here.
    switch (Sniff(f)) {
      case TKind::Vorbis: r = LoadVorbis(f, Info, Progress, User); break;
      case TKind::Flac: r = LoadFlac(f, false, Info, Progress, User); break;
      case TKind::OggFlac: r = LoadFlac(f, true, Info, Progress, User); break;
      case TKind::Unknown: std::fclose(f); return vxUnknownFormat;
    }
#ifdef VORBIX_HUGE_COUNT
    // The build for tests: a frame count past 32 bits (the buffers stay short).
    if (r == 0) Info->Frames += (int64_t)1 << 32;
#endif
    // A failed load hands nothing back: tags read before the failure go too.
    if (r != 0) FreeTags(Info);
    return r;
  } catch (const std::bad_alloc&) {
    FreeTags(Info);
    return vxOutOfMemory;
  }
}

// ---- encoding ----------------------------------------------------------------

struct TEncoder {
  int Codec = 0, Channels = 0, Bits = 16;
  bool Failed = false;
  // Ogg Vorbis
  FILE* File = nullptr;
  // These five libvorbis and libogg structures hold usable state only while VorbisOpen is set;
  // FreeEncoder tests it before clearing them.
  vorbis_info Vi;
  vorbis_comment Vc;
  vorbis_dsp_state Vd;
  vorbis_block Vb;
  ogg_stream_state Os;
  bool VorbisOpen = false;
  // FLAC
  FLAC__StreamEncoder* Flac = nullptr;
  FLAC__StreamMetadata* Tags = nullptr;
  // Kept between calls so that blocks of similar size reuse the memory.
  std::vector<FLAC__int32> Ints;
};

bool WritePage(TEncoder* E, const ogg_page& p) {
  return std::fwrite(p.header, 1, (size_t)p.header_len, E->File) == (size_t)p.header_len &&
         std::fwrite(p.body, 1, (size_t)p.body_len, E->File) == (size_t)p.body_len;
}

// Runs the analysis over what vorbis_analysis_wrote handed in.
bool DrainVorbis(TEncoder* E) {
  // Samples become blocks, blocks packets and packets pages. A partial block stays in Vd and a
  // partial page in Os until more data or the final flush arrives.
  while (vorbis_analysis_blockout(&E->Vd, &E->Vb) == 1) {
    if (vorbis_analysis(&E->Vb, nullptr) != 0) return false;
    if (vorbis_bitrate_addblock(&E->Vb) != 0) return false;
    ogg_packet op;
    while (vorbis_bitrate_flushpacket(&E->Vd, &op) == 1) {
      ogg_stream_packetin(&E->Os, &op);
      ogg_page og;
      while (ogg_stream_pageout(&E->Os, &og))
        if (!WritePage(E, og)) return false;
    }
  }
  return true;
}

int32_t InitVorbis(TEncoder* E, const TVorbixSettings* S) {
  vorbis_info_init(&E->Vi);
  // The save dialog hands its quality over negated (-1..0): its magnitude counts.
  const float q = std::isfinite(S->Quality) ? std::clamp(std::fabs(S->Quality), 0.0f, 1.0f) : 0.5f;
  if (vorbis_encode_init_vbr(&E->Vi, S->Channels, S->SampleRate, q) != 0) {
    vorbis_info_clear(&E->Vi);
    return vxBadArgument;
  }
  vorbis_comment_init(&E->Vc);
  // Bit 0 of Flags turns tags on; empty strings are left out even then.
  if (S->Flags & 1) {
    if (S->Title && *S->Title) vorbis_comment_add_tag(&E->Vc, "TITLE", S->Title);
    if (S->Comment && *S->Comment) vorbis_comment_add_tag(&E->Vc, "COMMENT", S->Comment);
  }
  vorbis_analysis_init(&E->Vd, &E->Vi);
  vorbis_block_init(&E->Vd, &E->Vb);
  std::srand((unsigned)std::time(nullptr));
  // The stream serial number, which lets a reader tell logical streams in one file apart.
  ogg_stream_init(&E->Os, std::rand());
  // Set only once all five structures are initialised, because FreeEncoder clears every one of
  // them. The earlier failure path clears Vi itself.
  E->VorbisOpen = true;
  ogg_packet h, hc, hcode;
  vorbis_analysis_headerout(&E->Vd, &E->Vc, &h, &hc, &hcode);
  // The three headers must go in this order, before any audio packet.
  ogg_stream_packetin(&E->Os, &h);
  ogg_stream_packetin(&E->Os, &hc);
  ogg_stream_packetin(&E->Os, &hcode);
  ogg_page og;
  // Flushing instead of waiting for full pages ends the headers on a page boundary, so audio
  // starts on a fresh page, as the Ogg mapping of Vorbis requires.
  while (ogg_stream_flush(&E->Os, &og))
    if (!WritePage(E, og)) return vxEncodeFailed;
  return 0;
}

int32_t InitFlac(TEncoder* E, const TVorbixSettings* S, const std::string& Name) {
  // Any depth other than 24 is encoded as 16.
  E->Bits = S->Bits == 24 ? 24 : 16;
  E->Flac = FLAC__stream_encoder_new();
  if (!E->Flac) return vxOutOfMemory;
  const float q = std::isfinite(S->Quality) ? std::clamp(S->Quality, 0.0f, 1.0f) : 0.625f;
  FLAC__stream_encoder_set_channels(E->Flac, (unsigned)S->Channels);
  FLAC__stream_encoder_set_bits_per_sample(E->Flac, (unsigned)E->Bits);
  FLAC__stream_encoder_set_sample_rate(E->Flac, (unsigned)S->SampleRate);
  // Maps quality 0..1 to compression levels 0..8: 0.625, the fallback for a non-finite quality,
  // gives level 5.
  FLAC__stream_encoder_set_compression_level(E->Flac, (unsigned)std::lround(q * 8));
  if ((S->Flags & 1) && ((S->Title && *S->Title) || (S->Comment && *S->Comment))) {
    E->Tags = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    auto add = [&](const char* Key, const char* Value) {
      if (!Value || !*Value) return;
      FLAC__StreamMetadata_VorbisComment_Entry e;
      // The entry is allocated by libFLAC. Passing false appends it without a copy, so Tags takes
      // over its memory.
      if (FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&e, Key, Value))
        FLAC__metadata_object_vorbiscomment_append_comment(E->Tags, e, false);
    };
    if (E->Tags) {
      add("TITLE", S->Title);
      add("COMMENT", S->Comment);
      // The encoder refers to Tags without copying it, so the object must stay alive until the
      // encoder is done.
      FLAC__stream_encoder_set_metadata(E->Flac, &E->Tags, 1);
    }
  }
  // libFLAC opens and closes this file itself, so File stays null for this codec.
  if (FLAC__stream_encoder_init_file(E->Flac, Name.c_str(), nullptr, nullptr) !=
      FLAC__STREAM_ENCODER_INIT_STATUS_OK)
    return vxCannotOpen;
  return 0;
}

// Accepts a partly built encoder, as SaveInit calls it after any failed init; each part is
// released only if present. The FLAC encoder goes before the tags it refers to.
void FreeEncoder(TEncoder* E) {
  if (E->VorbisOpen) {
    ogg_stream_clear(&E->Os);
    vorbis_block_clear(&E->Vb);
    vorbis_dsp_clear(&E->Vd);
    vorbis_comment_clear(&E->Vc);
    vorbis_info_clear(&E->Vi);
  }
  if (E->File) std::fclose(E->File);
  if (E->Flac) FLAC__stream_encoder_delete(E->Flac);
  if (E->Tags) FLAC__metadata_object_delete(E->Tags);
  delete E;
}

int32_t SaveInit(const std::string& Name, const TVorbixSettings* S, void** Handle) {
  if (!S || !Handle) return vxBadArgument;
  *Handle = nullptr;
  if (S->Channels < 1 || S->Channels > 8 || S->SampleRate < 1 || S->SampleRate > 655350 ||
      (S->Codec != 0 && S->Codec != 1))
    return vxBadArgument;
  auto* E = new (std::nothrow) TEncoder;
  if (!E) return vxOutOfMemory;
  E->Codec = S->Codec;
  E->Channels = S->Channels;
  int32_t r;
  if (S->Codec == 0) {
    E->File = std::fopen(Name.c_str(), "wb");
    r = E->File ? InitVorbis(E, S) : vxCannotOpen;
  } else {
    r = InitFlac(E, S, Name);
  }
  // On failure the encoder is released here and *Handle stays null, so the caller has nothing to
  // finish.
  if (r != 0) {
    FreeEncoder(E);
    return r;
  }
  *Handle = E;
  return 0;
}

}  // namespace

VORBIX_EXPORT int32_t VorbixLoadFile(const char* FileName, TVorbixInfo* Info, TVorbixProgress Progress,
                                     intptr_t User) {
  if (!FileName) return vxBadArgument;
  return Load(FileName, Info, Progress, User);
}

VORBIX_EXPORT int32_t VorbixLoadFileW(const char16_t* FileName, TVorbixInfo* Info, TVorbixProgress Progress,
                                      intptr_t User) {
  if (!FileName) return vxBadArgument;
  // The name is converted to UTF-8 because open takes a byte string.
  return Load(Utf16ToUtf8(std::u16string(FileName)), Info, Progress, User);
}

// Releases what a load handed out. Channels must still hold the loaded value, as it counts the
// buffers. The pointers are cleared, so a second call finds nothing to free.
VORBIX_EXPORT void VorbixFreeInfo(TVorbixInfo* Info) {
  if (!Info) return;
  if (Info->Buffers)
    for (int c = 0; c < Info->Channels; ++c) std::free(Info->Buffers[c]);
  std::free(Info->Buffers);
  Info->Buffers = nullptr;
  FreeTags(Info);
  Info->Frames = 0;
}

VORBIX_EXPORT int32_t VorbixSaveInit(const char* FileName, const TVorbixSettings* Settings, void** Handle) {
  if (!FileName) return vxBadArgument;
  return SaveInit(FileName, Settings, Handle);
}

VORBIX_EXPORT int32_t VorbixSaveInitW(const char16_t* FileName, const TVorbixSettings* Settings, void** Handle) {
  if (!FileName) return vxBadArgument;
  return SaveInit(Utf16ToUtf8(std::u16string(FileName)), Settings, Handle);
}

// Frames is interleaved and Count is per channel, so Count * Channels floats are read. After one
// failure each later call fails at once, and the handle still has to go to VorbixSaveFinish.
VORBIX_EXPORT int32_t VorbixSaveEncode(void* Handle, const float* Frames, int32_t Count) {
  auto* E = static_cast<TEncoder*>(Handle);
  if (!E || Count < 0 || (!Frames && Count > 0)) return vxBadArgument;
  if (E->Failed) return vxEncodeFailed;
#ifdef VORBIX_FAIL_ENCODE
  // The failing build for tests: the second block fails.
  static int calls = 0;
  if (++calls % 2 == 0) {
    E->Failed = true;
    return vxEncodeFailed;
  }
#endif
  // An empty block must not reach libvorbis, where writing zero samples means the end of the
  // stream.
  if (Count == 0) return 0;
  const int ch = E->Channels;
  if (E->Codec == 0) {
    // libvorbis provides one array per channel with room for Count samples; vorbis_analysis_wrote
    // then says how many were filled.
    float** buf = vorbis_analysis_buffer(&E->Vd, Count);
    for (int32_t i = 0; i < Count; ++i)
      for (int c = 0; c < ch; ++c) {
        // The index is computed as size_t so a long block cannot overflow an int. In stereo, frame
        // 3 of channel 1 is element 7.
        const float v = Frames[(size_t)i * ch + c];
        buf[c][i] = std::isfinite(v) ? v : 0.0f;
      }
    if (vorbis_analysis_wrote(&E->Vd, Count) != 0 || !DrainVorbis(E)) E->Failed = true;
  } else {
    const double full = (double)((1 << (E->Bits - 1)) - 1);
    E->Ints.resize((size_t)Count * ch);
    for (size_t i = 0; i < E->Ints.size(); ++i) {
      const float v = Frames[i];
      // At 16 bits full is 32767 and the factor 32768, the inverse of the scale in FlacWrite: 0.5
      // becomes 16384 and -1.0 becomes -32768.
      const double x = std::isfinite(v) ? std::clamp((double)v, -1.0, 1.0) * (full + 1) : 0.0;
      // 1.0 scales to 32768, one past the largest 16-bit sample, and is held at 32767.
      E->Ints[i] = (FLAC__int32)std::clamp(std::lround(x), -(long)full - 1, (long)full);
    }
    if (!FLAC__stream_encoder_process_interleaved(E->Flac, E->Ints.data(), (unsigned)Count)) E->Failed = true;
  }
  return E->Failed ? vxEncodeFailed : 0;
}

// Ends the stream and frees the handle whatever the result, so it must be called once per handle
// and the handle not used afterwards.
VORBIX_EXPORT int32_t VorbixSaveFinish(void* Handle) {
  auto* E = static_cast<TEncoder*>(Handle);
  if (!E) return vxBadArgument;
  bool ok = !E->Failed;
  if (E->Codec == 0) {
    // Writing zero samples marks the end of the stream, which lets the last partial block out
    // through DrainVorbis.
    if (vorbis_analysis_wrote(&E->Vd, 0) != 0 || !DrainVorbis(E)) ok = false;
    ogg_page og;
    // Writes the last page even if it is not full.
    while (ogg_stream_flush(&E->Os, &og))
      if (!WritePage(E, og)) ok = false;
    if (std::fflush(E->File) != 0) ok = false;
    // Buffered data may only reach the disk here, so the result of closing counts towards success.
    if (std::fclose(E->File) != 0) ok = false;
    // Cleared so that FreeEncoder does not close the file a second time.
    E->File = nullptr;
  } else if (!FLAC__stream_encoder_finish(E->Flac)) {
    ok = false;
  }
  FreeEncoder(E);
  return ok ? 0 : vxEncodeFailed;
}
