// scripts/run in a scratch copy of the tree whose set-up and build steps do
// nothing, with and without a host program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {
// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void WriteScript(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text is on file before the
  // mode changes and before anything runs it.
  std::ofstream(path) << text;
  chmod(path.c_str(), 0755);
}

struct RunTree {
  std::string root;
  RunTree() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/orbit-run-testXXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    root = dir;
    std::system(("mkdir -p '" + root + "/scripts' && cp '" ORBIT_TEST_DATA_DIR "/../../../scripts/run' '" + root +
                 "/scripts/run'")
                    .c_str());
    WriteScript(root + "/scripts/setup", "#!/bin/sh\nexit 0\n");
    WriteScript(root + "/scripts/build", "#!/bin/sh\nexit 0\n");
  }
  ~RunTree() { std::system(("rm -rf '" + root + "'").c_str()); }
  // Exit status, standard output and standard error of scripts/run Args.
  int Run(const std::string& Args, std::string* Out, std::string* Err) {
    const std::string out = root + "/out", err = root + "/err";
    // Args stays unquoted so the shell splits it: "--script x" arrives as two arguments. The paths
    // are quoted and must not contain a single quote.
    int st = std::system(("'" + root + "/scripts/run' " + Args + " >'" + out + "' 2>'" + err + "'").c_str());
    *Out = ReadFile(out);
    *Err = ReadFile(err);
    // A run ended by a signal, or a failed system call, gives -1, which no exit status can equal.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
};
}  // namespace

TEST(RunScript, AMissingHostProgramFailsWithAMessage) {
  RunTree t;
  std::string out, err;
  EXPECT_NE(t.Run("", &out, &err), 0);
  // A nonzero status alone could come from any failure, so the message pins down the cause.
  EXPECT_NE(err.find("orbit-host is missing"), std::string::npos) << err;
}

TEST(RunScript, TheHostProgramGetsTheArguments) {
  RunTree t;
  std::system(("mkdir -p '" + t.root + "/build/release/bin'").c_str());
  WriteScript(t.root + "/build/release/bin/orbit-host", "#!/bin/sh\necho \"host $*\"\nexit 3\n");
  std::string out, err;
  EXPECT_EQ(t.Run("--script x", &out, &err), 3) << err;
  EXPECT_EQ(out, "host --script x\n");
}
