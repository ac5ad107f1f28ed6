#pragma once
// What velmora says when it cannot work under KDE Plasma, in its box and on
// stderr: each says what is wrong, and velmora ends.

#include <string>

// KWin is not on the session bus (or there is no session bus).
std::string KWinUnreachableText();
// The script KWin runs for velmora is not where it was looked for.
std::string KWinScriptMissingText(const std::string& strPath);
// KWin refused the script, or did not run it (it ended at once, or never
// called velmora).
std::string KWinScriptFailedText(const std::string& strPath);
