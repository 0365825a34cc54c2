/*
 * Checks the dialogs that ask for export quality: one form class that Setup turns into the Ogg
 * Vorbis, WavPack or FLAC version, and a separate one for MP3. Some tests build a form directly
 * and read its wheel, labels and saver values; others go through OpenMETool, where Drive plays the
 * user and an accepted run stores the wheel under the form's name. A later Setup of the same
 * format picks that stored value up again. The FLAC settings are also followed into written files,
 * which are read back and compared.
 */
#include "editor/MEOggOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "audio/SmpLoader_Ogg.h"
#include "audio/WAV.h"
#include "editor/MEMP3Options.h"
#include "editor/METoolLauncher.h"
#include "graphics/DIBmp.h"
#include "support/ToolDialog.h"
#include "ui/QuickControls.h"

namespace {
struct SaveOptions : ToolDialog {
  // Returns a form that is set up but not shown; Setup has by then filled the wheel with the
  // stored value or, without one, the default.
  std::unique_ptr<TMEOggOptionsForm> Open(Integer Format) {
    auto F = std::make_unique<TMEOggOptionsForm>(nullptr);
    F->Setup(E, Format);
    return F;
  }
  // One accepted run of the opener at Value; the accepted dialog's quality.
  Single Accept(const char* Class, Integer Mode, Integer Value) {
    // Value is captured by copy because Drive belongs to the fixture and outlives this call.
    Drive = [Value](TMEBaseModalForm* Form) {
      // Looked up by name, which works for both form classes as each has a BitrateWheel.
      static_cast<TVectorSlider*>(Form->FindComponent("BitrateWheel"))->SetValueEx(Value, true);
      return Integer(mrOk);
    };
    // Stays at -99, which no caller expects, if the acceptance callback does not run.
    Single Quality = -99;
    TMEToolRequest Request;
    Request.Mode = Mode;
    // The quality is taken from the dialog inside the callback, since OpenMETool itself reports
    // only whether the dialog was accepted.
    Request.OnAccepted = [&](TObject* Dialog) {
      if (auto* F = dynamic_cast<TMEOggOptionsForm*>(Dialog)) Quality = F->GetQuality();
      else if (auto* M = dynamic_cast<TMEMP3OptionsForm*>(Dialog)) Quality = Single(M->GetBitrate());
    };
    EXPECT_TRUE(OpenMETool(Class, E, Request));
    return Quality;
  }
};
}  // namespace

TEST_F(SaveOptions, EachFormatHasItsNamesRangeAndLayout) {
  const struct {
    Integer Format;
    const char *Name, *Caption, *Label;
    Integer Min, Max, Default;
    // The sign tells the modes apart: Ogg gives minus the wheel over 10000 (5000 is -0.5), WavPack
    // gives 0 for lossless or else minus the bits, and FLAC gives level / 8 (5 is 0.625).
    Single Quality;
    const char* Text;
    // 0 where the format offers no choice of bit depth.
    Integer BitDepth;
  } Rows[] = {
      {ofOggVorbis, "MEOggOptionsForm", "Ogg Vorbis export", "Quality", 0, 10000, 5000, -0.5f, "0.50", 0},
      {ofWavPack, "MEWVOptionsForm", "WavPack export", "Quality", 1, 25, 25, 0.0f, "lossless", 0},
      {ofFLAC, "MEFlacOptionsForm", "FLAC export", "Compression level", 0, 8, 5, 0.625f, "5", 16},
  };
  // Indexed by the format constant, as is Want further down, so the three constants have to stay
  // within 0 to 2.
  Integer Heights[3] = {};
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    auto F = Open(R.Format);
    EXPECT_EQ(F->GetName(), R.Name);
    EXPECT_EQ(F->Caption(), R.Caption);
    EXPECT_EQ(F->BitrateCaptionLabel->Caption(), R.Label);
    EXPECT_EQ(F->BitrateWheel->Min, R.Min);
    EXPECT_EQ(F->BitrateWheel->Max, R.Max);
    EXPECT_EQ(F->BitrateWheel->DefaultValue, R.Default);
    EXPECT_EQ(F->BitrateWheel->Value, R.Default);
    EXPECT_FLOAT_EQ(F->GetQuality(), R.Quality);
    EXPECT_EQ(F->BitrateLabel->Caption(), R.Text);
    EXPECT_EQ(F->GetBitDepth(), R.BitDepth);
    const bool Flac = R.Format == ofFLAC;
    EXPECT_EQ(F->BitDepthBox->Visible(), Flac);
    EXPECT_EQ(F->BitDepthLabel->Visible(), Flac);
    const TControl* Last = Flac ? static_cast<TControl*>(F->BitDepthBox) : F->BitrateWheel;
    // The panel ends 21 below its last visible control, which is the bit depth box for FLAC and
    // the wheel for the others.
    EXPECT_EQ(F->OptionsBox->Height(), Last->Top() + Last->Height() + 21);
    Heights[R.Format] = F->OptionsBox->Height();
  }
  EXPECT_EQ(Heights[ofOggVorbis], Heights[ofWavPack]);
  EXPECT_LT(Heights[ofWavPack], Heights[ofFLAC]) << "the panel shrinks without the bit depth";
  auto F = Open(ofFLAC);
  EXPECT_EQ(F->BitDepthBox->Items->Get(1), "24Bit int");
  EXPECT_EQ(F->BitDepthBox->Hints->Get(1), "24Bit integer format");
  EXPECT_EQ(F->BitDepthBox->Hint(), "|Bit depth");
  // Item 1 is the 24-bit entry; the form opened on 16.
  F->BitDepthBox->SetValueEx(1, true);
  EXPECT_EQ(F->GetBitDepth(), 24);
}

TEST_F(SaveOptions, ValuesTextsAndSaverValues) {
  // The label is rounded but the saver value is not: 2345 shows 0.23 and still gives -0.2345.
  // WavPack's top position 25 means lossless, and the positions below it are a number of bits,
  // with a singular text for 1.
  const struct {
    Integer Format, Value;
    const char* Text;
    Single Quality;
  } Rows[] = {
      {ofOggVorbis, 0, "0.00", 0.0f},      {ofOggVorbis, 10000, "1.00", -1.0f}, {ofOggVorbis, 2345, "0.23", -0.2345f},
      {ofWavPack, 25, "lossless", 0.0f},   {ofWavPack, 24, "24bits", -24.0f},   {ofWavPack, 2, "2bits", -2.0f},
      {ofWavPack, 1, "1bit", -1.0f},       {ofFLAC, 0, "0", 0.0f},              {ofFLAC, 8, "8", 1.0f},
  };
  for (const auto& R : Rows) {
    auto F = Open(R.Format);
    F->BitrateWheel->SetValueEx(R.Value, true);
    EXPECT_EQ(F->BitrateLabel->Caption(), R.Text) << R.Format << " " << R.Value;
    EXPECT_FLOAT_EQ(F->GetQuality(), R.Quality) << R.Format << " " << R.Value;
  }
  // WavPack's fill colours: lossless and lossy.
  auto F = Open(ofWavPack);
  EXPECT_EQ(F->BitrateWheel->FillColor, 16763982);
  EXPECT_EQ(F->BitrateWheel->FillPressedColor, 14592064);
  // Position 10 is lossy, so the colours have to follow the wheel while the form is open.
  F->BitrateWheel->SetValueEx(10, true);
  EXPECT_EQ(F->BitrateWheel->FillColor, 255);
  EXPECT_EQ(F->BitrateWheel->FillPressedColor, 4227327);
}

TEST_F(SaveOptions, FormatsAreRememberedApart) {
  EXPECT_FLOAT_EQ(Accept(MEOggOptionsClass, ofOggVorbis, 7000), -0.7f);
  EXPECT_FLOAT_EQ(Accept(MEOggOptionsClass, ofWavPack, 10), -10.0f);
  EXPECT_FLOAT_EQ(Accept(MEOggOptionsClass, ofFLAC, 3), 0.375f);
  EXPECT_EQ(Accept(MEMP3OptionsClass, 0, 192), 192.0f);
  // Three of these four sections come from the same class and opener, so the entries stay apart
  // only because Setup gives the form a name for each format.
  EXPECT_EQ(Stored("Tools\\MEOggOptionsForm", "BitrateWheel"), 7000);
  EXPECT_EQ(Stored("Tools\\MEWVOptionsForm", "BitrateWheel"), 10);
  EXPECT_EQ(Stored("Tools\\MEFlacOptionsForm", "BitrateWheel"), 3);
  EXPECT_EQ(Stored("Tools\\MEMP3OptionsForm", "BitrateWheel"), 192);
  const Integer Want[3] = {7000, 10, 3};
  for (Integer Format : {ofOggVorbis, ofWavPack, ofFLAC}) {
    auto F = Open(Format);
    EXPECT_EQ(F->BitrateWheel->Value, Want[Format]) << Format;
  }
  // A cancelled run saves no value.
  Drive = [](TMEBaseModalForm* Form) {
    // Unlike the stored 10, so a value saved by mistake would show in the last check.
    static_cast<TMEOggOptionsForm*>(Form)->BitrateWheel->SetValueEx(1, true);
    return Integer(mrCancel);
  };
  bool Called = false;
  TMEToolRequest Request;
  Request.Mode = ofWavPack;
  Request.OnAccepted = [&](TObject*) { Called = true; };
  EXPECT_FALSE(OpenMETool(MEOggOptionsClass, E, Request));
  EXPECT_FALSE(Called);
  EXPECT_EQ(Stored("Tools\\MEWVOptionsForm", "BitrateWheel"), 10);
}

TEST_F(SaveOptions, EnterAccepts) {
  auto F = Open(ofOggVorbis);
  Word Key = 13;
  F->FormKeyDown(F.get(), Key, {});
  EXPECT_EQ(F->ModalResult(), mrOk);
  TMEMP3OptionsForm M(nullptr);
  M.Setup(E);
  // The other key goes first, because a modal result once set by Enter would hide whether it had
  // any effect.
  Key = 65;
  M.FormKeyDown(&M, Key, {});
  EXPECT_EQ(M.ModalResult(), mrNone);
  Key = 13;
  M.FormKeyDown(&M, Key, {});
  EXPECT_EQ(M.ModalResult(), mrOk);
}

TEST_F(SaveOptions, MP3RestsOnTheStandardBitrates) {
  TMEMP3OptionsForm F(nullptr);
  F.Setup(E);
  EXPECT_EQ(F.GetName(), "MEMP3OptionsForm");
  EXPECT_EQ(F.Caption(), "MP3 export");
  EXPECT_EQ(F.BitrateLabel2->Caption(), "Bitrate");
  EXPECT_EQ(F.GetBitrate(), 160);
  EXPECT_EQ(F.BitrateLabel->Caption(), "160kbps");
  // The ends of the range are its own stops; every standard rate between pauses.
  EXPECT_EQ(F.BitrateWheel->PauseSteps,
            (std::vector<Integer>{40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256}));
  // The twelve pauses plus the two ends of the range. An ASSERT, as front() and back() need a list
  // that is not empty.
  ASSERT_EQ(F.BitrateWheel->RulerSteps.size(), 14u);
  EXPECT_EQ(F.BitrateWheel->RulerSteps.front().Weight, -1.0f);
  EXPECT_EQ(F.BitrateWheel->RulerSteps.back().Weight, -1.0f);
  F.BitrateWheel->SetValueEx(320, true);
  EXPECT_EQ(F.BitrateLabel->Caption(), "320kbps");
}

namespace {
// STREAMINFO of a FLAC file: bits per sample, or 0.
Integer FlacBits(const std::string& File) {
  FILE* P = popen(("metaflac --show-bps '" + File + "' 2>/dev/null").c_str(), "r");
  if (!P) return 0;
  Integer Bits = 0;
  // Without metaflac output there is no number to read, and the 0 then fails the caller's
  // comparison with 24.
  if (std::fscanf(P, "%d", &Bits) != 1) Bits = 0;
  pclose(P);
  return Bits;
}
}  // namespace

// The accepted FLAC settings reach the file: 24 bits at level 8 decode back
// to the sample, and level 8 packs no larger than level 0.
TEST_F(SaveOptions, FlacSettingsReachTheFile) {
  if (std::system("metaflac --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "metaflac is not installed";
  TWAVSample S(1, sfFloat32, 44100, true);
  S.SampleRate = 44100;
  auto* D = reinterpret_cast<float*>(S.Data);
  uint32_t Seed = 1;
  for (Integer i = 0; i < S.Length; ++i) {
    // A fixed seed and the defined wrap-around of uint32_t give the same noise on every run.
    Seed = Seed * 1664525 + 1013904223;
    // The upper 24 bits over 2^24 lie in 0 to 1, so the noise spans -0.05 to 0.05. With the 0.4
    // sine the peak stays near 0.45, clear of clipping.
    D[i] = Single(0.4 * std::sin(i * 0.03) + 0.1 * (Seed >> 8) / 16777216.0 - 0.05);
  }
  std::string Files[2];
  for (Integer Level : {8, 0}) {
    auto F = Open(ofFLAC);
    F->BitrateWheel->SetValueEx(Level, true);
    F->BitDepthBox->SetValueEx(1, true);
    const std::string File = (Dir / ("level" + std::to_string(Level) + ".flac")).string();
    // GetQuality carries the level as a fraction: 1.0 for level 8 and 0 for level 0.
    ASSERT_EQ(SaveFLACFile(&S, File, F->GetBitDepth(), F->GetQuality()), 0);
    EXPECT_EQ(FlacBits(File), 24);
    // Level 8 goes into entry 0 and level 0 into entry 1, the order the checks below rely on.
    Files[Level ? 0 : 1] = File;
  }
  TWAVSample Back;
  ASSERT_EQ(LoadOggFile(Files[0], &Back), 0);
  ASSERT_EQ(Back.Length, S.Length);
  // Allows two steps of 24-bit audio, 2 / 2^23. A stride of 997 tests 45 frames spread over the
  // second of sound.
  for (Integer i = 0; i < S.Length; i += 997) EXPECT_NEAR(Back.GetValue(i, 0), D[i], 1.0 / 8388608 * 2) << i;
  EXPECT_LE(std::filesystem::file_size(Files[0]), std::filesystem::file_size(Files[1]));
}

// The FLAC form painted headless (look at it with ORBIT_EDITOR_PNG).
TEST_F(SaveOptions, PaintsTheFlacForm) {
  auto F = Open(ofFLAC);
  F->Show();
  Application->ProcessMessages();
  std::unique_ptr<TDIB> D(TDIB::CreateSized(F->Width(), F->Height(), 32, false));
  // Starts from opaque black, so a probed pixel with some colour proves that the form was painted
  // there.
  D->FillRect(TRect{0, 0, F->Width(), F->Height()}, 0xFF000000, 256);
  PaintWinControlToDIB(F.get(), D.get(), 0, 0);
  if (const char* Out = std::getenv("ORBIT_EDITOR_PNG")) D->SavePNGFile(String(Out) + "/flac.png", 0);
  const TRect B = F->BitDepthBox->BoundsRect();
  // The box's bounds are relative to the options panel, so the panel's position is added to get
  // form coordinates.
  const TPoint P{F->OptionsBox->Left() + B.Left + 5, F->OptionsBox->Top() + B.Top + 5};
  // The mask drops the alpha byte, which the background fill has already set.
  EXPECT_NE(*reinterpret_cast<uint32_t*>(D->GetPixelAddress(P.X, P.Y)) & 0xFFFFFF, 0u);
  F->Hide();
}
