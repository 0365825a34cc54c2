// orbit-host --script against small scripts: standard output, standard error
// and the exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream ss(text);
  for (std::string l; std::getline(ss, l);) out.push_back(l);
  return out;
}

struct RunResult {
  int Status = -1;
  std::string Out, Err;
};

// Runs orbit-host with Args (a shell word list) in a scratch folder.
RunResult RunHost(const std::string& Args, const std::string& Stdin = "") {
  char dir[] = "/tmp/orbit-host-testXXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  std::string d = dir;
  std::string in = d + "/in", out = d + "/out", err = d + "/err";
  std::ofstream(in) << Stdin;
  std::string cmd = "cd '" + d + "' && '" ORBIT_BIN_DIR "/orbit-host' " + Args + " <'" + in + "' >'" + out +
                    "' 2>'" + err + "'";
  RunResult r;
  int st = std::system(cmd.c_str());
  r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.Out = ReadFile(out);
  r.Err = ReadFile(err);
  std::system(("rm -rf '" + d + "'").c_str());
  return r;
}

// The scripts in tests/host/data.
std::string Data(const std::string& name) { return std::string(ORBIT_TEST_DATA_DIR) + "/" + name; }
}  // namespace

TEST(HostScript, BasicSession) {
  RunResult r = RunHost("--script '" + Data("basic.script") + "'");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, ReadFile(Data("basic.expected")));
  EXPECT_EQ(r.Err, "");
}

TEST(HostScript, ScriptFromStandardInput) {
  RunResult r = RunHost("--quiet-locks --script -", "create\n\n   # comment\ninfo\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  std::vector<std::string> out = Lines(r.Out);
  ASSERT_EQ(out.size(), 6u);  // four construction requests, then request 33
  EXPECT_EQ(out[5], "info 1 0x00400060 11 3 \"Vantel Orbit Controller\" \"Orbit Controller\"");
}

// Failing commands print an error, never reach the plug-in, and the script
// goes on; the exit code is 2 at the end.
TEST(HostScript, FailedCommandsExitTwoAtTheEnd) {
  RunResult r = RunHost("--script '" + Data("errors.script") + "'");
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Out, ReadFile(Data("errors.expected")));
  std::vector<std::string> want = Lines(ReadFile(Data("errors.stderr"))), got = Lines(r.Err);
  ASSERT_EQ(got.size(), want.size()) << r.Err;
  for (size_t i = 0; i < want.size(); ++i) {
    if (!want[i].empty() && want[i].back() == '*')
      EXPECT_EQ(got[i].rfind(want[i].substr(0, want[i].size() - 1), 0), 0u) << got[i];
    else
      EXPECT_EQ(got[i], want[i]);
  }
}

TEST(HostScript, MissingScriptOrPlugin) {
  EXPECT_EQ(RunHost("--script /nonexistent/script").Status, 2);
  RunResult r = RunHost("--plugin /nonexistent/Plugin.so --script -");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("error: cannot load /nonexistent/Plugin.so"), std::string::npos) << r.Err;
  EXPECT_EQ(RunHost("--bogus").Status, 1);
}

TEST(HostScript, SaveStartsTheFileAfreshAndLoadNeedsAFile) {
  char path[] = "/tmp/orbit-stateXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "old contents", 12), 12);
  close(fd);
  std::string p = path;
  RunResult r = RunHost("--script -", "create\nsave " + p + "\nload " + p + "\nload " + p + ".missing\n");
  EXPECT_EQ(r.Status, 2);
  // The old contents are gone: the file holds just the controller's state.
  std::string saved = ReadFile(p);
  EXPECT_EQ(saved.size(), 560u);
  EXPECT_EQ(saved.find("old contents"), std::string::npos);
  EXPECT_EQ(r.Err, "error: line 4: load: cannot read " + p + ".missing\n");
  unlink(path);
}

// Under the sanitizer build any report goes to standard error and fails the
// run: three instances must come and go without one.
TEST(HostScript, ThreeInstancesComeAndGoCleanly) {
  RunResult r = RunHost("--script '" + Data("three-instances.script") + "'");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
}
