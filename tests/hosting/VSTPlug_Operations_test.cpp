// The operations on an open VST 2 plug-in, worked on the configurable probe.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "hosting/support/VstTest.h"

using namespace vsttest;

namespace {

// Runs one open TVSTPlugin against a configurable probe that records the calls it gets, and
// compares these calls and the values passed with what each operation should cause. Open
// configures the probe before it creates the plug-in, since the constructor already queries it.
// The tests then use Skip to forget earlier calls, run an operation and read the new ones with
// Opcodes. Notes are queued first and reach the probe with the next Process. Tests that open
// several plug-ins in a loop destroy each one before the next is configured.
class VSTOperations : public testing::Test {
 protected:
  void Open(const ProbeSetup& Setup = TConfigProbe::Defaults()) {
    probe.Configure(Setup);
    const TAudioPluginInfo info = InfoFor(ProbePath("ConfigProbe"));
    plugin = std::make_unique<TVSTPlugin>(&host, &info, &kSettings);
    ASSERT_TRUE(plugin->Opened);
  }
  // The tests rely on the mark moving to the end of the record with each call: after a first
  // Opcodes, a second returns just the calls made in between.
  std::vector<int32_t> Opcodes() { return probe.OpcodesSince(seen); }
  void Skip() { seen = probe.Calls().size(); }
  void Process(Integer Frames = 8) {
    // The outputs start at 9 and the input is 0.5, so the result tells the routines apart: 0.5 was
    // replaced, 9.5 was added to and 0 was cleared.
    std::vector<float> in(Frames, 0.5f), out[2] = {std::vector<float>(Frames, 9), std::vector<float>(Frames, 9)};
    float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    plugin->ProcessFloat(ins, outs, Frames);
    output = out[0];
  }

  TConfigProbe probe;
  TRecordingHost host;
  // Declared after the probe and the host and so destroyed before them; its destructor still calls
  // the one and logs to the other.
  std::unique_ptr<TVSTPlugin> plugin;
  size_t seen = 0;
  std::vector<float> output;
};

TEST_F(VSTOperations, CreateAndDestroyCallSequence) {
  Open();
  const std::vector<int32_t> open = Opcodes();
  // Steps 17 to 24: rate and block size around effOpen, activation, names,
  // knob mode, category, the DPI query, version, program, backup, MIDI query.
  const std::vector<int32_t> expected = {
      effSetSampleRate, effSetBlockSize, effOpen,          effSetSampleRate,   effSetBlockSize, effMainsChanged,
      effGetEffectName, effSetEditKnobMode, effGetPlugCategory, effCanDo,      effGetVstVersion, effGetProgram,
      effGetProgram, effGetProgram, effGetProgramNameIndexed, effGetInputProperties, effGetInputProperties,
      effGetOutputProperties, effGetOutputProperties, effCanDo, effGetVendorString};
  EXPECT_EQ(open, expected);
  EXPECT_TRUE(plugin->Backup.Valid);
  EXPECT_EQ(plugin->Backup.Name, "First");
  // The destructor switches the plug-in off before it closes it.
  plugin.reset();
  EXPECT_EQ(Opcodes(), (std::vector<int32_t>{effMainsChanged, effClose}));
}

TEST_F(VSTOperations, BarDisplays) {
  const String bar19 = "\x7F\x7F\x7F-----\x7F\x7F\x7F\x7F-------";
  // Guards the literal: a miscount would make the rows below test the wrong lengths.
  ASSERT_EQ(bar19.size(), 19u);
  String plain, alternative;
  // Builds the expected texts by hand: 0x7F becomes the filled mark and '-' the empty one. The
  // alternative marks take several bytes each, so the result is longer than 19 bytes.
  for (char c : bar19) {
    plain += c == '\x7F' ? "|" : "'";
    alternative += c == '\x7F' ? "\u25AA" : "\u25AB";
  }
  // A text counts as a bar only if it has exactly 19 characters, each 0x7F or '-'. With 18 or 20
  // characters, or with an 'x' at the end, it comes back unchanged.
  struct Case {
    String text;
    bool alternative;
    String shown;
  } cases[] = {
      {bar19, false, plain},
      {bar19, true, alternative},
      {bar19.substr(0, 18), false, bar19.substr(0, 18)},
      {bar19 + "-", true, bar19 + "-"},
      {bar19.substr(0, 18) + "x", false, bar19.substr(0, 18) + "x"},
      {"12.5", true, "12.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FixBarDisplay(c.text, c.alternative ? "\u25AA" : "|", c.alternative ? "\u25AB" : "'"), c.shown);
  }
  ProbeSetup s = TConfigProbe::Defaults();
  std::strcpy(s.paramDisplay, bar19.c_str());
  std::strcpy(s.paramLabel, "dB");
  Open(s);
  String text;
  plugin->GetParamDisplay(1, true, text);
  EXPECT_EQ(text, alternative);
  plugin->GetParamLabel(1, text);
  EXPECT_EQ(text, "dB");
  plugin->GetParamName(3, text);
  EXPECT_EQ(text, "Param 3");
  Skip();
  // The probe has four parameters, so -1 and 4 lie just outside on either side. Such an index
  // empties the text and is not passed on to the plug-in.
  for (Integer index : {-1, 4}) {
    plugin->GetParamName(index, text);
    EXPECT_EQ(text, "");
    plugin->GetParamLabel(index, text);
    plugin->GetParamDisplay(index, false, text);
    EXPECT_EQ(text, "");
  }
  EXPECT_TRUE(Opcodes().empty());
}

TEST_F(VSTOperations, NotesRoundClampAndDetune) {
  Open();
  // The pitch is rounded to the nearest note and the rest goes into detune in hundredths: 60.3
  // gives note 60 and +30, 60.7 gives 61 and -30. A pitch outside 0 to 127 is clamped with detune
  // 0. Channel 17 becomes 15 (status 0x9F), channel -1 becomes 0, and velocities 200 and -5 become
  // 127 and 0. A note-off repeats its velocity in noteOffVelocity.
  struct Case {
    Integer velocity;
    Single pitch;
    Integer channel;
    Integer realTime;
    bool on;
    unsigned char status, note, vel;
    char detune, offVelocity;
    Integer flags;
  } cases[] = {
      {100, 60.3f, 0, 0, true, 0x90, 60, 100, 30, 0, 0},
      {100, 60.7f, 1, 1, true, 0x91, 61, 100, -30, 0, kVstMidiEventIsRealtime},
      {64, -3.0f, 2, 0, true, 0x92, 0, 64, 0, 0, 0},
      {200, 200.0f, 17, 0, true, 0x9F, 127, 127, 0, 0, 0},
      {50, 60.3f, 0, 1, false, 0x80, 60, 50, 30, 50, kVstMidiEventIsRealtime},
      {-5, 61.0f, -1, 0, false, 0x80, 61, 0, 0, 0, 0},
  };
  for (const Case& c : cases)
    if (c.on)
      plugin->NoteOn(c.velocity, c.pitch, c.channel, c.realTime, 3);
    else
      plugin->NoteOff(c.velocity, c.pitch, c.channel, c.realTime, 3);
  // The notes have only been queued so far; processing hands them over.
  Process();
  const std::vector<VstMidiEvent> midi = probe.Midi();
  ASSERT_EQ(midi.size(), std::size(cases));
  for (size_t i = 0; i < midi.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    const VstMidiEvent& e = midi[i];
    EXPECT_EQ(e.type, kVstMidiType);
    EXPECT_EQ(e.byteSize, 24);
    EXPECT_EQ(e.deltaFrames, 3);
    EXPECT_EQ((unsigned char)e.midiData[0], c.status);
    EXPECT_EQ((unsigned char)e.midiData[1], c.note);
    EXPECT_EQ((unsigned char)e.midiData[2], c.vel);
    EXPECT_EQ(e.detune, c.detune);
    EXPECT_EQ(e.noteOffVelocity, c.offVelocity);
    EXPECT_EQ(e.flags, c.flags);
  }
  EXPECT_EQ(plugin->Events->numEvents, 0);  // the copies were freed
  // The bytes are packed with the lowest first: 0x7F40B0 is status 0xB0, then 0x40, then 0x7F.
  plugin->SendMidi(0, 0x7F40B0, 5);
  Process();
  ASSERT_EQ(probe.Midi().size(), std::size(cases) + 1);
  const VstMidiEvent cc = probe.Midi().back();
  EXPECT_EQ((unsigned char)cc.midiData[0], 0xB0);
  EXPECT_EQ(cc.midiData[1], 0x40);
  EXPECT_EQ(cc.midiData[2], 0x7F);
  EXPECT_EQ(cc.deltaFrames, 5);
}

TEST_F(VSTOperations, EventBlockFitsPointersAndOnlyGrows) {
  Open();
  for (Integer i = 0; i < 40; ++i) plugin->NoteOn(90, 40.0f + i, 0, 0, i);
  Process();
  // The block must hold the header and 40 event pointers; with 8-byte pointers these alone take
  // 320 bytes.
  EXPECT_GE(plugin->EventsCapacity, (Integer)(offsetof(VstEvents, events) + 40 * sizeof(VstEvent*)));
  const Integer capacity = plugin->EventsCapacity;
  plugin->NoteOn(90, 40.0f, 0, 0, 0);
  Process();
  // One note needs far less room than 40, but the block keeps its size.
  EXPECT_EQ(plugin->EventsCapacity, capacity);
  EXPECT_EQ(probe.Midi().size(), 41u);
  // 41 notes were sent in all, yet the pool holds 40 blocks: the last note took one that the first
  // round had given back.
  EXPECT_EQ(plugin->EventPool.size(), 40u);  // blocks are reused
}

TEST_F(VSTOperations, NoMidiOnDefiniteRefusal) {
  // -1 is a clear no, while 0 means the plug-in does not know and is treated as a yes.
  for (int32_t answer : {-1, 0}) {
    SCOPED_TRACE(answer);
    ProbeSetup s = TConfigProbe::Defaults();
    s.midiCanDo = answer;
    Open(s);
    EXPECT_EQ(plugin->WantsMidi, answer != -1);
    plugin->NoteOn(100, 60, 0, 0, 0);
    // The note was queued before this mark, so the calls read below come from processing alone.
    // After a refusal not even an empty effProcessEvents may be sent.
    Skip();
    Process();
    EXPECT_EQ(probe.Midi().size(), answer == -1 ? 0u : 1u);
    const std::vector<int32_t> calls = Opcodes();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), effProcessEvents), answer == -1 ? 0 : 1);
    plugin.reset();
  }
}

TEST_F(VSTOperations, ProcessingRoutines) {
  struct Case {
    int32_t flags, noProcess;
    float single;   // output of ProcessFloat (input 0.5, gain 1, output 9 before)
    // The double buffers also start at 9. Without the double flag, or with the flag but no
    // routine, they are cleared to 0 and not left as they were; a working float routine does not
    // stand in.
    double twice;   // output of ProcessDouble
  } cases[] = {
      {effFlagsCanReplacing | effFlagsCanDoubleReplacing, 0, 0.5f, 0.5},
      {0, 0, 9.5f, 0.0},                                  // accumulating; no double flag
      {effFlagsCanReplacing, ProbeNoReplacing, 0.0f, 0.0},  // missing routine: zeroed
      {0, ProbeNoAccumulating, 0.0f, 0.0},
      {effFlagsCanDoubleReplacing, ProbeNoDouble, 9.5f, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.noProcess);
    ProbeSetup s = TConfigProbe::Defaults();
    s.flags = c.flags;
    // The flags say what the plug-in claims and this takes a routine away, so a claim without a
    // routine behind it can be tested.
    s.noProcess = c.noProcess;
    Open(s);
    Process(4);
    EXPECT_EQ(output, std::vector<float>(4, c.single));
    double in[4] = {0.5, 0.5, 0.5, 0.5}, out0[4] = {9, 9, 9, 9}, out1[4] = {9, 9, 9, 9};
    double* ins[2] = {in, in};
    double* outs[2] = {out0, out1};
    plugin->ProcessDouble(ins, outs, 4);
    EXPECT_EQ(out0[3], c.twice);
    EXPECT_EQ(out1[0], c.twice);
    plugin.reset();
  }
}

TEST_F(VSTOperations, BlockSizeAndSampleRateBrackets) {
  Open();
  struct Case {
    // An active plug-in is switched off, changed and switched on again; an inactive one just gets
    // the change and stays off.
    bool active;
    std::vector<int32_t> calls;
  } cases[] = {{true, {effMainsChanged, effSetBlockSize, effMainsChanged}}, {false, {effSetBlockSize}}};
  for (const Case& c : cases) {
    plugin->SetActive(c.active);
    Skip();
    host.log.clear();
    plugin->SetBlockSize(256);
    EXPECT_EQ(Opcodes(), c.calls);
    EXPECT_EQ(probe.Dispatches(effSetBlockSize).back().value, 256);
    EXPECT_EQ(host.log, (std::vector<TLogLine>{{"SetBlockSize: 256", true, 1, false},
                                                {"Finished (SetBlockSize)", true, -1, false}}));
    plugin->SetSampleRate(48000);
    std::vector<int32_t> rate = c.calls;
    // The sample rate takes the place of the block size in the same sequence: index 1 between the
    // two effMainsChanged calls, or index 0 when it stands alone.
    rate[c.active ? 1 : 0] = effSetSampleRate;
    EXPECT_EQ(Opcodes(), rate);
    EXPECT_EQ(probe.Dispatches(effSetSampleRate).back().opt, 48000.0f);
  }
  plugin->SetActive(false);
  plugin->Reset();  // inactive: nothing
  EXPECT_TRUE(Opcodes().empty());
  plugin->SetActive(true);
  Skip();
  plugin->Reset();
  EXPECT_EQ(Opcodes(), (std::vector<int32_t>{effMainsChanged, effMainsChanged}));
  // The last of the two calls carries 1, so the plug-in ends switched on.
  EXPECT_EQ(probe.Dispatches(effMainsChanged).back().value, 1);
}

TEST_F(VSTOperations, ProgramSwitchKeepsOrDiscardsEdits) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    ProbeSetup s = TConfigProbe::Defaults();
    s.params[1] = 0.25f;
    Open(s);
    // With option 6 on, edits are kept and there is no valid backup. With it off, the backup holds
    // the program as it was: parameter 1 goes from 0.25 to 0.75 and is back at 0.25 after the trip
    // to program 1 and back.
    plugin->SetOption(6, keep);
    EXPECT_EQ(plugin->Backup.Valid, !keep);
    plugin->SetParameter(1, true, 0.75f, false);
    plugin->SetProgram(1);
    plugin->SetProgram(0);
    EXPECT_EQ(plugin->GetProgram(), 0);
    EXPECT_EQ(plugin->GetParameter(1), keep ? 0.75f : 0.25f);
    plugin.reset();
  }
}

TEST_F(VSTOperations, ProgramNames) {
  Open();
  String name;
  plugin->GetProgramName(1, name);
  EXPECT_EQ(name, "Second");
  plugin->GetProgramName(0, name);  // from the backup
  EXPECT_EQ(name, "First");
  // The probe has two programs, so index 5 gives an empty name.
  plugin->GetProgramName(5, name);
  EXPECT_EQ(name, "");
  // The name goes in and comes out through the same variable: a refused rename overwrites
  // "Renamed" with the name still in force.
  name = "Renamed";
  plugin->RenameProgram(1, name, true);  // option 6 off: the name stays
  EXPECT_EQ(name, "Second");
  plugin->SetOption(6, true);
  // 70 characters are more than either limit: the host sends at most 63 bytes, and the probe
  // stores 31 of these.
  name = String(70, 'n');
  plugin->RenameProgram(1, name, true);
  plugin->GetProgramName(1, name);
  EXPECT_EQ(name, String(31, 'n'));  // the probe keeps 31 of the 63 bytes sent
  EXPECT_EQ(std::strlen(probe.Dispatches(effSetProgramName).back().text), 0u);
  // Program 1 was renamed while program 0 was selected, and the selection must not have moved.
  EXPECT_EQ(plugin->GetProgram(), 0);
  EXPECT_EQ(host.events.back(), "update 1 1");
}

TEST_F(VSTOperations, Vst1Path) {
  ProbeSetup s = TConfigProbe::Defaults();
  s.vstVersion = 1;
  // A version 1 plug-in that cannot give names by index has to be switched to a program to read
  // its name. The caches and the backups for all three programs, checked below, are filled in this
  // way while it is opened.
  s.noIndexedNames = 1;
  s.numPrograms = 3;
  std::strcpy(s.programNames[2], "Third");
  // Not to be confused with the construction's own program.
  Open(s);
  ASSERT_NE(plugin->ProgramNameCache, nullptr);
  ASSERT_EQ(plugin->ProgramNameCache->Count(), 3);
  EXPECT_EQ(plugin->ProgramNameCache->Get(2), "Third");
  ASSERT_NE(plugin->ParamNameCache, nullptr);
  EXPECT_EQ(plugin->ParamNameCache->Get(3), "Param 3");
  ASSERT_EQ(plugin->ProgramBackups.size(), 3u);
  EXPECT_EQ(plugin->ProgramBackups[2].Program, 2);
  EXPECT_EQ(plugin->ProgramBackups[2].Name, "Third");
  EXPECT_EQ(plugin->GetProgram(), 0);  // back on the program selected before
  // A name for another program switches there between the bracket calls.
  Skip();
  String name;
  // The last argument makes it ask the plug-in in spite of the cache. The query by index comes
  // first and fails here, so the plug-in is switched to program 1, read and switched back, all
  // between effBeginSetProgram and effEndSetProgram.
  plugin->GetProgramNameIndexed(1, name, true);
  EXPECT_EQ(name, "Second");
  EXPECT_EQ(Opcodes(), (std::vector<int32_t>{effGetProgram, effGetProgramNameIndexed, effBeginSetProgram,
                                             effGetProgram, effSetProgram, effGetProgramName, effGetProgram,
                                             effSetProgram, effEndSetProgram}));
  plugin->GetProgramNameIndexed(2, name, false);
  EXPECT_EQ(name, "Third");
  EXPECT_EQ(Opcodes(), (std::vector<int32_t>{effGetProgram}));  // from the cache
}

TEST_F(VSTOperations, Buses) {
  struct Case {
    // Kind 2 is a stereo bus and kind 1 a mono one. Without pin properties the pins are paired off
    // in order: 4 inputs give 2 + 2, and 3 give 2 + 1 with the odd pin left as mono.
    const char* what;
    int32_t inputs, noProperties;
    int32_t pinFlags[4];
    const char* label;
    std::vector<std::pair<String, Integer>> buses;  // name, kind
  } cases[] = {
      {"no properties", 4, 1, {}, "", {{"", 2}, {"", 2}}},
      {"no properties, odd", 3, 1, {}, "", {{"", 2}, {"", 1}}},
      {"stereo pairs", 4, 0, {kVstPinIsStereo, kVstPinIsStereo, kVstPinIsStereo, kVstPinIsStereo}, "",
       {{"In 0 / In 1", 2}, {"In 2 / In 3", 2}}},
      {"mono", 2, 0, {0, 0}, "", {{"In 0", 1}, {"In 1", 1}}},
      {"long", 2, 0, {kVstPinIsStereo, kVstPinIsStereo}, "", {}},
  };
  const String longLabel(60, 'L');
  // Filled in after the table because the label points into longLabel, which must stay alive as
  // long as the row is used.
  cases[4].label = longLabel.c_str();
  // The joined name is cut to 63 characters: 60 times 'L' and "0 / " already make 64, so it ends
  // at the slash and nothing of the second pin's label is left.
  cases[4].buses = {{(longLabel + "0 / " + longLabel).substr(0, 63), 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProbeSetup s = TConfigProbe::Defaults();
    s.numInputs = c.inputs;
    s.noPinProperties = c.noProperties;
    std::memcpy(s.pinFlags, c.pinFlags, sizeof c.pinFlags);
    std::strcpy(s.pinLabel, c.label);
    Open(s);
    std::vector<std::pair<String, Integer>> buses;
    for (const TAudioBusInfo& b : plugin->Inputs) buses.emplace_back(b.Name, b.Kind);
    EXPECT_EQ(buses, c.buses);
    // There must be one state for each bus, not for each pin.
    EXPECT_EQ(plugin->InputStates.size(), c.buses.size());
    plugin.reset();
  }
}

TEST_F(VSTOperations, InformationCaps) {
  struct Case {
    int32_t flags, inputs, outputs;
    // The base value and 0x200 appear in all the rows. 0x100 goes with the replacing flag, 0x400
    // with the double flag, 0x80 with the row of four inputs and 0x40 with the row of four
    // outputs.
    Integer caps;
  } cases[] = {
      {0, 2, 2, 4479005 | 0x200},
      {effFlagsCanReplacing | effFlagsCanDoubleReplacing, 2, 2, 4479005 | 0x200 | 0x100 | 0x400},
      {effFlagsCanReplacing, 4, 1, 4479005 | 0x200 | 0x100 | 0x80},
      {0, 1, 4, 4479005 | 0x200 | 0x40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caps);
    ProbeSetup s = TConfigProbe::Defaults();
    s.flags = c.flags;
    s.numInputs = c.inputs;
    s.numOutputs = c.outputs;
    s.initialDelay = 17;
    for (int32_t& f : s.pinFlags) f = kVstPinIsStereo;  // two pins make one bus
    Open(s);
    EXPECT_EQ(plugin->Caps, c.caps);
    EXPECT_EQ(plugin->NumParams, 4);
    EXPECT_EQ(plugin->NumPrograms, 2);
    EXPECT_EQ(plugin->Latency, 17);
    EXPECT_TRUE(plugin->NoEditor);
    EXPECT_TRUE(plugin->IsEffect);
    plugin.reset();
  }
}

TEST_F(VSTOperations, VersionCategoryAndIdentity) {
  // A number below 10 is a main version, with 0 read as 1. Larger ones are read digit by digit and
  // trailing zeros are dropped: 2400 gives 2.4, 2410 gives 2.4.1 and 1234 gives 1.2.3.4.
  struct Version {
    int32_t vst;
    const char* text;
  } versions[] = {{0, "1.0"}, {1, "1.0"}, {2, "2.0"}, {2400, "2.4"}, {2410, "2.4.1"}, {1234, "1.2.3.4"}};
  for (const Version& v : versions) {
    SCOPED_TRACE(v.vst);
    EXPECT_EQ(VstVersionText(v.vst), v.text);
  }
  const char* names[] = {"effect",      "synth",       "analysis", "mastering", "spacializer", "room fx",
                         "surround fx", "restoration", "offline",  "shell",     "generator"};
  // For category 1 the second argument is true and the answer is still "effect": a known category
  // outranks it. It decides for category 0, which gives "synth" below; 12 and -1 lie outside the
  // names and give "effect".
  for (Integer i = 1; i <= 11; ++i) EXPECT_EQ(PlugCategoryName(i, i == 1), names[i - 1]);
  EXPECT_EQ(PlugCategoryName(0, true), "synth");
  EXPECT_EQ(PlugCategoryName(12, false), "effect");
  EXPECT_EQ(PlugCategoryName(-1, false), "effect");

  ProbeSetup s = TConfigProbe::Defaults();
  s.category = kPlugCategRoomFx;
  Open(s);
  String text;
  plugin->GetVersionText(text);
  EXPECT_EQ(text, "2.4");
  plugin->GetCategoryText(text);
  EXPECT_EQ(text, "room fx");
  EXPECT_EQ(plugin->GetUniqueID(), VST_FOURCC('P', 'r', 'b', 'e'));
  TAudioPluginInfo other = InfoFor(ProbePath("ConfigProbe"));
  EXPECT_TRUE(plugin->IsSamePlugin(other));
  // Turns the small letters a to z of the file name into capitals; the plug-in must still count as
  // the same, so the comparison ignores case.
  for (char16_t& c : other.FileName) c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
  EXPECT_TRUE(plugin->IsSamePlugin(other));
  other.ShellID = 5;
  EXPECT_FALSE(plugin->IsSamePlugin(other));
  // Put back to 0 before Kind is changed, so that each mismatch comes from a single field.
  other.ShellID = 0;
  other.Kind = 1;
  EXPECT_FALSE(plugin->IsSamePlugin(other));
}

TEST_F(VSTOperations, KeyTranslation) {
  struct Pair {
    Integer windows, vst;
  } pairs[] = {{0x08, 1},  {0x09, 2},  {0x0C, 3},  {0x0D, 4},  {0x13, 5},  {0x1B, 6},  {0x20, 7},  {0x23, 9},
               {0x24, 10}, {0x25, 11}, {0x26, 12}, {0x27, 13}, {0x28, 14}, {0x21, 15}, {0x22, 16}, {0x29, 17},
               {0x2A, 18}, {0x2B, 19}, {0x2C, 20}, {0x2D, 21}, {0x2E, 22}, {0x2F, 23}, {0x60, 24}, {0x61, 25},
               {0x62, 26}, {0x63, 27}, {0x64, 28}, {0x65, 29}, {0x66, 30}, {0x67, 31}, {0x68, 32}, {0x69, 33},
               {0x6A, 34}, {0x6B, 35}, {0x6C, 36}, {0x6D, 37}, {0x6E, 38}, {0x6F, 39}, {0x70, 40}, {0x71, 41},
               {0x72, 42}, {0x73, 43}, {0x74, 44}, {0x75, 45}, {0x76, 46}, {0x77, 47}, {0x78, 48}, {0x79, 49},
               {0x7A, 50}, {0x7B, 51}, {0x90, 52}, {0x91, 53}, {0x10, 54}, {0x11, 55}, {0x12, 56}};
  // The VST codes run from 1 to 56 without 8, which has no pair here: 55 in all. The check stops a
  // row from being lost unnoticed.
  static_assert(std::size(pairs) == 55);
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.windows);
    const TVstKey k = TranslateKey(p.windows);
    EXPECT_EQ(k.VirtualKey, p.vst);
    // Keys in the table carry their Windows code as the character as well.
    EXPECT_EQ(k.Character, p.windows);
    EXPECT_EQ(k.Modifiers, 0);
  }
  // Keys outside the table have virtual key 0. A letter is passed on in lower case and a digit as
  // it is.
  EXPECT_EQ(TranslateKey('Q').Character, 'q');
  EXPECT_EQ(TranslateKey('Q').VirtualKey, 0);
  EXPECT_EQ(TranslateKey('7').Character, '7');
  EXPECT_EQ(TranslateKey(0xBA).VirtualKey, 0);
  // Without an open editor no key reaches the plug-in.
  Open();
  Skip();
  // False tells the caller that the key was not used.
  EXPECT_FALSE(plugin->KeyDown('A'));
  EXPECT_TRUE(Opcodes().empty());
}

TEST_F(VSTOperations, TempoWheelPrivateValueAndPlaying) {
  Open();
  Skip();
  plugin->SetTempo(140);
  const ProbeCall tempo = probe.Dispatches(0x10000).back();
  // The call carries the length of a step in samples, rounded to a whole number, next to the tempo
  // itself.
  EXPECT_EQ(tempo.value, (intptr_t)Round(plugin->SamplesPerTick * plugin->TicksPerStep));
  EXPECT_EQ(tempo.opt, 140.0f);
  EXPECT_EQ(plugin->Settings.Tempo, 140.0);
  EXPECT_TRUE(plugin->TempoChanged);
  plugin->MouseWheel(-240);
  const ProbeCall wheel = probe.Dispatches(effVendorSpecific).back();
  EXPECT_EQ(wheel.index, MakeFourCC('s', 't', 'C', 'A'));
  EXPECT_EQ(wheel.value, MakeFourCC('W', 'h', 'e', 'e'));
  // A wheel notch counts 120 in Windows, so -240 arrives as -2 notches.
  EXPECT_EQ(wheel.opt, -2.0f);
  plugin->SendPrivateValue(5);
  const ProbeCall value = probe.Dispatches(effVendorSpecific).back();
  EXPECT_EQ(value.index, kVantelPrivateValueCode);
  EXPECT_EQ(value.value, 7);
  // Cleared by hand so that the next two calls can be told apart: stopping while already stopped
  // must not raise the flag, and starting must.
  plugin->TransportChanged = false;
  plugin->SetPlaying(false);
  EXPECT_FALSE(plugin->TransportChanged);
  plugin->SetPlaying(true);
  EXPECT_TRUE(plugin->TransportChanged);
  EXPECT_TRUE(plugin->Playing);
}

TEST_F(VSTOperations, ParametersResetFloatingPointAndLockWithoutEditor) {
  ProbeSetup s = TConfigProbe::Defaults();
  // The probe is told to change both floating-point control registers, so the comparisons with the
  // defaults below fail unless the host restores them after a call.
  s.alterX87 = 0x0C7F;
  s.alterMXCSR = 0x7F80;
  Open(s);
  EXPECT_EQ(plugin->GetParameter(0), 1.0f);
  EXPECT_EQ(X87ControlWord(), DefaultX87());
  EXPECT_EQ(Mxcsr(), DefaultMxcsr());
  // Drops the events of the opening, so the exact comparison below sees those of SetParameter
  // alone.
  host.events.clear();
  plugin->SetParameter(2, true, 0.5f, true);
  EXPECT_EQ(X87ControlWord(), DefaultX87());
  EXPECT_EQ(plugin->GetParameter(2), 0.5f);
  // The value is set between "lock 1" and "lock 0", and the automation is reported only once the
  // lock has been released.
  EXPECT_EQ(host.events, (std::vector<String>{"lock 1", "lock 0", "automated 2 0.5"}));
}

}  // namespace
