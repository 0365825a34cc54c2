// The real-input FFT of the vector-math library in a small object that owns
// its transform set-up record and buffers, and the multi-resolution power spectrum
// built on a stack of such transforms.
#pragma once
#include <vector>
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"

// The smallest order of at least 1 with 2^order >= N.
Integer FFTOrderForSize(Integer N);

class TFFT : public TObject {
 public:
  TFFT();
  ~TFFT() override;
  TFFT(const TFFT&) = delete;
  TFFT& operator=(const TFFT&) = delete;

  Integer Order = 0;
  Byte Precision = 0;  // 1 single, 2 double
  void* DataBuffer = nullptr;
  void* Spec = nullptr;
  void* WorkBuffer = nullptr;
  Integer Hint = 0;  // 0 none, 1 fast, 2 accurate
  Integer Flag = 0;  // 1 divide forward by N, 2 inverse by N, 4 both by sqrt N, 8 neither
  void* SpecMemory = nullptr;

  virtual void FreeBuffers();

  // False for a precision other than 1 or 2 or when the library refuses.
  bool Init(Integer AOrder, Byte APrecision, Integer AHint, Integer AFlag);
  // Real values to the packed layout R0, R1, I1, ..., R(N/2) and back. A nil
  // Src or Dst is the data buffer, a nil Work the work buffer; Src == Dst
  // transforms in place. False when the object is not initialised.
  bool Forward(const void* Src, void* Dst, void* Work);
  bool Inverse(const void* Src, void* Dst, void* Work);
  Integer GetWorkSize() const;
  Integer Size() const { return 1 << Order; }
  Integer ValueBytes() const { return Precision == 2 ? 8 : 4; }
  void* GetDataBuffer();
  void* GetWorkBuffer();

 private:
  bool Transform(bool Fwd, const void* Src, void* Dst, void* Work);
};

// One level of the bank.
class TFFTBankFFT : public TFFT {
 public:
  Single* Window = nullptr;
  Integer WindowLength = -1;
  Integer WindowRequest = -1;  // the length asked for; WindowLength is held to the transform
  Single WindowNorm = 0;  // 1 / (sum of the window)^2
  Integer BinLimit = 0;   // bins it contributes itself
  Integer Hop = 0;        // second-frame distance of the frequency estimate

  ~TFFTBankFFT() override;
  void FreeBuffers() override;
  void FreeWindow();
  Integer FullBins() const { return (1 << (Order - 1)) + 1; }
};

class TFFTBank : public TObject {
 public:
  TFFTBank() = default;
  ~TFFTBank() override;
  TFFTBank(const TFFTBank&) = delete;
  TFFTBank& operator=(const TFFTBank&) = delete;

  std::vector<TFFTBankFFT*> Levels;
  Integer DeepestLevel = -1;
  Integer FreqEstimate = 0;

  bool Setup(Integer MaxOrder, Integer MinOrder, Byte APrecision, Integer AHint, Integer AFlag);
  void SetWindow(Integer Length, Integer Kind, Double Param);
  void ClearWindows();
  void SetBinLimits(Integer Bins, Single Factor);
  void ResetBinLimits();
  void SetMaxWindowLength(Integer Length);
  Integer GetWorkSize() const;
  // Input holds level 0's window length (plus the hop with the frequency
  // estimate) of values; Output N0/2 + 1 powers, then with the estimate
  // N0/2 + 1 frequencies in bins. True when the input was silent.
  bool Analyze(const Single* Input, Single* Output, void* Work);
  void SetFrequencyEstimate(Integer Enable);

 private:
  void FreeLevels();
  void AnalyzeFrame(TFFTBankFFT& L, const Single* Frame, Single* Power, Single* A, Single* B, void* C);
};
