#pragma once
#include <map>

#include "Desktop.h"
#include "Whitelist.h"

const int kBossKeyId = 786;
const unsigned kBossKeyModifiers = kModAlt;
const unsigned kBossKeyVirtKey = 0x51;   // Q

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

    // Visibility asked of a window whose program was not answering, kept
    // while it still does not answer.
    struct CAsked
    {
        bool bVisible;
        ThreadId thread;   // a handle of another thread is another window
    };
    typedef std::map<WindowHandle, CAsked> AskedMap;

    void ForgetClosedWindows(CDesktop& desktop);

    AskedMap m_mapAsked;
    bool m_bNotScannedBoxOpen;
};
