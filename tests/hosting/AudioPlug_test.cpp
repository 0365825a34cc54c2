// The plug-in host layer: the sorted string list, the shell list, the
// plug-in base's construction, options and host-side values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "hosting/AudioPlug.h"
#include "vcl/SysUtils.h"

namespace {

std::vector<String> Strings(const TStrings& L) {
  std::vector<String> v;
  for (Integer i = 0; i < L.Count(); ++i) v.push_back(L.Get(i));
  return v;
}

TEST(AbcStringlist, AddSortedAndFindSorted) {
  struct Case {
    const char* name;
    std::vector<String> start;
    bool caseInsensitive, storeUpper;
    TDuplicates duplicates;
    String add;
    Integer index;  // of AddSorted; -2: raises
    std::vector<String> after;
  } cases[] = {
      {"empty list", {}, false, false, dupIgnore, "m", 0, {"m"}},
      {"empty text", {"a"}, false, false, dupAccept, "", -1, {"a"}},
      {"before", {"b", "d"}, false, false, dupIgnore, "a", 0, {"a", "b", "d"}},
      {"between", {"b", "d"}, false, false, dupIgnore, "c", 1, {"b", "c", "d"}},
      {"after", {"b", "d"}, false, false, dupIgnore, "e", 2, {"b", "d", "e"}},
      {"ordinal: upper before lower", {"a"}, false, false, dupIgnore, "B", 0, {"B", "a"}},
      {"duplicate ignored", {"b", "d"}, false, false, dupIgnore, "d", -1, {"b", "d"}},
      {"duplicate accepted", {"b", "d"}, false, false, dupAccept, "b", 0, {"b", "b", "d"}},
      {"duplicate refused", {"b", "d"}, false, false, dupError, "d", -2, {"b", "d"}},
      {"case-insensitive duplicate", {"ALPHA"}, true, false, dupIgnore, "alpha", -1, {"ALPHA"}},
      {"case-insensitive, kept as given", {"Beta"}, true, false, dupIgnore, "alpha", 0, {"alpha", "Beta"}},
      {"stored upper-cased", {"BETA"}, true, true, dupIgnore, "gamma", 1, {"BETA", "GAMMA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAbcStringlist l;
    for (const String& s : c.start) l.Add(s);
    l.CaseInsensitive = c.caseInsensitive;
    l.StoreUpper = c.storeUpper;
    l.Duplicates = c.duplicates;
    if (c.index == -2) {
      try {
        l.AddSorted(c.add);
        ADD_FAILURE() << "no error";
      } catch (const EStringListError& e) {
        EXPECT_STREQ(e.what(), "An attempt was made to add a duplicate item to the list");
      }
    } else {
      EXPECT_EQ(l.AddSorted(c.add), c.index);
    }
    EXPECT_EQ(Strings(l), c.after);
    if (!c.add.empty()) {
      EXPECT_GE(l.FindSorted(c.add), 0);
    }
    EXPECT_EQ(l.FindSorted("zzz"), -1);
    EXPECT_EQ(l.FindSorted("0"), -1);  // below every entry
  }
}

TEST(AbcStringlist, StoreUpperConvertsPresentStrings) {
  TAbcStringlist l;
  l.Add("abc");
  l.Add("Def");
  l.SetStoreUpper(false);
  EXPECT_EQ(Strings(l), (std::vector<String>{"abc", "Def"}));
  l.SetStoreUpper(true);
  EXPECT_EQ(Strings(l), (std::vector<String>{"ABC", "DEF"}));
}

TEST(ShellPluginInfoList, NamesByLetterCase) {
  TShellPluginInfoList list;
  const Byte id[16] = {};
  TShellPluginInfo* a = list.AddOrUpdate("Alpha Verb", 0, 11, id, 2, 2);
  list.AddOrUpdate("beta", 0, 12, id, 0, 2);
  TShellPluginInfo* again = list.AddOrUpdate("ALPHA VERB", 4, 13, id, 1, 1);
  EXPECT_EQ(again, a);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items->Get(0), "ALPHA VERB");
  EXPECT_EQ(list.Items->Get(1), "BETA");
  EXPECT_EQ(list.Item(1)->Name, "beta");
  EXPECT_EQ(a->UniqueID, 13);
  EXPECT_EQ(a->Kind, 4);
  EXPECT_EQ(a->NumInputs, 1);
  EXPECT_EQ(list.IndexOf("Beta"), 1);
  EXPECT_EQ(list.Item(2), nullptr);
  EXPECT_EQ(list.Item(-1), nullptr);
  TShellPluginInfoList copy;
  copy.Assign(&list);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Item(0)->Name, "ALPHA VERB");
  EXPECT_NE(copy.Item(0), a);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Count(), 0);
}

class TRecordingHost : public TDummyHost {
 public:
  ~TRecordingHost() override { *destroyed = true; }
  Integer ShowMessage(const String& Text, Integer Flags) override {
    message = Text;
    flags = Flags;
    return 0;
  }
  void Lock(bool Locked) override { events.push_back(Locked ? "lock" : "unlock"); }
  bool* destroyed;
  String message;
  Integer flags = 0;
  std::vector<String> events;
};

class TMidiPlugin : public TBaseAudioPlugin {
 public:
  using TBaseAudioPlugin::TBaseAudioPlugin;
  void SendMidi(Integer Port, Integer Message, Integer DeltaFrames) override {
    static_cast<TRecordingHost*>(Host)->events.push_back(Format("midi %d %x %d", {Port, Message, DeltaFrames}));
  }
};

TEST(BaseAudioPlugin, OwnsOnlyItsOwnDummyHost) {
  {
    TBaseAudioPlugin p(nullptr, nullptr, nullptr);
    EXPECT_NE(dynamic_cast<TDummyHost*>(p.Host), nullptr);  // freed with p (the leak check sees it)
    EXPECT_EQ(p.DisplayName, "");
  }
  bool destroyed = false;
  auto* host = new TRecordingHost;
  host->destroyed = &destroyed;
  {
    TAudioPluginInfo info;
    InitAudioPluginInfo(info, "/x/Plug.dll", "Shown Name");
    TAudioPluginSettings settings{48000, 512, 120.0, 16, 4, 96};
    TBaseAudioPlugin p(host, &info, &settings);
    EXPECT_EQ(p.Host, host);
    EXPECT_EQ(p.DisplayName, "Shown Name");
    EXPECT_EQ(p.ProcessFlags, 512);
    EXPECT_EQ(p.Settings.BlockSize, 512);
    EXPECT_EQ(p.SamplesPerTick, 1.0);  // computed by the setters only
  }
  EXPECT_FALSE(destroyed);  // a given host, even a TDummyHost, stays
  delete host;
  EXPECT_TRUE(destroyed);
}

TEST(BaseAudioPlugin, Options) {
  TBaseAudioPlugin p(nullptr, nullptr, nullptr);
  Integer supported = 0, bits = 0;
  p.GetOptions(supported, bits);
  EXPECT_EQ(supported, -1);
  EXPECT_EQ(bits, 0x306);  // options 1, 2, 8 and 9
  p.SetOptions(0, -1);
  p.GetOptions(supported, bits);
  EXPECT_EQ(bits, 0x306);
  p.SetOptions(0x402, 0x400);  // option 1 off, option 10 on
  p.GetOptions(supported, bits);
  EXPECT_EQ(supported, -1);
  EXPECT_EQ(bits, 0x704);
  EXPECT_FALSE(p.CanAutomate(0));  // the host agrees, option 1 is off
  EXPECT_FALSE(p.GetOption(11));
  EXPECT_FALSE(p.GetOption(-1));
}

TEST(BaseAudioPlugin, SamplesPerTickNeverDividesByZero) {
  TAudioPluginSettings s{44100, 512, 120.0, 16, 4, 96};
  TBaseAudioPlugin p(nullptr, nullptr, &s);
  p.SetTimeSignature(s);
  EXPECT_EQ(p.TicksPerStep, 24.0);
  EXPECT_DOUBLE_EQ(p.SamplesPerTick, 44100 * 15.0 / (120.0 * 24.0));
  const Double before = p.SamplesPerTick;
  p.SetTempo(0);
  EXPECT_EQ(p.SamplesPerTick, before);
  TAudioPluginSettings noBeat{0, 0, 0, 16, 0, 96};
  p.SetTimeSignature(noBeat);
  EXPECT_EQ(p.TicksPerStep, 24.0);
  EXPECT_EQ(p.Settings.StepsPerBeat, 0);
  p.SetTempo(60);
  EXPECT_DOUBLE_EQ(p.SamplesPerTick, 44100 * 15.0 / (60.0 * 24.0));
  TAudioPluginSettings noTicks{0, 0, 0, 16, 4, 0};
  p.SetTimeSignature(noTicks);
  EXPECT_EQ(p.TicksPerStep, 0.0);
  EXPECT_TRUE(std::isfinite(p.SamplesPerTick));
}

TEST(BaseAudioPlugin, TransportJumpStaysUntilReported) {
  TBaseAudioPlugin p(nullptr, nullptr, nullptr);
  p.SetSongPosition(100, true);
  p.SetSongPosition(200, false);
  EXPECT_EQ(p.SongPosition, 200);
  EXPECT_TRUE(p.TransportJumped);
}

TEST(BaseAudioPlugin, CrashNoticeAndNotesGoToTheHost) {
  bool destroyed = false;
  TRecordingHost host;
  host.destroyed = &destroyed;
  TMidiPlugin p(&host, nullptr, nullptr);
  p.ShowCrashNotice("Error|The plug-in failed");
  EXPECT_EQ(host.message,
            "Error|The plug-in failed\r\nYou are advised to restart Tarnwell.\r\nDon't save your song now, or make "
            "sure you have a backup!");
  EXPECT_EQ(host.flags, 48);
  p.NoteOn(100, 60.3f, 1, 0, 7);
  p.NoteOff(64, 130.0f, 0, 0, 0);
  p.NoteOn(1, -3.0f, 0, 0, 0);
  EXPECT_EQ(host.events, (std::vector<String>{"lock", "midi 0 643C91 7", "unlock", "lock", "midi 0 407F80 0",
                                              "unlock", "lock", "midi 0 10090 0", "unlock"}));
}

}  // namespace
