// Waveform and spectrum views of a sample: peak columns, a resampled line,
// sample dots and a multi-resolution spectrogram, drawn into a given raster
// surface.
#pragma once
#include <atomic>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_FFT.h"
#include "audio/dsp/DSP_Resample.h"
#include "audio/dsp/SoundProcs_Renderer.h"
#include "foundation/QuickThreads.h"
#include "graphics/DIBmp.h"
#include "ui/QuickControls.h"

// The spectrum gradients of a data folder: the names (without extension,
// sorted) of the ".bmp" files in its "Spectrum gradients" folder.
std::vector<String> ListSpectrumGradients(const String& DataFolder);
// The file of gradient Name in DataFolder; empty when Name is no plain file
// name (a folder part, "." or ".."), so that a setting cannot steer the path.
String SpectrumGradientFile(const String& DataFolder, const String& Name);

// Pixels of the region colours by colour index (0 is also the selection).
extern const uint32_t WAVScopeRegionColors[8];

class TCustomWAVScope : public TQuickGraphicControl {
 public:
  explicit TCustomWAVScope(TComponent* AOwner);
  ~TCustomWAVScope() override;

  TNotifyEvent OnPaint;
  TWAVSample* Sample = nullptr;  // not owned
  TColor BackColor = 0;
  TColor CenterColor = 0x808080;
  TColor LineColor = 0xFFFFFF;
  TColor LineColorCopy = 0xFFFFFF;
  TColor LineColor_Right = 0xFFFFFF;
  TColor LineColorRightCopy = 0xFFFFFF;

  virtual void SetLineColor(TColor Value);
  virtual void SetSize(Integer AWidth, Integer AHeight);
  virtual void DetachSample(bool DoRefresh);
  virtual void Render(TDIB* /*Surface*/) {}

  void Refresh(bool DoInvalidate);
  void Paint() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void Dispatch(TMessage& Message) override;

  void DrawRegions(TDIB* Surface, const TRect& R);
  static void DrawFlag(TDIB* Surface, Integer X, Integer Alpha, uint32_t Colour, Integer Size, Integer Top);

 protected:
  // The resize notification.
  virtual void Resized();
};

struct TSpecLineProp {
  Integer FirstBin;
  Integer LastBin;
  Integer WholeBins;
  Single FirstWeight;
  Single LastWeight;
  Single MiddleWeight;
  Single UpperEdge;
};

struct TColParams {
  Single* Buffer1 = nullptr;
  Single* Buffer2 = nullptr;
  Single* Buffer3 = nullptr;  // followed by the FFT work memory
  TMappedWindow View;
};

struct TBandSharedParams {
  std::atomic<Integer> Remaining{0};
  std::vector<TColParams> Cols;
  TDIB* Target = nullptr;
  std::vector<Integer> Offsets;
  Integer FirstRow = 0, LastRow = 0, TopRow = 0;
  Integer Levels = 0;
  Integer Columns = 0;
  Integer FirstX = 0;
  Integer ColumnOffset = 0;
  Double FramesPerColumn = 0;
  Single PowerScale = 0;
  Single LevelScale = 0;
  Byte HasGradient = 0;
  Byte Silence = 0;
};

class THQWAVScope : public TCustomWAVScope {
 public:
  explicit THQWAVScope(TComponent* AOwner);
  ~THQWAVScope() override;

  Integer ViewMode = 0;  // 0 waveform, 1 spectrum
  uint32_t LinePixel = 0xFFFFFFFF;
  Byte ScopeFlags = 0;  // bit 0: threaded spectrum
  TResampler* Resampler = nullptr;
  Integer WaveAlpha = 256;
  Byte Weighting = 0;
  Byte Reassign = 0;
  Integer RequestedFFTSize = 0;
  Integer RequestedShortest = 0;
  Integer SpanLimit = 1024;
  Integer FFTSize = 0;
  Single LevelRange = 96.0f;
  Single* WeightCurve = nullptr;
  std::vector<TSpecLineProp> Bands;
  const TLogScale* FrequencyMap = nullptr;  // not owned
  TBandSharedParams* BandJob = nullptr;
  IThreadBank* Bank = nullptr;
  TThreadBankJob* Job = nullptr;
  Single VerticalZoom = 1.0f;
  Byte ColumnCurve = 1;
  Integer OverviewBlock = -96;
  Byte Fancy = 0;
  TFFTBank* FFTBank = nullptr;
  std::vector<uint32_t> Gradient;

  void SetLineColor(TColor Value) override;
  void SetViewMode(Integer Mode);
  // Bit 0: the spectrum runs on the thread bank (its job taken with the
  // first spectrum drawn, so no worker starts before one is needed).
  void SetThreaded(Byte Flags);
  void Render(TDIB* Surface) override;

  void DrawWaveform(TDIB* Surface, const TRect& Rect, uint32_t Colour);
  void DrawPeaks(TDIB* Surface, uint32_t Colour, Integer X0, Double F, Integer Centre, Integer HalfHeight,
                 Integer Alpha, Integer Channel);
  void DrawWaveLine(TDIB* Surface, uint32_t Colour, Integer X0, Double F, Integer Centre, Integer HalfHeight,
                    Integer Alpha, Integer Channel);
  void DrawSampleDots(TDIB* Surface, uint32_t Colour, Integer X0, Double F, Integer Centre, Integer HalfHeight,
                      Single Radius, Single Alpha, Integer Channel);
  void DrawSpectrum(TDIB* Surface, Integer Top, Integer Rows, Double F, Integer X0);

  void SetFFTSize(Integer Size, Integer Shortest);
  void SetFFTOrder(Integer Order) { SetFFTSize(1 << std::clamp<Integer>(Order - 1, 0, 30), 0); }
  void SetBandLayout(Integer Rows, const Single* Positions);
  void SetFrequencyMap(Integer Rows, const TLogScale* Map);
  // False (the old gradient kept) when the file fails to load; Error then
  // holds the reason.
  bool LoadGradient(const String& FileName, String* Error = nullptr);
  // Loads gradient Name of DataFolder when its file exists; false (the old
  // gradient kept) when it does not or fails to load.
  bool ChooseGradient(const String& DataFolder, const String& Name, String* Error = nullptr);

  Integer SpectrumWorker(TThreadBankSlot* Slot);
  void RenderSpectrumColumn(Integer Index, Integer Slot);

 protected:
  void Resized() override;

 private:
  void ConfigureFFT(Integer WindowLength, Integer Longest);
  bool AllocColumnBuffers(TColParams& P);
  void FreeColumnBuffers(TColParams& P);
  bool AnalyseWindow(Integer Centre, Single* Out, TMappedWindow& View, Single* In, void* Work);
  void DepositBin(Single* Rows, Single Power, Single Frac);
  Integer ColumnBufferFloats() const;
};
