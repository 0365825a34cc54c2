// Tempo analyser over aubio's tempo tracker and onset detector: aubio's
// tempo, refined by the intervals between onsets, gives the beat period;
// the beat grid runs from onset to onset at that period.
#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Elastique.h"

namespace {

constexpr uint_t kWindow = 1024;
constexpr uint_t kHop = 512;

class TTempoAnalyser final : public IAuftakt {
 public:
  TTempoAnalyser(Integer Rate, Integer Channels) : rate_(Rate), channels_(Channels) {
    tempo_ = new_aubio_tempo("default", kWindow, kHop, (uint_t)Rate);
    onset_ = new_aubio_onset("default", kWindow, kHop, (uint_t)Rate);
    in_ = new_fvec(kHop);
    out_ = new_fvec(1);
    onsetOut_ = new_fvec(1);
    if (onset_) {
      aubio_onset_set_minioi_ms(onset_, 50);
      aubio_onset_set_silence(onset_, -130);
      aubio_onset_set_delay(onset_, 3.2f * kHop);
    }
    if (tempo_) aubio_tempo_set_silence(tempo_, -130);
  }

  bool Valid() const { return tempo_ && onset_ && in_ && out_ && onsetOut_; }

  void Destroy() override { delete this; }
  Integer Reserved1() override { return 0; }

  Integer Process(Single* const* Channels, Integer Frames) override {
    if (!Channels || Frames <= 0) return 0;
    for (Integer i = 0; i < Frames; ++i) {
      Single v = Channels[0][i];
      if (channels_ == 2) v = 0.5f * (v + Channels[1][i]);
      // A trace of noise (-120 dB) keeps digital silence from hiding the
      // detections reported just after an attack.
      seed_ = seed_ * 1664525u + 1013904223u;
      const Single dither = (Single)((Integer)(seed_ >> 9) - (1 << 22)) * (1e-6f / (1 << 22));
      in_->data[fill_++] = (std::isfinite(v) ? v : 0.0f) + dither;
      ++frames_;
      if (fill_ == kHop) Hop();
    }
    return 0;
  }

  Integer Finish(Integer) override {
    if (fill_ > 0) {
      std::fill(in_->data + fill_, in_->data + kHop, 0.0f);
      Hop();
    }
    return 0;
  }

  // A first estimate once eight intervals between onsets agree with the
  // tracker's tempo.
  Integer HasFirstEstimate() override {
    if (estimate_ > 0) return 1;
    const double period = Period();
    if (period <= 0) return 0;
    estimate_ = 60.0 * rate_ / period;
    return 1;
  }

  Double FirstEstimate() override { return HasFirstEstimate() ? estimate_ : 0.0; }

  Integer GetOnsets(TAuftaktOnset*& List, Integer& Count, Integer& R1, Integer& R2, Integer& R3) override {
    List = onsets_.empty() ? nullptr : onsets_.data();
    Count = (Integer)onsets_.size();
    R1 = R2 = R3 = 0;
    return Count;
  }

  Integer Reserved7() override { return 0; }
  Integer Reserved8() override { return 0; }
  Integer Reserved9() override { return 0; }

  Integer ComputeBeatGrid(Single, Integer, Integer, Integer) override {
    grid_.clear();
    const double period = Period();
    if (period <= 0 || onsets_.empty()) return 0;
    // From the first onset on, one beat a local period, moved onto an onset
    // near the expected place.
    std::vector<double> beats;
    double next = onsets_.front().Frame, local = period;
    size_t o = 0;
    while (next < (double)frames_) {
      const double reach = 0.15 * local;
      while (o < onsets_.size() && onsets_[o].Frame < next - reach) ++o;
      double at = next;
      if (o < onsets_.size() && std::fabs(onsets_[o].Frame - next) <= reach) at = onsets_[o].Frame;
      beats.push_back(at);
      local = LocalPeriod(at, period);
      next = at + local;
    }
    for (size_t i = 0; i < beats.size(); ++i) {
      const double d = i + 1 < beats.size() ? beats[i + 1] - beats[i] : (i > 0 ? beats[i] - beats[i - 1] : period);
      grid_.push_back({(Integer)std::lround(beats[i]), (Single)(60.0 * rate_ / (d > 0 ? d : period))});
    }
    return (Integer)grid_.size();
  }

  Integer BeatCount() override { return (Integer)grid_.size(); }
  Integer Reserved12() override { return 0; }

  // The beat of the first bar whose beats carry the strongest onsets.
  Integer FirstDownbeat(Integer BeatsPerBar) override {
    if (BeatsPerBar < 1 || grid_.empty()) return 0;
    Integer best = 0;
    double bestSum = -1;
    for (Integer k = 0; k < BeatsPerBar && k < (Integer)grid_.size(); ++k) {
      double sum = 0;
      for (size_t i = (size_t)k; i < grid_.size(); i += (size_t)BeatsPerBar) sum += StrengthAt(grid_[i].Frame);
      if (sum > bestSum) {
        bestSum = sum;
        best = k;
      }
    }
    return best;
  }

  Integer GetBeat(TAuftaktBeat& Beat, Integer Index) override {
    if (Index < 0 || Index >= (Integer)grid_.size()) {
      Beat = {0, 0.0f};
      return 0;
    }
    Beat = grid_[(size_t)Index];
    return 1;
  }

 private:
  ~TTempoAnalyser() {
    if (tempo_) del_aubio_tempo(tempo_);
    if (onset_) del_aubio_onset(onset_);
    if (in_) del_fvec(in_);
    if (out_) del_fvec(out_);
    if (onsetOut_) del_fvec(onsetOut_);
  }

  void Hop() {
    fill_ = 0;
    aubio_tempo_do(tempo_, in_, out_);
    aubio_onset_do(onset_, in_, onsetOut_);
    if (onsetOut_->data[0] != 0) {
      const Integer f = (Integer)aubio_onset_get_last(onset_);
      if (onsets_.empty() || f > onsets_.back().Frame)
        onsets_.push_back({f, (Single)aubio_onset_get_descriptor(onset_), {0, 0}});
    }
  }

  // The beat period in frames: the median of the intervals between onsets
  // that lie near a multiple of half the tracker's period (eighth notes
  // count), each divided by its multiple; 0 until eight agree.
  double Period() const {
    const double bpm = aubio_tempo_get_bpm(tempo_);
    if (!(bpm > 20 && bpm < 400)) return 0;
    const double p0 = 60.0 * rate_ / bpm;
    std::vector<double> iv;
    for (size_t i = 1; i < onsets_.size(); ++i) {
      const double d = onsets_[i].Frame - onsets_[i - 1].Frame;
      const double k = std::round(2 * d / p0) / 2;
      if (k >= 0.5 && k <= 4 && std::fabs(d - k * p0) < 0.08 * p0) iv.push_back(d / k);
    }
    if (iv.size() < 8) return 0;
    std::sort(iv.begin(), iv.end());
    return iv[iv.size() / 2];
  }

  // The beat period from a frame on, for songs whose tempo changes: the
  // most common interval between the onsets of the next two seconds (those
  // of eighth notes, beats or bars), doubled or halved to within a factor
  // of 1.41 of the whole song's period; that period when too few follow.
  double LocalPeriod(double Frame, double Whole) const {
    auto it = std::lower_bound(onsets_.begin(), onsets_.end(), Frame,
                               [](const TAuftaktOnset& o, double f) { return o.Frame < f; });
    std::vector<double> iv;
    for (auto j = it; j != onsets_.end() && j + 1 != onsets_.end() && j[1].Frame <= Frame + 2.0 * rate_; ++j)
      iv.push_back(j[1].Frame - j->Frame);
    if (iv.size() < 4) return Whole;
    std::sort(iv.begin(), iv.end());
    // The widest group of intervals within 4 % of its first.
    size_t best = 0, bestCount = 0;
    for (size_t i = 0, j = 0; i < iv.size(); ++i) {
      j = std::max(j, i);
      while (j < iv.size() && iv[j] <= iv[i] * 1.04) ++j;
      if (j - i > bestCount) best = i, bestCount = j - i;
    }
    if (bestCount < 3) return Whole;
    double p = iv[best + bestCount / 2];
    while (p < Whole / std::sqrt(2.0)) p *= 2;
    while (p > Whole * std::sqrt(2.0)) p /= 2;
    return p;
  }

  // The onset within 60 ms of a frame, else the frame itself.
  Int64 Snap(Int64 Frame) const {
    const Int64 reach = (Int64)(0.06 * rate_);
    Int64 best = Frame, bestD = reach + 1;
    auto it = std::lower_bound(onsets_.begin(), onsets_.end(), Frame,
                               [](const TAuftaktOnset& o, Int64 f) { return o.Frame < f; });
    for (auto j : {it, it == onsets_.begin() ? it : it - 1}) {
      if (j == onsets_.end()) continue;
      const Int64 d = std::llabs(j->Frame - Frame);
      if (d < bestD) {
        bestD = d;
        best = j->Frame;
      }
    }
    return best;
  }

  double StrengthAt(Integer Frame) const {
    const Int64 s = Snap(Frame);
    auto it = std::lower_bound(onsets_.begin(), onsets_.end(), s,
                               [](const TAuftaktOnset& o, Int64 f) { return o.Frame < f; });
    return it != onsets_.end() && it->Frame == s ? it->Strength : 0.0;
  }

  double rate_;
  Integer channels_;
  aubio_tempo_t* tempo_ = nullptr;
  aubio_onset_t* onset_ = nullptr;
  fvec_t* in_ = nullptr;
  fvec_t* out_ = nullptr;
  fvec_t* onsetOut_ = nullptr;
  uint_t fill_ = 0;
  uint32_t seed_ = 1;
  Int64 frames_ = 0;
  std::vector<TAuftaktOnset> onsets_;
  std::vector<TAuftaktBeat> grid_;
  double estimate_ = 0;
};

}  // namespace

IAuftakt* elastique::NewTempoAnalyser(Integer Rate, Integer Channels) {
  try {
    auto* a = new TTempoAnalyser(Rate, Channels);
    if (a->Valid()) return a;
    a->Destroy();
  } catch (...) {
  }
  return nullptr;
}
