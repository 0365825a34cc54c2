// Settings in the registry, the recent files, the folders, the state files
// with their preview and the state clipboard.
#include <signal.h>
#include <sys/resource.h>

#include <map>
#include <memory>

#include "../audio/support/TestStreams.h"
#include "../ui/support/FavDialogTestEnv.h"
#include "support/FrameWithMap.h"
#include "support/MapBytes.h"
#include "ui/FavOpenDialog.h"
#include "vcl/Registry.h"
#include "win/WinShellDialogs.h"

namespace {
namespace fs = std::filesystem;

const String kKey = "Software\\Orbit Test\\Editor";

// Written by hand from the stream layout.
// Version 0: delta and level as singles, the tension alone.
const std::vector<uint8_t> Version0Bytes = TByteBuilder()
                                               .I32(3).I32(0).I32(3)
                                               .F32(0).F32(0.5f).F32(0)
                                               .F32(0.5f).F32(0.25f).F32(0.5f)
                                               .F32(0.5f).F32(1).F32(0)
                                               .I32(0).I32(-1).I32(-1).I32(-1).I32(-1)
                                               .B;
// Version 2: doubles, tension and the four point bytes.
const std::vector<uint8_t> Version2Bytes = TByteBuilder()
                                               .I32(3).I32(2).I32(2)
                                               .F64(0).F64(0.75).F32(0).Bytes({0, 0, 0, 0})
                                               .F64(1).F64(0.125).F32(0).Bytes({3, 0, 0, 0})
                                               .I32(0).I32(-1).I32(-1).I32(-1).I32(-1)
                                               .B;

struct Settings : FrameWithMap {
  void SetUp() override {
    FrameWithMap::SetUp();
    MERecentFiles().clear();
  }
  void TearDown() override {
    MERecentFiles().clear();
    FrameWithMap::TearDown();
  }
  // Each value of a section: its type letter ("s" string, "i" integer) and text.
  std::map<String, String> Stored(const String& Section) {
    TRegistry r;
    std::map<String, String> m;
    if (!r.OpenKey("\\" + kKey + "\\" + Section, false)) return m;
    for (const String& n : r.ValueNames())
      m[n] = (r.GetDataType(n) == rdString ? "s:" : "?:") + r.ReadString(n);
    return m;
  }
  void Put(const String& Section, const String& Name, const String& Value) {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey("\\" + kKey + "\\" + Section, true));
    r.WriteString(Name, Value);
  }
  String File(const String& Name) {
    const fs::path p = Dir / Name;
    std::ofstream(p) << "x";
    return p.string();
  }
};

TEST_F(Settings, SavedEntriesAsTheTableGivesThem) {
  E->RegKey = kKey;
  MERecentFiles().assign(10, "");
  MERecentFiles()[0] = "/a.wav";
  MERecentFiles()[2] = "/c.wav";
  E->SlideBtn->SetDown(false);
  E->FreezeBtn->SetDown(true);
  E->LoadSaveSettings(true);
  const std::map<String, String> Env = {
      {"ViewRegions", "s:1"},  {"ViewLoop", "s:1"},        {"ViewScrollerAbove", "s:0"}, {"ViewGradient", "s:0"},
      {"InvGrid", "s:1"},      {"NoAudioUndo", "s:0"},     {"ScopeFancy", "s:0"},        {"SpecNatView", "s:0"},
      {"SpecNatWeight", "s:1"}, {"SpecReassigned", "s:1"}, {"SpecEnhancedTime", "s:0"}, {"CFEditing", "s:0"},
      {"DualVisMode", "s:0"},  {"SnapKind", "s:0"},        {"VisMode", "s:0"},           {"SpecMaxBands", "s:1024"},
      {"ScopeStereo", "s:1"},  {"TimeFormat", "s:-1"},     {"SpecHQ", "s:1"},            {"SlideBtn", "s:0"},
      {"SnapBtn", "s:0"},      {"StepBtn", "s:0"},         {"CFEditingBtn", "s:0"},      {"FreezeBtn", "s:1"},
      {"ViewPointsBtn", "s:1"}, {"ViewNoiseBtn", "s:0"},   {"VisModeBtn", "s:0"},        {"SpecGradient", "s:Furnace"}};
  EXPECT_EQ(Stored("Environment"), Env);
  std::map<String, String> Mru;
  for (Integer i = 0; i < 10; ++i) Mru[IntToStr(i)] = "s:";
  Mru["0"] = "s:/a.wav";
  Mru["2"] = "s:/c.wav";
  EXPECT_EQ(Stored("MRU"), Mru);
  EXPECT_EQ(R.Log, std::vector<std::string>{}) << "a save tells the owner nothing";
}

TEST_F(Settings, ReadingClicksTheButtonsAndTellsTheOwner) {
  E->RegKey = kKey;
  Put("Environment", "SlideBtn", "0");
  Put("Environment", "SnapBtn", "1");
  Put("Environment", "FreezeBtn", "1");
  Put("Environment", "ViewGradient", "1");
  Put("Environment", "SpecGradient", "Ice");
  Put("Environment", "TimeFormat", "2");
  E->SlideBtn->SetDown(true);
  E->LoadSaveSettings(false);
  EXPECT_FALSE(E->SlideBtn->Down);
  EXPECT_TRUE(E->SnapBtn->Down);
  EXPECT_TRUE(E->IsSnapActive(TShiftState{})) << "the snap button's handler ran";
  EXPECT_TRUE(E->FreezeBtn->Down);
  EXPECT_TRUE(E->Frozen()) << "the freeze button's handler ran";
  EXPECT_EQ(R.Log, std::vector<std::string>{"request 4"});
  E->LoadSaveSettings(true);
  EXPECT_EQ(Stored("Environment")["ViewGradient"], "s:1");
  EXPECT_EQ(Stored("Environment")["SpecGradient"], "s:Ice");
  EXPECT_EQ(Stored("Environment")["TimeFormat"], "s:2");
}

TEST_F(Settings, ValuesOutsideTheirSetKeepTheFramesValue) {
  E->RegKey = kKey;
  struct {
    const char* Name;
    const char* Value;
    const char* Kept;
  } Cases[] = {{"SnapKind", "99", "s:0"},    {"SnapKind", "-1", "s:0"},       {"SnapKind", "4", "s:4"},
               {"TimeFormat", "3", "s:-1"},  {"TimeFormat", "-2", "s:-1"},    {"TimeFormat", "0", "s:0"},
               {"ScopeStereo", "4", "s:1"},  {"ScopeStereo", "x", "s:1"},     {"ScopeStereo", "3", "s:3"},
               {"ViewLoop", "banana", "s:1"}, {"SpecMaxBands", "1e9", "s:1024"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + "=" + C.Value);
    TMEnvEditor F(nullptr);
    F.RegKey = kKey;
    Put("Environment", C.Name, C.Value);
    F.LoadSaveSettings(false);
    F.LoadSaveSettings(true);
    EXPECT_EQ(Stored("Environment")[C.Name], C.Kept);
    TRegistry r;
    r.DeleteKey("\\" + kKey);
  }
}

TEST_F(Settings, AnEmptyKeyReadsAndWritesNothing) {
  Put("Environment", "SlideBtn", E->SlideBtn->Down ? "0" : "1");
  const bool Slide = E->SlideBtn->Down;
  E->LoadSaveSettings(false);
  E->LoadSaveSettings(true);
  EXPECT_EQ(E->SlideBtn->Down, Slide);
  EXPECT_TRUE(MERecentFiles().empty());
  EXPECT_TRUE(R.Log.empty());
  EXPECT_TRUE(fs::is_empty(Dir / "registry") || Stored("MRU").empty());
}

TEST_F(Settings, RecentFiles) {
  E->RegKey = kKey;
  std::vector<String> F;
  for (Integer i = 0; i < 10; ++i) F.push_back(File("f" + IntToStr(i) + ".wav"));
  // Missing files are dropped and the rest close up.
  for (Integer i = 0; i < 10; ++i) Put("MRU", IntToStr(i), i == 1 || i == 4 ? String(Dir.string() + "/gone.wav") : F[size_t(i)]);
  E->LoadSaveSettings(false);
  std::vector<String> Want = {F[0], F[2], F[3], F[5], F[6], F[7], F[8], F[9], "", ""};
  EXPECT_EQ(MERecentFiles(), Want);
  // A second frame leaves the list alone.
  Put("MRU", "0", F[1]);
  TMEnvEditor Second(nullptr);
  Second.RegKey = kKey;
  Second.LoadSaveSettings(false);
  EXPECT_EQ(MERecentFiles(), Want);
  // Entry 5 moves to 0; a new file pushes out entry 9.
  MERecentFiles() = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  UpdateMERecentFiles("5");
  EXPECT_EQ(MERecentFiles(), (std::vector<String>{"5", "0", "1", "2", "3", "4", "6", "7", "8", "9"}));
  UpdateMERecentFiles("new");
  EXPECT_EQ(MERecentFiles(), (std::vector<String>{"new", "5", "0", "1", "2", "3", "4", "6", "7", "8"}));
  UpdateMERecentFiles("NEW");  // case-sensitive
  EXPECT_EQ(MERecentFiles()[1], "new");
  MERecentFiles().clear();
  UpdateMERecentFiles("x");
  EXPECT_TRUE(MERecentFiles().empty());
}

TEST(EditorFolders, DataKindAndImpulseFolders) {
  SetEditorDataFolder("/opt/orbit/Data");
  EXPECT_EQ(EditorDataFolder(), "/opt/orbit/Data/");
  const char* const Kinds[] = {"Samples", "Envelopes", "LFO", "Maps"};
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(EditorKindFolder(i), String("/opt/orbit/Data/") + Kinds[i]);
  EXPECT_EQ(EditorImpulseFolder(), "/opt/orbit/Data/Reverb/");
  TMEnvEditor E(nullptr);
  TMMap M;
  E.SetEnvelope(&M);
  String Folder;
  E.GetKindFolder(Folder);
  EXPECT_EQ(Folder, "/opt/orbit/Data/Maps");
  SetEditorDataFolder("");
  EXPECT_EQ(EditorDataFolder(), "");
  FreeMEResModule();
}

// ---- state files --------------------------------------------------------------------------

struct StateFiles : Settings {
  void SetUp() override {
    Settings::SetUp();
    ASSERT_TRUE(UseFileDialog);
    SetEditorDataFolder(Dir.string());
    fs::create_directories(Dir / "Maps");
    E->RegKey = kKey;
  }
  static std::function<void(TDialogRun&)> Choose(const fs::path& P) {
    return [P](TDialogRun& Run) {
      Run.MoveTo(P.parent_path().string());
      Run.Select({P.filename().string()});
    };
  }
  static void Accept(TDialogRun& Run) { Run.Accept(); }
  static void Cancel(TDialogRun& Run) { Run.Cancel(); }
};

TEST_F(StateFiles, SaveWritesTheStreamAndTheFolderBecomesTheKinds) {
  E->AssignEnvelope(nullptr);
  TMMap Identity;
  Identity.ClearPoints();
  Identity.InsertPoint(0, 0, 0);
  Identity.InsertPoint(1, 1, 0);
  Identity.Recalculate();
  E->SetEnvelope(&Identity);
  const fs::path Out = Dir / "sub" / "identity.fnv";
  fs::create_directories(Out.parent_path());
  String Title, Filter, Start;
  {
    RunSteps S({[&](TDialogRun& Run) {
                  Title = Run.Title;
                  Start = Run.Folder;
                  EXPECT_EQ(Run.DefaultExt, "fnv");
                  ASSERT_EQ(Run.FileTypes.size(), 1u);
                  Run.MoveTo(Out.parent_path().string());
                  Run.SetFileName("identity.fnv");
                },
                Accept});
    E->SaveMenuClick(nullptr);
  }
  EXPECT_EQ(Start, (Dir / "Maps").string());
  EXPECT_EQ(ReadFile(Out), IdentityBytes);
  EXPECT_EQ(ReadFile(Out).size(), 80u);
  EXPECT_EQ(EditorKindFolder(3), Out.parent_path().string() + "/");
  EXPECT_TRUE(Errors.empty());
}

TEST_F(StateFiles, OldVersionsLoad) {
  const std::pair<const std::vector<uint8_t>*, std::vector<std::pair<double, Single>>> Cases[] = {
      {&Version0Bytes, {{0, 0.5f}, {0.5, 0.25f}, {1, 1}}}, {&Version2Bytes, {{0, 0.75f}, {1, 0.125f}}}};
  for (const auto& C : Cases) {
    const fs::path P = Dir / "old.fnv";
    WriteFile(P, *C.first);
    R.Log.clear();
    {
      RunSteps S({Choose(P), Accept});
      E->OpenMenuClick(nullptr);
    }
    ASSERT_EQ(Map.Count(), Integer(C.second.size()));
    for (Integer i = 0; i < Map.Count(); ++i) {
      EXPECT_NEAR(Map.GetPointTime(i), C.second[size_t(i)].first, 1e-6);
      EXPECT_FLOAT_EQ(Map.Points[size_t(i)].Level, C.second[size_t(i)].second);
    }
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(R.Brackets().back(), "end 4095");
  }
  String U, B;
  E->GetUndoCaptions(U, B);
  EXPECT_EQ(U, "Undo load state");
}

TEST_F(StateFiles, PreviewThenCancelRestores) {
  const auto Before = Bytes(Map);
  const fs::path A = Dir / "a.fnv";
  WriteFile(A, IdentityBytes);
  bool Previewed = false;
  {
    RunSteps S({Choose(A), [&](TDialogRun& Run) {
                  Previewed = Map.Count() == 2;
                  Run.Cancel();
                }});
    E->OpenMenuClick(nullptr);
  }
  EXPECT_TRUE(Previewed);
  EXPECT_EQ(Bytes(Map), Before);
  EXPECT_EQ(E->OpenBrackets(), 0);
}

TEST_F(StateFiles, ARefusedFileRestoresAndSaysSo) {
  const auto Before = Bytes(Map);
  const fs::path A = Dir / "a.fnv";
  WriteFile(A, IdentityBytes);
  std::vector<uint8_t> Newer = IdentityBytes;
  Newer[4] = 4;  // version 4
  std::vector<uint8_t> Other = IdentityBytes;
  Other[0] = 7;  // another class
  std::vector<uint8_t> Cut(IdentityBytes.begin(), IdentityBytes.begin() + 50);
  for (const auto& Bad : {Newer, Other, Cut}) {
    const fs::path B = Dir / "b.fnv";
    WriteFile(B, Bad);
    Errors.clear();
    const Integer Undo = E->UndoCount();
    {
      RunSteps S({Choose(A), Choose(B), Accept});
      E->OpenMenuClick(nullptr);
    }
    EXPECT_EQ(Bytes(Map), Before);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find(B.string()), std::string::npos) << Errors[0];
    EXPECT_EQ(E->UndoCount(), Undo + 1) << "the undo step stays";
  }
  // A file that is not a state file: no preview, the same restore and message.
  const fs::path T = Dir / "c.txt";
  WriteFile(T, IdentityBytes);
  Errors.clear();
  {
    RunSteps S({Choose(A), [](TDialogRun& Run) { Run.SetTypeIndex(1); }, Choose(T), Accept});
    E->OpenMenuClick(nullptr);
  }
  EXPECT_EQ(Bytes(Map), Before);
  EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(StateFiles, AFailingSaveKeepsTheOldFile) {
  // A file size limit below the state's size makes the new file's writes fail.
  E->RegKey = "";
  const fs::path Out = Dir / "keep.fnv";
  WriteFile(Out, Version2Bytes);
  const auto OldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  rlimit Small = Old;
  Small.rlim_cur = 40;
  {
    RunSteps S({[&](TDialogRun& Run) {
                  Run.MoveTo(Dir.string());
                  Run.SetFileName("keep.fnv");
                },
                [&](TDialogRun& Run) {
                  Run.Accept();
                  ASSERT_TRUE(Run.QuestionPending());
                  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
                  Run.Answer(true);
                }});
    E->SaveMenuClick(nullptr);
  }
  setrlimit(RLIMIT_FSIZE, &Old);
  signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(ReadFile(Out), Version2Bytes);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find("keep.fnv"), std::string::npos) << Errors[0];
  EXPECT_EQ(E->OpenBrackets(), 0);
}

TEST_F(StateFiles, ClipboardCopyPaste) {
  TMMap Other;
  FrameWithMap::ThreePoints(Other);
  Other.Points[1].Level = 0.9f;
  Other.LoopStart = 0;
  Other.Recalculate();
  E->CopyMenuClick(nullptr);
  TMEnvEditor Y(nullptr);
  Y.SetEnvelope(&Other);
  TFrameLog YLog;
  Y.OnEndUpdate = TMEUpdateEvent(&YLog, &TFrameLog::End);
  Y.PasteMenuClick(nullptr);
  EXPECT_EQ(Bytes(Other), Bytes(Map));
  EXPECT_EQ(YLog.Log, std::vector<std::string>{"end 4095"});
  String U, B;
  Y.GetUndoCaptions(U, B);
  EXPECT_EQ(U, "Undo paste state");
  // A shorter state copied over a longer one: the reader stops at its end.
  TMMap Two;
  Two.ClearPoints();
  Two.InsertPoint(0, 1, 0);
  Two.InsertPoint(1, 0, 0);
  Two.Recalculate();
  TMEnvEditor Z(nullptr);
  Z.SetEnvelope(&Two);
  Y.CopyMenuClick(nullptr);
  Z.CopyMenuClick(nullptr);
  Y.PasteMenuClick(nullptr);
  EXPECT_EQ(Bytes(Other), Bytes(Two));
}

}  // namespace
