#include "foundation/SaveToReg.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>

#include "win/WinScreen.h"
#include "win/WinWindows.h"

namespace {

constexpr Integer kNotStored = INT32_MAX;

TFramelessFormHooks g_frameless;
TControlStateHooks g_kinds[3];

bool IsFrameless(TControl* C) { return g_frameless.IsFrameless && g_frameless.IsFrameless(C); }

const TControlStateHooks* KindOf(TControl* C) {
  if (!C) return nullptr;
  for (const TControlStateHooks& k : g_kinds)
    if (k.IsKind && k.Read && k.Write && k.IsKind(C)) return &k;
  return nullptr;
}

TWinControl* FindChild(TWinControl* Parent, const String& Name) {
  for (Integer i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (SameText(c->GetName(), Name))
      if (auto* w = dynamic_cast<TWinControl*>(c)) return w;
  }
  return nullptr;
}

// The dock calls fire the end-dock event themselves; the placement fires it
// once, afterwards.
struct TEndDockHold {
  explicit TEndDockHold(TControl* C) : Control(C), Saved(C->OnEndDock) { C->OnEndDock = TEndDragEvent(); }
  ~TEndDockHold() { Control->OnEndDock = Saved; }
  TControl* Control;
  TEndDragEvent Saved;
};

// A top-level rectangle off every monitor (a monitor gone, a damaged value)
// is moved into the nearest work area, 32 pixels of it at least.
void KeepReachable(Integer& L, Integer& T, Integer W, Integer H) {
  // The monitor queries add edges: far-off coordinates are asked clamped.
  const auto q = [](int64_t V) { return (LONG)std::clamp<int64_t>(V, -(1 << 29), 1 << 29); };
  const RECT r{q(L), q(T), q((int64_t)L + W), q((int64_t)T + H)};
  if (MonitorFromRect(&r, MONITOR_DEFAULTTONULL)) return;
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfo(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) return;
  const RECT& wa = mi.rcWork;
  L = (Integer)std::min<int64_t>(wa.right - 32, std::max<int64_t>(L, (int64_t)wa.left - W + 32));
  T = (Integer)std::min<int64_t>(wa.bottom - 32, std::max<int64_t>(T, wa.top));
}

}  // namespace

void SetFramelessFormHooks(const TFramelessFormHooks& Hooks) { g_frameless = Hooks; }

void SetControlStateHooks(TControlStateKind Kind, const TControlStateHooks& Hooks) {
  if (Kind >= cskSelector && Kind <= cskScroller) g_kinds[Kind] = Hooks;
}

void LoadFormPlacement(TControl* Form, TQuickRegIniFile* IniFile, const String& Section, bool RestoreMaximized) {
  if (!Form || !IniFile) return;
  const String key = Section + "\\" + Form->GetName();
  TCustomForm* form = dynamic_cast<TCustomForm*>(Form);
  const bool frameless = form && IsFrameless(form) && g_frameless.GetPlacementRect && g_frameless.SetPlacementRect;
  TRect cur{Form->Left(), Form->Top(), Form->Width(), Form->Height()};
  if (frameless) g_frameless.GetPlacementRect(form, cur);

  Integer L = IniFile->ReadInteger(key, "Left", kNotStored);
  const bool leftStored = L != kNotStored;
  if (!leftStored) L = cur.Left;
  Integer T = IniFile->ReadInteger(key, "Top", cur.Top);
  Integer W = IniFile->ReadInteger(key, "Width", cur.Right);
  Integer H = IniFile->ReadInteger(key, "Height", cur.Bottom);
  if (W < 1) W = cur.Right;
  if (H < 1) H = cur.Bottom;
  // An edge past the 32-bit range keeps that axis as it is.
  if ((int64_t)L + W > INT32_MAX) L = cur.Left, W = cur.Right;
  if ((int64_t)T + H > INT32_MAX) T = cur.Top, H = cur.Bottom;

  bool applied = false;
  if (Form->DragKind == dkDock) {
    TWinControl* host = Form->HostDockSite();
    const String name = IniFile->ReadString(key, "Parent", host ? host->GetName() : String());
    {
      TEndDockHold hold(Form);
      if (!name.empty()) {
        TWinControl* site = nullptr;
        if (Form->Parent() && Form->Parent()->Parent()) site = FindChild(Form->Parent()->Parent(), name);
        if (site && site != Form) {
          Form->ManualDock(site);
          if (Form->Align() != alClient) Form->SetBounds(L, T, W, H);
        }
      } else {
        Form->SetAlign(alNone);
        KeepReachable(L, T, W, H);
        Form->ManualFloat(TRect{L, T, L + W, T + H});
      }
    }
    if (Form->OnEndDock) Form->OnEndDock(Form, Form->HostDockSite(), 0, 0);
    applied = true;
  }

  if (!form) {
    if (!applied) Form->SetBounds(L, T, W, H);
  } else {
    if (leftStored) form->Position = poDesigned;
    if (IniFile->ReadString(key, "Parent", String()) == "Desktop") form->SetParent(nullptr);
    // A state outside 0..2 keeps the present one.
    Integer state = IniFile->ReadInteger(key, "State", -1);
    if (state < 0 || state > 2) state = -1;
    if (!applied) {
      if (!form->Parent()) KeepReachable(L, T, W, H);
      if (frameless) {
        // The stored state comes first, so that its own setter converts
        // with the border its reader used (maximized or not).
        form->HandleNeeded();
        if (state >= 0 && RestoreMaximized && g_frameless.SetMaximized) g_frameless.SetMaximized(form, state == 2);
        if (state == 1 && g_frameless.SetCaptionized) g_frameless.SetCaptionized(form, true);
        g_frameless.SetPlacementRect(form, L, T, W, H);
      } else if (form->WindowState() == wsMaximized) {
        form->HandleNeeded();
        WINDOWPLACEMENT p{};
        p.length = sizeof p;
        if (GetWindowPlacement(form->Handle(), &p)) {
          p.rcNormalPosition = RECT{L, T, L + W, T + H};
          if (!IsWindowVisible(form->Handle())) p.showCmd = SW_HIDE;
          SetWindowPlacement(form->Handle(), &p);
        }
      } else {
        form->HandleNeeded();
        form->SetBounds(L, T, W, H);
      }
    }
    if (state == 1) state = 0;
    if (state >= 0) {
      if (!frameless) form->SetWindowState(state == 2 ? wsMaximized : wsNormal);
      else if (RestoreMaximized && g_frameless.SetMaximized) g_frameless.SetMaximized(form, state == 2);
    }
  }
  Form->SetVisible(IniFile->ReadBool(key, "Visible", Form->Visible()));
}

void SaveFormPlacement(TControl* Form, TQuickRegIniFile* IniFile, const String& Section, Integer Flags) {
  if (!Form || !IniFile) return;
  const String key = Section + "\\" + Form->GetName();
  TRect r{Form->Left(), Form->Top(), Form->Width(), Form->Height()};
  if (TCustomForm* form = dynamic_cast<TCustomForm*>(Form)) {
    if (Flags & fpParent) IniFile->WriteString(key, "Parent", form->Parent() ? form->Parent()->GetName() : "Desktop");
    Integer state = 0;  // a minimized form counts as normal
    if (form->WindowState() == wsMaximized) {
      state = 2;
      WINDOWPLACEMENT p{};
      p.length = sizeof p;
      if (form->HandleAllocated() && GetWindowPlacement(form->Handle(), &p)) {
        const RECT& n = p.rcNormalPosition;
        r = TRect{n.left, n.top, n.right - n.left, n.bottom - n.top};
      }
    }
    if (IsFrameless(form)) {
      if (g_frameless.GetPlacementRect) g_frameless.GetPlacementRect(form, r);
      if (g_frameless.GetCaptionized && g_frameless.GetCaptionized(form)) state = 1;
    }
    IniFile->WriteInteger(key, "State", state);
  }
  if (Flags & fpVisible) IniFile->WriteBool(key, "Visible", Form->Visible());
  // A floating form is its own top-level window here, so its position is
  // that of its floating host.
  if (Flags & fpDockSite) {
    TWinControl* host = Form->HostDockSite();
    IniFile->WriteString(key, "Parent", host ? host->GetName() : String());
  }
  if (Flags & fpPosition) {
    IniFile->WriteInteger(key, "Left", r.Left);
    IniFile->WriteInteger(key, "Top", r.Top);
  }
  if (Flags & (fpSize | fpWidth)) IniFile->WriteInteger(key, "Width", r.Right);
  if (Flags & (fpSize | fpHeight)) IniFile->WriteInteger(key, "Height", r.Bottom);
}

void SaveControlStates(std::span<TControl* const> Controls, TRegIniFile* IniFile, const String& Section) {
  if (!IniFile) return;
  for (TControl* c : Controls) {
    const TControlStateHooks* k = KindOf(c);
    if (!k) return;
    IniFile->WriteInteger(Section, c->GetName(), k->Read(c));
  }
}

void RestoreControlStates(std::span<TControl* const> Controls, TRegIniFile* IniFile, const String& Section) {
  if (!IniFile) return;
  for (TControl* c : Controls) {
    const TControlStateHooks* k = KindOf(c);
    if (!k) continue;
    const Integer v = IniFile->ReadInteger(Section, c->GetName(), kNotStored);
    if (v != kNotStored) k->Write(c, v);
  }
}

void SaveRestoreControlStates(std::span<TControl* const> Controls, TRegIniFile* IniFile, const String& Section,
                              bool Save) {
  if (Save) SaveControlStates(Controls, IniFile, Section);
  else RestoreControlStates(Controls, IniFile, Section);
}

namespace {
template <class T>
void SaveRestoreValues(std::span<const String> Names, std::span<T* const> Values, TRegIniFile* IniFile,
                       const String& Section, bool Save) {
  if (!IniFile) return;
  const size_t n = std::min(Names.size(), Values.size());
  for (size_t i = 0; i < n; ++i) {
    T* v = Values[i];
    if (!v) continue;
    if constexpr (std::is_same_v<T, bool>) {
      if (Save) IniFile->WriteBool(Section, Names[i], *v);
      else *v = IniFile->ReadBool(Section, Names[i], *v);
    } else {
      if (Save) IniFile->WriteInteger(Section, Names[i], *v);
      else *v = IniFile->ReadInteger(Section, Names[i], *v);
    }
  }
}
}  // namespace

void SaveRestoreIntegers(std::span<const String> Names, std::span<Integer* const> Values, TRegIniFile* IniFile,
                         const String& Section, bool Save) {
  SaveRestoreValues(Names, Values, IniFile, Section, Save);
}

void SaveRestoreBooleans(std::span<const String> Names, std::span<bool* const> Values, TRegIniFile* IniFile,
                         const String& Section, bool Save) {
  SaveRestoreValues(Names, Values, IniFile, Section, Save);
}
