// orbit-host: the substitute host. Loads the plug-in, creates one instance
// and runs it interactively or from a script.
//
//   orbit-host [--plugin FILE] [--headless] [--rate HZ] [--quiet-locks]
//              [--script FILE|- [--virtual-clock] [--dpi N]]
#include <sys/stat.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include "host/HostObject.h"
#include "host/HostWindows.h"
#include "host/PluginModule.h"
#include "host/Processing.h"
#include "host/ScriptRunner.h"
#include "display/Display.h"
#include "win/WinClock.h"
#include "win/WinScreen.h"
#include "win/Windows.h"

namespace {
// Written by the signal handler and polled by the interactive loop; script mode hands its address
// to the runner. 0 means no signal has come.
std::atomic<int> gInterrupted{0};  // the signal that asks to stop

void OnSignal(int Signal) { gInterrupted = Signal; }

int Usage() {
  std::cerr << "usage: orbit-host [--plugin FILE] [--headless] [--rate HZ] [--quiet-locks]\n"
               "                  [--script FILE|- [--virtual-clock] [--dpi N]]\n";
  return 1;
}

constexpr int kDpiMin = 48, kDpiMax = 960;

bool RealDisplay() { return std::string(orbit::display::Current()->Name()) != "headless"; }

// Options of script mode.
struct TScriptOptions {
  bool QuietLocks = false;
  bool VirtualClock = false;
  int Dpi = 96;  // of the headless monitors
};

// The window titled with the plug-in's long name, its client area within
// the editor's limits, following the editor's size on request 2.
void SetUpWindow(THostWindows& Windows, THostObject& Host, TVantelPlug* Plug) {
  const TVantelPlugInfo* info = Plug->PlugInfo;
  if (info && info->LongName) Windows.SetTitle(info->LongName);
  Windows.FitLimits(Plug);
  // The callback keeps the raw Plug pointer, so in script mode the editor hook clears it before
  // the instance goes.
  Host.SetEditorResized([&Windows, Plug] { Windows.FollowEditor(Plug); });
}

int RunInteractive(TPluginModule& Module, double Rate) {
  std::mutex out;
  THostObject host;  // interactive mode prints only the outputs
  THostWindows windows;
  host.SetMainWindow(windows.MainWindow());
  host.SetEditorParent(windows.EditorParent());
  host.AppWindow = windows.MainWindow();
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  TVantelPlug* plug = Module.Create(&host, 1);
  if (!plug) {
    std::cerr << "orbit-host: the plug-in made no instance\n";
    return 1;
  }
  bool real = RealDisplay();
  // The resize callback is in place before the editor opens, so a size the plug-in asks for while
  // opening is already followed.
  if (real) SetUpWindow(windows, host, plug);
  // The window shows first at the editor's size.
  if (host.EditorParent()) plug->HostDispatch(0, 0, (intptr_t)host.EditorParent());
  if (real) windows.FollowEditor(plug);
  windows.Show();
  if (real) {
    windows.Pump();
    uintptr_t id = orbit::display::Current()->NativeWindow(windows.MainWindow());
    std::lock_guard<std::mutex> g(out);
    std::printf("window 0x%lx\n", (unsigned long)id);
    std::fflush(stdout);
  }
  std::cerr << "orbit-host: " << Module.Path() << " loaded, one instance; ticking at " << Rate
            << " Hz (Ctrl+C stops)\n";
  // Outputs are printed on change only: after 5 6 7, a tick with 5 6 8 prints a line and the next
  // 5 6 8 prints none.
  int32_t shown[3] = {-1, -1, -1};
  THostProcessor processor(host);
  processor.Start(plug, Rate, [&] {
    int32_t now[3] = {host.Output(0), host.Output(1), host.Output(2)};
    if (now[0] == shown[0] && now[1] == shown[1] && now[2] == shown[2]) return;
    for (int i = 0; i < 3; ++i) shown[i] = now[i];
    std::lock_guard<std::mutex> g(out);
    std::printf("X %d Y %d Z %d\n", now[0], now[1], now[2]);
    std::fflush(stdout);
  });
  while (!gInterrupted && !windows.Closed()) {
    // The host lock is held while messages are handled and given up over the sleep, which leaves
    // about 5 ms a round for other takers.
    host.HoldLock();
    windows.Pump();
    host.ReleaseLock();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Ticks use the instance and the locals captured by reference, so they end first; then the
  // editor closes, by request 0 with a null parent, and the instance goes last.
  processor.Stop();
  if (host.EditorParent()) plug->HostDispatch(0, 0, 0);
  plug->DestroyInstance();
  std::cerr << "orbit-host: stopped\n";
  return 0;
}

int RunScript(TPluginModule& Module, const std::string& File, const TScriptOptions& Options) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (File != "-") {
    struct stat st;
    // A folder is refused here because opening one for reading can succeed on Linux, and the
    // script would then look empty. A failed stat gives its errno, a folder EISDIR, and anything
    // else 0, which lets the open go ahead.
    const int error = stat(File.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (!error) file.open(File);
    if (error || !file) {
      std::cerr << "error: cannot read script " << File << ": " << std::strerror(error ? error : errno) << "\n";
      return 2;
    }
    in = &file;
  }
  // A signal breaks a wait for input (no restart) and ends the script.
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  THostObject host([](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  });
  host.SetQuietLocks(Options.QuietLocks);
  if (Options.VirtualClock) orbit::SetVirtualClock(true);
  // The DPI goes into the monitor list before the first window is made; on a real display the
  // option changes nothing.
  if (!RealDisplay()) {
    std::vector<orbit::MonitorConfig> monitors = orbit::GetMonitors();
    for (orbit::MonitorConfig& m : monitors) m.dpi = (UINT)Options.Dpi;
    orbit::SetMonitors(monitors);
  }
  THostWindows windows;
  host.SetMainWindow(windows.MainWindow());
  host.SetEditorParent(windows.EditorParent());
  host.AppWindow = windows.MainWindow();
  // Shown and active, headless too: injected input hits it and keys reach it.
  windows.Show();
  SetForegroundWindow(windows.MainWindow());
  // Locals are destroyed in reverse order, so the runner goes before the processor, windows and
  // host it works with.
  THostProcessor processor(host);
  TScriptRunner runner(Module, host, processor, std::cerr);
  // The window follows the editor as in interactive mode.
  runner.SetEditorHook([&](TVantelPlug* Plug) {
    // Null comes while the instance still lives: both the resize callback and the window let go of
    // it here.
    if (!Plug) {
      host.SetEditorResized(nullptr);
      windows.Detach();
      return;
    }
    SetUpWindow(windows, host, Plug);
    windows.FollowEditor(Plug);
  });
  runner.SetInterrupt(&gInterrupted);
  int rc = runner.Run(*in);
  windows.Pump();
  return rc;
}
}  // namespace

int main(int argc, char** argv) {
  std::string plugin = TPluginModule::DefaultPath();
  std::string script;
  // scriptOnly is checked after the loop, so --dpi may stand before or after --script.
  bool haveScript = false, scriptOnly = false;
  TScriptOptions options;
  double rate = 100;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // An option that lacks its value fails the i + 1 < argc test and ends in the last branch,
    // which prints the usage.
    if (a == "--plugin" && i + 1 < argc) {
      plugin = argv[++i];
    } else if (a == "--script" && i + 1 < argc) {
      script = argv[++i];
      haveScript = true;
    } else if (a == "--rate" && i + 1 < argc) {
      try {
        rate = std::stod(argv[++i]);
      } catch (...) {
        return Usage();
      }
      // Written as a negated range so that NaN, which stod accepts, is refused too: both
      // comparisons with NaN are false.
      if (!(rate > 0 && rate <= 10000)) return Usage();
    } else if (a == "--headless") {
      orbit::display::PreferHeadless();
    } else if (a == "--quiet-locks") {
      options.QuietLocks = true;
    } else if (a == "--virtual-clock") {
      options.VirtualClock = scriptOnly = true;
    } else if (a == "--dpi" && i + 1 < argc) {
      int64_t dpi = 0;
      // The limits are inclusive: 48 passes, 47 does not, and 0x60 gives 96.
      if (!ParseHostInteger(argv[++i], dpi, kDpiMin, kDpiMax)) return Usage();
      options.Dpi = (int)dpi;
      scriptOnly = true;
    } else {
      return Usage();
    }
  }
  if (scriptOnly && !haveScript) return Usage();
  TPluginModule module;
  std::string error;
  if (!module.Load(plugin, error)) {
    std::cerr << "error: " << error << "\n";
    return 1;
  }
  // The module outlives either run, and the run's result is the exit code: script mode answers 2
  // for an unreadable script, a failed command or a signal.
  int rc = haveScript ? RunScript(module, script, options) : RunInteractive(module, rate);
  return rc;
}
