// The stored form of the base dialog form.
#pragma once

class TTWBaseVectorForm;

// 322 x 253, the dark dialog colour, a sheet of glass, not scaled; the
// sober caption bar with the menu button at its left and the captionize,
// minimize, maximize and close buttons at its right (only close shown).
void LoadTWBaseVectorForm(TTWBaseVectorForm* Form);
