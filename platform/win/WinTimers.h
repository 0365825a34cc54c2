// Window timers (WM_TIMER) and timer queues.
#pragma once
#include "win/WinClock.h"
#include "win/WinMessages.h"

typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef void(CALLBACK* WAITORTIMERCALLBACK)(void* Parameter, BOOLEAN TimerOrWaitFired);

#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

#define WT_EXECUTEDEFAULT 0x00000000
#define WT_EXECUTEINIOTHREAD 0x00000001
#define WT_EXECUTEINWAITTHREAD 0x00000004
#define WT_EXECUTEONLYONCE 0x00000008
#define WT_EXECUTEINTIMERTHREAD 0x00000020
#define WT_EXECUTELONGFUNCTION 0x00000010
#define WT_EXECUTEINPERSISTENTTHREAD 0x00000080

extern "C" {
// A timer without a window belongs to the calling thread: its id names it
// only there, so another thread can neither change nor kill it.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR IDEvent, UINT Elapse, TIMERPROC TimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR IDEvent);

HANDLE CreateTimerQueue();
BOOL DeleteTimerQueueEx(HANDLE TimerQueue, HANDLE CompletionEvent);
// Queue nil is the default queue. All callbacks run on the one timer thread.
BOOL CreateTimerQueueTimer(HANDLE* NewTimer, HANDLE TimerQueue, WAITORTIMERCALLBACK Callback,
                           void* Parameter, DWORD DueTime, DWORD Period, ULONG Flags);
BOOL ChangeTimerQueueTimer(HANDLE TimerQueue, HANDLE Timer, ULONG DueTime, ULONG Period);
// CompletionEvent INVALID_HANDLE_VALUE waits for a running callback to
// return (not when called from inside that callback); nil does not wait; an
// event is signalled once no callback runs any more.
BOOL DeleteTimerQueueTimer(HANDLE TimerQueue, HANDLE Timer, HANDLE CompletionEvent);
}
