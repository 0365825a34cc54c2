/*
 * Converts between 16-bit interleaved PCM and G.711, IMA ADPCM, MS ADPCM, GSM 6.10 and, for
 * decoding, MPEG Layer-3. ParseCodecFormat checks a caller's wave format record and reduces it to
 * a TCodecFormat, from which NewCodecState or NewStreamDecoder builds the object that does the
 * work. Block codecs turn BlockAlign bytes into FramesPerBlock frames or back per call, while
 * Layer-3 is fed bytes and read as a stream. The codec classes don't check sizes again, so the
 * format must have passed ParseCodecFormat first. SuggestCodecFormat goes the other way and builds
 * complete records for a tag, channel count and rate.
 */
#include "win/WinACMCodecs.h"

#include <gsm.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orbit::acm {

namespace {

// Little-endian and signed, read bytewise so that p needs no alignment: 00 FF gives 0xFF00, which
// is -256.
inline int16_t Get16(const uint8_t* p) { return (int16_t)(uint16_t)(p[0] | p[1] << 8); }
inline void Put16(uint8_t* p, int v) {
  p[0] = (uint8_t)(v & 0xFF);
  p[1] = (uint8_t)((v >> 8) & 0xFF);
}
// Builds the 18-byte header with Extra right behind it, where ParseCodecFormat looks for it.
// FramesPerBlock is a divisor and must not be 0.
std::vector<uint8_t> Record(WORD Tag, int Channels, DWORD Rate, int BlockAlign, int Bits, int FramesPerBlock,
                            const std::vector<uint8_t>& Extra) {
  std::vector<uint8_t> r(18 + Extra.size());
  WAVEFORMATEX f{};
  f.wFormatTag = Tag;
  f.nChannels = (WORD)Channels;
  f.nSamplesPerSec = Rate;
  f.nBlockAlign = (WORD)BlockAlign;
  // 64-bit, since rate times block size can exceed 32 bits. GSM at 8000 Hz: 8000 * 65 / 320 = 1625
  // bytes a second.
  f.nAvgBytesPerSec = (DWORD)((uint64_t)Rate * BlockAlign / FramesPerBlock);
  f.wBitsPerSample = (WORD)Bits;
  f.cbSize = (WORD)Extra.size();
  std::memcpy(r.data(), &f, 18);
  if (!Extra.empty()) std::memcpy(r.data() + 18, Extra.data(), Extra.size());
  return r;
}

// ---- G.711 ----

int16_t AlawDecode(uint8_t a) {
  // A-law bytes travel with every other bit inverted; the same XOR is folded into the encoder's
  // masks.
  a ^= 0x55;
  int t = (a & 0x0F) << 4;
  const int seg = (a & 0x70) >> 4;
  // Segment 0 is linear and only gets half a step (8) to land mid-interval. The others also
  // restore the implied leading bit (0x100) before scaling: segment 7 with mantissa 15 gives (0xF0
  // + 0x108) << 6 = 32256.
  if (seg == 0) t += 8;
  else t = (t + 0x108) << (seg - 1);
  return (int16_t)((a & 0x80) ? t : -t);
}
uint8_t AlawEncode(int16_t s) {
  int v = s >> 3;  // 13 bits
  uint8_t mask;
  if (v >= 0) {
    mask = 0xD5;
  } else {
    mask = 0x55;
    // One's complement rather than negation, so -4096 becomes 4095 and still fits the last
    // segment.
    v = -v - 1;
  }
  static const int ends[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
  int seg = 0;
  while (seg < 8 && v > ends[seg]) ++seg;
  if (seg >= 8) return (uint8_t)(0x7F ^ mask);
  uint8_t a = (uint8_t)(seg << 4);
  // Segments 0 and 1 have the same step size, hence the same shift. Example: 1000 gives v = 125,
  // segment 2, mantissa 15, byte 0xFA, which decodes to 1008.
  a |= (uint8_t)(seg < 2 ? (v >> 1) & 0x0F : (v >> seg) & 0x0F);
  return (uint8_t)(a ^ mask);
}
int16_t MulawDecode(uint8_t u) {
  u = (uint8_t)~u;
  // 0x84 is the bias the encoder added (33 in its 14-bit scale, times 4). It is taken off again
  // after the shift, so byte 0xFF decodes to exactly 0.
  int t = ((u & 0x0F) << 3) + 0x84;
  t <<= (u & 0x70) >> 4;
  return (int16_t)((u & 0x80) ? 0x84 - t : t - 0x84);
}
uint8_t MulawEncode(int16_t s) {
  int v = s >> 2;  // 14 bits
  uint8_t mask;
  if (v < 0) {
    v = -v;
    mask = 0x7F;
  } else {
    mask = 0xFF;
  }
  // The bias makes each segment start at a power of two, so the segment is the position of the top
  // bit. Example: 1000 gives 250 + 33 = 283, segment 3, mantissa 1, byte 0xCE, which decodes to
  // 988.
  v = std::min(v, 8159) + 33;
  int seg = 0;
  for (int t = v >> 6; t && seg < 8; t >>= 1) ++seg;
  // Reached by clipped input: 8159 + 33 = 8192 counts to segment 8, and the loudest code is
  // returned.
  if (seg >= 8) return (uint8_t)(0x7F ^ mask);
  return (uint8_t)(((seg << 4) | ((v >> (seg + 1)) & 0x0F)) ^ mask);
}

// Stateless: a block is a single frame with one byte per channel, so blocks can be converted in
// any order.
class TG711 : public TCodecState {
 public:
  TG711(bool Alaw, int Channels) : alaw_(Alaw), ch_(Channels) {}
  void Decode(const uint8_t* In, int16_t* Out) override {
    for (int c = 0; c < ch_; ++c) Out[c] = alaw_ ? AlawDecode(In[c]) : MulawDecode(In[c]);
  }
  void Encode(const int16_t* In, uint8_t* Out) override {
    for (int c = 0; c < ch_; ++c) Out[c] = alaw_ ? AlawEncode(In[c]) : MulawEncode(In[c]);
  }

 private:
  bool alaw_;
  int ch_;
};

// ---- IMA ADPCM ----

const int ImaSteps[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
                          25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
                          88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
                          307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
                          1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
                          3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
                          12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the whole nibble; the sign bit makes no difference. Magnitudes 0 to 3 shrink the step
// slowly, 4 to 7 enlarge it quickly.
const int ImaIndex[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Predictor state of one channel. Decoder and encoder both advance it through Step, which keeps
// the encoder's prediction equal to what a decoder will have.
struct TImaChannel {
  int Pred = 0, Index = 0;
  int Step(int n) {
    // Bits 0 to 2 are the magnitude k, bit 3 the sign. With Index 0 (step 7) and n = 4, diff is 9
    // * 7 >> 3 = 7 and Index rises to 2.
    const int diff = ((2 * (n & 7) + 1) * ImaSteps[Index]) >> 3;
    Pred = std::clamp(n & 8 ? Pred - diff : Pred + diff, -32768, 32767);
    Index = std::clamp(Index + ImaIndex[n], 0, 88);
    return Pred;
  }
  int Quantize(int x) {
    int diff = x - Pred, n = 0;
    if (diff < 0) {
      n = 8;
      diff = -diff;
    }
    // The nearest of the eight steps ((2k + 1) x step / 8).
    n |= std::min(diff * 4 / ImaSteps[Index], 7);
    // Moves Pred to the decoded value, not to x, so quantizing errors don't add up. From Pred 0
    // and Index 0, x = 10 gives n = 5 and Pred 9.
    Step(n);
    return n;
  }
};

// A block starts with 4 bytes per channel: first sample, step index and a zero byte. Decoding
// reloads the state from there, so blocks decode independently; encoding carries the step index
// over from the block before, so blocks should be encoded in order by one object.
class TIma : public TCodecState {
 public:
  explicit TIma(const TCodecFormat& F) : f_(F), st_((size_t)F.Channels) {}
  void Decode(const uint8_t* In, int16_t* Out) override {
    const int ch = f_.Channels;
    for (int c = 0; c < ch; ++c) {
      st_[c].Pred = Get16(In + 4 * c);
      // The byte can hold up to 255, but the step table ends at 88.
      st_[c].Index = std::min<int>(In[4 * c + 2], 88);
      Out[c] = (int16_t)st_[c].Pred;
    }
    const uint8_t* p = In + 4 * ch;
    // Per channel, groups of 4 bytes hold 8 frames, low nibble first.
    for (int g = 0; 1 + g * 8 < f_.FramesPerBlock; ++g)
      for (int c = 0; c < ch; ++c, p += 4)
        for (int k = 0; k < 8; ++k) {
          const int frame = 1 + g * 8 + k;
          const int n = (p[k >> 1] >> ((k & 1) * 4)) & 0x0F;
          const int v = st_[c].Step(n);
          // The last group may reach past the block's frame count. Its surplus nibbles are stepped
          // through but not stored, as Out holds only FramesPerBlock frames.
          if (frame < f_.FramesPerBlock) Out[frame * ch + c] = (int16_t)v;
        }
  }
  void Encode(const int16_t* In, uint8_t* Out) override {
    const int ch = f_.Channels;
    // The nibbles are ORed in below, so the block must start at zero.
    std::memset(Out, 0, (size_t)f_.BlockAlign);
    for (int c = 0; c < ch; ++c) {
      st_[c].Pred = In[c];
      Put16(Out + 4 * c, In[c]);
      // Only the predictor restarts with a block; the step size already adapted to the signal is
      // kept and recorded for the decoder.
      Out[4 * c + 2] = (uint8_t)st_[c].Index;
    }
    uint8_t* p = Out + 4 * ch;
    for (int g = 0; 1 + g * 8 < f_.FramesPerBlock; ++g)
      for (int c = 0; c < ch; ++c, p += 4)
        for (int k = 0; k < 8; ++k) {
          // A partly used last group is filled by repeating the final frame, which avoids reading
          // beyond In.
          const int frame = std::min(1 + g * 8 + k, f_.FramesPerBlock - 1);
          p[k >> 1] |= (uint8_t)(st_[c].Quantize(In[frame * ch + c]) << ((k & 1) * 4));
        }
  }

 private:
  TCodecFormat f_;
  std::vector<TImaChannel> st_;
};

// ---- MS ADPCM ----

const int MsAdapt[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};
// Weights of the last and the second last sample, in 1/256: {256, 0} repeats the last sample,
// {512, -256} continues the line through both.
const int16_t MsCoefs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

// State of one channel: coefficients, step size, last sample S1 and the one before it, S2. As with
// IMA, both directions advance it through Step.
struct TMsChannel {
  int C1 = 256, C2 = 0, Delta = 16, S1 = 0, S2 = 0;
  // Wider than the data needs: a block's header may hold any coefficients
  // and step, and the step grows by up to 3x a nibble.
  int Prediction() const { return (int)(((int64_t)S1 * C1 + (int64_t)S2 * C2) / 256); }
  int Step(int n) {
    const int64_t pred = Prediction();
    // The nibble is a signed 4-bit number: 15 means -1, 8 means -8.
    const int sn = n >= 8 ? n - 16 : n;
    const int v = (int)std::clamp<int64_t>(pred + (int64_t)sn * Delta, -32768, 32767);
    S2 = S1;
    S1 = v;
    // The floor of 16 keeps the step from dying out and Quantize from dividing by zero; the
    // ceiling leaves room for the largest factor, 768, in 32 bits. Example: Delta 100 and nibble 4
    // give 100 * 307 >> 8 = 119.
    Delta = (int)std::clamp<int64_t>(((int64_t)Delta * MsAdapt[n]) >> 8, 16, INT32_MAX / 768);
    return v;
  }
  int Quantize(int x) {
    const int pred = Prediction();
    const int err = x - pred;
    // Rounds to the nearest step, alike for both signs: with Delta 16, an error of -24 gives -2,
    // stored as nibble 14.
    int q = err >= 0 ? (err + Delta / 2) / Delta : -((-err + Delta / 2) / Delta);
    q = std::clamp(q, -8, 7);
    const int n = q & 0x0F;
    Step(n);
    return n;
  }
};

// Each block is self-contained, so no channel state outlives a call. The header takes 7 bytes per
// channel, grouped by field: predictor numbers, step sizes, second samples, first samples.
class TMs : public TCodecState {
 public:
  explicit TMs(const TCodecFormat& F) : f_(F) {}
  void Decode(const uint8_t* In, int16_t* Out) override {
    const int ch = f_.Channels, coefs = (int)f_.Coefs.size() / 2;
    TMsChannel st[2];
    const uint8_t* p = In;
    for (int c = 0; c < ch; ++c) {
      // Keeps a predictor number from the data inside the format's own table, which
      // ParseCodecFormat guarantees has at least one pair.
      const int i = std::min<int>(p[c], coefs - 1);
      st[c].C1 = f_.Coefs[2 * i];
      st[c].C2 = f_.Coefs[2 * i + 1];
    }
    p += ch;
    for (int c = 0; c < ch; ++c) st[c].Delta = Get16(p + 2 * c);
    p += 2 * ch;
    for (int c = 0; c < ch; ++c) st[c].S1 = Get16(p + 2 * c);
    p += 2 * ch;
    for (int c = 0; c < ch; ++c) st[c].S2 = Get16(p + 2 * c);
    p += 2 * ch;
    for (int c = 0; c < ch; ++c) {
      // S2 is the older sample, so it is frame 0 although the header stores it last.
      Out[c] = (int16_t)st[c].S2;
      Out[ch + c] = (int16_t)st[c].S1;
    }
    // Nibbles, high one first, alternate between the channels.
    const int values = (f_.FramesPerBlock - 2) * ch;
    for (int v = 0; v < values; ++v) {
      const int n = (p[v >> 1] >> ((v & 1) ? 0 : 4)) & 0x0F;
      Out[2 * ch + v] = (int16_t)st[v % ch].Step(n);
    }
  }
  void Encode(const int16_t* In, uint8_t* Out) override {
    const int ch = f_.Channels, spb = f_.FramesPerBlock;
    std::memset(Out, 0, (size_t)f_.BlockAlign);
    int best[2] = {0, 0};
    int delta0[2];
    for (int c = 0; c < ch; ++c) {
      // Starts at a quarter of the jump from frame 1 to frame 2, so 100 to 900 gives 200. The
      // largest jump gives 65535 / 4 = 16383, which fits the signed 16-bit header field.
      delta0[c] = std::max(16, std::abs(In[2 * ch + c] - In[ch + c]) / 4);
      // The predictor with the smallest error over the block.
      int64_t bestErr = -1;
      // Only the predictors that every decoder computes alike (no rounding).
      for (int i : {0, 1, 2}) {
        // The trial starts from the same state as the final pass below, so its error is the one
        // the written block will have.
        TMsChannel t{MsCoefs[i][0], MsCoefs[i][1], delta0[c], In[ch + c], In[c]};
        int64_t err = 0;
        for (int k = 2; k < spb; ++k) {
          const int x = In[k * ch + c];
          t.Quantize(x);
          // Quantize has just left the decoded value in S1, so this is the actual decoding error,
          // squared.
          err += (int64_t)(x - t.S1) * (x - t.S1);
        }
        if (bestErr < 0 || err < bestErr) {
          bestErr = err;
          best[c] = i;
        }
      }
    }
    TMsChannel st[2];
    uint8_t* p = Out;
    for (int c = 0; c < ch; ++c) {
      st[c] = TMsChannel{MsCoefs[best[c]][0], MsCoefs[best[c]][1], delta0[c], In[ch + c], In[c]};
      p[c] = (uint8_t)best[c];
      Put16(p + ch + 2 * c, delta0[c]);
      Put16(p + 3 * ch + 2 * c, In[ch + c]);
      Put16(p + 5 * ch + 2 * c, In[c]);
    }
    p += 7 * ch;
    const int values = (spb - 2) * ch;
    for (int v = 0; v < values; ++v) {
      const int n = st[v % ch].Quantize(In[2 * ch + v]);
      p[v >> 1] |= (uint8_t)(n << ((v & 1) ? 0 : 4));
    }
  }

 private:
  TCodecFormat f_;
};

// ---- GSM 6.10, two frames in a 65-byte block ----

class TGsm : public TCodecState {
 public:
  // The WAV49 option selects the packing in which two 260-bit frames share 65 bytes. The handle
  // also keeps the codec's history, so blocks must go through one object in order, and Valid must
  // be checked before use.
  TGsm() : g_(gsm_create()) {
    int one = 1;
    if (g_) gsm_option(g_, GSM_OPT_WAV49, &one);
  }
  ~TGsm() override {
    if (g_) gsm_destroy(g_);
  }
  bool Valid() const { return g_ != nullptr; }
  void Decode(const uint8_t* In, int16_t* Out) override {
    // A frame is 32.5 bytes. The first call reads 33 and keeps the spare half byte in the handle
    // for the second, which reads the other 32. If either fails, the whole block becomes silence.
    if (gsm_decode(g_, const_cast<gsm_byte*>(In), Out) < 0 ||
        gsm_decode(g_, const_cast<gsm_byte*>(In + 33), Out + 160) < 0)
      std::fill(Out, Out + 320, 0);
  }
  void Encode(const int16_t* In, uint8_t* Out) override {
    // gsm_encode takes a non-const pointer, hence the copy.
    gsm_signal s[320];
    std::copy(In, In + 320, s);
    gsm_encode(g_, s, Out);
    // Offset 32, not 33 as in Decode: the first call writes 32 bytes and holds its last half byte
    // back, and the second call writes it at the start of its 33.
    gsm_encode(g_, s + 160, Out + 32);
  }

 private:
  gsm g_;
};

// ---- MPEG Layer-3 over libmpg123 ----

class TMp3 : public TStreamDecoder {
 public:
  explicit TMp3(const TCodecFormat& F) {
    int err = 0;
    h_ = mpg123_new(nullptr, &err);
    if (!h_) return;
    // Always the format's rate and channels, 16-bit.
    mpg123_param(h_, MPG123_FLAGS, MPG123_QUIET, 0);
    // mpg123_format only adds to the accepted output formats, so the default set must be cleared
    // first to leave just one.
    mpg123_format_none(h_);
    if (mpg123_format(h_, (long)F.Rate, F.Channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16) !=
            MPG123_OK ||
        mpg123_open_feed(h_) != MPG123_OK) {
      mpg123_delete(h_);
      // Makes Valid report the failure and keeps the destructor from deleting the handle twice.
      h_ = nullptr;
    }
  }
  ~TMp3() override {
    if (h_) mpg123_delete(h_);
  }
  bool Valid() const { return h_ != nullptr; }
  bool Feed(const uint8_t* In, size_t Bytes) override {
    return Bytes == 0 || mpg123_feed(h_, In, Bytes) == MPG123_OK;
  }
  // Returns fewer than Bytes when the fed data runs out or decoding stops; the caller then feeds
  // more and reads again.
  size_t Read(uint8_t* Out, size_t Bytes) override {
    size_t made = 0;
    while (made < Bytes) {
      size_t done = 0;
      const int r = mpg123_read(h_, Out + made, Bytes - made, &done);
      made += done;
      // Announces the output format, usually with no samples yet, so it must be handled before the
      // test for done == 0 ends the loop.
      if (r == MPG123_NEW_FORMAT) continue;
      if (r != MPG123_OK || done == 0) break;
    }
    return made;
  }

 private:
  mpg123_handle* h_ = nullptr;
};

}  // namespace

std::unique_ptr<TStreamDecoder> NewStreamDecoder(const TCodecFormat& F) {
  if (F.Tag != WAVE_FORMAT_MPEGLAYER3) return nullptr;
  auto d = std::make_unique<TMp3>(F);
  if (!d->Valid()) return nullptr;
  return d;
}

uint64_t StreamDecodedBound(const TCodecFormat& F, uint64_t Bytes) {
  // The lowest Layer-3 rate, 8 kbit/s, against 16-bit PCM of the format.
  const uint64_t pcmPerSecond = (uint64_t)F.Rate * F.Channels * 2;
  // 8 kbit/s is 1000 bytes a second, so Bytes / 1000 is the longest playing time; the second term
  // allows for four more frames of up to 1152 samples per channel. For 44100 Hz stereo, 1000 bytes
  // give 176400 + 18432 = 194832.
  return Bytes * pcmPerSecond / 1000 + 1152 * 2 * (uint64_t)F.Channels * 4;
}

bool IsCodecTag(WORD Tag) {
  return Tag == WAVE_FORMAT_ADPCM || Tag == WAVE_FORMAT_ALAW || Tag == WAVE_FORMAT_MULAW ||
         Tag == WAVE_FORMAT_IMA_ADPCM || Tag == WAVE_FORMAT_GSM610 || Tag == WAVE_FORMAT_MPEGLAYER3;
}

// F must be followed by cbSize readable bytes; each case checks cbSize before it reads them. Out
// is changed only on success.
bool ParseCodecFormat(const WAVEFORMATEX* F, TCodecFormat& Out) {
  if (!F || !IsCodecTag(F->wFormatTag)) return false;
  const int ch = F->nChannels, align = F->nBlockAlign;
  if (ch < 1 || ch > 2 || F->nSamplesPerSec == 0 || F->nSamplesPerSec > 1000000 || align < 1) return false;
  const uint8_t* extra = reinterpret_cast<const uint8_t*>(F) + 18;
  const int cb = F->cbSize;
  TCodecFormat r;
  r.Tag = F->wFormatTag;
  r.Channels = ch;
  r.Rate = F->nSamplesPerSec;
  r.BlockAlign = align;
  switch (F->wFormatTag) {
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW:
      if (F->wBitsPerSample != 8 || align != ch) return false;
      r.FramesPerBlock = 1;
      break;
    case WAVE_FORMAT_IMA_ADPCM: {
      if (F->wBitsPerSample != 4 || cb < 2 || align <= 4 * ch || (align - 4 * ch) % (4 * ch) != 0) return false;
      // Most frames the block has room for: two per data byte plus the one in the header, so 256
      // bytes mono give 505. Holding spb to this keeps TIma inside the block.
      const int fits = (align - 4 * ch) * 2 / ch + 1;
      const int spb = extra[0] | extra[1] << 8;
      if (spb < 1 || spb > fits) return false;
      r.FramesPerBlock = spb;
      break;
    }
    case WAVE_FORMAT_ADPCM: {
      if (F->wBitsPerSample != 4 || cb < 4 || align < 7 * ch) return false;
      const int spb = extra[0] | extra[1] << 8, coefs = extra[2] | extra[3] << 8;
      // As for IMA, but with a 7-byte header per channel that holds two frames: 256 bytes mono
      // give 249 * 2 + 2 = 500.
      const int fits = (align - 7 * ch) * 2 / ch + 2;
      if (coefs < 1 || cb < 4 + 4 * coefs || spb < 2 || spb > fits) return false;
      for (int i = 0; i < 2 * coefs; ++i) r.Coefs.push_back(Get16(extra + 4 + 2 * i));
      r.FramesPerBlock = spb;
      break;
    }
    case WAVE_FORMAT_GSM610: {
      if (ch != 1 || align != 65 || cb < 2) return false;
      if ((extra[0] | extra[1] << 8) != 320) return false;
      r.FramesPerBlock = 320;
      break;
    }
    case WAVE_FORMAT_MPEGLAYER3: {
      // MPEGLAYER3WAVEFORMAT: id, flags, block size, frames per block, codec delay.
      static const DWORD rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
      if (cb < 12 || std::find(std::begin(rates), std::end(rates), F->nSamplesPerSec) == std::end(rates))
        return false;
      // No fixed block length: this tag is served by NewStreamDecoder, and NewCodecState returns
      // null for it.
      r.FramesPerBlock = 0;
      break;
    }
    default:
      return false;
  }
  Out = std::move(r);
  return true;
}

// Each call gives a fresh state, to be used for one stream. Null means a tag without a block codec
// or a failed GSM setup.
std::unique_ptr<TCodecState> NewCodecState(const TCodecFormat& F) {
  switch (F.Tag) {
    case WAVE_FORMAT_ALAW: return std::make_unique<TG711>(true, F.Channels);
    case WAVE_FORMAT_MULAW: return std::make_unique<TG711>(false, F.Channels);
    case WAVE_FORMAT_IMA_ADPCM: return std::make_unique<TIma>(F);
    case WAVE_FORMAT_ADPCM: return std::make_unique<TMs>(F);
    case WAVE_FORMAT_GSM610: {
      auto g = std::make_unique<TGsm>();
      if (!g->Valid()) return nullptr;
      return g;
    }
    default: return nullptr;
  }
}

// Returns a whole record as bytes, header and extra data, or an empty vector if the tag has no
// suggestion or can't take the channels or rate.
std::vector<uint8_t> SuggestCodecFormat(WORD Tag, int Channels, DWORD Rate) {
  if (Channels < 1 || Channels > 2 || Rate == 0) return {};
  // ADPCM blocks grow with the rate, as encoders usually write them.
  const int unit = Rate <= 11025 ? 256 : Rate <= 22050 ? 512 : 1024;
  switch (Tag) {
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW: return Record(Tag, Channels, Rate, Channels, 8, 1, {});
    case WAVE_FORMAT_IMA_ADPCM: {
      // Fills the block completely: stereo at 22050 Hz gives 1024 bytes and (1024 - 8) * 2 / 2 + 1
      // = 1017 frames.
      const int align = unit * Channels, spb = (align - 4 * Channels) * 2 / Channels + 1;
      return Record(Tag, Channels, Rate, align, 4, spb, {(uint8_t)spb, (uint8_t)(spb >> 8)});
    }
    case WAVE_FORMAT_ADPCM: {
      const int align = unit * Channels, spb = (align - 7 * Channels) * 2 / Channels + 2;
      // Frames per block, then the number of coefficient pairs, 7, which must match MsCoefs. With
      // the 28 bytes of pairs appended below, cbSize becomes 32.
      std::vector<uint8_t> x = {(uint8_t)spb, (uint8_t)(spb >> 8), 7, 0};
      for (const auto& c : MsCoefs)
        for (int16_t v : c) x.insert(x.end(), {(uint8_t)(v & 0xFF), (uint8_t)((uint16_t)v >> 8)});
      return Record(Tag, Channels, Rate, align, 4, spb, x);
    }
    case WAVE_FORMAT_GSM610:
      if (Channels != 1) return {};
      // 0x40, 0x01 is 320 in little-endian order, the only frame count ParseCodecFormat accepts
      // for this tag.
      return Record(Tag, 1, Rate, 65, 0, 320, {0x40, 0x01});
    default: return {};
  }
}

}  // namespace orbit::acm
