#pragma once
#include <windows.h>

// Lets about dwMs go by, handling the messages sent to this thread meanwhile:
// a program carrying out a show may send one to the window it takes the
// activation from, another program may ask the dialog something, and either
// would otherwise wait on this very wait. Posted messages (the next press
// among them) stay queued. Windows sleeps to its timer's tick, 15.6 ms
// unless a program asked for finer; Wine to the millisecond.
void WaitHandlingSentMessages(DWORD dwMs);
