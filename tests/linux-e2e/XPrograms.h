#pragma once
// The command lines of the real X programs the end-to-end tests start beside
// velmora, each with its window titled as given.

#include <string>
#include <vector>

std::vector<std::string> Xterm(const std::string& strTitle);
std::vector<std::string> Xclock(const std::string& strTitle);
std::vector<std::string> Xeyes(const std::string& strTitle);
std::vector<std::string> Xmessage(const std::string& strTitle);
std::vector<std::string> Zenity(const std::string& strTitle);
std::vector<std::string> Yad(const std::string& strTitle);
// gtk3-demo's dialogs demo: a window "Dialogs and Message Boxes" transient
// for gtk3-demo's main window; their titles are gtk3-demo's own (kGtkDemo*).
std::vector<std::string> Gtk3Demo(const std::string& strTitle);
extern const char kGtkDemoMain[];
extern const char kGtkDemoDialog[];
// A Tk program: its main window, and a dialog transient for it titled
// TkDialogTitle(strTitle).
std::vector<std::string> TkWithTransient(const std::string& strTitle);
std::string TkDialogTitle(const std::string& strTitle);
// One Tk program with nCount windows titled TkWindowTitle(strPrefix, i).
std::vector<std::string> TkWindows(const std::string& strPrefix, int nCount);
std::string TkWindowTitle(const std::string& strPrefix, int nWindow);
