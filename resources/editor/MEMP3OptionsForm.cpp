/*
 * Shows one bitrate slider between a caption and a centred text line, with an accept button under
 * the box.
 */
#include "resources/editor/MEMP3OptionsForm.h"

#include "editor/MEMP3Options.h"
#include "resources/editor/METoolLayout.h"

using namespace metool;

void LoadMEMP3OptionsForm(TMEMP3OptionsForm* F) {
  F->SetName("MEMP3OptionsForm");
  F->SetCaption("MP3 export");
  F->SetClientSize(163, 154);
  // The limits are taken from the client size, so this has to follow SetClientSize.
  F->FixMinMaxToClient();
  F->KeyPreview = true;
  F->OnKeyDown = TKeyEvent(F, &TMEMP3OptionsForm::FormKeyDown);

  auto* Box = new TVectorPanel(F);
  F->OptionsBox = Box;
  Box->SetName("OptionsBox");
  Box->SetAlign(alTop);
  // The box ends at 124, which leaves 30 pixels for the accept button.
  Box->SetBounds(0, 26, 163, 98);
  Box->SetParent(F);
  F->BitrateLabel2 = MakeDialogLabel(Box, "Bitrate", TRect{8, 2, 155, 20});
  F->BitrateLabel2->SetName("BitrateLabel2");
  F->BitrateWheel = Slider(F, Box, "BitrateWheel", 0, 32, 320, 160, {}, "", &TMEMP3OptionsForm::BitrateWheelChange);
  // Replaces the row position given by Slider: 8 to 155, the same span as both labels.
  F->BitrateWheel->SetBounds(8, 20, 147, 21);
  F->BitrateLabel = MakeDialogLabel(Box, "", TRect{8, 40, 155, 58});
  F->BitrateLabel->SetName("BitrateLabel");
  F->BitrateLabel->SetAlignment(taCenter);

  F->OkBtn = AcceptButton(F);
}
