#pragma once
// The mark a press leaves on each window it hides, on the window itself (a
// window property on Windows, Velmora's withdrawal record on X11): the
// Velmora that hid it, so that a later one knows a window whose hider is
// gone from one that a running copy holds, and where the window stood when
// it was hidden, so that it comes back there. It goes when the window is
// shown again. Nothing of it is kept on disk.

#include <cstdint>
#include <string>

// A running Velmora: its process id and the time its process started (a
// process id is handed out again once its process has ended), and on X11
// the host it runs on (clients of one X server may run on several).
struct CHider
{
    std::uint32_t nProcessId = 0;
    std::uint64_t nStartTime = 0;   // in the platform's own unit
    std::string strHost;            // empty on Windows

    bool operator==(const CHider& other) const
    {
        return nProcessId == other.nProcessId && nStartTime == other.nStartTime && strHost == other.strHost;
    }
};

struct CHiddenMark
{
    CHider hider;
    std::uint32_t nRank = 0;   // its place in the Z-order the hiding press found, 1 at the top
    bool bFront = false;       // it was the window in front when it was hidden
};
