/*
 * Checks the renderer's rate-dependent constants, the texts for parameter values, the note and
 * decibel conversions, and the logarithmic scale. The renderer takes 44100 Hz as its reference
 * rate, and its other factors follow from SampleRate. The text functions write into a string
 * supplied by the caller, and tables of cases run them. A TLogScale has to be set up by
 * InitLogScale before the two scalar maps or the array form use it; the scalar maps are checked as
 * inverses of each other, and then serve as the reference for the array form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/dsp/SoundProcs_Renderer.h"

TEST(AudioRenderer, DefaultRateAndDerivedConstants) {
  TAudioRenderer r(nullptr);
  EXPECT_EQ(r.SampleRate, 44100);
  EXPECT_DOUBLE_EQ(r.RateScale, 1.0);
  EXPECT_FLOAT_EQ(r.MsScale, 0.001f);
  // Slightly below half the rate: 0.4999 * 44100.
  EXPECT_FLOAT_EQ(r.NyquistLimit, 22045.59f);
  EXPECT_DOUBLE_EQ(r.SamplePeriod, 1.0 / 44100);
  EXPECT_DOUBLE_EQ(r.RadiansPerFrame, 2 * M_PI / 44100);
  EXPECT_FLOAT_EQ(r.MsScale10, 0.01f);
  EXPECT_FLOAT_EQ(r.MsScale32768, 32.768f);
  // 15 ms are 661.5 frames; the coefficient falls to 1% over them.
  EXPECT_DOUBLE_EQ(r.MsToFrames(15), 661.5);
  // The coefficient is applied once a frame, so its power over 661.5 frames must be 0.01.
  EXPECT_NEAR(std::pow((double)r.Release15ms, 661.5), 0.01, 1e-5);
}

TEST(AudioRenderer, TemplateRateAndRateChange) {
  TAudioRenderer a(nullptr);
  a.SetSampleRate(48000);
  // Given another renderer, the constructor takes over its current rate, here 48000, not the
  // default.
  TAudioRenderer b(&a);
  EXPECT_EQ(b.SampleRate, 48000);
  EXPECT_DOUBLE_EQ(b.RateScale, 44100.0 / 48000);
  EXPECT_FLOAT_EQ(b.MsScale, (float)(44100.0 / 48000 * 0.001));
  EXPECT_DOUBLE_EQ(b.MsToFrames(10), 480);
}

TEST(AudioRenderer, ReleasesScratchBuffers) {
  // Run under the address sanitizer: a buffer not released shows as a leak.
  auto* r = new TAudioRenderer(nullptr);
  // Two buffers of different sizes, so that the destructor has more than one to release.
  r->ScratchBuffers.resize(2);
  r->ScratchBuffers[0].Reserve(1000);
  r->ScratchBuffers[1].Reserve(10);
  delete r;
}

TEST(ValueTexts, Table) {
  // The functions share one signature, so one table can drive them all. Percentages round ties to
  // even: 0.125 gives 12% and 0.135 gives 14%. AmpToDBText takes the decibels from the magnitude
  // but keeps the sign in the second number, as -0.5 shows.
  struct Case {
    void (*Fn)(String&, Double);
    double X;
    const char* Text;
  } cases[] = {
      {PanToText, 0.004, "Centered"},       {PanToText, -0.25, "25% left"},
      {PanToText, 1.0, "100% right"},       {PanToText, -0.005, "Centered"},  // -0.5 rounds to even 0
      {SeparationToText, 0.5, "50% merged"}, {SeparationToText, -0.3, "30% separated"},
      {SeparationToText, 0, "Original"},    {AmpToDBText, 0.5, "-6.02dB  0.50"},
      {AmpToDBText, -0.5, "-6.02dB  -0.50"}, {AmpToDBText, 2.0, "6.02dB  2.00"},
      {DBToText, 0, "0.00dB  1.00"},        {DBToText, -6, "-6.00dB  0.50"},
      {DBToText, 20, "20.00dB  10.00"},     {PercentToText, 0.125, "12%"},
      {PercentToText, 0.135, "14%"},        {PercentToText, 1, "100%"},
      {PercentToText, -0.5, "-50%"},
  };
  for (const Case& c : cases) {
    String t;
    c.Fn(t, c.X);
    EXPECT_EQ(t, c.Text) << "X = " << c.X;
  }
  String t;
  AmpToDBText(t, 0);
  // The wording for infinity is left open, so only the ends are checked: the last 6 characters are
  // the amplitude, the 2 before them "dB", and the first is the minus sign.
  EXPECT_EQ(t.substr(t.size() - 6), "  0.00");
  EXPECT_EQ(t.find("dB"), t.size() - 8);  // the formatter's text for minus infinity, then "dB"
  EXPECT_EQ(t[0], '-');
}

TEST(ValueTexts, PitchOffsets) {
  // Unit selects semitones (0), cents (1), Hz (2) or octaves (-1). The sign is always written,
  // with a plus for 0.
  struct Case {
    Integer Unit, Decimals;
    float X;
    const char* Text;
  } cases[] = {
      {0, 0, 1, "+1 semitone"},   {1, 0, -3, "-3 cents"},     {2, 2, 5, "+5.00 Hz"},
      {-1, 1, 2, "+2.0 octaves"}, {0, 0, 0, "+0 semitone"},   {0, 1, -1, "-1.0 semitone"},
      {1, 1, 1.5f, "+1.5 cents"}, {2, 0, -100, "-100 Hz"},
  };
  for (const Case& c : cases) {
    String t;
    PitchOffsetToText(c.Unit, c.Decimals, t, c.X);
    EXPECT_EQ(t, c.Text) << c.Unit << " " << c.X;
  }
}

TEST(AudioConversions, NoteToHzAndDecibels) {
  // Note 57 is 440 Hz here, and 12 notes double the frequency; 60 is 440 * 2^(3/12).
  EXPECT_NEAR(NoteToHz(57), 440.0, 1e-9);
  EXPECT_NEAR(NoteToHz(69), 880.0, 1e-9);
  EXPECT_NEAR(NoteToHz(45), 220.0, 1e-9);
  EXPECT_NEAR(NoteToHz(60), 523.2511306, 1e-6);
  EXPECT_FLOAT_EQ(AmplitudeToDB(1.0f), 0.0f);
  EXPECT_NEAR(AmplitudeToDB(0.1f), -20.0f, 1e-5);
  // Zero of either sign and negative amplitudes all give minus infinity, never NaN.
  EXPECT_EQ(AmplitudeToDB(0.0f), -INFINITY);
  EXPECT_EQ(AmplitudeToDB(-0.0f), -INFINITY);
  EXPECT_EQ(AmplitudeToDB(-1.0f), -INFINITY);
}

TEST(LogScale, LinearWhenCurveIsZero) {
  TLogScale s;
  InitLogScale(s, 0, 20, 20000, 0);
  EXPECT_TRUE(s.Flags & lsLinear);
  // Without lsStartsAtMinimum the line runs from 0, not from 20: 0.25 * 20000 is 5000.
  EXPECT_DOUBLE_EQ(LogScaleToValue(s, 0.25), 5000);
  EXPECT_DOUBLE_EQ(ValueToLogScale(s, 5000), 0.25);
  InitLogScale(s, lsStartsAtMinimum, 20, 20000, 0);
  EXPECT_DOUBLE_EQ(LogScaleToValue(s, 0.5), 20 + 0.5 * 19980);
  EXPECT_DOUBLE_EQ(ValueToLogScale(s, 20 + 0.5 * 19980), 0.5);
}

TEST(LogScale, KneeAndEndPoints) {
  TLogScale s;
  InitLogScale(s, 0, 20, 20000, 1.0);
  // Curve 1: the knee lies one octave below the geometric span.
  EXPECT_NEAR(s.Knee, std::log(2.0) / std::log(2000.0), 1e-12);
  EXPECT_NEAR(LogScaleToValue(s, 1.0), 20000, 1e-6);
  EXPECT_NEAR(LogScaleToValue(s, s.Knee), 20, 1e-9);
  // Below the knee the scale is a straight line from 0 up to the minimum, so half the knee gives
  // half of 20.
  EXPECT_DOUBLE_EQ(LogScaleToValue(s, s.Knee / 2), 10);
  for (double p : {0.0, 0.01, 0.05, s.Knee, 0.2, 0.5, 0.9, 1.0})
    EXPECT_NEAR(ValueToLogScale(s, LogScaleToValue(s, p)), p, 1e-12) << p;

  InitLogScale(s, lsStartsAtMinimum, 20, 20000, 0.8);
  // Starting at the minimum leaves no linear part, so position 0 is already 20.
  EXPECT_EQ(s.Knee, 0);
  EXPECT_NEAR(LogScaleToValue(s, 0), 20, 1e-9);
  EXPECT_NEAR(LogScaleToValue(s, 1), 20000, 1e-6);
  for (double p : {0.0, 0.3, 0.7, 1.0}) EXPECT_NEAR(ValueToLogScale(s, LogScaleToValue(s, p)), p, 1e-12);
  // A value under the minimum has no position on this scale and is held at 0.
  EXPECT_EQ(ValueToLogScale(s, 5), 0);  // below the minimum
}

TEST(LogScale, ArrayFormMatchesTheScalarMaps) {
  struct Case {
    Integer Flags;
    double Curve;
  } cases[] = {{0, 1.0}, {0, 0.6}, {lsStartsAtMinimum, 0.8}, {0, 0}, {lsStartsAtMinimum, 0}};
  const std::vector<float> hz = {30, 100, 440, 1000, 5000, 19000};  // in kHz below: UnitScale 1000
  for (const Case& c : cases) {
    TLogScale s;
    InitLogScale(s, c.Flags, 20, 20000, c.Curve);
    std::vector<float> v(hz.size()), w(hz.size()), w2(hz.size());
    for (size_t i = 0; i < hz.size(); ++i) v[i] = hz[i] / 1000;
    // Works in place: v goes in as kHz, is multiplied by 1000 to reach the scale's Hz, and comes
    // out as a position times 300, so 0.5 would be 150. The other two arrays are working space of
    // the same length.
    ValuesToLogScale(s, v.data(), w.data(), w2.data(), (Integer)v.size(), 1000, 300);
    for (size_t i = 0; i < hz.size(); ++i)
      EXPECT_NEAR(v[i], 300 * ValueToLogScale(s, hz[i]), 2e-3) << c.Flags << " " << c.Curve << " " << hz[i];
  }
  // With a knee, values below the minimum lie on the linear part.
  TLogScale s;
  InitLogScale(s, 0, 20, 20000, 1.0);
  float v[2] = {5, 10}, w[2], w2[2];
  ValuesToLogScale(s, v, w, w2, 2, 1, 1);
  EXPECT_NEAR(v[0], ValueToLogScale(s, 5), 1e-6);
  // 10 is half the minimum of 20, so it lies halfway to the knee.
  EXPECT_NEAR(v[1], s.Knee / 2, 1e-6);
}
