/*
 * Builds the argument vectors, program name first, that tests hand to CProgram, and the titles
 * they then find the windows by; nothing is started here.
 */
#include "XPrograms.h"

const char kGtkDemoMain[] = "Application Class";
const char kGtkDemoDialog[] = "Dialogs and Message Boxes";

std::vector<std::string> Xterm(const std::string& strTitle)
{
    // -e comes last because xterm takes all that follows as its command; the long sleep keeps the
    // window open, since xterm exits with that command.
    return {"xterm", "-T", strTitle, "-e", "sleep", "100000"};
}

std::vector<std::string> Xclock(const std::string& strTitle)
{
    return {"xclock", "-title", strTitle};
}

std::vector<std::string> Xeyes(const std::string& strTitle)
{
    return {"xeyes", "-title", strTitle};
}

std::vector<std::string> Xmessage(const std::string& strTitle)
{
    return {"xmessage", "-title", strTitle, "Velmora test"};
}

std::vector<std::string> Zenity(const std::string& strTitle)
{
    return {"zenity", "--info", "--title", strTitle, "--text", "Velmora test"};
}

std::vector<std::string> Yad(const std::string& strTitle)
{
    return {"yad", "--title", strTitle, "--text", "Velmora test"};
}

// Ignores the title, but takes it so that the function fits the fnProgram pointer in the scenario
// rows.
std::vector<std::string> Gtk3Demo(const std::string&)
{
    return {"gtk3-demo", "--run=dialog"};
}

// The scripts lie beside this file (VELMORA_TK_SCRIPTS, from CMake).
std::vector<std::string> TkWithTransient(const std::string& strTitle)
{
    return {"wish", VELMORA_TK_SCRIPTS "/tk_transient.tcl", strTitle};
}

std::string TkDialogTitle(const std::string& strTitle)
{
    return strTitle + " dialog";
}

std::vector<std::string> TkWindows(const std::string& strPrefix, int nCount)
{
    return {"wish", VELMORA_TK_SCRIPTS "/tk_windows.tcl", strPrefix, std::to_string(nCount)};
}

// Windows count from 0: with nCount 100, the last of prefix "w" is "w 99".
std::string TkWindowTitle(const std::string& strPrefix, int nWindow)
{
    return strPrefix + " " + std::to_string(nWindow);
}
