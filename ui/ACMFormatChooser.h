// The compressed-format chooser: a base dialog form with a format-tag combo
// box and a format combo box filled from the Audio Compression Manager's
// drivers. ChooseACMFormat is the chooser hook the toolkit registers at
// its start (SetFormatChooseHook).
#pragma once
#include <vector>

#include "ui/BaseVectorForm.h"
#include "ui/CommonQuickControls2.h"
#include "win/WinACM.h"

class TDispMetrics;

class TACMFormatChooser : public TTWBaseVectorForm {
 public:
  // Lists what Choose offers and preselects its start; Metrics nil: the
  // rounded display metrics.
  TACMFormatChooser(TComponent* AOwner, const ACMFORMATCHOOSE& Choose, TDispMetrics* Metrics = nullptr);

  struct TEntry {
    std::vector<uint8_t> Record;  // the whole format record
    WORD Tag;
    String Text;
  };
  std::vector<TEntry> Formats;  // in the drivers' order
  std::vector<WORD> Tags;       // the tags of Formats, first seen first

  TQuickLabel* TagLabel = nullptr;
  TQuickLabel* FormatLabel = nullptr;
  TQuickLabel* EmptyLabel = nullptr;  // shown when nothing is offered
  TQuickCombo* TagCombo = nullptr;
  TQuickCombo* FormatCombo = nullptr;
  TQuickBtn* OkBtn = nullptr;
  TQuickBtn* CancelBtn = nullptr;

  // The chosen entry; nil when nothing is offered.
  const TEntry* Selected() const;
  void SelectFormat(size_t Index);

 private:
  void TagChange(TObject* Sender);
  void OkClick(TObject* Sender);
  void CancelClick(TObject* Sender);
  void FillFormats(WORD Tag, size_t Select);
  std::vector<size_t> FShown;  // the format combo's lines as indexes into Formats
};

// The chooser hook: runs the dialog modally. 0 with the choice in pwfx;
// ACMERR_CANCELED; ACMERR_NOTPOSSIBLE (nothing written) when the choice is
// larger than cbwfx.
MMRESULT ChooseACMFormat(LPACMFORMATCHOOSE Choose);
