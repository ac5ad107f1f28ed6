#include "SentMessages.h"

void WaitHandlingSentMessages(DWORD dwMs)
{
    ::MsgWaitForMultipleObjectsEx(0, nullptr, dwMs, QS_SENDMESSAGE, 0);
    MSG msg;
    ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}
