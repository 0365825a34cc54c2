// Front end to the time-stretching library's engines: one engine fed a block
// of frames, collecting a given number of output frames stretched by the
// ratio of output to input length and pitch-shifted by a factor; optionally
// a control sample gives ratio and pitch per engine block.
#pragma once
#include "ext/elastique/ElastiqueSlots.h"
#include "audio/dsp/SoundProcs.h"
#include "vcl/SysObject.h"

class TWAVSample;

// Ratio into 0.1 .. 10; then Pitch into 0.1 / Ratio .. 10 / Ratio and 0.25 .. 4.
void ClampStretchFactors(Double& Ratio, Double& Pitch);

class TTimeStretcher : public TObject {
 public:
  TTimeStretcher() = default;
  ~TTimeStretcher() override;
  TTimeStretcher(const TTimeStretcher&) = delete;
  TTimeStretcher& operator=(const TTimeStretcher&) = delete;

  // Mode indexes 6..9 make the second kind of engine, every other the
  // first. 1 when no engine could be made (library missing), 0 on success.
  Integer CreateEngine(Integer BlockSize, Integer Channels, Integer ModeIndex, Double SampleRate);
  // The engine's answer to the order.
  Integer SetFormantEnvelope(Integer Order, Double Factor);
  // InFrames interleaved frames of 16-bit integers or floats into OutFrames
  // interleaved float frames; what the engine does not deliver is zeroed.
  void Process(const void* Source, Single* Destination, bool SourceIsFloat, Integer Channels, Double Pitch,
               Integer OutFrames, Integer InFrames);

  IElastiqueV3* EngineV3 = nullptr;
  IElastiquePro* EnginePro = nullptr;
  Integer BlockSize = 0;
  bool Started = false;
  TPlanarStereo Buffers = {nullptr, nullptr};
  Integer Capacity = 0;
  Integer ProgressOffset = 0;
  Integer ProgressTotal = 0;
  Integer NextProgressMark = -1;
  TWAVSample* ControlSample = nullptr;  // channel 0 ratio, channel 1 pitch, one value per block

 private:
  void EnsureBuffers(Integer N);
  void SetStretchPitch(Double Ratio, Double Pitch);
  Integer FramesNeeded();
  void ProcessBlock(Integer Frames);
  Integer Flush();
  void DestroyEngines();
  void ReportProgress(Integer Produced);
  bool FTransients = false;
};

// Mode index to the engine's mode code.
Integer StretchModeCode(Integer ModeIndex);
