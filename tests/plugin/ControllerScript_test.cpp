// orbit-host --script with the controller: every operation through the
// host's script mode, compared line for line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

struct RunResult {
  int Status = -1;
  std::string Out, Err, State;
};

// Runs the host on a script in a scratch folder; State is what the script
// saved into "state.bin" there.
RunResult RunScript(const std::string& Args, const std::string& Script) {
  char dir[] = "/tmp/orbit-ctrl-scriptXXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  const std::string d = dir;
  std::ofstream(d + "/in") << Script;
  const std::string cmd = "cd '" + d + "' && '" ORBIT_BIN_DIR "/orbit-host' " + Args + " --script - <in >out 2>err";
  RunResult r;
  const int st = std::system(cmd.c_str());
  r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.Out = ReadFile(d + "/out");
  r.Err = ReadFile(d + "/err");
  r.State = ReadFile(d + "/state.bin");
  std::system(("rm -rf '" + d + "'").c_str());
  return r;
}

// The files in tests/plugin/data (the macro names the tests' data folder).
std::string Data(const std::string& name) {
  std::string dir = ORBIT_TEST_DATA_DIR;
  if (access((dir + "/controller.script").c_str(), R_OK) != 0) dir = dir.substr(0, dir.rfind('/')) + "/plugin/data";
  return dir + "/" + name;
}
}  // namespace

TEST(ControllerScript, EveryOperation) {
  const std::string script = ReadFile(Data("controller.script")), expected = ReadFile(Data("controller.expected"));
  ASSERT_FALSE(script.empty());
  ASSERT_FALSE(expected.empty());
  RunResult r = RunScript("--quiet-locks", script);
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Out, expected);
  EXPECT_EQ(r.State.size(), 560u);
}

TEST(ControllerScript, SetsAreBracketedByTheHostLock) {
  RunResult r = RunScript("", "create\nparam 0 100\nget 0\ndispatch 2 0 0\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  const std::string tail = "request 33 0 1\nlock\nunlock\nparam 0 100\nget 0 100\nlock\nunlock\ndispatch 2 0\n";
  ASSERT_GE(r.Out.size(), tail.size());
  EXPECT_EQ(r.Out.substr(r.Out.size() - tail.size()), tail);
}

// A saved state loads back into a new instance; a truncated one changes
// nothing and the load fails.
TEST(ControllerScript, SaveLoadAndATruncatedState) {
  RunResult r = RunScript("--quiet-locks",
                          "create\nparam 0 1000\nparam 7 5\nsave state.bin\ndestroy\n"
                          "create\nload state.bin\nget 0\nget 7\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("get 0 1000\nget 7 5\n"), std::string::npos) << r.Out;

  char path[] = "/tmp/orbit-ctrl-stateXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, r.State.data(), 300), 300);
  close(fd);
  RunResult t = RunScript("--quiet-locks", std::string("create\nload ") + path + "\nget 0\nget 7\n");
  EXPECT_EQ(t.Status, 2);
  EXPECT_EQ(t.Err, std::string("error: line 2: load: ") + path + " is not a state of this plug-in\n");
  EXPECT_NE(t.Out.find("get 0 32768\nget 7 3072\n"), std::string::npos) << t.Out;
  unlink(path);
}
