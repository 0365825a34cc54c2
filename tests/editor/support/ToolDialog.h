// A frame editing a three-point map (FrameWithMap) with a registry key, the
// data folder in the scratch folder, fonts and the virtual clock, for the
// tool dialogs. Modal runs go to Drive, which acts on the open dialog and
// answers its modal result.
#pragma once
#include <functional>

#include "editor/MEBaseModal.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "FrameWithMap.h"
#include "win/WinClock.h"

struct ToolDialog : FrameWithMap {
  std::function<Integer(TMEBaseModalForm*)> Drive;
  Integer Runs = 0;
  String SavedDataFolder;
  std::string SavedDllFolder;

  void SetUp() override {
    SavedDllFolder = SharedDllFolder;
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    InitQuickFonts();
    orbit::SetVirtualClock(true);
    FrameWithMap::SetUp();
    E->RegKey = "Software\\OrbitTest\\Editor";
    std::filesystem::create_directories(Dir / "Data" / "Maps");
    SavedDataFolder = EditorDataFolder();
    SetEditorDataFolder((Dir / "Data").string());
    ModalRunHook = [this](TMEBaseModalForm* F) {
      ++Runs;
      return Drive ? Drive(F) : Integer(mrCancel);
    };
  }
  void TearDown() override {
    ModalRunHook = nullptr;
    FrameWithMap::TearDown();
    SetEditorDataFolder(SavedDataFolder);
    SharedDllFolder = SavedDllFolder;
    orbit::SetVirtualClock(false);
  }
  // The stored integer, or Missing.
  Integer Stored(const String& Section, const String& Name, Integer Missing = -999999) {
    TQuickRegIniFile Ini(E->RegKey);
    return Ini.ReadInteger(Section, Name, Missing);
  }
};
