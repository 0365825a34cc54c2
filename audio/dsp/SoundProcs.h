// Inner loops of the audio library (mixing, scaling and channel kernels behind
// slots chosen once at start-up) and the single-build signal routines:
// windows, de-click, zero crossings, fixed-point cursor, planar buffers,
// sample conversions, peaks, pan laws and curve generators.
#pragma once
#include <cstdint>
#include <vector>
#include "vcl/SysTypes.h"

// ---------------------------------------------------------------------------
// Kernels
// ---------------------------------------------------------------------------

struct TStereoGainMatrix {
  Single LeftToLeft;
  Single RightToRight;
  Single RightToLeft;
  Single LeftToRight;
  Single LeftToLeftStep;
  Single RightToRightStep;
  Single RightToLeftStep;
  Single LeftToRightStep;
};
static_assert(sizeof(TStereoGainMatrix) == 32);

typedef void (*TMixStereoGainProc)(const Single* Source, Single* Dest, Integer Count, Single GainLeft,
                                   Single GainRight);
typedef void (*TMixStereoRampProc)(const Single* Source, Single* Dest, Integer Count, Single StartLeft,
                                   Single StartRight, Single StepLeft, Single StepRight);
typedef void (*TMonoGainProc)(const Single* Source, Single* Dest, Integer Count, Single Gain);
typedef void (*TMonoRampProc)(const Single* Source, Single* Dest, Integer Count, Single Start, Single Step);
typedef void (*TStereoToMonoProc)(const Single* Source, Single* Dest, Integer Count);
typedef bool (*TStereoMatrixProc)(const Single* Source, Single* Dest, Integer Count,
                                  const TStereoGainMatrix& Matrix);
typedef void (*TClampStereoProc)(Single* Data, Integer Count, Single Limit);
typedef void (*TDoublePairsProc)(const double* Source, double* Dest, Integer Count);

// The sixteen kernel slots, in slot order. Mixing kernels (0..4, 12) add
// into Dest; the others overwrite it.
extern TMixStereoGainProc MixStereoGain;        // 0
extern TMixStereoRampProc MixStereoRamp;        // 1
extern TMixStereoGainProc MixMonoToStereoGain;  // 2
extern TMixStereoRampProc MixMonoToStereoRamp;  // 3
extern TMonoGainProc MixMonoGain;               // 4
extern TMonoGainProc ScaleMono;                 // 5
extern TMonoRampProc ScaleMonoRamp;             // 6
extern TMonoGainProc ScaleStereo;               // 7
extern TMonoRampProc ScaleStereoRamp;           // 8
extern TMonoGainProc StereoToMonoScaled;        // 9
extern TStereoToMonoProc StereoToMono;          // 10
extern TStereoMatrixProc ApplyStereoMatrix;     // 11
extern TStereoMatrixProc MixStereoMatrix;       // 12
extern TClampStereoProc ClampStereoMagnitude;   // 13
extern TDoublePairsProc DuplicatePairsToStereo; // 14
extern TDoublePairsProc AveragePairsToMono;     // 15

constexpr int KernelSlotCount = 16;

// Builds a slot can run. Every build of this system is one portable loop
// set; the choice is still made per slot, so a faster build can be added.
enum class TKernelBuild : uint8_t { X87, Amd3DNow, SSE, SSE2 };

struct TKernelFeatures {
  bool Has3DNow = false;
  bool HasSSE = false;
  bool HasSSE2 = false;
};

// The build each slot gets for the given CPU features.
void ChooseKernelBuilds(const TKernelFeatures& Features, TKernelBuild (&Builds)[KernelSlotCount]);
// Points every slot at the chosen build (done once by the start-up code).
void InstallKernels(const TKernelFeatures& Features);
// The build each slot was given at start-up.
TKernelBuild InstalledKernelBuild(int Slot);
// The features of this CPU.
TKernelFeatures DetectKernelFeatures();

// Shared constants, set by the start-up code.
extern Double Ln2;
extern Double InvLn2;
extern Double LnCent;
extern Double LnSemitone;
extern Double SemitonesPerLn;
extern Single Ln3;
extern Single DBToLn;
extern Single Sqrt2;

// Default resampling quality: step 1..10 and its tap count.
extern Byte DefaultResampleQuality;
extern Integer DefaultResampleTaps;
// Taps of the resampler's quality steps (index step - 1).
extern const Integer ResampleQualityTaps[10];
void SetDefaultResampleQuality(Byte Step);

// Runs the start-up once (constants, default quality, kernel slots); called
// from the unit's static initialisation and safe to call again.
void InitSoundProcs();

// ---------------------------------------------------------------------------
// Signal routines
// ---------------------------------------------------------------------------

struct TFixedCursor {
  int32_t PosInt;
  uint32_t PosFrac;
  int32_t StepInt;
  uint32_t StepFrac;
};

struct TSpringFilter {
  Single Stiffness;
  Single Damping;
  double State[8];  // [0] Position, [2] Velocity
};

struct TPlanarStereo {
  Single* Left;
  Single* Right;
};

// Window kinds of FillWindow.
enum : Integer {
  wkBlackmanHarris = 0,
  wkBlackmanNuttall = 1,
  wkHann = 2,
  wkHamming = 3,
  wkTriangle = 4,
  wkGaussian = 5,
  wkKaiser = 6,
  wkTaperedCosine = 7,
  wkFlatTop = 8,
  wkBlackman = 9,
};

Double FillWindow(Single* Values, Integer N, Integer Kind, Double Parameter);
void FillExpRise(Single* Dest, Integer Count, Single Start, Single Ratio);
void PhaseToTriangle(const Single* Source, Single* Dest, Integer Count, Single Scale, Single Amplitude);
void EaseOutSquared(const Single* Source, Single* Dest, Integer Count);

void DeclickEdgeFrames(Single* Data, Integer Frames, Integer Channels, Double Rate, bool AtEnd, Single Factor);
void ResetSpringFilter(TSpringFilter& Filter);
void SpringHighPass(TSpringFilter& Filter, const Single* Source, Single* Dest, Integer Count);
double FlushTiny(double X);
void FlushTinyDoubles(double* Values, Integer Count);

Integer FindZeroCrossingMono(const void* Data, Integer Back, Integer Forward, bool IsFloat);
Integer FindZeroCrossingStereo(const void* Data, Integer Back, Integer Forward, bool IsFloat);

// The crossings of a stretch of frames, for many zero-crossing searches
// inside it: the neighbouring frame pairs (i, i + 1), by i, in which the
// walk of FindZeroCrossingMono/Stereo reports a crossing stepping forward
// (from i to i + 1) or backward (from i + 1 to i); *Any: at least one
// channel crossed, *Both: both channels (a mono stretch keeps only *Any).
struct TZeroCrossingIndex {
  bool Stereo = false;
  std::vector<Integer> ForwardAny, ForwardBoth, BackwardAny, BackwardBoth;
};
void IndexZeroCrossings(const void* Data, Integer Frames, Integer Channels, bool IsFloat, TZeroCrossingIndex& Index);
// The result of FindZeroCrossingMono/Stereo at frame At of the indexed
// stretch with the same Back and Forward (both inside the stretch) into
// Offset, when that search finds a crossing; false when it would return
// the quietest frame.
bool IndexedZeroCrossing(const TZeroCrossingIndex& Index, Integer At, Integer Back, Integer Forward, Integer& Offset);

void SetFixedStep(TFixedCursor& Cursor, Double Step);
void ResetFixedPos(TFixedCursor& Cursor);
void AdvanceFixedPos(TFixedCursor& Cursor);
void AdvanceFixedPosBy(TFixedCursor& Cursor, uint32_t N);

void AllocPlanar(TPlanarStereo& Buffers, Integer Frames);
void FreePlanar(TPlanarStereo& Buffers);
void StereoToPlanar(const Single* Source, TPlanarStereo& Buffers, Integer Frames);
void PlanarToStereo(Single* Dest, const TPlanarStereo& Buffers, Integer Frames);
void Int16StereoToPlanar(const int16_t* Source, TPlanarStereo& Buffers, Integer Frames, Single Scale);

void FloatToInt16(const Single* Source, int16_t* Dest, Integer Count, Single Scale);
void Int16ToFloat(const int16_t* Source, Single* Dest, Integer Count, Single Scale);
void MonoToStereoInPlace(Single* Data, Integer Count);
void ScaleStereoByCurve(const Single* Source, Single* Dest, const Single* Gains, Integer Count);
void PeakOfFloats(const Single* Data, Integer Count, Single& Peak);
void StereoPeakToMono(const Single* Source, Single* Dest, Integer Count);
void MinInPlace(const Single* Source, Single* Dest, Integer Count);
bool AllWithinMagnitude(const Single* Values, Integer Count, Single Limit);
Single MaxOfPositive(Single A, Single B);
void ClampMagnitude(Single* Data, Integer Count, Single Limit);
void BalancePan(Single& Left, Single& Right, Single Pan, Single Gain);
void ConstantPowerPan(Single& Left, Single& Right, Single Pan, Single Gain);
