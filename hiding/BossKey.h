#pragma once
#include <map>
#include <vector>

#include "Desktop.h"
#include "Whitelist.h"

const int kBossKeyId = 786;
const unsigned kBossKeyModifiers = kModAlt;
const unsigned kBossKeyVirtKey = 0x51;   // Q

// How long a press waits for a window's program to say that it answers.
const unsigned kAnswerTimeoutMs = 100;

// Alt+Q: flips the dialog and every titled window whose title is not in the
// whitelist. A window whose program has stopped answering is flipped without
// waiting for it; what it was asked for is kept until it shows it, so that
// the next press starts from there rather than from its stale state.
class CBossKey
{
public:
    CBossKey();

    // Registration while the dialog window is created; nDefault is what the
    // default handling of the creation gave. Returns the creation's result.
    int OnCreate(CDesktop& desktop, WindowHandle hDialog, int nDefault);
    void OnHotKey(CDesktop& desktop, CWhitelist& whitelist, WindowHandle hDialog);

private:
    class CPress;

    void ForgetClosedWindows(const std::vector<WindowHandle>& vecLive);

    std::map<WindowHandle, bool> m_mapAsked;   // visibility asked of a frozen program's window
    bool m_bNotScannedBoxOpen;
};
