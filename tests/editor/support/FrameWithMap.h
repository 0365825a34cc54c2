// A frame editing a three-point map, with the owner's brackets, requests,
// hints and error boxes recorded, a registry of the test's own and a
// scratch folder.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "graphics/DIBmp.h"
#include "vcl/Forms.h"

// Runs an editor frame on a small map while logging what it reports to its owner. The log object
// receives the frame's events as text in order of arrival, and the fixture wires it up before
// attaching the map. Files and registry data go to a fresh folder that is deleted afterwards. The
// map and log are fixture members, so they outlive the frame, which is deleted in TearDown.
struct TFrameLog : TObject {
  std::vector<std::string> Log;
  std::vector<String> Hints;
  void Begin(TObject*, TMEUpdate ID) { Log.push_back("begin " + std::to_string(ID)); }
  void End(TObject*, TMEUpdate ID) { Log.push_back("end " + std::to_string(ID)); }
  Integer Dispatch(TObject*, Integer ID, Integer, intptr_t) {
    Log.push_back("request " + std::to_string(ID));
    return 0;
  }
  void Hint(TObject*, const String& Text) { Hints.push_back(Text); }
  // The brackets only.
  std::vector<std::string> Brackets() const {
    // Filters by prefix: "begin 3", "request 7", "end 3" becomes "begin 3", "end 3", with the
    // order kept.
    std::vector<std::string> r;
    for (const auto& s : Log)
      if (s.rfind("request", 0) != 0) r.push_back(s);
    return r;
  }
};

struct FrameWithMap : ::testing::Test {
  TMEnvEditor* E = nullptr;
  TMMap Map;
  TFrameLog R;
  std::vector<String> Errors;
  std::filesystem::path Dir;

  void SetUp() override {
    std::string t = (std::filesystem::temp_directory_path() / "orbit-envmenu-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(t.data()));
    Dir = t;
    std::filesystem::create_directories(Dir / "registry");
    // Set before the unit is initialised and the frame created, so both start with the test's own
    // registry folder in place.
    setenv("ORBIT_REGISTRY_DIR", (Dir / "registry").c_str(), 1);
    // Every message box is answered with OK at once; only those captioned "Error" are kept, so
    // other boxes leave no trace.
    MessageBoxHook = [this](const String& Text, const String& Caption, Integer) {
      if (Caption == "Error") Errors.push_back(Text);
      return IDOK;
    };
    InitMEnvEditorUnit();
    E = new TMEnvEditor(nullptr);
    E->OnBeginUpdate = TMEUpdateEvent(&R, &TFrameLog::Begin);
    E->OnEndUpdate = TMEUpdateEvent(&R, &TFrameLog::End);
    E->OnDispatcher = TMEDispatchEvent(&R, &TFrameLog::Dispatch);
    E->OnShowHint = TMEHintEvent(&R, &TFrameLog::Hint);
    ThreePoints(Map);
    E->SetEnvelope(&Map);
    // Drops the entries caused by attaching the map, so a test sees only what it triggers itself.
    // Hints is not cleared.
    R.Log.clear();
  }
  void TearDown() override {
    delete E;
    DoneMEnvEditorUnit();
    MessageBoxHook = nullptr;
    Application->ProcessMessages();
    FreeScratchDIBs();  // the dialogs' paints
    unsetenv("ORBIT_REGISTRY_DIR");
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }

  static void ThreePoints(TMMap& M) {
    M.ClearPoints();
    M.InsertPoint(0, 0, 0);
    M.InsertPoint(0.5, 0.25, 0.5);
    M.InsertPoint(1, 1, 0);
    M.Recalculate();
  }
  // The bytes are copied out because the stream's memory goes away with M on return.
  static std::vector<uint8_t> Bytes(TCustomMEnvelope& Env) {
    TMemoryStream M;
    EXPECT_EQ(Env.LoadOrSaveStream(&M, 1), esOk);
    const auto* p = static_cast<const uint8_t*>(M.Memory());
    return std::vector<uint8_t>(p, p + M.Size());
  }
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  static std::vector<uint8_t> ReadFile(const std::filesystem::path& P) {
    std::ifstream f(P, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }
  static void WriteFile(const std::filesystem::path& P, const std::vector<uint8_t>& B) {
    std::ofstream f(P, std::ios::binary);
    f.write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
  }
  static std::vector<String> Captions(TMenuItem* Root) {
    std::vector<String> r;
    for (Integer i = 0; i < Root->Count(); ++i) r.push_back(Root->Items(i)->Caption);
    return r;
  }
};
