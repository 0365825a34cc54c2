#include "resources/editor/MEnvEditorFrame.h"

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

  TVectorWheel* Wheel(const char* Name, Integer Tag, TWinControl* Panel, Integer L) {
    TVectorWheel* w = Make<TVectorWheel>(Name, Panel, L, 1, 19, 19);
    w->Tag = Tag;
    return w;
  }

  TQuickLabel* Label(const char* Name, const char* Caption, TWinControl* Panel, Integer L) {
    TQuickLabel* l = Make<TQuickLabel>(Name, Panel, L, 21, 19, 11);
    l->SetCaption(Caption);
    return l;
  }

  TQuickCheckBox* Check(const char* Name, const char* Caption, TWinControl* Panel, Integer L, Integer T_) {
    TQuickCheckBox* b = Make<TVectorCheckBox>(Name, Panel, L, T_, 45, 15);
    b->SetCaption(Caption);
    return b;
  }

  TQuickBtn* Button(const char* Name, Integer L) { return Make<TQuickBtn>(Name, F->GlobalPanel, L, 0, 17, 17); }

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
  Frame->EnvAttWheel = b.Wheel("EnvAttWheel", 0, Frame->EnvPanel, 1);
  Frame->EnvDecWheel = b.Wheel("EnvDecWheel", 1, Frame->EnvPanel, 21);
  Frame->EnvSusWheel = b.Wheel("EnvSusWheel", 2, Frame->EnvPanel, 41);
  Frame->EnvRelWheel = b.Wheel("EnvRelWheel", 3, Frame->EnvPanel, 61);
  Frame->EnvAttLabel = b.Label("EnvAttLabel", "ATT", Frame->EnvPanel, 1);
  Frame->EnvDecLabel = b.Label("EnvDecLabel", "DEC", Frame->EnvPanel, 21);
  Frame->EnvSusLabel = b.Label("EnvSusLabel", "SUS", Frame->EnvPanel, 41);
  Frame->EnvRelLabel = b.Label("EnvRelLabel", "REL", Frame->EnvPanel, 61);
  Frame->EnvGlobalBtn = b.Check("EnvGlobalBtn", "GLOBAL", Frame->EnvPanel, 82, 1);
  Frame->EnvTempoBtn = b.Check("EnvTempoBtn", "TEMPO", Frame->EnvPanel, 82, 17);
  Frame->EnvEnableBtn = b.Check("EnvEnableBtn", "", Frame->EnvPanel, 130, 1);
  Frame->EnvEnableBtn->SetBounds(130, 1, 15, 15);

  Frame->LFOPanel = b.Make<TWPControl>("LFOPanel", Frame, 155, 98, 153, 33);
  Frame->LFOPanel->OnPaint = TNotifyEvent(Frame, &TMEnvEditor::GlobalPanelPaint);
  Frame->LFOSpeedWheel = b.Wheel("LFOSpeedWheel", 4, Frame->LFOPanel, 1);
  Frame->LFOTensionWheel = b.Wheel("LFOTensionWheel", 5, Frame->LFOPanel, 21);
  Frame->LFOSkewWheel = b.Wheel("LFOSkewWheel", 6, Frame->LFOPanel, 41);
  Frame->LFOPWWheel = b.Wheel("LFOPWWheel", 7, Frame->LFOPanel, 61);
  Frame->LFOSpeedLabel = b.Label("LFOSpeedLabel", "SPD", Frame->LFOPanel, 1);
  Frame->LFOTensionLabel = b.Label("LFOTensionLabel", "TNS", Frame->LFOPanel, 21);
  Frame->LFOSkewLabel = b.Label("LFOSkewLabel", "SKEW", Frame->LFOPanel, 41);
  Frame->LFOPWLabel = b.Label("LFOPWLabel", "PW", Frame->LFOPanel, 61);
  Frame->LFOGlobalBtn = b.Check("LFOGlobalBtn", "GLOBAL", Frame->LFOPanel, 82, 1);
  Frame->LFOTempoBtn = b.Check("LFOTempoBtn", "TEMPO", Frame->LFOPanel, 82, 17);
  Frame->LFOEnableBtn = b.Check("LFOEnableBtn", "", Frame->LFOPanel, 130, 1);
  Frame->LFOEnableBtn->SetBounds(130, 1, 15, 15);

  Frame->GlobalPanel = b.Make<TWPControl>("GlobalPanel", Frame, 310, 114, 373, 17);
  Frame->GlobalPanel->OnPaint = TNotifyEvent(Frame, &TMEnvEditor::GlobalPanelPaint);
  Frame->MenuBtn = b.Button("MenuBtn", 0);
  Frame->UndoBtn = b.Button("UndoBtn", 18);
  Frame->EditVolSel = b.Make<TPaintBoxSelector>("EditVolSel", Frame->GlobalPanel, 36, 0, 85, 17);
  Frame->EditVolSel->SetMinMax(0, 4);  // five cells
  Frame->VisModeBtn = b.Button("VisModeBtn", 122);
  Frame->ViewNoiseBtn = b.Button("ViewNoiseBtn", 140);
  Frame->ViewPointsBtn = b.Button("ViewPointsBtn", 158);
  Frame->FreezeBtn = b.Button("FreezeBtn", 176);
  Frame->CFEditingBtn = b.Button("CFEditingBtn", 194);
  Frame->StepBtn = b.Button("StepBtn", 212);
  Frame->SnapBtn = b.Button("SnapBtn", 230);
  Frame->SlideBtn = b.Button("SlideBtn", 248);
  for (TQuickBtn* B : {Frame->StepBtn, Frame->SnapBtn, Frame->SlideBtn})
    B->OnClick = TNotifyEvent(Frame, &TMEnvEditor::SlideBtnClick);

  // The menus start empty; their items come with the commands that use them.
  Frame->PointMenu = b.Menu("PointMenu");
  Frame->EnvOptionsMenu = b.Menu("EnvOptionsMenu");
  Frame->WAVOptionsMenu = b.Menu("WAVOptionsMenu");
  Frame->RegionMenu = b.Menu("RegionMenu");
  Frame->MenuBtn->SetPopupMenu(Frame->EnvOptionsMenu);
  AddEditMenu(Frame);
  Frame->UndoBtn->OnClick = TNotifyEvent(Frame, &TMEnvEditor::UndoBtnClick);
  Frame->UndoBtn->OnMouseUp = TMouseEvent(Frame, &TMEnvEditor::UndoBtnMouseUp);
  Frame->RegionsMenu = AddQuickMenuItem(Frame->RegionMenu->Items(), -1, "&Regions", TNotifyEvent());
  Frame->LockRegionsMenu = AddQuickMenuItem(Frame->RegionsMenu, -1, "Freeze all",
                                            TNotifyEvent(Frame, &TMEnvEditor::LockRegionsMenuClick));
  Frame->LockRegionsMenu->SetName("LockRegionsMenu");
  Frame->LockRegionsMenu->AutoCheck = true;
}
