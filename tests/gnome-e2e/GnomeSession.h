#pragma once
// What the GNOME tests stand on, inside cmake/wayland-run.sh's gnome mode,
// beside what every Wayland test does (tests/wayland-support): the Shell's
// windows as velmora's extension lists them, and keys typed on the tests'
// probe extension's keyboard (probe/extension.js), into whichever window
// has the focus.

#include <gio/gio.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "WaylandTestSupport.h"
#include "wayland/gnome/GnomeShell.h"

// The probe's keyboard, a device of the Shell's seat from its start to its end.
class CProbeKeyboard
{
public:
    explicit CProbeKeyboard(GDBusConnection* pBus) : m_pBus(pBus) {}

    // Keysyms, pressed in order and released the other way round
    // ({Alt_L, q} is Alt+Q); true once the Shell has taken them in.
    bool Type(const std::vector<unsigned>& vecKeysyms);

private:
    GDBusConnection* m_pBus;
};

enum : unsigned
{
    kKeyAltL = 0xffe9,
    kKeySuperL = 0xffeb,
    kKeySpace = 0x20,
    kKeyQ = 0x71,
    kKeyUp = 0xff52
};

class CGnomeSession
{
public:
    CGnomeSession();
    ~CGnomeSession();

    GDBusConnection* Bus() const { return m_pBus; }
    CGnomeShell& Shell() { return m_shell; }
    std::vector<CShellWindow> Windows();
    // The window of the program, the first or the one with the title; null
    // when there is none.
    bool Find(pid_t pid, const std::string& strTitle, CShellWindow& window);
    bool Get(std::uint64_t nId, CShellWindow& window);
    // The overview put away, where it is up: the Shell shows it as it
    // starts, and there takes keys for its search and its own bindings only.
    bool LeaveOverview();
    // As `gnome-extensions enable|disable UUID` does; true once the Shell
    // has taken the change.
    bool SetExtensionEnabled(const char* pszUuid, bool bEnabled);
    // The process id of the velmora that holds the boss key in velmora's
    // extension, 0 for none or without the extension.
    unsigned KeyHolder();

private:
    GDBusConnection* m_pBus;
    CGnomeShell m_shell;
};
