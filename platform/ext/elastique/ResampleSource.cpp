// Resample source over libsoxr's pull interface: input is pulled from the
// provider in planar float blocks from the current source position on.
// libsoxr runs on interleaved frames (its split-channel pull path reads
// past the caller's pointer arrays in this release).
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Elastique.h"

namespace {

constexpr size_t kMaxInput = 4096;

class TResampleSource final : public IElastiqueResampleSource {
 public:
  TResampleSource(TElastiqueResampleSourceInputProvider* Provider, Integer Channels, Single InRate, Single OutRate)
      : provider_(Provider), channels_(Channels), inRate_(InRate), outRate_(OutRate),
        step_((double)InRate / (double)OutRate) {
    for (Integer c = 0; c < Channels; ++c) {
      input_[c].resize(kMaxInput);
      inPtrs_[c] = input_[c].data();
    }
    interleaved_.resize(kMaxInput * (size_t)Channels);
    output_.resize(kMaxInput * (size_t)Channels);
    Start();
  }

  bool Valid() const { return soxr_ != nullptr; }

  void Release() override { delete this; }
  Integer Reserved1() override { return 0; }
  Integer Reserved2() override { return 0; }

  void MoveTo(Double Position) override {
    if (!std::isfinite(Position)) Position = 0;
    position_ = Position;
    // A position a rounding error below a whole frame starts at that frame.
    const Double whole = std::round(Position);
    next_ = (Int64)(std::fabs(Position - whole) < 1e-6 ? whole : std::floor(Position));
    Start();
  }

  Double Render(Single* const* ChannelBuffers, Integer Count) override {
    if (!ChannelBuffers || Count <= 0 || !soxr_) return position_;
    size_t done = 0;
    while (done < (size_t)Count) {
      const size_t want = std::min((size_t)Count - done, kMaxInput);
      const size_t n = soxr_output(soxr_, output_.data(), want);
      if (n == 0) break;
      for (Integer c = 0; c < channels_; ++c)
        for (size_t i = 0; i < n; ++i) ChannelBuffers[c][done + i] = output_[i * (size_t)channels_ + (size_t)c];
      done += n;
    }
    for (Integer c = 0; c < channels_; ++c)
      for (size_t i = done; i < (size_t)Count; ++i) ChannelBuffers[c][i] = 0;
    position_ += (double)Count * step_;
    return position_;
  }

 private:
  ~TResampleSource() {
    if (soxr_) soxr_delete(soxr_);
  }

  // A fresh stream from the current input position.
  void Start() {
    if (soxr_) soxr_delete(soxr_);
    soxr_error_t err = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0);
    // The default run-time set-up: an explicit one-thread spec crashes this
    // release of libsoxr in its first output.
    soxr_ = soxr_create(inRate_, outRate_, (unsigned)channels_, &err, &io, &q, nullptr);
    if (err) soxr_ = nullptr;
    if (soxr_ && soxr_set_input_fn(soxr_, &TResampleSource::Pull, this, kMaxInput)) {
      soxr_delete(soxr_);
      soxr_ = nullptr;
    }
  }

  static size_t Pull(void* State, soxr_in_t* Data, size_t Requested) {
    auto* self = static_cast<TResampleSource*>(State);
    const Integer n = (Integer)std::min(Requested, kMaxInput);
    self->provider_->ProvideInput(self->next_, n, self->inPtrs_);
    self->next_ += n;
    const size_t ch = (size_t)self->channels_;
    for (size_t c = 0; c < ch; ++c)
      for (Integer i = 0; i < n; ++i) self->interleaved_[(size_t)i * ch + c] = self->inPtrs_[c][i];
    *Data = self->interleaved_.data();
    return (size_t)n;
  }

  TElastiqueResampleSourceInputProvider* provider_;
  Integer channels_;
  double inRate_, outRate_;
  double step_;
  soxr_t soxr_ = nullptr;
  std::vector<float> input_[2];
  Single* inPtrs_[2] = {nullptr, nullptr};
  std::vector<float> interleaved_;
  std::vector<float> output_;
  Int64 next_ = 0;
  double position_ = 0;
};

}  // namespace

IElastiqueResampleSource* elastique::NewResampleSource(TElastiqueResampleSourceInputProvider* Provider,
                                                       Integer Channels, Single InRate, Single OutRate) {
  try {
    auto* s = new TResampleSource(Provider, Channels, InRate, OutRate);
    if (s->Valid()) return s;
    s->Release();
  } catch (...) {
  }
  return nullptr;
}
