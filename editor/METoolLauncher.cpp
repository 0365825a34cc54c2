/*
 * Opens tool dialogs by class name, so a caller needs neither their headers nor their functions.
 * RegisterMEToolOpeners fills one shared table at start-up with a callable per name, and
 * OpenMETool looks the name up and runs what it finds. RegisterMEToolOpener is the one place that
 * writes to the table, and it is also the way to replace or remove an entry.
 */
#include "editor/METoolLauncher.h"

#include <map>

#include "editor/MEAmpTool.h"
#include "editor/MEArpTool.h"
#include "editor/MEBlurTool.h"
#include "editor/MEClawTool.h"
#include "editor/MEDecimateTool.h"
#include "editor/MEDenoiseTool.h"
#include "editor/MEDrumStretchTool.h"
#include "editor/MEEQTool.h"
#include "editor/MEEnvFilterTool.h"
#include "editor/MELoopTool.h"
#include "editor/MEMP3Options.h"
#include "editor/MEOggOptions.h"
#include "editor/MEReverbTool.h"
#include "editor/MEScaleTool.h"
#include "editor/MESmoothTool.h"
#include "editor/MEStretchTool.h"
#include "editor/MEWAVProp.h"

// These names are the table's keys, so registering and opening must use the same text; a name that
// differs is simply not found.
const char* const MEScaleToolClass = "TMEScaleToolForm";
const char* const MEDecimateToolClass = "TMEDecimateToolForm";
const char* const MESmoothToolClass = "TMESmoothToolForm";
const char* const MEEnvFilterToolClass = "TMEEnvFilterToolForm";
const char* const MEArpToolClass = "TMEArpToolForm";
const char* const MEAmpToolClass = "TMEAmpToolForm";
const char* const MEBlurToolClass = "TMEBlurToolForm";
const char* const MEEQToolClass = "TMEEQToolForm";
const char* const MEReverbToolClass = "TMEReverbToolForm";
const char* const MEStretchToolClass = "TMEStretchToolForm";
const char* const MEDrumStretchToolClass = "TMEDrumStretchToolForm";
const char* const MELoopToolClass = "TMELoopToolForm";
const char* const MEClawToolClass = "TMEClawToolForm";
const char* const MEDenoiseToolClass = "TMEDenoiseToolForm";
const char* const MEWAVPropClass = "TMEWAVPropForm";
const char* const MEOggOptionsClass = "TMEOggOptionsForm";
const char* const MEMP3OptionsClass = "TMEMP3OptionsForm";

namespace {
// Filled at start-up and used on the UI thread only.
std::map<String, TMEToolOpener>& Openers() {
  // Built on the first call, so the table exists however early the first registration comes.
  static std::map<String, TMEToolOpener> M;
  return M;
}

// Looks up with find because indexing the map would add an empty entry for each unknown name. An
// unknown name answers an empty opener.
TMEToolOpener FindOpener(const String& ClassName) {
  auto It = Openers().find(ClassName);
  return It == Openers().end() ? TMEToolOpener() : It->second;
}
}  // namespace

// An empty opener removes the name instead of being stored, so an entry in the table can always be
// called. Registering a name twice keeps the later opener.
void RegisterMEToolOpener(const String& ClassName, TMEToolOpener Opener) {
  if (Opener) Openers()[ClassName] = std::move(Opener);
  else Openers().erase(ClassName);
}

bool HasMEToolOpener(const String& ClassName) { return bool(FindOpener(ClassName)); }

// False means either that no opener is registered or that the opener itself answered false;
// HasMEToolOpener tells the two apart.
bool OpenMETool(const String& ClassName, TMEnvEditor* Editor, const TMEToolRequest& Request) {
  // A copy runs: the dialog's modal loop may change the table.
  const TMEToolOpener Opener = FindOpener(ClassName);
  return Opener && Opener(Editor, Request);
}

// Running this again only puts the same openers back under the same names, but it would also
// overwrite an opener registered in their place.
void RegisterMEToolOpeners() {
  // Each tool dialog adds its line here.
  RegisterMEToolOpener(MEScaleToolClass, [](TMEnvEditor* E, const TMEToolRequest&) { return OpenMEScaleTool(E); });
  RegisterMEToolOpener(MEDecimateToolClass,
                       [](TMEnvEditor* E, const TMEToolRequest&) { return OpenMEDecimateTool(E); });
  RegisterMEToolOpener(MESmoothToolClass, [](TMEnvEditor* E, const TMEToolRequest&) { return OpenMESmoothTool(E); });
  RegisterMEToolOpener(MEEnvFilterToolClass,
                       [](TMEnvEditor* E, const TMEToolRequest&) { return OpenMEEnvFilterTool(E); });
  RegisterMEToolOpener(MEArpToolClass, [](TMEnvEditor* E, const TMEToolRequest&) { return OpenMEArpTool(E); });
  RegisterMEToolOpener(MEBlurToolClass, [](TMEnvEditor* E, const TMEToolRequest&) { return OpenMEBlurTool(E); });
  RegisterMEToolOpener(MEReverbToolClass,
                       [](TMEnvEditor* E, const TMEToolRequest&) { return OpenMEReverbTool(E); });
  RegisterMEToolOpener(MELoopToolClass, [](TMEnvEditor* E, const TMEToolRequest&) { return OpenMELoopTool(E); });
  RegisterMEToolOpener(MEAmpToolClass, [](TMEnvEditor* E, const TMEToolRequest&) { return OpenMEAmpTool(E); });
  // Functions that already take the editor and the request are registered as they are; the others
  // get a small lambda that drops the request or picks fields from it.
  RegisterMEToolOpener(MEEQToolClass, OpenMEEQTool);
  RegisterMEToolOpener(MEDenoiseToolClass, OpenMEDenoiseTool);
  RegisterMEToolOpener(MEWAVPropClass, OpenMEWAVProp);
  RegisterMEToolOpener(MEOggOptionsClass, OpenMEOggOptions);
  RegisterMEToolOpener(MEMP3OptionsClass, OpenMEMP3Options);
  // Mode 1 in the request opens the paste variant; the form's SetMode turns any other value into
  // 0.
  RegisterMEToolOpener(MEStretchToolClass,
                       [](TMEnvEditor* E, const TMEToolRequest& R) { return OpenMEStretchTool(E, R.Mode); });
  RegisterMEToolOpener(MEClawToolClass, [](TMEnvEditor* E, const TMEToolRequest&) { return OpenMEClawTool(E); });
  RegisterMEToolOpener(MEDrumStretchToolClass, [](TMEnvEditor* E, const TMEToolRequest& R) {
    return OpenMEDrumStretchTool(E, R.Mode, R.FileName);
  });
}
