// Display metrics of the toolkit: the scaling base plus the caption-drag
// threshold every SetPPI sets. Five global objects, one per family of
// windows, are created once at start-up, filled from the screen and the
// shared GUI settings, clipped so the desktop stays usable, and not changed
// afterwards.
#pragma once
#include "graphics/DispMetricsBase.h"
#include "vcl/SysTypes.h"

class TDispMetrics : public TDispMetricsBase {
 public:
  TDispMetrics();  // at 96 PPI

  // Snaps as the base does (bit 0 of DispMetricsPPIFlags selects the line
  // scale), then sets DragThreshold.
  void SetPPI(Integer APPI, Integer ATruePPI);
  void SetPPI(Integer APPI) { SetPPI(APPI, APPI); }
};

// The five global metrics; nil before CreateDispMetrics and after
// FreeDispMetrics.
extern TDispMetrics* DispMetrics96;       // always 96 PPI
extern TDispMetrics* MainDispMetrics;     // main windows and their controls
extern TDispMetrics* PopupDispMetrics;    // popup menus and windows
extern TDispMetrics* ToolbarDispMetrics;  // toolbars
extern TDispMetrics* RoundedDispMetrics;  // main PPI rounded to a whole multiple of 96
// Raw PPI of the first monitor, 96..400; 0 when the system gives none.
extern Integer MonitorTruePPI;
// The PPI settings as read: "Main PPI", "Popups PPI", "Toolbars PPI",
// "Cursors PPI", "Rounded PPI", "True PPI".
extern Integer DispMetricsPPISettings[6];
// The "PPI flags" setting; bit 0 selects the line scale of SetPPI. 1 until
// the shared settings are read.
extern Integer DispMetricsPPIFlags;
// Distance a caption drag must exceed; set by every SetPPI.
extern Integer DragThreshold;
// Empty, or the notice that the scale was clipped to fit the desktop.
extern String DispMetricsClipMessage;
// The shared interface preferences (their writers are in CommonQuickControls;
// the smoothing factor lives in the animation-timer client).
extern Integer FancyAnimations;  // below 1: no animations
extern bool MenuTransparency;

// The shared settings' key (under HKEY_CURRENT_USER).
extern const char* const SharedGeneralKey;

// The unscaled metrics: DispMetrics96 once created, else a process-wide
// 96-PPI object, so a control canvas always has metrics.
TDispMetrics* GetDispMetrics96();

// Creates the five objects, reads the monitor's raw PPI, applies the
// screen's PPI and the shared settings, starts the font engine; registers
// the main metrics with the graphics layer. Later calls do nothing.
void CreateDispMetrics();
void FreeDispMetrics();
// Arguments below 96 take the screen's PPI (True: the monitor's, else Main).
void ApplyDispMetricsPPI(Integer Main, Integer Popups, Integer Toolbars, Integer Rounded, Integer True);
void ReadDispMetricsSettings();
