// Files written by sox load with sox's own decode; files saved here decode
// in sox to the same frames, rate and channels.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/WAVUnit.h"
#include "audio/WAVWriter.h"

namespace {

// Holds a scratch directory for one test: the constructor creates it, and the destructor deletes
// it with everything in it. Dir stays empty if mkdtemp fails, and nothing is deleted then. Don't
// copy an object, as the first copy destroyed removes the directory for both.
struct TSoxDir {
  std::string Dir;
  TSoxDir() {
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array, not a
    // pointer to a literal.
    char d[] = "/tmp/orbit-wav-sox-XXXXXX";
    if (mkdtemp(d)) Dir = d;
  }
  ~TSoxDir() {
    if (!Dir.empty()) std::filesystem::remove_all(Dir);
  }
  std::string Path(const std::string& Name) const { return Dir + "/" + Name; }
};

// True only for exit status 0. The added redirect covers just the last command in Cmd.
bool Shell(const std::string& Cmd) { return std::system((Cmd + " 2>/dev/null").c_str()) == 0; }

bool HaveSox() { return Shell("sox --version >/dev/null"); }

// Has sox write headerless 32-bit floats with the channels interleaved. The result is empty if sox
// fails, so callers check the size before indexing.
std::vector<float> SoxDecode(const std::string& File, const std::string& Raw) {
  std::vector<float> v;
  if (!Shell("sox '" + File + "' -t f32 '" + Raw + "'")) return v;
  std::ifstream f(Raw, std::ios::binary);
  f.seekg(0, std::ios::end);
  // The end position is the size in bytes: 3001 stereo frames take 24008 bytes, which gives 6002
  // floats.
  const auto n = (size_t)f.tellg() / 4;
  f.seekg(0);
  v.resize(n);
  f.read(reinterpret_cast<char*>(v.data()), (std::streamsize)(n * 4));
  return v;
}

// Trailing newlines and spaces are trimmed so that callers can compare with plain text such as
// "32000". Empty if the command cannot be started.
std::string SoxInfo(const std::string& File, const char* Option) {
  std::string out;
  FILE* p = popen(("soxi " + std::string(Option) + " '" + File + "'").c_str(), "r");
  if (!p) return out;
  char buf[128];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace

TEST(WAVSox, SoxFilesLoadAsSoxDecodesThem) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  TSoxDir dir;
  struct Case {
    const char* name;
    const char* options;  // sox output options
    Integer channels;
    // 0 demands exact equality; 1.0 / 128 is one 8-bit step and 1.0 / 8388608 one 24-bit step.
    double tolerance;     // in full-scale units
  } cases[] = {
      {"16-bit mono", "-b 16 -e signed-integer -c 1", 1, 0},
      {"16-bit stereo", "-b 16 -e signed-integer -c 2", 2, 0},
      {"16-bit stereo plain header", "-b 16 -e signed-integer -c 2 -t wavpcm", 2, 0},
      {"8-bit mono", "-b 8 -e unsigned-integer -c 1", 1, 1.0 / 128},
      {"8-bit stereo", "-b 8 -e unsigned-integer -c 2", 2, 1.0 / 128},
      {"24-bit mono", "-b 24 -e signed-integer -c 1", 1, 1.0 / 8388608},
      {"24-bit stereo", "-b 24 -e signed-integer -c 2", 2, 1.0 / 8388608},
      {"24-bit plain header", "-b 24 -e signed-integer -c 2 -t wavpcm", 2, 1.0 / 8388608},
      {"32-bit integer stereo", "-b 32 -e signed-integer -c 2", 2, 1.0 / 8388608},
      {"32-bit float mono", "-b 32 -e floating-point -c 1", 1, 0},
      {"32-bit float stereo", "-b 32 -e floating-point -c 2", 2, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = dir.Path("in" + std::to_string(n) + ".wav");
    // n goes up only here, after the .wav name has used it, so both files of a case share a
    // number.
    const std::string raw = dir.Path("in" + std::to_string(n++) + ".raw");
    ASSERT_TRUE(Shell(std::string("sox -n -r 22050 ") + c.options + " '" + file +
                    "' synth 0.25 whitenoise sine 300 gain -1"))
        << c.name;
    const std::vector<float> ref = SoxDecode(file, raw);
    ASSERT_FALSE(ref.empty()) << c.name;
    TWAVSample s;
    ASSERT_EQ(LoadWAVFile(&s, file), 0) << c.name;
    EXPECT_EQ(s.Channels, c.channels) << c.name;
    EXPECT_EQ(s.SampleRate, 22050) << c.name;
    // Must stop the test on a mismatch, because the loop below indexes ref by the sample's own
    // frame and channel counts.
    ASSERT_EQ((size_t)s.Length * s.Channels, ref.size()) << c.name;
    // Keeping only the largest error gives one failure per case instead of one per value.
    double worst = 0;
    for (Integer f = 0; f < s.Length; ++f)
      for (Integer ch = 0; ch < s.Channels; ++ch)
        worst = std::max(worst, std::fabs((double)s.GetValue(f, ch) - ref[(size_t)f * s.Channels + ch]));
    EXPECT_LE(worst, c.tolerance) << c.name;
  }
}

TEST(WAVSox, SavedFilesDecodeInSox) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
  TSoxDir dir;
  struct Case {
    const char* name;
    Integer channels;
    Byte format;
    bool use24;
    double tolerance;
  } cases[] = {
      {"16-bit mono", 1, sfInt16, false, 0},
      {"16-bit stereo", 2, sfInt16, false, 0},
      // sox carries samples as 32-bit integers inside: floats come back
      // within one step of 2^-24 of full scale.
      {"float stereo", 2, sfFloat32, false, 1.0 / 16777216},
      {"24-bit from float", 2, sfFloat32, true, 1.0 / 8388608},
  };
  int n = 0;
  for (const Case& c : cases) {
    TWAVSample s(c.channels, c.format, 3001, true);
    s.SampleRate = 32000;
    // Loop, region and title put metadata in the file; the size check below would fail if sox took
    // any of it for audio.
    s.SetLoop(100, 2000);
    s.AddRegion("r", 10, 500);
    s.Title = "x";
    // Each channel gets its own frequency, so swapped channels would show. The 0.9 peak stays
    // below full scale.
    for (Integer f = 0; f < s.Length; ++f)
      for (Integer ch = 0; ch < c.channels; ++ch)
        s.SetValue(f, ch, (Single)(0.9 * std::sin(f * 0.01 * (ch + 1))));
    const std::string file = dir.Path("out" + std::to_string(n) + ".wav");
    const std::string raw = dir.Path("out" + std::to_string(n++) + ".raw");
    SaveWAVFileEx(&s, file, c.use24);
    EXPECT_EQ(SoxInfo(file, "-r"), "32000") << c.name;
    EXPECT_EQ(SoxInfo(file, "-c"), std::to_string(c.channels)) << c.name;
    const std::vector<float> ref = SoxDecode(file, raw);
    ASSERT_EQ(ref.size(), (size_t)s.Length * c.channels) << c.name;
    // The reference is what the sample holds after SetValue, so rounding to 16 bits there does not
    // count as a save error.
    double worst = 0;
    for (Integer f = 0; f < s.Length; ++f)
      for (Integer ch = 0; ch < c.channels; ++ch)
        worst = std::max(worst, std::fabs((double)s.GetValue(f, ch) - ref[(size_t)f * c.channels + ch]));
    // The 1e-9 is far below a 16-bit step (about 3e-5), so cases with tolerance 0 still need exact
    // samples.
    EXPECT_LE(worst, c.tolerance + 1e-9) << c.name;
  }
}
