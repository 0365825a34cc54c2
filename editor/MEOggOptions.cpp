#include "editor/MEOggOptions.h"

#include "editor/METoolLauncher.h"

TMEOggOptionsForm::TMEOggOptionsForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {}

TMEOggOptionsForm::~TMEOggOptionsForm() = default;

void TMEOggOptionsForm::Setup(TMEnvEditor* AEditor, Integer AFormat) {
  Editor = AEditor;
  Format = AFormat;
}

void TMEOggOptionsForm::SaveRestoreControls(bool, TQuickRegIniFile*) {}

Single TMEOggOptionsForm::GetQuality() const { return 0; }

Integer TMEOggOptionsForm::GetBitDepth() const { return 0; }

bool OpenMEOggOptions(TMEnvEditor*, const TMEToolRequest&) { return false; }
