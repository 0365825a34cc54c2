// Running maximum of the magnitudes of the last N values of a signal, for
// envelope analysis with look-ahead (the caller shifts the result back by N).
#pragma once
#include <vector>
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"

class TBaseLookahead : public TObject {
 public:
  virtual void Reset() = 0;
  virtual void SetWindow(Integer N) = 0;
  virtual void ProcessMono(const Single* Source, Single* Dest, Integer Count) = 0;
  // Source holds Count interleaved stereo frames; Dest gets Count values.
  virtual void ProcessStereo(const Single* Source, Single* Dest, Integer Count) = 0;

  Integer Window() const { return FWindow; }

 protected:
  Integer FWindow = 0;
  Integer FWriteIndex = 0;
  Single* FHistory = nullptr;
};

// Two levels: blocks of B ≈ √N / 2 values keep their maxima, so each value
// costs one scan of the block in progress plus, once per block, a scan of
// the block maxima.
class TPeakLookahead : public TBaseLookahead {
 public:
  TPeakLookahead() { SetWindow(0); }
  void Reset() override;
  void SetWindow(Integer N) override;
  void ProcessMono(const Single* Source, Single* Dest, Integer Count) override;
  void ProcessStereo(const Single* Source, Single* Dest, Integer Count) override;

  Integer BlockSize() const { return FBlockSize; }

 private:
  void Run(Single* Values, Integer Count);

  std::vector<Single> FStore;  // history, then the block maxima
  Single* FBlockMax = nullptr;
  Integer FCapacity = 0;
  Integer FBlockCount = 0;
  Integer FBlockSize = 1, FShift = 0;
  Integer FBlockMask = 0, FAlignMask = -1;
  Integer FBlockStart = 0, FScanStart = 0, FScanGroups = 0;
  Single FBlockPeak = 0, FFinishedPeak = 0;
};
