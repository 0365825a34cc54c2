#include "editor/MEMP3Options.h"

#include "editor/METoolLauncher.h"

TMEMP3OptionsForm::TMEMP3OptionsForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {}

TMEMP3OptionsForm::~TMEMP3OptionsForm() = default;

void TMEMP3OptionsForm::Setup(TMEnvEditor* AEditor) { Editor = AEditor; }

void TMEMP3OptionsForm::SaveRestoreControls(bool, TQuickRegIniFile*) {}

Integer TMEMP3OptionsForm::GetBitrate() const { return 160; }

bool OpenMEMP3Options(TMEnvEditor*, const TMEToolRequest&) { return false; }
