/*
 * Drives one of two kinds of stretching engine through a common set of small wrappers.
 * CreateEngine must succeed before Process has anything to run; Process then alternates between
 * asking how many frames the engine wants, feeding them and collecting a block, and finally
 * flushes the engine. Input and output share the planar Buffers, so each round refills them before
 * the engine runs and copies the result out before the next.
 */
#include "audio/dsp/DSP_Stretching.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "audio/WAV.h"
#include "audio/dsp/ElastiqueAPI.h"
#include "foundation/AllTools.h"

// Both limits on Pitch hold at the end, and the product of the two factors stays within 0.1 to 10.
// Ratio 10 with Pitch 2 gives Pitch 1; Ratio 10 with Pitch 0.1 gives 0.25.
void ClampStretchFactors(Double& Ratio, Double& Pitch) {
  Ratio = std::clamp(Ratio, 0.1, 10.0);
  Pitch = std::clamp(Pitch, 0.1 / Ratio, 10.0 / Ratio);
  Pitch = std::clamp(Pitch, 0.25, 4.0);
}

Integer StretchModeCode(Integer ModeIndex) {
  static const Integer codes[10] = {-1, 0, 3, 0, -1, -1, 0, 2, 4, 5};
  return ModeIndex >= 0 && ModeIndex < 10 ? codes[ModeIndex] : -1;
}

TTimeStretcher::~TTimeStretcher() {
  DestroyEngines();
  if (Buffers.Left) FreePlanar(Buffers);
}

// The pointers are cleared because the other methods choose the engine by testing them, and
// CreateEngine relies on at most one being set.
void TTimeStretcher::DestroyEngines() {
  if (EngineV3) EngineV3->Destroy();
  if (EnginePro) EnginePro->Destroy();
  EngineV3 = nullptr;
  EnginePro = nullptr;
  ResetFloatUnits();
}

Integer TTimeStretcher::CreateEngine(Integer ABlockSize, Integer Channels, Integer ModeIndex, Double SampleRate) {
  DestroyEngines();
  const Integer code = StretchModeCode(ModeIndex);
  if (ModeIndex >= 6 && ModeIndex <= 9) EnginePro = CreateElastiquePro(ABlockSize, Channels, code, (Single)SampleRate);
  else EngineV3 = CreateElastiqueV3(ABlockSize, Channels, code, (Single)SampleRate, 0.1f);
  if (!EngineV3 && !EnginePro) return 1;
  BlockSize = ABlockSize;
  EnsureBuffers(ABlockSize);
  return 0;
}

Integer TTimeStretcher::SetFormantEnvelope(Integer Order, Double Factor) {
  Integer r = 0;
  if (EnginePro) {
    EnginePro->SetFormantFactor((Single)Factor);
    r = EnginePro->SetFormantOrder(Order);
  } else if (EngineV3) {
    EngineV3->SetFormantFactor((Single)Factor);
    r = EngineV3->SetFormantOrder(Order);
  }
  ResetFloatUnits();
  return r;
}

// Growing discards the contents, so call this before filling the buffers. The 1024 spare frames
// save reallocations when the demand varies a little.
void TTimeStretcher::EnsureBuffers(Integer N) {
  if (Capacity >= N) return;
  Capacity = N + 1024;
  if (Buffers.Left) FreePlanar(Buffers);
  AllocPlanar(Buffers, Capacity);
}

// Needs an existing engine, as do the three wrappers below: without EnginePro they use EngineV3
// unchecked. The cap at 10 matters for ratios from a control sample, which do not pass through
// ClampStretchFactors.
void TTimeStretcher::SetStretchPitch(Double Ratio, Double Pitch) {
  Single p = (Single)Pitch;
  if (EnginePro) EnginePro->SetStretchPitch((Single)std::min(Ratio, 10.0), p, 0);
  else EngineV3->SetStretchPitch((Single)Ratio, p, -1);
}

Integer TTimeStretcher::FramesNeeded() { return EnginePro ? EnginePro->FramesNeeded() : EngineV3->FramesNeeded(); }

void TTimeStretcher::ProcessBlock(Integer Frames) {
  Single* ch[2] = {Buffers.Left, Buffers.Right};
  if (EnginePro) EnginePro->Process(ch, Frames, ch);
  else EngineV3->Process(ch, Frames, ch);
}

Integer TTimeStretcher::Flush() {
  Single* ch[2] = {Buffers.Left, Buffers.Right};
  return EnginePro ? EnginePro->Flush(ch) : EngineV3->Flush(ch);
}

void TTimeStretcher::ReportProgress(Integer Produced) {
  if (!ThreadProgressEvent) return;
  const Integer at = Produced + ProgressOffset;
  // Limits the event to about one per 8192 frames: a report at 1024 sets the mark to 9216.
  // ProgressOffset lets several Process calls count towards one total.
  if (at <= NextProgressMark) return;
  ThreadProgressEvent(this, std::min(ProgressTotal, at), ProgressTotal);
  NextProgressMark = at + 8192;
}

void TTimeStretcher::Process(const void* Source, Single* Destination, bool SourceIsFloat, Integer Channels,
                             Double Pitch, Integer OutFrames, Integer InFrames) {
  Integer produced = 0;
  if ((EngineV3 || EnginePro) && OutFrames > 0) {
    const bool stereo = Channels == 2;
    try {
      // An engine that has already run still holds the previous signal and is reset first.
      if (Started) {
        if (EnginePro) EnginePro->Reset();
        else EngineV3->Reset();
      }
      Started = true;
      Double ratio = InFrames > 0 ? (Double)OutFrames / InFrames : 10.0;
      ClampStretchFactors(ratio, Pitch);
      if (!ControlSample) SetStretchPitch(ratio, Pitch);
      Integer consumed = 0;
      enum { sFeeding, sFlushing, sFinished } state = sFeeding;
      while (state != sFinished) {
        Integer d;
        if (state == sFeeding) {
          if (ControlSample && ControlSample->Length > 0) {
            const Integer last = ControlSample->Length - 1;
            // One control value per output block: with blocks of 512 and 1500 frames produced,
            // 2.93 rounds to index 3. Past its end the last value holds.
            const Integer index = std::clamp((Integer)std::lround((double)produced / BlockSize), 0, last);
            Double r = ControlSample->GetValue(index, 0);
            const Double p = ControlSample->Channels > 1 ? ControlSample->GetValue(index, 1) : Pitch;
            if (EngineV3) {
              const bool on = r > 6.0;
              // The transient mode is sent only when the ratio crosses 6, not for every block.
              if (on != FTransients) {
                EngineV3->SetTransientMode(on ? -1 : 0, 0);
                FTransients = on;
              }
            }
            SetStretchPitch(r, p);
          }
          const Integer needed = std::max(FramesNeeded(), 0);
          // The same buffers take the input and then receive up to BlockSize frames of output, so
          // they must fit the larger of the two.
          EnsureBuffers(std::max(needed, BlockSize));
          // Zeroed first, so that the last, partly filled request is padded with silence.
          std::fill(Buffers.Left, Buffers.Left + needed, 0.0f);
          if (stereo) std::fill(Buffers.Right, Buffers.Right + needed, 0.0f);
          const Integer g = std::min(needed, InFrames - consumed);
          if (g > 0) {
            if (SourceIsFloat) {
              const Single* s = static_cast<const Single*>(Source) + (intptr_t)consumed * Channels;
              if (stereo) StereoToPlanar(s, Buffers, g);
              else std::memcpy(Buffers.Left, s, sizeof(Single) * (size_t)g);
            } else {
              const int16_t* s = static_cast<const int16_t*>(Source) + (intptr_t)consumed * Channels;
              if (stereo) Int16StereoToPlanar(s, Buffers, g, 1.0f / 32768);
              else Int16ToFloat(s, Buffers.Left, g, 1.0f / 32768);
            }
            consumed += g;
          }
          // The state changes before the engine runs, so the final padded input is still processed
          // and flushing starts in the next round.
          if (consumed >= InFrames) state = sFlushing;
          ProcessBlock(needed);
          d = BlockSize;
        } else {
          // Flushing repeats until the engine has nothing left or the output is full.
          d = Flush();
          if (d > 0) d = std::min(d, BlockSize);
          else state = sFinished;
        }
        d = std::min(d, OutFrames - produced);
        if (d > 0) {
          Single* out = Destination + (intptr_t)produced * Channels;
          if (stereo) PlanarToStereo(out, Buffers, d);
          else std::memcpy(out, Buffers.Left, sizeof(Single) * (size_t)d);
          produced += d;
          if (produced >= OutFrames) state = sFinished;
          ReportProgress(produced);
        }
      }
    } catch (const std::exception&) {
    }
    ResetFloatUnits();
  }
  // Covers a missing engine, an exception and an engine that runs dry early. With 900 of 1000
  // stereo frames produced, floats 1800 to 1999 are cleared.
  if (produced < OutFrames)
    std::fill(Destination + (intptr_t)produced * Channels, Destination + (intptr_t)OutFrames * Channels, 0.0f);
}
