#pragma once
// What the dialog and its message boxes show, put on their X windows as
// well. On Windows every control is a window whose text another program can
// read (WM_GETTEXT, LVM_GETITEMTEXT); a GTK widget is no X window, so the
// texts that tools and tests outside the process look for are published as
// UTF8_STRING properties, a list being its items each ended by a NUL, as in
// _NET_DESKTOP_NAMES.

#include <gtk/gtk.h>

#include <string>
#include <vector>

// On the dialog: the count label's text, and the whitelist's titles, top first.
extern const char kPropertyCount[];
extern const char kPropertyWhitelist[];
// On a message box: its text.
extern const char kPropertyMessage[];

// The window must be realised.
void PublishTexts(GtkWidget* pToplevel, const char* pszProperty, const std::vector<std::string>& vecTexts);
