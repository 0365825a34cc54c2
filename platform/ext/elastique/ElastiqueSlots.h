// Operation tables of the time-stretching library's objects, shared by the
// binding and the library's stand-in. Each object is a class whose virtual
// functions are its table in slot order (no virtual destructor, so slot 0
// is the first operation); every operation takes the object first.
// Reserved slots answer 0.
#pragma once
#include "vcl/SysTypes.h"

// The library's API object (handed out with its module).
class IElastiqueApi {
 public:
  virtual Integer Reserved0() = 0;                            // 0
  virtual Integer Reserved1() = 0;                            // 1
  virtual Integer Reserved2() = 0;                            // 2
  virtual Integer SetOption(Integer Option, Integer Value) = 0;  // 3
  virtual Integer Reserved4() = 0;                            // 4
  virtual Integer Prepare() = 0;                              // 5

 protected:
  ~IElastiqueApi() = default;
};

// Stretching engine of the first kind ("ElProV3_CreateInstance").
// Process takes exactly FramesNeeded frames from In and writes BlockFrames
// frames to Out (In and Out may be the same buffers). Flush writes at most
// BlockFrames frames a call and answers 0 or less once drained.
class IElastiqueV3 {
 public:
  virtual void Destroy() = 0;                                           // 0
  virtual Integer Reserved1() = 0;                                      // 1
  virtual Integer Reserved2() = 0;                                      // 2
  virtual Integer Process(Single* const* In, Integer Frames, Single* const* Out) = 0;  // 3
  virtual Integer Reserved4() = 0;                                      // 4
  virtual Integer FramesNeeded() = 0;                                   // 5
  virtual Integer Reserved6() = 0;                                      // 6
  virtual Integer Reserved7() = 0;                                      // 7
  // Ratio: output length / input length; Pitch receives the factor used.
  virtual Integer SetStretchPitch(Single Ratio, Single& Pitch, Integer Flag) = 0;  // 8
  virtual Integer SetFormantFactor(Single Factor) = 0;                  // 9
  virtual Integer SetFormantOrder(Integer Order) = 0;                   // 10
  virtual Integer Reset() = 0;                                          // 11
  virtual Integer Flush(Single* const* Out) = 0;                        // 12
  virtual Integer Reserved13() = 0;                                     // 13
  virtual Integer Reserved14() = 0;                                     // 14
  virtual Integer Reserved15() = 0;                                     // 15
  virtual Integer SetTransientMode(Integer On, Integer Unused) = 0;     // 16

 protected:
  ~IElastiqueV3() = default;
};

// Stretching engine of the second kind ("ElPro_CreateInstance"); the same
// operations in other slots.
class IElastiquePro {
 public:
  virtual void Destroy() = 0;                                           // 0
  virtual Integer Process(Single* const* In, Integer Frames, Single* const* Out) = 0;  // 1
  virtual Integer Reserved2() = 0;                                      // 2
  virtual Integer FramesNeeded() = 0;                                   // 3
  virtual Integer Reserved4() = 0;                                      // 4
  virtual Integer Reserved5() = 0;                                      // 5
  virtual Integer Reset() = 0;                                          // 6
  virtual Integer Flush(Single* const* Out) = 0;                        // 7
  virtual Integer Reserved8() = 0;                                      // 8
  virtual Integer Reserved9() = 0;                                      // 9
  virtual Integer SetFormantFactor(Single Factor) = 0;                  // 10
  virtual Integer SetFormantOrder(Integer Order) = 0;                   // 11
  virtual Integer Reserved12() = 0;                                     // 12
  virtual Integer Reserved13() = 0;                                     // 13
  virtual Integer Reserved14() = 0;                                     // 14
  virtual Integer Reserved15() = 0;                                     // 15
  virtual Integer Reserved16() = 0;                                     // 16
  virtual Integer SetStretchPitch(Single Ratio, Single& Pitch, Integer Flag) = 0;  // 17

 protected:
  ~IElastiquePro() = default;
};

// Whoever creates a resample source feeds it through slot 0: Count planar
// float frames from Position on, one buffer per channel.
class TElastiqueResampleSourceInputProvider {
 public:
  virtual void ProvideInput(Int64 Position, Integer Count, Single* const* ChannelBuffers) = 0;  // 0

 protected:
  ~TElastiqueResampleSourceInputProvider() = default;
};

class IElastiqueResampleSource {
 public:
  virtual void Release() = 0;                                           // 0
  virtual Integer Reserved1() = 0;                                      // 1
  virtual Integer Reserved2() = 0;                                      // 2
  virtual void MoveTo(Double Position) = 0;                             // 3
  // Renders Count planar frames and answers the new source position.
  virtual Double Render(Single* const* ChannelBuffers, Integer Count) = 0;  // 4

 protected:
  ~IElastiqueResampleSource() = default;
};

// Tempo analyser ("Auftakt_CreateInstance").
struct TAuftaktOnset {  // 16 bytes, frame first
  Integer Frame;
  Single Strength;
  Integer Reserved[2];
};
static_assert(sizeof(TAuftaktOnset) == 16);

struct TAuftaktBeat {
  Integer Frame;
  Single Bpm;  // local tempo
};

class IAuftakt {
 public:
  virtual void Destroy() = 0;                                           // 0
  virtual Integer Reserved1() = 0;                                      // 1
  virtual Integer Process(Single* const* Channels, Integer Frames) = 0;  // 2
  virtual Integer Finish(Integer Unused) = 0;                           // 3
  virtual Integer HasFirstEstimate() = 0;                               // 4
  virtual Double FirstEstimate() = 0;                                   // 5
  virtual Integer GetOnsets(TAuftaktOnset*& List, Integer& Count, Integer& R1, Integer& R2, Integer& R3) = 0;  // 6
  virtual Integer Reserved7() = 0;                                      // 7
  virtual Integer Reserved8() = 0;                                      // 8
  virtual Integer Reserved9() = 0;                                      // 9
  virtual Integer ComputeBeatGrid(Single A, Integer B, Integer C, Integer D) = 0;  // 10
  virtual Integer BeatCount() = 0;                                      // 11
  virtual Integer Reserved12() = 0;                                     // 12
  virtual Integer FirstDownbeat(Integer BeatsPerBar) = 0;               // 13
  virtual Integer GetBeat(TAuftaktBeat& Beat, Integer Index) = 0;       // 14

 protected:
  ~IAuftakt() = default;
};

// Pitch analyser ("SolPitchAn_CreatePitchMarks", "SolPitchAn_CreateInstance").
struct TPitchSegment {  // 28 bytes
  Single Pitch;         // MIDI note number with fraction (440 Hz = 69)
  Single Stability;     // spread of the pitch inside the segment, semitones
  Integer Rank;         // longer stable notes rank higher
  Integer StartFrame;
  Integer EndFrame;
  Single Confidence;
  Integer Reserved;
};
static_assert(sizeof(TPitchSegment) == 28);

class ISolPitchMarks {
 public:
  virtual void Destroy() = 0;                                           // 0
  virtual Integer Reserved1() = 0;                                      // 1
  virtual Integer Reserved2() = 0;                                      // 2
  virtual Integer SetBlockSize(Integer Frames) = 0;                     // 3

 protected:
  ~ISolPitchMarks() = default;
};

class ISolPitchAnalyser {
 public:
  virtual void Destroy() = 0;                                           // 0
  virtual Integer Process(Single* const* Channels, Integer Frames) = 0;  // 1
  virtual Integer Reserved2() = 0;                                      // 2
  virtual Integer Reserved3() = 0;                                      // 3
  virtual Integer Analyse() = 0;                                        // 4: 0 on success
  virtual Integer GetSegments(TPitchSegment*& List) = 0;                // 5: the count
  virtual Integer Reserved6() = 0;                                      // 6
  virtual Integer Reserved7() = 0;                                      // 7
  virtual Integer Reserved8() = 0;                                      // 8
  virtual Single ReferenceOffset() = 0;                                 // 9: semitones

 protected:
  ~ISolPitchAnalyser() = default;
};

// The exported creators.
typedef IElastiquePro* (*TElProCreateInstance)(Integer BlockFrames, Integer Channels, Single Rate, Integer Mode);
typedef IElastiqueV3* (*TElProV3CreateInstance)(Integer BlockFrames, Integer Channels, Single Rate, Integer Mode,
                                                Single Reserved);
typedef IElastiqueResampleSource* (*TElResampleSourceCreateInstance)(TElastiqueResampleSourceInputProvider* Provider,
                                                                     Integer Channels, Single InRate, Single OutRate,
                                                                     Integer C, Single F, Integer G, Integer H);
typedef IAuftakt* (*TAuftaktCreateInstance)(Integer Rate, Integer Channels);
typedef ISolPitchMarks* (*TSolPitchAnCreatePitchMarks)();
typedef ISolPitchAnalyser* (*TSolPitchAnCreateInstance)(ISolPitchMarks* Marks, Single Rate, Integer Channels);
// The stand-in's own entry: the API object handed out with the module.
typedef IElastiqueApi* (*TElastiqueGetApi)();
