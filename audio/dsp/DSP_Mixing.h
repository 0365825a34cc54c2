// Pan, volume and stereo separation as the four gains of a stereo matrix:
// panning a stereo source to one side lowers the far output by a pan law
// and folds part of the far input into the near output instead of
// silencing it. The matrix's step fields are left as they are.
#pragma once
#include "audio/dsp/SoundProcs.h"

// Pan -1 (left) .. 1 (right). LinearLaw: the balance law, else constant
// power (the centre gives Volume on both sides).
void ComputePanGains(TStereoGainMatrix& Gains, bool LinearLaw, Single Pan, Single Volume);
// Separation above 0 narrows the image towards mono (1: both outputs carry
// the mono sum); below 0 widens it.
void ComputePanGainsEx(TStereoGainMatrix& Gains, bool LinearLaw, Single Pan, Single Volume, Single Separation);
