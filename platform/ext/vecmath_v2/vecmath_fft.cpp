// Real FFT entries of vecmath_v2 on FFTW. The transform set-up record lives in the
// caller's memory and points at plans that are cached per size for the life
// of the library. FFTW's planner is not thread-safe by itself (executing a
// plan on new arrays is): loading the library switches on FFTW's own planner
// lock, which serialises the planning of every user of FFTW in the process.
#include "vecmath_v2.h"

#include <fftw3.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// The order is the base-2 logarithm of the length, so 27 allows 134,217,728 points and 1 << order
// stays within an int. GetSize stops doubles one order earlier because of their work memory.
constexpr int kMaxOrder = 27;
// Must stay a power of two, since AlignUp rounds with a bit mask built from it.
constexpr int kAlign = 64;
// Plans are made by estimate: measuring gives plans up to twice as fast but
// costs a quarter of a second to seconds per size and process, which a
// first use must not stall for; a time limit on measuring gives plans no
// better than the estimate.
constexpr unsigned kPlannerFlags = FFTW_ESTIMATE;

struct PlannerThreadSafety {
  PlannerThreadSafety() {
    // The double and float builds of FFTW are separate libraries with separate planner state, so
    // both need the switch.
    fftw_make_planner_thread_safe();
    fftwf_make_planner_thread_safe();
  }
} g_plannerThreadSafety;

// Guards the plan caches.
std::mutex& PlannerLock() {
  // Built on first use. GetPlans takes this lock before it touches a cache, so the mutex is
  // constructed before the cache and destroyed after it, and the cache's destructor can still lock
  // it at unload.
  static std::mutex m;
  return m;
}

// Left undefined on purpose of the type system: with a sample type other than float or double, the
// templates below do not compile.
template <class T>
struct Fftw;

template <>
struct Fftw<float> {
  typedef fftwf_plan Plan;
  typedef fftwf_complex Complex;
  // Init stores this value in the record and SpecOf compares it, so a record set up for one
  // precision is refused by the entries of the other.
  static constexpr uint32_t kMagic = 0x46523332;  // "FR32"
  static void* Malloc(size_t n) { return fftwf_malloc(n); }
  static void Free(void* p) { fftwf_free(p); }
  static Plan R2C(int n, float* in, Complex* out, unsigned f) { return fftwf_plan_dft_r2c_1d(n, in, out, f); }
  static Plan C2R(int n, Complex* in, float* out, unsigned f) { return fftwf_plan_dft_c2r_1d(n, in, out, f); }
  static void ExecR2C(Plan p, float* in, Complex* out) { fftwf_execute_dft_r2c(p, in, out); }
  static void ExecC2R(Plan p, Complex* in, float* out) { fftwf_execute_dft_c2r(p, in, out); }
  static void Destroy(Plan p) { fftwf_destroy_plan(p); }
  // Zero means the array has the alignment that plans made on FFTW's own allocations rely on;
  // Forward and Inverse go through work memory for other values.
  static int AlignmentOf(float* p) { return fftwf_alignment_of(p); }
};

template <>
struct Fftw<double> {
  typedef fftw_plan Plan;
  typedef fftw_complex Complex;
  static constexpr uint32_t kMagic = 0x46523634;  // "FR64"
  static void* Malloc(size_t n) { return fftw_malloc(n); }
  static void Free(void* p) { fftw_free(p); }
  static Plan R2C(int n, double* in, Complex* out, unsigned f) { return fftw_plan_dft_r2c_1d(n, in, out, f); }
  static Plan C2R(int n, Complex* in, double* out, unsigned f) { return fftw_plan_dft_c2r_1d(n, in, out, f); }
  static void ExecR2C(Plan p, double* in, Complex* out) { fftw_execute_dft_r2c(p, in, out); }
  static void ExecC2R(Plan p, Complex* in, double* out) { fftw_execute_dft_c2r(p, in, out); }
  static void Destroy(Plan p) { fftw_destroy_plan(p); }
  static int AlignmentOf(double* p) { return fftw_alignment_of(p); }
};

template <class T>
struct Plans {
  // Null marks a direction that was not planned, which GetPlans uses to detect failure.
  typename Fftw<T>::Plan fwd = nullptr;
  typename Fftw<T>::Plan inv = nullptr;
};

// The per-size plan cache of one precision; plans are destroyed when the
// library is unloaded.
template <class T>
struct PlanCache {
  // Entries are not erased before unload, which is what lets set-up records hold bare copies of
  // the plan handles.
  std::map<int, Plans<T>> byOrder;
  ~PlanCache() {
    std::lock_guard<std::mutex> lock(PlannerLock());
    for (auto& e : byOrder) {
      if (e.second.fwd) Fftw<T>::Destroy(e.second.fwd);
      if (e.second.inv) Fftw<T>::Destroy(e.second.inv);
    }
  }
};

template <class T>
PlanCache<T>& CacheOf() {
  static PlanCache<T> cache;
  return cache;
}

template <class T>
bool GetPlans(int order, Plans<T>& out) {
  // Held through the planning too, so two threads asking for the same new order cannot both plan
  // it: the second waits and then finds the cached pair.
  std::lock_guard<std::mutex> lock(PlannerLock());
  auto& cache = CacheOf<T>().byOrder;
  auto it = cache.find(order);
  if (it != cache.end()) {
    out = it->second;
    return true;
  }
  const int n = 1 << order;
  // Scratch arrays that exist only for planning. They fix two properties that later executions
  // must match: FFTW's alignment, and input and output being different arrays.
  T* re = static_cast<T*>(Fftw<T>::Malloc(sizeof(T) * (size_t)n));
  // A real transform of n values yields n / 2 + 1 complex ones, for example 5 for n = 8.
  auto* cx = static_cast<typename Fftw<T>::Complex*>(Fftw<T>::Malloc(sizeof(T) * 2 * (size_t)(n / 2 + 1)));
  Plans<T> p;
  if (re && cx) {
    p.fwd = Fftw<T>::R2C(n, re, cx, kPlannerFlags);
    // Lets the inverse overwrite its complex input, so Inverse has to hand it a private copy and
    // not the caller's data.
    p.inv = Fftw<T>::C2R(n, cx, re, kPlannerFlags | FFTW_DESTROY_INPUT);
  }
  Fftw<T>::Free(re);
  Fftw<T>::Free(cx);
  // Both directions or neither: a half-made pair is destroyed and not cached, so a later call
  // tries again.
  if (!p.fwd || !p.inv) {
    if (p.fwd) Fftw<T>::Destroy(p.fwd);
    if (p.inv) Fftw<T>::Destroy(p.inv);
    return false;
  }
  cache.emplace(order, p);
  out = p;
  return true;
}

// The set-up record that Init builds in the caller's memory. The plans in it are borrowed from the
// cache and must not be destroyed through it.
template <class T>
struct Spec {
  uint32_t magic;
  int order;
  int flag;
  int n;
  T fwdScale;
  T invScale;
  typename Fftw<T>::Plan fwd;
  typename Fftw<T>::Plan inv;
};

// Moves up to the next multiple of 64, by at most 63 bytes: 0x1005 becomes 0x1040 and 0x1040
// stays. The sizes reported by GetSize include room for this shift.
inline uint8_t* AlignUp(void* p) {
  uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return reinterpret_cast<uint8_t*>((v + kAlign - 1) & ~(uintptr_t)(kAlign - 1));
}

bool ValidFlag(int flag) {
  return flag == IPP_FFT_DIV_FWD_BY_N || flag == IPP_FFT_DIV_INV_BY_N || flag == IPP_FFT_DIV_BY_SQRTN ||
         flag == IPP_FFT_NODIV_BY_ANY;
}

// Work memory: a complex array of N/2 + 1 values and a real array of N
// values, both aligned for FFTW.
template <class T>
size_t WorkBytes(int n) {
  // For n = 8 in float this is 40 + 32 + 128 = 200 bytes; the two extra alignments cover the two
  // roundings in Work::Setup.
  return sizeof(T) * (size_t)(n + 2) + sizeof(T) * (size_t)n + 2 * kAlign;
}

// The outputs are written only after all checks have passed. The spec buffer gets a nominal 64
// bytes, as the Init entries ignore that argument.
template <class T>
IppStatus GetSize(int order, int flag, int* pSpecSize, int* pSpecBufferSize, int* pBufferSize) {
  if (!pSpecSize || !pSpecBufferSize || !pBufferSize) return ippStsNullPtrErr;
  if (order < 0 || order > kMaxOrder) return ippStsFftOrderErr;
  if (!ValidFlag(flag)) return ippStsFftFlagErr;
  // The sizes are ints: an order whose work memory does not fit one is not served.
  const size_t work = WorkBytes<T>(1 << order);
  // Reached by double at order 27, which needs 2,147,483,792 bytes against an INT_MAX of
  // 2,147,483,647; order 26 fits.
  if (work > (size_t)INT_MAX) return ippStsFftOrderErr;
  *pSpecSize = (int)(sizeof(Spec<T>) + kAlign);
  *pSpecBufferSize = kAlign;
  *pBufferSize = (int)work;
  return ippStsNoErr;
}

// The returned handle points into pSpec, at its first 64-byte boundary. The caller must therefore
// keep pSpec alive while the handle is in use, and must pass the handle, not pSpec, to the
// transforms.
template <class T, class S>
IppStatus Init(S** ppSpec, int order, int flag, uint8_t* pSpec) {
  if (!ppSpec || !pSpec) return ippStsNullPtrErr;
  if (order < 0 || order > kMaxOrder) return ippStsFftOrderErr;
  if (!ValidFlag(flag)) return ippStsFftFlagErr;
  Spec<T>* s = reinterpret_cast<Spec<T>*>(AlignUp(pSpec));
  // Also wipes an earlier magic, so if planning fails below, the memory does not pass for a
  // finished record.
  std::memset(s, 0, sizeof(*s));
  const int n = 1 << order;
  s->order = order;
  s->flag = flag;
  s->n = n;
  s->fwdScale = s->invScale = 1;
  // FFTW's transforms are unnormalised, so a forward and inverse pair multiplies by n. For n = 16
  // the flags give 1/16 on one side, or 1/4 on both; without division both scales stay 1.
  if (flag == IPP_FFT_DIV_FWD_BY_N) s->fwdScale = T(1) / (T)n;
  if (flag == IPP_FFT_DIV_INV_BY_N) s->invScale = T(1) / (T)n;
  if (flag == IPP_FFT_DIV_BY_SQRTN) s->fwdScale = s->invScale = (T)(1.0 / std::sqrt((double)n));
  // A single point needs no plan; the transforms handle it as a plain multiplication and leave the
  // null plans alone.
  if (n > 1) {
    Plans<T> p;
    if (!GetPlans<T>(order, p)) return ippStsMemAllocErr;
    s->fwd = p.fwd;
    s->inv = p.inv;
  }
  // Written last, once the scales and plans are in place.
  s->magic = Fftw<T>::kMagic;
  *ppSpec = reinterpret_cast<S*>(s);
  return ippStsNoErr;
}

// Null and a wrong magic both come back as null, which Forward and Inverse report as a context
// mismatch.
template <class T, class S>
const Spec<T>* SpecOf(const S* p) {
  const Spec<T>* s = reinterpret_cast<const Spec<T>*>(p);
  return (s && s->magic == Fftw<T>::kMagic) ? s : nullptr;
}

// Work memory from the caller or, when it passes none, from the heap.
template <class T>
struct Work {
  // Stays null when the caller supplied the buffer, so the destructor's free does nothing then.
  uint8_t* owned = nullptr;
  T* cx = nullptr;  // n + 2 values
  T* re = nullptr;  // n values
  // A caller's buffer must have at least the size GetSize reported for this order; its length
  // cannot be checked here.
  bool Setup(uint8_t* buffer, int n) {
    if (!buffer) {
      owned = static_cast<uint8_t*>(std::malloc(WorkBytes<T>(n)));
      if (!owned) return false;
      buffer = owned;
    }
    cx = reinterpret_cast<T*>(AlignUp(buffer));
    re = reinterpret_cast<T*>(AlignUp(cx + n + 2));
    return true;
  }
  ~Work() { std::free(owned); }
};

// The spectrum always goes to work memory first and dst is written only afterwards, so src and dst
// may be the same array.
template <class T>
IppStatus Forward(const T* src, T* dst, const Spec<T>* s, uint8_t* buffer) {
  if (!src || !dst) return ippStsNullPtrErr;
  if (!s) return ippStsContextMatchErr;
  const int n = s->n;
  const T k = s->fwdScale;
  if (n == 1) {
    dst[0] = src[0] * k;
    return ippStsNoErr;
  }
  Work<T> w;
  if (!w.Setup(buffer, n)) return ippStsMemAllocErr;
  // The cast only satisfies FFTW's signature: an out-of-place real-to-complex plan preserves its
  // input by default.
  T* in = const_cast<T*>(src);
  if (Fftw<T>::AlignmentOf(in) != 0) {
    std::memcpy(w.re, src, sizeof(T) * (size_t)n);
    in = w.re;
  }
  Fftw<T>::ExecR2C(s->fwd, in, reinterpret_cast<typename Fftw<T>::Complex*>(w.cx));
  // FFTW gives re0, im0, re1, im1, ..., re(N/2), im(N/2); the Pack layout
  // drops im0 and im(N/2): R0, R1, I1, ..., R(N/2).
  const T* c = w.cx;
  // For n = 8 the spectrum holds c[0] to c[9]: dst[0] takes c[0], dst[1] to dst[7] take c[2] to
  // c[8], and c[1] and c[9], which are zero for real input, are left out.
  dst[0] = c[0] * k;
  if (k == T(1)) {
    std::memcpy(dst + 1, c + 2, sizeof(T) * (size_t)(n - 1));
  } else {
    for (int i = 1; i < n; ++i) dst[i] = c[i + 1] * k;
  }
  return ippStsNoErr;
}

// Mirrors Forward: the packed values are copied out completely before dst is written, so the
// in-place entries can share this code.
template <class T>
IppStatus Inverse(const T* src, T* dst, const Spec<T>* s, uint8_t* buffer) {
  if (!src || !dst) return ippStsNullPtrErr;
  if (!s) return ippStsContextMatchErr;
  const int n = s->n;
  const T k = s->invScale;
  if (n == 1) {
    dst[0] = src[0] * k;
    return ippStsNoErr;
  }
  Work<T> w;
  if (!w.Setup(buffer, n)) return ippStsMemAllocErr;
  T* c = w.cx;
  // Puts back the two zero imaginary parts that the Pack layout omits; for n = 8 they are c[1] and
  // c[9].
  c[0] = src[0];
  c[1] = 0;
  std::memcpy(c + 2, src + 1, sizeof(T) * (size_t)(n - 1));
  c[n + 1] = 0;
  // FFTW writes straight into dst when its alignment allows, otherwise into the work array.
  T* out = dst;
  if (Fftw<T>::AlignmentOf(out) != 0) out = w.re;
  Fftw<T>::ExecC2R(s->inv, reinterpret_cast<typename Fftw<T>::Complex*>(c), out);
  // This loop serves both cases: it scales in place when out is dst and copies while scaling when
  // out is the work array.
  if (k != T(1)) {
    for (int i = 0; i < n; ++i) dst[i] = out[i] * k;
  } else if (out != dst) {
    std::memcpy(dst, out, sizeof(T) * (size_t)n);
  }
  return ippStsNoErr;
}

}  // namespace

VECMATH_API IppStatus ippsFFTGetSize_R_32f(int order, int flag, IppHintAlgorithm, int* pSpecSize,
                                           int* pSpecBufferSize, int* pBufferSize) {
  return GetSize<float>(order, flag, pSpecSize, pSpecBufferSize, pBufferSize);
}

VECMATH_API IppStatus ippsFFTGetSize_R_64f(int order, int flag, IppHintAlgorithm, int* pSpecSize,
                                           int* pSpecBufferSize, int* pBufferSize) {
  return GetSize<double>(order, flag, pSpecSize, pSpecBufferSize, pBufferSize);
}

// The algorithm hint and the trailing work pointer are ignored; planning allocates what it needs.
VECMATH_API IppStatus ippsFFTInit_R_32f(IppsFFTSpec_R_32f** ppFFTSpec, int order, int flag, IppHintAlgorithm,
                                        Ipp8u* pSpec, Ipp8u*) {
  return Init<float>(ppFFTSpec, order, flag, pSpec);
}

VECMATH_API IppStatus ippsFFTInit_R_64f(IppsFFTSpec_R_64f** ppFFTSpec, int order, int flag, IppHintAlgorithm,
                                        Ipp8u* pSpec, Ipp8u*) {
  return Init<double>(ppFFTSpec, order, flag, pSpec);
}

// Null sample pointers are reported before a bad spec, because Forward tests them in that order. A
// null pBuffer is allowed and costs a heap allocation per call, except for one-point transforms.
VECMATH_API IppStatus ippsFFTFwd_RToPack_32f(const Ipp32f* pSrc, Ipp32f* pDst, const IppsFFTSpec_R_32f* pFFTSpec,
                                             Ipp8u* pBuffer) {
  return Forward<float>(pSrc, pDst, SpecOf<float>(pFFTSpec), pBuffer);
}

VECMATH_API IppStatus ippsFFTInv_PackToR_32f(const Ipp32f* pSrc, Ipp32f* pDst, const IppsFFTSpec_R_32f* pFFTSpec,
                                             Ipp8u* pBuffer) {
  return Inverse<float>(pSrc, pDst, SpecOf<float>(pFFTSpec), pBuffer);
}

VECMATH_API IppStatus ippsFFTFwd_RToPack_32f_I(Ipp32f* pSrcDst, const IppsFFTSpec_R_32f* pFFTSpec, Ipp8u* pBuffer) {
  return Forward<float>(pSrcDst, pSrcDst, SpecOf<float>(pFFTSpec), pBuffer);
}

VECMATH_API IppStatus ippsFFTInv_PackToR_32f_I(Ipp32f* pSrcDst, const IppsFFTSpec_R_32f* pFFTSpec, Ipp8u* pBuffer) {
  return Inverse<float>(pSrcDst, pSrcDst, SpecOf<float>(pFFTSpec), pBuffer);
}

VECMATH_API IppStatus ippsFFTFwd_RToPack_64f(const Ipp64f* pSrc, Ipp64f* pDst, const IppsFFTSpec_R_64f* pFFTSpec,
                                             Ipp8u* pBuffer) {
  return Forward<double>(pSrc, pDst, SpecOf<double>(pFFTSpec), pBuffer);
}

VECMATH_API IppStatus ippsFFTInv_PackToR_64f(const Ipp64f* pSrc, Ipp64f* pDst, const IppsFFTSpec_R_64f* pFFTSpec,
                                             Ipp8u* pBuffer) {
  return Inverse<double>(pSrc, pDst, SpecOf<double>(pFFTSpec), pBuffer);
}

VECMATH_API IppStatus ippsFFTFwd_RToPack_64f_I(Ipp64f* pSrcDst, const IppsFFTSpec_R_64f* pFFTSpec, Ipp8u* pBuffer) {
  return Forward<double>(pSrcDst, pSrcDst, SpecOf<double>(pFFTSpec), pBuffer);
}

VECMATH_API IppStatus ippsFFTInv_PackToR_64f_I(Ipp64f* pSrcDst, const IppsFFTSpec_R_64f* pFFTSpec, Ipp8u* pBuffer) {
  return Inverse<double>(pSrcDst, pSrcDst, SpecOf<double>(pFFTSpec), pBuffer);
}
