// The stored form of the name dialog.
#pragma once

class TNameEditForm;

// 233 x 75 in the dark caption colour, keys previewed: the base dialog form
// with a single-line text field and an accept button in its caption bar.
void LoadNameEditForm(TNameEditForm* Form);
