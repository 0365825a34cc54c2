/*
 * Lets the user pick an audio format in a modal form and copies the chosen record into the
 * caller's buffer. The constructor enumerates the formats once into Formats and derives Tags from
 * them; the first combo's value is an index into Tags, the second's an index into FShown, which
 * maps each visible row to a position in Formats. A change of tag rebuilds FShown together with
 * the rows, and Selected reads back through it, so the two must be filled in step. ChooseACMFormat
 * wraps the whole as a call that reports by MMRESULT.
 */
#include "ui/ACMFormatChooser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ui/CommonQuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/Forms.h"
#include "win/WinInput.h"
#include "win/WinScreen.h"

namespace {

constexpr Integer kWidth = 322, kHeight = 164;

// A record is the 18-byte header plus cbSize extra bytes, cut to the room available: cbSize 2
// gives 20 bytes, or 18 under a limit of 18.
size_t RecordBytes(const WAVEFORMATEX* F, size_t Limit) {
  return std::min(Limit, (size_t)18 + F->cbSize);
}

// Every format the chooser offers, in the drivers' order.
std::vector<TACMFormatChooser::TEntry> ListFormats(const ACMFORMATCHOOSE& C) {
  std::vector<TACMFormatChooser::TEntry> list;
  DWORD size = 0;
  // The buffer has to hold the largest format of any driver, so its size is asked for first. On
  // failure the list stays empty, which the form shows as no format available.
  if (acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &size) != MMSYSERR_NOERROR || size < sizeof(WAVEFORMATEX))
    return list;
  std::vector<uint8_t> buffer(size, 0);
  const bool convert = (C.fdwEnum & ACM_FORMATENUMF_CONVERT) && C.pwfxEnum;
  // For a conversion the enumeration reads the source format from this buffer, so it must be there
  // before acmFormatEnum starts. Other flags in fdwEnum are not passed on.
  if (convert) std::memcpy(buffer.data(), C.pwfxEnum, RecordBytes(C.pwfxEnum, size));
  ACMFORMATDETAILS fd{};
  fd.cbStruct = sizeof fd;
  fd.pwfx = reinterpret_cast<WAVEFORMATEX*>(buffer.data());
  fd.cbwfx = size;
  acmFormatEnum(
      nullptr, &fd,
      [](HACMDRIVERID, LPACMFORMATDETAILS d, DWORD_PTR inst, DWORD) -> BOOL {
        const auto* b = reinterpret_cast<const uint8_t*>(d->pwfx);
        // The record is copied because the details are only lent to the callback for the length of
        // the call.
        reinterpret_cast<std::vector<TACMFormatChooser::TEntry>*>(inst)->push_back(
            {std::vector<uint8_t>(b, b + RecordBytes(d->pwfx, d->cbwfx)), d->pwfx->wFormatTag, d->szFormat});
        return TRUE;
      },
      reinterpret_cast<DWORD_PTR>(&list), convert ? ACM_FORMATENUMF_CONVERT : 0);
  return list;
}

String TagText(WORD Tag) {
  ACMFORMATTAGDETAILS t{};
  t.cbStruct = sizeof t;
  t.dwFormatTag = Tag;
  if (acmFormatTagDetails(nullptr, &t, ACM_FORMATTAGDETAILSF_FORMATTAG) == MMSYSERR_NOERROR && t.szFormatTag[0])
    return t.szFormatTag;
  // A tag no driver can name is shown as four hex digits, for example 0x55 as "Format 0x0055".
  return "Format 0x" + IntToHex(Tag, 4);
}

TQuickCombo* MakeCombo(TACMFormatChooser* F, TRect R) {
  auto* c = new TQuickCombo(F);
  c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  c->SetStyle(FS_Sober);
  c->QuickFont()->SetName("P_Normal");
  c->QuickFont()->SetColor(0xC8C8C8);
  c->SetParent(F);
  return c;
}

}  // namespace

TACMFormatChooser::TACMFormatChooser(TComponent* AOwner, const ACMFORMATCHOOSE& Choose, TDispMetrics* Metrics)
    : TTWBaseVectorForm(AOwner) {
  SetCaption(Choose.pszTitle && Choose.pszTitle[0] ? Choose.pszTitle : "Sound Selection");
  SetClientSize(kWidth, kHeight);
  TagLabel = MakeDialogLabel(this, "Format:", TRect{12, 40, 84, 62});
  TagCombo = MakeCombo(this, TRect{88, 40, 310, 62});
  FormatLabel = MakeDialogLabel(this, "Attributes:", TRect{12, 72, 84, 94});
  FormatCombo = MakeCombo(this, TRect{88, 72, 310, 94});
  EmptyLabel = MakeDialogLabel(this, "No compressed format is available.", TRect{12, 102, 310, 124});
  OkBtn = MakeDialogButton(this, "OK", TRect{150, 130, 226, 154});
  CancelBtn = MakeDialogButton(this, "Cancel", TRect{234, 130, 310, 154});
  OkBtn->OnClick = TNotifyEvent(this, &TACMFormatChooser::OkClick);
  CancelBtn->OnClick = TNotifyEvent(this, &TACMFormatChooser::CancelClick);

  Formats = ListFormats(Choose);
  // Each tag is kept once, in order of first appearance, so tags 1, 1, 85, 1 give rows 1 and 85,
  // and a row number is also the index into Tags.
  for (const TEntry& e : Formats)
    if (std::find(Tags.begin(), Tags.end(), e.Tag) == Tags.end()) Tags.push_back(e.Tag);
  for (WORD t : Tags) TagCombo->Items->Add(TagText(t));
  // The start: the format given, else the first of its tag, else the first.
  size_t start = 0;
  if ((Choose.fdwStyle & ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT) && Choose.pwfx &&
      Choose.cbwfx >= sizeof(WAVEFORMATEX)) {
    const size_t n = RecordBytes(Choose.pwfx, Choose.cbwfx);
    bool found = false;
    // An exact match needs the same length and the same bytes, extra data included; only when none
    // is found does the next loop settle for the tag.
    for (size_t i = 0; i < Formats.size() && !found; ++i)
      if (Formats[i].Record.size() == n && std::memcmp(Formats[i].Record.data(), Choose.pwfx, n) == 0) {
        start = i;
        found = true;
      }
    for (size_t i = 0; i < Formats.size() && !found; ++i)
      if (Formats[i].Tag == Choose.pwfx->wFormatTag) {
        start = i;
        found = true;
      }
  }
  const bool empty = Formats.empty();
  EmptyLabel->SetVisible(empty);
  TagCombo->SetEnabled(!empty);
  FormatCombo->SetEnabled(!empty);
  OkBtn->SetEnabled(!empty);
  if (!empty) SelectFormat(start);
  // The handler is attached after the first selection, so TagChange cannot run during the set-up
  // and replace the chosen start.
  TagCombo->OnChange = TNotifyEvent(this, &TACMFormatChooser::TagChange);
  SetDispMetricsTree(this, Metrics ? Metrics : RoundedDispMetrics ? RoundedDispMetrics : GetDispMetrics96());
  // The rectangles above are in pixels at 96 PPI and are scaled once all controls exist; at 144
  // PPI the client width of 322 becomes 483.
  if (const TDispMetrics* m = GetControlDispMetrics(this); m->PPI != 96) ScaleBy(m->PPI, 96);
  FixMinMaxToClient();
}

void TACMFormatChooser::SelectFormat(size_t Index) {
  if (Index >= Formats.size()) return;
  const WORD tag = Formats[Index].Tag;
  // The search succeeds for any valid Index, because Tags was built from these same Formats.
  const auto t = std::find(Tags.begin(), Tags.end(), tag);
  TagCombo->SetValueEx((Integer)(t - Tags.begin()), false);
  FillFormats(tag, Index);
}

void TACMFormatChooser::FillFormats(WORD Tag, size_t Select) {
  FShown.clear();
  FormatCombo->Items->Clear();
  // Row 0 is the choice when Select is not among the tag's formats. With tags 1, 85, 85, Tag 85
  // and Select 2, FShown becomes 1, 2 and value 1.
  Integer value = 0;
  for (size_t i = 0; i < Formats.size(); ++i)
    if (Formats[i].Tag == Tag) {
      if (i == Select) value = (Integer)FShown.size();
      FShown.push_back(i);
      FormatCombo->Items->Add(Formats[i].Text);
    }
  FormatCombo->SetValueEx(value, false);
}

const TACMFormatChooser::TEntry* TACMFormatChooser::Selected() const {
  const Integer v = FormatCombo->Value;
  // The pointer leads into Formats and is valid while that list is unchanged; null means that no
  // row is selected.
  return v >= 0 && (size_t)v < FShown.size() ? &Formats[FShown[(size_t)v]] : nullptr;
}

void TACMFormatChooser::TagChange(TObject*) {
  const Integer v = TagCombo->Value;
  // SIZE_MAX matches no position, so a new tag starts at its first format.
  if (v >= 0 && (size_t)v < Tags.size()) FillFormats(Tags[(size_t)v], SIZE_MAX);
}

void TACMFormatChooser::OkClick(TObject*) {
  // Without a selection the click sets no result and the dialog stays open.
  if (Selected()) SetModalResult(mrOk);
}

void TACMFormatChooser::CancelClick(TObject*) { SetModalResult(mrCancel); }

MMRESULT ChooseACMFormat(LPACMFORMATCHOOSE Choose) {
  // pwfx is required even without an initial format, since the result is written there.
  if (!Choose || !Choose->pwfx) return MMSYSERR_INVALPARAM;
  try {
    // No owner is given: the dialog opens centred on the active window's monitor.
    std::unique_ptr<TACMFormatChooser> f(new TACMFormatChooser(nullptr, *Choose));
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    HWND active = Choose->hwndOwner ? Choose->hwndOwner : GetActiveWindow();
    if (GetMonitorInfo(MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST), &mi)) {
      const RECT& w = mi.rcWork;
      // Centres in the work area, which leaves out the taskbar: a form 322 wide on an area 1920
      // wide from 0 starts at 799.
      f->SetBounds(w.left + (w.right - w.left - f->Width()) / 2, w.top + (w.bottom - w.top - f->Height()) / 2,
                   f->Width(), f->Height());
    }
    if (f->ShowModal() != mrOk || !f->Selected()) return ACMERR_CANCELED;
    const std::vector<uint8_t>& r = f->Selected()->Record;
    // cbwfx is the room in the caller's buffer; a 20-byte record for 18 bytes of room is refused
    // before anything is written.
    if (r.size() > Choose->cbwfx) return ACMERR_NOTPOSSIBLE;
    std::memcpy(Choose->pwfx, r.data(), r.size());
    return MMSYSERR_NOERROR;
  } catch (const std::exception& e) {
    // Exceptions end here, so the caller sees an error code instead.
    std::fprintf(stderr, "format chooser: %s\n", e.what());
    return MMSYSERR_ERROR;
  }
}
