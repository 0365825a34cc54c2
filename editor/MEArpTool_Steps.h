// The step pattern of the sequence tool and what is built from it: 32 steps
// of six fields (state, arpeggiator increment, attack level, decay slope,
// sustain level, release slope), the edits the tool's boxes and buttons make
// on them, and the envelope a pattern turns into. The step table is
// unit-wide and lasts for the program run.
#pragma once
#include <array>
#include <random>

#include "vcl/Controls.h"
#include "vcl/SysTypes.h"

class TCustomMEnvelope;

constexpr Integer MEArpStepCount = 32;
constexpr Integer MEArpFieldCount = 6;
// Field indexes (also the Tags of the boxes that edit them).
enum TMEArpField : Integer {
  afState = 0,         // 0 off, 1 on, 2 hold (release at the step end), 3 stick (next step not retriggered)
  afBreak = 1,         // arpeggiator increment: 0 none, 1 -2, 2 -1, 3 same, 4 +1, 5 +2
  afAttackLevel = 2,   // 65536 = 1.0
  afDecaySlope = 3,    // 32768 straight
  afSustainLevel = 4,  // 32768 = 1.0
  afReleaseSlope = 5,  // 32768 straight
};

typedef std::array<Integer, MEArpFieldCount> TMEArpStep;
typedef std::array<TMEArpStep, MEArpStepCount> TMEArpSteps;

// One field's column: its default, maximum, drawing height in pixels and
// colour (0x00BBGGRR). Only the heights change (the form sets them).
struct TMEArpColumn {
  Integer Default;
  Integer Maximum;
  Integer Height;
  TColor Colour;
};
TMEArpColumn (&MEArpColumns())[MEArpFieldCount];

// The unit-wide step table; starts at its reset values.
TMEArpSteps& MEArpStepTable();
// Steps 1-8 on, the others off; break 4, levels 65536 and slopes 32768.
TMEArpSteps MEArpResetSteps();
Integer LimitArpStep(Integer Step);  // to 0..31

// The tool's knobs and mode (their defaults).
struct TMEArpSettings {
  Integer TimeMul = 2;  // index into MEArpTimeTable
  Integer Swing = 0;    // 0..1000
  Integer Attack = 0;   // 1/1000 of the step
  Integer Decay = 500;  // 1/1000 of the rest of the step
  Integer Sustain = 800;
  Integer Gate = 550;  // 1/1000 of the rest after the decay
  Integer Mode = 0;    // 0 normal, 1 ping-pong
};
// Step lengths in beats.
extern const double MEArpTimeTable[11];

// Tension of a decay or release slope: sign(x) (21^|x| - 1) / 20, x = 1 - Slope / 32768.
double ArpSlopeTension(Integer Slope);
// Arpeggiator byte of a break value 1..5 (0 for none).
Byte ArpBreakByte(Integer Break);

// Replaces Env's points by the pattern; Env's options choose whether the
// arpeggiator bytes are written (envKeepFlags) and whether it loops.
void BuildArpSequence(TCustomMEnvelope& Env, const TMEArpSteps& Steps, const TMEArpSettings& S);

// ---- value <-> y in the break and level boxes ------------------------------------

// W is the line width; the column's height comes from MEArpColumns. Values
// come back limited to 0..maximum.
Integer ArpValueFromY(Integer Field, double Y, Integer W);
double ArpYFromValue(Integer Field, double Value, Integer W);

// ---- randomize and humanize ------------------------------------------------------

// The random source of the edits; a test replaces Below and Unit.
class TMEArpRandom {
 public:
  virtual ~TMEArpRandom() = default;
  void Seed();                      // from the system's entropy
  virtual Integer Below(Integer N);  // 0..N-1
  virtual double Unit();            // 0..1

 private:
  std::mt19937 FGen{5489u};
};

// Field mask bits: 0 state and break, 2 attack level, 3..5 the slopes and sustain.
void RandomizeArpSteps(TMEArpSteps& Steps, Integer Mask, TMEArpRandom& R);
void HumanizeArpSteps(TMEArpSteps& Steps, Integer Field, TMEArpRandom& R);
void ResetArpField(TMEArpSteps& Steps, Integer Field);

// ---- painting by the pointer ------------------------------------------------------

// Step being painted, value being painted (-1 not painting), anchor step
// (-1 none yet) and anchor y.
struct TMEArpDrag {
  Integer Step = -1;
  Integer Value = -1;
  Integer AnchorStep = -1;
  Integer AnchorY = -1;
};

// The state box: every step from the last painted one to the one under X
// takes the paint value. True when a step changed.
bool ArpPaintStates(TMEArpSteps& Steps, TMEArpDrag& D, Integer X, Integer CellWidth);
// The break (Field 1) and level boxes; Y already in the column's frame (the
// level box's y reduced by one). True when a step changed.
bool ArpPaintValues(TMEArpSteps& Steps, TMEArpDrag& D, Integer Field, Integer X, Integer Y, TShiftState Shift,
                    Integer CellWidth, Integer LineWidth);
