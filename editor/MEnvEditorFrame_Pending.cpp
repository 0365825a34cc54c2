// Audio menu handlers whose commands are still to come: each does nothing
// until its own unit replaces it.
#include "editor/MEnvEditorFrame.h"

void TMEnvEditor::FileMenuClick(TObject*) {}
void TMEnvEditor::WAVPropMenuClick(TObject*) {}
