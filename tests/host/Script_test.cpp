// orbit-host --script against small scripts: standard output, standard error
// and the exit code; and scripts/run, which starts the program.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// Runs orbit-host with Args (a shell word list) in a scratch folder, under
// the command Wrapper when one is given.
RunResult RunHost(const std::string& Args, const std::string& Stdin = "", const std::string& Wrapper = "") {
  char dir[] = "/tmp/orbit-host-testXXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  std::string d = dir;
  std::string in = d + "/in", out = d + "/out", err = d + "/err";
  std::ofstream(in) << Stdin;
  std::string cmd = "cd '" + d + "' && " + Wrapper + " '" ORBIT_BIN_DIR "/orbit-host' " + Args + " <'" + in + "' >'" + out +
                    "' 2>'" + err + "'";
  RunResult r;
  int st = std::system(cmd.c_str());
  r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.Out = ReadFile(out);
  r.Err = ReadFile(err);
  std::system(("rm -rf '" + d + "'").c_str());
  return r;
}

// Runs orbit-host --script FILE where files cannot grow past Limit bytes
// (SIGXFSZ ignored, so writes fail, unless Killed: then the signal ends the
// program); standard output is dropped.
RunResult RunHostLimited(const std::string& Script, rlim_t Limit, bool Killed = false) {
  int err[2];
  RunResult r;
  if (pipe(err) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(Script.c_str(), O_RDONLY), out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err[1], 2);
    close(err[0]);
    std::signal(SIGXFSZ, Killed ? SIG_DFL : SIG_IGN);
    rlimit lim{Limit, Limit};
    setrlimit(RLIMIT_FSIZE, &lim);
    alarm(60);  // watchdog
    execl(ORBIT_BIN_DIR "/orbit-host", "orbit-host", "--script", Script.c_str(), (char*)nullptr);
    _exit(127);
  }
  close(err[1]);
  char buf[4096];
  for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) r.Err.append(buf, (size_t)n);
  close(err[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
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

// The editor driven by the pointer: the pad drag, the outputs following
// it, the wheel, hints, the X slider's menu, the axis tabs and the settings
// button.
TEST(HostScript, EditorSession) {
  RunResult r = RunHost("--headless --virtual-clock --quiet-locks --script '" + Data("editor.script") + "'");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, ReadFile(Data("editor.expected")));
  EXPECT_EQ(r.Err, "");
}

// After a pad drag the pointer comes back onto the pad's cursor, also when
// the release follows a move at once (before the pad repaints). The pad is
// 409 x 259 at (8, 8) with its perspective from Round(409 / 6) = 68; at
// Z = 0.5 the X/Y plane scale is 1.335 + 0.665 / 4 = 1.501, so the corners
// (X 0, Y max) and (X max, Y 0) lie at (8 + 204 -+ 153, 8 + 129 -+ 97).
TEST(HostScript, PadDragHandsThePointerBackOntoTheCursor) {
  const struct {
    const char* Moves;
    const char* Cursor;
  } kCases[] = {
      {"mouse move -30000 -30000\nmouse up -30000 -30000\n", "cursor 59 40 1"},
      {"mouse move 30000 30000\nmouse up 30000 30000\n", "cursor 365 234 1"},
      {"mouse move -30000 -30000\nmouse move 30000 30000\nmouse up 30000 30000\n", "cursor 365 234 1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Moves);
    RunResult r = RunHost("--headless --virtual-clock --quiet-locks --script -",
                          std::string("create\nshow\nmouse down 200 130\n") + c.Moves + "cursor\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::vector<std::string> out = Lines(r.Out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), c.Cursor);
  }
}

TEST(HostScript, ScriptFromStandardInput) {
  RunResult r = RunHost("--quiet-locks --script -", "create\n\n   # comment\ninfo\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  std::vector<std::string> out = Lines(r.Out);
  ASSERT_EQ(out.size(), 6u);  // four construction requests, then request 33
  EXPECT_EQ(out[5], "info 1 0x00400060 11 3 \"Vantel Orbit Controller\" \"Orbit Controller\"");
}

// The menus' navigation request reaches the plug-in: with no menu open it
// answers 0, whatever the command.
TEST(HostScript, MenuNavigationWithoutAnOpenMenuAnswersZero) {
  RunResult r = RunHost("--quiet-locks --script -", "create\ndispatch 23 14 1\ndispatch 23 5 1\ndispatch 23 11 1\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  std::vector<std::string> out = Lines(r.Out);
  ASSERT_GE(out.size(), 3u) << r.Out;  // the construction requests, then the answers
  for (size_t i = out.size() - 3; i < out.size(); ++i) EXPECT_EQ(out[i], "dispatch 23 0");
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
  EXPECT_EQ(r.Err, "error: line 4: load: cannot read " + p + ".missing: No such file or directory\n");
  unlink(path);
}

// ---- scripts/run ----------------------------------------------------------------

namespace {
void WriteScript(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
  chmod(path.c_str(), 0755);
}

// A scratch copy of scripts/run whose set-up and build steps do nothing.
struct RunTree {
  std::string root;
  RunTree() {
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
  RunResult Run(const std::string& Args) {
    const std::string out = root + "/out", err = root + "/err";
    int st = std::system(("env -u DISPLAY '" + root + "/scripts/run' " + Args + " >'" + out + "' 2>'" + err + "'").c_str());
    RunResult r;
    r.Status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.Out = ReadFile(out);
    r.Err = ReadFile(err);
    return r;
  }
};
}  // namespace

TEST(RunScript, AMissingHostProgramFailsWithAMessage) {
  RunTree t;
  RunResult r = t.Run("");
  EXPECT_NE(r.Status, 0);
  EXPECT_NE(r.Err.find("orbit-host is missing"), std::string::npos) << r.Err;
}

TEST(RunScript, TheHostProgramGetsTheArguments) {
  RunTree t;
  std::system(("mkdir -p '" + t.root + "/build/release/bin'").c_str());
  WriteScript(t.root + "/build/release/bin/orbit-host", "#!/bin/sh\necho \"host $*\"\nexit 3\n");
  RunResult r = t.Run("--script x");
  EXPECT_EQ(r.Status, 3) << r.Err;
  EXPECT_EQ(r.Out, "host --headless --script x\n");  // no DISPLAY: headless
}

// A save that cannot be written whole: the file keeps its old bytes, no
// temporary file stays, the error is printed and the script exits 2.
TEST(HostScript, FailedSaveKeepsTheOldFile) {
  char dir[] = "/tmp/orbit-host-saveXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string d = dir, state = d + "/state.bin", script = d + "/s.script";
  const std::string old(2000, 'o');
  std::ofstream(state) << old;
  std::ofstream(script) << "create\nsave " << state << "\ninfo\n";
  RunResult r = RunHostLimited(script, 256);
  EXPECT_EQ(r.Status, 2) << r.Err;
  EXPECT_NE(r.Err.find("error: line 2: save: cannot write " + state), std::string::npos) << r.Err;
  EXPECT_EQ(ReadFile(state), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d), std::filesystem::directory_iterator()), 2);
  std::filesystem::remove_all(d);
}

// Under the sanitizer build any report goes to standard error and fails the
// run: three instances must come and go without one.
TEST(HostScript, ThreeInstancesComeAndGoCleanly) {
  RunResult r = RunHost("--script '" + Data("three-instances.script") + "'");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
}

// ---- input, clock and display options, with the probe plug-in ------------------

namespace {
// The probe plug-in on the virtual clock: every line the host prints.
RunResult RunProbe(const std::string& Script, const std::string& Options = "--virtual-clock",
                   const std::string& Wrapper = "") {
  return RunHost("--headless --quiet-locks --plugin '" ORBIT_SCRIPT_PROBE "' " + Options + " --script -", Script,
                 Wrapper);
}
}  // namespace

TEST(HostScriptInput, BadArgumentsFailWithoutInput) {
  const char* kCases[][2] = {
      {"mouse", "mouse: wrong number of arguments"},
      {"mouse down 1", "mouse: wrong number of arguments"},
      {"mouse down 1 1 left - x", "mouse: wrong number of arguments"},
      {"mouse jump 1 1", "mouse: bad action 'jump' (down, move or up)"},
      {"mouse down x 1", "mouse: bad number 'x'"},
      {"mouse move 1 30001", "mouse: bad number '30001'"},
      {"mouse down 1 1 thumb", "mouse: bad button 'thumb'"},
      {"mouse down 1 1 shift", "mouse: bad button 'shift'"},
      {"mouse down 1 1 left meta", "mouse: bad modifiers 'meta'"},
      {"mouse down 1 1 left shift+", "mouse: bad modifiers 'shift+'"},
      {"mouse up 1 1 right ctrl+-", "mouse: bad modifiers 'ctrl+-'"},
      {"wheel 1 1", "wheel: wrong number of arguments"},
      {"wheel 1 1 x", "wheel: bad number 'x'"},
      {"wheel 1 1 -1001", "wheel: bad number '-1001'"},
      {"wheel 1 y 1", "wheel: bad number 'y'"},
      {"wheel 1 1 1 Shift", "wheel: bad modifiers 'Shift'"},
      {"wait", "wait: wrong number of arguments"},
      {"wait -1", "wait: bad number '-1'"},
      {"wait 1 2", "wait: wrong number of arguments"},
      {"cursor 1", "cursor: wrong number of arguments"},
      // Arguments are checked in their order; numbers are whole and in range.
      {"mouse down x 1 thumb", "mouse: bad number 'x'"},
      {"mouse move 1 -30001", "mouse: bad number '-30001'"},
      {"mouse move 1.5 1", "mouse: bad number '1.5'"},
      {"mouse move 0x 1", "mouse: bad number '0x'"},
      {"mouse down 1 1 LEFT", "mouse: bad button 'LEFT'"},
      {"mouse down 1 1 left +ctrl", "mouse: bad modifiers '+ctrl'"},
      {"mouse down 1 1 left shift++ctrl", "mouse: bad modifiers 'shift++ctrl'"},
      {"mouse down 1 1 left -+shift", "mouse: bad modifiers '-+shift'"},
      {"mouse down 1 1 left +", "mouse: bad modifiers '+'"},
      {"wheel x 1 y", "wheel: bad number 'x'"},
      {"wheel 1 1 1001", "wheel: bad number '1001'"},
      {"wheel 1 1 1 alt+", "wheel: bad modifiers 'alt+'"},
      {"wheel 1 1 1 - x", "wheel: wrong number of arguments"},
      {"wait 1.5", "wait: bad number '1.5'"},
      {"wait 2147483648", "wait: bad number '2147483648'"},
  };
  for (const auto& c : kCases) {
    RunResult r = RunProbe(std::string("create\nshow\n") + c[0] + "\ndestroy\n");
    EXPECT_EQ(r.Status, 2) << c[0];
    EXPECT_EQ(r.Err, std::string("error: line 3: ") + c[1] + "\n") << c[0];
    EXPECT_EQ(r.Out, "") << c[0];  // the probe saw no input
  }
}

// Coordinates are the editor window's; buttons, wheel notches and modifier
// keys arrive as the window's thread sees them; modifiers stay held until the
// next input command.
TEST(HostScriptInput, MouseWheelAndModifiersReachTheEditor) {
  RunResult r = RunProbe(
      "create\nshow\n"
      "mouse move 5 6\n"
      "mouse down 5 6 left shift+alt\n"
      "mouse move 7 8\n"
      "mouse up 7 8 left ctrl\n"
      "mouse down 1 2 x1 ralt\n"
      "mouse up 1 2 x1\n"
      "mouse down 0 0 middle -\n"
      "mouse up 0 0 middle\n"
      "mouse down 3 3 x2 shift+ctrl+alt+ralt\n"
      "mouse up 3 3 x2\n"
      "wheel 3 4 -2 ctrl\n"
      "wheel 3 4 1\n"
      "wheel 3 4 0\n"
      "cursor\n"
      "mouse move -50 -60\n"
      "cursor\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "hint move 5 6 0x00 0 0\n"
            "hint down left 5 6 0x05 1 0\n"
            "hint move 7 8 0x01 0 0\n"
            "hint up left 7 8 0x08 0 0\n"
            "hint move 1 2 0x00 1 1\n"
            "hint down x1 1 2 0x20 1 1\n"
            "hint up x1 1 2 0x00 0 0\n"
            "hint move 0 0 0x00 0 0\n"
            "hint down middle 0 0 0x10 0 0\n"
            "hint up middle 0 0 0x00 0 0\n"
            "hint move 3 3 0x0C 1 1\n"
            "hint down x2 3 3 0x4C 1 1\n"
            "hint up x2 3 3 0x00 0 0\n"
            "hint move 3 4 0x08 0 0\n"
            "hint wheel -120 3 4 0x08 0 0\n"
            "hint wheel -120 3 4 0x08 0 0\n"
            "hint wheel 120 3 4 0x00 0 0\n"
            "cursor 3 4 1\n"
            "cursor -50 -60 1\n");
}

// Input and cursor need the editor's window: before create, before show and
// after hide they fail without injecting anything.
TEST(HostScriptInput, InputAndCursorNeedTheShownEditor) {
  RunResult r = RunProbe(
      "mouse down 3 4\nwheel 3 4 1\ncursor\n"
      "create\nmouse move 1 1\ncursor\n"
      "show\nhide\nwheel 1 1 1\n"
      "show\nmouse move 9 8\ncursor\n");
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Err,
            "error: line 1: mouse: no instance\n"
            "error: line 2: wheel: no instance\n"
            "error: line 3: cursor: no instance\n"
            "error: line 5: mouse: the editor is not shown\n"
            "error: line 6: cursor: the editor is not shown\n"
            "error: line 9: wheel: the editor is not shown\n");
  EXPECT_EQ(r.Out, "hint move 9 8 0x00 0 0\ncursor 9 8 1\n");
}

TEST(HostScriptInput, WaitAdvancesTheVirtualClockExactly) {
  RunResult r = RunProbe("create\ndispatch 99 0 0\nwait 250\ndispatch 99 0 0\nwait 0\nwait 1\ndispatch 99 0 0\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  std::vector<std::string> out = Lines(r.Out);
  ASSERT_EQ(out.size(), 3u) << r.Out;
  long t[3];
  for (int i = 0; i < 3; ++i) t[i] = std::stol(out[i].substr(std::string("dispatch 99 ").size()));
  EXPECT_EQ(t[1] - t[0], 250);
  EXPECT_EQ(t[2] - t[1], 1);
  // Without the option the clock is real: the wait takes at least its time.
  r = RunProbe("create\ndispatch 99 0 0\nwait 30\ndispatch 99 0 0\n", "");
  out = Lines(r.Out);
  ASSERT_EQ(out.size(), 2u) << r.Out;
  EXPECT_GE(std::stol(out[1].substr(12)) - std::stol(out[0].substr(12)), 30);
}

// The virtual clock moves from one due timer to the next: a window timer and
// a timer-queue timer fire as often as they are due, and a long wait costs
// no more than its timers (a watchdog ends the host otherwise).
TEST(HostScriptInput, VirtualWaitRunsEachDueTimer) {
  RunResult r = RunProbe(
      "create\nshow\ndispatch 95 10 0\ndispatch 93 7 0\nwait 1000\ndispatch 94 0 0\ndispatch 94 1 0\n"
      "dispatch 99 0 0\nhide\ndestroy\ncreate\nwait 100000000\ndispatch 99 0 0\n",
      "--virtual-clock", "timeout -s KILL 60");
  EXPECT_EQ(r.Status, 0) << r.Err;
  std::vector<std::string> out = Lines(r.Out);
  ASSERT_EQ(out.size(), 6u) << r.Out;
  EXPECT_EQ(out[0], "dispatch 95 1");
  EXPECT_EQ(out[1], "dispatch 93 1");
  EXPECT_EQ(out[2], "dispatch 94 100");
  EXPECT_EQ(out[3], "dispatch 94 142");
  EXPECT_EQ(std::stoll(out[5].substr(12)) - std::stoll(out[4].substr(12)), 100000000);
}

TEST(HostScriptInput, DpiSetsTheHeadlessMonitor) {
  const std::pair<std::string, std::string> kCases[] = {
      {"", "96"}, {"--dpi 192", "192"}, {"--dpi 144", "144"}, {"--dpi 48", "48"}, {"--dpi 960", "960"}};
  for (const auto& c : kCases) {
    RunResult r = RunProbe("create\nsizes\nshow\nsizes\n", c.first);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "sizes " + c.second + " 100 800 400 1 1\nsizes " + c.second + " 100 800 400 1 1\n") << c.first;
  }
  for (const char* bad : {"--dpi 0 --script -", "--dpi x --script -", "--dpi 47 --script -", "--dpi 961 --script -",
                          "--dpi 96.5 --script -", "--dpi",
                          "--dpi 96", "--virtual-clock"})
    EXPECT_EQ(RunHost(std::string("--headless ") + bad).Status, 1) << bad;
}

// Modifier keys stay down through the commands that are not input, until the
// next input command; none is left down when the script ends.
TEST(HostScriptInput, ModifiersStayHeldUntilTheNextInputCommand) {
  RunResult r = RunProbe(
      "create\nshow\nmouse move 1 1 left shift+ctrl\nwait 5\ndispatch 96 1 0\n"
      "mouse move 2 2\ndispatch 96 2 0\nmouse move 3 3 left alt\ndestroy\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "hint move 1 1 0x0C 0 0\n"
            "dispatch 96 1\n"
            "hint posted 1 0 0 0x0C 0 0\n"
            "hint move 2 2 0x00 0 0\n"
            "dispatch 96 1\n"
            "hint posted 2 0 0 0x00 0 0\n"
            "hint move 3 3 0x00 1 0\n"
            "hint destroyed with a modifier key down\n");
  r = RunProbe("create\nshow\nmouse down 1 1 left shift+ctrl+alt+ralt\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "hint move 1 1 0x0C 1 1\nhint down left 1 1 0x0D 1 1\n");
}

// A message the plug-in posts is handled before the next command, inside a
// modal loop too (as a menu's pick posted to its window).
TEST(HostScriptInput, PostedMessagesGoBeforeTheNextCommand) {
  RunResult r = RunProbe(
      "create\nshow\ndispatch 96 1 0\nget 0\n"
      "mouse down 5 5 right\ndispatch 96 2 0\nget 0\ndispatch 23 7 1\nmouse up 5 5 right\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "dispatch 96 1\n"
            "hint posted 1 0 0 0x00 0 0\n"
            "get 0 0\n"
            "hint move 5 5 0x00 0 0\n"
            "hint down right 5 5 0x02 0 0\n"
            "hint modal begin\n"
            "dispatch 96 1\n"
            "hint posted 2 0 0 0x00 0 0\n"
            "get 0 0\n"
            "dispatch 23 1\n"
            "hint modal end 7\n"
            "hint up right 5 5 0x00 0 0\n");
}

// SHOWN follows the cursor's show count.
TEST(HostScriptInput, CursorTellsWhetherThePointerIsShown) {
  RunResult r = RunProbe("create\nshow\nmouse move 4 5\ndispatch 97 0 0\ncursor\ndispatch 97 1 0\ncursor\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "hint move 4 5 0x00 0 0\n"
            "dispatch 97 -1\n"
            "cursor 4 5 0\n"
            "dispatch 97 0\n"
            "cursor 4 5 1\n");
}

// A right-button press opens the probe's modal loop: the script goes on inside
// it and request 23 ends it; before and after, request 23 answers 0.
TEST(HostScriptInput, TheScriptRunsInsideAModalLoop) {
  RunResult r = RunProbe(
      "create\nshow\ndispatch 23 7 1\n"
      "mouse down 5 5 right\nget 0\nwait 20\ncursor\ndispatch 23 7 1\n"
      "mouse up 5 5 right\ndispatch 23 7 1\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "dispatch 23 0\n"
            "hint move 5 5 0x00 0 0\n"
            "hint down right 5 5 0x02 0 0\n"
            "hint modal begin\n"
            "get 0 0\n"
            "cursor 5 5 1\n"
            "dispatch 23 1\n"
            "hint modal end 7\n"
            "hint up right 5 5 0x00 0 0\n"
            "dispatch 23 0\n");
  // A script that ends with the loop open stops with an error instead of waiting.
  r = RunProbe("create\nshow\nmouse down 5 5 right\n");
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Err, "error: the script ended inside a modal loop of the plug-in\n");
}

// A window whose paint request never goes away does not stall the script.
TEST(HostScriptInput, AWindowThatNeverValidatesDoesNotStallTheScript) {
  RunResult r = RunProbe("create\nshow\ndispatch 98 0 0\nwait 3\nmouse move 1 1\nget 0\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "dispatch 98 0\nhint move 1 1 0x00 0 0\nget 0 0\n");
}

// ---- interrupted saves, malformed input, signals ---------------------------------

namespace {
// A scratch folder, removed with everything in it.
struct Scratch {
  std::string Dir;
  Scratch() {
    char d[] = "/tmp/orbit-host-itemsXXXXXX";
    EXPECT_NE(mkdtemp(d), nullptr);
    Dir = d;
  }
  ~Scratch() { std::filesystem::remove_all(Dir); }
  std::string operator/(const std::string& Name) const { return Dir + "/" + Name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(Dir)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }
};

}  // namespace

// A save killed by the file-size limit leaves its temporary file; the next
// save of that file, in another run, removes it.
TEST(HostScriptFiles, TheNextSaveRemovesTheTemporaryOfAKilledOne) {
  for (const char* cmd : {"save", "snapshot", "screenshot"}) {
    Scratch d;
    const std::string file = d / "out", script = d / "s.script";
    std::ofstream(script) << "create\nshow\n" << cmd << " " << file << "\n";
    RunHostLimited(script, 200, true);
    std::vector<std::string> left = d.Names();
    ASSERT_EQ(left.size(), 2u) << cmd;  // the script and the temporary
    EXPECT_EQ(left[0].rfind("out.tmp-", 0), 0u) << cmd;
    RunResult r = RunHost("--headless --script -", std::string("create\nshow\n") + cmd + " " + file + "\n");
    EXPECT_EQ(r.Status, 0) << cmd << r.Err;
    EXPECT_EQ(d.Names(), (std::vector<std::string>{"out", "s.script"})) << cmd;
  }
}

// What is not a state is refused with a message, and the instance keeps its
// state; FIFOs, devices and folders are refused without waiting.
TEST(HostScriptFiles, LoadRefusesWhatIsNotAState) {
  Scratch d;
  const std::string good = d / "good";
  ASSERT_EQ(RunHost("--script -", "create\nparam 0 1000\nsave " + good + "\n").Status, 0);
  const std::string state = ReadFile(good);
  ASSERT_EQ(state.size(), 560u);
  std::string random(600, '\0');
  for (size_t i = 0; i < random.size(); ++i) random[i] = (char)(i * 7919 % 251);
  const std::pair<std::string, std::string> kStates[] = {
      {"random", random}, {"empty", ""}, {"cut", state.substr(0, 300)}, {"text", "create\nsave x\n"}};
  for (const auto& [name, bytes] : kStates) {
    std::ofstream(d / name) << bytes;
    RunResult r = RunHost("--script -", "create\nparam 0 2000\nsave " + d / "before" + "\nload " + d / name +
                                            "\nsave " + d / "after" + "\n");
    EXPECT_EQ(r.Status, 2) << name;
    EXPECT_EQ(r.Err, "error: line 4: load: " + d / name + " is not a state of this plug-in\n") << name;
    EXPECT_EQ(ReadFile(d / "after"), ReadFile(d / "before")) << name;
  }
  ASSERT_EQ(mkfifo((d / "fifo").c_str(), 0600), 0);
  const std::pair<std::string, std::string> kUnreadable[] = {
      {d / "fifo", "it is no regular file"}, {"/dev/null", "it is no regular file"}, {d.Dir, "it is a folder"}};
  for (const auto& [file, why] : kUnreadable) {
    RunResult r = RunHost("--quiet-locks --script -", "create\nload " + file + "\nget 0\n", "timeout -s KILL 60");
    EXPECT_EQ(r.Status, 2) << file;
    EXPECT_EQ(r.Err, "error: line 2: load: cannot read " + file + ": " + why + "\n") << file;
    EXPECT_NE(r.Out.find("get 0 32768"), std::string::npos) << file;  // the script went on
  }
  RunResult r = RunHost("--script -", "create\nload " + good + "\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
}

TEST(HostScriptFiles, AFolderIsNoScript) {
  Scratch d;
  RunResult r = RunHost("--script '" + d.Dir + "'");
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Err, "error: cannot read script " + d.Dir + ": Is a directory\n");
}

// The screenshot replaces the file a link names, keeping its mode.
TEST(HostScriptFiles, ScreenshotWritesThroughALink) {
  Scratch d;
  const std::string file = d / "shot.png", link = d / "link.png";
  std::ofstream(file) << "old";
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  RunResult r = RunHost("--headless --script -", "create\nshow\nscreenshot " + link + "\n");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(file).substr(1, 3), "PNG");
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(d.Names(), (std::vector<std::string>{"link.png", "shot.png"}));
}

// Writes that fail say why; echoed input is cut.
TEST(HostScriptFiles, ErrorsGiveTheReasonAndCutLongInput) {
  const std::string missing = "/nonexistent/folder/f";
  for (const char* cmd : {"save", "snapshot", "screenshot"}) {
    RunResult r = RunHost("--headless --script -", std::string("create\nshow\n") + cmd + " " + missing + "\n");
    EXPECT_EQ(r.Status, 2) << cmd;
    EXPECT_EQ(r.Err, std::string("error: line 3: ") + cmd + ": cannot write " + missing +
                         ": No such file or directory\n");
  }
  RunResult r = RunHost("--script -", std::string(10 << 20, 'x') + "\nparam 0 " + std::string(300, '7') + "\n");
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Err, "error: line 1: unknown command '" + std::string(200, 'x') + "...'\n" +
                       "error: line 2: param: bad number '" + std::string(200, '7') + "...'\n");
}

// SIGTERM or SIGINT during a wait: the instance goes, one message, exit 2.
TEST(HostScriptFiles, ASignalEndsTheScript) {
  for (const auto& [sig, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}}) {
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int in[2];
      if (pipe(in) != 0) _exit(127);
      const char script[] = "create\nshow\ninfo\nwait 60000\ninfo\n";
      if (write(in[1], script, sizeof script - 1) < 0) _exit(127);
      close(in[1]);
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      close(out[0]);
      close(err[0]);
      alarm(60);  // watchdog
      execl(ORBIT_BIN_DIR "/orbit-host", "orbit-host", "--headless", "--quiet-locks", "--script", "-", (char*)nullptr);
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    std::string seen;
    char buf[4096];
    while (seen.find("info ") == std::string::npos) {  // the wait has begun
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, (size_t)n);
    }
    kill(pid, sig);
    std::string errText;
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) errText.append(buf, (size_t)n);
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) seen.append(buf, (size_t)n);
    close(out[0]);
    close(err[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st)) << name;
    EXPECT_EQ(WEXITSTATUS(st), 2) << name;
    EXPECT_EQ(errText, std::string("error: interrupted by ") + name + "\n");
    EXPECT_EQ(seen.find("info "), seen.rfind("info ")) << name;  // the last command never ran
  }
}
