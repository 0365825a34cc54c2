// Audio menu handlers whose commands are still to come: each does nothing
// until its own unit replaces it.
#include "editor/MEnvEditorFrame.h"

// Gives each of these click handlers an empty body, so the members are defined and can be bound to
// menu items while a click on them changes nothing: no undo step is stored, no dispatch is sent
// and no repaint is asked for. The sender stays unnamed because no body reads it.
void TMEnvEditor::LoadSampleMenuClick(TObject*) {}
void TMEnvEditor::SaveSampleMenuClick(TObject*) {}
void TMEnvEditor::SaveSample24BitWavMenuClick(TObject*) {}
void TMEnvEditor::SaveRegions0MenuClick(TObject*) {}
void TMEnvEditor::SaveDisplayMenuClick(TObject*) {}
void TMEnvEditor::NewMenuClick(TObject*) {}
void TMEnvEditor::FileMenuClick(TObject*) {}
void TMEnvEditor::WAVPropMenuClick(TObject*) {}
void TMEnvEditor::NormalizeMenuClick(TObject*) {}
void TMEnvEditor::GetNoiseThresMenuClick(TObject*) {}
void TMEnvEditor::ViewNoiseBtnClick(TObject*) {}
void TMEnvEditor::SelLeftMenuClick(TObject*) {}
void TMEnvEditor::SelPrevRegionMenuClick(TObject*) {}
void TMEnvEditor::LoopNMenuClick(TObject*) {}
void TMEnvEditor::RenameRegionsMenuClick(TObject*) {}
void TMEnvEditor::NormalizeRegionsMenuClick(TObject*) {}
void TMEnvEditor::AutoRenameRegionsMenuClick(TObject*) {}
void TMEnvEditor::AutoRoughMenuClick(TObject*) {}
