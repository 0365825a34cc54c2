// The editor's four volume maps (panning, volume, stereo separation and an
// all-purpose map) drawn over the waveform, and their mixdown into the
// sample's audio.
#pragma once
#include "audio/dsp/DSP_MEnvelope.h"
#include "vcl/SysTypes.h"

class TWAVSample;

// A mapping curve whose rest level is the middle of its range.
class TVolMap : public TMMap {
 public:
  Integer Index = 0;  // place in the map set, 0..3
  TCustomMEnvelope* Create() const override { return new TVolMap; }
  double DefaultLevel() const override { return 0.5; }
};

const Integer VolMapCount = 4;
const Integer VolMapHeaderWord = 6;
// Map indexes; the selector's cell is the index + 1 (cell 0 edits the waveform).
const Integer vmPanning = 0, vmVolume = 1, vmSeparation = 2, vmAllPurpose = 3;

struct TVolMapInfo {
  const char* Hint;  // the selector cell's hint
  bool Bipolar;
  Cardinal GhostColour;  // drawn as a plain line behind the edited map
};
extern const TVolMapInfo VolMapInfo[VolMapCount];

class TEditVol : public TObject {
 public:
  TEditVol() = default;
  ~TEditVol() override { Clear(); }
  TEditVol(const TEditVol&) = delete;
  TEditVol& operator=(const TEditVol&) = delete;

  // Creates the four maps when they do not exist, at rest over Length.
  void Init(double Length);
  void Clear();
  bool Active() const { return !FMaps.empty(); }
  TVolMap* Map(Integer Index) const {
    return Index >= 0 && Index < (Integer)FMaps.size() ? FMaps[Index] : nullptr;
  }
  // Every map with bit i of Mask set: Length, then back to rest.
  void ResetMaps(Integer Mask, double Length);
  // Over the maps of Mask: 0 when one is off its rest level, else 1 when one
  // has other than two points, else 2.
  Integer GetState(Integer Mask) const;
  // Plain cursors of the three amp maps (panning, volume, separation).
  void StartRender(TMEnvCursor (&Cursors)[3]) const;
  // Multiplies the sample by the three amp maps; nothing while they rest.
  void Apply(TWAVSample* Sample) const;

 private:
  std::vector<TVolMap*> FMaps;
};
