// Binding of the vector-math library "vecmath_v2.dll": one process-wide
// table of entry pointers, bound by name when the library is loaded, and
// called by the entries' own names with their published signatures.
//
// A slot whose entry is missing stays nil; nothing may call it. Code that
// needs the library checks IPPAvailable() (or the slot) and reports its
// feature unavailable instead.
#pragma once
#include <cstdint>

#include "win/Windows.h"

// Lengths passed to the signal entries count elements of the pointer's type. For this type that
// equals bytes, while 100 bytes of Ipp32f are a len of 25. The 24-bit conversions also use this
// type, with three bytes for each sample, since C++ has no 24-bit integer.
typedef uint8_t Ipp8u;
typedef uint16_t Ipp16u;
typedef uint32_t Ipp32u;
// ippsConvert_16s32f keeps the number as it is, so 16384 becomes 16384.0. The _Sfs form divides by
// 2 to the power of scaleFactor, and a factor of 15 turns the same sample into 0.5.
typedef int16_t Ipp16s;
typedef int32_t Ipp32s;
typedef int64_t Ipp64s;
// The same type as the Single of the audio code, which is why sample buffers go to the library
// without a cast or a copy.
typedef float Ipp32f;
typedef double Ipp64f;
// Real and imaginary part lie next to each other, so an array of n of these has the memory layout
// of 2n floats. The packed spectra of the real transforms are laid out differently and must not be
// read through this type.
struct Ipp32fc { Ipp32f re, im; };
// The entries report failure through this value and do not throw, so a caller that drops it goes
// on with whatever the output buffer holds. Zero is success, negative values are errors and
// positive ones warnings.
typedef int IppStatus;

constexpr IppStatus ippStsNoErr = 0;

// Passed to the transform set-up and to ippsSum_32f, as a wish for speed or for accuracy.
enum IppHintAlgorithm { ippAlgHintNone = 0, ippAlgHintFast = 1, ippAlgHintAccurate = 2 };
// Read by ippsConvert_32f32s_Sfs. Under ippRndZero 2.7 becomes 2, under ippRndNear it becomes 3.
enum IppRoundMode { ippRndZero = 0, ippRndNear = 1, ippRndFinancial = 2 };

// Says where the division by N takes place. A forward and an inverse transform without it return
// the signal N times too large, so one of the two, or the caller, has to divide. The size query
// and the set-up of one transform need the same flag. The examples below use N = 4 and the input
// 1, 2, 3, 4, whose sum is 10.
enum {
  // The forward transform divides, so the DC bin is the mean, 2.5, and the inverse restores the
  // input.
  IPP_FFT_DIV_FWD_BY_N = 1,
  // The DC bin is the plain sum, 10, and the inverse divides. SetEQCurve uses this to turn gains
  // straight into an impulse of the right level.
  IPP_FFT_DIV_INV_BY_N = 2,
  // Each direction divides by the square root of N, here 2, so the DC bin is 5 and the round trip
  // still returns the input.
  IPP_FFT_DIV_BY_SQRTN = 4,
  // Nothing is divided, and the round trip gives 4, 8, 12, 16. TFFTFilter::Process uses this and
  // scales the impulse's spectrum by 1/N once, which spares a division in each block.
  IPP_FFT_NODIV_BY_ANY = 8,
};

// Left incomplete on purpose of use: only pointers to these can be declared, and the library alone
// knows the contents. The set-up entry places the spec in the memory passed as pSpec, so that
// memory has to live as long as the transform is used. Separate types for float and double let the
// compiler reject a spec of the wrong precision.
struct IppsFFTSpec_R_32f;
struct IppsFFTSpec_R_64f;

// Measured in pixels, while the step parameters next to it count bytes from one row to the next.
// An image 5 pixels wide with 3 channels has 15 bytes of pixels in a row, but its step is 16 if
// rows are padded to 4 bytes.
struct IppiSize { int width, height; };
// Serves as the anchor of the box filters, the place of the output pixel within the mask.
struct IppiPoint { int x, y; };
// Holds a width and a height, unlike the Windows RECT, which holds right and bottom edges. Columns
// 10 to 19 are x = 10 and width = 10.
struct IppiRect { int x, y, width, height; };

// The numbers are passed to the library as they are, so the gaps between them must stay.
// ippiFilterBoxBorderGetBufferSize takes this to size its work buffer; for the 8-bit filter that
// goes with it the value is ipp8u.
enum IppDataType { ipp1u = 0, ipp8u = 1, ipp8s = 3, ipp16u = 4, ipp16s = 5, ipp32u = 8, ipp32s = 9, ipp32f = 13, ipp64f = 19 };

// The first seven values name one way to make up pixels outside the image and exclude each other.
// The InMem values are bits that can be added to one of them, for sides where real pixels lie in
// memory beyond the region. ippBorderRepl with ippBorderInMemTop is 0x11. In C++ the | of two such
// values is an int, so it needs a cast back to IppiBorderType before it can be passed.
enum IppiBorderType {
  ippBorderRepl = 1,
  ippBorderWrap = 2,
  ippBorderMirror = 3,
  ippBorderMirrorR = 4,
  ippBorderDefault = 5,
  // The kind for which the borderValue argument of ippiFilterBoxBorder_8u_C4R matters, with one
  // byte for each of the four channels.
  ippBorderConst = 6,
  ippBorderTransp = 7,
  ippBorderInMemTop = 0x0010,
  ippBorderInMemBottom = 0x0020,
  ippBorderInMemLeft = 0x0040,
  ippBorderInMemRight = 0x0080,
  // All four side bits together: 0x10 + 0x20 + 0x40 + 0x80.
  ippBorderInMem = 0x00F0,
};

// Only the first value is written out and the rest count up from it, so the order of the names is
// part of the interface to the library. ippAlphaPlus is 5, and a name put in the middle would
// shift all those behind it.
enum IppiAlphaType {
  ippAlphaOver = 0, ippAlphaIn, ippAlphaOut, ippAlphaATop, ippAlphaXor, ippAlphaPlus,
  // Each premultiplied mode is 6 above its plain one, so ippAlphaOverPremul is 6. These expect
  // colours already multiplied by their alpha, as ippiAlphaPremul_8u_AC4IR does in place: a colour
  // of 200 with an alpha of 128 becomes about 100.
  ippAlphaOverPremul, ippAlphaInPremul, ippAlphaOutPremul, ippAlphaATopPremul,
  ippAlphaXorPremul, ippAlphaPlusPremul,
};

// An unnamed enum, because the resize and warp entries take the mode as a plain int.
// ippiResizeGetBufSize must get the same mode as the resize that follows, since the work buffer it
// sizes depends on the mode.
enum {
  IPPI_INTER_NN = 1,
  IPPI_INTER_LINEAR = 2,
  IPPI_INTER_CUBIC = 4,
  IPPI_INTER_SUPER = 8,
  IPPI_INTER_LANCZOS = 16,
  // A flag to be combined with a mode, far above the mode bits: with IPPI_INTER_LINEAR it gives
  // 0x40000002. Bit 30 is the highest that still leaves a 32-bit int positive.
  IPPI_SUBPIXEL_EDGE = 1 << 30,
};

// The table, in binding order: E(result, name, (parameters)).
#define ORBIT_IPP_ENTRIES(E) \
  E(void*, ippMalloc, (int len)) \
  E(void, ippFree, (void* ptr)) \
  E(IppStatus, ippSetFlushToZero, (int value, unsigned int* pUMask)) \
  E(IppStatus, ippSetDenormAreZeros, (int value)) \
  E(IppStatus, ippsInterleave_16s, (const Ipp16s** pSrc, int ch_num, int len, Ipp16s* pDst)) \
  E(IppStatus, ippsInterleave_32f, (const Ipp32f** pSrc, int ch_num, int len, Ipp32f* pDst)) \
  E(IppStatus, ippsDeinterleave_16s, (const Ipp16s* pSrc, int ch_num, int len, Ipp16s** pDst)) \
  E(IppStatus, ippsDeinterleave_32f, (const Ipp32f* pSrc, int ch_num, int len, Ipp32f** pDst)) \
  E(IppStatus, ippsLog10_32f_A11, (const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len)) \
  E(IppStatus, ippsCopy_8u, (const Ipp8u* pSrc, Ipp8u* pDst, int len)) \
  E(IppStatus, ippsCopy_32f, (const Ipp32f* pSrc, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsCopy_32s, (const Ipp32s* pSrc, Ipp32s* pDst, int len)) \
  E(IppStatus, ippsMove_8u, (const Ipp8u* pSrc, Ipp8u* pDst, int len)) \
  E(IppStatus, ippsMove_32f, (const Ipp32f* pSrc, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsZero_8u, (Ipp8u* pDst, int len)) \
  E(IppStatus, ippsZero_32f, (Ipp32f* pDst, int len)) \
  E(IppStatus, ippsZero_32s, (Ipp32s* pDst, int len)) \
  E(IppStatus, ippsSet_32s, (Ipp32s val, Ipp32s* pDst, int len)) \
  E(IppStatus, ippsSet_32f, (Ipp32f val, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsSet_64s, (Ipp64s val, Ipp64s* pDst, int len)) \
  E(IppStatus, ippsSet_64f, (Ipp64f val, Ipp64f* pDst, int len)) \
  E(IppStatus, ippsConvert_16s32f, (const Ipp16s* pSrc, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsConvert_32f32s_Sfs, (const Ipp32f* pSrc, Ipp32s* pDst, int len, IppRoundMode rndMode, int scaleFactor)) \
  E(IppStatus, ippsConvert_16s32f_Sfs, (const Ipp16s* pSrc, Ipp32f* pDst, int len, int scaleFactor)) \
  E(IppStatus, ippsConvert_32s32f_Sfs, (const Ipp32s* pSrc, Ipp32f* pDst, int len, int scaleFactor)) \
  E(IppStatus, ippsConvert_32s16s_Sfs, (const Ipp32s* pSrc, Ipp16s* pDst, int len, int scaleFactor)) \
  E(IppStatus, ippsConvert_16s32s, (const Ipp16s* pSrc, Ipp32s* pDst, int len)) \
  E(IppStatus, ippsConvert_24s32f, (const Ipp8u* pSrc, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsConvert_32f24s_Sfs, (const Ipp32f* pSrc, Ipp8u* pDst, int len, int scaleFactor)) \
  E(IppStatus, ippsAdd_32f_I, (const Ipp32f* pSrc, Ipp32f* pSrcDst, int len)) \
  E(IppStatus, ippsAddC_32f, (const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsSub_32f_I, (const Ipp32f* pSrc, Ipp32f* pSrcDst, int len)) \
  E(IppStatus, ippsSubCRev_32f, (const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsMul_32f, (const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsMul_32f_I, (const Ipp32f* pSrc, Ipp32f* pSrcDst, int len)) \
  E(IppStatus, ippsMulC_32f, (const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsAddC_32f_I, (Ipp32f val, Ipp32f* pSrcDst, int len)) \
  E(IppStatus, ippsMulC_32f_I, (Ipp32f val, Ipp32f* pSrcDst, int len)) \
  E(IppStatus, ippsExp_32f_I, (Ipp32f* pSrcDst, int len)) \
  E(IppStatus, ippsExp_32f_A11, (const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len)) \
  E(IppStatus, ippsLn_32f_A11, (const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len)) \
  E(IppStatus, ippsSin_64f_A50, (const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len)) \
  E(IppStatus, ippsSqr_32f_I, (Ipp32f* pSrcDst, int len)) \
  E(IppStatus, ippsSqr_32f, (const Ipp32f* pSrc, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsAddProductC_32f, (const Ipp32f* pSrc, const Ipp32f val, Ipp32f* pSrcDst, int len)) \
  E(IppStatus, ippsMagnitude_32fc, (const Ipp32fc* pSrc, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsPowerSpectr_32fc, (const Ipp32fc* pSrc, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsMax_32f, (const Ipp32f* pSrc, int len, Ipp32f* pMax)) \
  E(IppStatus, ippsMax_16s, (const Ipp16s* pSrc, int len, Ipp16s* pMax)) \
  E(IppStatus, ippsMin_16s, (const Ipp16s* pSrc, int len, Ipp16s* pMin)) \
  E(IppStatus, ippsMinMax_32f, (const Ipp32f* pSrc, int len, Ipp32f* pMin, Ipp32f* pMax)) \
  E(IppStatus, ippsMinMax_16s, (const Ipp16s* pSrc, int len, Ipp16s* pMin, Ipp16s* pMax)) \
  E(IppStatus, ippsSum_32f, (const Ipp32f* pSrc, int len, Ipp32f* pSum, IppHintAlgorithm hint)) \
  E(IppStatus, ippsAbs_32f, (const Ipp32f* pSrc, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsMulPack_32f, (const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len)) \
  E(IppStatus, ippsSqrt_32f_A11, (const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len)) \
  E(IppStatus, ippsSqrt_32f_A21, (const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len)) \
  E(IppStatus, ippsCplxToReal_32fc, (const Ipp32fc* pSrc, Ipp32f* pDstRe, Ipp32f* pDstIm, int len)) \
  E(IppStatus, ippsRealToCplx_32f, (const Ipp32f* pSrcRe, const Ipp32f* pSrcIm, Ipp32fc* pDst, int len)) \
  E(IppStatus, ippsFFTInit_R_32f, (IppsFFTSpec_R_32f** ppFFTSpec, int order, int flag, IppHintAlgorithm hint, Ipp8u* pSpec, Ipp8u* pSpecBuffer)) \
  E(IppStatus, ippsFFTInit_R_64f, (IppsFFTSpec_R_64f** ppFFTSpec, int order, int flag, IppHintAlgorithm hint, Ipp8u* pSpec, Ipp8u* pSpecBuffer)) \
  E(IppStatus, ippsFFTFwd_RToPack_32f, (const Ipp32f* pSrc, Ipp32f* pDst, const IppsFFTSpec_R_32f* pFFTSpec, Ipp8u* pBuffer)) \
  E(IppStatus, ippsFFTInv_PackToR_32f, (const Ipp32f* pSrc, Ipp32f* pDst, const IppsFFTSpec_R_32f* pFFTSpec, Ipp8u* pBuffer)) \
  E(IppStatus, ippsFFTFwd_RToPack_32f_I, (Ipp32f* pSrcDst, const IppsFFTSpec_R_32f* pFFTSpec, Ipp8u* pBuffer)) \
  E(IppStatus, ippsFFTInv_PackToR_32f_I, (Ipp32f* pSrcDst, const IppsFFTSpec_R_32f* pFFTSpec, Ipp8u* pBuffer)) \
  E(IppStatus, ippsFFTFwd_RToPack_64f, (const Ipp64f* pSrc, Ipp64f* pDst, const IppsFFTSpec_R_64f* pFFTSpec, Ipp8u* pBuffer)) \
  E(IppStatus, ippsFFTInv_PackToR_64f, (const Ipp64f* pSrc, Ipp64f* pDst, const IppsFFTSpec_R_64f* pFFTSpec, Ipp8u* pBuffer)) \
  E(IppStatus, ippsFFTFwd_RToPack_64f_I, (Ipp64f* pSrcDst, const IppsFFTSpec_R_64f* pFFTSpec, Ipp8u* pBuffer)) \
  E(IppStatus, ippsFFTInv_PackToR_64f_I, (Ipp64f* pSrcDst, const IppsFFTSpec_R_64f* pFFTSpec, Ipp8u* pBuffer)) \
  E(IppStatus, ippsFFTGetSize_R_32f, (int order, int flag, IppHintAlgorithm hint, int* pSpecSize, int* pSpecBufferSize, int* pBufferSize)) \
  E(IppStatus, ippsFFTGetSize_R_64f, (int order, int flag, IppHintAlgorithm hint, int* pSpecSize, int* pSpecBufferSize, int* pBufferSize)) \
  E(IppStatus, ippsConv_32f, (const Ipp32f* pSrc1, int src1Len, const Ipp32f* pSrc2, int src2Len, Ipp32f* pDst)) \
  E(IppStatus, ippsRandUniform_Direct_32f, (Ipp32f* pDst, int len, Ipp32f low, Ipp32f high, unsigned int* pSeed)) \
  E(IppStatus, ippsRandGauss_Direct_32f, (Ipp32f* pDst, int len, Ipp32f mean, Ipp32f stdev, unsigned int* pSeed)) \
  E(IppStatus, ippsVectorSlope_32f, (Ipp32f* pDst, int len, Ipp64f offset, Ipp64f slope)) \
  E(IppStatus, ippsVectorSlope_64f, (Ipp64f* pDst, int len, Ipp64f offset, Ipp64f slope)) \
  E(IppStatus, ippsThreshold_LT_32f_I, (Ipp32f* pSrcDst, int len, Ipp32f level)) \
  E(IppStatus, ippsThreshold_LT_64f_I, (Ipp64f* pSrcDst, int len, Ipp64f level)) \
  E(IppStatus, ippsThreshold_LT_32s_I, (Ipp32s* pSrcDst, int len, Ipp32s level)) \
  E(IppStatus, ippsThreshold_GT_32f, (const Ipp32f* pSrc, Ipp32f* pDst, int len, Ipp32f level)) \
  E(IppStatus, ippsThreshold_GT_32f_I, (Ipp32f* pSrcDst, int len, Ipp32f level)) \
  E(IppStatus, ippsThreshold_GT_32s_I, (Ipp32s* pSrcDst, int len, Ipp32s level)) \
  E(IppStatus, ippsAtan_32f_A11, (const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len)) \
  E(IppStatus, ippsAtan2_32f_A21, (const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, Ipp32s len)) \
  E(IppStatus, ippsFlip_32f_I, (Ipp32f* pSrcDst, int len)) \
  E(IppStatus, ippsFlip_32fc_I, (Ipp32fc* pSrcDst, int len)) \
  E(IppStatus, ippsSubCRev_32f_I, (Ipp32f val, Ipp32f* pSrcDst, int len)) \
  E(IppStatus, ippsOrC_32u_I, (Ipp32u val, Ipp32u* pSrcDst, int len)) \
  E(IppStatus, ippsWinKaiser_32f_I, (Ipp32f* pSrcDst, int len, float alpha)) \
  E(IppStatus, ippsFlip_16u_I, (Ipp16u* pSrcDst, int len)) \
  E(IppStatus, ippsRound_32f, (const Ipp32f* pSrc, Ipp32f* pDst, int len)) \
  E(IppStatus, ippiSet_8u_C3R, (const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize)) \
  E(IppStatus, ippiCopy_8u_C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize)) \
  E(IppStatus, ippiCopy_8u_C4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize)) \
  E(IppStatus, ippiCopy_8u_C1C4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize)) \
  E(IppStatus, ippiCopy_8u_C3AC4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize)) \
  E(IppStatus, ippiCopy_8u_AC4C3R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize)) \
  E(IppStatus, ippiCopyManaged_8u_C1R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, int flags)) \
  E(IppStatus, ippiAlphaPremul_8u_AC4IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize)) \
  E(IppStatus, ippiAlphaCompC_8u_C3R, (const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2, int src2Step, Ipp8u alpha2, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAlphaType alphaType)) \
  E(IppStatus, ippiAlphaCompC_8u_C4R, (const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2, int src2Step, Ipp8u alpha2, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAlphaType alphaType)) \
  E(IppStatus, ippiFilterBox_8u_C3IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor)) \
  E(IppStatus, ippiFilterBox_8u_C4IR, (Ipp8u* pSrcDst, int srcDstStep, IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor)) \
  E(IppStatus, ippiFilterBoxBorderGetBufferSize, (IppiSize roiSize, IppiSize maskSize, IppDataType dataType, int numChannels, int* pBufferSize)) \
  E(IppStatus, ippiFilterBoxBorder_8u_C4R, (const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiSize maskSize, IppiBorderType border, const Ipp8u borderValue[4], Ipp8u* pBuffer)) \
  E(IppStatus, ippiAddC_8u_C3IRSfs, (const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor)) \
  E(IppStatus, ippiAddC_8u_C4IRSfs, (const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor)) \
  E(IppStatus, ippiSubC_8u_C3IRSfs, (const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor)) \
  E(IppStatus, ippiSubC_8u_C4IRSfs, (const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor)) \
  E(IppStatus, ippiMulC_8u_C3IRSfs, (const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor)) \
  E(IppStatus, ippiResizeSqrPixel_8u_C1R, (const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst, int dstStep, IppiRect dstRoi, double xFactor, double yFactor, double xShift, double yShift, int interpolation, Ipp8u* pBuffer)) \
  E(IppStatus, ippiResizeSqrPixel_8u_C3R, (const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst, int dstStep, IppiRect dstRoi, double xFactor, double yFactor, double xShift, double yShift, int interpolation, Ipp8u* pBuffer)) \
  E(IppStatus, ippiResizeSqrPixel_8u_C4R, (const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst, int dstStep, IppiRect dstRoi, double xFactor, double yFactor, double xShift, double yShift, int interpolation, Ipp8u* pBuffer)) \
  E(IppStatus, ippiResizeGetBufSize, (IppiRect srcRoi, IppiRect dstRoi, int nChannel, int interpolation, int* pBufferSize)) \
  E(IppStatus, ippiWarpAffineQuad_8u_C4R, (const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, const double srcQuad[4][2], Ipp8u* pDst, int dstStep, IppiRect dstRoi, const double dstQuad[4][2], int interpolation)) \
  E(IppStatus, ippiWarpPerspectiveQuad_8u_C4R, (const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, const double srcQuad[4][2], Ipp8u* pDst, int dstStep, IppiRect dstRoi, const double dstQuad[4][2], int interpolation)) \
  E(IppStatus, ippiCopyConstBorder_8u_C3R, (const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const Ipp8u value[3])) \
  E(IppStatus, ippiCopyConstBorder_8u_C4R, (const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const Ipp8u value[4])) \
  E(IppStatus, ippiCopyReplicateBorder_8u_C3R, (const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth)) \
  E(IppStatus, ippiCopyReplicateBorder_8u_C4R, (const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth))

// One function pointer for each line of the list above, in the same order. A new entry needs only
// a new line there: the slot, the count, the name text, the binding and the callable name all
// expand from it. The null defaults are constants, so a test of a slot in another unit's start-up
// code reads null and not garbage when the library is not yet bound.
struct TIPPEntries {
// A brings its own parentheses, so a line of the list becomes, for example, IppStatus
// (*ippsZero_8u) (Ipp8u* pDst, int len) = nullptr. The parameter list there is thus the one place
// that fixes how an entry is called, and BindEntry casts the found address to it unchecked.
#define ORBIT_IPP_SLOT(R, N, A) R(*N) A = nullptr;
  ORBIT_IPP_ENTRIES(ORBIT_IPP_SLOT)
#undef ORBIT_IPP_SLOT
};

// Expands to 0 +1 +1 and so on, one +1 for each entry, so a list of three would give 3. Being a
// compile-time constant, it can size the array of names.
constexpr int IPPEntryCount = 0
#define ORBIT_IPP_COUNT(R, N, A) +1
    ORBIT_IPP_ENTRIES(ORBIT_IPP_COUNT)
#undef ORBIT_IPP_COUNT
    ;

// The process-wide table; written only by BindIPP.
extern TIPPEntries IPPEntries;

// Every entry by its own name: ippsMul_32f(a, b, dst, n).
#define ORBIT_IPP_NAME(R, N, A) inline R(*&N) A = IPPEntries.N;
// Each name is a reference to its slot and not a copy. A copy would keep the null from before the
// binding, while the reference follows every later change of the table, and a test such as if
// (ippsMulPack_32f) asks the slot itself. As inline variables they may be defined in every unit
// that includes this header. They occupy the library's global names, so a unit cannot include the
// vendor's own declarations of the same functions beside it.
ORBIT_IPP_ENTRIES(ORBIT_IPP_NAME)
#undef ORBIT_IPP_NAME

// Entry names in table order.
extern const char* const IPPEntryNames[IPPEntryCount];

// Loads "vecmath_v2.dll" through the shared-library loader and binds the
// table; True when the library was loaded and every entry found. Once the
// library is loaded it returns True at once.
bool BindIPP();
// Frees the library; the entry pointers are left as they are.
void UnbindIPP();
// Null while the library is not loaded. A handle alone does not mean that every entry was found,
// which is what IPPAvailable tells. The handle is lent: UnbindIPP frees it, so a caller must not.
HMODULE GetIPPModule();
// True once the library is loaded and every entry is bound.
bool IPPAvailable();

// Binds Table from a loaded module: each name, else "legacy90" + name; one
// debugger message per missing name. Then flush-to-zero and
// denormals-are-zero on the calling thread and the process's control words
// again. True when every entry was found. BindIPP binds IPPEntries so.
bool BindIPPEntries(HMODULE Module, TIPPEntries& Table);
