#pragma once
// What sway's configuration binds, as get_config gives its text: whether
// the user's own configuration holds a key, so that velmora does not take
// it over. Variables ("set $mod Mod1") are put in; "Alt" is Mod1.

#include <string>

// pszKey: modifiers and key joined by '+', as "Mod1+q"; letter case and the
// modifiers' order are not significant.
bool ConfigBindsKey(const std::string& strConfig, const char* pszKey);
