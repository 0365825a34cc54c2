// orbit-host's script runner on a fake plug-in. Every command line ends in
// its result line or in one "error: line N:" line, in script order; the
// answer is 2 when an error was printed, else 0. Files named by the script
// are mapped to a few names in a scratch folder; waits and tick counts are
// cut to a few, so that an input runs in a moment.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"
#include "host/HostObject.h"
#include "host/HostWindows.h"
#include "host/PluginModule.h"
#include "host/Processing.h"
#include "host/ScriptRunner.h"
#include "win/Windows.h"

namespace {
namespace fs = std::filesystem;

constexpr int64_t kWaitMax = 20, kTickMax = 20;
const char kFakeClass[] = "OrbitFuzzFakeEditor";
TVantelPlugInfo gFakeInfo = {1, "Fuzz Fake", "Fake", 0, 3, 0, 3, {}};

// Answers every operation without calling the host; its editor is a plain
// child window, its state eight bytes.
class TFakePlug final : public TVantelPlug {
 public:
  explicit TFakePlug(int32_t T) {
    Tag = T;
    PlugInfo = &gFakeInfo;
  }
  void STDCALL DestroyInstance() override {
    if (Editor_) DestroyWindow(Editor_);
    delete this;
  }
  intptr_t STDCALL HostDispatch(int32_t Id, intptr_t Index, intptr_t Value) override {
    switch (Id) {
      case 0:
        if (Editor_) DestroyWindow(Editor_);
        Editor_ = Value ? CreateWindowEx(0, kFakeClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 120, 80,
                                         reinterpret_cast<HWND>(Value), nullptr, nullptr, nullptr)
                        : nullptr;
        EditorWindow = Editor_;
        return 0;
      case 5:
        *reinterpret_cast<RECT*>(Index) = RECT{100, 80, 400, 300};
        reinterpret_cast<int32_t*>(Value)[0] = reinterpret_cast<int32_t*>(Value)[1] = 2;
        return 0;
      case 14:
        Factor_ = reinterpret_cast<const int32_t*>(Value)[2];
        return 0;
      case 33:
        return 0x336699;
      case 35: {
        auto* bmp = reinterpret_cast<TVantelBitmap*>(Value);
        if (!Editor_) return 0;  // nothing drawn: "snapshot unavailable"
        bmp->OutWidth = std::min(bmp->MaxWidth, 12);
        bmp->OutHeight = std::min(bmp->MaxHeight, 7);
        for (int32_t i = 0; i < bmp->OutWidth * bmp->OutHeight * 3; ++i) bmp->Pixels[i] = (uint8_t)(i * 37);
        return 0;
      }
      default:
        return Index ^ Value;
    }
  }
  void STDCALL StoreState(IStream* Stream, int32_t Save) override {
    ULONG n = 0;
    if (Save) {
      Stream->Write(State_, sizeof State_, &n);
      return;
    }
    int32_t in[2];
    if (Stream->Read(in, sizeof in, &n) == S_OK && n == sizeof in && in[0] == 0x46414B45) State_[1] = in[1];
  }
  void STDCALL GetItemName(int32_t Kind, int32_t Index, intptr_t, char* Buffer) override {
    if (Kind == 0 && Index >= 0 && Index < 3) std::snprintf(Buffer, kPlugNameBufferSize, "P%d", (int)Index);
  }
  intptr_t STDCALL HandleEvent(int32_t, intptr_t, int32_t) override { return 0; }
  int32_t STDCALL ProcessParameter(int32_t Index, int32_t Value, int32_t Flags) override {
    if (Index < 0 || Index >= 3) return 0;
    if (Flags & 1) Params_[Index] = Value;
    return Params_[Index];
  }
  void STDCALL Tick() override { ++Ticks_; }

 private:
  HWND Editor_ = nullptr;
  int32_t State_[2] = {0x46414B45, 0};
  int32_t Params_[3] = {};
  int32_t Factor_ = 1;
  int64_t Ticks_ = 0;
};

TVantelPlug* STDCALL CreateFake(TVantelHost*, int32_t Tag) { return new TFakePlug(Tag); }

// The host's windows and the scratch folder, made once.
struct Setting {
  fs::path Dir;
  THostWindows Windows;
  Setting() {
    Dir = fuzz::ScratchFolder("script");
    WNDCLASS wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = kFakeClass;
    RegisterClass(&wc);
    // A small window: a screenshot encodes all of it.
    SetWindowPos(Windows.MainWindow(), nullptr, 0, 0, 96, 72, SWP_NOMOVE | SWP_NOZORDER);
    Windows.Show();
  }
};

std::vector<std::string> Words(const std::string& Line) {
  std::istringstream ss(Line);
  std::vector<std::string> w;
  for (std::string s; ss >> s;) w.push_back(s);
  return w;
}

// The script as it is run: file arguments mapped into Dir, long waits and
// tick counts cut.
std::string Tame(const std::string& Script, const fs::path& Dir) {
  std::istringstream in(Script);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = Words(line);
    if (w.size() == 2) {
      const std::string& c = w[0];
      int64_t n = 0;
      if (c == "save" || c == "load" || c == "snapshot" || c == "screenshot") {
        line = c + " " + (Dir / ("f" + std::to_string(std::hash<std::string>()(w[1]) % 3))).string();
      } else if ((c == "wait" || c == "tick") && ParseHostInteger(w[1], n, 0, INT64_MAX) &&
                 n > (c == "wait" ? kWaitMax : kTickMax)) {
        line = c + " " + std::to_string(c == "wait" ? kWaitMax : kTickMax);
      }
    }
    out += line + "\n";
  }
  return out;
}

// Commands that print one result line when they succeed (a snapshot only
// when the plug-in drew nothing).
bool Prints(const std::string& Command) {
  static const std::set<std::string> kPrinting = {"param", "get", "name", "dispatch", "sizes", "colour", "info",
                                                  "cursor"};
  return kPrinting.count(Command) != 0;
}
}  // namespace

std::string CheckHostScript(const uint8_t* Data, size_t Size) {
  static Setting& setting = *new Setting;  // kept to the end: no teardown after the platform's
  try {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(setting.Dir, ec)) fs::remove_all(e.path(), ec);
    const std::string script = Tame(std::string(reinterpret_cast<const char*>(Data), Size), setting.Dir);
    std::vector<std::string> out;
    TPluginModule module;
    module.UseEntry(CreateFake);
    THostObject host([&out](const std::string& Line) { out.push_back(Line); });
    host.SetMainWindow(setting.Windows.MainWindow());
    host.SetEditorParent(setting.Windows.EditorParent());
    std::ostringstream err;
    int rc;
    {
      THostProcessor processor(host);
      TScriptRunner runner(module, host, processor, err);
      std::istringstream in(script);
      rc = runner.Run(in);
    }
    // The errors: one per failed command line, in order.
    std::istringstream errs(err.str());
    std::vector<int> failed;
    for (std::string l; std::getline(errs, l);) {
      int n = 0, used = 0;
      if (std::sscanf(l.c_str(), "error: line %d: %n", &n, &used) != 1 || used == 0)
        return "an error line without its line number: " + l.substr(0, 80);
      if (!failed.empty() && n <= failed.back()) return "errors out of order or two for one line";
      failed.push_back(n);
    }
    if (rc != (failed.empty() ? 0 : 2)) return "the answer " + std::to_string(rc) + " does not fit the errors";
    // The results: the succeeded printing commands, in order.
    std::istringstream lines(script);
    size_t next = 0, failedAt = 0;
    int lineNo = 0;
    for (std::string l; std::getline(lines, l);) {
      std::vector<std::string> w = Words(l);
      ++lineNo;
      if (w.empty() || w[0][0] == '#') continue;
      const bool ok = failedAt >= failed.size() || failed[failedAt] != lineNo;
      if (!ok) ++failedAt;
      if (ok && w[0] == "snapshot" && next < out.size() && out[next] == "snapshot unavailable") ++next;
      if (!ok || !Prints(w[0])) continue;
      if (next >= out.size() || Words(out[next]).at(0) != w[0])
        return "line " + std::to_string(lineNo) + " succeeded without its result line";
      ++next;
    }
    if (failedAt != failed.size()) return "an error for a line that is no command";
    if (next != out.size()) return "a result line no command printed: " + out[next].substr(0, 80);
    return "";
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the script check", e);
  }
}
