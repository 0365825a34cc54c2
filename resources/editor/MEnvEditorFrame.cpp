#include "resources/editor/MEnvEditorFrame.h"

#include <algorithm>

#include "editor/MEnvEditorFrame.h"

namespace {
struct TBuilder {
  TMEnvEditor* F;

  template <class T>
  T* Make(const char* Name, TWinControl* Parent, Integer L, Integer T_, Integer W, Integer H) {
    T* c = new T(F);
    c->SetName(Name);
    c->SetBounds(L, T_, W, H);
    c->SetParent(Parent);
    return c;
  }

  TQuickScroller* Scroller(const char* Name, TTrackBarOrientation O, Integer L, Integer T_, Integer W, Integer H) {
    TQuickScroller* s = Make<TQuickScroller>(Name, F, L, T_, W, H);
    s->Orientation = O;
    s->SetMax(3600000);
    s->LineSize = 8;
    s->PageSize = 16;
    s->SetSmoothingTime(-300);
    s->SetInertiaTime(1500);
    s->Options = TNumBarOptions{nbCanSelect, nbSlideKnob, nbPaint_Arrows, nbPaint_Handle};
    return s;
  }

  TVectorWheel* Wheel(const char* Name, Integer Tag, TWinControl* Panel, Integer L, Integer Min, Integer Max,
                      Integer Value, const char* Hint) {
    TVectorWheel* w = Make<TVectorWheel>(Name, Panel, L, 1, 20, 20);
    w->Tag = Tag;
    w->SetMin(Min);
    w->SetMax(Max);
    w->SetValue(Value);
    w->SetDefaultValue(Value);
    w->MoveSpeed = 16;
    w->SlowMotionDiv = 4;
    w->SetHint(Hint);
    return w;
  }

  TQuickLabel* Label(const char* Name, const char* Caption, TWinControl* Panel, Integer L) {
    TQuickLabel* l = Make<TQuickLabel>(Name, Panel, L, 21, 20, 11);
    l->SetOptions(TQuickLabelOptions{});  // fixed bounds, the text centred under its wheel
    l->QuickFont()->SetName("P_Tiny");
    l->SetAlignment(taCenter);
    l->SetCaption(Caption);
    return l;
  }

  TQuickCheckBox* Check(const char* Name, const char* Caption, TWinControl* Panel, Integer L, Integer T_,
                        const char* Hint) {
    TVectorCheckBox* b = Make<TVectorCheckBox>(Name, Panel, L, T_, 50, 15);
    b->CheckSize = Caption[0] ? 9 : 0;
    b->UpdateCheckSize();
    b->QuickFont()->SetName("P_Tiny");
    b->SetCaption(Caption);
    b->SetHint(Hint);
    return b;
  }

  // A button of the global panel whose caption is one glyph of the icon font.
  TQuickBtn* Button(const char* Name, Integer L, const char* Glyph, const char* Hint) {
    TQuickBtn* b = Make<TQuickBtn>(Name, F->GlobalPanel, L, 0, 17, 17);
    b->SetStyle(FS_VekFlat2);  // a vector look: the bitmap look draws no caption
    b->QuickFont()->SetName("P_CVGlyphs");
    b->QuickFont()->SetHeight(11);  // fits inside the 17-pixel face
    b->SetCaption(Glyph);
    b->SetHint(Hint);
    return b;
  }

  TQuickPopupMenu* Menu(const char* Name) {
    TQuickPopupMenu* m = new TQuickPopupMenu(F);
    m->SetName(Name);
    return m;
  }
};

TQuickMenuItem* Item(TMenuItem* Parent, const char* Name, const char* Caption, TMEnvEditor* F,
                     void (TMEnvEditor::*Handler)(TObject*), TShortCut ShortCut) {
  TQuickMenuItem* m = AddQuickMenuItem(Parent, -1, Caption, Handler ? TNotifyEvent(F, Handler) : TNotifyEvent());
  if (Name) m->SetName(Name);
  m->ShortCut = ShortCut;
  return m;
}

// "-", then "&Edit" with the undo items of the audio menu; the edit
// commands come between its two last lines.
void AddEditMenu(TMEnvEditor* F) {
  TMenuItem* root = F->WAVOptionsMenu->Items();
  Item(root, nullptr, "-", F, nullptr, 0);
  F->EditMenu = Item(root, "EditMenu", "&Edit", F, nullptr, 0);
  F->UndoBackMenu = Item(F->EditMenu, "UndoBackMenu", "Undo backwards", F, &TMEnvEditor::UndoBackMenuClick,
                         0x4000 | 0x8000 | 'Z');
  F->UndoBackMenu->Flags << qmfClickIfInvisible;
  F->UndoMenu = Item(F->EditMenu, "UndoMenu", "&Undo", F, &TMEnvEditor::UndoMenuClick, 0x4000 | 'Z');
  // A submenu opens only with an item in it: the history fills it anew.
  F->UndoHistMenu = Item(F->EditMenu, "UndoHistMenu", "Undo history", F, &TMEnvEditor::UndoHistMenuClick, 0);
  Item(F->UndoHistMenu, nullptr, "-Undo history", F, nullptr, 0);
  F->UndoMixEnvMenu = Item(F->EditMenu, "UndoMixEnvMenu", "Undo mix (envelope)", F, nullptr, 0);
  F->UndoMixSpecMenu = Item(F->EditMenu, "UndoMixSpecMenu", "Undo mix (spectral)", F, nullptr, 0);
  F->NoAudioUndoMenu = Item(F->EditMenu, "NoAudioUndoMenu", "Disable undo for large samples", F,
                            &TMEnvEditor::NoAudioUndoMenuClick, 0);
  F->NoAudioUndoMenu->AutoCheck = true;
  Item(F->EditMenu, nullptr, "-", F, nullptr, 0);
  Item(F->EditMenu, nullptr, "-", F, nullptr, 0);
  F->CFEditingMenu = Item(F->EditMenu, "CFEditingMenu", "Click-free (smooth) editing", F,
                          &TMEnvEditor::NoAudioUndoMenuClick, 'C');
  F->CFEditingMenu->AutoCheck = true;
}

// "&Tools" with the volume maps' items under "-Envelope" and "-Amp".
void AddToolsMenu(TMEnvEditor* F) {
  TMenuItem* tools = Item(F->WAVOptionsMenu->Items(), "ToolsMenu", "&Tools", F, nullptr, 0);
  Item(tools, nullptr, "-Envelope", F, nullptr, 0);
  Item(tools, "CancelVolMapsMenu", "Cancel all envelopes", F, &TMEnvEditor::CancelVolMapsMenuClick, 0x8000 | 'E');
  Item(tools, "VolMapAddPointsMenu", "Add points at selection", F, &TMEnvEditor::VolMapAddPointsMenuClick, 'P');
  Item(tools, "VolMapAddPointsRMenu", "Add points at regions", F, &TMEnvEditor::VolMapAddPointsRMenuClick, 0);
  Item(tools, nullptr, "-Amp", F, nullptr, 0);
  Item(tools, "MixVolMapMenu", "Mixdown amp envelopes", F, &TMEnvEditor::MixVolMapMenuClick, 0x4000 | 'E');
}

// The point menu (opened by code for the point under the mouse).
void AddPointMenu(TMEnvEditor* F) {
  TMenuItem* root = F->PointMenu->Items();
  F->PointSepMenu = Item(root, "PointSepMenu", "-", F, nullptr, 0);
  F->PtDeleteMenu = Item(root, "PtDeleteMenu", "&Delete", F, &TMEnvEditor::PtDeleteMenuClick, 0);
  F->PtSepModeMenu = Item(root, "PtSepModeMenu", "-Mode", F, nullptr, 0);
  static const struct {
    Integer Tag;
    const char* Caption;
    const char* Name;
  } Curves[13] = {{2, "Hold", "PtCurve2Menu"},          {10, "Smooth", "PtCurve10Menu"},
                  {0, "Single curve", "PtCurve0Menu"},  {7, "Single curve 2", "PtCurve7Menu"},
                  {11, "Single curve 3", "PtCurve11Menu"}, {1, "Double curve", "PtCurve1Menu"},
                  {8, "Double curve 2", "PtCurve8Menu"},  {12, "Double curve 3", "PtCurve12Menu"},
                  {9, "Half sine", "PtCurve9Menu"},     {3, "Stairs", "PtCurve3Menu"},
                  {4, "Smooth stairs", "PtCurve4Menu"}, {5, "Pulse", "PtCurve5Menu"},
                  {6, "Wave", "PtCurve6Menu"}};
  for (Integer i = 0; i < 13; ++i) {
    TQuickMenuItem* m = Item(root, Curves[i].Name, Curves[i].Caption, F, &TMEnvEditor::PtCurve0MenuClick, 0);
    m->Tag = Curves[i].Tag;
    m->RadioItem = m->AutoCheck = true;
    m->GroupIndex = 1;
    F->PtCurveMenus[i] = m;
  }
  F->PtSepArpMenu = Item(root, "PtSepArpMenu", "-Arpeggiator break", F, nullptr, 0);
  F->PtSepArpMenu->Break = mbBreak;
  static const char* const Arps[4][2] = {
      {"None", "PtArpNoneMenu"}, {"Previous", "PtArpPrevMenu"}, {"Same", "PtArpSusMenu"}, {"Next", "PtArpNextMenu"}};
  for (Integer i = 0; i < 4; ++i) {
    TQuickMenuItem* m = Item(root, Arps[i][1], Arps[i][0], F, &TMEnvEditor::PtArpNextMenuClick, 0);
    m->Tag = i;
    m->RadioItem = m->AutoCheck = true;
    m->GroupIndex = 2;
    F->PtArpMenus[i] = m;
  }
  F->PtSep2Menu = Item(root, "PtSep2Menu", "-ADSR section", F, nullptr, 0);
  F->PtDecMenu = Item(root, "PtDecMenu", "Decay", F, &TMEnvEditor::PtSusMenuClick, 0);
  F->PtSusLoopMenu = Item(root, "PtSusLoopMenu", "Loop start", F, &TMEnvEditor::PtSusMenuClick, 0);
  F->PtSusMenu = Item(root, "PtSusMenu", "Sustain / loop end", F, &TMEnvEditor::PtSusMenuClick, 0);
  for (Integer i = 0; i < 3; ++i) {
    TQuickMenuItem* m = i == 0 ? F->PtDecMenu : i == 1 ? F->PtSusLoopMenu : F->PtSusMenu;
    m->Tag = i;
    m->AutoCheck = true;
  }
  Item(root, "PtSep3Menu", "-", F, nullptr, 0);
  F->PtCopyValueMenu = Item(root, "PtCopyValueMenu", "&Copy value", F, &TMEnvEditor::PtCopyValueMenuClick, 0);
  F->PtPasteValueMenu = Item(root, "PtPasteValueMenu", "&Paste value", F, &TMEnvEditor::PtPasteValueMenuClick, 0);
  F->PtTypeInValueMenu =
      Item(root, "PtTypeInValueMenu", "&Type in value...", F, &TMEnvEditor::PtTypeInValueMenuClick, 0);
  F->PointMenu->OnPopup = TNotifyEvent(F, &TMEnvEditor::PointMenuPopup);
  F->PointMenu->OnOpenWindow = TOnOpenWindow(F, &TMEnvEditor::PointMenuOpenWindow);
}

// The envelope options menu (MenuBtn).
void AddEnvOptionsMenu(TMEnvEditor* F) {
  TMenuItem* root = F->EnvOptionsMenu->Items();
  Item(root, "N13", "-State", F, nullptr, 0);
  F->OpenMenu = Item(root, "OpenMenu", "&Open state file...", F, &TMEnvEditor::OpenMenuClick, 0);
  F->SaveMenu = Item(root, "SaveMenu", "&Save state file...", F, &TMEnvEditor::SaveMenuClick, 0);
  F->N14 = Item(root, "N14", "-", F, nullptr, 0);
  F->EnvResetMenu = Item(root, "EnvResetMenu", "Reset", F, &TMEnvEditor::EnvResetMenuClick, 0);
  F->EnvResetMenu->AutoCheck = true;
  F->EnvSmoothResetMenu =
      Item(root, "EnvSmoothResetMenu", "Prepare for smooth editing", F, &TMEnvEditor::EnvSmoothResetMenuClick, 0);
  Item(root, "N2", "-", F, nullptr, 0);
  F->CopyMenu = Item(root, "CopyMenu", "&Copy state", F, &TMEnvEditor::CopyMenuClick, 0);
  F->PasteMenu = Item(root, "PasteMenu", "&Paste state", F, &TMEnvEditor::PasteMenuClick, 0);
  F->UndoSepMenu = Item(root, "UndoSepMenu", "-Undo", F, nullptr, 0);
  F->N5 = Item(root, "N5", "-Flags", F, nullptr, 0);
  F->LFOBipolarTensionMenu = Item(root, "LFOBipolarTensionMenu", "Bipolar LFO tension", F,
                                  &TMEnvEditor::LFOBipolarTensionMenuClick, 0);
  F->LFOBipolarTensionMenu->AutoCheck = true;
  F->LFOFrozenMenu = Item(root, "LFOFrozenMenu", "Frozen LFO", F, &TMEnvEditor::LFOFrozenMenuClick, 0);
  F->LFOFrozenMenu->AutoCheck = true;
  F->ToolsSepMenu = Item(root, "ToolsSepMenu", "-Tools", F, nullptr, 0);
  F->ToolsSepMenu->Break = mbBreak;
  F->MakeAllLoopMenu = Item(root, "MakeAllLoopMenu", "Make all loop", F, &TMEnvEditor::MakeAllLoopMenuClick, 0);
  F->InsPointAtMarkerMenu = Item(root, "InsPointAtMarkerMenu", "&Insert point(s) at marker(s)", F,
                                 &TMEnvEditor::InsPointAtMarkerMenuClick, 0);
  F->FlipMenu = Item(root, "FlipMenu", "&Flip vertically", F, &TMEnvEditor::FlipMenuClick, 0);
  F->ScaleLevelsMenu = Item(root, "ScaleLevelsMenu", "Scale &levels...", F, &TMEnvEditor::ScaleLevelsMenuClick, 0);
  F->NormLevelsMenu = Item(root, "NormLevelsMenu", "&Normalize levels", F, &TMEnvEditor::NormLevelsMenuClick, 0);
  F->DecimateMenu = Item(root, "DecimateMenu", "&Decimate points...", F, &TMEnvEditor::DecimateMenuClick, 0);
  F->EnvFilterMenu = Item(root, "EnvFilterMenu", "Filte&r...", F, &TMEnvEditor::EnvFilterMenuClick, 0);
  F->SmoothUpMenu = Item(root, "SmoothUpMenu", "S&mooth up...", F, &TMEnvEditor::SmoothUpMenuClick, 0);
  F->SmoothUpAMenu =
      Item(root, "SmoothUpAMenu", "Smoo&th up abrupt changes", F, &TMEnvEditor::SmoothUpAMenuClick, 0);
  F->MakePointsSmoothMenu = Item(root, "MakePointsSmoothMenu", "Turn all points smoot&h", F,
                                 &TMEnvEditor::MakePointsSmoothMenuClick, 0);
  F->CreateSeqMenu = Item(root, "CreateSeqMenu", "Create se&quence...", F, &TMEnvEditor::CreateSeqMenuClick, 0);
  F->AnalyzeMenu = Item(root, "AnalyzeMenu", "&Analyze audio file...", F, &TMEnvEditor::AnalyzeMenuClick, 0);
  F->ToolsEndSepMenu = Item(root, "ToolsEndSepMenu", "-View", F, nullptr, 0);
  F->ToolsEndSepMenu->SetVisible(false);
  F->EnvOptionsMenu->OnPopup = TNotifyEvent(F, &TMEnvEditor::EnvOptionsMenuPopup);
}

// "&View" with the time formats under "-Time".
void AddViewMenu(TMEnvEditor* F) {
  TQuickMenuItem* view = F->ViewMenu = Item(F->WAVOptionsMenu->Items(), "ViewMenu", "&View", F, nullptr, 0);
  Item(view, nullptr, "-Time", F, nullptr, 0);
  TQuickMenuItem* formats = Item(view, "TimeFormatMenu", "Time format", F, nullptr, 0);
  struct {
    TQuickMenuItem** Field;
    const char *Name, *Caption;
    Integer Tag;
  } const Formats[] = {{&F->TFSMenu, "TFSMenu", "Samples", 0},
                       {&F->TFMMenu, "TFMMenu", "Minute : Second : Millisecond", 1},
                       {&F->TFBMenu, "TFBMenu", "Bar : Beat : Tick", 2},
                       {&F->TFAMenu, "TFAMenu", "Auto", -1}};
  for (const auto& T : Formats) {
    TQuickMenuItem* m = Item(formats, T.Name, T.Caption, F, &TMEnvEditor::TFSMenuClick, 0);
    m->Tag = T.Tag;
    m->RadioItem = m->AutoCheck = true;
    m->GroupIndex = 1;
    *T.Field = m;
  }
  F->TFAMenu->Checked = true;
  // "-Misc": the two switches the envelope menu borrows.
  Item(view, nullptr, "-Misc", F, nullptr, 0);
  F->ViewGradientMenu =
      Item(view, "ViewGradientMenu", "Background gradient", F, &TMEnvEditor::ViewGradientMenuClick, 0);
  F->InvGridMenu = Item(view, "InvGridMenu", "Invert grid", F, &TMEnvEditor::ViewGradientMenuClick, 0);
  F->ViewGradientMenu->AutoCheck = F->InvGridMenu->AutoCheck = true;
}

// The index after the last item of the section titled Title in Menu (the
// section is added at the end when missing).
Integer SectionEnd(TMenuItem* Menu, const char* Title) {
  Integer i = 0;
  while (i < Menu->Count() && Menu->Items(i)->Caption != Title) ++i;
  if (i == Menu->Count()) AddQuickMenuItem(Menu, -1, Title, TNotifyEvent());
  for (++i; i < Menu->Count(); ++i)
    if (Menu->Items(i)->Caption.compare(0, 1, "-") == 0) break;
  return i;
}

// A launcher item, disabled until its dialog has an opener.
TQuickMenuItem* Launcher(TMenuItem* Menu, Integer Index, const char* Name, const char* Caption, TMEnvEditor* F,
                         void (TMEnvEditor::*Handler)(TObject*), TShortCut ShortCut, Integer Tag = 0) {
  TQuickMenuItem* m = AddQuickMenuItem(Menu, Index, Caption, TNotifyEvent(F, Handler));
  m->SetName(Name);
  m->ShortCut = ShortCut;
  m->Tag = Tag;
  m->Enabled = false;
  return m;
}

TMenuItem* FindSubmenu(TMEnvEditor* F, const char* Name) {
  TMenuItem* root = F->WAVOptionsMenu->Items();
  for (Integer i = 0; i < root->Count(); ++i)
    if (root->Items(i)->GetName() == Name) return root->Items(i);
  return nullptr;
}

// The tool launchers of "&Tools" (under "-Amp", "-Time", "-Spectral" and
// "-Regions").
void AddToolLaunchers(TMEnvEditor* F) {
  TMenuItem* t = FindSubmenu(F, "ToolsMenu");
  if (!t) return;
  F->AmpMenu = Launcher(t, SectionEnd(t, "-Amp"), "AmpMenu", "Amp...", F, &TMEnvEditor::AmpMenuClick, 0x8000 | 'A');
  F->StretchMenu = Launcher(t, SectionEnd(t, "-Time"), "StretchMenu", "Time stretch / pitch shift...", F,
                            &TMEnvEditor::StretchMenuClick, 0x8000 | 'T');
  F->DLStretchMenu = Launcher(t, SectionEnd(t, "-Time"), "DLStretchMenu", "Drum(loop) stretch...", F,
                              &TMEnvEditor::DLStretchMenuClick, 0x4000 | 'T');
  F->ReverbMenu = Launcher(t, SectionEnd(t, "-Spectral"), "ReverbMenu", "Convolution reverb...", F,
                           &TMEnvEditor::ReverbMenuClick, 0x4000 | 'R');
  F->BlurMenu =
      Launcher(t, SectionEnd(t, "-Spectral"), "BlurMenu", "Blur...", F, &TMEnvEditor::BlurMenuClick, 0x4000 | 'B');
  F->EqualizeMenu = Launcher(t, SectionEnd(t, "-Spectral"), "EqualizeMenu", "Equalize...", F,
                             &TMEnvEditor::EqualizeMenuClick, 0x4000 | 'Q');
  F->LoopToolMenu = Launcher(t, SectionEnd(t, "-Regions"), "LoopToolMenu", "Tune loop...", F,
                             &TMEnvEditor::LoopToolMenuClick, 0x4000 | 'L');
}

// The two paste launchers of "&Edit" (Tag 1, the paste mode), before the
// line above "Click-free (smooth) editing".
void AddPasteLaunchers(TMEnvEditor* F) {
  if (!F->EditMenu || !F->CFEditingMenu) return;
  const Integer at = std::max(0, F->CFEditingMenu->MenuIndex() - 1);
  F->PasteStretchMenu = Launcher(F->EditMenu, at, "PasteStretchMenu", "&Paste stretch...", F,
                                 &TMEnvEditor::StretchMenuClick, 0x4000 | 0x2000 | 'T', 1);
  F->PasteDLStretchMenu = Launcher(F->EditMenu, at + 1, "PasteDLStretchMenu", "&Paste replace (drum)...", F,
                                   &TMEnvEditor::DLStretchMenuClick, 0x2000 | 'T', 1);
}
}  // namespace

void LoadMEnvEditorFrame(TMEnvEditor* Frame) {
  TBuilder b{Frame};
  Frame->SetName("MEnvEditor");
  Frame->SetBounds(0, 0, 683, 131);
  Frame->SetColor(clBlack);
  Frame->OnMouseWheel = TMouseWheelEvent(Frame, &TMEnvEditor::FrameMouseWheel);
  Frame->OnResize = TNotifyEvent(Frame, &TMEnvEditor::FrameResize);

  // The view fills the frame above the time scroller and left of the level
  // scroller; the panels sit in a row at the bottom (the layout code places
  // them again).
  Frame->EnvVisual = b.Make<TQuickPaintBox>("EnvVisual", Frame, 0, 0, 664, 95);
  Frame->EnvVisual->Tag = 12;
  Frame->EnvVisual->OnPaint = TNotifyEvent(Frame, &TMEnvEditor::EnvVisualPaint);
  Frame->TimeScroller = b.Scroller("TimeScroller", trHorizontal, 0, 95, 664, 19);
  Frame->LevelScroller = b.Scroller("LevelScroller", trVertical, 664, 0, 19, 95);
  Frame->TimeScroller->OnChange = TNotifyEvent(Frame, &TMEnvEditor::TimeScrollerChange);
  Frame->TimeScroller->OnRelease = TNotifyEvent(Frame, &TMEnvEditor::TimeScrollerRelease);
  Frame->LevelScroller->OnChange = TNotifyEvent(Frame, &TMEnvEditor::LevelScrollerChange);

  Frame->EnvPanel = b.Make<TWPControl>("EnvPanel", Frame, 0, 98, 153, 33);
  Frame->EnvPanel->OnPaint = TNotifyEvent(Frame, &TMEnvEditor::GlobalPanelPaint);
  Frame->EnvAttWheel = b.Wheel("EnvAttWheel", 0, Frame->EnvPanel, 2, 0, 256, 128, "|^b^aAttack time scale");
  Frame->EnvDecWheel = b.Wheel("EnvDecWheel", 1, Frame->EnvPanel, 22, 0, 256, 128, "|^b^aDecay time scale");
  Frame->EnvSusWheel = b.Wheel("EnvSusWheel", 2, Frame->EnvPanel, 42, -128, 128, 0, "|^b^aSustain level offset");
  Frame->EnvRelWheel = b.Wheel("EnvRelWheel", 3, Frame->EnvPanel, 62, 0, 256, 128, "|^b^aRelease time scale");
  for (TVectorWheel* W : {Frame->EnvAttWheel, Frame->EnvDecWheel, Frame->EnvSusWheel, Frame->EnvRelWheel}) {
    W->OnChange = TNotifyEvent(Frame, &TMEnvEditor::EnvAttWheelChange);
    W->OnMouseDown = TMouseEvent(Frame, &TMEnvEditor::EnvAttWheelMouseDown);
    W->OnMouseUp = TMouseEvent(Frame, &TMEnvEditor::EnvRelWheelMouseUp);
  }
  Frame->EnvAttLabel = b.Label("EnvAttLabel", "ATT", Frame->EnvPanel, 2);
  Frame->EnvDecLabel = b.Label("EnvDecLabel", "DEC", Frame->EnvPanel, 22);
  Frame->EnvSusLabel = b.Label("EnvSusLabel", "SUS", Frame->EnvPanel, 42);
  Frame->EnvRelLabel = b.Label("EnvRelLabel", "REL", Frame->EnvPanel, 62);
  Frame->EnvGlobalBtn = b.Check("EnvGlobalBtn", "GLOBAL", Frame->EnvPanel, 83, 1, "|Shared / retriggered envelope");
  Frame->EnvTempoBtn = b.Check("EnvTempoBtn", "TEMPO", Frame->EnvPanel, 83, 17, "|Tempo-based time");
  Frame->EnvEnableBtn = b.Check("EnvEnableBtn", "", Frame->EnvPanel, 136, 1, "|Enable envelope");
  Frame->EnvEnableBtn->SetBounds(136, 1, 15, 15);
  for (TQuickCheckBox* B : {Frame->EnvGlobalBtn, Frame->EnvTempoBtn})
    B->OnClick = TNotifyEvent(Frame, &TMEnvEditor::EnvTempoBtnClick);
  Frame->EnvEnableBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::LFOEnableBtnClick);

  Frame->LFOPanel = b.Make<TWPControl>("LFOPanel", Frame, 155, 98, 153, 33);
  Frame->LFOPanel->OnPaint = TNotifyEvent(Frame, &TMEnvEditor::GlobalPanelPaint);
  Frame->LFOSpeedWheel = b.Wheel("LFOSpeedWheel", 4, Frame->LFOPanel, 2, 512, 65536, 40898, "|^b^aLFO speed");
  Frame->LFOTensionWheel = b.Wheel("LFOTensionWheel", 5, Frame->LFOPanel, 22, -128, 128, 0, "|^b^aLFO tension");
  Frame->LFOSkewWheel = b.Wheel("LFOSkewWheel", 6, Frame->LFOPanel, 42, -128, 128, 0, "|^b^aLFO skew");
  Frame->LFOPWWheel = b.Wheel("LFOPWWheel", 7, Frame->LFOPanel, 62, -112, 112, 0, "|^b^aLFO pulse width");
  for (TVectorWheel* W : {Frame->LFOSpeedWheel, Frame->LFOTensionWheel, Frame->LFOSkewWheel, Frame->LFOPWWheel})
    W->OnChange = TNotifyEvent(Frame, &TMEnvEditor::LFOTensionWheelChange);
  Frame->LFOSpeedLabel = b.Label("LFOSpeedLabel", "SPD", Frame->LFOPanel, 2);
  Frame->LFOTensionLabel = b.Label("LFOTensionLabel", "TNS", Frame->LFOPanel, 22);
  Frame->LFOSkewLabel = b.Label("LFOSkewLabel", "SKEW", Frame->LFOPanel, 42);
  Frame->LFOPWLabel = b.Label("LFOPWLabel", "PW", Frame->LFOPanel, 62);
  Frame->LFOGlobalBtn =
      b.Check("LFOGlobalBtn", "GLOBAL", Frame->LFOPanel, 83, 1, "|Global / retriggered LFO phase");
  Frame->LFOTempoBtn = b.Check("LFOTempoBtn", "TEMPO", Frame->LFOPanel, 83, 17, "|Tempo-based time");
  Frame->LFOEnableBtn = b.Check("LFOEnableBtn", "", Frame->LFOPanel, 136, 1, "|Enable LFO");
  Frame->LFOEnableBtn->SetBounds(136, 1, 15, 15);
  for (TQuickCheckBox* B : {Frame->LFOGlobalBtn, Frame->LFOTempoBtn})
    B->OnClick = TNotifyEvent(Frame, &TMEnvEditor::LFOTempoBtnClick);
  Frame->LFOEnableBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::LFOEnableBtnClick);

  Frame->GlobalPanel = b.Make<TWPControl>("GlobalPanel", Frame, 310, 114, 373, 17);
  Frame->GlobalPanel->OnPaint = TNotifyEvent(Frame, &TMEnvEditor::GlobalPanelPaint);
  Frame->GlobalPanel->OnMouseDown = TMouseEvent(Frame, &TMEnvEditor::GlobalPanelMouseDown);
  Frame->GlobalPanel->OnDblClick = TNotifyEvent(Frame, &TMEnvEditor::GlobalPanelDblClick);
  Frame->MenuBtn = b.Button("MenuBtn", 0, "\xEF\x82\xB2" /* U+F0B2, extra options */, "|Options");
  Frame->MenuBtn->BeforePopup = TBeforePopup(Frame, &TMEnvEditor::MenuBtnBeforePopup);
  // A drop-down button: the left press opens the menu below it.
  Frame->MenuBtn->PopupButton = mbLeft;
  Frame->MenuBtn->PopupAlign = Popup_Bottom;
  Frame->UndoBtn = b.Button("UndoBtn", 18, "\xEF\x91\xA3" /* U+F463, clock */, "|^dUndo / undo history");
  Frame->EditVolSel = b.Make<TPaintBoxSelector>("EditVolSel", Frame->GlobalPanel, 36, 0, 85, 17);
  Frame->EditVolSel->SetMinMax(0, 4);  // five cells
  {
    TStringList Hints;
    for (const char* H : {"^dEdit waveform", "^dEdit panning envelope", "^dEdit volume envelope",
                          "^dEdit stereo separation envelope", "^dEdit all-purpose envelope"})
      Hints.Add(H);
    Frame->EditVolSel->SetHints(&Hints);
  }
  // Placed from the right by ArrangeGlobalButtons.
  Frame->VisModeBtn = b.Button("VisModeBtn", 122, "\xEF\x91\x8B" /* U+F44B, waveform */,
                               "|^d^^S ^Display waveform / spectrum");
  Frame->VisModeBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::VisModeBtnClick);
  Frame->ViewNoiseBtn = b.Button("ViewNoiseBtn", 140, "\xEF\x91\xBA" /* U+F47A, wave under a threshold line */,
                                 "|View noise threshold mark");
  Frame->ViewPointsBtn = b.Button("ViewPointsBtn", 158, "\xEF\x91\x89" /* U+F449, points on a line */,
                                  "|^dView regions / markers / loop");
  Frame->ViewPointsBtn->SetDown(true);
  Frame->FreezeBtn = b.Button("FreezeBtn", 176, "\xEF\x91\x9C" /* U+F45C, padlock */, "|Freeze editing / hide points");
  Frame->CFEditingBtn = b.Button("CFEditingBtn", 194, "\xEF\x91\x96" /* U+F456, smooth curve */,
                                 "|^^C^Click-free (smooth) editing");
  Frame->StepBtn = b.Button("StepBtn", 212, "\xEF\x91\x88" /* U+F448, steps */,
                            "|^^(hold shift for pulse mode)^Step editing");
  Frame->SnapBtn = b.Button("SnapBtn", 230, "\xEF\x91\xAB" /* U+F46B, magnet */, "|^dSnap to grid");
  Frame->SlideBtn = b.Button("SlideBtn", 248, "\xEF\x91\xB6" /* U+F476, arrow */, "|Slide succeeding points / regions");
  for (TQuickBtn* B : {Frame->StepBtn, Frame->SnapBtn, Frame->SlideBtn})
    B->OnClick = TNotifyEvent(Frame, &TMEnvEditor::SlideBtnClick);

  // The menus start empty; their items come with the commands that use them.
  Frame->PointMenu = b.Menu("PointMenu");
  Frame->EnvOptionsMenu = b.Menu("EnvOptionsMenu");
  Frame->WAVOptionsMenu = b.Menu("WAVOptionsMenu");
  Frame->RegionMenu = b.Menu("RegionMenu");
  Frame->MenuBtn->SetPopupMenu(Frame->EnvOptionsMenu);
  AddEditMenu(Frame);
  AddToolsMenu(Frame);
  AddViewMenu(Frame);
  AddPointMenu(Frame);
  AddEnvOptionsMenu(Frame);
  AddToolLaunchers(Frame);
  AddPasteLaunchers(Frame);
  Frame->WAVOptionsMenu->OnPopup = TNotifyEvent(Frame, &TMEnvEditor::UpdateToolLaunchers);
  Frame->UndoBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::UndoBtnClick);
  Frame->UndoBtn->OnMouseUp = TMouseEvent(Frame, &TMEnvEditor::UndoBtnMouseUp);
  Frame->RegionsMenu = AddQuickMenuItem(Frame->RegionMenu->Items(), -1, "&Regions", TNotifyEvent());
  Frame->LockRegionsMenu = AddQuickMenuItem(Frame->RegionsMenu, -1, "Freeze all",
                                            TNotifyEvent(Frame, &TMEnvEditor::LockRegionsMenuClick));
  Frame->LockRegionsMenu->SetName("LockRegionsMenu");
  Frame->LockRegionsMenu->AutoCheck = true;

  // Mouse editing: the view's mouse and gesture events, the Freeze button
  // and the "&Snap" submenu with its five kinds (keys 1 to 5).
  TQuickPaintBox* V = Frame->EnvVisual;
  V->OnMouseDown = TMouseEvent(Frame, &TMEnvEditor::EnvVisualMouseDown);
  V->OnMouseMove = TMouseMoveEvent(Frame, &TMEnvEditor::EnvVisualMouseMove);
  V->OnMouseUp = TMouseEvent(Frame, &TMEnvEditor::EnvVisualMouseUp);
  V->OnGesture = TGestureEvent(Frame, &TMEnvEditor::EnvVisualGesture);
  V->Touch()->InteractiveGestures = TInteractiveGestures{igZoom, igPan, igTwoFingerTap, igPressAndTap};
  Frame->FreezeBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::FreezeBtnClick);
  Frame->SnapMenu = Item(Frame->WAVOptionsMenu->Items(), "SnapMenu", "&Snap", Frame, &TMEnvEditor::SnapMenuClick, 0);
  const char* const SnapItems[5][2] = {{"SnapGridMenu", "Snap to grid"},
                                       {"SnapRegionsMenu", "Snap to regions"},
                                       {"SnapSamplesMenu", "Snap to samples"},
                                       {"SnapZCMenu", "Snap to zero-crossing"},
                                       {"SnapPeriodMenu", "Snap to pitch period"}};
  for (Integer k = 0; k < 5; ++k) {
    TQuickMenuItem* m =
        Item(Frame->SnapMenu, SnapItems[k][0], SnapItems[k][1], Frame, &TMEnvEditor::SnapZCMenuClick, TShortCut('1' + k));
    m->Tag = k;
    m->RadioItem = true;
  }
}
