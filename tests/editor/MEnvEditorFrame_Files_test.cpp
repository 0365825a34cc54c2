// The audio file commands: loading every format, the failed load, the save
// formats by name and filter, region files, the view's picture, and the
// drops of state, audio and MIDI files.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <turbojpeg.h>

#include <cmath>
#include <memory>

#include "../audio/support/LoaderFixtures.h"
#include "../ui/support/FavDialogTestEnv.h"
#include "audio/SmpLoader_MP3.h"
#include "audio/SmpLoader_Ogg.h"
#include "audio/SmpLoader_WavPack.h"
#include "audio/WAVWriter.h"
#include "editor/MEMP3Options.h"
#include "editor/METoolLauncher.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "support/FrameWithMap.h"
#include "support/ScratchTmpDir.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "display/Headless.h"
#include "vcl/Forms.h"
#include "win/WinDragDrop.h"
#include "win/WinShellDialogs.h"

namespace {
namespace fs = std::filesystem;
using ByteVec = std::vector<uint8_t>;

// Little-endian bytes written by hand.
struct TLe {
  ByteVec B;
  // Takes exactly four bytes of S and no terminator, so a shorter id needs its padding blank, as
  // in "cue ".
  TLe& Id(const char* S) {
    B.insert(B.end(), S, S + 4);
    return *this;
  }
  // The low byte goes first: 36 becomes 36, 0, 0, 0. Returning *this lets a whole chunk be written
  // as one chain.
  TLe& U32(uint32_t V) {
    for (int i = 0; i < 4; ++i) B.push_back(uint8_t(V >> (8 * i)));
    return *this;
  }
};

// The colour of a pixel of a 24- or 32-bit surface.
uint32_t Rgb(TDIB* D, Integer X, Integer Y) {
  // Only the first three bytes of a pixel are read, which is why both depths work; a fourth byte
  // never enters a comparison. Byte 0 lands in the lowest bits.
  const uint8_t* p = D->GetPixelAddress(X, Y);
  return p[0] | p[1] << 8 | uint32_t(p[2]) << 16;
}

// The bytes of the first chunk Id of a RIFF image (id and size included); empty when none.
ByteVec Chunk(const ByteVec& File, const char* Id) {
  // The walk starts behind the 12 bytes of "RIFF", size and form type, and stops when no full
  // 8-byte chunk header is left.
  for (size_t p = 12; p + 8 <= File.size();) {
    const uint32_t n = File[p + 4] | File[p + 5] << 8 | File[p + 6] << 16 | uint32_t(File[p + 7]) << 24;
    // A size that runs past the end of the file is cut to the bytes that are there.
    if (std::memcmp(&File[p], Id, 4) == 0) return ByteVec(File.begin() + long(p), File.begin() + long(std::min(File.size(), p + 8 + n)));
    // RIFF pads chunks to an even length and does not count the pad byte: a chunk of size 5 moves
    // p on by 14.
    p += 8 + n + (n & 1);
  }
  return {};
}

// An editor frame with a map, to which a test can attach a sample. It scripts the file dialogs,
// records the message boxes instead of showing them and keeps its files under Dir. With no sample
// attached a drop goes to the curve, with one it goes to the sample.
struct Files : FrameWithMap {
  TScratchTmpDir Tmp;  // the frame's undo files
  std::unique_ptr<TWAVSample> S;
  std::vector<std::unique_ptr<TWAVSample>> Old;  // the frame may still point at its last sample
  std::vector<String> Boxes;  // every message box

  void SetUp() override {
    // The folder is replaced when it is empty or does not begin with the build's own binary
    // folder.
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    InitQuickFonts();
    FancyAnimations = 0;  // the scrollers jump: no animation timer
    FrameWithMap::SetUp();
    // The hook answers OK at once, so no box waits for a user. Boxes gets each text, Errors only
    // those captioned "Error", so a test can tell the two kinds apart.
    MessageBoxHook = [this](const String& Text, const String& Caption, Integer) {
      Boxes.push_back(Text);
      if (Caption == "Error") Errors.push_back(Text);
      return IDOK;
    };
    // The desktop's bin lies under XDG_DATA_HOME. Pointing that into the test's folder keeps
    // recycled files out of the user's own bin.
    const fs::path Trash = Dir / "data";
    fs::create_directories(Trash);
    setenv("XDG_DATA_HOME", Trash.c_str(), 1);
  }
  void TearDown() override {
    // The frame lets go of the sample while it still exists; S and Old are destroyed only with the
    // fixture, after TearDown.
    E->SetSample(nullptr);
    FrameWithMap::TearDown();
    unsetenv("XDG_DATA_HOME");
    // Tests register openers that capture their local variables by reference. Putting the standard
    // ones back keeps such an opener from being called after its test has ended.
    RegisterMEToolOpeners();
    FancyAnimations = 1;
  }
  // A stereo float sample of Frames frames at 44.1 kHz, attached.
  void Attach(Integer Frames) {
    if (S) Old.push_back(std::move(S));
    S = std::make_unique<TWAVSample>(2, sfFloat32, Frames, true);
    S->SampleRate = 44100;
    // The channels carry different signals, so a value read from channel 1 cannot be mistaken for
    // one of channel 0. With Frames at 0 the loop does nothing and the sample is empty.
    for (Integer i = 0; i < Frames; ++i) {
      S->SetValue(i, 0, Single(0.5 * std::sin(i / 7.0)));
      S->SetValue(i, 1, Single(0.25 * std::cos(i / 5.0)));
    }
    E->SetSample(S.get());
  }
  // A short mono 16-bit file of Frames frames.
  String WAVFile(const String& Name, Integer Frames) {
    // Mono on purpose of contrast with Attach's stereo: the channel count afterwards tells a
    // replaced sample (1) from an appended one (2).
    TWAVSample W(1, sfInt16, Frames, true);
    W.SampleRate = 44100;
    for (Integer i = 0; i < Frames; ++i) W.SetValue(i, 0, Single(0.5 * std::sin(i / 3.0)));
    const String P = (Dir / Name).string();
    SaveWAVFile(&W, P);
    return P;
  }
  String Garbage(const String& Name) {
    // Sixty-four equal bytes hold no valid header, while the name keeps its audio extension. The
    // file is thus offered to a loader and fails there.
    const String P = (Dir / Name).string();
    WriteFile(P, ByteVec(64, 0x5A));
    return P;
  }
  static std::function<void(TDialogRun&)> Name(const fs::path& P, UINT Type = 0) {
    // P and Type are captured by value because the step runs later, inside the dialog. The type
    // index counts from 1; 0 leaves the filter as the dialog opened with it. The name is set last,
    // after folder and filter.
    return [P, Type](TDialogRun& Run) {
      Run.MoveTo(P.parent_path().string());
      if (Type) Run.SetTypeIndex(Type);
      Run.SetFileName(P.filename().string());
    };
  }
  static void Accept(TDialogRun& Run) { Run.Accept(); }
  // Enter, one move and (when it is taken) the drop of File at P.
  Integer Drop(const String& File, TShiftState Shift = {}, Integer Effect = DROPEFFECT_COPY, TPoint P = {1, 1}) {
    // The file list has to be filled before the enter handler looks at it. The handlers change
    // Effect in place: 0 after the move means the file is refused, the drop handler is then not
    // called, and 0 is what the caller gets.
    E->DropFileTarget->Files->Clear();
    E->DropFileTarget->Files->Add(File);
    E->DropFileTargetEnter(nullptr, Shift, P, Effect);
    E->DropFileTargetGetDropEffect(nullptr, Shift, P, Effect);
    if (Effect) E->DropFileTargetDrop(nullptr, Shift, P, Effect);
    return Effect;
  }
  String UndoCaption() {
    String U, B;
    E->GetUndoCaptions(U, B);
    return U;
  }
};

// ---- loading --------------------------------------------------------------------------------

TEST_F(Files, EveryFormatLoads) {
  Attach(100);
  TWAVSample Src(1, sfInt16, 4410, true);
  Src.SampleRate = 44100;
  const String Wav = WAVFile("take.wav", 4410);
  // One channel, two frames, 16 bits, 8000 Hz: the four data bytes are exactly those two frames.
  TBeBytes Aiff;
  Aiff.chunk("COMM", AiffComm(1, 2, 16, 8000)).chunk("SSND", AiffSsnd({0, 1, 0, 2}));
  WriteFile(Dir / "x.aif", AiffImage("AIFF", Aiff));
  // One writer makes both Ogg and FLAC, told apart by its last argument (0 and 1). These are
  // ASSERTs because the loop below needs the files.
  ASSERT_EQ(SaveOggFile(&Src, (Dir / "x.ogg").string(), 0, 0.5f, 0), 0);
  ASSERT_EQ(SaveOggFile(&Src, (Dir / "x.flac").string(), 16, 0.5f, 1), 0);
  ASSERT_EQ(SaveMP3File(&Src, (Dir / "x.mp3").string(), 128, nullptr), mp3OK);
  SaveWavPackFile(&Src, (Dir / "x.wv").string(), 0);
  for (const String& F : {Wav, (Dir / "x.aif").string(), (Dir / "x.ogg").string(), (Dir / "x.flac").string(),
                          (Dir / "x.mp3").string(), (Dir / "x.wv").string()}) {
    SCOPED_TRACE(F);
    // The flag is set before each load, so finding it clear afterwards shows that the load cleared
    // it.
    E->SetSampleModified(true);
    EXPECT_TRUE(E->LoadFile(F));
    EXPECT_GT(S->Length, 0);
    EXPECT_EQ(S->FileName, F);
    EXPECT_FALSE(E->SampleModified());
    // The caption takes the name without folder and extension: "Undo load take" for take.wav.
    EXPECT_EQ(UndoCaption(), "Undo load " + ExtractNameNoExt(F));
    // Zero open brackets means the load closed each undo group it opened; a group left open would
    // swallow later edits.
    EXPECT_EQ(E->OpenBrackets(), 0);
  }
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(Files, AFailedLoadEmptiesTheSampleAndOneUndoRestoresIt) {
  Attach(3000);
  // One value deep in the second channel stands for the whole audio. It is compared exactly, so
  // undo has to bring back the same floats and not a converted copy.
  const Single Before = S->GetValue(1234, 1);
  EXPECT_FALSE(E->LoadFile(Garbage("bad.wav")));
  EXPECT_TRUE(S->IsEmpty());
  // An ASSERT, since back() on an empty list is undefined.
  ASSERT_FALSE(R.Hints.empty());
  EXPECT_EQ(R.Hints.back(), "Error while loading the file.");
  E->Undo();
  ASSERT_EQ(S->Length, 3000);
  EXPECT_EQ(S->GetValue(1234, 1), Before);
}

TEST_F(Files, WithoutAudioUndoALargeSampleOutlivesAFailedLoad) {
  Attach(2200000);  // 17.6 MB of stereo float
  E->NoAudioUndoMenu->Checked = true;
  E->NoAudioUndoMenuClick(E->NoAudioUndoMenu);
  // Guards the premise: the item must really have switched audio undo off for this sample, or the
  // checks below would follow the same path as the test above.
  ASSERT_TRUE(E->AudioUndoDropsHistory());
  EXPECT_FALSE(E->LoadFile(Garbage("bad.wav")));
  // Here undo could not bring the audio back, so a failed load must leave the sample as it was
  // instead of emptying it.
  EXPECT_EQ(S->Length, 2200000);
  EXPECT_EQ(R.Hints.back(), "Error while loading the file.");
  // A good file still replaces it.
  EXPECT_TRUE(E->LoadFile(WAVFile("good.wav", 777)));
  EXPECT_EQ(S->Length, 777);
  EXPECT_EQ(S->Channels, 1);
}

TEST_F(Files, TheEmptySamplesPressOpensTheLoadDialog) {
  // Zero frames make the sample empty, which is what turns a press on the view into a load
  // command.
  Attach(0);
  const String File = WAVFile("first.wav", 500);
  TDialogRun Seen;
  {
    // The steps must be in place before the press, because the dialog runs inside that call and
    // the load is done when it returns.
    RunSteps Steps({[&](TDialogRun& Run) {
      Seen.FileTypes = Run.FileTypes;
      Seen.FileTypeIndex = Run.FileTypeIndex;
      Name(fs::path(File))(Run);
      Run.Accept();
    }});
    E->EnvVisualMouseDown(E->EnvVisual, mbLeft, {}, 10, 10);
  }
  ASSERT_EQ(Seen.FileTypes.size(), 8u);
  // The index counts from 1, so 8 selects FileTypes[7], the entry that joins all the audio
  // extensions.
  EXPECT_EQ(Seen.FileTypeIndex, 8u);
  EXPECT_EQ(Seen.FileTypes[7].Spec, "*.wav;*.aif;*.aiff;*.snd;*.wv;*.mp3;*.ogg;*.flac;*.rx2;*.rex;*.rcy");
  EXPECT_EQ(S->Length, 500);
  // The folder of the accepted file is remembered, with a closing slash.
  EXPECT_EQ(EditorKindFolder(0), Dir.string() + "/");
}

// ---- saving ---------------------------------------------------------------------------------

TEST_F(Files, TheProposedNameIsFree) {
  Attach(100);
  // The proposal swaps the extension for .wav. As take.wav and take_1.wav both exist, counting
  // goes on to take_2.wav.
  S->FileName = (Dir / "take.aif").string();
  WriteFile(Dir / "take.wav", {1});
  WriteFile(Dir / "take_1.wav", {1});
  std::string Proposed;
  {
    RunSteps Steps({[&](TDialogRun& Run) {
      Proposed = Run.FileName;
      // Cancelling ends the export after the name has been noted.
      Run.Cancel();
    }});
    E->ExportWAV24(true);
  }
  EXPECT_EQ(Proposed, "take_2.wav");
}

TEST_F(Files, TheTypedExtensionWinsOverTheFilter) {
  Attach(4410);
  std::vector<Integer> Modes;
  // Plays the part of the options dialog: it notes the mode, fills a real form from the frame and
  // reports it as accepted. F lives on the stack, so OnAccepted has to finish with it before the
  // opener returns.
  RegisterMEToolOpener(MEMP3OptionsClass, [&](TMEnvEditor* Ed, const TMEToolRequest& Q) {
    Modes.push_back(Q.Mode);
    TMEMP3OptionsForm F(nullptr);
    F.Setup(Ed);
    Q.OnAccepted(&F);
    return true;
  });
  // A ".wav" name under the MP3 filter: the dialog takes the WAV entry for it.
  const fs::path Wav = Dir / "b.wav";
  {
    RunSteps Steps({Name(Wav, 4), Accept});
    E->SaveSampleAs(1);
  }
  // Chunk keeps the 8 bytes of id and size, so index 8 is the low byte of the format tag, where 3
  // means IEEE float. at() throws if the chunk is missing.
  EXPECT_EQ(Chunk(ReadFile(Wav), "fmt ").at(8), 3) << "the sample's own float format";
  // No call of the opener shows that the MP3 filter did not decide the format.
  EXPECT_TRUE(Modes.empty());
  // Under the compressed entry it is a compressed WAV: with no format
  // chooser the choice is cancelled and nothing is written.
  const fs::path Packed = Dir / "d.wav";
  {
    RunSteps Steps({Name(Packed, 2), Accept});
    E->SaveSampleAs(1);
  }
  EXPECT_FALSE(fs::exists(Packed));
  // A ".mp3" name under the WAV filter is an MP3 file.
  const fs::path Mp3 = Dir / "a.mp3";
  {
    RunSteps Steps({Name(Mp3, 1), Accept});
    E->SaveSampleAs(1);
  }
  // Exactly one call over the three saves so far: only the .mp3 name asked for MP3 options.
  ASSERT_EQ(Modes.size(), 1u);
  const ByteVec B = ReadFile(Mp3);
  ASSERT_GT(B.size(), 3u);
  // The file opens with an ID3v2 tag, ahead of the first audio frame.
  EXPECT_EQ(std::string(B.begin(), B.begin() + 3), "ID3");
  EXPECT_NE(S->FileName, Mp3.string()) << "only a plain WAV save renames the sample";
  // The plain WAV renames it and clears the modified flag.
  const fs::path Plain = Dir / "c.wav";
  // Set by hand, so that the check below sees the save clear it.
  E->SetSampleModified(true);
  {
    RunSteps Steps({Name(Plain, 1), Accept});
    E->SaveSampleAs(1);
  }
  const ByteVec P = ReadFile(Plain);
  ASSERT_GT(P.size(), 4u);
  EXPECT_EQ(std::string(P.begin(), P.begin() + 4), "RIFF");
  EXPECT_EQ(S->FileName, Plain.string());
  EXPECT_FALSE(E->SampleModified());
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(Files, AFormatWithoutItsOptionsSaysSoAndWritesNothing) {
  Attach(100);
  // A null opener takes the options dialog away. Ogg, FLAC and WavPack all depend on this one
  // class.
  RegisterMEToolOpener(MEOggOptionsClass, nullptr);
  for (const char* N : {"x.ogg", "x.flac", "x.wv"}) {
    SCOPED_TRACE(N);
    // Emptied in each pass, so the count of 1 belongs to the current format alone.
    Boxes.clear();
    {
      RunSteps Steps({Name(Dir / N, 1), Accept});
      E->SaveSampleAs(1);
    }
    EXPECT_FALSE(fs::exists(Dir / N));
    EXPECT_EQ(Boxes.size(), 1u);
  }
}

TEST_F(Files, AFailingSaveKeepsTheOldFile) {
  Attach(20000);
  const fs::path Out = Dir / "keep.wav";
  const ByteVec Kept(100, 7);
  WriteFile(Out, Kept);
  // A write past the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
  // it lets the write fail with an error that the save can report.
  const auto OldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit Was{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Was), 0);
  rlimit Small = Was;
  // 20000 stereo float frames need 160000 bytes, far more than 4096, so the write is certain to
  // fail. Only the soft limit is lowered, which lets the process raise it again.
  Small.rlim_cur = 4096;
  {
    // Accepting an existing name raises the overwrite question. The limit is set while that
    // question waits, so it is in force for the writing that follows the answer and not for the
    // setup.
    RunSteps Steps({Name(Out, 1), [&](TDialogRun& Run) {
                      Run.Accept();
                      ASSERT_TRUE(Run.QuestionPending());
                      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
                      Run.Answer(true);
                    }});
    E->SaveSampleAs(1);
  }
  // The limit goes back before the signal handler. The other way round, a long write in between
  // could end the process.
  setrlimit(RLIMIT_FSIZE, &Was);
  signal(SIGXFSZ, OldHandler);
  // Overwriting was agreed to, yet all 100 old bytes must still be there after the failure.
  EXPECT_EQ(ReadFile(Out), Kept);
  EXPECT_EQ(Boxes, std::vector<String>{"Failed saving."});
  EXPECT_NE(S->FileName, Out.string());
}

TEST_F(Files, RegionFilesForTheSampler) {
  Attach(1000);
  S->Regions.clear();
  S->AddRegion("Kick", 0, 399);
  // The name holds a path step. The slash must become "_", giving "Base - .._x.wav" inside Sub;
  // the check for x.wav in Dir shows that nothing was written one folder up.
  S->AddRegion("../x", 400, 999);
  // Both trigger notes differ from the root note 60 set below, so the root in each file shows
  // where it came from.
  S->Regions[0].TriggerNote = 36;
  S->Regions[1].TriggerNote = 38;
  // The sample's loop must not reach the sampler files: their smpl chunk is expected to list no
  // loops.
  S->Loop.Start = 10;
  S->Loop.End = 300;
  S->RootNote = 60;
  const fs::path Sub = Dir / "out";
  fs::create_directories(Sub);
  {
    RunSteps Steps({Name(Sub / "Base.wav"), Accept});
    E->ExportRegions(true);
  }
  std::vector<std::string> Made;
  for (const auto& F : fs::directory_iterator(Sub)) Made.push_back(F.path().filename().string());
  // A directory iterator gives no fixed order. Sorted, "." comes before "K".
  std::sort(Made.begin(), Made.end());
  EXPECT_EQ(Made, (std::vector<std::string>{"Base - .._x.wav", "Base - Kick.wav"}));
  EXPECT_FALSE(fs::exists(Dir / "x.wav"));
  // Each file gets its region's note as root, but the sample keeps its own.
  EXPECT_EQ(S->RootNote, 60);
  const struct {
    const char* File;
    uint32_t Note;
  } Cases[] = {{"Base - Kick.wav", 36}, {"Base - .._x.wav", 38}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    // Nine 32-bit fields follow the size, hence 36. The period is 1,000,000,000 / 44100 = 22675.7,
    // rounded to 22676 ns.
    const ByteVec B = ReadFile(Sub / C.File);
    // smpl: manufacturer, product, period (ns), root, fraction, SMPTE format and offset, no loops, no data.
    const ByteVec Want = TLe().Id("smpl").U32(36).U32(0).U32(0).U32(22676).U32(C.Note).U32(0).U32(0).U32(0).U32(0).U32(0).B;
    EXPECT_EQ(Chunk(B, "smpl"), Want);
    for (const char* Id : {"cue ", "rgn ", "strc"}) EXPECT_TRUE(Chunk(B, Id).empty()) << Id;
    const ByteVec List = Chunk(B, "LIST");
    // A LIST chunk may hold other things, so only the "adtl" kind is checked. Twelve bytes are id,
    // size and list type, that is, a list without entries.
    if (List.size() >= 12 && std::string(List.begin() + 8, List.begin() + 12) == "adtl") {
      EXPECT_EQ(List.size(), 12u) << "no region labels";
    }
  }
  // Region ends are inclusive: 0 to 399 is 400 frames and 400 to 999 is 600. The 200 extra frames
  // take 8 bytes each, two floats, and the equal headers cancel out.
  EXPECT_EQ(ReadFile(Sub / "Base - .._x.wav").size() - ReadFile(Sub / "Base - Kick.wav").size(), 200u * 8);
  EXPECT_EQ(R.Hints.back(), "Saved.");
  // For common use the regions of each file are written.
  {
    RunSteps Steps({Name(Sub / "All.wav"), Accept});
    E->ExportRegions(false);
  }
  EXPECT_FALSE(Chunk(ReadFile(Sub / "All - Kick.wav"), "smpl").empty());
}

// ---- the shown view: its picture and the hints of a drag over it ------------------------------------------------------------------------

struct Shown : Files {
  static constexpr Integer W = 300, H = 120;
  void SetUp() override {
    Files::SetUp();
    Attach(30000);
    S->FileName = (Dir / "tone.wav").string();
    // The frame is 40 wider and 60 higher than the view, which leaves points that are inside the
    // frame but outside the view.
    E->SetBounds(0, 0, W + 40, H + 60);
    E->EnvVisual->SetBounds(0, 0, W, H);
    E->MarginLeft = E->MarginTop = E->MarginRight = E->MarginBottom = 0;
    // Bounds and margins were set directly, so the time window and the level mapping are brought
    // up to date before a test relies on them.
    E->TimeScrollerChange(E->TimeScroller);
    E->UpdateLevelMapping();
  }
  // The frame's client point over frame Frame of the view, row Y.
  TPoint At(Integer Frame, Integer Y) {
    // The way goes from frame number to time, to a pixel of the view, to the screen and back into
    // the frame, because the drop handlers take the frame's coordinates and not the view's.
    const TPoint V{Integer(E->TimeToPixel(E->FramesToTime(Frame))), Y};
    return E->ScreenToClient(E->EnvVisual->ClientToScreen(V));
  }
  std::unique_ptr<TDIB> PaintedView() {
    std::unique_ptr<TDIB> D(TDIB::CreateSized(W, H, 32, true));
    // Opaque black lies under the control, so pixels it leaves alone have a known value.
    D->FillRect(TRect{0, 0, W, H}, 0xFF000000, 256);
    PaintControlToDIB(E->EnvVisual, D.get(), 0, 0);
    return D;
  }
};

TEST_F(Shown, ThePNGIsTheViewOverItsDescription) {
  const fs::path Out = Dir / "view.png";
  std::string Proposed;
  {
    RunSteps Steps({[&](TDialogRun& Run) {
                      Proposed = Run.FileName;
                      Name(Out, 1)(Run);
                    },
                    Accept});
    E->SaveDisplayMenuClick(nullptr);
  }
  // The proposal is the sample's own name, tone.wav, with the picture's extension.
  EXPECT_EQ(Proposed, "tone.png");
  TDIB P;
  P.LoadPNGFile(Out.string());
  ASSERT_EQ(P.Width, W);
  // The picture is the view with a strip of 18 rows below it for the description.
  ASSERT_EQ(P.Height, H + 18);
  fs::create_directories(ORBIT_GOLDEN_OUT_DIR);
  // The copy is made before the pixels are compared, and an earlier run's copy is replaced.
  fs::copy_file(Out, fs::path(ORBIT_GOLDEN_OUT_DIR) / "display-export.png", fs::copy_options::overwrite_existing);
  const auto V = PaintedView();
  // PNG loses nothing, so not one pixel of the view may differ. The strip is only required to have
  // some lit pixels, more than 50 of its 5400, which does not tie the test to the exact text.
  Integer Differ = 0, Lit = 0;
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) Differ += ((Rgb(&P, x, y) ^ Rgb(V.get(), x, y)) & 0xFFFFFF) != 0;
  for (Integer y = H; y < H + 18; ++y)
    for (Integer x = 0; x < W; ++x) Lit += Rgb(&P, x, y) != 0;
  EXPECT_EQ(Differ, 0);
  EXPECT_GT(Lit, 50) << "the description in the strip";
  EXPECT_EQ(Rgb(&P, 1, H + 9), 0u) << "the text starts 3 pixels in";
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(Shown, TheJPEGLoadsBack) {
  const fs::path Out = Dir / "view.jpg";
  {
    RunSteps Steps({Name(Out, 2), Accept});
    E->SaveDisplayMenuClick(nullptr);
  }
  const ByteVec B = ReadFile(Out);
  ASSERT_GT(B.size(), 100u);
  // Decoded with TurboJPEG directly, so the exported bytes are judged apart from the program's own
  // picture code.
  tjhandle T = tjInitDecompress();
  int w = 0, h = 0, sub = 0, space = 0;
  EXPECT_EQ(tjDecompressHeader3(T, B.data(), (unsigned long)B.size(), &w, &h, &sub, &space), 0);
  // Four bytes per pixel for TJPF_BGRX, whose first three bytes come in the order Rgb packs them;
  // channel c is therefore the same colour on both sides.
  std::vector<uint8_t> Px(size_t(w) * h * 4);
  EXPECT_EQ(tjDecompress2(T, B.data(), (unsigned long)B.size(), Px.data(), w, w * 4, h, TJPF_BGRX, 0), 0);
  tjDestroy(T);
  EXPECT_EQ(w, W);
  EXPECT_EQ(h, H + 18);
  // Close to the painted view.
  const auto V = PaintedView();
  // JPEG is lossy, so the mean difference per colour byte is measured over 300 * 120 * 3 = 108000
  // values and may stay just under 8 of 255.
  double Err = 0;
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x)
      for (int c = 0; c < 3; ++c)
        Err += std::abs(int(Px[(size_t(y) * w + x) * 4 + c]) - int((Rgb(V.get(), x, y) >> (8 * c)) & 0xFF));
  EXPECT_LT(Err / (W * H * 3), 8.0);
}

TEST_F(Shown, AFailedExportSaysSo) {
  const fs::path Out = Dir / "missing" / "view.png";
  {
    RunSteps Steps({[&](TDialogRun& Run) {
                      // The dialog stays in a folder that exists and gets the full path as a name.
                      // Name() would have tried to move it into the missing folder.
                      Run.MoveTo(Dir.string());
                      Run.SetFileName(Out.string());
                    },
                    Accept});
    E->SaveDisplayMenuClick(nullptr);
  }
  EXPECT_EQ(Boxes, std::vector<String>{"Failed saving."});
}

TEST_F(Shown, TheDragHintsAndTargetRegions) {
  S->Regions.clear();
  S->AddRegion("Kick", 10000, 19999);
  const String F = WAVFile("tail.wav", 100);
  String Display;
  S->GetDisplayName(Display);
  E->DropFileTarget->Files->Clear();
  E->DropFileTarget->Files->Add(F);
  Integer Effect = DROPEFFECT_COPY;
  // Entered once only; the cases below are moves of one and the same drag and depend on their
  // order, as the last one leaves the region the second one entered.
  E->DropFileTargetEnter(nullptr, {}, At(15000, 20), Effect);
  const struct {
    const char* Name;
    TShiftState Shift;
    Integer Frame;
    std::string Hint;
    // The index of the region to be replaced; INT_MAX stands for none.
    Integer Target;
  } Cases[] = {
      {"shift appends", {ssShift}, 15000, "Append tail to " + Display, INT_MAX},
      {"ctrl over a region", {ssCtrl}, 15000, "Replace Kick by tail", 0},
      {"out of it again", {ssCtrl}, 2000, "Replace " + Display + " by tail", INT_MAX},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The handler may change Effect, so each move starts again from a copy.
    Effect = DROPEFFECT_COPY;
    E->DropFileTargetGetDropEffect(nullptr, C.Shift, At(C.Frame, 20), Effect);
    EXPECT_EQ(Effect, DROPEFFECT_COPY);
    ASSERT_FALSE(R.Hints.empty());
    EXPECT_EQ(R.Hints.back(), C.Hint);
    EXPECT_EQ(E->DropRegion(), C.Target);
    Integer First = 0, Last = 0;
    // Over a region the drag selects exactly that region, 10000 to 19999, and on leaving it the
    // selection is gone again.
    EXPECT_EQ(E->GetSelectionRange(First, Last), C.Target == 0);
    if (C.Target == 0) {
      EXPECT_EQ(First, 10000);
      EXPECT_EQ(Last, 19999);
    }
  }
  // Outside the view no hint changes.
  R.Hints.clear();
  // Row 160 is below the 120 rows of the view but within the 180 of the frame.
  E->DropFileTargetGetDropEffect(nullptr, {}, At(0, H + 40), Effect);
  EXPECT_TRUE(R.Hints.empty());
}

// ---- drops ------------------------------------------------------------------------------------

// Written by hand: format 0, one track, 96 ticks per beat; notes on 60 at
// beat 0 and 72 at beat 1 on channel 1, one on channel 2 and a note-on of
// velocity 0 (both ignored).
const ByteVec MidiBytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                         'M', 'T', 'r', 'k', 0, 0, 0, 24,
                         0x00, 0x90, 60, 100, 0x60, 0x90, 72, 100, 0x00, 0x80, 60, 0,
                         0x60, 0x91, 64, 100, 0x00, 0x90, 48, 0, 0x00, 0xFF, 0x2F, 0x00};

TEST_F(Files, AStateFileDropsIntoTheCurve) {
  TMMap Other;
  ThreePoints(Other);
  // The changed level sets this state off from the plain three points, so the comparison can only
  // hold if the file was really read.
  Other.Points[1].Level = 0.875f;
  const fs::path F = Dir / "state.fnv";
  ASSERT_EQ(Other.LoadOrSaveFile(F.string(), true), esOk);
  EXPECT_EQ(Drop(F.string()), DROPEFFECT_COPY);
  EXPECT_EQ(Bytes(Map), Bytes(Other));
  EXPECT_EQ(UndoCaption(), "Undo load state");
  // A refused one changes nothing and says so.
  const auto Before = Bytes(Map);
  // A refused file must not leave an undo step that undoes nothing.
  const Integer Undo = E->UndoCount();
  WriteFile(Dir / "bad.fnv", {9, 9, 9});
  Drop((Dir / "bad.fnv").string());
  EXPECT_EQ(Bytes(Map), Before);
  EXPECT_EQ(E->UndoCount(), Undo);
  EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(Files, AnAudioFileOnTheCurveGivesItsLevelEnvelope) {
  const auto Before = Bytes(Map);
  // No sample is attached, so the audio is analysed into the curve instead of being loaded.
  EXPECT_EQ(Drop(WAVFile("level.wav", 44100)), DROPEFFECT_COPY);
  EXPECT_NE(Bytes(Map), Before);
  EXPECT_EQ(UndoCaption(), "Undo analyze audio file");
}

TEST_F(Files, ShiftAppendsWithAMarkerAtTheJoin) {
  Attach(1000);
  S->Regions.clear();
  const String F = WAVFile("tail.wav", 300);
  EXPECT_EQ(Drop(F, TShiftState{ssShift}), DROPEFFECT_COPY);
  // 1000 frames plus the 300 of the file. The mono file is fitted to the sample, which stays
  // stereo.
  ASSERT_EQ(S->Length, 1300);
  EXPECT_EQ(S->Channels, 2);
  ASSERT_EQ(S->RegionCount(), 1);
  // The marker sits on the first appended frame and is named after the file; the selection covers
  // the new part, 1000 to 1299 inclusive.
  EXPECT_EQ(S->Regions[0].Start, 1000);
  EXPECT_TRUE(S->Regions[0].IsMarker());
  String N;
  S->GetRegionName(0, N);
  EXPECT_EQ(N, "tail");
  Integer First = 0, Last = 0;
  EXPECT_TRUE(E->GetSelectionRange(First, Last));
  EXPECT_EQ(First, 1000);
  EXPECT_EQ(Last, 1299);
  EXPECT_EQ(UndoCaption(), "Undo Append tail");
  EXPECT_EQ(E->OpenBrackets(), 0);
}

TEST_F(Files, AMovedFileGoesToTheBinOnlyWhenTaken) {
  Integer Accepting = -1;  // the drum stretch dialog: -1 missing, 0 cancelled, 1 accepted
  std::vector<String> Stretched;
  const struct {
    const char* Name;
    bool Good, Shift, Select;
    Integer Stretch;
    bool Recycled;
  } Cases[] = {
      {"load", true, false, false, -1, true},       {"failed load", false, false, false, -1, false},
      {"append", true, true, false, -1, true},      {"failed append", false, true, false, -1, false},
      {"stretch", true, false, true, 1, true},      {"cancelled stretch", true, false, true, 0, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh sample in each pass, since the drop before may have replaced or lengthened the last
    // one.
    Attach(800);
    Accepting = C.Stretch;
    if (C.Stretch >= 0)
      RegisterMEToolOpener(MEDrumStretchToolClass, [&](TMEnvEditor*, const TMEToolRequest& Q) {
        // The request is noted before the answer, so the cancelled stretch counts too, which makes
        // two at the end.
        if (Q.Mode == 2) Stretched.push_back(Q.FileName);
        return Accepting == 1;
      });
    else RegisterMEToolOpener(MEDrumStretchToolClass, nullptr);
    // A selection is what turns the drop into a stretch request.
    if (C.Select) E->SetSelection(E->FramesToTime(100), E->FramesToTime(200));
    const String F = C.Good ? WAVFile("moved.wav", 100) : Garbage("moved.wav");
    Drop(F, C.Shift ? TShiftState{ssShift} : TShiftState{}, DROPEFFECT_MOVE);
    // A move may remove the source only once its content has been taken; a failed load or append,
    // or a cancelled stretch, leaves it in place.
    EXPECT_EQ(!fs::exists(F), C.Recycled);
    // Whatever the outcome, no region stays marked as the drop's target.
    EXPECT_EQ(E->DropRegion(), INT_MAX);
  }
  EXPECT_EQ(Stretched.size(), 2u);
}

TEST_F(Files, WhatCannotBeTakenGetsNoEffect) {
  const String Wav = WAVFile("a.wav", 10), Mid = (Dir / "a.mid").string(), Fnv = (Dir / "a.fnv").string(),
               Txt = (Dir / "a.txt").string();
  // This score is valid, so its refusal comes from the kind of envelope and not from its content.
  WriteFile(Mid, MidiBytes);
  WriteFile(Fnv, {0});
  WriteFile(Txt, {0});
  const auto Before = Bytes(Map);
  EXPECT_EQ(Drop(Txt), 0);
  EXPECT_EQ(Drop(Mid), 0) << "a map takes no score";
  // Three states are tried in turn: a map alone, nothing at all, and then a map together with a
  // sample.
  E->SetEnvelope(nullptr);
  EXPECT_EQ(Drop(Wav), 0) << "neither an envelope nor a sample";
  E->SetEnvelope(&Map);
  Attach(100);
  EXPECT_EQ(Drop(Fnv), 0) << "a sample takes no state";
  EXPECT_EQ(Drop(Txt), 0);
  EXPECT_EQ(Bytes(Map), Before);
  // While the frame drags audio out, nothing drops.
  EXPECT_FALSE(E->DragWAV->GetInShellDragLoop());
}

TEST_F(Files, AScoreOnAPlainEnvelope) {
  // A frame that never edited a map: the plain kind.
  delete E;
  // The new frame goes into E because TearDown goes on to use that pointer.
  E = new TMEnvEditor(nullptr);
  TCustomMEnvelope Env;
  E->AssignEnvelope(&Env);
  ASSERT_EQ(E->Kind(), 0);
  const fs::path F = Dir / "score.mid";
  WriteFile(F, MidiBytes);
  struct Pt {
    double T;
    Single Level;
    Byte Kind;
  };
  // With accent 12 each note gives one point whose level follows its pitch: 60 gives 0.5 and 72
  // gives 0.6. With accent 4 the notes become gates: up at beat 0, down at beat 1 where note 60
  // ends, and up again at the same beat for 72. Velocity 100 does not scale the level.
  const struct {
    Integer Accent;
    std::vector<Pt> Want;
  } Cases[] = {{12, {{0, 0.5f, 2}, {1, 0.6f, 2}}}, {4, {{0, 1, 0}, {1, 0, 0}, {1, 1, 0}}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Accent);
    E->SetGrid(1, 0, 0, 1.0 / C.Accent, C.Accent, 0, 0);
    EXPECT_EQ(Drop(F.string()), DROPEFFECT_COPY);
    ASSERT_EQ(Env.Count(), Integer(C.Want.size()));
    for (Integer i = 0; i < Env.Count(); ++i) {
      EXPECT_NEAR(Env.GetPointTime(i), C.Want[size_t(i)].T, 1e-6) << i;
      EXPECT_FLOAT_EQ(Env.Points[size_t(i)].Level, C.Want[size_t(i)].Level) << i;
      EXPECT_EQ(Env.Points[size_t(i)].Kind, C.Want[size_t(i)].Kind) << i;
    }
    EXPECT_EQ(Env.EnvFlags & 3, 3);
    EXPECT_EQ(UndoCaption(), "Undo translate score");
  }
  // An unreadable file changes nothing and says so.
  const Integer Undo = E->UndoCount();
  const auto Before = Bytes(Env);
  // The header breaks off within its length field.
  WriteFile(Dir / "bad.mid", {'M', 'T', 'h', 'd', 0, 0});
  Drop((Dir / "bad.mid").string());
  EXPECT_EQ(Bytes(Env), Before);
  EXPECT_EQ(E->UndoCount(), Undo);
  EXPECT_EQ(Errors.size(), 1u);
  // Env is local and ends before TearDown, so the frame must let go of it here.
  E->AssignEnvelope(nullptr);
}

TEST_F(Files, TheTargetFollowsTheFramesWindow) {
  namespace hl = orbit::headless;
  hl::SetScreen({orbit::MonitorConfig{RECT{0, 0, 1000, 600}, RECT{0, 0, 1000, 560}, 96}});
  auto* Form = new TForm(nullptr);
  Form->SetBounds(100, 100, 400, 300);
  E->SetParent(Form);
  E->SetBounds(0, 0, 400, 300);
  Form->Show();
  auto* Other = new TForm(nullptr);
  Other->SetBounds(600, 0, 200, 200);
  Other->Show();
  // The queued window messages are handled first, so that the target is read with the windows in
  // place.
  hl::ProcessMessages();
  EXPECT_EQ(E->DropFileTarget->Target(), E);
  // A state file dragged from elsewhere onto the frame's window.
  TMMap Dragged;
  ThreePoints(Dragged);
  Dragged.Points[2].Level = 0.375f;
  const fs::path F = Dir / "dragged.fnv";
  ASSERT_EQ(Dragged.LoadOrSaveFile(F.string(), true), esOk);
  dragdrop::TDropFileSource Source(nullptr);
  Source.Files->Add(F.string());
  POINT Origin{0, 0};
  ClientToScreen(E->Handle(), &Origin);
  // The press is at (650, 50), over the second form, so the drag starts outside the frame's
  // window.
  hl::MouseMove(650, 50);
  hl::MouseDown();
  hl::ProcessMessages();
  // Execute does not return until the drag ends, so the move and the release are queued beforehand
  // and run in this order. Origin is copied into the step.
  hl::WhileDragging([=] { hl::MouseMove(Origin.x + 20, Origin.y + 20); });
  hl::WhileDragging([] { hl::MouseUp(); });
  EXPECT_EQ(Source.Execute(), dragdrop::drDropCopy);
  EXPECT_EQ(Bytes(Map), Bytes(Dragged));
  EXPECT_EQ(UndoCaption(), "Undo load state");
  // Without its window the frame takes no drops.
  E->SetParent(nullptr);
  EXPECT_EQ(E->DropFileTarget->Target(), nullptr);
  delete Form;
  delete Other;
  hl::ProcessMessages();
}
}  // namespace
