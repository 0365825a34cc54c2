// The host callback: its fixed answers, the requests it passes on, the
// time information, the private data record and the floating-point state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "hosting/support/VstTest.h"
#include "vcl/SysUtils.h"

using namespace vsttest;

namespace {

// The tests reach the host callback from two sides: directly, through the fixture's Call, and from
// inside the plug-in, through a THook function that the probe runs with the current opcode. The
// second way is needed for requests made while the plug-in is still being created, which the hook
// sees as opcode -1, or in the middle of a dispatch. What gets through to the host is read from
// the lists and fields of TRecordingHost. The probe keeps only a raw pointer to the hook, so a
// test with a hook destroys its plug-in before the hook leaves scope.
struct THook {
  std::function<void(int32_t, AEffect*)> fn;
  static void Call(void* user, int32_t opcode, AEffect* e) { static_cast<THook*>(user)->fn(opcode, e); }
};

class VSTCallback : public testing::Test {
 protected:
  // The probe has to be configured before the plug-in is constructed, because construction already
  // enters the plug-in and may run the hook.
  void Open(const ProbeSetup& Setup = TConfigProbe::Defaults(), TAudioPluginHostIf* Host = nullptr) {
    probe.Configure(Setup);
    const TAudioPluginInfo info = InfoFor(ProbePath("ConfigProbe"));
    plugin = std::make_unique<TVSTPlugin>(Host ? Host : &host, &info, &kSettings);
    ASSERT_TRUE(plugin->Opened);
    // Drops what opening reported, so a test sees only the events of its own calls.
    host.events.clear();
  }
  // Passes the effect of the open plug-in, so Open must come first. Tests without an effect call
  // VSTHostCallback themselves.
  intptr_t Call(Integer Opcode, Integer Index = 0, intptr_t Value = 0, void* Ptr = nullptr, Single Opt = 0) {
    return VSTHostCallback(plugin->Effect, Opcode, Index, Value, Ptr, Opt);
  }

  // Members are destroyed in reverse order, so the plug-in goes first, while the probe and the
  // host it calls still exist.
  TConfigProbe probe;
  TRecordingHost host;
  std::unique_ptr<TVSTPlugin> plugin;
};

TEST_F(VSTCallback, CanDo) {
  Open();
  // The answers follow the VST convention: 1 is yes, -1 is no and 0 is unknown. The comparison is
  // case-sensitive, so "SendVstEvents" is unknown while "sendVstEvents" is a yes.
  struct Case {
    const char* text;
    intptr_t answer;
  } cases[] = {
      {"sendVstEvents", 1},       {"sendVstMidiEvent", 1},         {"supportShell", 1},
      {"sendVstTimeInfo", 1},     {"supplyIdle", 1},               {"acceptIOChanges", 1},
      {"receiveVstMidiEvent", 1}, {"shellCategory", 1},            {"receiveVstEvents", -1},
      {"receiveVstTimeInfo", -1}, {"reportConnectionChanges", -1}, {"asyncProcessing", -1},
      {"offline", -1},            {"openFileSelector", 0},         {"SendVstEvents", 0},
      {"sizeWindow", 1},  // the host can resize
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The callback takes a plain void pointer, so the constant text is copied into a writable
    // buffer first.
    char text[64];
    std::strcpy(text, c.text);
    EXPECT_EQ(Call(audioMasterCanDo, 0, 0, text), c.answer);
  }
  EXPECT_EQ(Call(audioMasterCanDo), 0);  // no text
  char longText[200];
  // With no zero byte in the buffer, the callback has to limit how far it reads by itself.
  std::memset(longText, 'x', sizeof longText);  // unterminated
  EXPECT_EQ(Call(audioMasterCanDo, 0, 0, longText), 0);
}

TEST_F(VSTCallback, SizeWindowAsksTheHost) {
  char text[] = "sizeWindow";
  EXPECT_EQ(VSTHostCallback(nullptr, audioMasterCanDo, 0, 0, text, 0), 1);  // no plug-in: yes
  // Set before Open, because the hook asks its question while the plug-in is being constructed.
  host.canResize = false;
  // 0 is neither a yes nor a no, so the -1 expected below proves that the hook really ran and got
  // an answer.
  intptr_t duringEntry = 0;
  THook hook{[&](int32_t opcode, AEffect* e) {
    // Uses the effect handed to the hook, since the fixture's plugin pointer is not set until the
    // constructor has returned.
    if (opcode == -1) duringEntry = probe.Request(e, audioMasterCanDo, 0, 0, text);
  }};
  ProbeSetup s = TConfigProbe::Defaults();
  s.hook = THook::Call;
  s.hookUser = &hook;
  Open(s);
  EXPECT_EQ(duringEntry, -1);  // the creating plug-in's host says no
  EXPECT_EQ(Call(audioMasterCanDo, 0, 0, text), -1);
  // The answer changes without reopening, so the host is asked each time and its earlier answer is
  // not kept.
  host.canResize = true;
  EXPECT_EQ(Call(audioMasterCanDo, 0, 0, text), 1);
  plugin.reset();  // its destruction calls the probe, whose hook lives in this scope
}

TEST_F(VSTCallback, DisplayUpdateDuringTheEntryIsDeferred) {
  THook hook{[&](int32_t opcode, AEffect* e) {
    if (opcode == -1) probe.Request(e, audioMasterUpdateDisplay);
  }};
  ProbeSetup s = TConfigProbe::Defaults();
  s.hook = THook::Call;
  s.hookUser = &hook;
  s.initialDelay = 64;
  // The test builds the plug-in itself, because Open would clear the events of the construction
  // that are checked here. The marker shows that nothing was removed from the list meanwhile.
  host.events.push_back("start");
  probe.Configure(s);
  const TAudioPluginInfo info = InfoFor(ProbePath("ConfigProbe"));
  plugin = std::make_unique<TVSTPlugin>(&host, &info, &kSettings);
  EXPECT_TRUE(plugin->UpdatePending);
  // The update is never sent; the activation reports the latency.
  EXPECT_EQ(host.events, (std::vector<String>{"start", "latency changed"}));
  EXPECT_EQ(plugin->Latency, 64);
  host.events.clear();
  // Changes the delay as a running plug-in would. The display update then picks it up, and the
  // latency change is reported ahead of the update itself.
  plugin->Effect->initialDelay = 32;
  EXPECT_EQ(Call(audioMasterUpdateDisplay), 0);
  EXPECT_EQ(plugin->Latency, 32);
  EXPECT_EQ(host.events, (std::vector<String>{"latency changed", "update 7 1"}));
  // While this flag is set, the request still answers 0 but tells the host nothing.
  plugin->Destroying = true;
  host.events.clear();
  EXPECT_EQ(Call(audioMasterUpdateDisplay), 0);
  EXPECT_TRUE(host.events.empty());
  // Taken back so that the real destruction below starts from the normal state.
  plugin->Destroying = false;
  plugin.reset();  // its destruction calls the probe, whose hook lives in this scope
}

TEST_F(VSTCallback, Answers) {
  Open();
  // Two different numbers, so that a mix-up of input and output latency would show in the table.
  plugin->SetLatencies(12, 34);
  char buffer[kVstTextBufferSize];
  // Each row is sent with a null pointer, which is why the string requests in it answer 0. The
  // probe has four parameters: index 3 is the last one that may be automated, and 4 and -1 are
  // dropped without an event. A window size needs both sides above zero.
  struct Case {
    const char* name;
    Integer opcode, index;
    intptr_t value;
    Single opt;
    intptr_t answer;
    std::vector<String> events;
  } cases[] = {
      {"version", audioMasterVersion, 0, 0, 0, 2400, {}},
      {"vendor version", audioMasterGetVendorVersion, 0, 0, 0, 10010, {}},
      {"automate", audioMasterAutomate, 3, 0, 0.25f, 0, {"automated 3 0.25"}},
      {"automate, index past the parameters", audioMasterAutomate, 4, 0, 0.25f, 0, {}},
      {"automate, negative index", audioMasterAutomate, -1, 0, 0.25f, 0, {}},
      {"idle", audioMasterIdle, 0, 0, 0, 0, {"idle"}},
      {"i/o changed", audioMasterIOChanged, 0, 0, 0, 1, {"io changed"}},
      {"size window", audioMasterSizeWindow, 300, 200, 0, 1, {}},
      {"size window, no width", audioMasterSizeWindow, 0, 200, 0, 0, {}},
      {"size window, negative height", audioMasterSizeWindow, 300, -2, 0, 0, {}},
      {"sample rate", audioMasterGetSampleRate, 0, 0, 0, 44100, {}},
      {"block size", audioMasterGetBlockSize, 0, 0, 0, 512, {}},
      {"input latency", audioMasterGetInputLatency, 0, 0, 0, 12, {}},
      {"output latency", audioMasterGetOutputLatency, 0, 0, 0, 34, {}},
      {"process level", audioMasterGetCurrentProcessLevel, 0, 0, 0, 0, {}},
      {"automation state", audioMasterGetAutomationState, 0, 0, 0, kVstAutomationReadWrite, {}},
      {"language", audioMasterGetLanguage, 0, 0, 0, kVstLangEnglish, {}},
      {"directory", audioMasterGetDirectory, 0, 0, 0, reinterpret_cast<intptr_t>(plugin->Directory), {}},
      {"begin edit", audioMasterBeginEdit, 0, 0, 0, 0, {}},
      {"end edit", audioMasterEndEdit, 0, 0, 0, 0, {}},
      {"offline read", audioMasterOfflineRead, 0, 0, 0, 0, {}},
      {"deprecated", audioMasterWantMidi, 0, 0, 0, 0, {}},
      {"unknown", 1234, 0, 0, 0, 0, {}},
      {"vendor specific, nobody listens", audioMasterVendorSpecific, 1, 2, 0, 0, {}},
      {"vendor string, no buffer", audioMasterGetVendorString, 0, 0, 0, 0, {}},
      {"product string, no buffer", audioMasterGetProductString, 0, 0, 0, 0, {}},
      {"events, none", audioMasterProcessEvents, 0, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each row, since rows with an empty list also claim that the host heard nothing.
    host.events.clear();
    EXPECT_EQ(Call(c.opcode, c.index, c.value, nullptr, c.opt), c.answer);
    EXPECT_EQ(host.events, c.events);
  }
  EXPECT_EQ(Call(audioMasterGetVendorString, 0, 0, buffer), 1);
  EXPECT_STREQ(buffer, "Corvane");
  EXPECT_EQ(Call(audioMasterGetProductString, 0, 0, buffer), 1);
  EXPECT_STREQ(buffer, "Vantel Wrapper");
  // Flags 2 and 16 each switch the process level to offline; the table above got 0 with neither
  // set.
  plugin->SetProcessFlags(2);
  EXPECT_EQ(Call(audioMasterGetCurrentProcessLevel), kVstProcessLevelOffline);
  plugin->SetProcessFlags(16);
  EXPECT_EQ(Call(audioMasterGetCurrentProcessLevel), kVstProcessLevelOffline);
  // The handler's Result becomes the callback's answer, here 5 + 6 = 11. Without a handler the
  // same request answered 0 in the table.
  plugin->OnVendorSpecific = [](TVSTPlugin*, Integer Index, intptr_t Value, void*, Single, intptr_t& Result) {
    Result = Index + Value;
  };
  EXPECT_EQ(Call(audioMasterVendorSpecific, 5, 6), 11);
  Call(audioMasterIdle);
  // An idle request from the plug-in also marks the editor size to be looked at again.
  EXPECT_EQ(plugin->ResizeState, 2);
  // Without an effect only the fixed answers remain.
  EXPECT_EQ(VSTHostCallback(nullptr, audioMasterGetSampleRate, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(VSTHostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0), 2400);
  EXPECT_EQ(VSTHostCallback(nullptr, audioMasterCurrentId, 0, 0, nullptr, 0), 0);
}

TEST_F(VSTCallback, EventsGoToTheHost) {
  Open();
  VstMidiEvent note{};
  note.type = kVstMidiType;
  note.byteSize = 24;
  note.midiData[0] = (char)0x90;
  note.midiData[1] = 60;
  note.midiData[2] = 100;
  // A complete system exclusive message: F0 opens it and F7 ends it.
  char dump[3] = {(char)0xF0, 1, (char)0xF7};
  VstMidiSysexEvent sysex{};
  sysex.type = kVstSysExType;
  sysex.dumpBytes = 3;
  sysex.sysexDump = dump;
  // Has the right type but no bytes and no dump pointer, so there is nothing to pass on.
  VstMidiSysexEvent emptySysex{};
  emptySysex.type = kVstSysExType;
  VstEvent other{};
  other.type = kVstParameterType;
  // Laid out like VstEvents, with room for five pointers in place of the short array declared
  // there.
  struct {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[5];
  } list{5, 0, {reinterpret_cast<VstEvent*>(&note), nullptr, reinterpret_cast<VstEvent*>(&sysex), &other,
                reinterpret_cast<VstEvent*>(&emptySysex)}};
  EXPECT_EQ(Call(audioMasterProcessEvents, 0, 0, &list), 0);
  // The three MIDI bytes are packed with the status lowest: 0x64 is 100, 0x3C is 60 and 0x90 the
  // note-on. The null entry is skipped without ending the walk, as the message behind it still
  // arrives.
  EXPECT_EQ(host.events, (std::vector<String>{"midi 643C90 1", "sysex 0 3 F0"}));
  host.events.clear();
  // A negative count is treated as an empty list, although the pointers are still in place.
  list.numEvents = -3;
  EXPECT_EQ(Call(audioMasterProcessEvents, 0, 0, &list), 0);
  EXPECT_TRUE(host.events.empty());
}

TEST_F(VSTCallback, TimeInformation) {
  Open();
  // Bar starts are worked out from this position: at 4 beats a bar, 10.5 lies in the bar that
  // starts at 8; at 3 beats, in the one that starts at 9.
  host.time.PpqPos = 10.5;
  // At 1000 samples a clock, position 2300 has its next clock at 3000, which is 700 samples away.
  host.time.SamplesPerClock = 1000;
  host.time.CycleStart = 4;
  host.time.CycleEnd = 8;
  // These two bits are set whatever was asked for, so each row expects them.
  const Integer automation = kVstAutomationWriting | kVstAutomationReading;
  // The mask selects what is filled in, and the host is asked only for what that needs. Fields
  // outside the mask stay 0 and their valid bits stay off. With no steps per beat neither a bar
  // nor a signature can be derived, so the bit is left out even though it was requested. A bar of
  // 14 steps at 4 a beat is 3.5 beats and is reported as 4.
  struct Case {
    const char* name;
    intptr_t mask;
    bool cycleOption, playing;
    Integer stepsPerBar, stepsPerBeat, songPosition;
    std::vector<Integer> hostAsked;  // What of each host request
    Integer flags;
    double ppq, barStart, cycleStart, cycleEnd;
    Integer numerator, denominator, toNextClock;
  } cases[] = {
      {"nothing asked", 0, true, false, 16, 4, 0, {}, automation, 0, 0, 0, 0, 0, 0, 0},
      {"playing", 0, true, true, 16, 4, 0, {},
       automation | kVstTransportPlaying | kVstTransportCycleActive, 0, 0, 0, 0, 0, 0, 0},
      {"cycle with option 2 off", kVstCyclePosValid, false, false, 16, 4, 0, {}, automation, 0, 0, 0, 0, 0, 0, 0},
      {"cycle with option 2 on", kVstCyclePosValid, true, false, 16, 4, 0, {HTI_Positions | HTI_Cycle},
       automation | kVstCyclePosValid, 0, 0, 4, 8, 0, 0, 0},
      {"position", kVstPpqPosValid, true, false, 16, 4, 0, {HTI_Positions}, automation | kVstPpqPosValid, 10.5,
       0, 0, 0, 0, 0, 0},
      {"bars in 4/4", kVstBarsValid, true, false, 16, 4, 0, {HTI_Positions}, automation | kVstBarsValid, 0, 8, 0,
       0, 0, 0, 0},
      {"bars in 3/4", kVstBarsValid, true, false, 12, 4, 0, {HTI_Positions}, automation | kVstBarsValid, 0, 9, 0,
       0, 0, 0, 0},
      {"bars without a beat", kVstBarsValid, true, false, 16, 0, 0, {HTI_Positions}, automation, 0, 0, 0, 0, 0, 0,
       0},
      {"16/4 is 4/4", kVstTimeSigValid, true, false, 16, 4, 0, {}, automation | kVstTimeSigValid, 0, 0, 0, 0, 4, 4,
       0},
      {"14/4 is 4/4 too", kVstTimeSigValid, true, false, 14, 4, 0, {}, automation | kVstTimeSigValid, 0, 0, 0, 0,
       4, 4, 0},
      {"signature without a beat", kVstTimeSigValid, true, false, 16, 0, 0, {}, automation, 0, 0, 0, 0, 0, 0, 0},
      {"clock at position 0", kVstClockValid, true, false, 16, 4, 0, {HTI_Clock}, automation | kVstClockValid, 0, 0,
       0, 0, 0, 0, 0},
      {"clock later", kVstClockValid, true, false, 16, 4, 2300, {HTI_Clock}, automation | kVstClockValid, 0, 0, 0,
       0, 0, 0, 700},
      {"no SMPTE", kVstSmpteValid, true, false, 16, 4, 0, {}, automation, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plugin->SetOption(2, c.cycleOption);
    plugin->SetPlaying(c.playing);
    plugin->TransportChanged = false;  // the change flag is not under test here
    plugin->Settings.StepsPerBar = c.stepsPerBar;
    plugin->Settings.StepsPerBeat = c.stepsPerBeat;
    // With false the move is not marked as a jump, so the change flag cleared above stays clear.
    plugin->SetSongPosition(c.songPosition, false);
    host.timeRequests.clear();
    VstTimeInfo copy;
    // Filled with a value other than zero, so the comparison below fails if some byte of the copy
    // is left unwritten.
    std::memset(&copy, 0xAB, sizeof copy);
    const intptr_t answer = Call(audioMasterGetTime, 0, c.mask, &copy);
    // The answer is the address of the plug-in's own record; the caller's structure gets a copy as
    // well.
    ASSERT_EQ(answer, reinterpret_cast<intptr_t>(&plugin->TimeInfo));
    const VstTimeInfo& t = plugin->TimeInfo;
    EXPECT_EQ(std::memcmp(&copy, &t, sizeof t), 0);
    EXPECT_EQ(host.timeRequests, c.hostAsked);
    EXPECT_EQ(t.flags, c.flags);
    EXPECT_EQ(t.samplePos, c.songPosition);
    EXPECT_EQ(t.sampleRate, 44100);
    EXPECT_EQ(t.ppqPos, c.ppq);
    EXPECT_EQ(t.barStartPos, c.barStart);
    EXPECT_EQ(t.cycleStartPos, c.cycleStart);
    EXPECT_EQ(t.cycleEndPos, c.cycleEnd);
    EXPECT_EQ(t.timeSigNumerator, c.numerator);
    EXPECT_EQ(t.timeSigDenominator, c.denominator);
    EXPECT_EQ(t.samplesToNextClock, c.toNextClock);
  }
  // Tempo, nanoseconds and a transport jump, reported once.
  plugin->SetSongPosition(0, true);
  // No structure is passed this time, so the result is read from the plug-in's record alone.
  Call(audioMasterGetTime, 0, kVstTempoValid | kVstNanosValid);
  EXPECT_EQ(plugin->TimeInfo.tempo, 120.0);
  EXPECT_EQ(plugin->TimeInfo.flags & (kVstTempoValid | kVstNanosValid | kVstTransportChanged),
            kVstTempoValid | kVstNanosValid | kVstTransportChanged);
  // The time is a whole number of milliseconds, and it stays below 60e9 nanoseconds, which is one
  // minute.
  EXPECT_EQ(std::fmod(plugin->TimeInfo.nanoSeconds, 1000000.0), 0.0);
  EXPECT_GE(plugin->TimeInfo.nanoSeconds, 0.0);
  EXPECT_LT(plugin->TimeInfo.nanoSeconds, 60e9);
  Call(audioMasterGetTime, 0, 0);
  // The first request after the jump used up the flag, so the second no longer carries it.
  EXPECT_EQ(plugin->TimeInfo.flags & kVstTransportChanged, 0);
}

TEST_F(VSTCallback, PrivateDataRecord) {
  Open();
  // Five header words, the last of them the number of entries, followed by the entries. An entry
  // fills 8 words: four integers, two 16-bit numbers sharing one word, and three more integers.
  struct {
    Integer words[5];
    TVendorDataEntry entries[2];
  } record{{1, 2, 3, 4, 2}, {}};
  for (int e = 0; e < 2; ++e) {
    // Each entry gets its own numbers, 0 to 3 and 10 to 13 here, so swapped or shifted entries
    // would be noticed.
    for (int i = 0; i < 4; ++i) record.entries[e].Words[i] = 10 * e + i;
    record.entries[e].Shorts[0] = (SmallInt)(100 + e);
    record.entries[e].Shorts[1] = (SmallInt)-1;
    for (int i = 0; i < 3; ++i) record.entries[e].Tail[i] = 1000 * e + i;
  }
  EXPECT_EQ(Call(audioMasterVendorSpecific, kVantelPrivateDataCode, 256, &record), 0);
  // 5 + 3 * 8 is 29 words for the host, while the record itself has 5 + 2 * 8 = 21; the loop below
  // checks the remaining 8.
  ASSERT_EQ(host.vendorData.size(), 5u + 3 * 8);  // room for one entry more, zeroed
  EXPECT_EQ(std::memcmp(host.vendorData.data(), &record, sizeof record), 0);
  for (size_t i = 5 + 2 * 8; i < host.vendorData.size(); ++i) EXPECT_EQ(host.vendorData[i], 0);
  struct Case {
    const char* name;
    Integer count;
    intptr_t value;
    bool withRecord;
  } refused[] = {
      {"negative count", -1, 256, true},
      {"count past the bound", kVstMaxVendorDataEntries + 1, 256, true},
      {"other value", 2, 255, true},
      {"no record", 2, 256, false},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    // Accepted and refused records both answer 0, so only this list tells them apart and it must
    // start empty.
    host.vendorData.clear();
    record.words[4] = c.count;
    EXPECT_EQ(Call(audioMasterVendorSpecific, kVantelPrivateDataCode, c.value, c.withRecord ? &record : nullptr), 0);
    EXPECT_TRUE(host.vendorData.empty());
  }
}

// The probe loads odd control words before every answer and request; the
// host leaves the defaults after each call and inside its requests.
TEST_F(VSTCallback, FloatingPointStateIsReset) {
  ProbeSetup s = TConfigProbe::Defaults();
  s.alterX87 = 0x0C7F;     // toward zero, single precision
  s.alterMXCSR = 0x7F80;   // toward zero, no flush
  THook hook{[&](int32_t opcode, AEffect* e) {
    // The position bit matters: with an empty mask the host would not be asked, and the state
    // inside its request could not be recorded.
    if (opcode == effGetProgram) probe.Request(e, audioMasterGetTime, 0, kVstPpqPosValid);
  }};
  s.hook = THook::Call;
  s.hookUser = &hook;
  Open(s);
  const uint32_t sse = DefaultMxcsr();
  EXPECT_EQ(X87ControlWord(), DefaultX87());
  // The low six bits of MXCSR are exception flags that ordinary calculations set, so they are
  // masked out and only the control bits are compared.
  EXPECT_EQ(Mxcsr() & ~0x3Fu, sse);
  plugin->EffectDispatch(effGetProgram);
  EXPECT_EQ(X87ControlWord(), DefaultX87());
  EXPECT_EQ(Mxcsr() & ~0x3Fu, sse);
  // Recorded inside the host's own code, this shows that the reset comes before the host is
  // entered and not merely after the call.
  EXPECT_EQ(host.x87AtTimeRequest, DefaultX87());
  EXPECT_EQ(host.mxcsrAtTimeRequest & ~0x3Fu, sse);
  plugin->SetOption(10, true);  // the plug-in's requests keep its state
  plugin->EffectDispatch(effGetProgram);
  EXPECT_EQ(host.x87AtTimeRequest, 0x0C7F);
  EXPECT_EQ(host.mxcsrAtTimeRequest & ~0x3Fu, 0x7F80u);
  // The option affects requests only; once the dispatch has returned, the default is back as
  // before.
  EXPECT_EQ(X87ControlWord(), DefaultX87());
  plugin.reset();  // its destruction calls the probe, whose hook lives in this scope
}

}  // namespace
