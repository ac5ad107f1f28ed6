#pragma once
// What every Wayland test stands on, whatever the compositor: waiting with a
// deadline, the virtual keyboard, velmora's texts from the session bus, and
// the view of the compositor's windows that each mode gives
// (CompositorView.h).

#include <gio/gio.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Program.h"

// Looks at the condition every 10 ms until it holds or the deadline passes.
bool WaitFor(const std::function<bool()>& fnCondition, std::chrono::milliseconds deadline = kDeadline);

// A test's end, under any compositor: every copy of velmora it started is
// still running (one that ended before the test did is a failure, with
// what it wrote), and is ended before the programs, as it gives back what
// it hid; then no window of theirs is left (fnNoWindows, in the
// compositor's view).
void EndVelmorasThenPrograms(std::vector<std::unique_ptr<CProgram>>& vecVelmoras, std::vector<std::unique_ptr<CProgram>>& vecPrograms,
                             const std::function<bool()>& fnNoWindows);

// The velmora_virtual_keyboard client, kept for the whole test: one
// keyboard on the seat throughout.
class CVirtualKeyboard
{
public:
    explicit CVirtualKeyboard(const std::string& strProgram);
    ~CVirtualKeyboard();
    CVirtualKeyboard(const CVirtualKeyboard&) = delete;
    CVirtualKeyboard& operator=(const CVirtualKeyboard&) = delete;

    // "alt+q", "space": true once the compositor has taken the keys in.
    bool Type(const std::string& strCombo);

private:
    bool ReadLine(std::string& strLine);

    GPid m_pid;
    int m_nIn;
    int m_nOut;
    std::string m_strPending;
};

struct CAsk;

// velmora's texts on the session bus (wayland/DBusTexts.h), by its pid.
class CVelmoraBus
{
public:
    CVelmoraBus();
    // The bus at that address, not the session's.
    explicit CVelmoraBus(const std::string& strAddress);
    ~CVelmoraBus();

    // The copy's connection on the bus; empty while it has none.
    std::string NameOf(pid_t pid);
    // "Count": one text; "Whitelist", "Messages": the list. False while the
    // copy is not on the bus.
    bool Texts(pid_t pid, const char* pszProperty, std::vector<std::string>& vecTexts);
    std::vector<std::string> Texts(pid_t pid, const char* pszProperty);

private:
    GDBusConnection* m_pBus;
    std::map<pid_t, std::string> m_mapNames;           // found
    std::vector<std::unique_ptr<CAsk>> m_vecPending;   // questions still out, left to time out
};
