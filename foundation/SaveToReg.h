// Keeps the user's arrangement between runs in a registry ini file: the
// placement and docking of forms, the states of controls and plain options.
// Each form has its own section, Section + "\" + its Name; every value is a
// string value, integers as decimal text. Foundation does not see the
// toolkit: its frameless forms and its control kinds come in through hooks
// that the toolkit sets when its units start.
#pragma once
#include <span>

#include "foundation/QuickRegistry.h"
#include "vcl/Forms.h"

// SaveFormPlacement flags.
const Integer fpPosition = 0x01;    // "Left", "Top"
const Integer fpSize = 0x02;        // "Width", "Height"
const Integer fpWidth = 0x04;       // "Width"
const Integer fpHeight = 0x08;      // "Height"
const Integer fpVisible = 0x10;     // "Visible"
const Integer fpDockSite = 0x40;    // "Parent": the host dock site's name, empty when floating
const Integer fpParent = 0x80;      // "Parent": the parent control's name or "Desktop"

// The toolkit's frameless forms. Their own bounds are the placement
// rectangle (Left, Top, Width, Height, the border included; Right holds the
// width and Bottom the height), kept through a maximized or collapsed state.
struct TFramelessFormHooks {
  bool (*IsFrameless)(TControl* Control) = nullptr;
  bool (*GetCaptionized)(TCustomForm* Form) = nullptr;
  void (*SetCaptionized)(TCustomForm* Form, bool Value) = nullptr;
  void (*SetMaximized)(TCustomForm* Form, bool Value) = nullptr;
  void (*GetPlacementRect)(TCustomForm* Form, TRect& R) = nullptr;
  void (*SetPlacementRect)(TCustomForm* Form, Integer Left, Integer Top, Integer Width, Integer Height) = nullptr;
};
// Installs Hooks; without them (or with a nil IsFrameless) every form is a plain one.
void SetFramelessFormHooks(const TFramelessFormHooks& Hooks);

// The kinds of control whose state is one stored integer.
enum TControlStateKind { cskSelector, cskPanel, cskScroller };
struct TControlStateHooks {
  bool (*IsKind)(TControl* Control) = nullptr;
  Integer (*Read)(TControl* Control) = nullptr;
  void (*Write)(TControl* Control, Integer Value) = nullptr;  // with change notification
};
// Installs the hooks of one kind; a kind without hooks has no controls.
void SetControlStateHooks(TControlStateKind Kind, const TControlStateHooks& Hooks);

// Restores Form (a plain control takes only its bounds) from what
// SaveFormPlacement stored; values not stored leave it as it is. A form
// stored maximized comes back maximized; a frameless one only with
// RestoreMaximized.
void LoadFormPlacement(TControl* Form, TQuickRegIniFile* IniFile, const String& Section, bool RestoreMaximized);
// Stores the values chosen by Flags (fp*); a form's "State" always.
void SaveFormPlacement(TControl* Form, TQuickRegIniFile* IniFile, const String& Section, Integer Flags);

// One integer per control under its Name in Section. Saving stops at the
// first control of no stored kind; restoring skips such controls and those
// whose value is missing, and sets the others with change notification.
void SaveControlStates(std::span<TControl* const> Controls, TRegIniFile* IniFile, const String& Section);
void RestoreControlStates(std::span<TControl* const> Controls, TRegIniFile* IniFile, const String& Section);
void SaveRestoreControlStates(std::span<TControl* const> Controls, TRegIniFile* IniFile, const String& Section,
                              bool Save);

// For each name in order: writes the value, or reads it back with the
// current value as the default. Entries beyond the shorter list, and nil
// pointers, are left out.
void SaveRestoreIntegers(std::span<const String> Names, std::span<Integer* const> Values, TRegIniFile* IniFile,
                         const String& Section, bool Save);
void SaveRestoreBooleans(std::span<const String> Names, std::span<bool* const> Values, TRegIniFile* IniFile,
                         const String& Section, bool Save);
