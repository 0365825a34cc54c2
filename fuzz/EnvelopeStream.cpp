// Envelope streams into a mapping curve and into a base envelope, each put
// in a non-default state first: a refused stream changes nothing; an
// accepted one refuses its proper prefixes, renders, and saves to a stream
// that loads again.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include "audio/dsp/DSP_MEnvelope.h"
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"

namespace {
using fuzz::Blob;

// Inside 0..1, both of its ends, finite values outside it and the non-finite ones, so each
// comparison of answers also covers out-of-range input.
const double kProbes[] = {0.0, 0.25, 0.5, 0.999, 1.0, -1.0, 2.0, 1e9,
                          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};

void Prepare(TCustomMEnvelope& E, Integer HeaderWord) {
  E.Options = 63;
  E.ClearPoints();
  E.AppendPoint(0, 0.2, 0);
  E.AppendPoint(0.25, 0.9, 0.5);
  E.AppendPoint(0.25, 0.4, -0.3);
  E.AppendPoint(0.5, 0.7, 0);
  E.Points[1].PointFlag = 2;
  E.Points[2].PointFlag = 1;
  E.MarkIndex = 1;
  E.SetLoop(1, 2);
  E.Recalculate();
  E.HeaderWord = HeaderWord;
}

// In this file -1 as the second argument saves and 0 loads.
Blob Saved(TCustomMEnvelope& E) {
  TMemoryStream m;
  E.LoadOrSaveStream(&m, -1);
  return fuzz::StreamBytes(m);
}

// What the envelope answers at the probe points, bit for bit.
std::vector<float> Answers(const TCustomMEnvelope& E) {
  std::vector<float> r;
  const TMMap* map = dynamic_cast<const TMMap*>(&E);
  for (double x : kProbes) r.push_back(map ? map->MapValue(x) : E.GetValueAt(x));
  return r;
}

// Compares bits, not values: a NaN equals the same NaN, while 0.0 and -0.0 differ.
bool SameBits(const std::vector<float>& A, const std::vector<float>& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (!fuzz::SameBits(A[i], B[i])) return false;
  return true;
}

// Returns "" on success, else the first failure, headed by Kind. Make must give a new object on
// each call, since a unique_ptr here takes and deletes it.
std::string CheckOne(const char* Kind, const std::function<TCustomMEnvelope*()>& Make, Integer HeaderWord,
                     const uint8_t* Data, size_t Size) {
  const std::string kind(Kind);
  std::unique_ptr<TCustomMEnvelope> env(Make());
  Prepare(*env, HeaderWord);
  const Blob before = Saved(*env);
  const std::vector<float> answers = Answers(*env);
  TMemoryStream in;
  fuzz::FillStream(in, Data, Size);
  if (env->LoadOrSaveStream(&in, 0) != esOk) {
    if (Saved(*env) != before) return kind + ": a refused stream changed the saved envelope";
    // Values are compared as well as saved bytes, to catch changed state that the saved form does
    // not show.
    if (!SameBits(Answers(*env), answers)) return kind + ": a refused stream changed the envelope's values";
    return "";
  }
  // Prefixes are cut from the bytes the load took, not from Size, as trailing bytes may go unread:
  // with 40 of 60 bytes taken, lengths 0 to 39 must all be refused.
  const size_t consumed = (size_t)in.Position();
  for (size_t n : fuzz::PrefixLengths(consumed)) {
    // A fresh envelope for each length, so no earlier attempt can influence the next.
    std::unique_ptr<TCustomMEnvelope> other(Make());
    Prepare(*other, HeaderWord);
    TMemoryStream part;
    fuzz::FillStream(part, Data, n);
    if (other->LoadOrSaveStream(&part, 0) == esOk) return kind + ": a proper prefix of an accepted stream loads too";
  }
  float buffer[16];
  env->RenderSingles(buffer, 16, 1.0 / 16);
  const Blob saved = Saved(*env);
  std::unique_ptr<TCustomMEnvelope> again(Make());
  Prepare(*again, HeaderWord);
  TMemoryStream back;
  fuzz::FillStream(back, saved.data(), saved.size());
  // The reload must also stop exactly at the end of the saved bytes; leftover bytes count as a
  // failure.
  if (again->LoadOrSaveStream(&back, 0) != esOk || back.Position() != (int64_t)saved.size())
    return kind + ": the saved envelope does not load again";
  return "";
}
}  // namespace

std::string CheckEnvelopeStream(const uint8_t* Data, size_t Size) {
  // Le32 reads four bytes without a length check, so shorter inputs get 0.
  const Integer header = Size >= 4 ? (Integer)fuzz::Le32(Data) : 0;
  try {
    std::string r = CheckOne("map", [] { return new TMMap; }, header, Data, Size);
    if (r.empty()) r = CheckOne("envelope", [] { return new TCustomMEnvelope; }, header, Data, Size);
    return r;
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the envelope check", e);
  }
}
