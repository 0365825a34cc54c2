/*
 * Plays the effect side of a hosted VST 2 plug-in, so the hosting code runs without a library on
 * disk. The host calls through the function pointers in Effect; each finds its TFakeVst through
 * the user field and works on the current program. The constructor fills Effect before it hands it
 * to Plugin. Bad parameter indices and the log depth are gathered while an operation runs and read
 * by CheckAfterOperation; the chunks passed stay in ChunksSet for the caller to compare.
 */
#include "fuzz/VstFake.h"

#include <cstring>

namespace fuzz {

const char TFakeVst::kClassText[] = "0123456789ABCDEF0123456789abcdef";

void TFakeVstHost::Log(const String& Text, bool Flag, Integer Depth, bool Important) {
  (void)Text, (void)Flag, (void)Important;
  // A log line of +1 matched later by one of -1 brings the sum back to where it was.
  depth += Depth;
}

Integer TFakeVstHost::ShowMessage(const String& Text, Integer Flags) {
  (void)Text, (void)Flags;
  ++messages;
  return 0;
}

namespace {

TFakeVst* Of(AEffect* E) { return static_cast<TFakeVst*>(E->user); }

intptr_t Dispatcher(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float) {
  return Of(e)->Dispatch(opcode, index, value, ptr);
}

void SetParameter(AEffect* e, int32_t index, float value) {
  TFakeVst* f = Of(e);
  if (index < 0 || index >= TFakeVst::kParams) {
    ++f->BadParameters;
    return;
  }
  // A value for a program outside 0..2 is dropped, but not counted as a bad parameter.
  if (f->Program >= 0 && f->Program < TFakeVst::kPrograms) f->Values[f->Program][index] = value;
}

float GetParameter(AEffect* e, int32_t index) {
  TFakeVst* f = Of(e);
  if (index < 0 || index >= TFakeVst::kParams || f->Program < 0 || f->Program >= TFakeVst::kPrograms) return 0;
  return f->Values[f->Program][index];
}

void CopyName(void* Ptr, const std::string& Name) {
  // 25 bytes with the NUL, so a longer name is cut to 24 characters.
  if (Ptr) std::snprintf(static_cast<char*>(Ptr), 25, "%s", Name.c_str());
}

}  // namespace

TFakeVst::TFakeVst(bool Chunks) {
  Effect.magic = kEffectMagic;
  Effect.dispatcher = Dispatcher;
  Effect.setParameter = SetParameter;
  Effect.getParameter = GetParameter;
  Effect.numPrograms = kPrograms;
  Effect.numParams = kParams;
  Effect.flags = Chunks ? effFlagsProgramChunks : 0;
  Effect.uniqueID = VST_FOURCC('F', 'a', 'k', 'e');
  Effect.version = 3;
  Effect.user = this;
  for (int32_t p = 0; p < kPrograms; ++p) {
    Names[p] = "Program " + std::to_string(p);
    // Program 2, value 3 starts at 0.1 * 5 = 0.5, the largest, so all values begin inside 0..1.
    for (int32_t i = 0; i < kParams; ++i) Values[p][i] = 0.1f * (float)(p + i);
  }
  Chunk = {1, 2, 3, 4, 5};
  // No library: the plug-in object is made without one and the effect
  // handed to it as its construction would.
  TAudioPluginInfo info;
  InitAudioPluginInfo(info, "", "Fuzz Fake");
  Plugin = std::make_unique<TVSTPlugin>(&Host, &info, nullptr);
  Effect.resvd1 = reinterpret_cast<intptr_t>(Plugin.get());
  Plugin->Effect = &Effect;
  Plugin->Opened = true;
  Plugin->CurrentID = Effect.uniqueID;
  Plugin->ProgramChunks = Chunks;
  Plugin->VstVersion = 2400;
  Plugin->DisplayName = "Fuzz Fake";
  Plugin->UpdateInfo();
  Plugin->SelectProgram(0);
  Plugin->TakeBackup(Plugin->Backup);
}

// Plugin is declared before Effect, Names and Chunk, so by default it would be destroyed after
// them; the reset ends it while they still exist.
TFakeVst::~TFakeVst() { Plugin.reset(); }

intptr_t TFakeVst::Dispatch(int32_t Opcode, int32_t Index, intptr_t Value, void* Ptr) {
  switch (Opcode) {
    case effGetProgram:
      return Program;
    case effSetProgram:
      // Stored unchecked: whatever uses Program as an index tests its range first.
      Program = (int32_t)Value;
      return 0;
    case effGetProgramName:
      if (Program >= 0 && Program < kPrograms) CopyName(Ptr, Names[Program]);
      return 0;
    case effSetProgramName:
      // Reads at most 63 bytes, even when no NUL ends the name.
      if (Ptr && Program >= 0 && Program < kPrograms) Names[Program] = std::string(static_cast<char*>(Ptr), strnlen(static_cast<char*>(Ptr), 63));
      return 0;
    case effGetProgramNameIndexed:
      if (Index < 0 || Index >= kPrograms) return 0;
      CopyName(Ptr, Names[Index]);
      return 1;
    case effGetChunk:
      // The host gets a pointer into Chunk itself, good until the next effSetChunk replaces the
      // contents.
      if (Ptr) *static_cast<void**>(Ptr) = Chunk.data();
      return (intptr_t)Chunk.size();
    case effSetChunk:
      // Size 0 is accepted even with a null pointer and recorded as an empty chunk.
      if (Value < 0 || (Value > 0 && !Ptr)) return 0;
      ChunksSet.emplace_back(static_cast<const uint8_t*>(Ptr), static_cast<const uint8_t*>(Ptr) + Value);
      Chunk = ChunksSet.back();
      return 1;
    case effVendorSpecific:
      if (Ptr && Index == VST_FOURCC('s', 't', 'C', 'a') && Value == VST_FOURCC('F', 'U', 'I', 'D')) {
        FUID id;
        id.FromString(kClassText);
        id.ToTUID(static_cast<Byte*>(Ptr));
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

std::string CheckAfterOperation(TFakeVst& Fake, Integer DepthBefore) {
  if (Fake.Plugin->Busy || Fake.Plugin->Saving) return "the plug-in is left busy";
  if (Fake.Host.depth != DepthBefore) return "the log's depth is not back where it was";
  if (Fake.BadParameters) return "a parameter outside the effect's range was set";
  return "";
}

}  // namespace fuzz
