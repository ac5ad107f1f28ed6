#pragma once
// KWin's scripting over D-Bus (org.kde.KWin /Scripting): a script loaded from
// a file under a plugin name, started, looked for and unloaded; and a
// shortcut a script registered, invoked as its key would (KWin's global
// shortcuts, org.kde.kglobalaccel, which KWin serves itself). Every call
// has a bound: KWin answers within milliseconds, and velmora must not hang
// on a compositor that does not.

#include <gio/gio.h>

#include <string>

class CKWinScripting
{
public:
    explicit CKWinScripting(GDBusConnection* pBus) : m_pBus(pBus) {}

    bool IsLoaded(const char* pszPlugin);
    // Loads the file and starts it (KWin then runs it a moment later); false
    // when KWin refused it or did not answer, with what went wrong in
    // strError. A script KWin cannot read or run it unloads again.
    bool Load(const std::string& strFile, const char* pszPlugin, std::string& strError);
    bool Unload(const char* pszPlugin);
    // Until the script is gone or nMs have passed; whether it is gone.
    bool WaitUntilUnloaded(const char* pszPlugin, unsigned nMs);
    // The action of KWin's component by that name triggered; false when KWin
    // did not answer (an action no one registered is no error).
    bool InvokeShortcut(const char* pszAction);

private:
    GVariant* Call(const char* pszMethod, GVariant* pArguments, const char* pszReply, std::string* pstrError = nullptr);

    GDBusConnection* m_pBus;
};

// The script file velmora loads: beside the program in the build tree, in
// share/velmora/ beside bin/ where it is installed. True with the file in
// strPath; false when there is none, with the installed one's path.
bool FindKWinScript(std::string& strPath);
