// vecmath_v2: the vector-math library the system loads by name. It offers
// the performance-primitives entries the system calls, with their published
// signatures and semantics. Every entry returns a status (0 = success,
// negative = error) unless its published form returns something else.
#pragma once
#include <cstdint>

#if defined(VECMATH_BUILD)
// Building the library itself defines VECMATH_BUILD, which keeps these entries exported even when
// the compiler hides symbols by default. The C linkage leaves the names unmangled, and lookup by
// name depends on that.
#define VECMATH_API extern "C" __attribute__((visibility("default")))
#else
#define VECMATH_API extern "C"
#endif

typedef uint8_t Ipp8u;
typedef uint16_t Ipp16u;
typedef uint32_t Ipp32u;
typedef int16_t Ipp16s;
typedef int32_t Ipp32s;
typedef int64_t Ipp64s;
typedef float Ipp32f;
typedef double Ipp64f;
// The real part comes first and the two floats are adjacent, so an array of n values can be read
// as 2n interleaved floats.
struct Ipp32fc { Ipp32f re, im; };
// A plain int, not the enum below, so a code without an enumerator can still be returned.
typedef int IppStatus;

// Separately built callers see only the numbers, so an existing value must not change. Every error
// here is below zero, so a test for a negative status catches them all.
enum IppStatusCode {
  ippStsNoErr = 0,
  ippStsBadArgErr = -5,
  ippStsSizeErr = -6,
  ippStsNullPtrErr = -8,
  ippStsMemAllocErr = -9,
  ippStsStepErr = -14,
  ippStsFftOrderErr = -15,
  ippStsFftFlagErr = -16,
  ippStsContextMatchErr = -17,
  ippStsInterpolationErr = -22,
  ippStsResizeFactorErr = -23,
  ippStsMaskSizeErr = -33,
  ippStsAnchorErr = -34,
  ippStsQuadErr = -40,
  ippStsBorderErr = -225,
  ippStsNotSupportedModeErr = -9999,
};

enum IppHintAlgorithm { ippAlgHintNone = 0, ippAlgHintFast = 1, ippAlgHintAccurate = 2 };
// The modes differ on fractions: 2.5 becomes 2 under Zero, 2 under Near (ties go to the even
// neighbour) and 3 under Financial (ties go away from zero).
enum IppRoundMode { ippRndZero = 0, ippRndNear = 1, ippRndFinancial = 2 };

// Chooses where the factor 1/N of a transform pair is applied. With N = 8, a forward and inverse
// pass give the input back under the first three, the third dividing by about 2.83 each way. Under
// NODIV the result is 8 times the input.
enum {
  IPP_FFT_DIV_FWD_BY_N = 1,
  IPP_FFT_DIV_INV_BY_N = 2,
  IPP_FFT_DIV_BY_SQRTN = 4,
  IPP_FFT_NODIV_BY_ANY = 8,
};

// Declared but not defined, so callers can only hold pointers to these. The memory behind them is
// sized by ippsFFTGetSize_R_* and filled by ippsFFTInit_R_*.
struct IppsFFTSpec_R_32f;
struct IppsFFTSpec_R_64f;

struct IppiSize { int width, height; };
struct IppiPoint { int x, y; };
struct IppiRect { int x, y, width, height; };

// The numbering has gaps and is neither a size nor an index: ipp32f is 13 but takes four bytes.
enum IppDataType { ipp1u = 0, ipp8u = 1, ipp8s = 3, ipp16u = 4, ipp16s = 5, ipp32u = 8, ipp32s = 9, ipp32f = 13, ipp64f = 19 };

// The low four bits hold one border kind and the next four are flags for sides whose neighbouring
// pixels exist in memory. Replication with a real top edge is 0x01 | 0x10 = 0x11, and
// ippBorderInMem is the four side flags together.
enum IppiBorderType {
  ippBorderRepl = 1,
  ippBorderWrap = 2,
  ippBorderMirror = 3,
  ippBorderMirrorR = 4,
  ippBorderDefault = 5,
  ippBorderConst = 6,
  ippBorderTransp = 7,
  ippBorderInMemTop = 0x0010,
  ippBorderInMemBottom = 0x0020,
  ippBorderInMemLeft = 0x0040,
  ippBorderInMemRight = 0x0080,
  ippBorderInMem = 0x00F0,
};

// Only the first value is written out and the rest count up from it, so inserting or reordering a
// name would shift the values after it. Each Premul form is its plain form plus 6: ippAlphaOver is
// 0 and ippAlphaOverPremul is 6.
enum IppiAlphaType {
  ippAlphaOver = 0, ippAlphaIn, ippAlphaOut, ippAlphaATop, ippAlphaXor, ippAlphaPlus,
  ippAlphaOverPremul, ippAlphaInPremul, ippAlphaOutPremul, ippAlphaATopPremul,
  ippAlphaXorPremul, ippAlphaPlusPremul,
};

// IPPI_SUBPIXEL_EDGE is a flag to be or-ed onto one of the modes. Linear with smoothed edges is
// 0x40000002, so the flag has to be masked off before the mode is compared.
enum {
  IPPI_INTER_NN = 1,
  IPPI_INTER_LINEAR = 2,
  IPPI_INTER_CUBIC = 4,
  IPPI_INTER_SUPER = 8,
  IPPI_INTER_LANCZOS = 16,
  IPPI_SUBPIXEL_EDGE = 1 << 30,
};

// Library services.
VECMATH_API void* ippMalloc(int len);
// Takes blocks from ippMalloc. The two belong together, and such a block should not go to the C
// library's free.
VECMATH_API void ippFree(void* ptr);
VECMATH_API IppStatus ippSetFlushToZero(int value, unsigned int* pUMask);
// This concerns denormal inputs, while ippSetFlushToZero concerns denormal results. A float such
// as 1e-40 is denormal, being below the smallest normal value of about 1.18e-38.
VECMATH_API IppStatus ippSetDenormAreZeros(int value);

// Interleaving through arrays of channel pointers.
VECMATH_API IppStatus ippsInterleave_16s(const Ipp16s** pSrc, int ch_num, int len, Ipp16s* pDst);
// len counts samples per channel, so pDst needs ch_num * len elements. Channels {1, 2} and {3, 4}
// with len 2 become 1, 3, 2, 4.
VECMATH_API IppStatus ippsInterleave_32f(const Ipp32f** pSrc, int ch_num, int len, Ipp32f* pDst);
VECMATH_API IppStatus ippsDeinterleave_16s(const Ipp16s* pSrc, int ch_num, int len, Ipp16s** pDst);
// The inverse of ippsInterleave_32f: 1, 3, 2, 4 with two channels and len 2 gives {1, 2} and {3,
// 4}. Each pointer in pDst must have room for len samples.
VECMATH_API IppStatus ippsDeinterleave_32f(const Ipp32f* pSrc, int ch_num, int len, Ipp32f** pDst);

// The number after A is the count of correct significand bits: A11 allows a relative error of
// roughly 1/2048, while A21 and the double-precision A50 are much tighter.
VECMATH_API IppStatus ippsLog10_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len);

// Copy (no overlap), move (overlap allowed), zero, set.
VECMATH_API IppStatus ippsCopy_8u(const Ipp8u* pSrc, Ipp8u* pDst, int len);
// len counts elements, not bytes: 256 here moves 1024 bytes.
VECMATH_API IppStatus ippsCopy_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len);
VECMATH_API IppStatus ippsCopy_32s(const Ipp32s* pSrc, Ipp32s* pDst, int len);
VECMATH_API IppStatus ippsMove_8u(const Ipp8u* pSrc, Ipp8u* pDst, int len);
// The one to use when sliding samples within a single buffer, for instance from pDst + 256 down to
// pDst. With ippsCopy_32f, samples could be overwritten before they are read.
VECMATH_API IppStatus ippsMove_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len);
VECMATH_API IppStatus ippsZero_8u(Ipp8u* pDst, int len);
VECMATH_API IppStatus ippsZero_32f(Ipp32f* pDst, int len);
VECMATH_API IppStatus ippsZero_32s(Ipp32s* pDst, int len);
VECMATH_API IppStatus ippsSet_32s(Ipp32s val, Ipp32s* pDst, int len);
VECMATH_API IppStatus ippsSet_32f(Ipp32f val, Ipp32f* pDst, int len);
VECMATH_API IppStatus ippsSet_64s(Ipp64s val, Ipp64s* pDst, int len);
VECMATH_API IppStatus ippsSet_64f(Ipp64f val, Ipp64f* pDst, int len);

// Conversions; _Sfs multiplies by 2^-scaleFactor and saturates.
VECMATH_API IppStatus ippsConvert_16s32f(const Ipp16s* pSrc, Ipp32f* pDst, int len);
// A negative factor scales up. With -31 the input is multiplied by 2^31, so 0.5 becomes 1073741824
// and 1.0 saturates to 2147483647.
VECMATH_API IppStatus ippsConvert_32f32s_Sfs(const Ipp32f* pSrc, Ipp32s* pDst, int len, IppRoundMode rndMode, int scaleFactor);
// With factor 15, -32768 becomes -1.0 and 16384 becomes 0.5. The form without _Sfs keeps the
// integer value, so 16384 stays 16384.0.
VECMATH_API IppStatus ippsConvert_16s32f_Sfs(const Ipp16s* pSrc, Ipp32f* pDst, int len, int scaleFactor);
// A float carries 24 significant bits, so large inputs lose their low bits: 16777217 with factor 0
// becomes 16777216.
VECMATH_API IppStatus ippsConvert_32s32f_Sfs(const Ipp32s* pSrc, Ipp32f* pDst, int len, int scaleFactor);
// Factor 16 brings the full 32-bit range into 16 bits. With factor 0, anything above 32767
// saturates.
VECMATH_API IppStatus ippsConvert_32s16s_Sfs(const Ipp32s* pSrc, Ipp16s* pDst, int len, int scaleFactor);
VECMATH_API IppStatus ippsConvert_16s32s(const Ipp16s* pSrc, Ipp32s* pDst, int len);
// Samples are packed three bytes each, so pSrc spans 3 * len bytes. The value is not scaled to a
// unit range: little-endian bytes 00 00 40 give 4194304.0.
VECMATH_API IppStatus ippsConvert_24s32f(const Ipp8u* pSrc, Ipp32f* pDst, int len);
// Writes 3 * len bytes. Factor -23 maps the unit range to 24 bits, so 0.5 becomes 4194304.
VECMATH_API IppStatus ippsConvert_32f24s_Sfs(const Ipp32f* pSrc, Ipp8u* pDst, int len, int scaleFactor);

// Arithmetic.
VECMATH_API IppStatus ippsAdd_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len);
VECMATH_API IppStatus ippsAddC_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len);
// The first argument is subtracted from the second: pSrc 2 and pSrcDst 5 leave 3 in pSrcDst.
VECMATH_API IppStatus ippsSub_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len);
// Reversed operands: the result is val minus the sample, so val 1 and sample 0.25 give 0.75.
VECMATH_API IppStatus ippsSubCRev_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len);
VECMATH_API IppStatus ippsMul_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len);
VECMATH_API IppStatus ippsMul_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len);
VECMATH_API IppStatus ippsMulC_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len);
VECMATH_API IppStatus ippsAddC_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len);
VECMATH_API IppStatus ippsMulC_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len);
VECMATH_API IppStatus ippsExp_32f_I(Ipp32f* pSrcDst, int len);
VECMATH_API IppStatus ippsExp_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len);
VECMATH_API IppStatus ippsLn_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len);
VECMATH_API IppStatus ippsSin_64f_A50(const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len);
VECMATH_API IppStatus ippsSqr_32f_I(Ipp32f* pSrcDst, int len);
VECMATH_API IppStatus ippsSqr_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len);
// Accumulates into pSrcDst rather than replacing it: 1.0 there, with a source of 0.5 and val 0.25,
// becomes 1.125. The destination must therefore hold valid values before the first call.
VECMATH_API IppStatus ippsAddProductC_32f(const Ipp32f* pSrc, const Ipp32f val, Ipp32f* pSrcDst, int len);
VECMATH_API IppStatus ippsMagnitude_32fc(const Ipp32fc* pSrc, Ipp32f* pDst, int len);
// The squared magnitude, without the root: (3, 4) gives 25 here and 5 from ippsMagnitude_32fc.
VECMATH_API IppStatus ippsPowerSpectr_32fc(const Ipp32fc* pSrc, Ipp32f* pDst, int len);

// Statistics.
VECMATH_API IppStatus ippsMax_32f(const Ipp32f* pSrc, int len, Ipp32f* pMax);
VECMATH_API IppStatus ippsMax_16s(const Ipp16s* pSrc, int len, Ipp16s* pMax);
VECMATH_API IppStatus ippsMin_16s(const Ipp16s* pSrc, int len, Ipp16s* pMin);
VECMATH_API IppStatus ippsMinMax_32f(const Ipp32f* pSrc, int len, Ipp32f* pMin, Ipp32f* pMax);
VECMATH_API IppStatus ippsMinMax_16s(const Ipp16s* pSrc, int len, Ipp16s* pMin, Ipp16s* pMax);
VECMATH_API IppStatus ippsSum_32f(const Ipp32f* pSrc, int len, Ipp32f* pSum, IppHintAlgorithm hint);
VECMATH_API IppStatus ippsAbs_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len);

// Multiplies two spectra in the Pack layout, so it is not an element-by-element product. The first
// and, for even N, last elements are real and multiply alone; those between are complex pairs,
// where (1, 2) times (3, 4) gives (-5, 10).
VECMATH_API IppStatus ippsMulPack_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len);
VECMATH_API IppStatus ippsSqrt_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len);
VECMATH_API IppStatus ippsSqrt_32f_A21(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len);

// Complex parts; a nil imaginary (or real) source counts as zeros.
VECMATH_API IppStatus ippsCplxToReal_32fc(const Ipp32fc* pSrc, Ipp32f* pDstRe, Ipp32f* pDstIm, int len);
VECMATH_API IppStatus ippsRealToCplx_32f(const Ipp32f* pSrcRe, const Ipp32f* pSrcIm, Ipp32fc* pDst, int len);

// Real FFT in the Pack layout: R0, R1, I1, ..., R(N/2) (N even).
VECMATH_API IppStatus ippsFFTInit_R_32f(IppsFFTSpec_R_32f** ppFFTSpec, int order, int flag, IppHintAlgorithm hint, Ipp8u* pSpec, Ipp8u* pSpecBuffer);
// order is the base-2 logarithm of the length, so 10 means 1024 points. The spec is built inside
// pSpec, which must therefore outlive every transform that uses it; pSpecBuffer serves only this
// call.
VECMATH_API IppStatus ippsFFTInit_R_64f(IppsFFTSpec_R_64f** ppFFTSpec, int order, int flag, IppHintAlgorithm hint, Ipp8u* pSpec, Ipp8u* pSpecBuffer);
// N reals give N reals, since R0 and R(N/2) have no imaginary part to store. For N = 4 the impulse
// {1, 0, 0, 0} gives {1, 1, 0, 1} when the forward pass does not divide.
VECMATH_API IppStatus ippsFFTFwd_RToPack_32f(const Ipp32f* pSrc, Ipp32f* pDst, const IppsFFTSpec_R_32f* pFFTSpec, Ipp8u* pBuffer);
// Expects the layout ippsFFTFwd_RToPack_32f writes. {1, 1, 0, 1} returns {4, 0, 0, 0} without
// division and {1, 0, 0, 0} when the inverse divides by N.
VECMATH_API IppStatus ippsFFTInv_PackToR_32f(const Ipp32f* pSrc, Ipp32f* pDst, const IppsFFTSpec_R_32f* pFFTSpec, Ipp8u* pBuffer);
VECMATH_API IppStatus ippsFFTFwd_RToPack_32f_I(Ipp32f* pSrcDst, const IppsFFTSpec_R_32f* pFFTSpec, Ipp8u* pBuffer);
VECMATH_API IppStatus ippsFFTInv_PackToR_32f_I(Ipp32f* pSrcDst, const IppsFFTSpec_R_32f* pFFTSpec, Ipp8u* pBuffer);
VECMATH_API IppStatus ippsFFTFwd_RToPack_64f(const Ipp64f* pSrc, Ipp64f* pDst, const IppsFFTSpec_R_64f* pFFTSpec, Ipp8u* pBuffer);
VECMATH_API IppStatus ippsFFTInv_PackToR_64f(const Ipp64f* pSrc, Ipp64f* pDst, const IppsFFTSpec_R_64f* pFFTSpec, Ipp8u* pBuffer);
VECMATH_API IppStatus ippsFFTFwd_RToPack_64f_I(Ipp64f* pSrcDst, const IppsFFTSpec_R_64f* pFFTSpec, Ipp8u* pBuffer);
VECMATH_API IppStatus ippsFFTInv_PackToR_64f_I(Ipp64f* pSrcDst, const IppsFFTSpec_R_64f* pFFTSpec, Ipp8u* pBuffer);
// Comes first, with the same order, flag and hint as the init call. The three sizes are in bytes:
// the spec, the scratch for init, and the work buffer passed to each transform.
VECMATH_API IppStatus ippsFFTGetSize_R_32f(int order, int flag, IppHintAlgorithm hint, int* pSpecSize, int* pSpecBufferSize, int* pBufferSize);
VECMATH_API IppStatus ippsFFTGetSize_R_64f(int order, int flag, IppHintAlgorithm hint, int* pSpecSize, int* pSpecBufferSize, int* pBufferSize);

// Generators.
VECMATH_API IppStatus ippsConv_32f(const Ipp32f* pSrc1, int src1Len, const Ipp32f* pSrc2, int src2Len, Ipp32f* pDst);
// The seed is read and updated through pSeed, so passing the same variable again continues the
// sequence, and restoring its old value repeats it.
VECMATH_API IppStatus ippsRandUniform_Direct_32f(Ipp32f* pDst, int len, Ipp32f low, Ipp32f high, unsigned int* pSeed);
VECMATH_API IppStatus ippsRandGauss_Direct_32f(Ipp32f* pDst, int len, Ipp32f mean, Ipp32f stdev, unsigned int* pSeed);
// Writes offset + slope * i: offset 1 and slope 0.5 give 1, 1.5, 2.
VECMATH_API IppStatus ippsVectorSlope_32f(Ipp32f* pDst, int len, Ipp64f offset, Ipp64f slope);
VECMATH_API IppStatus ippsVectorSlope_64f(Ipp64f* pDst, int len, Ipp64f offset, Ipp64f slope);

// Thresholds.
VECMATH_API IppStatus ippsThreshold_LT_32f_I(Ipp32f* pSrcDst, int len, Ipp32f level);
// Raises values below level to level, a lower clamp. Level -1 turns -2, 0.5, 3 into -1, 0.5, 3.
VECMATH_API IppStatus ippsThreshold_LT_64f_I(Ipp64f* pSrcDst, int len, Ipp64f level);
VECMATH_API IppStatus ippsThreshold_LT_32s_I(Ipp32s* pSrcDst, int len, Ipp32s level);
// The upper clamp: level 1 turns -2, 0.5, 3 into -2, 0.5, 1.
VECMATH_API IppStatus ippsThreshold_GT_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len, Ipp32f level);
VECMATH_API IppStatus ippsThreshold_GT_32f_I(Ipp32f* pSrcDst, int len, Ipp32f level);
VECMATH_API IppStatus ippsThreshold_GT_32s_I(Ipp32s* pSrcDst, int len, Ipp32s level);

// Arc tangents; Atan2 takes (y, x).
VECMATH_API IppStatus ippsAtan_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len);
// Both signs count, so the angle covers the full circle: y = 1, x = -1 gives about 2.356, where
// the arc tangent of the quotient -1 gives -0.785.
VECMATH_API IppStatus ippsAtan2_32f_A21(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, Ipp32s len);

VECMATH_API IppStatus ippsFlip_32f_I(Ipp32f* pSrcDst, int len);
// Reverses whole complex values, so each real part stays ahead of its own imaginary part.
VECMATH_API IppStatus ippsFlip_32fc_I(Ipp32fc* pSrcDst, int len);
VECMATH_API IppStatus ippsSubCRev_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len);
VECMATH_API IppStatus ippsOrC_32u_I(Ipp32u val, Ipp32u* pSrcDst, int len);
// Multiplies the samples already in the buffer by the window. To get the window itself, fill the
// buffer with ones first.
VECMATH_API IppStatus ippsWinKaiser_32f_I(Ipp32f* pSrcDst, int len, float alpha);
VECMATH_API IppStatus ippsFlip_16u_I(Ipp16u* pSrcDst, int len);
VECMATH_API IppStatus ippsRound_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len);

// Image entries: steps in bytes, sizes in pixels.
VECMATH_API IppStatus ippiSet_8u_C3R(const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize);
// Pixel x of row y starts at y * step + 3 * x. With a step of 16, pixel 1 of row 2 is at byte 35;
// rows five pixels wide leave one padding byte.
VECMATH_API IppStatus ippiCopy_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
VECMATH_API IppStatus ippiCopy_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
// Writes one channel of each four-channel pixel and leaves the other three. pDst selects the
// channel, so an image origin plus 3 fills the fourth.
VECMATH_API IppStatus ippiCopy_8u_C1C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
// The destination's fourth channel keeps its old contents, so a fresh buffer needs its alpha set
// separately.
VECMATH_API IppStatus ippiCopy_8u_C3AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
VECMATH_API IppStatus ippiCopy_8u_AC4C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
VECMATH_API IppStatus ippiCopyManaged_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, int flags);
// Scales each colour by alpha / 255 and keeps alpha: 200 with alpha 128 becomes 100.
VECMATH_API IppStatus ippiAlphaPremul_8u_AC4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
// One constant alpha applies to each whole source. For ippAlphaOver with 200 at alpha 128 over 100
// at alpha 255, the result is about 150.
VECMATH_API IppStatus ippiAlphaCompC_8u_C3R(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2, int src2Step, Ipp8u alpha2, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAlphaType alphaType);
VECMATH_API IppStatus ippiAlphaCompC_8u_C4R(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2, int src2Step, Ipp8u alpha2, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAlphaType alphaType);
VECMATH_API IppStatus ippiFilterBox_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
VECMATH_API IppStatus ippiFilterBox_8u_C4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
// Sizes the pBuffer of the border filter below, so region, mask and channel count must match that
// call.
VECMATH_API IppStatus ippiFilterBoxBorderGetBufferSize(IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels, int* pBufferSize);
VECMATH_API IppStatus ippiFilterBoxBorder_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiSize maskSize, IppiBorderType border, const Ipp8u borderValue[4], Ipp8u* pBuffer);
// The sum is scaled before it saturates: 250 + 10 gives 255 with factor 0 and 130 with factor 1.
VECMATH_API IppStatus ippiAddC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
VECMATH_API IppStatus ippiAddC_8u_C4IRSfs(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
// Subtracts value from the pixel and stops at 0, so 10 minus 20 gives 0.
VECMATH_API IppStatus ippiSubC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
VECMATH_API IppStatus ippiSubC_8u_C4IRSfs(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
// Factor 8 makes value a fraction of 256: 200 times 128 is 25600, which scales to 100.
VECMATH_API IppStatus ippiMulC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
// Resizing and warping take source and destination by their image origin
// (pixel (0, 0)); the source and destination rectangles lie inside them.
VECMATH_API IppStatus ippiResizeSqrPixel_8u_C1R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst, int dstStep, IppiRect dstRoi, double xFactor, double yFactor, double xShift, double yShift, int interpolation, Ipp8u* pBuffer);
// A source coordinate x lands at xFactor * x + xShift, so with factor 0.5 and shift 10, x = 100
// maps to 60.
VECMATH_API IppStatus ippiResizeSqrPixel_8u_C3R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst, int dstStep, IppiRect dstRoi, double xFactor, double yFactor, double xShift, double yShift, int interpolation, Ipp8u* pBuffer);
VECMATH_API IppStatus ippiResizeSqrPixel_8u_C4R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst, int dstStep, IppiRect dstRoi, double xFactor, double yFactor, double xShift, double yShift, int interpolation, Ipp8u* pBuffer);
VECMATH_API IppStatus ippiResizeGetBufSize(IppiRect srcRoi, IppiRect dstRoi, int nChannel, int interpolation, int* pBufferSize);
// An affine map is fixed by three corner pairs, so both quadrangles must agree on the fourth.
VECMATH_API IppStatus ippiWarpAffineQuad_8u_C4R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, const double srcQuad[4][2], Ipp8u* pDst, int dstStep, IppiRect dstRoi, const double dstQuad[4][2], int interpolation);
// A perspective map has eight free parameters, which the four corner pairs determine, so the
// shapes need not be related by an affine map.
VECMATH_API IppStatus ippiWarpPerspectiveQuad_8u_C4R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, const double srcQuad[4][2], Ipp8u* pDst, int dstStep, IppiRect dstRoi, const double dstQuad[4][2], int interpolation);
// The bottom and right borders follow from the sizes: a source 100 high in a destination 110 high
// with a top border of 4 leaves 6 rows below.
VECMATH_API IppStatus ippiCopyConstBorder_8u_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const Ipp8u value[3]);
VECMATH_API IppStatus ippiCopyConstBorder_8u_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const Ipp8u value[4]);
// Repeats the nearest edge pixel instead of a constant: a row a, b with a left border of 2 becomes
// a, a, a, b.
VECMATH_API IppStatus ippiCopyReplicateBorder_8u_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
VECMATH_API IppStatus ippiCopyReplicateBorder_8u_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth);
