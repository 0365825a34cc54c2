// The stored layout of the controller's editor window: its controls with
// their bounds, looks, values, hints and handlers, at 96 PPI.
#pragma once

class TSynthEditorForm;

void LoadSynthForm(TSynthEditorForm* Form);
