/*
 * Wraps the real FFT of Intel IPP and builds a power spectrum from several window lengths on top
 * of it. TFFT::Init prepares a transform, and Forward and Inverse both go through Transform, which
 * creates missing buffers on first use. TFFTBank::Setup stacks transforms of falling order, and
 * SetWindow must follow it, since Setup discards the old levels with their windows. Analyze then
 * works from the shortest window in use to the longest, each level limiting the power of the next,
 * in scratch memory the caller provides with GetWorkSize bytes.
 */
#include "audio/dsp/DSP_FFT.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/SoundProcs.h"
#include "vcl/SysUtils.h"

// 1000 and 1024 give 10, 1025 gives 11, and anything up to 2 gives 1. The cap of 30 keeps the
// shift within a 32-bit integer.
Integer FFTOrderForSize(Integer N) {
  Integer order = 1;
  while (order < 30 && (1 << order) < N) ++order;
  return order;
}

namespace {

void FreeIPP(void*& P) {
  if (P && ippFree) ippFree(P);
  P = nullptr;
}

Integer RoundUp4(Integer Bytes) { return (Bytes + 3) & ~3; }

// Every entry a transform of the precision calls, its set-up included.
bool HaveFFTEntries(bool Single) {
  if (Single)
    return ippsFFTGetSize_R_32f && ippsFFTInit_R_32f && ippsFFTFwd_RToPack_32f && ippsFFTInv_PackToR_32f &&
           ippsFFTFwd_RToPack_32f_I && ippsFFTInv_PackToR_32f_I;
  return ippsFFTGetSize_R_64f && ippsFFTInit_R_64f && ippsFFTFwd_RToPack_64f && ippsFFTInv_PackToR_64f &&
         ippsFFTFwd_RToPack_64f_I && ippsFFTInv_PackToR_64f_I;
}

// The entries the bank's analysis calls besides the transform.
bool HaveBankEntries(bool FreqEstimate) {
  return ippsMul_32f && ippsZero_32f && ippsPowerSpectr_32fc && ippsMulC_32f_I && ippsCopy_32f &&
         (!FreqEstimate || (ippsCplxToReal_32fc && ippsAtan2_32f_A21));
}

}  // namespace

// ---- TFFT -------------------------------------------------------------------

TFFT::TFFT() { BindIPP(); }

// The qualified call frees only what this class owns; a derived level frees its window in its own
// destructor.
TFFT::~TFFT() { TFFT::FreeBuffers(); }

void TFFT::FreeBuffers() {
  FreeIPP(SpecMemory);
  // Spec refers to memory inside SpecMemory, so it is cleared and not freed separately.
  Spec = nullptr;
  FreeIPP(DataBuffer);
  FreeIPP(WorkBuffer);
}

bool TFFT::Init(Integer AOrder, Byte APrecision, Integer AHint, Integer AFlag) {
  // A wrong precision is refused before anything is released, so an existing transform stays
  // usable. Later failures leave the object without one.
  if (APrecision != 1 && APrecision != 2) return false;
  Hint = AHint;
  Flag = AFlag;
  // The call is virtual: on a bank level it drops the window too, so a new Init needs a new
  // SetWindow.
  FreeBuffers();
  // Without the library's FFT entries the object cannot transform.
  if (!ippMalloc || !ippFree || !HaveFFTEntries(APrecision == 1)) return false;
  int specSize = 0, initSize = 0, workSize = 0;
  const IppHintAlgorithm hint = (IppHintAlgorithm)AHint;
  IppStatus st = APrecision == 1 ? ippsFFTGetSize_R_32f(AOrder, AFlag, hint, &specSize, &initSize, &workSize)
                                 : ippsFFTGetSize_R_64f(AOrder, AFlag, hint, &specSize, &initSize, &workSize);
  if (st != ippStsNoErr) return false;
  SpecMemory = ippMalloc(specSize > 0 ? specSize : 1);
  void* init = initSize > 0 ? ippMalloc(initSize) : nullptr;
  if (!SpecMemory || (initSize > 0 && !init)) {
    FreeIPP(init);
    FreeIPP(SpecMemory);
    return false;
  }
  if (APrecision == 1) {
    IppsFFTSpec_R_32f* spec = nullptr;
    st = ippsFFTInit_R_32f(&spec, AOrder, AFlag, hint, (Ipp8u*)SpecMemory, (Ipp8u*)init);
    Spec = spec;
  } else {
    IppsFFTSpec_R_64f* spec = nullptr;
    st = ippsFFTInit_R_64f(&spec, AOrder, AFlag, hint, (Ipp8u*)SpecMemory, (Ipp8u*)init);
    Spec = spec;
  }
  // This buffer serves only the set-up call and is released whether or not that succeeded.
  FreeIPP(init);
  if (st != ippStsNoErr || !Spec) {
    Spec = nullptr;
    FreeIPP(SpecMemory);
    return false;
  }
  // Order and Precision are stored on success only; after a failure they keep their former values.
  Order = AOrder;
  Precision = APrecision;
  return true;
}

Integer TFFT::GetWorkSize() const {
  if (Precision != 1 && Precision != 2) return 0;
  if (!(Precision == 1 ? (void*)ippsFFTGetSize_R_32f : (void*)ippsFFTGetSize_R_64f)) return 0;
  int specSize = 0, initSize = 0, workSize = 0;
  const IppHintAlgorithm hint = (IppHintAlgorithm)Hint;
  const IppStatus st = Precision == 1 ? ippsFFTGetSize_R_32f(Order, Flag, hint, &specSize, &initSize, &workSize)
                                      : ippsFFTGetSize_R_64f(Order, Flag, hint, &specSize, &initSize, &workSize);
  return st == ippStsNoErr ? workSize : 0;
}

void* TFFT::GetDataBuffer() {
  if (!DataBuffer && Spec) {
    DataBuffer = ippMalloc(Size() * ValueBytes());
    if (!DataBuffer) throw EOutOfMemory("Out of memory");
  }
  return DataBuffer;
}

void* TFFT::GetWorkBuffer() {
  if (!WorkBuffer && Spec) {
    // A size of 0 is valid or means the query failed; the buffer then stays null and is passed on
    // as null.
    const Integer n = GetWorkSize();
    if (n > 0) {
      WorkBuffer = ippMalloc(n);
      if (!WorkBuffer) throw EOutOfMemory("Out of memory");
    }
  }
  return WorkBuffer;
}

bool TFFT::Transform(bool Fwd, const void* Src, void* Dst, void* Work) {
  if (!Spec || !HaveFFTEntries(Precision == 1)) return false;
  const void* src = Src ? Src : GetDataBuffer();
  void* dst = Dst ? Dst : GetDataBuffer();
  Ipp8u* work = (Ipp8u*)(Work ? Work : GetWorkBuffer());
  IppStatus st;
  if (Precision == 1) {
    const auto* spec = (const IppsFFTSpec_R_32f*)Spec;
    // The library has separate entries for in-place work. Passing null for both Src and Dst lands
    // here too, since both then become the data buffer.
    if (src == dst)
      st = Fwd ? ippsFFTFwd_RToPack_32f_I((Ipp32f*)dst, spec, work) : ippsFFTInv_PackToR_32f_I((Ipp32f*)dst, spec, work);
    else
      st = Fwd ? ippsFFTFwd_RToPack_32f((const Ipp32f*)src, (Ipp32f*)dst, spec, work)
               : ippsFFTInv_PackToR_32f((const Ipp32f*)src, (Ipp32f*)dst, spec, work);
  } else {
    const auto* spec = (const IppsFFTSpec_R_64f*)Spec;
    if (src == dst)
      st = Fwd ? ippsFFTFwd_RToPack_64f_I((Ipp64f*)dst, spec, work) : ippsFFTInv_PackToR_64f_I((Ipp64f*)dst, spec, work);
    else
      st = Fwd ? ippsFFTFwd_RToPack_64f((const Ipp64f*)src, (Ipp64f*)dst, spec, work)
               : ippsFFTInv_PackToR_64f((const Ipp64f*)src, (Ipp64f*)dst, spec, work);
  }
  return st == ippStsNoErr;
}

bool TFFT::Forward(const void* Src, void* Dst, void* Work) { return Transform(true, Src, Dst, Work); }

bool TFFT::Inverse(const void* Src, void* Dst, void* Work) { return Transform(false, Src, Dst, Work); }

// ---- TFFTBankFFT --------------------------------------------------------------

TFFTBankFFT::~TFFTBankFFT() { FreeWindow(); }

void TFFTBankFFT::FreeBuffers() {
  FreeWindow();
  TFFT::FreeBuffers();
}

void TFFTBankFFT::FreeWindow() {
  delete[] Window;
  Window = nullptr;
  WindowLength = -1;
  WindowRequest = -1;
}

// ---- TFFTBank -----------------------------------------------------------------

TFFTBank::~TFFTBank() { FreeLevels(); }

void TFFTBank::FreeLevels() {
  for (TFFTBankFFT* l : Levels) delete l;
  Levels.clear();
  DeepestLevel = -1;
}

bool TFFTBank::Setup(Integer MaxOrder, Integer MinOrder, Byte APrecision, Integer AHint, Integer AFlag) {
  FreeLevels();
  if (MaxOrder > 0) {
    // Every level keeps an order of at least 1.
    const Integer count = std::min(std::max(MaxOrder - MinOrder + 1, 1), MaxOrder);
    for (Integer i = 0; i < count; ++i) {
      auto* l = new TFFTBankFFT;
      l->Init(MaxOrder - i, APrecision, AHint, AFlag);
      // Init leaves Order unset when it fails, yet the bin counts depend on it. Setup still
      // returns true then; Analyze notices the missing Spec and delivers zeros.
      l->Order = MaxOrder - i;
      l->BinLimit = l->FullBins();
      Levels.push_back(l);
    }
    DeepestLevel = (Integer)Levels.size() - 1;
    Levels[0]->Hop = FreqEstimate ? 1 : 0;
  }
  return true;
}

void TFFTBank::SetWindow(Integer Length, Integer Kind, Double Param) {
  // Compares the length asked for, as the one in use may have been clamped. A new Kind or Param
  // with the same Length takes effect only after ClearWindows.
  if (Levels.empty() || Length == Levels[0]->WindowRequest) return;
  for (size_t i = 0; i < Levels.size(); ++i) {
    TFFTBankFFT& l = *Levels[i];
    // A window never exceeds its transform.
    const Integer n = std::clamp<Integer>(Length >> i, 2, l.Size());
    delete[] l.Window;
    l.Window = new Single[(size_t)n];
    const Double sum = FillWindow(l.Window, n, Kind, Param);
    l.WindowLength = n;
    l.WindowRequest = Length >> i;
    // Analyze multiplies this by the window length, so that noise reads the same at every level
    // whatever its window.
    l.WindowNorm = (Single)(1.0 / (sum * sum));
  }
}

void TFFTBank::ClearWindows() {
  for (TFFTBankFFT* l : Levels) l->FreeWindow();
}

void TFFTBank::SetBinLimits(Integer Bins, Single Factor) {
  for (TFFTBankFFT* l : Levels) {
    // Limits a level only while it is unlimited and Factor is above 3.5. With Bins 100 and Factor
    // 10, level 0 gets 100 and level 1 gets 50 at Factor 5; level 2, at 2.5, stays full. Use
    // ResetBinLimits before setting new limits.
    if (l->BinLimit == l->FullBins() && Factor > 3.5f) l->BinLimit = std::min(l->FullBins(), Bins);
    if (Bins > 0) Bins = (Bins + 1) / 2;
    Factor *= 0.5f;
  }
}

void TFFTBank::ResetBinLimits() {
  for (TFFTBankFFT* l : Levels) l->BinLimit = l->FullBins();
}

void TFFTBank::SetMaxWindowLength(Integer Length) {
  DeepestLevel = (Integer)Levels.size() - 1;
  for (size_t i = 0; i < Levels.size(); ++i)
    if (Levels[i]->WindowLength <= Length) {
      // Analyze uses level 0 up to this one. With windows of 2048, 1024, 512 and 256 and Length
      // 600 it is level 2; if none is short enough, the last level remains.
      DeepestLevel = (Integer)i;
      return;
    }
}

Integer TFFTBank::GetWorkSize() const {
  if (Levels.empty()) return 0;
  Integer work = 0;
  for (const TFFTBankFFT* l : Levels) work = std::max(work, l->GetWorkSize());
  const Integer f0 = RoundUp4(Levels[0]->Size() * Levels[0]->ValueBytes());
  // One area for the transform's own work, then four of level 0's size, in the layout Analyze sets
  // up; the two must change together. For 2048 single values with no larger work size that makes 5
  // * 8192 = 40960 bytes.
  return std::max(work, f0) + 4 * f0;
}

void TFFTBank::SetFrequencyEstimate(Integer Enable) {
  FreqEstimate = Enable;
  if (!Levels.empty()) Levels[0]->Hop = Enable ? 1 : 0;
}

void TFFTBank::AnalyzeFrame(TFFTBankFFT& L, const Single* Frame, Single* Power, Single* A, Single* B, void* C) {
  const Integer n = L.Size(), len = L.WindowLength, half = n / 2, m = half - 1;
  ippsMul_32f(L.Window, Frame, B, len);
  // A window shorter than the transform is padded with zeros, which also clears what an earlier
  // level left in B.
  if (n > len) ippsZero_32f(B + len, n - len);
  L.Forward(B, A, C);
  if (m > 0) ippsPowerSpectr_32fc((const Ipp32fc*)(A + 1), Power + 1, m);
  // The packed layout stores the first and last bins as lone real values at both ends, so they are
  // squared apart from the complex pairs. At order 1 there are no pairs and m is 0.
  Power[0] = A[0] * A[0];
  Power[half] = A[n - 1] * A[n - 1];
  ippsMulC_32f_I((Single)len * L.WindowNorm, Power, half + 1);
}

bool TFFTBank::Analyze(const Single* Input, Single* Output, void* Work) {
  if (Levels.empty()) return false;
  TFFTBankFFT& l0 = *Levels[0];
  const Integer n0 = l0.Size(), bins0 = n0 / 2 + 1;
  // The bank transforms single-precision frames through windows of its own.
  bool ready = HaveFFTEntries(true) && HaveBankEntries(FreqEstimate && l0.Hop > 0);
  for (Integer i = 0; i <= DeepestLevel; ++i)
    ready = ready && Levels[(size_t)i]->Window && Levels[(size_t)i]->Spec && Levels[(size_t)i]->Precision == 1;
  if (!ready) {
    // Uses memset because the library's own zeroing entry may be the one that is absent. The
    // result is false here as well, so false does not prove that a spectrum was computed.
    std::memset(Output, 0, (size_t)bins0 * sizeof(Single));
    return false;
  }
  const Integer l0Len = l0.WindowLength, c = l0Len / 2;

  // Silence: every magnitude at most 1e-6, compared on the bits.
  uint32_t limit;
  const Single tiny = 1e-6f;
  std::memcpy(&limit, &tiny, 4);
  bool silent = true;
  for (Integer i = 0; i < l0Len && silent; ++i) {
    uint32_t b;
    std::memcpy(&b, &Input[i], 4);
    // Without the sign bit, floats order like their bit patterns. Infinities and NaNs compare
    // above the limit and so count as sound.
    silent = (b & 0x7FFFFFFFu) <= limit;
  }
  if (silent) {
    ippsZero_32f(Output, bins0);
    return true;
  }

  const Integer f0 = RoundUp4(n0 * (Integer)sizeof(Single));
  Integer work = f0;
  for (const TFFTBankFFT* l : Levels) work = std::max(work, l->GetWorkSize());
  Byte* base = (Byte*)Work;
  void* C = base;
  Single* A = (Single*)(base + work);
  Single* B = (Single*)(base + work + f0);
  Single* P = (Single*)(base + work + 2 * f0);
  Single* D = (Single*)(base + work + 3 * f0);

  bool haveD = false;
  for (Integer i = DeepestLevel; i >= 0; --i) {
    TFFTBankFFT& l = *Levels[(size_t)i];
    // Centres each window on the middle of level 0's. With 2048 at level 0, a window of 512 starts
    // at 768.
    const Single* frame = Input + c - l.WindowLength / 2;
    Single* power = i == 0 ? Output : P;
    AnalyzeFrame(l, frame, power, A, B, C);
    const Integer bins = l.FullBins();
    if (haveD) {
      const Integer b = std::clamp(l.BinLimit, 0, bins);
      // A steady tone's scaled power grows with window length, so half the window reads half of
      // it: amplitude 1 gives about 256 at 1024 frames and 128 at 512. Doubling makes tones match
      // before the smaller value is kept. Bins from the limit upward take the shorter window's
      // power undoubled.
      ippsMulC_32f_I(2.0f, D, b);
      MinInPlace(D, power, b);
      if (bins > b) ippsCopy_32f(D + b, power + b, bins - b);
    }
    if (i > 0) {
      D[0] = power[0];
      // Spreads each bin over two of the next level, which has twice the resolution: bin 1 goes to
      // 1 and 2, bin 2 to 3 and 4. Five bins thus fill the nine of the next order.
      for (Integer k = 0; k < bins - 1; ++k) D[2 * k + 1] = D[2 * k + 2] = power[k + 1];
      haveD = true;
    }
    if (i == 0 && FreqEstimate && l.Hop > 0) {
      const Integer n = l.Size(), half = n / 2, m = half - 1;
      Single* est = Output + bins0;
      est[0] = 0;
      est[half] = (Single)half;
      if (m > 0) {
        // Phases of this frame (A still holds its transform) and of the frame Hop later.
        ippsCplxToReal_32fc((const Ipp32fc*)(A + 1), B, B + m, m);
        ippsAtan2_32f_A21(B + m, B, est + 1, m);
        // The first frame's phases are already in est, so A and B can be reused for the second
        // frame, and D too, as its limits were applied above.
        ippsMul_32f(l.Window, frame + l.Hop, B, l.WindowLength);
        if (n > l.WindowLength) ippsZero_32f(B + l.WindowLength, n - l.WindowLength);
        l.Forward(B, A, C);
        ippsCplxToReal_32fc((const Ipp32fc*)(A + 1), B, B + m, m);
        ippsAtan2_32f_A21(B + m, B, D, m);
        const double twoPi = 2.0 * std::numbers::pi;
        for (Integer k = 1; k <= m; ++k) {
          // The phase advance beyond that of the bin centre, in turns. For n 1024, Hop 1 and a
          // tone at 100.3 bins, bin 100 is left with 0.3 / 1024 turns, which scales back to 100.3.
          double d = ((double)D[k - 1] - (double)est[k] - twoPi * k * l.Hop / n) / twoPi;
          // Removes whole turns, since phases are known only up to a full circle; d ends within
          // half a turn of zero.
          d -= std::nearbyint(d);
          est[k] = (Single)(k + d * n / l.Hop);
        }
      }
    }
  }
  return false;
}
