// The point menu, the envelope options menu and the whole-envelope
// commands of the options menu.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "audio/SmpLoader.h"
#include "audio/dsp/DSP_MEnvelope_Sample.h"
#include "editor/METoolLauncher.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/ClipboardTools.h"
#include "foundation/WinTools.h"
#include "ui/FavOpenDialog.h"
#include "ui/NameEdit.h"
#include "vcl/SysUtils.h"

namespace {
// The base colour of the toolkit's default menu scheme.
constexpr TColor DefaultMenuBase = TColor(0x00C7C2B9);

// Reads the choice a menu item carries in its Tag. A sender that is no TMenuItem gives 0, which
// the curve and arp handlers accept as a regular value.
Integer SenderTag(TObject* Sender) {
  auto* M = dynamic_cast<TMenuItem*>(Sender);
  return M ? M->Tag : 0;
}
}  // namespace

// ---- point menu ------------------------------------------------------------------------

void TMEnvEditor::PointMenuPopup(TObject*) {
  // Holds the envelope test and the index test in one flag; the steps below index Points with
  // FMenuPoint only after it.
  const bool Valid = ValidMenuPoint();
  const Integer Count = FEnvelope ? FEnvelope->Count() : 0;
  // 1.
  if (PointSepMenu) PointSepMenu->Caption = "-Point " + IntToStr(FHitIndex + 1) + "/" + IntToStr(Count);
  // 2.
  if (PtDeleteMenu) PtDeleteMenu->Enabled = Valid && FEnvelope->CanDeletePoint(FMenuPoint);
  // A null P stands for "no usable point", so the later steps need to test only P.
  const TMEnvPoint* P = Valid ? &FEnvelope->Points[size_t(FMenuPoint)] : nullptr;
  // 3.
  for (TQuickMenuItem* M : PtCurveMenus) {
    if (!M) continue;
    // The first point has no point before it and so no curve leading to it; its curve items stay
    // disabled and unchecked.
    M->Enabled = P && FMenuPoint > 0;
    M->Checked = M->Enabled && P->Kind == M->Tag;
  }
  // 4.
  const Byte Options = FEnvelope ? FEnvelope->Options : 0;
  const bool Section = P && (Options & envLoopAllowed);
  // These four items are handled as a group: if one is absent, the others keep their state.
  if (PtDecMenu && PtSusLoopMenu && PtSusMenu && PtSep2Menu) {
    if (Section) {
      const TCustomMEnvelope& E = *FEnvelope;
      PtDecMenu->Checked = FMenuPoint == E.MarkIndex;
      PtSusLoopMenu->Checked = FMenuPoint == E.LoopStart;
      PtSusMenu->Checked = FMenuPoint == E.LoopEnd;
      // The mark and the loop start must lie before the loop end, and a negative LoopEnd means
      // that none is set. With LoopEnd = 4 both items are enabled on points 0 to 3 and disabled
      // from 4 on.
      PtDecMenu->Enabled = PtSusLoopMenu->Enabled = E.LoopEnd < 0 || FMenuPoint < E.LoopEnd;
      // The loop end must lie after both other roles. With MarkIndex = 1 and LoopStart = 2 it can
      // be put on point 3 or later; with both at -1 it can be put on point 0 too.
      PtSusMenu->Enabled = FMenuPoint > std::max(E.MarkIndex, E.LoopStart);
    }
    PtDecMenu->SetVisible(Section && (Options & envKeepMark));
    PtSusLoopMenu->SetVisible(Section);
    PtSusMenu->SetVisible(Section);
    // Reads the state just set on the loop item, so the separator shows and hides together with
    // it.
    PtSep2Menu->SetVisible(PtSusLoopMenu->Visible);
  }
  // 5.
  const bool Arp = P && (Options & envKeepFlags);
  if (PtSepArpMenu) PtSepArpMenu->SetVisible(Arp);
  for (TQuickMenuItem* M : PtArpMenus)
    if (M) {
      M->SetVisible(Arp);
      M->Checked = Arp && P->PointFlag == M->Tag;
    }
  // 6. A clipboard text that is no finite number counts as none.
  if (PtPasteValueMenu) {
    Double V = 0;
    // PasteUnitFloat fills V, so it has to run before the isfinite test; without a point the
    // clipboard isn't read at all.
    const bool Has = P && PasteUnitFloat(V) && std::isfinite(V);
    PtPasteValueMenu->Enabled = Has;
    // The caption starts again from the plain text at each popup, otherwise the percentages would
    // pile up. A value of 0.256 gives "&Paste value (26%)".
    PtPasteValueMenu->Caption = "&Paste value";
    if (Has) PtPasteValueMenu->Caption += " (" + IntToStr(Integer(std::lround(V * 100))) + "%)";
  }
}

void TMEnvEditor::TintMenuWindow(TQuickPopupMenuWindow* Window, TColor Accent) {
  if (!Window || !Window->Style) return;
  Window->Style->SetBaseColor(BlendColors(Accent, LightenColor(DefaultMenuBase, 8), 72), LightenColor(Accent, -80));
}

void TMEnvEditor::PointMenuOpenWindow(TObject*, TQuickPopupMenuWindow* Window) { TintMenuWindow(Window, FColors[0][3]); }

void TMEnvEditor::PtDeleteMenuClick(TObject*) {
  // The command tests the point itself instead of relying on the disabled menu item, because it
  // indexes the envelope with FMenuPoint.
  if (!ValidMenuPoint() || !FEnvelope->CanDeletePoint(FMenuPoint)) return;
  // The undo state has to be saved while the point still exists; if saving is refused, nothing is
  // changed.
  if (!SaveEnvelopeUndo("delete point", 0)) return;
  // The scope object lives to the end of the handler, so UpdateScrollRanges below still runs
  // inside the update.
  TMEUpdateScope S(this, MEUpdate_Points);
  FEnvelope->DeletePoint(FMenuPoint);
  UpdateScrollRanges();
}

void TMEnvEditor::PtCurve0MenuClick(TObject* Sender) {
  if (!ValidMenuPoint()) return;
  const Integer Mode = SenderTag(Sender);
  // Kind is a Byte, so the range test also keeps a stray tag from being cut down to some other
  // curve.
  if (Mode < 0 || Mode > 12) return;
  if (!SaveEnvelopeUndo("change point curve", 0)) return;
  TMEUpdateScope S(this, MEUpdate_Points);
  // Remembered beyond this point: AddPoint and step drawing give the same curve to the points they
  // make.
  FLastCurveMode = Byte(Mode);
  FEnvelope->Points[size_t(FMenuPoint)].Kind = Byte(Mode);
  FEnvelope->Recalculate();
}

void TMEnvEditor::PtArpNextMenuClick(TObject* Sender) {
  if (!ValidMenuPoint()) return;
  const Integer Break = SenderTag(Sender);
  // Like the curve command, this rejects tags outside its range before an undo state is saved.
  if (Break < 0 || Break > 3) return;
  if (!SaveEnvelopeUndo("change point arp function", 0)) return;
  TMEUpdateScope S(this, MEUpdate_Points);
  FEnvelope->Points[size_t(FMenuPoint)].PointFlag = Byte(Break);
  FEnvelope->Recalculate();
}

void TMEnvEditor::PtSusMenuClick(TObject* Sender) {
  if (!ValidMenuPoint()) return;
  auto* M = dynamic_cast<TMenuItem*>(Sender);
  // Doesn't go through SenderTag, since Checked is needed as well and a foreign sender must not
  // count as tag 0, which is a real role here.
  if (!M || M->Tag < 0 || M->Tag > 2) return;
  if (!SaveEnvelopeUndo("change point ADSR function", 0)) return;
  TMEUpdateScope S(this, MEUpdate_Points);
  // The tag picks which index is written: 0 the mark, 1 the loop start, 2 the loop end. A checked
  // item stores the menu point, an unchecked one stores -1 for none. Tag 2 checked on point 5 sets
  // LoopEnd to 5.
  Integer* Role[3] = {&FEnvelope->MarkIndex, &FEnvelope->LoopStart, &FEnvelope->LoopEnd};
  *Role[M->Tag] = M->Checked ? FMenuPoint : -1;
  // The line above wrote the members directly, so the resulting pair is handed to SetLoop before
  // the envelope is recalculated.
  FEnvelope->SetLoop(FEnvelope->LoopStart, FEnvelope->LoopEnd);
  FEnvelope->Recalculate();
}

void TMEnvEditor::PtCopyValueMenuClick(TObject*) {
  if (ValidMenuPoint()) CopyFloatAsText(FEnvelope->Points[size_t(FMenuPoint)].Level);
}

void TMEnvEditor::PtPasteValueMenuClick(TObject*) {
  Double V = 0;
  // The clipboard is judged before the undo state is saved, so an unusable text leaves no empty
  // undo step.
  if (!ValidMenuPoint() || !PasteUnitFloat(V) || !std::isfinite(V)) return;
  if (!SaveEnvelopeUndo("paste point value", 0)) return;
  TMEUpdateScope S(this, MEUpdate_Points);
  FEnvelope->Points[size_t(FMenuPoint)].Level = Single(V);
  FEnvelope->Recalculate();
}

void TMEnvEditor::PtTypeInValueMenuClick(TObject*) {
  if (!ValidMenuPoint()) return;
  const Double Old = FEnvelope->Points[size_t(FMenuPoint)].Level;
  // A text that is no finite number gives back the old value.
  const Double V = PromptAutomationValue(Old);
  // An unchanged value ends here without an undo step. The menu point is tested again because it
  // was last checked before the prompt, and the index is used once more below.
  if (V == Old || !std::isfinite(V) || !ValidMenuPoint()) return;
  if (!SaveEnvelopeUndo("type in point value", 0)) return;
  {
    // The inner block ends the update scope before the view is invalidated.
    TMEUpdateScope S(this, MEUpdate_Points);
    FEnvelope->Points[size_t(FMenuPoint)].Level = Single(V);
    FEnvelope->Recalculate();
  }
  InvalidateView();
}

// ---- options menu ---------------------------------------------------------------------------

void TMEnvEditor::EnvOptionsMenuPopup(TObject*) {
  // 1.
  if (PasteMenu) {
    TMemoryStream* Clip = MEStateClipboard();
    Integer Word0 = 0;
    // The size test guarantees the four bytes that are copied. If it fails, Word0 stays 0, which
    // is why the next line repeats the test instead of comparing the word alone.
    if (Clip && Clip->Size() > 3) std::memcpy(&Word0, Clip->Memory(), 4);
    // Paste is offered only when the clipboard's first word equals the HeaderWord of the current
    // envelope.
    PasteMenu->Enabled = FEnvelope && Clip && Clip->Size() > 3 && Word0 == FEnvelope->HeaderWord;
  }
  // 2.
  if (SmoothUpAMenu) SmoothUpAMenu->SetVisible(FLength == EnvNoLength);
  // 3.
  if (AnalyzeMenu) AnalyzeMenu->SetVisible(FEnvelope != nullptr);
  // Only the visibility is set here; the loop below decides whether the item is enabled, as for
  // the other tools.
  if (CreateSeqMenu) CreateSeqMenu->SetVisible(FEnvelope != nullptr);
  // The tools whose dialog has no opener stay disabled.
  const std::pair<TQuickMenuItem*, const char*> Tools[] = {{ScaleLevelsMenu, MEScaleToolClass},
                                                            {DecimateMenu, MEDecimateToolClass},
                                                            {SmoothUpMenu, MESmoothToolClass},
                                                            {EnvFilterMenu, MEEnvFilterToolClass},
                                                            {CreateSeqMenu, MEArpToolClass}};
  for (const auto& T : Tools)
    if (T.first) T.first->Enabled = HasMEToolOpener(T.second);
  // 4.
  auto* Map = dynamic_cast<TMMap*>(FEnvelope);
  // Map is null for a missing envelope and for any class other than TMMap, so the reset items and
  // their separator vanish in both cases.
  for (TQuickMenuItem* M : {EnvResetMenu, N14, EnvSmoothResetMenu})
    if (M) M->SetVisible(Map != nullptr);
  if (EnvResetMenu) EnvResetMenu->Checked = Map && Map->IsDefault();
  // 5.
  if (MakeAllLoopMenu)
    MakeAllLoopMenu->SetVisible(FEnvelope && (FEnvelope->Options & envLoopAllowed) && FEnvelope->Count() > 1);
  // 6.
  const bool LFO = FEnvelope && FKind == 1;
  for (TQuickMenuItem* M : {LFOBipolarTensionMenu, LFOFrozenMenu, N5})
    if (M) M->SetVisible(LFO);
  if (LFO && LFOBipolarTensionMenu && LFOFrozenMenu) {
    // The two flags work in opposite senses: bit 4 set means unchecked, bit 8 set means checked.
    // EnvFlags = 0 therefore shows the tension item checked and the frozen item unchecked.
    LFOBipolarTensionMenu->Checked = !(FEnvelope->EnvFlags & 4);
    LFOFrozenMenu->Checked = (FEnvelope->EnvFlags & 8) != 0;
  }
  // 7.
  if (UndoSepMenu) {
    TMenuItem* Root = UndoSepMenu->Parent();
    // Each item goes to the place right behind the separator and pushes the earlier ones down,
    // which leaves UndoBackMenu, UndoMenu, UndoHistMenu in that order. The separator's index is
    // read anew each time because a move can shift it.
    for (TQuickMenuItem* M : {UndoHistMenu, UndoMenu, UndoBackMenu})
      if (M) M->MoveTo(Root, UndoSepMenu->MenuIndex() + 1, false);
  }
  if (ToolsEndSepMenu && ViewGradientMenu && InvGridMenu) {
    TMenuItem* Root = ToolsEndSepMenu->Parent();
    ViewGradientMenu->MoveTo(Root, ToolsEndSepMenu->MenuIndex() + 1, false);
    InvGridMenu->MoveTo(Root, ViewGradientMenu->MenuIndex() + 1, false);
  }
  // A ShortCut of 0 means none, so these items show no key in this menu.
  for (TQuickMenuItem* M : {UndoMenu, UndoBackMenu, ViewGradientMenu})
    if (M) M->ShortCut = 0;
  UpdateUndoItems();
  // 8.
  if (InsPointAtMarkerMenu) {
    bool Marker = false;
    // Any locator of kind 0 enables the item; whether its time fits the envelope is tested only
    // when the command runs.
    for (const TLocator& L : FLocators) Marker = Marker || L.Kind == 0;
    InsPointAtMarkerMenu->Enabled = Marker;
  }
}

void TMEnvEditor::UpdateUndoItems() {
  String UndoText, BackText;
  GetUndoCaptions(UndoText, BackText);
  if (UndoMenu) {
    UndoMenu->Caption = "&Undo";
    // An empty undo text leaves the plain, disabled "&Undo" standing, whereas an empty back text
    // hides its item altogether.
    UndoMenu->Enabled = !UndoText.empty();
    if (UndoMenu->Enabled) UndoMenu->Caption = "&" + UndoText;
  }
  if (UndoBackMenu) {
    UndoBackMenu->Caption = "&" + BackText;
    UndoBackMenu->SetVisible(!BackText.empty());
  }
  const bool GridShows = FGrid[0].Mode != 2;
  if (ViewGradientMenu) {
    ViewGradientMenu->Checked = FViewGradient;
    ViewGradientMenu->SetVisible(GridShows);
  }
  if (InvGridMenu) {
    InvGridMenu->Checked = FInvGrid;
    InvGridMenu->SetVisible(GridShows);
  }
  // Must come after the two items above have been set, since it shows the separator only if at
  // least one of them is visible.
  if (ToolsEndSepMenu)
    ToolsEndSepMenu->SetVisible((ViewGradientMenu && ViewGradientMenu->Visible) ||
                                (InvGridMenu && InvGridMenu->Visible));
}

void TMEnvEditor::ViewGradientMenuClick(TObject*) {
  // Both switches are taken from the items' check marks, whichever of the two was clicked; a
  // missing item counts as off.
  FViewGradient = ViewGradientMenu && ViewGradientMenu->Checked;
  FInvGrid = InvGridMenu && InvGridMenu->Checked;
  UpdateFrameShade();
  FGradientRows.clear();
  InvalidateView();
}

// ---- whole-envelope commands ---------------------------------------------------------------

template <class F>
void TMEnvEditor::EnvelopeCommand(const String& Caption, F Change) {
  // Shared frame of the whole-envelope commands: save undo, open an update, run Change, close.
  // Change gets a non-null envelope and calls Recalculate itself where it is needed.
  if (!SaveEnvelopeUndo(Caption, 0) || !FEnvelope) return;
  BeginUpdate(MEUpdate_All);
  try {
    Change(*FEnvelope);
  } catch (...) {
    // The update must be closed on a failure too, or the BeginUpdate above would stay unmatched;
    // the exception then goes on to the caller. On success EndEnvelopeEdit finishes the edit
    // instead.
    EndUpdate(false);
    throw;
  }
  EndEnvelopeEdit();
}

void TMEnvEditor::EnvResetMenuClick(TObject*) {
  EnvelopeCommand("reset", [](TCustomMEnvelope& E) {
    E.Clear();
    E.Recalculate();
  });
}

void TMEnvEditor::EnvSmoothResetMenuClick(TObject*) {
  EnvelopeCommand("prepare for smooth editing", [this](TCustomMEnvelope& E) {
    auto* Map = dynamic_cast<TMMap*>(&E);
    if (!Map) return;
    // Points are inserted into a copy while the values are read from E, so the samples already
    // placed can't influence the later ones.
    const std::unique_ptr<TCustomMEnvelope> Copy(E.Clone());
    Copy->Clear();
    const TMEGridAxis& G = FGrid[0];
    const Double Len = E.Length;
    // Uses the accent span as the step unless the envelope is shorter than four of them, then the
    // finer base step. With Len = 1 a span of 0.25 is kept and gives points at 0.25, 0.5 and 0.75;
    // a span of 0.5 falls back to BaseStep.
    const Double Step = Len / 4 < G.AccentSpan ? G.BaseStep : G.AccentSpan;
    // A step of nothing (or no number) samples nowhere.
    if (Step > 0 && std::isfinite(Step) && std::isfinite(Len) && Len / 4096 < Step) {
      // The test above keeps Len / Step below 4096, so at most 4095 points are inserted. The end
      // itself is not sampled.
      for (Integer k = 1; k * Step < Len; ++k) {
        const Double T = k * Step;
        // GetValueAt gives the value relative to Centre while a point stores the absolute level,
        // so Centre is added back.
        Copy->InsertPoint(T, E.GetValueAt(T) + E.Centre, 0);
      }
      // Starts at 1 because no curve leads to the first point.
      for (size_t i = 1; i < Copy->Points.size(); ++i) Copy->Points[i].Kind = 10;
    }
    Copy->Recalculate();
    Map->AssignFromEnvelope(*Copy);
  });
}

void TMEnvEditor::NormLevelsMenuClick(TObject*) {
  EnvelopeCommand("normalize levels", [](TCustomMEnvelope& E) {
    E.NormalizeLevels(0, 1);
    E.Recalculate();
  });
}

void TMEnvEditor::MakeAllLoopMenuClick(TObject*) {
  EnvelopeCommand("make all loop", [](TCustomMEnvelope& E) {
    E.MakeAllLoop();
    E.Recalculate();
  });
}

void TMEnvEditor::MakePointsSmoothMenuClick(TObject*) {
  EnvelopeCommand("turn all points smooth", [this](TCustomMEnvelope& E) {
    for (TMEnvPoint& P : E.Points) {
      P.Kind = 10;
      P.Tension = 0;
    }
    E.Recalculate();
    // New points take their tension and curve from these two members, so points added afterwards
    // match the smoothed ones.
    FLastTension = 0;
    FLastCurveMode = 10;
  });
}

void TMEnvEditor::InsPointAtMarkerMenuClick(TObject*) {
  EnvelopeCommand("insert point(s) at marker(s)", [this](TCustomMEnvelope& E) {
    // Markers before the first point or after the end are skipped, both limits included. With
    // First = 0 and Length = 4, a marker at 4 is used and one at 5 is not.
    const Double First = E.Count() > 0 ? E.GetPointTime(0) : 0;
    for (const TLocator& L : FLocators)
      if (L.Kind == 0 && L.Start >= First && L.Start <= E.Length) E.InsertPointOnCurve(L.Start);
    E.Recalculate();
  });
}

void TMEnvEditor::FlipMenuClick(TObject*) {
  EnvelopeCommand("flip vertically", [](TCustomMEnvelope& E) {
    E.FlipVertically();
    E.Recalculate();
  });
}

void TMEnvEditor::SmoothUpAMenuClick(TObject*) {
  if (!SaveEnvelopeUndo("smooth up abrupt changes", 0) || !FEnvelope) return;
  BeginUpdate(MEUpdate_All);
  try {
    FEnvelope->SmoothAbruptChanges();
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  // Ends with a full reload where EnvelopeCommand ends with EndEnvelopeEdit, which is why this
  // command repeats the frame by hand.
  ReloadEnvelope();
}

// ---- tool dialogs ---------------------------------------------------------------------------

void TMEnvEditor::ScaleLevelsMenuClick(TObject*) {
  if (FEnvelope) OpenMETool(MEScaleToolClass, this);
}

void TMEnvEditor::DecimateMenuClick(TObject*) {
  if (FEnvelope) OpenMETool(MEDecimateToolClass, this);
}

void TMEnvEditor::SmoothUpMenuClick(TObject*) {
  if (FEnvelope) OpenMETool(MESmoothToolClass, this);
}

void TMEnvEditor::EnvFilterMenuClick(TObject*) {
  if (FEnvelope) OpenMETool(MEEnvFilterToolClass, this);
}

void TMEnvEditor::CreateSeqMenuClick(TObject*) {
  if (FEnvelope) OpenMETool(MEArpToolClass, this);
}

// ---- audio analysis -------------------------------------------------------------------------

void TMEnvEditor::AnalyzeMenuClick(TObject*) { AnalyzeAudio(); }

void TMEnvEditor::AnalyzeAudio() {
  if (!FEnvelope) return;
  TFavOpenDialog D(nullptr);
  D.Options = TOpenOptions{ofFileMustExist, ofEnableSizing};
  // Without a registry key the favourites are neither read nor written.
  if (!RegKey.empty()) D.FavFromRegistry(HKEY_CURRENT_USER, RegKey + "\\Favorite dirs");
  D.DefaultExt = ".wav";
  D.Filter = MEAudioOpenFilter;
  D.FilterIndex = 8;
  D.FileName = "";
  const bool Ok = D.Execute();
  // Written back before the result is looked at, so changes to the favourites survive a cancelled
  // dialog.
  if (!RegKey.empty()) D.FavToRegistry(HKEY_CURRENT_USER, RegKey + "\\Favorite dirs");
  if (!Ok || D.FileName.empty()) return;
  // Saved only once a file is chosen, so cancelling leaves no undo step. AnalyzeAudioFile saves
  // none itself; its callers have to.
  if (!SaveEnvelopeUndo("analyze audio file", 0)) return;
  AnalyzeAudioFile(D.FileName);
}

bool TMEnvEditor::AnalyzeAudioFile(const String& FileName) {
  if (!FEnvelope) return false;
  BeginBusyCursor();
  // Starts as true, so a load error, an empty sample or a zero rate is reported without an
  // exception being thrown.
  bool Failed = true;
  try {
    const std::unique_ptr<TWAVSample> S(new TWAVSample());
    if (LoadSampleFile(S.get(), FileName) == 0 && S->Length > 0 && S->SampleRate > 0) {
      Failed = false;
      // The analysis works on a clone, so an exception during it leaves the current envelope as it
      // was.
      const std::unique_ptr<TCustomMEnvelope> Clone(FEnvelope->Clone());
      // The rate was tested above, so the division is defined. Very short samples, below 0.05, are
      // computed with flags and zero parameters instead.
      if (S->Length / S->SampleRate >= 0.05) ComputeFromSample(*Clone, S.get(), 0, 5, 150);
      else ComputeFromSample(*Clone, S.get(), cfsKeepLevels | cfsBipolar, 0, 0);
      BeginUpdate(MEUpdate_All);
      try {
        if (auto* Map = dynamic_cast<TMMap*>(FEnvelope)) Map->AssignFromEnvelope(*Clone);
      } catch (...) {
        // Closes the update first; a standard exception is then caught by the outer handler and
        // becomes the error hint.
        EndUpdate(false);
        throw;
      }
      ReloadEnvelope();
    }
  } catch (const std::exception&) {
    Failed = true;
  }
  DoShowHint("");
  if (Failed) DoShowHint("Error while loading the file.");
  EndBusyCursor();
  return !Failed;
}
