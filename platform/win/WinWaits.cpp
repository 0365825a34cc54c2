/*
 * Alternates between waiting and peeking: sent messages end the wait, are answered, and the wait
 * starts again.
 */
#include "win/WinWaits.h"

namespace orbit::win {

DWORD WaitAnsweringSent(HANDLE Handle) {
  for (;;) {
    const DWORD r = MsgWaitForMultipleObjects(1, &Handle, FALSE, INFINITE, QS_SENDMESSAGE);
    if (r != WAIT_OBJECT_0 + 1) return r;
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // answers them
  }
}

}  // namespace orbit::win
