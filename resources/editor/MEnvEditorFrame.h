// The stored layout of the envelope editor frame: its components with
// their bounds, settings and handlers, at 96 PPI.
#pragma once

class TMEnvEditor;

void LoadMEnvEditorFrame(TMEnvEditor* Frame);
