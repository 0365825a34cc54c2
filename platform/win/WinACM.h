// The Audio Compression Manager subset: stream conversion between wave
// formats, size queries, format suggestions and metrics. The drivers are
// the PCM converter (integer PCM of 8 or 16 bits, mono or stereo, to
// integer PCM of 8 or 16 bits, mono or stereo, at any rate), the codecs of
// WinACMCodecs and the drivers added with acmDriverAdd.
#pragma once
#include "win/WinTypes.h"

#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
struct WAVEFORMATEXTENSIBLE {
  WAVEFORMATEX Format;
  union {
    WORD wValidBitsPerSample;
    WORD wSamplesPerBlock;
    WORD wReserved;
  } Samples;
  DWORD dwChannelMask;
  GUID SubFormat;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "wave format record layout");
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40, "extensible wave format record layout");
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

#define WAVE_FORMAT_PCM 1
#define WAVE_FORMAT_IEEE_FLOAT 3
#define WAVE_FORMAT_EXTENSIBLE 0xFFFE

typedef UINT MMRESULT;
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NOMEM 7
#define MMSYSERR_NOTSUPPORTED 8
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11
#define ACMERR_NOTPOSSIBLE 512
#define ACMERR_BUSY 513
#define ACMERR_UNPREPARED 514

ORBIT_DECLARE_HANDLE(HACMSTREAM);
ORBIT_DECLARE_HANDLE(HACMDRIVER);
ORBIT_DECLARE_HANDLE(HACMOBJ);
typedef HACMSTREAM* LPHACMSTREAM;

struct ACMSTREAMHEADER {
  DWORD cbStruct;
  DWORD fdwStatus;
  DWORD_PTR dwUser;
  LPBYTE pbSrc;
  DWORD cbSrcLength;
  DWORD cbSrcLengthUsed;
  DWORD_PTR dwSrcUser;
  LPBYTE pbDst;
  DWORD cbDstLength;
  DWORD cbDstLengthUsed;
  DWORD_PTR dwDstUser;
  DWORD dwReservedDriver[10];
};
typedef ACMSTREAMHEADER* LPACMSTREAMHEADER;

#define ACMSTREAMHEADER_STATUSF_DONE 0x00010000u
#define ACMSTREAMHEADER_STATUSF_PREPARED 0x00020000u
#define ACMSTREAMHEADER_STATUSF_INQUEUE 0x00100000u

#define ACM_STREAMOPENF_QUERY 0x00000001u
#define ACM_STREAMOPENF_ASYNC 0x00000002u
#define ACM_STREAMOPENF_NONREALTIME 0x00000004u
#define ACM_STREAMSIZEF_SOURCE 0x00000000u
#define ACM_STREAMSIZEF_DESTINATION 0x00000001u
#define ACM_STREAMCONVERTF_BLOCKALIGN 0x00000004u
#define ACM_STREAMCONVERTF_START 0x00000010u
#define ACM_STREAMCONVERTF_END 0x00000020u

#define ACM_FORMATSUGGESTF_WFORMATTAG 0x00010000u
#define ACM_FORMATSUGGESTF_NCHANNELS 0x00020000u
#define ACM_FORMATSUGGESTF_NSAMPLESPERSEC 0x00040000u
#define ACM_FORMATSUGGESTF_WBITSPERSAMPLE 0x00080000u

#define ACM_METRIC_COUNT_DRIVERS 1
#define ACM_METRIC_COUNT_CODECS 2
#define ACM_METRIC_COUNT_CONVERTERS 3
#define ACM_METRIC_MAX_SIZE_FORMAT 50

#define ACMDM_USER 0x4000

MMRESULT acmStreamOpen(LPHACMSTREAM phas, HACMDRIVER had, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst,
                       void* pwfltr, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen);
MMRESULT acmStreamClose(HACMSTREAM has, DWORD fdwClose);
MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize);
MMRESULT acmStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwPrepare);
MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwUnprepare);
MMRESULT acmStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwConvert);
// Driver messages; the PCM converter knows none (MMSYSERR_NOTSUPPORTED).
LRESULT acmStreamMessage(HACMSTREAM has, UINT uMsg, LPARAM lParam1, LPARAM lParam2);
// Suggests a destination for pwfxSrc, restricted by the fields of pwfxDst
// that the flags name. The PCM converter suggests PCM at the source's rate.
MMRESULT acmFormatSuggest(HACMDRIVER had, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD cbwfxDst,
                          DWORD fdwSuggest);
MMRESULT acmMetrics(HACMOBJ hao, UINT uMetric, LPVOID pMetric);

// The format chooser. The dialog belongs to the toolkit, which registers it
// with SetFormatChooseHook; without a hook the chooser answers cancelled.
#define ACMERR_CANCELED 515
#define ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT 0x00000040u
#define ACM_FORMATENUMF_CONVERT 0x00100000u
struct ACMFORMATCHOOSE {
  DWORD cbStruct;
  DWORD fdwStyle;
  HWND hwndOwner;
  LPWAVEFORMATEX pwfx;  // in: the start (with INITTOWFXSTRUCT); out: the choice
  DWORD cbwfx;          // bytes at pwfx
  LPCSTR pszTitle;
  DWORD fdwEnum;            // ACM_FORMATENUMF_CONVERT: only formats pwfxEnum converts to
  LPWAVEFORMATEX pwfxEnum;
};
typedef ACMFORMATCHOOSE* LPACMFORMATCHOOSE;
typedef MMRESULT (*TFormatChooseHook)(LPACMFORMATCHOOSE Choose);
void SetFormatChooseHook(TFormatChooseHook Hook);
MMRESULT acmFormatChoose(LPACMFORMATCHOOSE pafmtc);

// ---- drivers ----
// The built-in drivers (the PCM converter and the codecs) and drivers added
// with acmDriverAdd. An added driver is a function that answers the
// messages below; it takes streams of the formats it accepts in
// ACMDM_STREAM_OPEN and is asked before the built-in drivers.
ORBIT_DECLARE_HANDLE(HACMDRIVERID);
typedef HACMDRIVERID* LPHACMDRIVERID;
typedef BOOL (*ACMDRIVERENUMCB)(HACMDRIVERID hadid, DWORD_PTR dwInstance, DWORD fdwSupport);
typedef LRESULT (*ACMDRIVERPROC)(DWORD_PTR dwId, HACMDRIVERID hadid, UINT uMsg, LPARAM lParam1, LPARAM lParam2);

#define ACM_DRIVERENUMF_NOLOCAL 0x40000000u
#define ACM_DRIVERENUMF_DISABLED 0x80000000u
#define ACM_DRIVERADDF_FUNCTION 0x00000003u
#define ACM_DRIVERADDF_LOCAL 0x00000000u
#define ACMDRIVERDETAILS_SUPPORTF_CODEC 0x00000001u
#define ACMDRIVERDETAILS_SUPPORTF_CONVERTER 0x00000002u
#define ACMDRIVERDETAILS_SUPPORTF_LOCAL 0x40000000u

struct ACMDRIVERDETAILS {
  DWORD cbStruct;
  DWORD fccType;
  DWORD fccComp;
  WORD wMid;
  WORD wPid;
  DWORD vdwACM;
  DWORD vdwDriver;
  DWORD fdwSupport;
  DWORD cFormatTags;
  DWORD cFilterTags;
  void* hicon;
  char szShortName[32];
  char szLongName[128];
  char szCopyright[80];
  char szLicensing[128];
  char szFeatures[512];
};
typedef ACMDRIVERDETAILS* LPACMDRIVERDETAILS;

// Messages to an added driver. ACMDM_DRIVER_DETAILS: lParam1 is an
// ACMDRIVERDETAILS to fill. ACMDM_STREAM_OPEN, _CLOSE: lParam1 is the
// stream's ACMDRVSTREAMINSTANCE (0 from OPEN accepts the formats).
// ACMDM_STREAM_SIZE: lParam2 an ACMDRVSTREAMSIZE. ACMDM_STREAM_CONVERT:
// lParam2 the ACMSTREAMHEADER, the conversion flags in its dwReservedDriver[0].
// Messages from ACMDM_USER on come from acmStreamMessage unchanged.
#define ACMDM_DRIVER_DETAILS 0x2000A
#define ACMDM_STREAM_OPEN 0x2004C
#define ACMDM_STREAM_CLOSE 0x2004D
#define ACMDM_STREAM_SIZE 0x2004E
#define ACMDM_STREAM_CONVERT 0x2004F
struct ACMDRVSTREAMINSTANCE {
  DWORD cbStruct;
  LPWAVEFORMATEX pwfxSrc;
  LPWAVEFORMATEX pwfxDst;
  DWORD fdwOpen;
  DWORD_PTR dwDriver;  // the driver's own per-stream value
  HACMSTREAM has;
};
struct ACMDRVSTREAMSIZE {
  DWORD cbStruct;
  DWORD fdwSize;
  DWORD cbSrcLength;
  DWORD cbDstLength;
};

MMRESULT acmDriverEnum(ACMDRIVERENUMCB fnCallback, DWORD_PTR dwInstance, DWORD fdwEnum);
MMRESULT acmDriverDetails(HACMDRIVERID hadid, LPACMDRIVERDETAILS padd, DWORD fdwDetails);
MMRESULT acmDriverOpen(HACMDRIVER* phad, HACMDRIVERID hadid, DWORD fdwOpen);
MMRESULT acmDriverClose(HACMDRIVER had, DWORD fdwClose);
MMRESULT acmDriverAdd(LPHACMDRIVERID phadid, HINSTANCE hinstModule, LPARAM lParam, DWORD dwPriority, DWORD fdwAdd);
MMRESULT acmDriverRemove(HACMDRIVERID hadid, DWORD fdwRemove);

// The formats of the drivers (had: only that opened driver's), or with
// ACM_FORMATENUMF_CONVERT those pafd->pwfx converts to. WFORMATTAG keeps
// pafd->dwFormatTag's, NCHANNELS and NSAMPLESPERSEC those of pafd->pwfx.
// The callback gets each in pafd->pwfx. Added drivers list nothing.
#define ACM_FORMATENUMF_WFORMATTAG 0x00010000u
#define ACM_FORMATENUMF_NCHANNELS 0x00020000u
#define ACM_FORMATENUMF_NSAMPLESPERSEC 0x00040000u
struct ACMFORMATDETAILS {
  DWORD cbStruct;
  DWORD dwFormatIndex;
  DWORD dwFormatTag;
  DWORD fdwSupport;
  LPWAVEFORMATEX pwfx;
  DWORD cbwfx;
  char szFormat[128];
};
typedef ACMFORMATDETAILS* LPACMFORMATDETAILS;
typedef BOOL (*ACMFORMATENUMCB)(HACMDRIVERID hadid, LPACMFORMATDETAILS pafd, DWORD_PTR dwInstance, DWORD fdwSupport);
MMRESULT acmFormatEnum(HACMDRIVER had, LPACMFORMATDETAILS pafd, ACMFORMATENUMCB fnCallback, DWORD_PTR dwInstance,
                       DWORD fdwEnum);

// Format tags: one entry per tag of each built-in driver (had: only that
// opened driver's). Details by index or by tag (ACM_FORMATTAGDETAILSF_).
#define ACM_FORMATTAGDETAILSF_INDEX 0x00000000u
#define ACM_FORMATTAGDETAILSF_FORMATTAG 0x00000001u
struct ACMFORMATTAGDETAILS {
  DWORD cbStruct;
  DWORD dwFormatTagIndex;
  DWORD dwFormatTag;
  DWORD cbFormatSize;  // the largest record of the tag
  DWORD fdwSupport;
  DWORD cStandardFormats;
  char szFormatTag[48];
};
typedef ACMFORMATTAGDETAILS* LPACMFORMATTAGDETAILS;
typedef BOOL (*ACMFORMATTAGENUMCB)(HACMDRIVERID hadid, LPACMFORMATTAGDETAILS paftd, DWORD_PTR dwInstance,
                                   DWORD fdwSupport);
MMRESULT acmFormatTagEnum(HACMDRIVER had, LPACMFORMATTAGDETAILS paftd, ACMFORMATTAGENUMCB fnCallback,
                          DWORD_PTR dwInstance, DWORD fdwEnum);
MMRESULT acmFormatTagDetails(HACMDRIVER had, LPACMFORMATTAGDETAILS paftd, DWORD fdwDetails);
