/*
 * Encodes 16-bit PCM to MP3 in chunks through the linked LAME library. A stream handle is a
 * pointer to a heap record with LAME's state and the channel count: init makes it, encode and
 * flush use it, and close frees both. The functions are also reachable through one shared table,
 * which stays empty until LoadLameDLL has run. Each stream goes through init, its chunks, a flush
 * and then close.
 */
#include "audio/lamedll.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>

namespace {

// Frames per chunk; the output of one chunk fits 1.25 x frames + 7200 bytes.
constexpr Cardinal ChunkFrames = 4608;
// 4608 * 5 / 4 + 7200 = 12960 bytes. LAME is told this size on every call, so the caller's buffer
// must hold it even for a short chunk.
constexpr Cardinal OutputBytes = ChunkFrames * 5 / 4 + 7200;

struct TLameStream {
  lame_global_flags* Flags;
  Integer Channels;
};

TLameEntries Entries;
bool Bound = false;

TLameStream* StreamOf(HBE_STREAM H) { return reinterpret_cast<TLameStream*>(H); }

}  // namespace

TLameEntries& LameEntries() { return Entries; }

bool LoadLameDLL() {
  if (!Bound) {
    Entries.InitStream = beInitStream;
    Entries.EncodeChunk = beEncodeChunk;
    Entries.DeinitStream = beDeinitStream;
    Entries.CloseStream = beCloseStream;
    Entries.Version = beVersion;
    Bound = true;
  }
  // Version is left out of the test, as encoding does not need it.
  return Entries.InitStream && Entries.EncodeChunk && Entries.DeinitStream && Entries.CloseStream;
}

BE_ERR beInitStream(BE_CONFIG* Config, Cardinal* SamplesPerChunk, Cardinal* OutputSize, PHBE_STREAM Stream) {
  if (!Config || !SamplesPerChunk || !OutputSize || !Stream) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  if (Config->dwConfig != BE_CONFIG_LAME) return BE_ERR_INVALID_FORMAT;
  const auto& c = Config->LHV1;
  if (c.nMode != BE_MP3_MODE_MONO && c.nMode != BE_MP3_MODE_JSTEREO) return BE_ERR_INVALID_FORMAT_PARAMETERS;
  lame_global_flags* f = lame_init();
  if (!f) return BE_ERR_NO_MORE_HANDLES;
  const Integer channels = c.nMode == BE_MP3_MODE_MONO ? 1 : 2;
  lame_set_num_channels(f, channels);
  lame_set_in_samplerate(f, (int)c.dwSampleRate);
  lame_set_out_samplerate(f, (int)c.dwReSampleRate);
  lame_set_mode(f, channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(f, (int)c.dwBitrate);
  // With VBR the bitrate is the floor, and the hard minimum makes LAME keep to it even in silence.
  if (c.bEnableVBR) {
    lame_set_VBR(f, vbr_default);
    lame_set_VBR_min_bitrate_kbps(f, (int)c.dwBitrate);
    lame_set_VBR_hard_min(f, 1);
    lame_set_VBR_max_bitrate_kbps(f, (int)c.dwMaxBitrate);
  } else {
    lame_set_VBR(f, vbr_off);
  }
  if (c.nPreset == LQP_HIGH_QUALITY) lame_set_quality(f, 2);
  lame_set_error_protection(f, c.bCRC ? 1 : 0);
  lame_set_copyright(f, c.bCopyright ? 1 : 0);
  lame_set_original(f, c.bOriginal ? 1 : 0);
  lame_set_bWriteVbrTag(f, c.bWriteVBRHeader ? 1 : 0);
  lame_set_emphasis(f, 0);
  // LAME checks and applies the settings here, so they must all be set before. On failure no
  // stream record owns the state yet, hence the direct close.
  if (lame_init_params(f) < 0) {
    lame_close(f);
    return BE_ERR_INVALID_FORMAT_PARAMETERS;
  }
  *Stream = reinterpret_cast<HBE_STREAM>(new TLameStream{f, channels});
  *SamplesPerChunk = ChunkFrames;
  *OutputSize = OutputBytes;
  return BE_ERR_SUCCESSFUL;
}

BE_ERR beEncodeChunk(HBE_STREAM Stream, Cardinal Samples, const int16_t* Input, Byte* Output, Cardinal* Written) {
  TLameStream* s = StreamOf(Stream);
  if (!s || !Written) return BE_ERR_INVALID_HANDLE;
  *Written = 0;
  // Samples counts values, not frames: 9216 stereo values are 4608 frames, the largest chunk
  // accepted.
  const Cardinal frames = Samples / (Cardinal)s->Channels;
  if (frames > ChunkFrames) return BE_ERR_BUFFER_TOO_SMALL;
  if (frames == 0) return BE_ERR_SUCCESSFUL;
  // lame's own declarations take the samples as writable.
  short* pcm = const_cast<short*>(reinterpret_cast<const short*>(Input));
  // A mono stream passes the same samples as left and right, since this LAME call takes two
  // channel pointers.
  const int r = s->Channels == 2 ? lame_encode_buffer_interleaved(s->Flags, pcm, (int)frames, Output, (int)OutputBytes)
                                 : lame_encode_buffer(s->Flags, pcm, pcm, (int)frames, Output, (int)OutputBytes);
  if (r < 0) return BE_ERR_BUFFER_TOO_SMALL;
  *Written = (Cardinal)r;
  return BE_ERR_SUCCESSFUL;
}

BE_ERR beDeinitStream(HBE_STREAM Stream, Byte* Output, Cardinal* Written) {
  TLameStream* s = StreamOf(Stream);
  if (!s || !Written) return BE_ERR_INVALID_HANDLE;
  // Writes out the frames LAME still holds back. The record survives this, so beCloseStream must
  // still follow.
  const int r = lame_encode_flush(s->Flags, Output, (int)OutputBytes);
  *Written = r > 0 ? (Cardinal)r : 0;
  return r < 0 ? BE_ERR_BUFFER_TOO_SMALL : BE_ERR_SUCCESSFUL;
}

BE_ERR beCloseStream(HBE_STREAM Stream) {
  TLameStream* s = StreamOf(Stream);
  if (!s) return BE_ERR_INVALID_HANDLE;
  lame_close(s->Flags);
  delete s;
  return BE_ERR_SUCCESSFUL;
}

void beVersion(BE_VERSION* Version) {
  if (!Version) return;
  std::memset(Version, 0, sizeof *Version);
  lame_version_t v;
  get_lame_version_numerical(&v);
  Version->byDLLMajorVersion = 1;
  Version->byDLLMinorVersion = 32;
  Version->byMajorVersion = (Byte)v.major;
  Version->byMinorVersion = (Byte)v.minor;
  Version->byAlphaLevel = (Byte)v.alpha;
  Version->byBetaLevel = (Byte)v.beta;
  const char* url = get_lame_url();
  // Copies at most one byte less than the field; the memset above leaves the terminating zero.
  std::strncpy(Version->zHomepage, url ? url : "", sizeof Version->zHomepage - 1);
}
