/*
 * Turns pan, volume and separation into the four gains of a stereo matrix. A pan law sets the
 * direct gains, the loss on the far side becomes a share, and FoldIn hands half that share of the
 * near output to the far input.
 */
#include "audio/dsp/DSP_Mixing.h"

#include <algorithm>
#include <cmath>

namespace {

void SetGains(TStereoGainMatrix& G, Single LL, Single RR, Single RL, Single LR) {
  G.LeftToLeft = LL;
  G.RightToRight = RR;
  G.RightToLeft = RL;
  G.LeftToRight = LR;
}

// The direct gains by the pan law and the far side's fold-in share.
void PanShares(bool LinearLaw, Single Pan, Single Volume, Single& Left, Single& Right, Single& ShareL,
               Single& ShareR) {
  if (LinearLaw)
    BalancePan(Left, Right, Pan, Volume);
  else
    ConstantPowerPan(Left, Right, Pan, Volume * Sqrt2);
  ShareL = ShareR = 0;
  if (Pan > 0)
    ShareR = 1 - Left / Volume;
  else
    ShareL = 1 - Right / Volume;
}

void FoldIn(TStereoGainMatrix& G, Single Left, Single Right, Single ShareL, Single ShareR) {
  // With volume 1 and a far gain of 0.4 the share is 0.6, so the near output takes 0.7 of its own
  // side and 0.3 of the far one.
  const Single a = ShareL * 0.5f, b = ShareR * 0.5f;
  SetGains(G, Left * (1 - a), Right * (1 - b), Left * a, Right * b);
}

}  // namespace

void ComputePanGains(TStereoGainMatrix& Gains, bool LinearLaw, Single Pan, Single Volume) {
  // PanShares divides by Volume, so 0 has to leave first.
  if (Volume == 0) return SetGains(Gains, 0, 0, 0, 0);
  if (Pan == 0) return SetGains(Gains, Volume, Volume, 0, 0);
  Single l, r, sl, sr;
  PanShares(LinearLaw, Pan, Volume, l, r, sl, sr);
  FoldIn(Gains, l, r, sl, sr);
}

void ComputePanGainsEx(TStereoGainMatrix& Gains, bool LinearLaw, Single Pan, Single Volume, Single Separation) {
  if (Volume == 0) return SetGains(Gains, 0, 0, 0, 0);
  if (Pan == 0 && Separation == 0) return SetGains(Gains, Volume, Volume, 0, 0);
  Single l, r, sl, sr;
  PanShares(LinearLaw, Pan, Volume, l, r, sl, sr);
  if (Pan == 0) sl = sr = 0;
  if (Separation != 0) {
    // Above 0 the curve runs from 0 to 1: 0.5 gives about 0.31.
    const Single s = Separation > 0 ? (Single)((std::pow(5.0, (double)Separation) - 1) * 0.25) : Separation;
    sl = std::min(sl + s, 1.0f);
    sr = std::min(sr + s, 1.0f);
  }
  FoldIn(Gains, l, r, sl, sr);
}
