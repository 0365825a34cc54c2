// Basic types, handles and records of the Windows API subset.
#pragma once
#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define STDCALL

// An int, not a C++ bool: any nonzero value counts as true, so test against FALSE rather than
// comparing with TRUE.
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint8_t BOOLEAN;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint64_t DWORD64;
typedef uint32_t UINT;
typedef int32_t INT;
// Fixed at 32 bits, because a plain long has 64 on many 64-bit systems and would change the layout
// of the records below.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef char CHAR;
// Always a 16-bit unit, unlike wchar_t, which has 32 bits on many systems. Literals therefore need
// the u prefix, not L.
typedef char16_t WCHAR;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
// The message parameters are as wide as a pointer, so a handle or the address of a record fits in
// them.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef int32_t HRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define MAX_PATH 260

// Handles are distinct pointer types, as in the original API.
#define ORBIT_DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
// A plain void*, so each typed handle below converts to it implicitly, while the way back needs a
// cast.
typedef void* HANDLE;
ORBIT_DECLARE_HANDLE(HWND);
ORBIT_DECLARE_HANDLE(HINSTANCE);
ORBIT_DECLARE_HANDLE(HDC);
ORBIT_DECLARE_HANDLE(HRGN);
ORBIT_DECLARE_HANDLE(HKEY);
ORBIT_DECLARE_HANDLE(HBITMAP);
ORBIT_DECLARE_HANDLE(HBRUSH);
ORBIT_DECLARE_HANDLE(HPEN);
ORBIT_DECLARE_HANDLE(HFONT);
ORBIT_DECLARE_HANDLE(HPALETTE);
ORBIT_DECLARE_HANDLE(HICON);
ORBIT_DECLARE_HANDLE(HMENU);
ORBIT_DECLARE_HANDLE(HMONITOR);
ORBIT_DECLARE_HANDLE(HHOOK);
ORBIT_DECLARE_HANDLE(HDROP);
ORBIT_DECLARE_HANDLE(HGLOBAL_);
// The same type as HINSTANCE, so the two mix without a cast.
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
typedef HANDLE HGDIOBJ;
typedef HANDLE HGLOBAL;

// This is -1, not null, so a null check does not catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

struct POINT { LONG x; LONG y; };
struct SIZE { LONG cx; LONG cy; };
// By convention right and bottom lie just outside: the width is right - left, and a rectangle with
// left equal to right is empty.
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
typedef POINT* LPPOINT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
struct POINTS { SHORT x; SHORT y; };

// Both views share the same eight bytes. The low half comes first, which matches QuadPart on
// little-endian machines: 0x100000002 reads as HighPart 1 and LowPart 2.
union LARGE_INTEGER {
  struct { DWORD LowPart; LONG HighPart; } u;
  LONGLONG QuadPart;
};
union ULARGE_INTEGER {
  struct { DWORD LowPart; DWORD HighPart; } u;
  ULONGLONG QuadPart;
};

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
// Compares field by field; all sixteen bytes must match.
inline bool operator==(const GUID& a, const GUID& b) {
  for (int i = 0; i < 8; ++i) if (a.Data4[i] != b.Data4[i]) return false;
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3;
}

inline WORD LOWORD(DWORD_PTR v) { return (WORD)(v & 0xFFFF); }
// Takes bits 16 to 31, even of a 64-bit value, and not its upper half.
inline WORD HIWORD(DWORD_PTR v) { return (WORD)((v >> 16) & 0xFFFF); }
inline BYTE LOBYTE(DWORD_PTR v) { return (BYTE)(v & 0xFF); }
inline BYTE HIBYTE(DWORD_PTR v) { return (BYTE)((v >> 8) & 0xFF); }
inline DWORD MAKELONG(WORD lo, WORD hi) { return (DWORD)lo | ((DWORD)hi << 16); }
// Goes through int32_t and so extends the sign: lo 5 and hi 0xFFFE give -131067. MAKEWPARAM gives
// 0xFFFE0005 for the same words.
inline LPARAM MAKELPARAM(WORD lo, WORD hi) { return (LPARAM)(int32_t)MAKELONG(lo, hi); }
inline WPARAM MAKEWPARAM(WORD lo, WORD hi) { return (WPARAM)MAKELONG(lo, hi); }
// The SHORT cast keeps coordinates left of the origin negative: 0xFFFE reads as -2, where LOWORD
// alone gives 65534.
inline int GET_X_LPARAM(LPARAM l) { return (int)(SHORT)LOWORD((DWORD_PTR)l); }
inline int GET_Y_LPARAM(LPARAM l) { return (int)(SHORT)HIWORD((DWORD_PTR)l); }
// Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412, the reverse of the usual web
// order.
inline COLORREF RGB(BYTE r, BYTE g, BYTE b) { return (COLORREF)r | ((COLORREF)g << 8) | ((COLORREF)b << 16); }
inline BYTE GetRValue(COLORREF c) { return (BYTE)c; }
inline BYTE GetGValue(COLORREF c) { return (BYTE)(c >> 8); }
inline BYTE GetBValue(COLORREF c) { return (BYTE)(c >> 16); }

// HRESULT codes.
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
// Failure codes have the top bit set, so as a signed 32-bit HRESULT they are negative, which is
// what FAILED tests.
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001L)
#define STG_E_ACCESSDENIED ((HRESULT)0x80030005L)
#define STG_E_READFAULT ((HRESULT)0x8003001EL)
#define STG_E_WRITEFAULT ((HRESULT)0x8003001DL)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009L)
#define STG_E_MEDIUMFULL ((HRESULT)0x80030070L)
// S_FALSE passes too; compare with S_OK where the difference matters.
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

struct FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; };
typedef FILETIME* PFILETIME;
typedef FILETIME* LPFILETIME;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* PLONG;
typedef BYTE* LPBYTE;
typedef const BYTE* LPCBYTE;

// Win32 error codes (GetLastError and the registry's return values).
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_INVALID_FUNCTION 1L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_BAD_EXE_FORMAT 193L
#define ERROR_MORE_DATA 234L
#define ERROR_NO_MORE_ITEMS 259L
#define ERROR_CANTOPEN 1011L
#define ERROR_CANTREAD 1012L
#define ERROR_CANTWRITE 1013L
#define ERROR_KEY_DELETED 1018L
#define ERROR_TIMEOUT 1460L

// The calling thread's last error.
DWORD GetLastError();
// The functions in WinTouch.cpp set it on failure and do not clear it on success, so read it only
// after a call has failed.
void SetLastError(DWORD dwErrCode);

typedef LARGE_INTEGER* PLARGE_INTEGER;
typedef ULARGE_INTEGER* PULARGE_INTEGER;

inline HRESULT HRESULT_FROM_WIN32(DWORD e) {
  // Zero stays S_OK, and a value that is already a failure HRESULT is negative and passes
  // unchanged. Others get the failure bit and facility 7: error 5 becomes 0x80070005.
  return (HRESULT)e <= 0 ? (HRESULT)e : (HRESULT)((e & 0x0000FFFF) | (7 << 16) | 0x80000000);
}
