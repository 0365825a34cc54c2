// The denoise tool on a frame with a sample, hosting the recording double of
// the denoiser library from a shared-library folder of its own (its
// spectrum background runs on the thread bank).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_IPP.h"
#include "audio/support/SoxSignals.h"
#include "editor/MEDenoiseTool.h"
#include "editor/METoolLauncher.h"
#include "editor/MEUndo.h"
#include "platform/support/Watchdog.h"
#include "probes/NoiseMendProbe.h"
#include "support/ToolDialog.h"
#include "ui/support/DialogDriver.h"
#include "ui/support/Golden.h"
#include "ui/support/Rasteriser.h"

namespace {
// Handle has to stay the first member: the three lookups below read it in their initialisers, and
// members are initialised in declaration order. If the library does not load, the pointers stay
// null, and SetUp tests them before a test body can call one. A library file that the same process
// opens twice is one loaded image, so these functions see the state that the tool's own calls
// leave behind.
struct TProbe {
  void* Handle = dlopen(ORBIT_NM_PROBE_DIR "NoiseMend.so", RTLD_NOW);
  NMProbeConfigureProc Configure = Handle ? (NMProbeConfigureProc)dlsym(Handle, "NMProbeConfigure") : nullptr;
  NMProbeEventsProc EventsProc = Handle ? (NMProbeEventsProc)dlsym(Handle, "NMProbeEvents") : nullptr;
  NMProbeSentProc SentProc = Handle ? (NMProbeSentProc)dlsym(Handle, "NMProbeSent") : nullptr;
  ~TProbe() {
    if (Handle) dlclose(Handle);
  }
  // The result is a copy, so a later Configure or further calls into the library cannot change a
  // list that is still being compared. With a count of 0 the range is empty and the pointer is not
  // read.
  std::vector<NMProbeEvent> Events() const {
    int32_t n = 0;
    const NMProbeEvent* e = EventsProc(&n);
    return std::vector<NMProbeEvent>(e, e + n);
  }
  // The profile values that the tool handed over, copied out in the same way.
  std::vector<float> Sent() const {
    int32_t n = 0;
    const float* v = SentProc(&n);
    return std::vector<float>(v, v + n);
  }
};

// "p4=1" for a parameter, "v1972502528" / "v1972502530:4*" for a request
// (value, pointer), "m0" / "m1" for the switches of a reset.
std::vector<std::string> Trace(const std::vector<NMProbeEvent>& Events, bool Params) {
  std::vector<std::string> r;
  for (const NMProbeEvent& e : Events) {
    if (e.kind == NMProbeSetParam) {
      // std::to_string prints six decimals, so 0.3 becomes 0.300000 and its first five characters
      // are 0.300. The six-decimal rounding comes first, which turns a float's 0.69999999 into
      // 0.700 and not 0.699.
      if (Params) r.push_back("p" + std::to_string(e.index) + "=" + std::to_string(e.param).substr(0, 5));
    } else if (!Params) {
      // A zero value is left out of the text and a non-null pointer adds the star: index
      // 1972502530 with value 4 and a pointer reads v1972502530:4*.
      if (e.kind == NMProbeMains) r.push_back("m" + std::to_string(e.value));
      else r.push_back("v" + std::to_string(e.index) + (e.value ? ":" + std::to_string(e.value) : "") + (e.pointer ? "*" : ""));
    }
  }
  return r;
}

// Tests change Setup or NoiseProfile first and then call Open, which hands Setup to the probe and
// builds the form on the frame E. gtest builds a new fixture for each test, so Setup starts from
// its defaults again, while NoiseProfile and the folders are globals that SetUp and TearDown have
// to reset.
struct Denoise : ToolDialog {
  Watchdog Dog{"denoise tool", 120};
  TProbe Probe;
  // Filled by position, so the order must follow NMProbeSetup. The defaults are four bands and a
  // profile value of -60, which is why the tests use profiles of four values.
  NMProbeSetup Setup{0, 0, 4, 0, -60.0f};
  std::unique_ptr<TWAVSample> S;
  String SavedEngine, SavedHost;
  // Message boxes shown so far, oldest first, as caption, bar, text.
  std::vector<String> Boxes;
  void SetUp() override {
    ToolDialog::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
    // function pointer.
    ASSERT_TRUE(Probe.Configure && Probe.EventsProc && Probe.SentProc);
    BindIPP();
    // These folders are globals that outlive the test, so their values are taken before the
    // clearing below and put back by TearDown.
    SavedEngine = EngineFolder;
    SavedHost = HostFolder;
    EngineFolder.clear();
    HostFolder.clear();
    SharedDllFolder = ORBIT_NM_PROBE_DIR;
    // Answers IDOK at once, so code that reports an error runs on without waiting for a user, and
    // the tests can read the message afterwards.
    MessageBoxHook = [this](const String& Text, const String& Caption, Integer) {
      Boxes.push_back(Caption + "|" + Text);
      return IDOK;
    };
    // The profile outlives the form that acquired it. Without this a test could start with bands
    // left by the one before.
    NoiseProfile.clear();
    S = Ramp(2, sfFloat32, 3000);
    E->SetSample(S.get());
  }
  void TearDown() override {
    // The frame was given a raw pointer to S, which the fixture owns, so it is detached before the
    // fixture and S are destroyed.
    E->SetSample(nullptr);
    NoiseProfile.clear();
    EngineFolder = SavedEngine;
    HostFolder = SavedHost;
    ToolDialog::TearDown();
  }
  // A sine in spite of the name: 0.01 radians per frame at 44100 Hz is about 70 Hz, with a peak of
  // 0.5. The channels lie one radian apart, so swapped or merged channels would not compare equal.
  static std::unique_ptr<TWAVSample> Ramp(Integer Channels, Byte Format, Integer Frames) {
    auto R = std::make_unique<TWAVSample>(Channels, Format, Frames, true);
    R->SampleRate = 44100;
    for (Integer i = 0; i < Frames; ++i)
      for (Integer c = 0; c < Channels; ++c) R->SetValue(i, c, Single(std::sin(0.01 * i + c) * 0.5));
    return R;
  }
  std::unique_ptr<TMEDenoiseToolForm> Open() {
    // Setup must be in force before the form opens the library, so a test that changes a field
    // does so before calling Open or calls Configure again itself.
    Probe.Configure(&Setup);
    auto F = std::make_unique<TMEDenoiseToolForm>(nullptr);
    F->Setup(E);
    Probe.Configure(&Setup);  // the records of the opening dropped
    return F;
  }
  static void Flat(TMEQMap& M, double Level) {
    // Points and point indexes are cleared together, so no index is left referring to a removed
    // point. Equal levels at both ends of the axis give a constant curve. Level 0.5 means no
    // shift, 1 means +24 dB and 0 means -24 dB.
    M.ClearPoints();
    M.ClearPointIndexes();
    M.InsertPoint(0, Level, 0);
    M.InsertPoint(1, Level, 0);
    M.Recalculate();
  }
  String LastUndo() const {
    // Index 0 is the newest step, and a null result means there is none.
    const TUndoItem* U = E->GetUndoItem(0);
    return U ? U->Caption : String("(none)");
  }
  static bool Same(const TWAVSample& A, const TWAVSample& B) {
    // Values are compared exactly, without a tolerance. Sample rate and format are not looked at,
    // so a converted sample with equal values counts as the same.
    if (A.Length != B.Length || A.Channels != B.Channels) return false;
    for (Integer i = 0; i < A.Length; ++i)
      for (Integer c = 0; c < A.Channels; ++c)
        if (A.GetValue(i, c) != B.GetValue(i, c)) return false;
    return true;
  }
};
}  // namespace

// ---- parameters and requests -------------------------------------------------------------

TEST_F(Denoise, ParametersAreSetInTheirOrderWithTheControlsValues) {
  // Four values match the probe's four bands. A profile of another length would be emptied when
  // the form opens.
  NoiseProfile.assign(4, -60.0f);
  auto F = Open();
  // Wheel positions are thousandths, so 300 arrives as p0=0.300. The clip sensitivity runs the
  // other way: 200 arrives as p2=0.800, which is 1 - 0.2. The unticked click box gives p7=0.
  // Between the cases p5 follows mode 1 and p9 follows the preview flag.
  F->DenThresWheel->SetValue(300);
  F->DenAmtWheel->SetValue(700);
  F->ClipSensWheel->SetValue(200);
  F->ClickSensWheel->SetValue(400);
  F->UseClipBox->SetChecked(true);
  F->UseClickBox->SetChecked(false);
  F->NoiseOnlyBox->SetChecked(true);
  struct TCase {
    Integer Mode;
    bool Preview;
    std::vector<std::string> Params;
  } Cases[] = {
      {0, false, {"p4=1.000", "p0=0.300", "p1=0.700", "p6=1.000", "p2=0.800", "p7=0.000", "p3=0.400", "p5=0.000",
                  "p8=1.000", "p9=0.000"}},
      {1, false, {"p4=1.000", "p0=0.300", "p1=0.700", "p6=1.000", "p2=0.800", "p7=0.000", "p3=0.400", "p5=1.000",
                  "p8=1.000", "p9=0.000"}},
      {0, true, {"p4=1.000", "p0=0.300", "p1=0.700", "p6=1.000", "p2=0.800", "p7=0.000", "p3=0.400", "p5=0.000",
                 "p8=1.000", "p9=1.000"}},
  };
  for (const TCase& C : Cases) {
    // Configuring again drops the records of the previous case, so the trace holds the calls of
    // one Process.
    Probe.Configure(&Setup);
    TWAVSample Copy(S.get(), true);
    EXPECT_TRUE(F->Process(&Copy, 0, 999, C.Mode, C.Preview));
    EXPECT_EQ(Trace(Probe.Events(), true), C.Params) << C.Mode << C.Preview;
  }
}

TEST_F(Denoise, PrivateRequestsAndResetsBetweenThem) {
  NoiseProfile.assign(4, -60.0f);
  {
    // Opening: the two preparing requests, then the band count.
    Probe.Configure(&Setup);
    TMEDenoiseToolForm F(nullptr);
    F.Setup(E);
    const std::vector<std::string> Want = {"v1887012166", "v1972568064", "v1972502528"};
    std::vector<std::string> Got;
    // The opening may also switch the plugin off and on. Those entries are filtered out, and what
    // is fixed here is the order of the requests.
    for (const auto& t : Trace(Probe.Events(), false))
      if (t[0] == 'v') Got.push_back(t);
    EXPECT_EQ(Got, Want);
  }
  auto F = Open();
  TWAVSample Copy(S.get(), true);
  ASSERT_TRUE(F->Process(&Copy, 0, 999, 0, false));
  // Mode 0 resets, asks for the band count, sends the four stored values and resets again, so the
  // profile is in place before the second reset.
  EXPECT_EQ(Trace(Probe.Events(), false),
            (std::vector<std::string>{"m0", "m1", "v1972502528", "v1972502530:4*", "m0", "m1"}));
  Probe.Configure(&Setup);
  ASSERT_TRUE(F->Process(&Copy, 0, 999, 1, false));
  // Mode 1 sends no profile. Both resets come first, and the band count and the four values are
  // fetched at the end.
  EXPECT_EQ(Trace(Probe.Events(), false),
            (std::vector<std::string>{"m0", "m1", "m0", "m1", "v1972502528", "v1972502529:4*"}));
}

// ---- profiles ----------------------------------------------------------------------------

TEST_F(Denoise, SentProfileIsTheStoredOneShiftedByTheCurve) {
  struct TCase {
    double Level;
    float Shift;
  } Cases[] = {{0.5, 0}, {1.0, 24}, {0.0, -24}};
  // Four different values, so that bands sent in the wrong order would show.
  NoiseProfile = {-60, -50, -40, -30};
  auto F = Open();
  for (const TCase& C : Cases) {
    // A flat curve shifts the bands equally: at level 1.0 the stored -60 is sent as -36, at 0.0 as
    // -84. NoiseProfile itself must keep its values, since the comparison reads it again in each
    // case.
    Flat(*F->Map, C.Level);
    Probe.Configure(&Setup);
    TWAVSample Copy(S.get(), true);
    ASSERT_TRUE(F->Process(&Copy, 0, 99, 0, false));
    const std::vector<float> Sent = Probe.Sent();
    ASSERT_EQ(Sent.size(), 4u) << C.Level;
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(Sent[i], NoiseProfile[i] + C.Shift, 1e-4) << C.Level << " " << i;
  }
}

TEST_F(Denoise, BandCountMismatchAtOpeningEmptiesTheStoredProfile) {
  // Three values against the probe's four bands.
  NoiseProfile.assign(3, -60.0f);
  auto F = Open();
  EXPECT_TRUE(NoiseProfile.empty());
  // Without a profile the denoiser cannot run, acquiring can.
  EXPECT_FALSE(F->OkBtn->Enabled());
  EXPECT_FALSE(F->PrevBtn->Enabled());
  EXPECT_TRUE(F->FootPrintBtn->Enabled());
  // Unticking the denoiser removes the need for a profile, so OK becomes available although none
  // is stored.
  F->UseDenBox->SetDownAndClick(false, true);
  EXPECT_TRUE(F->OkBtn->Enabled());
}

TEST_F(Denoise, AcquiringStoresTheFetchedProfile) {
  // The value that the probe reports for its bands, chosen to differ from the default of -60.
  Setup.profileValue = -72.5f;
  auto F = Open();
  TWAVSample Copy(S.get(), true);
  ASSERT_TRUE(F->Process(&Copy, 0, 999, 1, false));
  EXPECT_EQ(NoiseProfile, std::vector<Single>(4, -72.5f));
  // Acquiring runs the audio through the plugin but must not write the result back.
  EXPECT_TRUE(Same(Copy, *S));
}

// ---- latency alignment -------------------------------------------------------------------

TEST_F(Denoise, DelayedOutputIsAlignedBackToFirst) {
  NoiseProfile.assign(4, -60.0f);
  // The ranges are inclusive. With a delay of 300 they cover a long range, one of 100 frames that
  // is shorter than the delay, and the last 100 frames, where no audio follows to push the delayed
  // part out. A latency of -50 must give the same result as none.
  struct TCase {
    int32_t Latency;
    Integer First, Last;
  } Cases[] = {{300, 200, 2199}, {300, 200, 299}, {300, 2900, 2999}, {-50, 100, 1099}, {0, 0, 2999}};
  for (const TCase& C : Cases) {
    Setup.latency = C.Latency;
    auto F = Open();
    auto In = Ramp(2, sfFloat32, 3000);
    TWAVSample Out(In.get(), true);
    // Frames outside the range are marked: nothing may write there.
    for (Integer i = 0; i < Out.Length; ++i)
      if (i < C.First || i > C.Last) {
        // The sine stays within 0.5, so 9 cannot be mistaken for audio. It also shows that the
        // frames around the range do not leak into it.
        Out.SetValue(i, 0, 9);
        Out.SetValue(i, 1, 9);
      }
    TWAVSample Before(&Out, true);
    ASSERT_TRUE(F->Process(&Out, C.First, C.Last, 0, false)) << C.Latency;
    for (Integer i = 0; i < Out.Length; ++i)
      for (Integer c = 0; c < 2; ++c) {
        // The probe passes audio through unchanged, so after the shift by the latency the range
        // must equal the input exactly, and the marked frames must still hold 9.
        const Single Want = i < C.First || i > C.Last ? Before.GetValue(i, c) : In->GetValue(i, c);
        ASSERT_EQ(Out.GetValue(i, c), Want) << C.Latency << " " << C.First << " frame " << i << " ch " << c;
      }
  }
  EXPECT_TRUE(Boxes.empty());
}

// ---- undo --------------------------------------------------------------------------------

TEST_F(Denoise, CancelledApplyChangesNothingAndStoresNoUndoStep) {
  NoiseProfile.assign(4, -60.0f);
  auto F = Open();
  const Integer Steps = E->UndoCount();
  TWAVSample Before(S.get(), true);
  F->Apply(false, false, 0);
  EXPECT_EQ(E->UndoCount(), Steps);
  EXPECT_TRUE(Same(*S, Before));
  // No parameter was set either, so Apply returned before it reached the plugin. The records of
  // the opening do not disturb this, because Open drops them.
  EXPECT_TRUE(Trace(Probe.Events(), true).empty());
}

TEST_F(Denoise, AcquiringOnSixteenBitDataConvertsUnderAnUndoStep) {
  struct TCase {
    Byte Format;
    bool Step;
  } Cases[] = {{sfInt16, true}, {sfFloat32, false}};
  for (const TCase& C : Cases) {
    auto Sample = Ramp(2, C.Format, 2000);
    E->SetSample(Sample.get());
    auto F = Open();
    const Integer Steps = E->UndoCount();
    // Acquiring leaves float audio as it is and needs no undo step. Sixteen-bit data is changed to
    // float for good, which is an edit the user must be able to take back.
    F->Apply(true, true, 1);
    EXPECT_EQ(Sample->SampleFormat, sfFloat32);
    EXPECT_EQ(E->UndoCount(), Steps + (C.Step ? 1 : 0)) << int(C.Format);
    if (C.Step) {
      EXPECT_EQ(LastUndo(), "acquire noise profile");
    }
    EXPECT_EQ(NoiseProfile.size(), 4u);
    // The form goes first and the frame then returns to S, because Sample is destroyed at the end
    // of this pass.
    F.reset();
    E->SetSample(S.get());
  }
}

// ---- failures ----------------------------------------------------------------------------

TEST_F(Denoise, MissingOrInvalidLibraryGivesTheMessagesAndDoesNothing) {
  NoiseProfile.assign(4, -60.0f);
  struct TCase {
    const char* Folder;
    int32_t WrongMagic;
    const char* Message;
  } Cases[] = {{ORBIT_NM_MISSING_DIR, 0, "Failed opening NoiseMend plugin."},
               {ORBIT_NM_PROBE_DIR, 1, "Failed opening NoiseMend plugin - not valid."}};
  for (const TCase& C : Cases) {
    SharedDllFolder = C.Folder;
    Setup.wrongMagic = C.WrongMagic;
    Boxes.clear();
    auto F = Open();
    // Exactly one box, with the same text as caption and as message.
    EXPECT_EQ(Boxes, std::vector<String>{String(C.Message) + "|" + C.Message});
    EXPECT_EQ(F->Plugin, nullptr);
    EXPECT_FALSE(F->OkBtn->Enabled());
    EXPECT_FALSE(F->PrevBtn->Enabled());
    EXPECT_FALSE(F->FootPrintBtn->Enabled());
    // With a null Plugin, both modes of Apply and the acquire button must return without touching
    // audio, undo list or profile. The profile survives the opening too, as there is no band count
    // to compare it with.
    const Integer Steps = E->UndoCount();
    TWAVSample Before(S.get(), true);
    F->Apply(true, true, 0);
    F->Apply(true, true, 1);
    F->FootPrintBtnClick(nullptr);
    EXPECT_EQ(E->UndoCount(), Steps);
    EXPECT_TRUE(Same(*S, Before));
    EXPECT_EQ(NoiseProfile.size(), 4u);
  }
}

TEST_F(Denoise, LyingOrFailingPluginLeavesTheAudio) {
  NoiseProfile.assign(4, -60.0f);
  // A throw inside the processing.
  Setup.throwInProcess = 1;
  {
    auto F = Open();
    TWAVSample Before(S.get(), true);
    // Works on S itself and not on a copy, so the comparison below shows that a throw halfway
    // leaves no partly written range.
    EXPECT_FALSE(F->Process(S.get(), 0, 2999, 0, false));
    EXPECT_TRUE(Same(*S, Before));
    EXPECT_EQ(Boxes, std::vector<String>{"Error|probe process"});
  }
  // A band count out of range is no profile: nothing fetched.
  Setup.throwInProcess = 0;
  // About a thousand million bands. Taken at its word, this count would size the profile buffer.
  Setup.bandCount = intptr_t(1) << 30;
  {
    auto F = Open();
    EXPECT_TRUE(NoiseProfile.empty());
    TWAVSample Copy(S.get(), true);
    // Acquiring still reports success, but it must not ask the plugin to fill a buffer.
    ASSERT_TRUE(F->Process(&Copy, 0, 999, 1, false));
    EXPECT_TRUE(NoiseProfile.empty());
    // The first eleven characters are the letter and the ten digits, so a fetch is caught whatever
    // value or pointer follows.
    for (const auto& t : Trace(Probe.Events(), false)) EXPECT_NE(t.substr(0, 11), "v1972502529") << t;
  }
  // A latency carrying the end past the frame range.
  Setup.bandCount = 4;
  // This is 2147483632, only 15 below the largest 32-bit integer, so adding it to the end frame
  // 2999 would overflow.
  Setup.latency = 0x7FFFFFF0;
  {
    NoiseProfile.assign(4, -60.0f);
    auto F = Open();
    // The message of the first block is still in the list and would spoil the count.
    Boxes.clear();
    TWAVSample Before(S.get(), true);
    EXPECT_FALSE(F->Process(S.get(), 0, 2999, 0, false));
    EXPECT_TRUE(Same(*S, Before));
    ASSERT_EQ(Boxes.size(), 1u);
    // rfind from position 0 is a test for the beginning. The rest of the text is left open.
    EXPECT_EQ(Boxes[0].rfind("Error|", 0), 0u) << Boxes[0];
  }
}

// ---- the frame's entries -----------------------------------------------------------------

TEST_F(Denoise, FrameEntriesRunTheToolAndProfileOnlyShowsNothing) {
  RegisterMEToolOpeners();
  ASSERT_TRUE(HasMEToolOpener(MEDenoiseToolClass));
  Setup.profileValue = -65;
  Probe.Configure(&Setup);
  E->OpenDenoise(true);
  // Acquiring through the frame shows no dialog, so Drive is not asked.
  EXPECT_EQ(Runs, 0);
  EXPECT_EQ(NoiseProfile, std::vector<Single>(4, -65.0f));

  Setup.latency = 100;
  Probe.Configure(&Setup);
  const Integer Steps = E->UndoCount();
  // Stands in for the user while the dialog is open. If OK is not available it cancels, and the
  // missing undo step then fails the test.
  Drive = [](TMEBaseModalForm* Form) {
    auto* F = dynamic_cast<TMEDenoiseToolForm*>(Form);
    return F && F->OkBtn->Enabled() ? Integer(mrOk) : Integer(mrCancel);
  };
  E->OpenDenoise(false);
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(E->UndoCount(), Steps + 1);
  EXPECT_EQ(LastUndo(), "clean up (denoise)");
  // The acquire button closes with 2: the frame's apply after it does nothing.
  Drive = [](TMEBaseModalForm* Form) {
    auto* F = dynamic_cast<TMEDenoiseToolForm*>(Form);
    if (F) F->FootPrintBtnClick(nullptr);
    return Integer(F ? F->ModalResult() : mrCancel);
  };
  E->OpenDenoise(false);
  EXPECT_EQ(E->UndoCount(), Steps + 1);

  SharedDllFolder = ORBIT_NM_MISSING_DIR;
  Boxes.clear();
  TWAVSample Before(S.get(), true);
  E->OpenDenoise(true);
  E->OpenDenoise(false);
  // Both entries report the failure once, hence two equal messages.
  EXPECT_EQ(Boxes, (std::vector<String>(2, "Failed opening NoiseMend plugin.|Failed opening NoiseMend plugin.")));
  EXPECT_EQ(E->UndoCount(), Steps + 1);
  EXPECT_TRUE(Same(*S, Before));
}

TEST_F(Denoise, HintTexts) {
  auto F = Open();
  struct TCase {
    Integer Axis;
    double Value;
    const char* Text;
  } Cases[] = {{1, 0.5, "Profile: -60.00dB  EQ: 0.00dB"}, {1, 1.0, "Profile: 0.00dB  EQ: 24.00dB"},
               {1, 0.0, "Profile: -120.00dB  EQ: -24.00dB"}, {0, 0.0, "DC"}, {0, 1.0, "Above Nyquist"}};
  for (const TCase& C : Cases) {
    String T;
    F->GetValueHint(nullptr, C.Value, C.Axis, T);
    EXPECT_EQ(T, C.Text) << C.Axis << " " << C.Value;
  }
}

// ---- the background ----------------------------------------------------------------------

TEST_F(Denoise, BackgroundShowsTheProfileOrAsksForOne) {
  // Green over the grey spectrum: green well above red.
  auto IsGreen = [](uint32_t P) { return Integer((P >> 8) & 0xFF) > Integer((P >> 16) & 0xFF) + 0x30; };
  // 256 bands on both sides, so the stored profile is kept by the opening.
  Setup.bandCount = 256;
  NoiseProfile.assign(256, -60.0f);
  auto F = Open();
  Flat(*F->Map, 0.5);
  F->DrawBackground();
  TDIB& B = *F->Background;
  ASSERT_GT(B.Width, 100);
  ASSERT_GT(B.Height, 60);
  // -60 dB lies at mid-height: a green span there, none far above or below.
  const Integer Mid = B.Height / 2;
  Integer Columns = 0;
  for (Integer x = 0; x < B.Width; ++x) {
    bool Near = false;
    // Four rows around the middle allow for rounding and line thickness. Twelve rows away there
    // must be no green.
    for (Integer y = Mid - 2; y <= Mid + 1; ++y) Near |= IsGreen(B.ReadPixel(x, y));
    Columns += Near;
    EXPECT_FALSE(IsGreen(B.ReadPixel(x, Mid - 12))) << x;
    EXPECT_FALSE(IsGreen(B.ReadPixel(x, Mid + 12))) << x;
  }
  // Two columns may stay without the line, for its ends at the borders.
  EXPECT_GE(Columns, B.Width - 2);
  std::unique_ptr<TDIB> WithProfile(TDIB::CreateSized(B.Width, B.Height, 32, true));
  // B refers to the form's own bitmap, which the next DrawBackground paints over, so the first
  // picture is copied for the contact sheet.
  B.CopyRectTo(WithProfile.get(), 0, 0, TRect{0, 0, B.Width, B.Height});

  NoiseProfile.clear();
  F->DrawBackground();
  // The text's pixels.
  Integer Text = 0;
  for (Integer y = 0; y < B.Height; ++y)
    for (Integer x = 0; x < B.Width; ++x) Text += IsGreen(B.ReadPixel(x, y));
  // Nothing but the text asking for a profile is green now. The count shows that something was
  // drawn, not what it says.
  EXPECT_GT(Text, 20);
  SaveContactSheet("denoise", "background", {{"-60 dB profile", WithProfile.get()}, {"no profile", &B}}, 1);
}

TEST_F(Denoise, BackgroundStripsFillTheMiddleRow) {
  TDIB D(64, 41, 32, true);
  D.FillRect(TRect{0, 0, 64, 41}, 0xFF101010, 256);
  DrawEQStrips(&D, 5, 0xFF404040, 144);
  const uint32_t P = D.ReadPixel(30, 20) & 0xFF;
  // Row 20 is the middle of 41. Blending 0x40 over 0x10 with weight 144 of 256 gives 16 + 48 *
  // 0.5625 = 43, while row 19 keeps the background.
  EXPECT_NEAR(double(P), 0x10 + (0x40 - 0x10) * 144.0 / 256, 1.0);
  EXPECT_EQ(D.ReadPixel(30, 19) & 0xFFFFFF, 0x101010u);
}

// ---- handlers ----------------------------------------------------------------------------

TEST_F(Denoise, WheelsTickTheirStageAndShowTheirHints) {
  NoiseProfile.assign(4, -60.0f);
  auto F = Open();
  F->UseDenBox->SetDownAndClick(false, true);
  struct TCase {
    TVectorSlider* Wheel;
    Integer Value;
    TVectorCheckBox* Box;
    const char* Hint;
  } Cases[] = {{F->DenThresWheel, 750, F->UseDenBox, "3.00dB  1.41"},
               {F->DenAmtWheel, 1000, F->UseDenBox, "40.0"},
               {F->ClipSensWheel, 0, F->UseClipBox, "-9.00dB  0.35"},
               {F->ClickSensWheel, 500, F->UseClickBox, "5.5"}};
  for (const TCase& C : Cases) {
    R.Hints.clear();
    // Unticked first, so a tick seen afterwards must come from the wheel. The second argument of
    // SetValueEx makes the change notify the form.
    C.Box->SetChecked(false);
    C.Wheel->SetValueEx(C.Value, true);
    EXPECT_TRUE(C.Box->Checked()) << C.Wheel->GetName();
    ASSERT_FALSE(R.Hints.empty()) << C.Wheel->GetName();
    // In the dB hints the second number is the same gain as a factor: 10^(3/20) is 1.41 and
    // 10^(-9/20) is 0.35.
    EXPECT_EQ(R.Hints.back(), C.Hint) << C.Wheel->GetName();
  }
  // Reset: the defaults, the denoiser alone.
  F->NoiseOnlyBox->SetChecked(true);
  F->ResetBtnClick(nullptr);
  EXPECT_EQ(F->DenThresWheel->Value, 500);
  EXPECT_EQ(F->DenAmtWheel->Value, 500);
  EXPECT_EQ(F->ClipSensWheel->Value, 900);
  EXPECT_EQ(F->ClickSensWheel->Value, 250);
  EXPECT_TRUE(F->UseDenBox->Checked());
  EXPECT_FALSE(F->UseClipBox->Checked() || F->UseClickBox->Checked() || F->NoiseOnlyBox->Checked());
  EXPECT_TRUE(F->ClipPanel->GetShowDisabled());
  EXPECT_FALSE(F->DenPanel->GetShowDisabled());
  F->UseDenBox->SetDownAndClick(false, true);
  // Hearing only the noise needs the denoiser, so ticking this box ticks the other one again.
  F->NoiseOnlyBox->SetDownAndClick(true, true);
  EXPECT_TRUE(F->UseDenBox->Checked());
}

TEST_F(Denoise, ControlsAreKeptExceptTheScale) {
  NoiseProfile.assign(4, -60.0f);
  {
    auto F = Open();
    F->DenThresWheel->SetValue(123);
    F->ClickSensWheel->SetValue(777);
    F->UseClickBox->SetChecked(true);
    F->ScaleWheel->SetValue(200);
    // The form is destroyed at the end of this block, so what the second form shows was kept
    // outside it. The scale wheel is the exception and starts at 0.
    F->SetModalResult(mrOk);
  }
  auto F = Open();
  EXPECT_EQ(F->DenThresWheel->Value, 123);
  EXPECT_EQ(F->ClickSensWheel->Value, 777);
  EXPECT_TRUE(F->UseClickBox->Checked());
  EXPECT_EQ(F->ScaleWheel->Value, 0);
}

// ---- with the denoiser library -----------------------------------------------------------

namespace {
// Least-squares split of Channel over [First, Last) into the amplitude of a
// tone of Hz and the mean square of the rest.
void SplitTone(const TWAVSample& S, Integer Channel, Integer First, Integer Last, double Hz, double& Amp,
               double& Rest) {
  // Correlating with cosine and sine gives the tone's amplitude whatever its phase, exactly so if
  // the range holds whole periods. A tone of amplitude A has the mean square A * A / 2, so 0.25
  // takes 0.03125 from the total and the remainder is noise. Last must be greater than First, as N
  // divides.
  double C = 0, Q = 0, All = 0;
  for (Integer i = First; i < Last; ++i) {
    const double w = 2 * M_PI * Hz * i / S.SampleRate, v = S.GetValue(i, Channel);
    C += v * std::cos(w);
    Q += v * std::sin(w);
    All += v * v;
  }
  const double N = Last - First;
  Amp = 2 * std::hypot(C, Q) / N;
  Rest = All / N - Amp * Amp / 2;
}
}  // namespace

TEST_F(Denoise, AcquiredProfileCleansASineInNoise) {
  if (!HaveSox()) GTEST_SKIP() << "no sox";
  SharedDllFolder = ORBIT_BIN_DIR "/";
  constexpr Integer Rate = 44100;
  std::vector<float> Noise = SoxSynth(Rate, "synth 4 whitenoise");
  const std::vector<float> Tone = SoxSynth(Rate, "synth 4 sine 1000 vol 0.25");
  ASSERT_EQ(Noise.size(), size_t(4 * Rate));
  ASSERT_EQ(Tone.size(), Noise.size());
  double e = 0;
  for (float v : Noise) e += double(v) * v;
  // Scales the noise to an RMS of 0.01, about -40 dB, whatever level the generator produced.
  const float k = float(0.01 / std::sqrt(e / double(Noise.size())));
  auto In = std::make_unique<TWAVSample>(2, sfFloat32, 4 * Rate, true);
  In->SampleRate = Rate;
  for (Integer i = 0; i < In->Length; ++i)
    for (Integer c = 0; c < 2; ++c)
      In->SetValue(i, c, Noise[size_t(i)] * k + (i >= 2 * Rate ? Tone[size_t(i)] : 0.0f));
  E->SetSample(In.get());
  RegisterMEToolOpeners();
  // Acquired from the first second (noise only), then the last two seconds cleaned.
  E->SetSelection(E->FramesToTime(0), E->FramesToTime(Rate));
  E->OpenDenoise(true);
  ASSERT_FALSE(NoiseProfile.empty());
  TWAVSample Before(In.get(), true);
  E->SetSelection(E->FramesToTime(2 * Rate), E->FramesToTime(4 * Rate));
  Drive = [](TMEBaseModalForm*) { return Integer(mrOk); };
  E->OpenDenoise(false);
  EXPECT_TRUE(Boxes.empty());
  // Frames 110250 to 154350 are one second, half a second inside the cleaned range at both ends,
  // so transitions at its edges do not count.
  const Integer First = 5 * Rate / 2, Last = 7 * Rate / 2;  // 1000 whole periods
  for (Integer c = 0; c < 2; ++c) {
    double AmpIn, RestIn, AmpOut, RestOut;
    SplitTone(Before, c, First, Last, 1000, AmpIn, RestIn);
    SplitTone(*In, c, First, Last, 1000, AmpOut, RestOut);
    // The noise has to fall by at least 10 dB, while the tone below may change by 1 dB at most.
    // Silencing everything would therefore fail.
    EXPECT_LE(10 * std::log10(RestOut), 10 * std::log10(RestIn) - 10) << c;
    EXPECT_NEAR(20 * std::log10(AmpOut / AmpIn), 0.0, 1.0) << c;
  }
  // The noise before the selection is left alone.
  for (Integer i = 0; i < 2 * Rate; i += 101) ASSERT_EQ(In->GetValue(i, 0), Before.GetValue(i, 0)) << i;
  // In is destroyed when the test ends, before TearDown runs, so the frame must let go of it here.
  E->SetSample(S.get());
}

TEST_F(Denoise, ThePicture) {
  if (!HaveRasteriser()) GTEST_SKIP() << "no rasteriser";
  NoiseProfile.assign(4, -60.0f);
  RegisterMEToolOpeners();
  Probe.Configure(&Setup);
  Integer Width = 0;
  // The picture is taken inside the callback, while the dialog is shown. If it never opened, Width
  // would stay 0 and fail the check below.
  Drive = [&](TMEBaseModalForm* Form) {
    auto Pic = PictureOfShownForm(Form);
    Width = Pic->Width;
    SaveContactSheet("denoise", "dialog", {{"denoise dialog", Pic.get()}}, 1);
    return Integer(mrCancel);
  };
  E->OpenDenoise(false);
  EXPECT_EQ(Width, 584);
}
