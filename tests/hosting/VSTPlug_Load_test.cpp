// Loading a VST 2 library and opening the plug-in in it: entry points,
// the failures before opening with their log lines, libraries by bare name,
// the opening steps and the shell list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "foundation/SharedLibs.h"
#include "hosting/support/VstTest.h"
#include "vcl/SysUtils.h"

using namespace vsttest;

namespace {

// Builds TVSTPlugin objects on probe libraries and judges the constructor by what it leaves
// behind: the Opened flag, the effect found, the host's log and whether the library is still
// mapped. The failures tried here do not throw, so the object can be inspected after a failed
// creation. Probes are configured before the constructor runs, because the entry point and the
// opening calls happen inside it. Cases that need files of their own work in temporary folders and
// put changed process-wide settings back before they end.
const String kNoID("\0\0\0\0", 4);

TEST(VSTPlugLoad, EntryPointsInOrder) {
  // The effect's id tells which entry point ran: EntryBothProbe exports two, and getting 'MAIN'
  // from it proves the order of the search.
  struct Case {
    const char* probe;
    Integer uniqueID;  // 0: none found
  } cases[] = {
      {"EntryBothProbe", VST_FOURCC('M', 'A', 'I', 'N')},  // "MAIN" before "vstpluginmain"
      {"EntryMainProbe", VST_FOURCC('M', 'A', 'I', 'N')},
      {"EntryLowerProbe", VST_FOURCC('v', 's', 't', 'p')},
      {"EntryNoneProbe", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probe);
    const std::string path = ProbePath(c.probe);
    TRecordingHost host;
    const TAudioPluginInfo info = InfoFor(path);
    {
      // The inner scope destroys the plug-in before the library is looked up again. An open
      // plug-in keeps its library loaded; one without an entry point has let go of it by the end
      // of the constructor.
      TVSTPlugin p(&host, &info, &kSettings);
      EXPECT_EQ(p.Opened, c.uniqueID != 0);
      EXPECT_EQ(p.CurrentID, c.uniqueID);
      EXPECT_EQ(IsLoaded(path), c.uniqueID != 0);
    }
    EXPECT_FALSE(IsLoaded(path));
    if (c.uniqueID == 0) {
      // The id in the first line is four NUL characters, which is why kNoID is built with an
      // explicit length: from the literal alone it would be empty. Lines that open a step carry 1
      // and their "Finished" lines -1, so the numbers add up to 0 even on this failing path.
      const std::vector<TLogLine> expected = {
          {"Create VST plugin: file=\"" + path + "\" id=" + kNoID, true, 1, true},
          {"loading dll", true, 0, false},
          {"  filename=" + path, true, 0, false},
          {"dll loaded", true, 0, false},
          {"Finished (failed to find import function)", true, -1, false},
          {"reached finally", false, 0, false},
          {"TVSTPlugin.Destroy", true, 1, false},
          {"Finished (VSTPlugin.Destroy)", true, -1, false},
      };
      EXPECT_EQ(host.log, expected);
    }
  }
}

TEST(VSTPlugLoad, FindEntryPointPrefersTheGivenName) {
  // Without a host and plug-in info nothing is opened, which leaves an object on which
  // FindEntryPoint can be called by itself.
  TVSTPlugin p(nullptr, nullptr, &kSettings);
  EXPECT_FALSE(p.Opened);
  HMODULE m = LoadLibrary(ProbePath("EntryBothProbe").c_str());
  ASSERT_NE(m, nullptr);
  // The name asked for wins although MAIN exists too. An unknown or null name falls back to MAIN,
  // and a null module gives null.
  EXPECT_EQ(p.FindEntryPoint(m, "vstpluginmain"), GetProcAddress(m, "vstpluginmain"));
  EXPECT_EQ(p.FindEntryPoint(m, "nothing"), GetProcAddress(m, "MAIN"));
  EXPECT_EQ(p.FindEntryPoint(m, nullptr), GetProcAddress(m, "MAIN"));
  EXPECT_EQ(p.FindEntryPoint(nullptr, "MAIN"), nullptr);
  FreeLibrary(m);
}

TEST(VSTPlugLoad, FailuresBeforeOpeningFreeTheLibrary) {
  struct Case {
    const char* name;
    int32_t mode;
    // When the entry point crashes, the crash line takes the place of "b", but "c" and both
    // "Finished" lines still follow: a crash ends like an entry point that returned no usable
    // effect.
    std::vector<String> afterEntry;  // the log lines from "b" or the crash on
  } cases[] = {
      {"wrong magic", FaultyWrongMagic, {"b", "c", "Finished (call main)", "Finished (no effect)"}},
      {"null effect", FaultyNullEffect, {"b", "c", "Finished (call main)", "Finished (no effect)"}},
      {"null dispatcher", FaultyNullDispatcher, {"b", "c", "Finished (call main)", "Finished (no effect)"}},
      {"entry throws",
       FaultyEntryThrows,
       {"main() crashed - EXCEPTION: probe entry", "c", "Finished (call main)", "Finished (no effect)"}},
      {"entry reads address 0",
       FaultyEntryReadsZero,
       {"main() crashed - EXCEPTION: Access violation reading or writing address 0000000000000000", "c",
        "Finished (call main)", "Finished (no effect)"}},
      {"huge counts",
       FaultyHugeCounts,
       {"b", "c", "Finished (call main)",
        "Plugin refused: numPrograms=1073741824 numParams=1073741824 numInputs=2 numOutputs=2",
        "Finished (no effect)"}},
  };
  const std::string path = ProbePath("FaultyProbe");
  // This extra reference keeps the library mapped from case to case, so configure stays callable
  // after a failed plug-in has freed its own.
  HMODULE own = LoadLibrary(path.c_str());
  auto configure = reinterpret_cast<FaultyConfigureProc>(GetProcAddress(own, "FaultyConfigure"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    configure(c.mode, -1, 0);
    TRecordingHost host;
    const TAudioPluginInfo info = InfoFor(path);
    // The object is still alive during the checks below, so the null Effect and Module are the
    // work of the failed constructor and not of the destructor.
    TVSTPlugin p(&host, &info, &kSettings);
    EXPECT_FALSE(p.Opened);
    EXPECT_EQ(p.Effect, nullptr);
    EXPECT_EQ(p.Module, nullptr);
    EXPECT_EQ(CreatingPlugin, nullptr);
    EXPECT_FALSE(p.Busy);
    std::vector<String> expected = {"Create VST plugin: file=\"" + path + "\" id=" + kNoID,
                                    "loading dll",
                                    "  filename=" + path,
                                    "dll loaded",
                                    "found main function",
                                    "dll path: " + std::string(ORBIT_PROBE_DIR) + "/",
                                    "Call main",
                                    "a"};
    // The lines up to "a" are the same for all the cases; what differs is spliced in between them
    // and the common last line.
    expected.insert(expected.end(), c.afterEntry.begin(), c.afterEntry.end());
    expected.push_back("reached finally");
    EXPECT_EQ(host.LogTexts(), expected);
  }
  configure(FaultyNone, -1, 0);
  // With the test's own reference gone, the library can stay loaded only if one of the plug-ins
  // kept a reference.
  FreeLibrary(own);
  EXPECT_FALSE(IsLoaded(path));  // each plug-in freed its reference
}

TEST(VSTPlugLoad, AFailedLoadEndsTheCreation) {
  TRecordingHost host;
  const TAudioPluginInfo info = InfoFor("/nonexistent/Plug.dll");
  TVSTPlugin p(&host, &info, &kSettings);
  EXPECT_FALSE(p.Opened);
  // Skips the three lines written before the load is tried: the creation, "loading dll" and the
  // file name.
  const std::vector<TLogLine> tail(host.log.begin() + 3, host.log.end());
  const std::vector<TLogLine> expected = {{"Failed to load plugin dll (handle=0)", true, 0, true},
                                          {"reached finally", false, 0, false},
                                          {"Finished (Create)", true, -1, false}};
  EXPECT_EQ(tail, expected);
}

// A bare name comes from the shared-library folder, never from the current
// directory.
TEST(VSTPlugLoad, BareNamesFromTheSharedLibraryFolderOnly) {
  namespace fs = std::filesystem;
  // The process id in the folder names keeps test runs at the same time out of each other's files.
  const fs::path shared = fs::temp_directory_path() / ("orbit-vst-shared-" + std::to_string(getpid()));
  const fs::path cwd = fs::temp_directory_path() / ("orbit-vst-cwd-" + std::to_string(getpid()));
  fs::create_directories(shared);
  fs::create_directories(cwd);
  // The copy ends in .so but is asked for below as NoiseProbe.dll, so opening it also shows that
  // the ending is replaced.
  fs::copy_file(ProbePath("EntryMainProbe"), shared / "NoiseProbe.so");
  fs::copy_file(ProbePath("EntryMainProbe"), cwd / "CwdProbe.so");
  // The shared folder and the current directory belong to the whole process. The checks in the
  // loop are EXPECTs, which do not return early, so the lines that restore both are reached even
  // when a check fails.
  const String savedFolder = SharedDllFolder;
  const fs::path savedCwd = fs::current_path();
  SharedDllFolder = shared.string() + "/";
  fs::current_path(cwd);
  struct Case {
    const char* name;
    bool opened;
  } cases[] = {{"NoiseProbe.dll", true}, {"CwdProbe.dll", false}, {"./CwdProbe.so", false}};
  // CwdProbe.so does exist in the current directory, so its two failures show that this directory
  // was not used, not even when the name begins with "./".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRecordingHost host;
    const TAudioPluginInfo info = InfoFor(c.name);
    TVSTPlugin p(&host, &info, &kSettings);
    EXPECT_EQ(p.Opened, c.opened);
    EXPECT_STREQ(p.Directory, "");  // the folder part of the name given
  }
  // The current directory is left before it is deleted.
  fs::current_path(savedCwd);
  SharedDllFolder = savedFolder;
  fs::remove_all(shared);
  fs::remove_all(cwd);
}

TEST(VSTPlugLoad, OpeningSteps) {
  TConfigProbe probe;
  ProbeSetup s = TConfigProbe::Defaults();
  // With this set, the probe is expected to receive the one effVendorSpecific call with the scale
  // that is checked below.
  s.dpiScaling = 1;
  probe.Configure(s);
  TRecordingHost host;
  const std::string path = ProbePath("ConfigProbe");
  const TAudioPluginInfo info = InfoFor(path);
  {
    TVSTPlugin p(&host, &info, &kSettings);
    ASSERT_TRUE(p.Opened);
    EXPECT_TRUE(p.Active);
    EXPECT_FALSE(p.Constructing);
    // The effect holds the address of its TVSTPlugin, so the object must not move while the effect
    // is open.
    EXPECT_EQ(p.Effect->resvd1, reinterpret_cast<intptr_t>(&p));
    EXPECT_EQ(p.CurrentID, s.uniqueID);
    EXPECT_EQ(p.DisplayName, "Probe Effect");
    EXPECT_EQ(p.VendorName, "Probe Works");
    EXPECT_EQ(p.VstVersion, 2400);
    EXPECT_FALSE(p.IsShell);
    EXPECT_FALSE(p.UseProgramNameCache);
    EXPECT_EQ(String(p.Directory), std::string(ORBIT_PROBE_DIR) + "/");
    EXPECT_EQ(host.LogTexts().back(), "Finished (Create)");
    ASSERT_EQ(probe.Dispatches(effOpen).size(), 1u);
    const auto knob = probe.Dispatches(effSetEditKnobMode);
    ASSERT_EQ(knob.size(), 1u);
    EXPECT_EQ(knob[0].value, 2);
    const auto scale = probe.Dispatches(effVendorSpecific);
    ASSERT_EQ(scale.size(), 1u);
    EXPECT_EQ(scale[0].index, VST_FOURCC('P', 'r', 'e', 'S'));
    EXPECT_EQ(scale[0].value, VST_FOURCC('A', 'e', 'C', 's'));
    EXPECT_EQ(scale[0].opt, 1.0f);  // the main metrics' scale (none here: 96 PPI)
    // While the plug-in is open no close may be recorded; the probe outlives the inner scope, so
    // the destructor's single effClose can be counted after it.
    EXPECT_TRUE(probe.Dispatches(effClose).empty());
  }
  EXPECT_EQ(probe.Dispatches(effClose).size(), 1u);
  EXPECT_EQ(host.LogTexts().back(), "Finished (VSTPlugin.Destroy)");
}

TEST(VSTPlugLoad, LongFoldersAreCutAtACharacter) {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path() / ("orbit-vst-long-" + std::to_string(getpid()));
  String component;
  // Each character takes two bytes, so the folder name is 240 bytes long, or 241 with the "x" in
  // front, and stays within the usual limit of 255 bytes for one name.
  for (int i = 0; i < 120; ++i) component += "\xC3\xA9";  // é
  // Two cuts: one inside a character, one between characters.
  for (const String& extra : {String(""), String("x")}) {
    // The extra byte moves the characters by one, so the cut at 263 bytes falls inside a character
    // in one round and between two in the other. Where it would split one, 262 bytes are kept.
    const fs::path dir = base / (extra + component);
    fs::create_directories(dir);
    fs::copy_file(ProbePath("EntryMainProbe"), dir / "Long.so");
    const String folder = dir.string() + "/";
    // A shorter folder would fit whole and test nothing.
    ASSERT_GT(folder.size(), 263u);
    const TAudioPluginInfo info = InfoFor((dir / "Long.so").string());
    TVSTPlugin p(nullptr, &info, &kSettings);
    ASSERT_TRUE(p.Opened);
    const size_t n = std::strlen(p.Directory);
    EXPECT_GE(n, 262u);
    EXPECT_LE(n, 263u);
    EXPECT_EQ(folder.compare(0, n, p.Directory), 0);
    // UTF-8 continuation bytes have the form 10xxxxxx. If the first byte left out is not one of
    // them, the text before it ends with a whole character.
    EXPECT_NE((Byte)folder[n] & 0xC0, 0x80);  // the next byte begins a character
  }
  fs::remove_all(base);
}

TEST(VSTPlugLoad, DisplayNameFromTheFileName) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("orbit-vst-name-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(ProbePath("ConfigProbe"), dir / "Vantel orbit probe.so");
  fs::copy_file(ProbePath("ConfigProbe"), dir / "plain probe.so");
  TConfigProbe probe;
  ProbeSetup s = TConfigProbe::Defaults();
  // An empty effect name makes the plug-in fall back to its file name.
  s.effectName[0] = 0;
  probe.Configure(s);
  struct Case {
    const char* file;
    // Both names lose the file's ending. The first also gets a capital on each word, while the
    // second keeps its small letters.
    const char* name;
  } cases[] = {{"Vantel orbit probe.so", "Vantel Orbit Probe"}, {"plain probe.so", "plain probe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const TAudioPluginInfo info = InfoFor((dir / c.file).string());
    TVSTPlugin p(nullptr, &info, &kSettings);
    ASSERT_TRUE(p.Opened);
    EXPECT_EQ(p.DisplayName, c.name);
  }
  fs::remove_all(dir);
}

// A test's code inside the probe's hook.
struct THook {
  std::function<void(int32_t, AEffect*)> fn;
  // The hook is a plain function with a user pointer and cannot be a capturing lambda, so this
  // function gets the THook back from the pointer and calls its fn. The THook must outlive the
  // plug-ins that may call it.
  static void Call(void* user, int32_t opcode, AEffect* e) { static_cast<THook*>(user)->fn(opcode, e); }
};

TEST(VSTPlugLoad, ShellsListTheirSubPlugins) {
  TConfigProbe probe;
  ProbeSetup s = TConfigProbe::Defaults();
  s.category = kPlugCategShell;
  s.shellCount = 3;
  s.shell[0] = {101, "Room"};
  s.shell[1] = {102, "hall"};
  s.shell[2] = {103, "Plate"};
  // Starts at a value that neither block expects, so a hook that did not run cannot pass for an
  // answer of 102 or 0.
  intptr_t idDuringEntry = -1;
  THook hook{[&](int32_t opcode, AEffect* e) {
    // Opcode -1 marks the hook's call from the entry point. The host must already know the wanted
    // id at that moment, before the constructor has an effect to work with.
    if (opcode == -1) idDuringEntry = probe.Request(e, audioMasterCurrentId);
  }};
  s.hook = THook::Call;
  s.hookUser = &hook;
  const std::string path = ProbePath("ConfigProbe");
  {
    probe.Configure(s);
    const TAudioPluginInfo info = InfoFor(path, APIF_ShellID, 102);
    TVSTPlugin p(nullptr, &info, &kSettings);
    ASSERT_TRUE(p.Opened);
    EXPECT_EQ(idDuringEntry, 102);
    EXPECT_EQ(p.Effect->uniqueID, 102);
    EXPECT_EQ(p.CurrentID, 102);
    EXPECT_TRUE(p.IsShell);
    ASSERT_EQ(p.ShellPlugins->Count(), 3);
    // The list is sorted by upper-case keys: Room, hall, Plate becomes HALL, PLATE, ROOM. The
    // items keep the name as the plug-in spelled it.
    EXPECT_EQ(p.ShellPlugins->Items->Get(0), "HALL");
    EXPECT_EQ(p.ShellPlugins->Item(0)->Name, "hall");
    EXPECT_EQ(p.ShellPlugins->Item(0)->UniqueID, 102);
    EXPECT_EQ(p.ShellPlugins->Item(2)->Name, "Room");
    EXPECT_EQ(p.ShellPlugins->Item(2)->NumOutputs, 2);
  }
  {
    probe.Configure(s);
    const TAudioPluginInfo info = InfoFor(path, 0, 102);  // without flag bit 1
    TVSTPlugin p(nullptr, &info, &kSettings);
    EXPECT_EQ(idDuringEntry, 0);
    EXPECT_EQ(p.CurrentID, s.uniqueID);
  }
  {
    // The first block made the probe list its sub-plug-ins; those calls must not count in the
    // check for effShellGetNextPlugin below, which expects a fresh record.
    probe.Configure(s);
    TShellPluginInfoList given;
    const Byte id[16] = {};
    given.AddOrUpdate("Given", 0, 7, id, 1, 1);
    TAudioPluginInfo info = InfoFor(path, APIF_ShellList);
    info.ShellList = &given;
    TVSTPlugin p(nullptr, &info, &kSettings);
    ASSERT_EQ(p.ShellPlugins->Count(), 1);
    EXPECT_EQ(p.ShellPlugins->Item(0)->Name, "Given");
    // A list handed in replaces the enumeration, so the plug-in is not asked for its own three
    // names.
    EXPECT_TRUE(probe.Dispatches(effShellGetNextPlugin).empty());
    // The list belongs to the caller. After opening, the plug-in's Info keeps neither the pointer
    // nor the flag that announces it.
    EXPECT_EQ(p.Info.ShellList, nullptr);
    EXPECT_EQ(p.Info.Flags & APIF_ShellList, 0);
  }
}

TEST(VSTPlugLoad, FourCharacterCodes) {
  EXPECT_EQ(MakeFourCC('V', 's', 't', 'P'), kEffectMagic);
  // The highest byte is the first character: 0x50 'P', 0x72 'r', 0x62 'b', 0x65 'e'.
  EXPECT_EQ(FourCCToString(0x50726265), "Prbe");
  // A byte above 0x7F must not spread its sign into the others, and a zero byte must not end the
  // text. The literal is split after \xF0 because the 'a' would otherwise be read as another hex
  // digit.
  EXPECT_EQ(FourCCToString(MakeFourCC('\xF0', 'a', 0, 'z')), String("\xF0" "a\0z", 4));
}

}  // namespace
