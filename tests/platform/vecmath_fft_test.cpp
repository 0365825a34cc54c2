// Real FFT entries of vecmath_v2: the Pack layout against a naive DFT, the
// scaling flags, in-place and out-of-place, both precisions.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "support/VecmathLib.h"

namespace {

// Maps a sample type to the library's entries for that precision, so each check is written once.
// There is no general definition, so any type other than float and double fails to compile.
template <class T>
struct Api;

template <>
struct Api<float> {
  typedef IppsFFTSpec_R_32f Spec;
  static IppStatus GetSize(int o, int f, int* a, int* b, int* c) { return VM(ippsFFTGetSize_R_32f)(o, f, ippAlgHintNone, a, b, c); }
  static IppStatus Init(Spec** s, int o, int f, Ipp8u* m, Ipp8u* b) { return VM(ippsFFTInit_R_32f)(s, o, f, ippAlgHintNone, m, b); }
  static IppStatus Fwd(const float* s, float* d, const Spec* p, Ipp8u* w) { return VM(ippsFFTFwd_RToPack_32f)(s, d, p, w); }
  static IppStatus Inv(const float* s, float* d, const Spec* p, Ipp8u* w) { return VM(ippsFFTInv_PackToR_32f)(s, d, p, w); }
  static IppStatus FwdI(float* s, const Spec* p, Ipp8u* w) { return VM(ippsFFTFwd_RToPack_32f_I)(s, p, w); }
  static IppStatus InvI(float* s, const Spec* p, Ipp8u* w) { return VM(ippsFFTInv_PackToR_32f_I)(s, p, w); }
  // A relative tolerance: the checks multiply it by the size of the values they compare.
  static constexpr double kTol = 2e-5;
};

template <>
struct Api<double> {
  typedef IppsFFTSpec_R_64f Spec;
  static IppStatus GetSize(int o, int f, int* a, int* b, int* c) { return VM(ippsFFTGetSize_R_64f)(o, f, ippAlgHintNone, a, b, c); }
  static IppStatus Init(Spec** s, int o, int f, Ipp8u* m, Ipp8u* b) { return VM(ippsFFTInit_R_64f)(s, o, f, ippAlgHintNone, m, b); }
  static IppStatus Fwd(const double* s, double* d, const Spec* p, Ipp8u* w) { return VM(ippsFFTFwd_RToPack_64f)(s, d, p, w); }
  static IppStatus Inv(const double* s, double* d, const Spec* p, Ipp8u* w) { return VM(ippsFFTInv_PackToR_64f)(s, d, p, w); }
  static IppStatus FwdI(double* s, const Spec* p, Ipp8u* w) { return VM(ippsFFTFwd_RToPack_64f_I)(s, p, w); }
  static IppStatus InvI(double* s, const Spec* p, Ipp8u* w) { return VM(ippsFFTInv_PackToR_64f_I)(s, p, w); }
  static constexpr double kTol = 1e-11;
};

// One transform's set-up record and work memory, as a caller sets it up.
template <class T>
struct Fft {
  // Set by Init to the record it builds in specMem, so that vector must stay alive and keep its
  // size while spec is in use.
  typename Api<T>::Spec* spec = nullptr;
  std::vector<Ipp8u> specMem, initMem, work;
  IppStatus Setup(int order, int flag) {
    int a = 0, b = 0, c = 0;
    IppStatus st = Api<T>::GetSize(order, flag, &a, &b, &c);
    // On failure nothing is allocated and spec stays null.
    if (st != ippStsNoErr) return st;
    specMem.resize(a);
    initMem.resize(b);
    work.resize(c);
    // Deliberately odd addresses: the library aligns for itself.
    return Api<T>::Init(&spec, order, flag, specMem.data(), initMem.data());
  }
};

// Pack layout of the naive DFT X[k] = sum x[n] e^(-2 pi i k n / N).
template <class T>
std::vector<double> NaivePack(const std::vector<T>& x) {
  const int n = (int)x.size();
  // For real input the upper half of the spectrum mirrors the lower, so bins 0 to N/2 are enough.
  std::vector<std::complex<double>> X(n / 2 + 1);
  for (int k = 0; k <= n / 2; ++k)
    for (int j = 0; j < n; ++j) X[k] += (double)x[j] * std::polar(1.0, -2 * M_PI * (double)k * j / n);
  std::vector<double> p(n);
  p[0] = X[0].real();
  // Bins 0 and N/2 are purely real and take one place each, so the pairs between them start at an
  // odd index. For N = 4 the result is X0, Re X1, Im X1, X2; for N = 2 this loop does not run. The
  // layout assumes an even N.
  for (int k = 1; k < n / 2; ++k) {
    p[2 * k - 1] = X[k].real();
    p[2 * k] = X[k].imag();
  }
  p[n - 1] = X[n / 2].real();
  return p;
}

template <class T>
std::vector<T> Signal(int n) {
  std::vector<T> x(n);
  // A fixed formula, so a failure repeats exactly.
  for (int i = 0; i < n; ++i) x[i] = (T)(std::sin(0.3 * i) + 0.5 * std::cos(1.7 * i * i) + (i % 5) * 0.1);
  return x;
}

template <class T>
void CheckPackAgainstDft() {
  for (int order = 1; order <= 12; ++order) {
    const int n = 1 << order;
    Fft<T> fft;
    ASSERT_EQ(fft.Setup(order, IPP_FFT_NODIV_BY_ANY), ippStsNoErr) << order;
    const std::vector<T> x = Signal<T>(n);
    const std::vector<double> ref = NaivePack(x);
    double scale = 0;
    for (double v : ref) scale = std::max(scale, std::fabs(v));
    // The allowed error grows with the largest spectrum value and with the order. For float at
    // order 12 it is 2e-5 * 12 = 2.4e-4 of that value.
    const double tol = Api<T>::kTol * scale * std::max(1, order);

    // The extra last element is a guard: it must still be 99 after the transform.
    std::vector<T> out(n + 1, (T)99);
    ASSERT_EQ(Api<T>::Fwd(x.data(), out.data(), fft.spec, fft.work.data()), ippStsNoErr);
    for (int i = 0; i < n; ++i) ASSERT_NEAR(out[i], ref[i], tol) << "order " << order << " i " << i;
    EXPECT_EQ(out[n], (T)99) << "wrote past N values";

    // In place, at an address one value off the library's alignment, and
    // without a work buffer.
    std::vector<T> buf(n + 1);
    // The signal starts at index 1, which gives the transform its shifted address.
    std::copy(x.begin(), x.end(), buf.begin() + 1);
    ASSERT_EQ(Api<T>::FwdI(buf.data() + 1, fft.spec, nullptr), ippStsNoErr);
    for (int i = 0; i < n; ++i) ASSERT_NEAR(buf[i + 1], ref[i], tol) << "in place, order " << order;
  }
}

TEST(VecmathFft, PackLayoutMatchesNaiveDftSingle) { CheckPackAgainstDft<float>(); }
TEST(VecmathFft, PackLayoutMatchesNaiveDftDouble) { CheckPackAgainstDft<double>(); }

TEST(VecmathFft, HandWorkedPackOfFourPoints) {
  // x = 1, 2, 3, 4: X0 = 10, X1 = -2 + 2i, X2 = -2.
  Fft<float> fft;
  ASSERT_EQ(fft.Setup(2, IPP_FFT_NODIV_BY_ANY), ippStsNoErr);
  const float x[4] = {1, 2, 3, 4};
  float p[4];
  ASSERT_EQ(Api<float>::Fwd(x, p, fft.spec, fft.work.data()), ippStsNoErr);
  EXPECT_FLOAT_EQ(p[0], 10);
  // X1 = 1 - 2i - 3 + 4i = -2 + 2i, stored as real part and then imaginary part.
  EXPECT_FLOAT_EQ(p[1], -2);
  EXPECT_FLOAT_EQ(p[2], 2);
  EXPECT_FLOAT_EQ(p[3], -2);
}

template <class T>
void CheckRoundTrips() {
  // fwdScale is the factor the flag puts on the forward result, roundTrip the factor left after
  // forward and inverse. With no division at order 3 the signal comes back 8 times as large.
  struct Case { int flag; double fwdScale, roundTrip; };
  for (int order : {1, 3, 8, 11}) {
    const int n = 1 << order;
    const Case cases[] = {
        {IPP_FFT_DIV_FWD_BY_N, 1.0 / n, 1.0},
        {IPP_FFT_DIV_INV_BY_N, 1.0, 1.0},
        {IPP_FFT_DIV_BY_SQRTN, 1.0 / std::sqrt((double)n), 1.0},
        {IPP_FFT_NODIV_BY_ANY, 1.0, (double)n},
    };
    const std::vector<T> x = Signal<T>(n);
    const std::vector<double> ref = NaivePack(x);
    for (const Case& c : cases) {
      Fft<T> fft;
      ASSERT_EQ(fft.Setup(order, c.flag), ippStsNoErr);
      std::vector<T> spec(n), back(n);
      ASSERT_EQ(Api<T>::Fwd(x.data(), spec.data(), fft.spec, fft.work.data()), ippStsNoErr);
      // The first value, the sum of the signal, is enough to show the forward factor. The fixed
      // 1e-5 keeps the tolerance above zero when that sum is tiny.
      EXPECT_NEAR(spec[0], ref[0] * c.fwdScale, 1e-4 * std::fabs(ref[0]) + 1e-5) << c.flag;
      ASSERT_EQ(Api<T>::Inv(spec.data(), back.data(), fft.spec, fft.work.data()), ippStsNoErr);
      for (int i = 0; i < n; ++i)
        ASSERT_NEAR(back[i], x[i] * c.roundTrip, 1e3 * Api<T>::kTol * c.roundTrip) << "flag " << c.flag << " order " << order;
      // Overwrites the spectrum with the signal, so it has to come after the out-of-place inverse
      // that reads it.
      ASSERT_EQ(Api<T>::InvI(spec.data(), fft.spec, fft.work.data()), ippStsNoErr);
      for (int i = 0; i < n; ++i) ASSERT_NEAR(spec[i], back[i], 1e-12 + 1e-6 * std::fabs(back[i]));
    }
  }
}

TEST(VecmathFft, InverseOfForwardWithEachFlagSingle) { CheckRoundTrips<float>(); }
TEST(VecmathFft, InverseOfForwardWithEachFlagDouble) { CheckRoundTrips<double>(); }

TEST(VecmathFft, RejectsBadOrderFlagAndSpecification) {
  int a, b, c;
  EXPECT_EQ(Api<float>::GetSize(-1, IPP_FFT_NODIV_BY_ANY, &a, &b, &c), ippStsFftOrderErr);
  EXPECT_EQ(Api<float>::GetSize(40, IPP_FFT_NODIV_BY_ANY, &a, &b, &c), ippStsFftOrderErr);
  // 3 is not one of the four scaling flags.
  EXPECT_EQ(Api<float>::GetSize(4, 3, &a, &b, &c), ippStsFftFlagErr);
  EXPECT_EQ(Api<float>::GetSize(4, IPP_FFT_NODIV_BY_ANY, nullptr, &b, &c), ippStsNullPtrErr);
  // A double-precision set-up record is not taken for a single one.
  Fft<double> d;
  ASSERT_EQ(d.Setup(4, IPP_FFT_NODIV_BY_ANY), ippStsNoErr);
  float x[16] = {}, y[16];
  EXPECT_EQ(Api<float>::Fwd(x, y, reinterpret_cast<const IppsFFTSpec_R_32f*>(d.spec), nullptr), ippStsContextMatchErr);
  // A missing set-up record gives the same error as a wrong one, not the null-pointer error.
  EXPECT_EQ(Api<float>::Fwd(x, y, nullptr, nullptr), ippStsContextMatchErr);
}

TEST(VecmathFft, WorkSizesFitTheOrderOrTheOrderIsRefused) {
  // Sizes are ints: an order whose work memory (N + 2 and N values) is past
  // INT_MAX bytes is refused instead of giving a wrapped size.
  struct Case {
    bool dbl;
    int order;
    bool served;
  } cases[] = {{false, 26, true}, {false, 27, true}, {true, 26, true}, {true, 27, false}};
  for (const Case& c : cases) {
    int a = 0, b = 0, w = 0;
    IppStatus st = c.dbl ? Api<double>::GetSize(c.order, IPP_FFT_NODIV_BY_ANY, &a, &b, &w)
                         : Api<float>::GetSize(c.order, IPP_FFT_NODIV_BY_ANY, &a, &b, &w);
    // Worked out in double so that the expected size itself cannot wrap. At order 27 double
    // precision needs 8 * (2 * 134217728 + 2) = 2147483664 bytes, 17 more than INT_MAX, while
    // single precision needs half of that and fits.
    const double need = (c.dbl ? 8.0 : 4.0) * (2.0 * (double)(1 << c.order) + 2.0);
    if (c.served) {
      EXPECT_EQ(st, ippStsNoErr) << c.dbl << " " << c.order;
      EXPECT_GT(a, 0);
      EXPECT_GT(b, 0);
      EXPECT_GE((double)w, need) << c.dbl << " " << c.order;
    } else {
      EXPECT_EQ(st, ippStsFftOrderErr) << c.dbl << " " << c.order;
    }
  }
}

TEST(VecmathFft, MulPackEqualsSpectrumProduct) {
  // Circular convolution through the Pack layout equals the direct sum.
  const int order = 5, n = 1 << order;
  Fft<float> fft;
  // Dividing by N on the way back makes the product of two unscaled spectra come out as the plain
  // convolution.
  ASSERT_EQ(fft.Setup(order, IPP_FFT_DIV_INV_BY_N), ippStsNoErr);
  std::vector<float> a = Signal<float>(n), b(n, 0.0f), pa(n), pb(n), prod(n), conv(n);
  // Three non-zero taps make each result 0.5 a[i] - a[i-3] + 0.25 a[i-7], with indices wrapping
  // around.
  b[0] = 0.5f;
  b[3] = -1.0f;
  b[7] = 0.25f;
  ASSERT_EQ(Api<float>::Fwd(a.data(), pa.data(), fft.spec, fft.work.data()), ippStsNoErr);
  ASSERT_EQ(Api<float>::Fwd(b.data(), pb.data(), fft.spec, fft.work.data()), ippStsNoErr);
  ASSERT_EQ(VM(ippsMulPack_32f)(pa.data(), pb.data(), prod.data(), n), ippStsNoErr);
  ASSERT_EQ(Api<float>::Inv(prod.data(), conv.data(), fft.spec, fft.work.data()), ippStsNoErr);
  for (int i = 0; i < n; ++i) {
    double ref = 0;
    // The second modulo keeps the index from going negative: for i = 0 and j = 3, -3 % 32 is -3,
    // which becomes 29.
    for (int j = 0; j < n; ++j) ref += a[j] * b[((i - j) % n + n) % n];
    EXPECT_NEAR(conv[i], ref, 1e-4) << i;
  }
  // Odd lengths have no last real value.
  const float p3[3] = {2, 1, 1}, q3[3] = {3, 1, -1};
  float r3[3];
  // Here p3 stands for 2 and 1 + i, q3 for 3 and 1 - i. Taking the last place for a lone real
  // value would give 1 * -1 = -1 instead of the imaginary part 0.
  ASSERT_EQ(VM(ippsMulPack_32f)(p3, q3, r3, 3), ippStsNoErr);
  EXPECT_EQ(r3[0], 6);
  EXPECT_EQ(r3[1], 2);   // (1 + i)(1 - i) = 2
  EXPECT_EQ(r3[2], 0);
}

}  // namespace
