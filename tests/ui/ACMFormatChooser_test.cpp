// The compressed-format chooser: its listing against the built-in drivers,
// the preselection, OK and cancel through injected clicks, the small
// buffer, and its pictures at 96 and 192 PPI.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "audio/WAVFiles.h"
#include "display/Headless.h"
#include "foundation/SharedLibs.h"
#include "ui/ACMFormatChooser.h"
#include "ui/QuickDispMetrics.h"
#include "ui/support/DialogDriver.h"
#include "ui/support/Golden.h"
#include "ui/support/Rasteriser.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinACMCodecs.h"
#include "win/WinClock.h"
#include "win/WinMessages.h"

namespace {

// The source format of most tests: 16-bit stereo takes 4 bytes a frame, hence 44100 * 4 = 176400
// bytes a second.
const WAVEFORMATEX kStereo44{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};

// The structure points into Block and at Restrict without copying them, so both must outlive it
// and Block must not be resized meanwhile. A null Restrict leaves the enumeration flags and the
// source format at zero.
ACMFORMATCHOOSE Restricted(std::vector<uint8_t>& Block, const WAVEFORMATEX* Restrict, DWORD Style = 0) {
  ACMFORMATCHOOSE c{};
  c.cbStruct = sizeof c;
  c.fdwStyle = Style;
  c.pwfx = reinterpret_cast<WAVEFORMATEX*>(Block.data());
  c.cbwfx = (DWORD)Block.size();
  c.pszTitle = "Select compressed format";
  if (Restrict) {
    c.fdwEnum = ACM_FORMATENUMF_CONVERT;
    c.pwfxEnum = const_cast<WAVEFORMATEX*>(Restrict);
  }
  return c;
}

std::vector<String> Lines(TQuickCombo* C) {
  std::vector<String> r;
  for (Integer i = 0; i < C->Items->Count(); ++i) r.push_back(C->Items->Strings(i));
  return r;
}

class Chooser : public DialogFormTest {
 protected:
  void SetUp() override {
    DialogFormTest::SetUp();
    // Zeroed before each test, with room for the 50 bytes of a Microsoft ADPCM format.
    block.assign(50, 0);
  }
  void TearDown() override {
    // The hook is process-wide. Clearing it here also covers a test that a failed ASSERT ended
    // early.
    SetFormatChooseHook(nullptr);
    DialogFormTest::TearDown();
  }
  std::vector<uint8_t> block;
};

TEST_F(Chooser, TheRestrictedListingIsWhatStereo44100Converts16BitPcmTo) {
  const ACMFORMATCHOOSE c = Restricted(block, &kStereo44);
  TACMFormatChooser f(nullptr, c, GetDispMetrics96());
  EXPECT_EQ(f.Caption(), "Select compressed format");
  // GSM 6.10 is mono only, the Layer-3 driver decodes only.
  EXPECT_EQ(f.Tags, (std::vector<WORD>{WAVE_FORMAT_PCM, WAVE_FORMAT_ADPCM, WAVE_FORMAT_IMA_ADPCM, WAVE_FORMAT_ALAW,
                                        WAVE_FORMAT_MULAW}));
  EXPECT_EQ(Lines(f.TagCombo), (std::vector<String>{"PCM", "Microsoft ADPCM", "IMA ADPCM", "CCITT A-Law",
                                                    "CCITT u-Law"}));
  // Each offered record has to keep the source's rate, have the length its own header states, and
  // be accepted by a driver as a target for the source.
  for (const auto& e : f.Formats) {
    const auto* w = reinterpret_cast<const WAVEFORMATEX*>(e.Record.data());
    EXPECT_EQ(w->nSamplesPerSec, 44100u) << e.Text;
    // The fixed part of a WAVEFORMATEX is 18 bytes and cbSize counts what follows: 32 extra bytes
    // make a record of 50.
    EXPECT_EQ(e.Record.size(), 18u + w->cbSize);
    // The query flag only asks whether the conversion is possible. No stream is opened, so there
    // is none to close.
    EXPECT_EQ(acmStreamOpen(nullptr, nullptr, const_cast<WAVEFORMATEX*>(&kStereo44), const_cast<WAVEFORMATEX*>(w),
                            nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
              MMSYSERR_NOERROR)
        << e.Text;
  }
  // The PCM tag's formats, as its combo lists them.
  f.SelectFormat(0);
  EXPECT_EQ(Lines(f.FormatCombo), (std::vector<String>{"44100 Hz, 8 bit, mono", "44100 Hz, 8 bit, stereo",
                                                       "44100 Hz, 16 bit, mono", "44100 Hz, 16 bit, stereo"}));
  // Another tag lists its own.
  f.TagCombo->SetValueEx(3, true);
  ASSERT_NE(f.Selected(), nullptr);
  // Entry 3 of the tag list above, counted from 0, is CCITT A-Law.
  EXPECT_EQ(f.Selected()->Tag, WAVE_FORMAT_ALAW);
  EXPECT_TRUE(f.OkBtn->Enabled());
  EXPECT_FALSE(f.EmptyLabel->Visible());
}

TEST_F(Chooser, ThePreselection) {
  const std::vector<uint8_t> alaw = orbit::acm::SuggestCodecFormat(WAVE_FORMAT_ALAW, 2, 44100);
  ASSERT_FALSE(alaw.empty());
  // The start record is copied into the block and the style decides whether the dialog looks at
  // it. With exact set the selection must equal the A-Law record; otherwise it must be the first
  // entry of the expected tag.
  struct Case {
    const char* what;
    std::vector<uint8_t> start;
    DWORD style;
    WORD tag;
    bool exact;
  };
  std::vector<uint8_t> alawOther = alaw;
  // The listing for this source holds 44100 Hz formats only, so at 8000 Hz the record can match by
  // its tag but not as a whole.
  reinterpret_cast<WAVEFORMATEX*>(alawOther.data())->nSamplesPerSec = 8000;
  // The default remembered format: Ogg Vorbis, which no driver offers.
  const uint8_t ogg[26] = {0x4F, 0x67, 2, 0, 0x44, 0xAC, 0, 0, 0x80, 0x3E, 0, 0, 1, 0, 16, 0, 8, 0,
                           0x08, 0x07, 0x09, 0x20, 0x31, 0x12, 0x01, 0x20};
  const Case cases[] = {
      {"the remembered format", alaw, ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT, WAVE_FORMAT_ALAW, true},
      {"the first of its tag", alawOther, ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT, WAVE_FORMAT_ALAW, false},
      {"a tag no driver offers", std::vector<uint8_t>(ogg, ogg + 26), ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT,
       WAVE_FORMAT_PCM, false},
      {"no start given", alaw, 0, WAVE_FORMAT_PCM, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The cases share one block. Clearing it keeps the end of a longer record from staying behind
    // a shorter one.
    std::fill(block.begin(), block.end(), 0);
    std::memcpy(block.data(), k.start.data(), k.start.size());
    const ACMFORMATCHOOSE c = Restricted(block, &kStereo44, k.style);
    TACMFormatChooser f(nullptr, c, GetDispMetrics96());
    ASSERT_NE(f.Selected(), nullptr);
    EXPECT_EQ(f.Selected()->Tag, k.tag);
    if (k.exact) EXPECT_EQ(f.Selected()->Record, alaw);
    else EXPECT_EQ(f.Selected(), &*std::find_if(f.Formats.begin(), f.Formats.end(),
                                                [&](const auto& e) { return e.Tag == k.tag; }));
  }
}

TEST_F(Chooser, WithNothingToOfferTheDialogSaysSoAndOkStaysDisabled) {
  // Stereo 32-bit float takes 2 * 4 = 8 bytes a frame. No driver converts from it, which is what
  // empties the listing.
  const WAVEFORMATEX float32{WAVE_FORMAT_IEEE_FLOAT, 2, 44100, 44100 * 8, 8, 32, 0};
  const ACMFORMATCHOOSE c = Restricted(block, &float32);
  TACMFormatChooser f(nullptr, c, GetDispMetrics96());
  EXPECT_TRUE(f.Formats.empty());
  EXPECT_EQ(f.Selected(), nullptr);
  EXPECT_TRUE(f.EmptyLabel->Visible());
  EXPECT_FALSE(f.OkBtn->Enabled());
}

typedef DialogDriver<TACMFormatChooser> ChooserDriver;

TEST_F(Chooser, OkThroughAClickMakesChooseFormatTrueWithThatFormat) {
  // Makes ChooseFormat open this dialog; TearDown takes the hook out again.
  SetFormatChooseHook(ChooseACMFormat);
  TCompressedWAVSample s(2, sfInt16, 1000, true);
  s.SetSampleRate(0, 44100);
  // The remembered format outlives the sample and the dialog. This copy goes back at the end, so
  // that the A-Law choice made here does not become another test's preselection.
  const std::vector<uint8_t> initial = RememberedCompressedFormat();
  ChooserDriver d{[](TACMFormatChooser* f) {
    EXPECT_EQ(f->Caption(), "Select compressed format");
    // The remembered Ogg Vorbis format is not offered: the first entry is.
    EXPECT_EQ(f->Selected(), &f->Formats[0]);
    f->TagCombo->SetValueEx(3, true);  // CCITT A-Law
    orbit::headless::ProcessMessages();
    ClickOn(f->OkBtn);
  }};
  // Installed before ChooseFormat, which does not return until the dialog closes: the driver's
  // steps run from inside that wait. The hook keeps a pointer to d, so d must live through the
  // call.
  SetWaitHook(&ChooserDriver::Hook, &d);
  ASSERT_TRUE(s.ChooseFormat(true));
  ASSERT_NE(s.TargetFormat, nullptr);
  EXPECT_EQ(s.TargetFormat->wFormatTag, WAVE_FORMAT_ALAW);
  EXPECT_EQ(s.TargetFormat->nChannels, 2);
  EXPECT_EQ(s.TargetFormat->nSamplesPerSec, 44100u);
  // The record starts with its format tag, low byte first. WAVE_FORMAT_ALAW is 6, so the first
  // byte is enough to tell it.
  EXPECT_EQ(RememberedCompressedFormat()[0], WAVE_FORMAT_ALAW);

  // Cancel keeps the target.
  ChooserDriver cancel{[](TACMFormatChooser* f) {
    // The choice made before is preselected now.
    ASSERT_NE(f->Selected(), nullptr);
    EXPECT_EQ(f->Selected()->Tag, WAVE_FORMAT_ALAW);
    ClickOn(f->CancelBtn);
  }};
  SetWaitHook(&ChooserDriver::Hook, &cancel);
  EXPECT_FALSE(s.ChooseFormat(true));
  // The target is still the one from the first run: a cancelled choice neither clears nor replaces
  // it.
  EXPECT_EQ(s.TargetFormat->wFormatTag, WAVE_FORMAT_ALAW);
  SetWaitHook(nullptr, nullptr);
  RememberedCompressedFormat() = initial;
}

TEST_F(Chooser, AChoiceLargerThanTheBufferIsNotPossibleAndWritesNothing) {
  // 20 bytes hold the 18-byte fixed part but not the 50 bytes of the choice. The fill value makes
  // even a partly written header show up in the comparison below.
  std::vector<uint8_t> small(20, 0xAB);
  ACMFORMATCHOOSE c = Restricted(small, &kStereo44);
  ChooserDriver d{[](TACMFormatChooser* f) {
    f->TagCombo->SetValueEx(1, true);  // Microsoft ADPCM: 50 bytes
    ClickOn(f->OkBtn);
  }};
  SetWaitHook(&ChooserDriver::Hook, &d);
  EXPECT_EQ(ChooseACMFormat(&c), (MMRESULT)ACMERR_NOTPOSSIBLE);
  EXPECT_EQ(small, std::vector<uint8_t>(20, 0xAB));
}

TEST_F(Chooser, WithoutAnOwnerItOpensOnTheActiveWindowsMonitor) {
  // Two monitors side by side, each with a work area 40 pixels shorter than its full height, so
  // that centring in the one or the other gives different results.
  orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 1000, 800}, RECT{0, 0, 1000, 760}, 96},
                      orbit::MonitorConfig{RECT{1000, 0, 2000, 800}, RECT{1000, 0, 2000, 760}, 96}});
  auto* host = new TForm(nullptr);
  host->SetBorderStyle(bsNone);
  // At x = 1200 the window lies wholly on the second monitor, which starts at 1000.
  host->SetBounds(1200, 100, 200, 150);
  host->Show();
  orbit::headless::ProcessMessages();
  // The rest of the test depends on this: the dialog is given no owner and has only the active
  // window to choose its monitor by.
  ASSERT_EQ(GetActiveWindow(), host->Handle());
  ACMFORMATCHOOSE c = Restricted(block, &kStereo44);
  TRect at;
  ChooserDriver d{[&](TACMFormatChooser* f) {
    // The bounds are copied out while the form still exists and compared after the run.
    at = f->BoundsRect();
    ClickOn(f->CancelBtn);
  }};
  SetWaitHook(&ChooserDriver::Hook, &d);
  EXPECT_EQ(ChooseACMFormat(&c), (MMRESULT)ACMERR_CANCELED);
  // Centred in the second work area, the 322 by 164 dialog has its left edge at 1000 + 678 / 2 =
  // 1339 and its top at 596 / 2 = 298, which puts the right edge at 1661 and the bottom at 462.
  EXPECT_EQ(at, (TRect{1000 + (1000 - 322) / 2, (760 - 164) / 2, 1000 + (1000 - 322) / 2 + 322, (760 - 164) / 2 + 164}));
  host->Free();
}

class ChooserPictures : public Chooser, public ::testing::WithParamInterface<Integer> {};

TEST_P(ChooserPictures, TheDialog) {
  const Integer ppi = GetParam();
  TDispMetrics metrics;
  metrics.SetPPI(ppi, ppi);
  const std::vector<uint8_t> alaw = orbit::acm::SuggestCodecFormat(WAVE_FORMAT_ALAW, 2, 44100);
  // The block was sized before the record was known, so the A-Law record must not be longer than
  // its 50 bytes.
  std::memcpy(block.data(), alaw.data(), alaw.size());
  const ACMFORMATCHOOSE c = Restricted(block, &kStereo44, ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT);
  auto* f = new TACMFormatChooser(nullptr, c, &metrics);
  // The width scales with the resolution: 322 at 96 PPI, 644 at 192.
  EXPECT_EQ(f->Width(), 322 * ppi / 96);
  auto pic = PictureOfShownForm(f);
  // Each resolution is compared with a picture of its own, chooser-96 or chooser-192.
  EXPECT_TRUE(MatchesGolden(*pic, "formatchooser", "chooser-" + std::to_string(ppi)));
  delete f;
  // Handles messages still queued after the form is gone, so they do not wait for the next test.
  orbit::headless::ProcessMessages();
}

INSTANTIATE_TEST_SUITE_P(Ppi, ChooserPictures, ::testing::Values(96, 192));

}  // namespace
