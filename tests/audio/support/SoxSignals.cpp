/*
 * Makes test signals by running sox through the shell into a temporary file of raw 32-bit floats,
 * then reads that file back and deletes it. A failed run gives an empty vector, and the measuring
 * functions work on such vectors.
 */
#include "SoxSignals.h"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {
bool Shell(const std::string& Cmd) { return std::system((Cmd + " 2>/dev/null").c_str()) == 0; }
}  // namespace

bool HaveSox() { return Shell("sox --version >/dev/null"); }

std::vector<float> SoxSynth(int Rate, const std::string& Effects) {
  std::vector<float> v;
  char name[] = "/tmp/orbit-sox-signal-XXXXXX";
  // Reserves a unique name; sox reopens the file by that name.
  const int fd = mkstemp(name);
  if (fd < 0) return v;
  close(fd);
  const std::string raw = name;
  if (Shell("sox -n -r " + std::to_string(Rate) + " -c 1 -t f32 '" + raw + "' " + Effects)) {
    std::ifstream f(raw, std::ios::binary);
    f.seekg(0, std::ios::end);
    const auto n = (size_t)f.tellg() / 4;
    f.seekg(0);
    v.resize(n);
    f.read(reinterpret_cast<char*>(v.data()), (std::streamsize)(n * 4));
  }
  std::remove(raw.c_str());
  return v;
}

std::vector<float> SoxClicks(int Rate, int Bpm, double Seconds) {
  const double period = 60.0 / Bpm;
  const int beats = (int)std::lround(Seconds / period);
  char pad[32];
  // Silence fills the beat: 120 bpm gives 0.5 - 0.002 = 0.498 s.
  std::snprintf(pad, sizeof pad, "%.6f", period - 0.002);
  // The first click is already there, hence beats - 1 repeats.
  return SoxSynth(Rate, "synth 0.002 square 1000 vol 0.8 pad 0 " + std::string(pad) + " repeat " +
                            std::to_string(beats - 1));
}

double ZeroCrossingFrequency(const std::vector<float>& Data, size_t First, size_t Last, double Rate) {
  double firstCross = -1, lastCross = -1;
  int count = 0;
  for (size_t i = First + 1; i < Last && i < Data.size(); ++i) {
    if (Data[i - 1] < 0 && Data[i] >= 0) {
      // Interpolates between the two values: -0.25 then 0.75 crosses at i - 1 + 0.25.
      const double t = (double)(i - 1) + Data[i - 1] / (Data[i - 1] - Data[i]);
      if (firstCross < 0) firstCross = t;
      else ++count;
      lastCross = t;
    }
  }
  return count > 0 ? count * Rate / (lastCross - firstCross) : 0.0;
}

size_t AudibleLength(const std::vector<float>& Data, float Level) {
  for (size_t i = Data.size(); i > 0; --i)
    if (std::fabs(Data[i - 1]) > Level) return i;
  return 0;
}
