// Monophonic pitch analyser over aubio's pitch tracker: hops of steady,
// confident pitch are joined into note segments.
#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Elastique.h"

namespace {

// Mixes the input to mono, cuts it into hops and records one pitch and confidence for each full
// hop. Analyse then joins the recorded hops into segments and works out the tuning offset from
// them. Results therefore have to be read after Analyse, and input processed later shows up only
// once it is called again. The marks object shares no state with the analyser.
constexpr uint_t kWindow = 2048;
constexpr uint_t kHop = 256;
// Eight hops are 2048 frames, about 46 ms at 44100 Hz.
constexpr size_t kMinHops = 8;           // shortest note kept
constexpr Single kMinConfidence = 0.8f;  // of the YIN tracker
constexpr Single kJoin = 0.5f;           // semitones from the note's median

class TPitchMarks final : public ISolPitchMarks {
 public:
  // The destructor is private, so outside code has to end the object through this call.
  void Destroy() override { delete this; }
  Integer Reserved1() override { return 0; }
  Integer Reserved2() override { return 0; }
  // The analyser takes blocks of any size; the size is only remembered.
  Integer SetBlockSize(Integer Frames) override {
    block_ = Frames > 0 ? Frames : 0;
    return 0;
  }

 private:
  Integer block_ = 0;
  ~TPitchMarks() = default;
};

struct THop {
  Single Midi;  // 0: no pitch
  Single Confidence;
};

// Takes a copy because nth_element reorders it. An even count gives the upper middle value: {60,
// 61} gives 61.
Single Median(std::vector<Single> V) {
  if (V.empty()) return 0;
  std::nth_element(V.begin(), V.begin() + (std::ptrdiff_t)(V.size() / 2), V.end());
  return V[V.size() / 2];
}

class TPitchAnalyser final : public ISolPitchAnalyser {
 public:
  // A failed aubio allocation does not throw here; it leaves a null pointer that Valid reports to
  // the factory.
  TPitchAnalyser(Single Rate, Integer Channels) : channels_(Channels) {
    pitch_ = new_aubio_pitch("yinfast", kWindow, kHop, (uint_t)std::lround(Rate));
    in_ = new_fvec(kHop);
    out_ = new_fvec(1);
    if (pitch_) {
      aubio_pitch_set_unit(pitch_, "midi");
      aubio_pitch_set_silence(pitch_, -50.0f);
    }
  }

  bool Valid() const { return pitch_ && in_ && out_; }

  void Destroy() override { delete this; }

  Integer Process(Single* const* Channels, Integer Frames) override {
    if (!Channels || Frames <= 0) return 0;
    for (Integer i = 0; i < Frames; ++i) {
      Single v = Channels[0][i];
      if (channels_ == 2) v = 0.5f * (v + Channels[1][i]);
      // A NaN or infinity becomes silence, so it cannot spoil the windows that would contain it.
      in_->data[fill_++] = std::isfinite(v) ? v : 0.0f;
      // A partly filled hop waits for the next call, so block sizes do not matter: three blocks of
      // 100 give one hop and leave 44 samples.
      if (fill_ == kHop) {
        fill_ = 0;
        aubio_pitch_do(pitch_, in_, out_);
        const Single conf = aubio_pitch_get_confidence(pitch_);
        const Single m = out_->data[0];
        // Hops without a usable pitch are stored as 0, not skipped, because a hop's index is its
        // place in time.
        hops_.push_back({m > 0 && m < 140 && conf >= kMinConfidence ? m : 0.0f, conf});
      }
    }
    return 0;
  }

  Integer Reserved2() override { return 0; }
  Integer Reserved3() override { return 0; }

  Integer Analyse() override {
    // The hops are kept, so each run covers all input since construction.
    segments_.clear();
    size_t i = 0;
    while (i < hops_.size()) {
      if (hops_[i].Midi <= 0) {
        ++i;
        continue;
      }
      std::vector<Single> note{hops_[i].Midi};
      size_t j = i + 1;
      for (; j < hops_.size(); ++j) {
        // Measuring against the running median stops a slow glide from being one note: after 60.0,
        // 60.3 and 60.7 the median is 60.3, so 60.9 ends the note.
        if (hops_[j].Midi <= 0 || std::fabs(hops_[j].Midi - Median(note)) > kJoin) break;
        note.push_back(hops_[j].Midi);
      }
      if (note.size() >= kMinHops) AddSegment(i, j, note);
      // The hop that ended this note is looked at again as a possible start of the next.
      i = j;
    }
    double weight = 0, offset = 0;
    for (const TPitchSegment& s : segments_) {
      // Distance from the nearest semitone, weighted by length in hops: 60.2 over 30 hops and 61.9
      // over 10 give (6 - 1) / 40 = 0.125.
      offset += (s.Pitch - std::round(s.Pitch)) * s.Rank;
      weight += s.Rank;
    }
    reference_ = weight > 0 ? (Single)(offset / weight) : 0.0f;
    return 0;
  }

  Integer GetSegments(TPitchSegment*& List) override {
    // The list stays owned by the analyser and is valid until the next Analyse or Destroy.
    List = segments_.empty() ? nullptr : segments_.data();
    return (Integer)segments_.size();
  }

  Integer Reserved6() override { return 0; }
  Integer Reserved7() override { return 0; }
  Integer Reserved8() override { return 0; }
  Single ReferenceOffset() override { return reference_; }

 private:
  ~TPitchAnalyser() {
    if (pitch_) del_aubio_pitch(pitch_);
    if (in_) del_fvec(in_);
    if (out_) del_fvec(out_);
  }

  // Hops First..Last - 1; hop h looks at the window ending at (h + 1) hops.
  void AddSegment(size_t First, size_t Last, const std::vector<Single>& Note) {
    TPitchSegment s{};
    s.Pitch = Median(Note);
    Single lo = s.Pitch, hi = s.Pitch, conf = 0;
    for (size_t h = First; h < Last; ++h) {
      lo = std::min(lo, hops_[h].Midi);
      hi = std::max(hi, hops_[h].Midi);
      conf += hops_[h].Confidence;
    }
    // The spread in semitones, so a smaller value means a steadier note.
    s.Stability = hi - lo;
    s.Rank = (Integer)(Last - First);
    // Moves times from the hop's start to the middle of its window, 768 frames earlier. Hops 10 to
    // 19 give frames 1792 to 4351, the end included; starts before frame 0 are set to 0.
    const Int64 centre = (Int64)kWindow / 2 - (Int64)kHop;
    s.StartFrame = (Integer)std::max<Int64>(0, (Int64)First * kHop - centre);
    s.EndFrame = (Integer)std::max<Int64>(s.StartFrame, (Int64)Last * kHop - centre - 1);
    s.Confidence = conf / (Single)(Last - First);
    segments_.push_back(s);
  }

  Integer channels_;
  aubio_pitch_t* pitch_ = nullptr;
  fvec_t* in_ = nullptr;
  fvec_t* out_ = nullptr;
  uint_t fill_ = 0;
  std::vector<THop> hops_;
  std::vector<TPitchSegment> segments_;
  Single reference_ = 0;
};

}  // namespace

ISolPitchMarks* elastique::NewPitchMarks() {
  try {
    return new TPitchMarks;
  } catch (...) {
    return nullptr;
  }
}

ISolPitchAnalyser* elastique::NewPitchAnalyser(ISolPitchMarks* Marks, Single Rate, Integer Channels) {
  (void)Marks;
  try {
    auto* a = new TPitchAnalyser(Rate, Channels);
    if (a->Valid()) return a;
    // Frees whatever part of the set-up succeeded; the destructor skips null pointers.
    a->Destroy();
  } catch (...) {
  }
  return nullptr;
}
