// Stretching engines over Rubber Band in real-time mode, so that ratio and
// pitch may change from block to block. The input is padded at the start
// and the engine's start delay dropped, so that the output is in time with
// the input. Each process call asks for the input that fills one block.
#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "Elastique.h"

namespace {

using RubberBand::RubberBandStretcher;

constexpr Integer kChunk = 1024;   // frames handed to Rubber Band per call
constexpr Integer kReserve = 4096;  // output kept beyond a block against ratio changes

// Option sets of the mode codes.
RubberBandStretcher::Options ModeOptions(Integer Mode) {
  using S = RubberBandStretcher;
  const S::Options base = S::OptionProcessRealTime | S::OptionThreadingNever | S::OptionPitchHighConsistency;
  switch (Mode) {
    case 0:  // general purpose, finer engine
      return base | S::OptionEngineFiner;
    case 2:  // smooth material: long windows, soft transients
      return base | S::OptionEngineFaster | S::OptionWindowLong | S::OptionTransientsSmooth;
    case 3:  // percussive material
      return base | S::OptionEngineFaster | S::OptionWindowShort | S::OptionPhaseIndependent;
    case 4:  // mixed material
      return base | S::OptionEngineFaster | S::OptionTransientsMixed;
    case 5:  // voice: formants kept
      return base | S::OptionEngineFiner | S::OptionFormantPreserved;
    default:  // -1 and unknown codes: fast engine, crisp transients
      return base | S::OptionEngineFaster | S::OptionTransientsCrisp;
  }
}

class TStretchCore {
 public:
  TStretchCore(Integer BlockFrames, Integer Channels, Single Rate, Integer Mode)
      : block_(BlockFrames), channels_(Channels), fifo_(Channels), zeros_(kChunk, 0.0f) {
    rb_ = std::make_unique<RubberBandStretcher>((size_t)std::lround(Rate), (size_t)Channels, ModeOptions(Mode), 1.0,
                                                1.0);
    rb_->setMaxProcessSize(kChunk);
    scratch_.assign((size_t)Channels, std::vector<float>(kChunk));
  }

  Integer Process(Single* const* In, Integer Frames, Single* const* Out) {
    if (!In || !Out || Frames < 0) return 0;
    Prime();
    // The input is taken in full before any output is written: the two may
    // share their buffers.
    for (Integer done = 0; done < Frames;) {
      const Integer n = std::min(kChunk, Frames - done);
      const float* ptrs[2];
      for (Integer c = 0; c < channels_; ++c) ptrs[c] = In[c] + done;
      rb_->process(ptrs, (size_t)n, false);
      Held(n);
      done += n;
      Collect();
    }
    const Integer have = FifoFrames();
    if (have < block_) lag_ += 2.0 * (double)(block_ - have) / ratio_ + kChunk;  // learn a longer lag
    Deliver(Out, block_);
    return block_;
  }

  Integer FramesNeeded() {
    Prime();
    const double want = lag_ + (double)(block_ + kReserve - FifoFrames()) / ratio_ - pendingIn_;
    return (Integer)std::clamp(std::ceil(want), 0.0, (double)(64 * std::max(block_, kChunk)));
  }

  Integer SetStretchPitch(Single Ratio, Single& Pitch, Integer) {
    double r = std::isfinite(Ratio) ? Ratio : 1.0;
    r = std::clamp(r, 0.1, 10.0);
    double p = std::isfinite(Pitch) ? Pitch : 1.0;
    p = std::clamp(p, 0.25, 4.0);
    if (r != ratio_) {
      rb_->setTimeRatio(r);
      // The engine stretches the input it holds at the new ratio.
      held_.clear();
      if (pendingIn_ > 0) held_.push_back({pendingIn_, r});
    }
    if (p != pitch_) rb_->setPitchScale(p);
    ratio_ = r;
    pitch_ = p;
    Pitch = (Single)p;
    return 0;
  }

  Integer SetFormantFactor(Single Factor) {
    if (!std::isfinite(Factor) || Factor <= 0) Factor = 1.0f;
    rb_->setFormantScale(std::clamp((double)Factor, 0.25, 4.0));
    return 0;
  }

  Integer SetFormantOrder(Integer Order) {
    rb_->setFormantOption(Order > 0 ? RubberBandStretcher::OptionFormantPreserved
                                    : RubberBandStretcher::OptionFormantShifted);
    return Order > 0 ? Order : 0;
  }

  Integer SetTransientMode(Integer On) {
    rb_->setTransientsOption(On ? RubberBandStretcher::OptionTransientsCrisp
                                : RubberBandStretcher::OptionTransientsSmooth);
    return 0;
  }

  Integer Reset() {
    rb_->reset();
    for (auto& f : fifo_) f.clear();
    read_ = 0;
    primed_ = false;
    flushing_ = false;
    held_.clear();
    pendingIn_ = 0;
    return 0;
  }

  // Pushes silence through until the output of every frame taken is out.
  Integer Flush(Single* const* Out) {
    if (!Out) return 0;
    Prime();
    if (!flushing_) {
      flushing_ = true;
      // Generous: silence past the end costs nothing, a lost tail would.
      due_ = FifoFrames() + (Int64)std::ceil((std::max(0.0, pendingIn_) + (double)rb_->getPreferredStartPad()) * ratio_) +
             (Int64)rb_->getStartDelay();
    }
    const float* ptrs[2] = {zeros_.data(), zeros_.data()};
    const Integer want = (Integer)std::min<Int64>(block_, due_);
    for (int i = 0; i < 4096 && FifoFrames() < want; ++i) {
      rb_->process(ptrs, (size_t)kChunk, false);
      Collect();
    }
    const Integer n = std::min(want, FifoFrames());
    if (n <= 0) return 0;
    Deliver(Out, n);
    due_ -= n;
    return n;
  }

 private:
  // Pads the start and notes the delay to drop, with the ratios in force.
  void Prime() {
    if (primed_) return;
    primed_ = true;
    size_t pad = rb_->getPreferredStartPad();
    discard_ = (Int64)rb_->getStartDelay();
    const float* ptrs[2] = {zeros_.data(), zeros_.data()};
    while (pad > 0) {
      const size_t n = std::min(pad, (size_t)kChunk);
      rb_->process(ptrs, n, false);
      pad -= n;
    }
    if (lag_ <= 0) lag_ = 2.0 * (double)(rb_->getSamplesRequired() + rb_->getPreferredStartPad()) + 2 * kChunk;
    Collect();
  }

  // The input inside the engine, in runs stretched at one ratio each:
  // output delivered uses them up at their own ratio.
  void Held(Integer Frames) {
    if (!held_.empty() && held_.back().Ratio == ratio_) held_.back().Frames += Frames;
    else held_.push_back({(double)Frames, ratio_});
    pendingIn_ += Frames;
  }

  void Delivered(Integer Frames) {
    double out = Frames;
    while (out > 0 && !held_.empty()) {
      THeld& h = held_.front();
      const double use = std::min(h.Frames, out / h.Ratio);
      h.Frames -= use;
      pendingIn_ -= use;
      out -= use * h.Ratio;
      if (h.Frames <= 1e-9) held_.pop_front();
    }
    if (held_.empty()) pendingIn_ = 0;
  }

  Integer FifoFrames() const { return (Integer)(fifo_[0].size() - read_); }

  void Collect() {
    for (int a = rb_->available(); a > 0; a = rb_->available()) {
      const Integer n = std::min(a, kChunk);
      float* ptrs[2];
      for (Integer c = 0; c < channels_; ++c) ptrs[c] = scratch_[(size_t)c].data();
      const Integer got = (Integer)rb_->retrieve(ptrs, (size_t)n);
      if (got <= 0) break;
      Integer skip = (Integer)std::min<Int64>(discard_, got);
      discard_ -= skip;
      Delivered(got - skip);
      for (Integer c = 0; c < channels_; ++c)
        fifo_[(size_t)c].insert(fifo_[(size_t)c].end(), ptrs[c] + skip, ptrs[c] + got);
    }
  }

  // Writes N frames from the queue, zeros where it runs short.
  void Deliver(Single* const* Out, Integer N) {
    const Integer have = std::min(N, FifoFrames());
    for (Integer c = 0; c < channels_; ++c) {
      std::vector<float>& f = fifo_[(size_t)c];
      std::memmove(Out[c], f.data() + read_, (size_t)have * sizeof(float));
      std::fill(Out[c] + have, Out[c] + N, 0.0f);
    }
    read_ += (size_t)have;
    if (read_ > (size_t)(4 * kChunk) && read_ * 2 > fifo_[0].size()) {
      for (auto& f : fifo_) f.erase(f.begin(), f.begin() + (std::ptrdiff_t)read_);
      read_ = 0;
    }
  }

  Integer block_;
  Integer channels_;
  std::unique_ptr<RubberBandStretcher> rb_;
  std::vector<std::vector<float>> fifo_;
  std::vector<std::vector<float>> scratch_;
  std::vector<float> zeros_;
  size_t read_ = 0;
  Int64 discard_ = 0;
  struct THeld {
    double Frames;
    double Ratio;
  };
  std::deque<THeld> held_;
  double pendingIn_ = 0;  // input inside the engine not yet delivered, input frames
  double lag_ = 0;        // input the engine holds before it delivers
  double ratio_ = 1.0;
  double pitch_ = 1.0;
  bool primed_ = false;
  bool flushing_ = false;
  Int64 due_ = 0;  // output still owed once flushing
};

class TV3Engine final : public IElastiqueV3 {
 public:
  TV3Engine(Integer B, Integer C, Single R, Integer M) : core_(B, C, R, M) {}
  void Destroy() override { delete this; }
  Integer Reserved1() override { return 0; }
  Integer Reserved2() override { return 0; }
  Integer Process(Single* const* In, Integer Frames, Single* const* Out) override {
    return core_.Process(In, Frames, Out);
  }
  Integer Reserved4() override { return 0; }
  Integer FramesNeeded() override { return core_.FramesNeeded(); }
  Integer Reserved6() override { return 0; }
  Integer Reserved7() override { return 0; }
  Integer SetStretchPitch(Single Ratio, Single& Pitch, Integer Flag) override {
    return core_.SetStretchPitch(Ratio, Pitch, Flag);
  }
  Integer SetFormantFactor(Single Factor) override { return core_.SetFormantFactor(Factor); }
  Integer SetFormantOrder(Integer Order) override { return core_.SetFormantOrder(Order); }
  Integer Reset() override { return core_.Reset(); }
  Integer Flush(Single* const* Out) override { return core_.Flush(Out); }
  Integer Reserved13() override { return 0; }
  Integer Reserved14() override { return 0; }
  Integer Reserved15() override { return 0; }
  Integer SetTransientMode(Integer On, Integer) override { return core_.SetTransientMode(On); }

 private:
  ~TV3Engine() = default;
  TStretchCore core_;
};

class TProEngine final : public IElastiquePro {
 public:
  TProEngine(Integer B, Integer C, Single R, Integer M) : core_(B, C, R, M) {}
  void Destroy() override { delete this; }
  Integer Process(Single* const* In, Integer Frames, Single* const* Out) override {
    return core_.Process(In, Frames, Out);
  }
  Integer Reserved2() override { return 0; }
  Integer FramesNeeded() override { return core_.FramesNeeded(); }
  Integer Reserved4() override { return 0; }
  Integer Reserved5() override { return 0; }
  Integer Reset() override { return core_.Reset(); }
  Integer Flush(Single* const* Out) override { return core_.Flush(Out); }
  Integer Reserved8() override { return 0; }
  Integer Reserved9() override { return 0; }
  Integer SetFormantFactor(Single Factor) override { return core_.SetFormantFactor(Factor); }
  Integer SetFormantOrder(Integer Order) override { return core_.SetFormantOrder(Order); }
  Integer Reserved12() override { return 0; }
  Integer Reserved13() override { return 0; }
  Integer Reserved14() override { return 0; }
  Integer Reserved15() override { return 0; }
  Integer Reserved16() override { return 0; }
  Integer SetStretchPitch(Single Ratio, Single& Pitch, Integer Flag) override {
    return core_.SetStretchPitch(Ratio, Pitch, Flag);
  }

 private:
  ~TProEngine() = default;
  TStretchCore core_;
};

}  // namespace

IElastiqueV3* elastique::NewV3Engine(Integer BlockFrames, Integer Channels, Single Rate, Integer Mode) {
  try {
    return new TV3Engine(BlockFrames, Channels, Rate, Mode);
  } catch (...) {
    return nullptr;
  }
}

IElastiquePro* elastique::NewProEngine(Integer BlockFrames, Integer Channels, Single Rate, Integer Mode) {
  try {
    return new TProEngine(BlockFrames, Channels, Rate, Mode);
  } catch (...) {
    return nullptr;
  }
}
