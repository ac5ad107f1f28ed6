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

    // Registration while the dialog window is created, before it is on
    // screen; nDefault is what the default handling of the creation gave.
    // Windows that a Velmora that is gone left hidden are given back first
    // (RestoreLeftHidden). Returns the creation's result.
    int OnCreate(CDesktop& desktop, WindowHandle hDialog, int nDefault);
    void OnHotKey(CDesktop& desktop, CWhitelist& whitelist, WindowHandle hDialog);
    // Shows, silently, every window whose mark names a Velmora that is no
    // longer running, as the press that hid it would have: its state, its
    // place in the Z-order, the one then in front in front again. Windows
    // of a copy still running are left to it, and so are those out of this
    // copy's reach, marks and all; then each gone copy's name as a hider
    // that no mark names any more is let go of. hDialog may be 0 (no
    // dialog). Returns how many it shows.
    std::size_t RestoreLeftHidden(CDesktop& desktop, WindowHandle hDialog);
    // At every orderly end, before the program goes: shows every window the
    // presses hid, by the rules of a press (a program that does not answer
    // is left its show and not waited on, a ghost is one with the window it
    // stands for, a window out of reach is left as it is); then lets go of
    // this copy's name as a hider, unless a mark still names it. An end
    // that comes while a press is under way (inside one of its waits) first
    // sees through, within the answering time limit, the flips that press
    // left with the programs, then gives back all it hid; the press stops
    // there.
    void OnEnd(CDesktop& desktop, WindowHandle hDialog);

private:
    class CPress;
    class CCurrentPress;

    void ShowHidden(CDesktop& desktop, CPress& press);

    CPressMemory m_memory;
    bool m_bNotScannedBoxOpen;
    CPress* m_pPress = nullptr;   // the press under way
    bool m_bEnding = false;
};
