// The stored form of the name dialog.
#pragma once

class TNameEditForm;

// On the base dialog form: 233 x 75 in the dark caption colour, keys
// previewed, a single-line text field, the colour and icon buttons and an
// accept button in the caption bar.
void LoadNameEditForm(TNameEditForm* Form);
