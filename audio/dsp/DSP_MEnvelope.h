// The multi-point envelope (TCustomMEnvelope): points with a time step from
// their predecessor, a level, a curve kind and a tension; a loop and two
// more marked points; evaluated by cursors that walk through time; saved in
// a versioned binary stream. TMMap is the mapping curve built on it.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <vector>
#include "vcl/Stream.h"
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"

// One point; the first 16 bytes are stored, the rest is derived by Recalculate.
struct TMEnvPoint {
  Single Delta = 0;    // time from the previous point (the first: its time)
  Single Level = 0;    // value, normally 0..1
  Single Tension = 0;  // -1..1, shapes the segment that ends here
  Byte Kind = 0;       // curve kind 0..12; 255 marks the point for deletion
  Byte PointFlag = 0;  // step count for the stateful cursor's stepping
  Byte Reserved = 0;
  Byte Direction = 0;  // 0 tension 0, 1 positive, 255 negative, 2 straight line
  Single ShapeA = 0;
  Single ShapeB = 0;
  Single ShapeC = 0;
  Single Progress = 0;  // position of the point within its section, 0..1
};
static_assert(sizeof(TMEnvPoint) == 32, "TMEnvPoint is 32 bytes");

typedef std::vector<TMEnvPoint> TMEnvPoints;

class TWAVSample;

const Byte EnvKindDeleted = 255;
const Byte EnvDirectionStraight = 2;
const double EnvNoLength = 2147483647.0;  // Length meaning "no limit"

// Options bits.
const Byte envLoopAllowed = 4;
const Byte envKeepMark = 8;
const Byte envKeepFlags = 16;
const Byte envReleaseFull = 128;

// The evaluation cursor; owned by the caller, one per evaluation.
struct TMEnvCursor {
  Integer State = 0;    // 1 first section, 3 second, 5 release pending, 6 released, 9 finished
  Integer Index = 0;    // point at which the current segment ends
  Integer Section = 0;  // section whose time multiplier applies (1, 3, 4, 6)
  double Pos = 0;       // position 0..1 within the segment
  double Rate = 0;      // position increase per unit of time
  Single StartLevel = 0;
  Single DeltaLevel = 0;
  Single Offset = 0;         // level offset applied through GetPointValue
  Single Value = 0;          // current value (minus the centre)
  Single SustainOffset = 0;  // becomes Offset when the cursor passes MarkIndex
  Byte LoopEmpty = 0;
  Byte Jumping = 0;
  Integer StepPos = -1, StepTarget = -1, StepCount = -1;
  Single JumpLevel = 0;
  // Time multipliers of the first section [0], second section [1] and the
  // release section [3]; nil counts as 1 everywhere.
  const Single* SectionScales = nullptr;
};

// Outcome of LoadOrSaveStream. A load that does not return esOk has left the
// envelope unchanged; an enclosing stream cannot be read on after it.
enum TEnvStreamStatus {
  esOk = 0,
  esOtherKind = 1,     // header word of another envelope kind (4 bytes consumed)
  esNewerVersion = 2,  // version above 3 (8 bytes consumed)
  esBadRecord = 3,     // truncated or impossible record
};

class TCustomMEnvelope : public TObject {
 public:
  TCustomMEnvelope();
  ~TCustomMEnvelope() override = default;
  TCustomMEnvelope(const TCustomMEnvelope&) = delete;
  TCustomMEnvelope& operator=(const TCustomMEnvelope&) = delete;

  double ScaleRatio = 0;  // new / old of the last SetTimeScale
  double TimeScale = 1.0;
  double Centre = 0;  // 0 unipolar, 0.5 bipolar
  Byte Options = 63;
  Byte ClampLevels = 1;
  TMEnvPoints Points;
  Integer EnvFlags = 0;      // bit 0: time scale follows the synced value
  Integer FourthIndex = -1;  // 0: the stateful cursor starts finished
  Integer MarkIndex = -1;    // first -> second section
  Integer LoopStart = -1;    // -1 no loop
  Integer LoopEnd = -1;      // -1 up to the last point
  Integer HeaderWord = 0;    // stream kind
  double Reserved = 0;
  double Length = EnvNoLength;
  double MinLevel = 0;
  double MaxLevel = 1.0;
  double SecondScale = 2.0;
  // Derived by Recalculate.
  Integer LoopEndInUse = -1;
  Byte LoopEmpty = 0;
  Byte HasStepFlags = 0;

  // Virtual operations.
  virtual void SetCentre(double C);
  virtual TCustomMEnvelope* Create() const;  // a new object of the same class
  // Save when Save is non-zero, else load (see TEnvStreamStatus).
  virtual TEnvStreamStatus LoadOrSaveStream(TStream* Stream, Integer Save);
  virtual TCustomMEnvelope* Clone();  // owned by the caller
  virtual void Clear();
  virtual bool CanMovePoint(Integer Index) const;
  virtual bool CanDeletePoint(Integer Index) const;
  virtual double DefaultLevel() const;
  virtual bool Recalculate();
  virtual void StartCursor(TMEnvCursor& C) const;
  virtual void StartPlainCursor(TMEnvCursor& C) const;
  virtual void AdvanceCursor(TMEnvCursor& C, double Step) const;
  virtual void SeekCursor(TMEnvCursor& C, double Time) const;
  virtual void RenderSingles(Single* Buffer, Integer Count, double Step) const;
  virtual void RenderDoubles(double* Buffer, Integer Count, double Step) const;
  virtual void SetTimeScale(double Synced, double Free);

  // Evaluation.
  Integer Count() const { return (Integer)Points.size(); }
  Single GetPointValue(Integer Index, Single Offset) const;
  double GetPointTime(Integer Index) const;
  double GetDuration() const;
  double WrapTime(double Time) const;
  bool IsBipolar() const { return Centre == 0.5; }
  void SetBipolar(bool Flag) { SetCentre(Flag ? 0.5 : 0.0); }
  Single GetValueAt(double Time) const;
  Integer FindPointAt(double Time) const;
  void AdvancePlain(TMEnvCursor& C, double Step) const;
  void ReleaseCursor(TMEnvCursor& C) const;
  void RenderValues(Single* Buffer, Integer Count, double StartPos, double ValuesPerLength) const;
  Integer GetPointSteps(Integer Index) const;

  // Points and times.
  Integer AppendPoint(double Delta, double Level, double Tension);
  Integer AppendPointAt(double Time, double Level, double Tension);
  Integer InsertPoint(double Time, double Level, double Tension);
  Integer InsertPointOnCurve(double Time);
  void SetPoint(Integer Index, bool ShiftFollowing, double Delta, double Level);
  void DeletePoint(Integer Index);
  void ShiftPointIndexes(Integer From, Integer By);
  void DeltasToTimes();
  void TimesToDeltas();
  void ScaleDeltas(double Factor);
  void ClearPoints() { Points.clear(); }
  void ClearPointIndexes() { MarkIndex = LoopStart = LoopEnd = -1; }
  bool IsLockedPoint(Integer Index) const;
  std::string GetTensionText(Integer Index) const;

  // Loop.
  Integer GetLoopEnd() const;
  void SetLoop(Integer Start, Integer End);
  void MakeAllLoop();

  // Clean-up and reshaping.
  void RemoveRedundantPoints();
  void PackPoints();
  void TruncateToLength();
  void FitToLength();
  void DecimatePoints(double Threshold, double RangeStart, double RangeEnd);
  void FlipVertically();
  void NormalizeLevels(double Low, double High);
  void SmoothAbruptChanges();
  // Filters the envelope, rendered in steps of SecondScale / 1000, by an
  // attack/release follower run forwards and backwards (KernelFlag 0) or by
  // convolution with Kernel's values (normalised to their sum); spans and
  // Offset in steps, shares 0..1. The result is thinned by DecimatePoints
  // (Threshold); flags, mark and loop stay at their old times.
  void FilterPoints(Integer KernelFlag, TWAVSample* Kernel, double AttackSpan, double AttackShare,
                    double ReleaseSpan, double ReleaseShare, double Offset, Single Threshold);

  // Files: the whole file is one envelope stream. Open errors raise the
  // file stream's exception and leave the envelope unchanged. A save
  // replaces the file whole or not at all (TSaveFileStream: EFCreateError,
  // EWriteError, the old file kept).
  TEnvStreamStatus LoadOrSaveFile(const std::string& FileName, bool Save);

 protected:
  explicit TCustomMEnvelope(Integer HeaderWord);
  // Takes Source's points, flags and indexes through a stream copy.
  TEnvStreamStatus CopyThroughStream(TCustomMEnvelope& Source);
  void CopySettingsTo(TCustomMEnvelope& Dest) const;

 private:
  TEnvStreamStatus SaveStream(TStream* Stream);
  TEnvStreamStatus LoadStream(TStream* Stream);
  void SetupSegment(Integer Index);
  void EnterRelease(TMEnvCursor& C) const;
  bool FlaggedPointAhead(Integer From) const;
  Integer LiveLoopEndInUse() const;
  void DecimatePass(double Tolerance, double SlopeWeight, double RangeStart, double RangeEnd);
  template <class T>
  void RenderPlain(T* Buffer, Integer N, double Step) const;
};

// Knobs of the editor's ADSR envelope kind.
struct TMEnvADSR {
  Integer Knobs[4] = {0, 0, 0, 0};  // attack, decay, sustain offset, release
  Single Scales[4] = {0, 0, 0, 0};  // the cursor's section scales
  Integer SustainWord = 0;          // bit pattern of Scales[2], or 0 without a loop end
};
void UpdateADSRScales(const TCustomMEnvelope& Env, TMEnvADSR& ADSR);

// Speed knob and phase word of the editor's LFO envelope kind.
struct TMEnvLFO {
  Integer Speed = 0;   // 0..65536
  Cardinal Phase = 0;  // 32-bit phase
};
Int64 LFOPhaseIncrement(const TMEnvLFO& LFO, double Step);
double LFOSpeedToPeriod(double K);
double LFOPeriodToSpeed(double Period);
double GetLFOPhase(const TMEnvLFO& LFO);
void SetLFOPhase(TMEnvLFO& LFO, double X);

// Curve value h(r), r in 0..1, of the segment that ends at P (after Recalculate).
double EnvSegmentShape(const TMEnvPoint& P, double R);

struct TMMapTable;

// The mapping curve: an envelope over x in 0..Length (1.0) that maps an
// input value to an output value, with a lookup table for constant maps,
// straight lines and (with TableSize > 0) sampled maps.
//
// MapValue may run on any number of threads while one thread edits, loads
// or rebuilds the map: it evaluates only the state published by the last
// Recalculate (one atomic pointer), and a replaced state is freed only once
// no MapValue can still be reading it. Edits themselves must come from one
// thread at a time.
class TMMap : public TCustomMEnvelope {
 public:
  TMMap();
  ~TMMap() override;

  Integer SkippedLead = 0;  // leading sampled values equal to the first, left out
  Integer LastIndex = 0;    // index of the table's last entry
  Single TableScale = 0;    // table positions per unit of x
  Single MapDefault = 1;    // default level, 1 - Centre
  TMEnvPoints DefaultPoints;
  Integer TableSize = 0;  // 0: only the two cheap tables; < 0: no table

  void SetCentre(double C) override;
  TCustomMEnvelope* Create() const override;
  TEnvStreamStatus LoadOrSaveStream(TStream* Stream, Integer Save) override;
  TCustomMEnvelope* Clone() override;
  void Clear() override;
  bool CanMovePoint(Integer Index) const override;
  bool CanDeletePoint(Integer Index) const override;
  double DefaultLevel() const override;
  bool Recalculate() override;
  void SeekCursor(TMEnvCursor& C, double X) const override;
  void RenderSingles(Single* Buffer, Integer Count, double Step) const override;
  void RenderDoubles(double* Buffer, Integer Count, double Step) const override;
  virtual bool IsDefault() const;

  Single MapValue(double X) const;
  bool IsConstant(Single& Level) const;
  bool IsStraightLine() const;
  void StoreDefaultPoints();
  // Takes Source's points, flags and indexes (a silent no-op for a source of
  // another stream kind).
  void AssignFromEnvelope(TCustomMEnvelope& Source);

  // The current lookup table (nil when there is none); for the editing thread.
  const Single* Table() const;

 protected:
  explicit TMMap(Integer HeaderWord);

 private:
  void Init();
  void RebuildTable();
  void Publish(TMMapTable* Next);

  std::atomic<const TMMapTable*> FTable{nullptr};
  // Readers register in the slot of the current epoch; a writer moves the
  // epoch on and waits only for the readers of the old slot.
  mutable std::atomic<UInt64> FEpoch{0};
  mutable std::atomic<Integer> FReaders[2];
  std::mutex FPublishLock;
};
