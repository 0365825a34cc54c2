// The operations on an open VST 2 plug-in: programs, backups and the editor
// size. Until they are built they do what the plug-in base does: nothing.
#include <algorithm>

#include "hosting/VSTPlug.h"

namespace {
Integer Bounded(Integer Count, Integer Bound) { return std::clamp(Count, 0, Bound); }
}  // namespace

Integer TVSTPlugin::EffectPrograms() const { return Effect ? Bounded(Effect->numPrograms, kVstMaxPrograms) : 0; }
Integer TVSTPlugin::EffectParams() const { return Effect ? Bounded(Effect->numParams, kVstMaxParams) : 0; }
Integer TVSTPlugin::EffectInputs() const { return Effect ? Bounded(Effect->numInputs, kVstMaxPins) : 0; }
Integer TVSTPlugin::EffectOutputs() const { return Effect ? Bounded(Effect->numOutputs, kVstMaxPins) : 0; }

void TVSTPlugin::SelectProgram(Integer Index) { (void)Index; }

void TVSTPlugin::GetProgramNameIndexed(Integer Index, String& Name, bool Fresh) {
  (void)Index, (void)Fresh;
  Name.clear();
}

void TVSTPlugin::TakeBackup(TProgramBackup& B) { (void)B; }
void TVSTPlugin::FreeBackup(TProgramBackup& B) { (void)B; }
void TVSTPlugin::BuildProgramBackups() {}
void TVSTPlugin::CheckProgramChange() {}
void TVSTPlugin::SizeWindow(Integer Width, Integer Height) { (void)Width, (void)Height; }
