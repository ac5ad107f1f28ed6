#pragma once
#include "Desktop.h"
#include "PressMemory.h"
#include "Whitelist.h"

const int kBossKeyId = 786;
const unsigned kBossKeyModifiers = kModAlt;
const unsigned kBossKeyVirtKey = 0x51;   // Q

// Alt+Q: flips the dialog, hides every visible titled window whose title is
// not in the whitelist and shows again each such window that a press hid.
// A hidden window that no press hid (a program's main window put away in the
// notification area, a toolkit's helper window) is never shown: a press must
// not bring up what was not on screen. This holds on every platform; the
// desktops say how a window is hidden and shown, not which.
//
// Every flip is left with its program at once, and the press returns once
// each program has carried its flips out: the next press then decides from
// what is there. A program that carries out none of its next flips within
// the answering time limit counts as not answering; what it was asked for is
// kept until it shows it, so that the next press starts from there rather
// than from its stale state. The windows a press shows come back in the
// state they were hidden in, stacked as the press that hid them found them,
// with the window then in front in front again; when that press left the
// window in front on screen, the window in front keeps the focus. Velmora's
// own windows are not in the walk: the dialog is flipped once a press.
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

    CPressMemory m_memory;
    bool m_bNotScannedBoxOpen;
};
