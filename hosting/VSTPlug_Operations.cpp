// The operations on an open VST 2 plug-in: parameters, programs and their
// backups, processing, the MIDI queue, the information read from the
// plug-in, keys and the idle call.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "foundation/SysTools.h"
#include "foundation/VersionFunc.h"
#include "hosting/VSTPlug.h"
#include "vcl/SysUtils.h"
#include "win/WinClock.h"
#include "win/WinGuard.h"
#include "win/WinInput.h"

namespace {

// Counts come from the plug-in and can hold any value: with a bound of 100, -1 becomes 0 and 5000
// becomes 100.
Integer Bounded(Integer Count, Integer Bound) { return std::clamp(Count, 0, Bound); }

void ResetFloatingPoint() {
  ResetX87();
  ResetSSE();
}

// Wraps the direct calls to the effect's function pointers, which do not pass through
// EffectDispatch and so miss its resets.
struct TFloatingPointReset {
  TFloatingPointReset() { ResetFloatingPoint(); }
  ~TFloatingPointReset() { ResetFloatingPoint(); }
};

// A block of EventPool: the size of the event that follows, a pointer and
// the event.
struct TQueuedEvent {
  Integer Size;
  void* Pointer;
  VstMidiEvent Event;
};

// Holds the section for the life of the object, so it is left on each way out of the scope,
// exceptions included.
class TLock {
 public:
  explicit TLock(CRITICAL_SECTION* Section) : s_(Section) { EnterCriticalSection(s_); }
  ~TLock() { LeaveCriticalSection(s_); }

 private:
  CRITICAL_SECTION* s_;
};

// At most Max bytes of Text, cut before a UTF-8 character that would not fit.
String CutUtf8(const String& Text, size_t Max) {
  if (Text.size() <= Max) return Text;
  size_t n = Max;
  while (n > 0 && ((unsigned char)Text[n] & 0xC0) == 0x80) --n;
  return Text.substr(0, n);
}

// Taking the array by reference keeps its size of 64 in the type. The text is cut to 63 bytes,
// which leaves room for the terminator copied with it.
void CopyBusName(char (&Name)[64], const String& Text) {
  const String cut = CutUtf8(Text, sizeof Name - 1);
  std::memcpy(Name, cut.c_str(), cut.size() + 1);
}

// Stops at Size when the plug-in filled the whole field and left no terminator.
String TerminatedText(const char* Text, size_t Size) { return String(Text, strnlen(Text, Size)); }

}  // namespace

// These counts are read from the effect at each call, so they also serve OpenSteps, which runs
// before UpdateInfo sets NumParams and NumPrograms.
Integer TVSTPlugin::EffectPrograms() const { return Effect ? Bounded(Effect->numPrograms, kVstMaxPrograms) : 0; }
Integer TVSTPlugin::EffectParams() const { return Effect ? Bounded(Effect->numParams, kVstMaxParams) : 0; }
Integer TVSTPlugin::EffectInputs() const { return Effect ? Bounded(Effect->numInputs, kVstMaxPins) : 0; }
Integer TVSTPlugin::EffectOutputs() const { return Effect ? Bounded(Effect->numOutputs, kVstMaxPins) : 0; }

// ---- free functions -------------------------------------------------------------

String FixBarDisplay(const String& Text, const String& C1, const String& C2) {
  // Only a text of exactly 19 characters, each 0x7F or a hyphen, is taken for a drawn bar. Five
  // 0x7F and fourteen hyphens, with "|" and "'", become five strokes and fourteen apostrophes;
  // other text comes back unchanged.
  if (Text.size() != 19 || Text.find_first_not_of("\x7F-") != String::npos) return Text;
  String bar;
  for (char c : Text) bar += c == '\x7F' ? C1 : C2;
  return bar;
}

String PlugCategoryName(Integer Category, bool IsSynth) {
  static const char* const kNames[] = {"effect",      "synth",       "analysis", "mastering", "spacializer", "room fx",
                                       "surround fx", "restoration", "offline",  "shell",     "generator"};
  // Categories count from 1 and the table from 0: 2 gives "synth" and 10 gives "shell". Zero or a
  // number above 11 leaves the choice to the synth flag.
  if (Category >= 1 && Category <= 11) return kNames[Category - 1];
  return IsSynth ? "synth" : "effect";
}

TVstKey TranslateKey(Integer Key) {
  static const struct {
    Integer windows, vst;
  } kKeys[] = {{VK_BACK, VKEY_BACK},        {VK_TAB, VKEY_TAB},
               {VK_CLEAR, VKEY_CLEAR},      {VK_RETURN, VKEY_RETURN},
               {VK_PAUSE, VKEY_PAUSE},      {VK_ESCAPE, VKEY_ESCAPE},
               {VK_SPACE, VKEY_SPACE},      {VK_END, VKEY_END},
               {VK_HOME, VKEY_HOME},        {VK_LEFT, VKEY_LEFT},
               {VK_UP, VKEY_UP},            {VK_RIGHT, VKEY_RIGHT},
               {VK_DOWN, VKEY_DOWN},        {VK_PRIOR, VKEY_PAGEUP},
               {VK_NEXT, VKEY_PAGEDOWN},    {0x29 /* select */, VKEY_SELECT},
               {0x2A /* print */, VKEY_PRINT}, {0x2B /* execute */, VKEY_ENTER},
               {VK_SNAPSHOT, VKEY_SNAPSHOT}, {VK_INSERT, VKEY_INSERT},
               {VK_DELETE, VKEY_DELETE},    {VK_HELP, VKEY_HELP},
               {VK_MULTIPLY, VKEY_MULTIPLY}, {VK_ADD, VKEY_ADD},
               {VK_SEPARATOR, VKEY_SEPARATOR}, {VK_SUBTRACT, VKEY_SUBTRACT},
               {VK_DECIMAL, VKEY_DECIMAL},  {VK_DIVIDE, VKEY_DIVIDE},
               {VK_NUMLOCK, VKEY_NUMLOCK},  {VK_SCROLL, VKEY_SCROLL},
               {VK_SHIFT, VKEY_SHIFT},      {VK_CONTROL, VKEY_CONTROL},
               {VK_MENU, VKEY_ALT}};
  TVstKey k{Key, 0, 0};
  // Windows key codes for letters equal the capitals, while Character carries the small letter:
  // 'A', 65, becomes 97. Letters have no entry in the table, so their VirtualKey stays 0.
  if (Key >= 'A' && Key <= 'Z') k.Character = Key + ('a' - 'A');
  // The number pad and function keys are consecutive in both sets, so the distance from the first
  // one carries over: F3 is VK_F1 + 2 and becomes VKEY_F1 + 2. The other keys are looked up one by
  // one.
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9)
    k.VirtualKey = VKEY_NUMPAD0 + (Key - VK_NUMPAD0);
  else if (Key >= VK_F1 && Key <= VK_F12)
    k.VirtualKey = VKEY_F1 + (Key - VK_F1);
  else
    for (const auto& p : kKeys)
      if (p.windows == Key) k.VirtualKey = p.vst;
  // GetKeyState sets the top bit of its result while a key is held, which makes the value
  // negative.
  if (GetKeyState(VK_SHIFT) < 0) k.Modifiers |= MODIFIER_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) k.Modifiers |= MODIFIER_CONTROL;
  if (GetKeyState(VK_MENU) < 0) k.Modifiers |= MODIFIER_ALTERNATE;
  return k;
}

String VstVersionText(Integer Version) {
  if (Version <= 1) return "1.0";
  if (Version == 2) return "2.0";
  return VersionToText(Format("%d.%d.%d.%d", {Version / 1000, (Version % 1000) / 100, (Version % 100) / 10,
                                              Version % 10}));
}

// ---- parameters -----------------------------------------------------------------

void TVSTPlugin::GetParamName(Integer Index, String& Text) {
  Text.clear();
  if (Index < 0 || Index >= NumParams) return;
  // The cache exists only for older plug-ins without an editor, filled by the constructor. An
  // index beyond it is asked of the plug-in.
  if (ParamNameCache && Index < ParamNameCache->Count())
    Text = ParamNameCache->Get(Index);
  else
    ReadText(effGetParamName, Index, Text);
}

void TVSTPlugin::GetParamLabel(Integer Index, String& Text) {
  Text.clear();
  if (Index >= 0 && Index < NumParams) ReadText(effGetParamLabel, Index, Text);
}

void TVSTPlugin::GetParamDisplay(Integer Index, bool Alternative, String& Text) {
  Text.clear();
  if (Index < 0 || Index >= NumParams) return;
  ReadText(effGetParamDisplay, Index, Text);
  Text = Alternative ? FixBarDisplay(Text, "\u25AA", "\u25AB") : FixBarDisplay(Text, "|", "'");
}

Single TVSTPlugin::GetParameter(Integer Index) {
  if (!Effect || !Effect->getParameter) return 0;
  TFloatingPointReset reset;
  return Effect->getParameter(Effect, Index);
}

void TVSTPlugin::SetParameter(Integer Index, bool RefreshAllEditors, Single Value, bool Notify) {
  if (Effect) {
    // The host lock is held only round the plug-in's own call and is released before the editors
    // are refreshed. Plug-ins that have an editor are set without it.
    if (NoEditor) HostLock(true);
    if (Effect->setParameter) {
      TFloatingPointReset reset;
      Effect->setParameter(Effect, Index, Value);
    }
    if (NoEditor) HostLock(false);
    RefreshEditors(RefreshAllEditors);
  }
  // The base class gets the value even when there is no effect.
  TBaseAudioPlugin::SetParameter(Index, RefreshAllEditors, Value, Notify);
}

// ---- programs -------------------------------------------------------------------

Integer TVSTPlugin::GetProgram() { return (Integer)EffectDispatch(effGetProgram); }

void TVSTPlugin::SelectProgram(Integer Index) {
  if (!Effect) return;
  // Selecting the current program again is normally left out. Where per-program backups exist it
  // is sent all the same.
  if (Index != GetProgram() || !ProgramBackups.empty()) EffectDispatch(effSetProgram, 0, Index);
}

void TVSTPlugin::SetProgram(Integer Index) {
  // While Option 6 is off, a program keeps no edits once it is left. If program 3 was changed and
  // 5 is chosen, 3 is selected if need be and gets its backup again, then 5 is selected and
  // becomes the new backup.
  if (!Options[6] && Backup.Valid) {
    if (GetProgram() != Backup.Program) SelectProgram(Backup.Program);
    ApplyBackup(Backup);
  } else if (Index >= 0 && Index < (Integer)ProgramBackups.size()) {
    ApplyBackup(ProgramBackups[Index]);
  }
  SelectProgram(Index);
  // Must follow the selection, because TakeBackup records whatever program is current.
  if (!Options[6]) TakeBackup(Backup);
  RefreshEditors(true);
}

void TVSTPlugin::GetProgramName(Integer Index, String& Name) {
  Name.clear();
  if (!Effect) return;
  // The backup knows the folder as well as the name of the current program: folder "Bass" and name
  // "Deep" give "Bass\Deep". TakeBackup clears the folder, and then the name stands alone.
  if (!Options[6] && Backup.Valid && Index == GetProgram()) {
    Name = Backup.Folder.empty() ? Backup.Name : Backup.Folder + "\\" + Backup.Name;
    return;
  }
  try {
    GetProgramNameIndexed(Index, Name, false);
  } catch (const std::exception&) {
    Name.clear();
  }
}

void TVSTPlugin::GetProgramNameIndexed(Integer Index, String& Name, bool Fresh) {
  Name.clear();
  if (!Effect || Index < 0 || Index >= EffectPrograms()) return;
  const Integer current = GetProgram();
  // Reading another program's name from an older plug-in can mean switching to it, which would
  // disturb the sound. The cached name is used instead, unless Fresh asks for the plug-in's own
  // answer.
  if (!Fresh && UseProgramNameCache && Index != current) {
    if (ProgramNameCache && Index >= 0 && Index < ProgramNameCache->Count()) Name = ProgramNameCache->Get(Index);
    return;
  }
  char buffer[kVstTextBufferSize] = {};
  if (EffectDispatch(effGetProgramNameIndexed, Index, -1, buffer) <= 0) {
    // A refused call may still have written something, so the buffer is emptied before the second
    // attempt.
    std::memset(buffer, 0, sizeof buffer);
    if (Index == current) {
      EffectDispatch(effGetProgramName, 0, 0, buffer);
    } else {
      // effGetProgramName knows only the current program, so the wanted one is selected for a
      // moment. The begin and end calls bracket the switch, and the catch block goes back to the
      // former program before the exception travels on.
      EffectDispatch(effBeginSetProgram);
      try {
        SelectProgram(Index);
        EffectDispatch(effGetProgramName, 0, 0, buffer);
      } catch (...) {
        SelectProgram(current);
        EffectDispatch(effEndSetProgram);
        throw;
      }
      SelectProgram(current);
      EffectDispatch(effEndSetProgram);
    }
  }
  Name = TerminatedText(buffer, sizeof buffer - 1);
}

void TVSTPlugin::RenameProgram(Integer Index, String& Name, bool Notify) {
  if (Options[6])
    SetProgramNameAt(Index, Name, Notify);
  else
    GetProgramName(Index, Name);
}

void TVSTPlugin::SetProgramNameAt(Integer Index, const String& Name, bool Notify) {
  if (!Effect) return;
  char buffer[kVstTextBufferSize] = {};
  // 63 bytes and a terminator are the most that is passed on. The buffer starts as zeros, so the
  // copy needs no terminator of its own.
  const String cut = CutUtf8(Name, 63);
  std::memcpy(buffer, cut.c_str(), cut.size());
  const Integer current = GetProgram();
  // effSetProgramName acts on the current program, so another one is selected just for the
  // renaming.
  if (Index != current) SelectProgram(Index);
  EffectDispatch(effSetProgramName, 0, 0, buffer);
  EffectDispatch(effGetProgramName, 0, 0, buffer);
  if (Index != current) SelectProgram(current);
  if (Notify) NotifyUpdate(1, true);
}

void TVSTPlugin::TakeBackup(TProgramBackup& B) {
  FreeBackup(B);  // the data of an earlier backup
  if (!Effect) return;
  if (ProgramChunks) {
    void* data = nullptr;
    // Index 1 asks for the current program alone, not the whole bank. The memory returned belongs
    // to the plug-in, which is why the bytes are copied below.
    intptr_t size = EffectDispatch(effGetChunk, 1, 0, &data);
    // A negative size, a missing pointer or a size too big for an Integer counts as no data, and
    // the backup stays invalid.
    if (size < 0 || !data || size > INT32_MAX) size = 0;
    B.Size = (Integer)size;
    if (size > 0) {
      B.Data = new char[(size_t)size];
      std::memcpy(B.Data, data, (size_t)size);
    }
    B.Valid = size > 0;
  } else if (const Integer count = EffectParams(); count > 0) {
    // The effect's own count: the first backups are taken before UpdateInfo.
    auto* values = reinterpret_cast<Single*>(new char[(size_t)count * sizeof(Single)]);
    for (Integer i = 0; i < count; ++i) values[i] = GetParameter(i);
    B.Data = values;
    // Without chunks the backup is a plain row of parameter values: 10 parameters take 40 bytes.
    B.Size = count * (Integer)sizeof(Single);
    B.Valid = true;
  }
  if (B.Valid) {
    B.Program = GetProgram();
    GetProgramNameIndexed(B.Program, B.Name, false);
  } else {
    // No valid program number equals -1, so CheckProgramChange sees a difference and tries again.
    B.Program = -1;
    B.Name.clear();
  }
  B.Folder.clear();
}

void TVSTPlugin::ApplyBackup(const TProgramBackup& B) {
  if (!B.Valid || !Effect) return;
  if (ProgramChunks) {
    EffectDispatch(effSetChunk, 1, B.Size, B.Data);
  } else {
    const auto* values = static_cast<const Single*>(B.Data);
    // The smaller count wins, so neither the stored values nor the plug-in's parameters are
    // overrun if the number has changed since the backup. 40 bytes hold 10 values; a plug-in that
    // now has 8 gets 8.
    const Integer count = std::min(EffectParams(), B.Size / (Integer)sizeof(Single));
    for (Integer i = 0; i < count; ++i) SetParameter(i, true, values[i], false);
  }
  // The name goes last, onto the program that is current after the data is in, and the one
  // notification of the restore comes with it.
  SetProgramNameAt(GetProgram(), B.Name, true);
}

void TVSTPlugin::FreeBackup(TProgramBackup& B) {
  if (!B.Valid) return;
  // The kind of backup is decided afresh here. TakeBackup calls this first, so replacing a valid
  // backup follows the effect's present flag.
  if (Effect) ProgramChunks = (Effect->flags & effFlagsProgramChunks) != 0;
  // Both kinds of data, chunk and parameter values, are allocated as char arrays, so one form of
  // delete fits both.
  delete[] static_cast<char*>(B.Data);
  B.Data = nullptr;
  B.Size = 0;
  B.Name.clear();
  B.Folder.clear();
  B.Program = -1;
  B.Valid = false;
}

void TVSTPlugin::BackupState() {
  // This slot is separate from Backup, so changing programs does not touch it. RestoreBackup
  // leaves it filled and can be called repeatedly.
  TakeBackup(SecondBackup);
  SetOption(5, true);
}

void TVSTPlugin::RestoreBackup() { ApplyBackup(SecondBackup); }

void TVSTPlugin::SetOption(Integer Index, bool Value) {
  // Read before the base class stores the new value, since the backup is freed only when the
  // option goes from off to on. Turning it off takes a new backup even if it was off already.
  const bool old = GetOption(Index);
  TBaseAudioPlugin::SetOption(Index, Value);
  if (Index != 6) return;
  if (!Value)
    TakeBackup(Backup);
  else if (!old)
    FreeBackup(Backup);
}

void TVSTPlugin::CheckProgramChange() {
  // Taking a backup calls the plug-in, which may call the host back and arrive here again. The
  // depth count makes the inner call return at once, and it is lowered on the exception path too,
  // or later checks would stay blocked.
  if (!Effect || CheckDepth >= 1) return;
  ++CheckDepth;
  try {
    // A difference means that the program was changed without SetProgram, so the backup moves to
    // the new one.
    if (!Options[6] && GetProgram() != Backup.Program) TakeBackup(Backup);
  } catch (...) {
    --CheckDepth;
    throw;
  }
  --CheckDepth;
}

void TVSTPlugin::BuildProgramBackups() {
  if (!Effect || VstVersion > 1 || ProgramChunks) return;
  ProgramBackups.assign((size_t)EffectPrograms(), TProgramBackup{});
  const Integer current = GetProgram();
  for (Integer i = 0; i < (Integer)ProgramBackups.size(); ++i) {
    // TakeBackup reads only the current program, so each one is selected in turn, and the former
    // program is selected again after the loop.
    EffectDispatch(effSetProgram, 0, i);
    TakeBackup(ProgramBackups[i]);
  }
  EffectDispatch(effSetProgram, 0, current);
}

// ---- processing and transport ---------------------------------------------------

void TVSTPlugin::ProcessFloat(Single** Inputs, Single** Outputs, Integer Frames) {
  // The order matters: queued events are moved to Events, the plug-in receives them, the audio
  // runs, and only then are the copies freed, because the plug-in may use their pointers until
  // processing is done.
  FlushMidiQueue(WantsMidi);
  AEffect* e = Effect;
  if (e) {
    if (WantsMidi) EffectDispatch(effProcessEvents, 0, 0, Events);
    auto* routine = (Caps & 0x100) ? e->processReplacing : e->process;
    if (routine) {
      TFloatingPointReset reset;
      routine(e, Inputs, Outputs, Frames);
    } else if (Frames > 0) {
      // With no routine to call, the outputs are filled with silence, so the buffers do not carry
      // old samples on.
      for (Integer c = 0; c < EffectOutputs(); ++c) std::fill_n(Outputs[c], Frames, 0.0f);
    }
  }
  FreeEventCopies();
}

void TVSTPlugin::ProcessDouble(Double** Inputs, Double** Outputs, Integer Frames) {
  FlushMidiQueue(WantsMidi);
  AEffect* e = Effect;
  if (e) {
    if (WantsMidi) EffectDispatch(effProcessEvents, 0, 0, Events);
    // There is no way round through the float routine: a plug-in without double processing yields
    // silence here.
    if ((e->flags & effFlagsCanDoubleReplacing) && e->processDoubleReplacing) {
      TFloatingPointReset reset;
      e->processDoubleReplacing(e, Inputs, Outputs, Frames);
    } else if (Frames > 0) {
      for (Integer c = 0; c < EffectOutputs(); ++c) std::fill_n(Outputs[c], Frames, 0.0);
    }
  }
  FreeEventCopies();
}

void TVSTPlugin::SetActive(bool AActive) {
  try {
    // The base class changes Active, so the old value is noted first. The plug-in is told only of
    // a real change.
    const bool old = Active;
    orbit::win::GuardedCall([&] {
      TBaseAudioPlugin::SetActive(AActive);
      if (AActive) TimeBase = timeGetTime();
    });
    if (Opened && Effect) {
      if (AActive != old) EffectDispatch(effMainsChanged, 0, AActive ? 1 : 0);
      // A plug-in can settle its delay while it is switched on, so the comparison follows
      // effMainsChanged and the host hears only of a new value.
      if (AActive && Effect->initialDelay != Latency) {
        Latency = Effect->initialDelay;
        NotifyLatencyChanged();
      }
    }
  } catch (const std::exception& e) {
    Log(String("EXCEPTION in TVSTPlugin.SetActive: ") + e.what(), false);
  }
}

void TVSTPlugin::SetSampleRate(Integer Rate) {
  TBaseAudioPlugin::SetSampleRate(Rate);
  if (!Effect) return;
  // An active plug-in is switched off round the change and on again after it, without touching
  // Active. SetBlockSize does the same.
  if (Active) EffectDispatch(effMainsChanged, 0, 0);
  EffectDispatch(effSetSampleRate, 0, 0, nullptr, (Single)Rate);
  if (Active) EffectDispatch(effMainsChanged, 0, 1);
}

void TVSTPlugin::SetBlockSize(Integer Size) {
  Log(Format("SetBlockSize: %d", {Size}), true, 1);
  TBaseAudioPlugin::SetBlockSize(Size);
  if (!Effect) return;
  if (Active) EffectDispatch(effMainsChanged, 0, 0);
  EffectDispatch(effSetBlockSize, 0, Size);
  if (Active) EffectDispatch(effMainsChanged, 0, 1);
  Log("Finished (SetBlockSize)", true, -1);
}

void TVSTPlugin::Reset() {
  if (!Active) return;
  // Switching off and on sends effMainsChanged with 0 and then 1, which lets the plug-in drop its
  // running state. An inactive plug-in is left alone.
  SetActive(false);
  SetActive(true);
}

void TVSTPlugin::SetTempo(Double Bpm) {
  if (!Effect) return;
  TBaseAudioPlugin::SetTempo(Bpm);
  // The value is the length of one step in samples: 250 samples per tick and 24 ticks per step
  // send 6000. The tempo itself goes in the float argument.
  EffectDispatch(0x10000, 0, (intptr_t)Round(SamplesPerTick * TicksPerStep), nullptr, (Single)Bpm);
  TempoChanged = true;
}

void TVSTPlugin::SetPlaying(bool APlaying) {
  // Compared before the base class stores the new state. Afterwards the two would no longer
  // differ.
  if (APlaying != Playing) TransportChanged = true;
  TBaseAudioPlugin::SetPlaying(APlaying);
}

// ---- MIDI -----------------------------------------------------------------------

VstMidiEvent* TVSTPlugin::QueueEvent(Integer DeltaFrames) {
  // Blocks are kept and used again: three events in one buffer make three blocks, and the next
  // three need no allocation. Callers hold MidiLock. The pool stores pointers, so the returned
  // event stays put when the vector grows.
  if ((size_t)QueuedEvents == EventPool.size()) EventPool.push_back(new char[sizeof(TQueuedEvent)]);
  auto* block = new (EventPool[(size_t)QueuedEvents++]) TQueuedEvent{};
  block->Size = sizeof(VstMidiEvent);
  block->Pointer = nullptr;
  block->Event.type = kVstMidiType;
  block->Event.byteSize = 24;
  block->Event.deltaFrames = DeltaFrames;
  return &block->Event;
}

void TVSTPlugin::SendMidi(Integer Port, Integer Message, Integer DeltaFrames) {
  (void)Port;
  if (!WantsMidi) return;
  TLock lock(&MidiLock);
  VstMidiEvent* e = QueueEvent(DeltaFrames);
  // The lowest byte goes first: 0x007F3C90 becomes 0x90, 0x3C, 0x7F and 0.
  for (Integer i = 0; i < 4; ++i) e->midiData[i] = (char)(Message >> (8 * i));
}

void TVSTPlugin::QueueNote(Integer StatusByte, Integer Velocity, Single NotePitch, Integer Channel, Integer RealTime,
                           Integer DeltaFrames) {
  if (!WantsMidi) return;
  // The pitch is split into the nearest key and a remainder in hundredths: 60.25 gives key 60 and
  // detune 25, while 60.75 gives key 61 and detune -25.
  const Int64 rounded = Round(NotePitch);
  const Integer velocity = std::clamp(Velocity, 0, 127);
  TLock lock(&MidiLock);
  VstMidiEvent* e = QueueEvent(DeltaFrames);
  // The channel sits in the low four bits of the status, so 0x90 on channel 3 becomes 0x93. The
  // clamp keeps a larger channel from altering the message type.
  e->midiData[0] = (char)(StatusByte + std::clamp(Channel, 0, 15));
  e->midiData[1] = (char)std::clamp<Int64>(rounded, 0, 127);
  e->midiData[2] = (char)velocity;
  e->detune = (char)Round((NotePitch - (Double)rounded) * 100);
  if (StatusByte == 0x80) e->noteOffVelocity = (char)velocity;
  if (RealTime & 1) e->flags = kVstMidiEventIsRealtime;
}

void TVSTPlugin::NoteOn(Integer Velocity, Single NotePitch, Integer Channel, Integer RealTime, Integer DeltaFrames) {
  QueueNote(0x90, Velocity, NotePitch, Channel, RealTime, DeltaFrames);
}

void TVSTPlugin::NoteOff(Integer Velocity, Single NotePitch, Integer Channel, Integer RealTime,
                         Integer DeltaFrames) {
  QueueNote(0x80, Velocity, NotePitch, Channel, RealTime, DeltaFrames);
}

void TVSTPlugin::FlushMidiQueue(bool Send) {
  TLock lock(&MidiLock);
  // Without Send the queued events are dropped, and only the count goes back to zero.
  if (Send) {
    const Integer needed = (Integer)VstEventsBytes(QueuedEvents);
    // The array only grows, so after the largest burst of events no more is allocated for it.
    if (EventsCapacity < needed) {
      auto* grown = reinterpret_cast<VstEvents*>(new char[(size_t)needed]());
      if (Events) {
        std::memcpy(grown, Events, (size_t)EventsCapacity);
        delete[] reinterpret_cast<char*>(Events);
      }
      Events = grown;
      EventsCapacity = needed;
    }
    Events->numEvents = QueuedEvents;
    Events->reserved = 0;
    for (Integer i = 0; i < QueuedEvents; ++i) {
      auto* block = static_cast<TQueuedEvent*>(EventPool[(size_t)i]);
      // The plug-in gets copies because the queue is free again once the lock is released: a new
      // note may overwrite the pool block while the plug-in is still processing this one.
      auto* copy = new char[sizeof(VstMidiEvent)];
      std::memcpy(copy, &block->Event, sizeof(VstMidiEvent));
      Events->events[i] = reinterpret_cast<VstEvent*>(copy);
      block->Size = 0;
      block->Pointer = nullptr;
    }
  }
  QueuedEvents = 0;
}

void TVSTPlugin::FreeEventCopies() {
  if (!Events) return;
  for (Integer i = 0; i < Events->numEvents; ++i) delete[] reinterpret_cast<char*>(Events->events[i]);
  // With the count at zero, TearDown and a second call find nothing to free. The array itself
  // stays for the next buffer.
  Events->numEvents = 0;
}

// ---- information ----------------------------------------------------------------

void TVSTPlugin::UpdateInfo() {
  Caps = 0;
  if (!Effect) return;
  NumParams = EffectParams();
  // ReadBuses replaces both lists, so the old sizes are noted before it for InitBusStates.
  const auto oldInputs = (Integer)Inputs.size(), oldOutputs = (Integer)Outputs.size();
  ReadBuses();
  if (Inputs.size() > 1) Caps |= 0x80;
  if (Outputs.size() > 1) Caps |= 0x40;
  InitBusStates(oldInputs, oldOutputs);
  const Integer flags = Effect->flags;
  NoEditor = !(flags & effFlagsHasEditor);
  // An existing editor object counts even if the effect no longer sets its flag.
  HasEditor = !NoEditor || !Editors.empty();
  IsSynth = (flags & effFlagsIsSynth) != 0;
  IsEffect = !IsSynth;
  if (flags & effFlagsCanDoubleReplacing) Caps |= 0x400;
  Caps |= 0x200;
  if (flags & effFlagsCanReplacing) Caps |= 0x100;
  Latency = Effect->initialDelay;
  NumPrograms = EffectPrograms();
  char canDo[] = "receiveVstMidiEvent";
  // An answer of 0 means that the plug-in does not know the question, and it still gets MIDI. Only
  // a negative answer shuts it off.
  WantsMidi = EffectDispatch(effCanDo, 0, 0, canDo) >= 0;
  Caps |= 4479005;
}

void TVSTPlugin::ReadBuses() {
  for (const bool input : {true, false}) {
    std::vector<TAudioBusInfo>& buses = input ? Inputs : Outputs;
    buses.clear();
    // Is 1 while the first pin of a stereo pair waits for its partner.
    Integer pair = 0;
    const Integer pins = input ? EffectInputs() : EffectOutputs();
    for (Integer i = 0; i < pins; ++i) {
      VstPinProperties pin{};
      // Output pins start as active, so a plug-in that answers without filling in the flags still
      // gets an active bus.
      if (!input) pin.flags = kVstPinIsActive;
      const intptr_t answer = EffectDispatch(input ? effGetInputProperties : effGetOutputProperties, i, 0, &pin);
      if (answer != 0) {
        const String label = TerminatedText(pin.label, sizeof pin.label);
        // The second pin of a pair adds no bus, only its label if that differs: stereo pins "L"
        // and "R" make one bus "L / R" of kind 2.
        if (pair == 1 && (buses.back().Kind == 2 || !(pin.flags & kVstPinIsStereo))) {
          pair = 0;
          if (label != buses.back().Name) CopyBusName(buses.back().Name, buses.back().Name + String(" / ") + label);
          continue;
        }
        TAudioBusInfo bus{};
        CopyBusName(bus.Name, label);
        bus.Active = (pin.flags & kVstPinIsActive) != 0;
        bus.Kind = 1;
        if (pin.flags & kVstPinIsStereo) {
          bus.Kind = 2;
          ++pair;
        }
        buses.push_back(bus);
      } else if ((i & 1) && !buses.empty()) {
        // Pins without properties are paired by position. Of three such pins, 0 opens a bus, 1
        // makes it stereo and 2 opens a new one of kind 1.
        buses.back().Kind = 2;
      } else {
        TAudioBusInfo bus{};
        bus.Active = 1;
        bus.Kind = 1;
        buses.push_back(bus);
      }
    }
  }
  InputStates.resize(Inputs.size());
  OutputStates.resize(Outputs.size());
}

bool TVSTPlugin::IsSamePlugin(const TAudioPluginInfo& Other) {
  if (Other.Kind != 0 && Other.Kind != 4) return false;
  const String a = Utf16ToUtf8(std::u16string(Other.FileName)), b = Utf16ToUtf8(std::u16string(Info.FileName));
  // One shell library holds many plug-ins, so the file name, compared without regard to case, is
  // not enough and the shell ID has to match too.
  return SameText(a, b) && Other.ShellID == Info.ShellID;
}

void TVSTPlugin::GetVersionText(String& Text) {
  Text.clear();
  if (Effect) Text = VstVersionText((Integer)EffectDispatch(effGetVstVersion));
}

void TVSTPlugin::GetCategoryText(String& Text) {
  Text = PlugCategoryName((Integer)EffectDispatch(effGetPlugCategory), IsSynth);
}

Integer TVSTPlugin::GetUniqueID() { return Effect ? Effect->uniqueID : 0; }

void TVSTPlugin::GetMidiKeyName(Integer Key, String& Name) {
  Name.clear();
  if (!Effect) return;
  MidiKeyName k{};
  k.thisProgramIndex = GetProgram();
  k.thisKeyNumber = Key;
  // Names can differ from program to program, so the current one is part of the question. An
  // answer of 0 leaves Name empty.
  if (EffectDispatch(effGetMidiKeyName, 0, 0, &k) != 0) Name = TerminatedText(k.keyName, sizeof k.keyName);
}

// ---- keys, wheel and private values ---------------------------------------------

bool TVSTPlugin::SendKey(bool Down, Integer Key) {
  // Keys go to the plug-in only while its first editor is open; otherwise the caller learns that
  // the key was not used.
  if (Editors.empty() || !Editors[0]->Opened) return false;
  const TVstKey k = TranslateKey(Key);
  // Character, key code and modifiers travel as index, value and float. Only an answer of exactly
  // 1 counts as used.
  return EffectDispatch(Down ? effEditKeyDown : effEditKeyUp, k.Character, k.VirtualKey, nullptr,
                        (Single)k.Modifiers) == 1;
}

bool TVSTPlugin::KeyDown(Integer Key) { return SendKey(true, Key); }
bool TVSTPlugin::KeyUp(Integer Key) { return SendKey(false, Key); }

bool TVSTPlugin::MouseWheel(Integer Delta) {
  // One notch of the wheel is 120. The cast comes before the division, so half a notch, 60, is
  // sent as 0.5, and -240 as -2.
  return EffectDispatch(effVendorSpecific, MakeFourCC('s', 't', 'C', 'A'), MakeFourCC('W', 'h', 'e', 'e'), nullptr,
                        (Single)Delta / 120) != 0;
}

void TVSTPlugin::SendPrivateValue(Integer Value) {
  int32_t copy = Value;
  EffectDispatch(effVendorSpecific, kVantelPrivateValueCode, 7, &copy);
}

// ---- idle -----------------------------------------------------------------------

void TVSTPlugin::Idle() {
  // State 0 means a kept size is waiting, 2 that the panel was resized from outside, and 1 that
  // nothing is to be done.
  bool resize = ResizeState == 0;
  if (ResizeState == 2 && !Editors.empty()) {
    TBaseAudioPluginEditor* e = Editors[0];
    const Integer w = e->Width, h = e->Height;
    // ReadRect overwrites the editor's size, so the old width and height were saved above to
    // compare with.
    e->ReadRect();
    if (e->Width != w || e->Height != h) {
      PendingWidth = e->Width;
      PendingHeight = e->Height;
      resize = true;
    }
  }
  // Set before SizeWindow, which puts the state back to 0 if the host still cannot resize. Set
  // afterwards, it would lose the waiting size.
  ResizeState = 1;
  if (resize) SizeWindow(PendingWidth, PendingHeight);
  // Focus is checked on each tenth call only, when the count is 0, 10, 20 and so on.
  if (!Editors.empty() && IdleCount % 10 == 0) ReturnFocus();
  if (!Editors.empty() && Editors[0]->Opened) EffectDispatch(effEditIdle);
  ++IdleCount;
}
