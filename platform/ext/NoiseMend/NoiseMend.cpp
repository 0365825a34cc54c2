/*
 * Runs a two-channel VST 2 effect that repairs clipped samples and clicks, then lowers steady
 * noise in the frequency domain. Samples gather in a hop buffer; a full hop goes through the
 * time-domain repairs, then a windowed frame whose FFT bins are attenuated against a stored noise
 * profile, and returns by overlap-add with a fixed delay. Denoising acts only once a profile
 * exists, either measured in the measuring mode or sent by the host. One lock per instance covers
 * audio, parameter changes and profile transfers; FFTW planning takes a process-wide lock.
 */
#include "NoiseMend.h"

#include <fftw3.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

#include "vst/Vst2Abi.h"

namespace noisemend {
namespace {

constexpr int N = kFrameSize;
constexpr int H = kHop;
constexpr int kBins = N / 2 + 1;
constexpr int kBinsPerBand = (N / 2) / kBands;
constexpr int kContext = 128;  // past samples kept for the time stages
constexpr int kTimeLen = kContext + H + kLookAhead;
constexpr int kMaxClipRun = 64;
constexpr int kMaxClickRun = 16;
// Must equal the delay behind the hop buffer, which TimeStages and Spectral make kLookAhead + N -
// H; otherwise the noise-only difference subtracts samples of different moments.
constexpr int kRawDelay = kLatency - H;  // the hop buffer adds the other H
constexpr int kRawLen = 2 * N;           // raw-input ring for noise-only output
// Whole hops let Hop copy one in without splitting it, and the length bound keeps the delayed hop
// from being overwritten by the newest.
static_assert(kRawLen % H == 0 && kRawLen >= kRawDelay + H, "whole hops fit the raw ring");
constexpr float kPowerSmooth = 0.5f;     // one-pole over frames of the bin powers
constexpr float kGainRelease = 0.5f;     // one-pole of falling gains
constexpr float kKneeDb = 12.0f;         // full gain this far above the threshold
constexpr double kFloorDb = -200.0;

// A run touching the hop being finished can reach kMaxClipRun - 1 samples beyond it on either
// side, and Redraw needs two more there.
static_assert(kContext >= kMaxClipRun + 2 && kLookAhead >= kMaxClipRun + 2, "runs must fit the time buffer");
static_assert(kBinsPerBand * kBands == N / 2, "bands of whole bins");

// FFTW's planner is not reentrant.
std::mutex& PlannerLock() {
  static std::mutex m;
  return m;
}

// log2 (x positive and normal) to about 0.01 and exp2 (y in -126..0) to
// about 1e-4 (relative), enough for gains; both vectorise.
inline float FastLog2(float x) {
  // The exponent bits give the whole octaves; the mantissa, rebuilt as 1..2, goes through a
  // quadratic. For 8 the exponent is 3 and the mantissa 1, so the answer is 3.009.
  const uint32_t b = std::bit_cast<uint32_t>(x);
  const float e = float(int32_t(b >> 23) - 127);
  const float m = std::bit_cast<float>((b & 0x007fffffu) | 0x3f800000u);
  return e + ((-0.33691480f * m + 1.99504699f) * m - 1.64913213f);
}
// The whole part of y + 127 becomes the exponent bits and the fraction goes through a cubic. For
// -1.5, z is 125.5, the cubic gives 1.4141 and exponent 125 stands for 1/4, so the result is
// 0.3535.
inline float FastExp2(float y) {
  const float z = y + 127.0f;  // positive: truncation is the floor
  const int32_t i = int32_t(z);
  const float f = z - float(i);
  const float m = 1.0f + f * (0.6958f + f * (0.2251f + f * 0.0791f));
  return m * std::bit_cast<float>(uint32_t(i) << 23);
}

// A NaN let in here could stay in the recursive bin powers until the next Restart, so it enters as
// silence.
inline float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
// The bin at N / 2 lies one past the last whole band and is counted into it.
inline int BandOfBin(int k) { return std::min(k / kBinsPerBand, kBands - 1); }

// Stream state of one channel. work and resid are rewritten in a hop before they are read, so
// Clear leaves them out.
struct Channel {
  float inHop[H] = {};
  float outHop[H] = {};
  float time[kTimeLen] = {};
  float work[kTimeLen] = {};
  float resid[kTimeLen] = {};
  float spec[N] = {};  // the spectral stage's input frame
  float acc[N] = {};   // overlap-add
  float raw[kRawLen] = {};
  float power[kBins] = {};
  float gain[kBins] = {};
  void Clear() {
    memset(inHop, 0, sizeof inHop);
    memset(outHop, 0, sizeof outHop);
    memset(time, 0, sizeof time);
    memset(spec, 0, sizeof spec);
    memset(acc, 0, sizeof acc);
    memset(raw, 0, sizeof raw);
    memset(power, 0, sizeof power);
    // From 1 the first gains fall gradually through the release; from 0 they would jump straight
    // to their target, as rises are not smoothed.
    std::fill(gain, gain + kBins, 1.0f);
  }
};

// Cubic through (s-2, s-1, e+1, e+2) redrawing x[s..e].
void Redraw(float* x, int s, int e) {
  // Lagrange interpolation with positions counted from s; the caller guarantees s >= 2 and e + 2
  // inside the buffer. For a single sample the nodes are -2, -1, 1 and 2, and their weights at 0
  // come to -1/6, 2/3, 2/3 and -1/6.
  const double t[4] = {-2.0, -1.0, double(e - s + 1), double(e - s + 2)};
  const double y[4] = {x[s - 2], x[s - 1], x[e + 1], x[e + 2]};
  for (int i = s; i <= e; ++i) {
    const double u = i - s;
    double v = 0;
    for (int a = 0; a < 4; ++a) {
      double l = 1;
      for (int b = 0; b < 4; ++b)
        if (b != a) l *= (u - t[b]) / (t[a] - t[b]);
      v += l * y[a];
    }
    x[i] = float(v);
  }
}

// One plug-in instance. The AEffect handed to the host lives inside it and points back through its
// object field, which is how the static callbacks find their instance.
class Mend {
 public:
  explicit Mend(audioMasterCallback Master) {
    memset(&effect_, 0, sizeof effect_);
    effect_.magic = kEffectMagic;
    effect_.dispatcher = &Dispatch;
    effect_.process = &ProcessAccumulating;
    effect_.setParameter = &SetParam;
    effect_.getParameter = &GetParam;
    effect_.numPrograms = 0;
    effect_.numParams = kParamCount;
    effect_.numInputs = 2;
    effect_.numOutputs = 2;
    effect_.flags = effFlagsCanReplacing;
    effect_.initialDelay = kLatency;
    effect_.ioRatio = 1.0f;
    effect_.object = this;
    effect_.uniqueID = VST_FOURCC('N', 'M', 'n', 'd');
    effect_.version = 1000;
    effect_.processReplacing = &ProcessReplacing;
    (void)Master;
    // Square root of a periodic Hann window: applied before the FFT and again after it, it
    // multiplies to a Hann, whose hop-spaced copies add to a constant.
    for (int i = 0; i < N; ++i) window_[i] = float(std::sqrt(0.5 - 0.5 * std::cos(2.0 * M_PI * i / N)));
    double w2 = 0;
    for (int i = 0; i < N; ++i) w2 += double(window_[i]) * window_[i];
    // Dividing by the window's energy makes white noise of variance v average v in a bin, whatever
    // the frame size.
    powerScale_ = float(1.0 / w2);
    // Analysis and synthesis windows overlap to N / H * 0.5 = 2; FFTW's inverse is unscaled.
    synthScale_ = 1.0f / (float(N) / H * 0.5f);
    // One pair of buffers serves both channels, which are processed in turn under lock_.
    buf_ = fftwf_alloc_real(N);
    spectrum_ = fftwf_alloc_complex(kBins);
    {
      std::lock_guard<std::mutex> g(PlannerLock());
      forward_ = fftwf_plan_dft_r2c_1d(N, buf_, spectrum_, FFTW_ESTIMATE);
      inverse_ = fftwf_plan_dft_c2r_1d(N, spectrum_, buf_, FFTW_ESTIMATE);
    }
    for (auto& c : ch_) c.Clear();
  }
  ~Mend() {
    {
      // Destroying a plan touches planner state too, so it needs the same lock.
      std::lock_guard<std::mutex> g(PlannerLock());
      fftwf_destroy_plan(forward_);
      fftwf_destroy_plan(inverse_);
    }
    fftwf_free(buf_);
    fftwf_free(spectrum_);
  }
  bool Valid() const { return forward_ && inverse_ && buf_ && spectrum_; }
  AEffect* Effect() { return &effect_; }

 private:
  static Mend* Of(AEffect* e) { return static_cast<Mend*>(e->object); }

  static VstIntPtr Dispatch(AEffect* e, VstInt32 Op, VstInt32 Index, VstIntPtr Value, void* Ptr, float) {
    Mend* m = Of(e);
    switch (Op) {
      case effClose:
        // Frees the AEffect along with the instance, so the host's pointer is dead afterwards.
        delete m;
        return 1;
      case effGetParamName:
      case effGetParamLabel:
      case effGetParamDisplay:
        if (!Ptr || Index < 0 || Index >= kParamCount) return 0;
        m->ParamText(Op, Index, static_cast<char*>(Ptr));
        return 1;
      case effMainsChanged:
        m->Restart();
        return 1;
      case effGetEffectName:
      case effGetProductString:
        if (!Ptr) return 0;
        strcpy(static_cast<char*>(Ptr), "NoiseMend");
        return 1;
      case effGetVendorString:
        if (!Ptr) return 0;
        strcpy(static_cast<char*>(Ptr), "Vantel");
        return 1;
      case effGetVendorVersion:
        return 1000;
      case effGetPlugCategory:
        return kPlugCategRestoration;
      case effGetVstVersion:
        return 2400;
      case effVendorSpecific:
        return m->Private(Index, Value, Ptr);
      default:
        return 0;
    }
  }

  void ParamText(VstInt32 Op, int Index, char* Out) {
    // Listed in the order of the parameter indices, as are the defaults in param_; a new parameter
    // needs an entry in both.
    static const char* const names[kParamCount] = {"Thresh", "Reduce", "ClipLvl", "ClickSns", "Denoise",
                                                   "Mode",   "Declip", "Declick", "NoiseOn", "Preview"};
    const float v = param_[Index];
    char text[32] = "";
    if (Op == effGetParamName) {
      snprintf(text, sizeof text, "%s", names[Index]);
    } else if (Op == effGetParamLabel) {
      snprintf(text, sizeof text, "%s", Index <= kDeclipLevel ? "dB" : "");
    } else {
      switch (Index) {
        case kThreshold: snprintf(text, sizeof text, "%.1f", ThresholdDb(v)); break;
        case kReduction: snprintf(text, sizeof text, "%.1f", ReductionDb(v)); break;
        case kDeclipLevel: snprintf(text, sizeof text, "%.1f", ClipDb(v)); break;
        case kDeclickSens: snprintf(text, sizeof text, "%.1f", ClickFactor(v)); break;
        default: snprintf(text, sizeof text, "%s", v >= 0.5f ? "On" : "Off"); break;
      }
    }
    // Parameter texts are at most kVstMaxParamStrLen characters.
    text[kVstMaxParamStrLen] = 0;
    strcpy(Out, text);
  }

  // The four mappings turn 0..1 into -6..6 dB, 3..40 dB, 0..-9 dB and a factor of 1..10. The
  // defaults give 0 dB, 21.5 dB, -0.9 dB and 3.25.
  static float ThresholdDb(float v) { return v * 12.0f - 6.0f; }
  static float ReductionDb(float v) { return v * 37.0f + 3.0f; }
  static float ClipDb(float v) { return -9.0f * v; }
  static float ClickFactor(float v) { return 1.0f + 9.0f * v; }
  bool On(int Index) const { return param_[Index] >= 0.5f; }

  static void SetParam(AEffect* e, VstInt32 Index, float Value) {
    Mend* m = Of(e);
    if (Index < 0 || Index >= kParamCount || !std::isfinite(Value)) return;
    std::lock_guard<std::mutex> g(m->lock_);
    // Leaving the measuring mode turns what was gathered into the profile; with nothing gathered
    // the old profile stays.
    if (Index == kMode && Value < 0.5f) m->FinishProfile();
    m->param_[Index] = std::clamp(Value, 0.0f, 1.0f);
  }
  static float GetParam(AEffect* e, VstInt32 Index) {
    Mend* m = Of(e);
    if (Index < 0 || Index >= kParamCount) return 0.0f;
    std::lock_guard<std::mutex> g(m->lock_);
    return m->param_[Index];
  }

  // Suspend or resume: the stream starts over; a profile being measured is
  // kept as the profile first.
  void Restart() {
    std::lock_guard<std::mutex> g(lock_);
    FinishProfile();
    for (auto& c : ch_) c.Clear();
    pos_ = 0;
    rawPos_ = 0;
  }

  // Call with lock_ held. The mean runs over bins, frames and both channels, so the two share one
  // profile. A mean of 1e-6 becomes -60 dB, and silence gets the floor because its logarithm is
  // not finite.
  void FinishProfile() {
    // Hop raises frames_ only after both channels have added to the bands, so the counts divided
    // by below are above zero.
    if (frames_ == 0) return;
    for (int b = 0; b < kBands; ++b) {
      const double mean = sums_[b] / double(counts_[b]);
      profile_[b] = float(mean > 0 ? std::max(10.0 * std::log10(mean), kFloorDb) : kFloorDb);
    }
    hasProfile_ = true;
    std::fill(sums_, sums_ + kBands, 0.0);
    std::fill(counts_, counts_ + kBands, 0);
    frames_ = 0;
  }

  // Index selects the command, Value carries the caller's band count and Ptr an array of that many
  // floats in dB.
  VstIntPtr Private(VstInt32 Index, VstIntPtr Value, void* Ptr) {
    std::lock_guard<std::mutex> g(lock_);
    switch (Index) {
      case kPrepareFirst:
        return 1;
      case kPrepareSecond:
        return 1;
      case kGetBandCount:
        return kBands;
      case kFetchProfile:
        if (!Ptr || Value != kBands) return 0;
        // Fetching during a measurement ends it and answers what was gathered so far; later frames
        // start a new one.
        FinishProfile();
        if (!hasProfile_) return 0;
        memcpy(Ptr, profile_, sizeof profile_);
        return 1;
      case kSendProfile: {
        if (!Ptr || Value != kBands) return 0;
        const float* p = static_cast<const float*>(Ptr);
        if (!std::all_of(p, p + kBands, [](float v) { return std::isfinite(v); })) return 0;
        memcpy(profile_, p, sizeof profile_);
        hasProfile_ = true;
        // Drops a measurement in progress, which would otherwise replace the sent profile at the
        // next FinishProfile.
        std::fill(sums_, sums_ + kBands, 0.0);
        std::fill(counts_, counts_ + kBands, 0);
        frames_ = 0;
        return 1;
      }
      default:
        return 0;
    }
  }

  static void ProcessAccumulating(AEffect*, float**, float**, VstInt32) {}

  static void ProcessReplacing(AEffect* e, float** In, float** Out, VstInt32 Frames) {
    Mend* m = Of(e);
    if (!In || !Out || Frames <= 0) return;
    std::lock_guard<std::mutex> g(m->lock_);
    for (VstInt32 done = 0; done < Frames;) {
      // Stops at the hop boundary: with 100 samples to go in the hop and 256 frames, the first
      // pass takes 100 and Hop runs before the rest.
      const int n = std::min<int>(Frames - done, H - m->pos_);
      for (int c = 0; c < 2; ++c) {
        Channel& ch = m->ch_[c];
        const float* in = In[c];
        float* out = Out[c];
        // Input is stored before output is written, so a channel may be processed in place. A null
        // input counts as silence.
        for (int i = 0; i < n; ++i) ch.inHop[m->pos_ + i] = in ? Finite(in[done + i]) : 0.0f;
        if (out) memcpy(out + done, ch.outHop + m->pos_, sizeof(float) * size_t(n));
      }
      m->pos_ += n;
      done += n;
      if (m->pos_ == H) {
        m->Hop();
        m->pos_ = 0;
      }
    }
  }

  void Hop() {
    const bool acquire = On(kMode);
    // Measuring takes precedence over denoising; in that mode the spectral stage only listens and
    // passes the sound on.
    const bool denoise = !acquire && On(kDenoiseOn) && hasProfile_;
    for (auto& ch : ch_) {
      TimeStages(ch);
      Spectral(ch, acquire, denoise);
      // ch.outHop now holds the cleaned hop; the raw ring gives the input it came from.
      memcpy(ch.raw + rawPos_, ch.inHop, sizeof ch.inHop);
      if (On(kNoiseOnly)) {
        // Start of the hop written kRawDelay samples earlier. It may cross the ring's end, so n
        // samples come from r and the rest from index 0.
        const int r = (rawPos_ + kRawLen - kRawDelay) % kRawLen, n = std::min(H, kRawLen - r);
        // The ring holds the input before any repair, so the difference also contains what the
        // declipper and declicker changed.
        for (int i = 0; i < n; ++i) ch.outHop[i] = ch.raw[r + i] - ch.outHop[i];
        for (int i = n; i < H; ++i) ch.outHop[i] = ch.raw[i - n] - ch.outHop[i];
      }
    }
    rawPos_ = (rawPos_ + H) % kRawLen;
    if (acquire) ++frames_;
  }

  // Declipper and declicker on the time buffer; the hop they finish lies
  // kLookAhead samples behind the newest input, in ch.work[kContext..].
  void TimeStages(Channel& ch) {
    memmove(ch.time, ch.time + H, sizeof(float) * (kTimeLen - H));
    memcpy(ch.time + kTimeLen - H, ch.inHop, sizeof(float) * H);
    // Repairs are made on a copy, so time keeps the plain input and the next hop repairs it afresh
    // with newer samples in view.
    memcpy(ch.work, ch.time, sizeof ch.work);
    if (On(kDeclipOn)) Declip(ch.work);
    if (On(kDeclickOn)) Declick(ch);
  }

  // Runs at or above the clip level (one sign) redrawn from their neighbours.
  void Declip(float* x) {
    // The default gives -0.9 dB, a level of about 0.90.
    const float level = std::pow(10.0f, ClipDb(param_[kDeclipLevel]) / 20.0f);
    // Starts at 2 because Redraw reads two samples before the run.
    for (int i = 2; i < kTimeLen - 2;) {
      if (std::fabs(x[i]) < level) {
        ++i;
        continue;
      }
      const bool up = x[i] > 0;
      int e = i;
      while (e + 1 < kTimeLen && std::fabs(x[e + 1]) >= level && (x[e + 1] > 0) == up) ++e;
      if (e + 2 < kTimeLen && e - i + 1 <= kMaxClipRun) Redraw(x, i, e);
      i = e + 1;
    }
  }

  // Outliers of the second-difference residual above the factor times its
  // robust deviation, in short runs, redrawn from their neighbours.
  void Declick(Channel& ch) {
    float* x = ch.work;
    float* r = ch.resid;
    r[0] = r[kTimeLen - 1] = 0;
    // Distance from the midpoint of the neighbours. A lone spike of 1 in silence gives 0.5, 1,
    // 0.5, so the samples beside it are redrawn too.
    for (int i = 1; i < kTimeLen - 1; ++i) r[i] = std::fabs(x[i] - 0.5f * (x[i - 1] + x[i + 1]));
    float sorted[kTimeLen];
    memcpy(sorted, r, sizeof sorted);
    // Only the middle element has to be in place; sorting a copy keeps r in time order for the
    // scan below.
    std::nth_element(sorted, sorted + kTimeLen / 2, sorted + kTimeLen);
    // 1.4826 times the median estimates the standard deviation of normally distributed data
    // without clicks pulling it up. A median of 0.001 and the default factor 3.25 give a limit of
    // 0.0048; a higher parameter means fewer repairs. The floor keeps a zero median from turning
    // the least deviation into a click.
    const float limit = std::max(ClickFactor(param_[kDeclickSens]) * 1.4826f * sorted[kTimeLen / 2], 1e-6f);
    for (int i = 2; i < kTimeLen - 2;) {
      if (r[i] <= limit) {
        ++i;
        continue;
      }
      int e = i;
      while (e + 1 < kTimeLen && r[e + 1] > limit) ++e;
      if (e + 2 < kTimeLen && e - i + 1 <= kMaxClickRun) Redraw(x, i, e);
      i = e + 1;
    }
  }

  void Spectral(Channel& ch, bool Acquire, bool Denoise) {
    memmove(ch.spec, ch.spec + H, sizeof(float) * (N - H));
    memcpy(ch.spec + N - H, ch.work + kContext, sizeof(float) * H);
    // Both branches share the same window product and scale, so switching denoising on or off
    // shifts neither level nor delay.
    if (!Acquire && !Denoise) {
      // Analysis and synthesis windows alone: the frame passes unchanged.
      for (int i = 0; i < N; ++i) ch.acc[i] += ch.spec[i] * window_[i] * window_[i] * synthScale_;
    } else {
      for (int i = 0; i < N; ++i) buf_[i] = ch.spec[i] * window_[i];
      fftwf_execute_dft_r2c(forward_, buf_, spectrum_);
      if (Acquire) {
        for (int k = 0; k < kBins; ++k) {
          const int b = BandOfBin(k);
          sums_[b] += double(Power(k));
          ++counts_[b];
        }
        for (int i = 0; i < N; ++i) ch.acc[i] += ch.spec[i] * window_[i] * window_[i] * synthScale_;
      } else {
        Attenuate(ch);
        // The inverse may overwrite spectrum_, which the next forward transform fills again.
        fftwf_execute_dft_c2r(inverse_, spectrum_, buf_);
        const float s = synthScale_ / N;
        for (int i = 0; i < N; ++i) ch.acc[i] += buf_[i] * window_[i] * s;
      }
    }
    // The first hop has now received its share from each frame covering it and is final.
    memcpy(ch.outHop, ch.acc, sizeof(float) * H);
    memmove(ch.acc, ch.acc + H, sizeof(float) * (N - H));
    memset(ch.acc + N - H, 0, sizeof(float) * H);
  }

  float Power(int k) const {
    const float re = spectrum_[k][0], im = spectrum_[k][1];
    return (re * re + im * im) * powerScale_;
  }

  // Gain in dB: the full reduction at or below profile + threshold, none
  // kKneeDb above it, linear in dB between; falling gains are smoothed.
  void Attenuate(Channel& ch) {
    const float thr = ThresholdDb(param_[kThreshold]);
    const float cut = ReductionDb(param_[kReduction]);
    float* p = ch.power;
    for (int k = 0; k < kBins; ++k) p[k] = kPowerSmooth * p[k] + (1.0f - kPowerSmooth) * Power(k);
    float* g = gainNow_;
    // Averaging over neighbouring bins steadies the level estimate. At both ends the edge bin
    // counts twice in place of the missing neighbour, so the division by three holds there too.
    g[0] = p[0] + p[0] + p[1];
    for (int k = 1; k < kBins - 1; ++k) g[k] = p[k - 1] + p[k] + p[k + 1];
    g[kBins - 1] = p[kBins - 2] + p[kBins - 1] + p[kBins - 1];
    // Levels are powers and gains are amplitudes: doubling a power is 3.01 dB, while 1 dB of gain
    // is 0.166 octave of amplitude.
    constexpr float kDbPerOctave = 3.0102999f, kOctavePerDb = 0.16609640f;
    const float slope = cut / kKneeDb;
    float* level = levelNow_;
    for (int b = 0; b < kBands; ++b)
      for (int j = 0; j < kBinsPerBand; ++j) level[b * kBinsPerBand + j] = profile_[b] + thr;
    // The bin at N / 2 falls outside the band loop and takes the last band's level, as in
    // BandOfBin.
    level[kBins - 1] = profile_[kBands - 1] + thr;
    for (int k = 0; k < kBins; ++k) {
      // Plain selects rather than std::min/max, so the loop vectorises.
      float mean = g[k] * (1.0f / 3.0f);
      // Keeps silence positive and normal, as FastLog2 requires.
      mean = mean > 1e-30f ? mean : 1e-30f;
      // With the default cut of 21.5 dB, a bin 6 dB above its level gets 6 x 21.5 / 12 - 21.5 =
      // -10.75 dB, a factor of about 0.29.
      float db = (kDbPerOctave * FastLog2(mean) - level[k]) * slope - cut;
      db = db > -cut ? db : -cut;
      db = db < 0.0f ? db : 0.0f;
      // The cut is at most 40 dB, so the exponent stays above -7, well inside the range of
      // FastExp2.
      g[k] = FastExp2(db * kOctavePerDb);
    }
    float* smooth = ch.gain;
    for (int k = 0; k < kBins; ++k) {
      // Rises act at once so that onsets are not dulled; falls go halfway per frame, from 1
      // towards 0.1 by way of 0.55 and 0.325.
      const float s = smooth[k], now = g[k], fall = kGainRelease * s + (1.0f - kGainRelease) * now;
      smooth[k] = now >= s ? now : fall;
    }
    for (int k = 0; k < kBins; ++k) {
      spectrum_[k][0] *= smooth[k];
      spectrum_[k][1] *= smooth[k];
    }
  }

  AEffect effect_;
  // Not recursive: FinishProfile and Hop expect the caller to hold it and must not take it
  // themselves.
  std::mutex lock_;
  float param_[kParamCount] = {0.5f, 0.5f, 0.1f, 0.25f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  Channel ch_[2];
  int pos_ = 0;
  int rawPos_ = 0;
  float window_[N];
  float powerScale_ = 0, synthScale_ = 0;
  float* buf_ = nullptr;
  fftwf_complex* spectrum_ = nullptr;
  fftwf_plan forward_ = nullptr, inverse_ = nullptr;
  // Scratch for Attenuate, without meaning between calls.
  float gainNow_[kBins];
  float levelNow_[kBins];
  float profile_[kBands] = {};
  bool hasProfile_ = false;
  double sums_[kBands] = {};
  long counts_[kBands] = {};
  long frames_ = 0;
};

// The host owns the result and ends it with effClose; when FFTW supplied no buffer or plan, the
// instance is discarded here.
AEffect* Create(audioMasterCallback Master) {
  Mend* m = new (std::nothrow) Mend(Master);
  if (!m) return nullptr;
  if (!m->Valid()) {
    delete m;
    return nullptr;
  }
  return m->Effect();
}

}  // namespace
}  // namespace noisemend

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback Master) {
  return noisemend::Create(Master);
}
// The older entry name.
extern "C" __attribute__((visibility("default"))) AEffect* NoiseMendMain(audioMasterCallback Master) __asm__("main");
// The asm label above gives this function the symbol main, a name C++ reserves for the program's
// own entry.
AEffect* NoiseMendMain(audioMasterCallback Master) { return noisemend::Create(Master); }
