// The host callback: the requests a hosted VST 2 plug-in makes of the host.
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/SysTools.h"
#include "hosting/VSTPlug.h"

namespace {

// Resets the floating-point state now and again on the way out.
class TFloatingPointBracket {
 public:
  explicit TFloatingPointBracket(bool On) : on_(On) { Reset(); }
  ~TFloatingPointBracket() { Reset(); }

 private:
  void Reset() {
    if (on_) {
      ResetX87();
      ResetSSE();
    }
  }
  bool on_;
};

intptr_t CopyText(void* Pointer, const char* Text) {
  if (!Pointer) return 0;
  std::memcpy(Pointer, Text, std::strlen(Text) + 1);
  return 1;
}

intptr_t CanDo(TVSTPlugin* Plugin, const char* Text) {
  static const char* const kYes[] = {"sendVstEvents",   "sendVstMidiEvent", "supportShell",        "sendVstTimeInfo",
                                     "supplyIdle",      "acceptIOChanges",  "receiveVstMidiEvent", "shellCategory"};
  static const char* const kNo[] = {"receiveVstEvents", "receiveVstTimeInfo", "reportConnectionChanges",
                                    "asyncProcessing", "offline"};
  if (!Text) return 0;
  // No text of the table is this long: an unterminated one matches nothing.
  const String text(Text, strnlen(Text, 64));
  if (text == "sizeWindow") return !Plugin || Plugin->Host->CanResizeEditor(0) ? 1 : -1;
  for (const char* t : kYes)
    if (text == t) return 1;
  for (const char* t : kNo)
    if (text == t) return -1;
  return 0;
}

}  // namespace

extern "C" intptr_t VSTHostCallback(AEffect* Effect, Integer Opcode, Integer Index, intptr_t Value, void* Pointer,
                                    Single Opt) {
  TVSTPlugin* plugin = CreatingPlugin;
  if (Effect && Effect->resvd1) plugin = reinterpret_cast<TVSTPlugin*>(Effect->resvd1);
  TFloatingPointBracket fp(plugin && !plugin->Options[10]);
  switch (Opcode) {
    case audioMasterVersion:
      return 2400;
    case audioMasterCurrentId:
      return plugin && (plugin->Info.Flags & APIF_ShellID) ? plugin->CurrentID : 0;
    case audioMasterGetVendorString:
      return CopyText(Pointer, VSTHostVendor);
    case audioMasterGetProductString:
      return CopyText(Pointer, VSTHostProduct);
    case audioMasterGetVendorVersion:
      return 10010;
    case audioMasterCanDo:
      return CanDo(plugin, static_cast<const char*>(Pointer));
    case audioMasterUpdateDisplay:
      if (Effect && plugin && !plugin->Destroying) plugin->HostUpdateDisplay();
      return 0;
    default:
      return Effect && plugin ? plugin->Dispatch(Opcode, Index, Value, Pointer, Opt) : 0;
  }
}

void TVSTPlugin::HostUpdateDisplay() {
  if (Saving || Busy) {
    UpdatePending = true;  // sent by the saving or restoring code at its end
    return;
  }
  if (HasEditor && Options[8]) {
    bool any = false;
    for (TBaseAudioPluginEditor* e : Editors)
      if (e->Opened) {
        e->Refresh();
        any = true;
      }
    if (any) NotifyEditorChanged(1);
  }
  if (Options[9]) CheckProgramChange();
  CheckLatency();
  NotifyUpdate(7, true);
}

void TVSTPlugin::CheckLatency() {
  if (Effect && Effect->initialDelay != Latency) {
    Latency = Effect->initialDelay;
    NotifyLatencyChanged();
  }
}

intptr_t TVSTPlugin::Dispatch(Integer Opcode, Integer Index, intptr_t Value, void* Pointer, Single Opt) {
  if (!Effect) return 0;
  switch (Opcode) {
    case audioMasterAutomate:
      if (Index >= 0 && Index < EffectParams() && CanAutomate(Index)) ParamAutomated(Index, Opt);
      return 0;
    case audioMasterIdle:
      HostIdle();
      if (!Busy) Idle();
      ResizeState = 2;
      return 0;
    case audioMasterGetTime:
      return FillTimeInfo(Value, Pointer);
    case audioMasterProcessEvents:
      ForwardEvents(static_cast<const VstEvents*>(Pointer));
      return 0;
    case audioMasterIOChanged:
      CheckLatency();
      UpdateInfo();
      NotifyIOChanged();
      return 1;
    case audioMasterSizeWindow:
      if (Index <= 0 || Value <= 0) return 0;
      SizeWindow(Index, (Integer)Value);
      return 1;
    case audioMasterGetSampleRate:
      return Settings.SampleRate;
    case audioMasterGetBlockSize:
      return Settings.BlockSize;
    case audioMasterGetInputLatency:
      return InputLatency;
    case audioMasterGetOutputLatency:
      return OutputLatency;
    case audioMasterGetCurrentProcessLevel:
      return (ProcessFlags & (2 | 16)) ? kVstProcessLevelOffline : 0;
    case audioMasterGetAutomationState:
      return kVstAutomationReadWrite;
    case audioMasterVendorSpecific:
      return HostVendorSpecific(Index, Value, Pointer, Opt);
    case audioMasterGetLanguage:
      return kVstLangEnglish;
    case audioMasterGetDirectory:
      return reinterpret_cast<intptr_t>(Directory);
    default:
      return 0;
  }
}

void TVSTPlugin::ForwardEvents(const VstEvents* List) {
  if (!List) return;
  for (Integer i = 0; i < List->numEvents; ++i) {
    const VstEvent* e = List->events[i];
    if (!e) continue;
    if (e->type == kVstMidiType) {
      const auto* m = reinterpret_cast<const VstMidiEvent*>(e);
      SendMidiOut((Byte)m->midiData[0] | (Byte)m->midiData[1] << 8 | (Byte)m->midiData[2] << 16, 1);
    } else if (e->type == kVstSysExType) {
      const auto* s = reinterpret_cast<const VstMidiSysexEvent*>(e);
      if (s->sysexDump && s->dumpBytes >= 0) SendSysExOut(0, s->dumpBytes, s->sysexDump);
    }
  }
}

intptr_t TVSTPlugin::FillTimeInfo(intptr_t Mask, void* Pointer) {
  std::memset(&TimeInfo, 0, sizeof TimeInfo);
  TimeInfo.samplePos = SongPosition;
  TimeInfo.sampleRate = Settings.SampleRate;
  Integer flags = 0;
  if (Playing) flags |= kVstTransportPlaying | kVstTransportCycleActive;
  if (TransportChanged || TransportJumped) {
    flags |= kVstTransportChanged;
    TransportChanged = TransportJumped = TempoChanged = false;
  }
  flags |= kVstAutomationWriting | kVstAutomationReading;
  const bool cycle = (Mask & kVstCyclePosValid) && Options[2];
  THostTimeInfo host;
  std::memset(&host, 0, sizeof host);
  if ((Mask & (kVstPpqPosValid | kVstBarsValid | kVstClockValid)) || cycle) {
    Integer what = 0;
    if ((Mask & (kVstPpqPosValid | kVstBarsValid)) || cycle) what |= HTI_Positions;
    if (Mask & kVstClockValid) what |= HTI_Clock;
    if (cycle) what |= HTI_Cycle;
    Host->GetTimeInfo(what, host);
  }
  if (Mask & kVstNanosValid) {
    TimeInfo.nanoSeconds = (Double)((UInt64)(DWORD)(timeGetTime() - TimeBase) * 1000000ull);
    flags |= kVstNanosValid;
  }
  if (Mask & kVstPpqPosValid) {
    TimeInfo.ppqPos = host.PpqPos;
    flags |= kVstPpqPosValid;
  }
  if (Mask & kVstTempoValid) {
    TimeInfo.tempo = Settings.Tempo;
    flags |= kVstTempoValid;
  }
  // Bars and signature need a beat of at least one step.
  const Integer stepsPerBeat = Settings.StepsPerBeat;
  if ((Mask & kVstBarsValid) && stepsPerBeat > 0 && Settings.StepsPerBar > 0) {
    const Double beatsPerBar = (Double)Settings.StepsPerBar / stepsPerBeat;
    TimeInfo.barStartPos = std::trunc((Single)(host.PpqPos / beatsPerBar)) * beatsPerBar;
    flags |= kVstBarsValid;
  }
  if (cycle) {
    TimeInfo.cycleStartPos = host.CycleStart;
    TimeInfo.cycleEndPos = host.CycleEnd;
    flags |= kVstCyclePosValid;
  }
  if ((Mask & kVstTimeSigValid) && stepsPerBeat > 0) {
    const Double quotient = (Double)Settings.StepsPerBar / stepsPerBeat;
    const Int64 whole = (Int64)std::trunc((Single)quotient);
    TimeInfo.timeSigNumerator = (VstInt32)(whole + ((Double)whole != quotient ? 1 : 0));
    TimeInfo.timeSigDenominator = stepsPerBeat;
    flags |= kVstTimeSigValid;
  }
  if (Mask & kVstSmpteValid) flags &= ~kVstSmpteValid;
  if (Mask & kVstClockValid) {
    const uint32_t position = (uint32_t)SongPosition, perClock = (uint32_t)host.SamplesPerClock;
    TimeInfo.samplesToNextClock = position == 0 || perClock == 0 ? 0 : (VstInt32)(perClock - position % perClock);
    flags |= kVstClockValid;
  }
  TimeInfo.flags = flags;
  if (Pointer) std::memcpy(Pointer, &TimeInfo, sizeof TimeInfo);
  return reinterpret_cast<intptr_t>(&TimeInfo);
}

intptr_t TVSTPlugin::HostVendorSpecific(Integer Index, intptr_t Value, void* Pointer, Single Opt) {
  if (Index == kVantelPrivateDataCode && Value == 256) {
    const auto* record = static_cast<const TVendorData*>(Pointer);
    if (!record || record->Count < 0 || record->Count > kVstMaxVendorDataEntries) return 0;
    const size_t used = offsetof(TVendorData, Entries) + (size_t)record->Count * sizeof(TVendorDataEntry);
    // Room for one entry more than the count, zeroed.
    std::vector<Integer> copy((used + sizeof(TVendorDataEntry)) / sizeof(Integer), 0);
    std::memcpy(copy.data(), record, used);
    Host->VendorData(*reinterpret_cast<const TVendorData*>(copy.data()));
    return 0;
  }
  intptr_t result = 0;
  if (OnVendorSpecific) OnVendorSpecific(this, Index, Value, Pointer, Opt, result);
  return result;
}
