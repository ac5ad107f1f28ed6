#pragma once
// The texts that the program's code hands to the system, in the execution
// character set of the build: GBK bytes in the Windows binary, read in code
// page 936; UTF-8 in the Linux one, which GTK reads.

extern const char kTextHotkeyConflict[];   // the boss key is held by another program
extern const char kTextNotScanned[];       // a press came before any scan
extern const char kTextColumnHeading[];    // the whitelist's one column
