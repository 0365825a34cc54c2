/*
 * Keeps the shared display metrics and the settings that scale them. CreateDispMetrics allocates
 * the sets, reads the monitor's raw density, applies screen-based values, then lets the stored
 * settings override them before fonts and cursors are built. ApplyDispMetricsPPI is the one path
 * by which both passes resolve defaults, limit the scale and update the sets. FreeDispMetrics
 * drops them, after which they can be created again.
 */
#include "ui/QuickDispMetrics.h"
#include <algorithm>
#include <memory>

#include "foundation/AnimTimerClient.h"
#include "foundation/QuickRegistry.h"
#include "foundation/VistaUtil.h"
#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"
#include "ui/CommonQuickControls.h"
#include "ui/TouchTools.h"
#include "vcl/Forms.h"

// Also serves as the "already created" mark for CreateDispMetrics. ApplyDispMetricsPPI leaves this
// set alone, so it stays at 96.
TDispMetrics* DispMetrics96 = nullptr;
TDispMetrics* MainDispMetrics = nullptr;
TDispMetrics* PopupDispMetrics = nullptr;
TDispMetrics* ToolbarDispMetrics = nullptr;
TDispMetrics* RoundedDispMetrics = nullptr;
Integer MonitorTruePPI = 0;
// In order: main, popups, toolbars, cursors, rounded, true. The cursor code reads index 3
// directly.
Integer DispMetricsPPISettings[6] = {};
Integer DispMetricsPPIFlags = 1;
Integer DragThreshold = 2;
String DispMetricsClipMessage;
Integer FancyAnimations = 2;
bool MenuTransparency = true;
const char* const SharedGeneralKey = "Software\\Corvane\\Shared\\General";

TDispMetrics::TDispMetrics() { SetPPI(96); }

void TDispMetrics::SetPPI(Integer APPI, Integer ATruePPI) {
  TDispMetricsBase::SetPPI(APPI, ATruePPI, (DispMetricsPPIFlags & 1) != 0);
  DragThreshold = ScaleTrue(2);
}

namespace {
TDispMetrics* const* const kGlobals[] = {&DispMetrics96, &MainDispMetrics, &PopupDispMetrics, &ToolbarDispMetrics,
                                         &RoundedDispMetrics};

Integer ScreenPPI() { return Screen ? Screen->PixelsPerInch() : 96; }

void ReadMonitorTruePPI() {
  // Zero means unknown, and every early return below leaves it so; ApplyDispMetricsPPI then falls
  // back to the main PPI.
  MonitorTruePPI = 0;
  if (!Vista::GetDpiForMonitor || !Screen || Screen->MonitorCount() < 1) return;
  UINT x = 0, y = 0;
  if (Vista::GetDpiForMonitor(Screen->Monitors(0)->Handle, MDT_RAW_DPI, &x, &y) != S_OK) return;
  // Averages both axes of the first monitor: 110 and 112 give 111.
  MonitorTruePPI = std::clamp<Integer>((Integer)((x + y) / 2), 96, 400);
}
}  // namespace

TDispMetrics* GetDispMetrics96() {
  if (DispMetrics96) return DispMetrics96;
  // Serves callers that come before CreateDispMetrics or after FreeDispMetrics. It is a separate
  // object, so pointers from the two periods differ.
  static const std::unique_ptr<TDispMetrics> metrics(new TDispMetrics);
  return metrics.get();
}

void ApplyDispMetricsPPI(Integer Main, Integer Popups, Integer Toolbars, Integer Rounded, Integer True) {
  if (!MainDispMetrics) return;
  // Any value below 96 asks for an automatic choice. Main is settled first because the others
  // inherit it.
  if (Main < 96) Main = std::max(96, ScreenPPI());
  if (Popups < 96) Popups = Main;
  if (Toolbars < 96) Toolbars = Main;
  const Integer desktopHeight = Screen ? Screen->DesktopRect().Height() : 0;
  // Keeps the desktop at least 512 units high at 96 PPI scale: 1080 pixels allow 202, so a request
  // for 240 is cut to 202.
  const Integer limit = (Integer)((Int64)desktopHeight * 96 / 512);
  if (limit < Main || limit < Popups || limit < Toolbars) {
    Main = std::min(limit, Main);
    Popups = std::min(limit, Popups);
    Toolbars = std::min(limit, Toolbars);
    DispMetricsClipMessage = "The GUI scaling factor has been clipped for safety on this desktop.";
  }
  if (Rounded < 96) Rounded = Main;
  // Nearest multiple of 96, with halves going up: 143 gives 96 and 144 gives 192. It runs after
  // the clipping, so an inherited value is already limited.
  Rounded = (Rounded + 48) / 96 * 96;
  if (True < 96) True = MonitorTruePPI != 0 ? MonitorTruePPI : Main;
  MainDispMetrics->SetPPI(Main, True);
  PopupDispMetrics->SetPPI(Popups, True);
  ToolbarDispMetrics->SetPPI(Toolbars, True);
  RoundedDispMetrics->SetPPI(Rounded, True);
  SetInputDeviceType(InputDeviceType, 0);
  FreeScratchDIBs();
}

void ReadDispMetricsSettings() {
  TQuickRegIniFile ini(SharedGeneralKey, KEY_READ);
  const String key;  // the ini file's own key
  SetInputDeviceType(ini.ReadInteger(key, "Input device type", DetectedInputDeviceType), 1);
  SetFancyAnimations(ini.ReadInteger(key, "Fancy animations", 2));
  SetSmoothingFactor(ini.ReadInteger(key, "Smoothing factor", 128));
  SetMenuTransparency(ini.ReadInteger(key, "Menu transparency", 1) != 0);
  static const char* const names[6] = {"Main PPI",    "Popups PPI",  "Toolbars PPI",
                                       "Cursors PPI", "Rounded PPI", "True PPI"};
  for (int i = 0; i < 6; ++i) DispMetricsPPISettings[i] = ini.ReadInteger(key, names[i], 0);
  // Must be read before the apply call, since SetPPI tests bit 0 of these flags.
  DispMetricsPPIFlags = ini.ReadInteger(key, "PPI flags", 1);
  const Integer* s = DispMetricsPPISettings;
  ApplyDispMetricsPPI(s[0], s[1], s[2], s[4], s[5]);
}

void CreateDispMetrics() {
  if (DispMetrics96) return;
  for (TDispMetrics* const* global : kGlobals) *const_cast<TDispMetrics**>(global) = new TDispMetrics;
  MainDispMetricsHook = [] { return static_cast<TDispMetricsBase*>(MainDispMetrics); };
  ReadMonitorTruePPI();
  // Where the system lacks this function, the process is treated as DPI aware.
  if (!Vista::IsProcessDPIAware || Vista::IsProcessDPIAware()) {
    const Integer ppi = ScreenPPI();
    ApplyDispMetricsPPI(ppi, ppi, ppi, ppi, ppi);
  }
  ReadDispMetricsSettings();
  InitQuickFonts();
  // Runs after the settings are read, because the first cursor made fixes the cursor size for
  // good.
  if (CreateProgramCursorsHook) CreateProgramCursorsHook();
}

void FreeDispMetrics() {
  MainDispMetricsHook = nullptr;
  for (TDispMetrics* const* global : kGlobals) {
    TDispMetrics*& slot = *const_cast<TDispMetrics**>(global);
    TDispMetrics* m = slot;
    // The global is cleared before the delete, so nothing reached from the destructor can find a
    // half-destroyed object through it.
    slot = nullptr;
    delete m;
  }
  DispMetricsClipMessage.clear();
}
