// The mapping pages through orbit-host's script mode: X's input and output
// maps dragged in the embedded envelope editor, undone, saved and loaded,
// also while a drag runs. The output is compared with the committed
// expectation; the saved map with hand-written bytes; the outputs of axis X
// with a model of the smoother and the two maps; the snapshot with the
// reviewed picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/DIBmp.h"
#include "ui/support/Golden.h"

namespace {
std::string ReadFile(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string Data(const std::string& Name) { return std::string(ORBIT_TEST_DATA_DIR) + "/" + Name; }

// The X input map of a version-3 state: after the version, 11 parameters,
// the options, the colour and X's source and flags (64 bytes).
std::string XInputMap(const std::string& State) { return State.size() < 144 ? "" : State.substr(64, 80); }

// A map of the envelope stream with the points (0, 0) and (1, 0.5): header
// word 3, version 3, 2 points; per point delta and level (doubles), tension
// (single), kind, flag, reserved byte and direction (2: rising); the tail of
// flags 0 and four indexes -1.
const uint8_t kHalfMap[80] = {
    3, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0,                                         //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     //
    0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F, 0, 0, 0, 0,     //
    0, 0, 0, 2,                                                                 //
    0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,     //
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Axis X's smoother with the default parameters (speed 2048, acceleration
// 3072, global speed 2048, time factor 1): time (sqrt(17) - 1) x 24 over
// three cascaded poles of a third of it each.
struct SmootherModel {
  double C, Value = 0, S[3] = {0, 0, 0};
  SmootherModel() {
    const double t = (std::exp(0.5 * std::log(17.0)) - 1) * 24;
    C = std::exp(std::log(0.01) / (t / std::sqrt(3.0)));
  }
  double Step(double X) {
    const double b = X - Value;
    double d = b + C * (S[0] - b);
    S[0] = d;
    d = d + (S[1] - d) * C;
    S[1] = d;
    d = d + (S[2] - d) * C;
    S[2] = d;
    return Value + d;
  }
};

// A two-entry map table from 0 to Top at X.
float Line(float Top, double X) {
  const double i = std::nearbyint(X - 0.5);
  return (float)(0.0f + (double)(Top - 0.0f) * (X - i));
}
}  // namespace

TEST(HostScript, MappingPagesEditTheMapsWithTheMouse) {
  char dir[] = "/tmp/orbit-host-mappingXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string d = dir;
  const std::string cmd = "cd '" + d + "' && '" ORBIT_BIN_DIR "/orbit-host' --headless --virtual-clock --script '" +
                          Data("mapping.script") + "' >out 2>err";
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(d + "/err"), "");
  const std::string out = ReadFile(d + "/out");
  EXPECT_EQ(out, ReadFile(Data("mapping.expected")));

  // The saved state holds the dragged input map; the load during the drag
  // changed nothing afterwards.
  const std::string saved = ReadFile(d + "/mapped.state");
  EXPECT_EQ(XInputMap(saved), std::string((const char*)kHalfMap, sizeof kHalfMap));
  EXPECT_EQ(ReadFile(d + "/reloaded.state"), saved);

  // Axis X's outputs over the first 90 ticks: target 0.25 (the input map's
  // end at 0.5) for 30 ticks, 0.5 after the undo, and from tick 61 on the
  // output map ends at 0.5 too; each value reaches the host a tick late,
  // only when it changed.
  std::map<int, int> sent;
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);) {
    int tick, axis, value;
    if (std::sscanf(l.c_str(), "out %d %d %d", &tick, &axis, &value) == 3 && axis == 0 && tick <= 90)
      sent[tick] = value;
  }
  std::map<int, int> model;
  SmootherModel s;
  float output = 0;
  int last = 0;
  for (int tick = 1; tick <= 90; ++tick) {
    const float target = tick <= 30 ? Line(0.5f, 0.5) : 0.5f;
    const float y = (float)s.Step(target);
    if (std::fabs((double)y - target) < 1.6 / 1048576.0) {
      s.Value = target;
      s.S[0] = s.S[1] = s.S[2] = 0;
    }
    const float old = output;
    output = tick <= 60 ? Line(1.0f, y) : Line(0.5f, y);
    const int v = (int)std::min(65536.0, std::max(0.0, std::nearbyint((double)old * 65536.0)));
    if (v != last) model[tick] = last = v;
  }
  EXPECT_EQ(sent, model);

  TDIB pic;
  pic.LoadPNGFile(d + "/mapping.png");
  ASSERT_EQ(pic.Width, 425);
  ASSERT_EQ(pic.Height, 417);
  EXPECT_TRUE(MatchesGolden(pic, "SynthForm", "mapping-96"));
  std::system(("rm -rf '" + d + "'").c_str());
}
