#pragma once
// The program's own texts, GBK bytes in the binary (the build sets the
// execution character set).

extern const char kTextHotkeyConflict[];   // the boss key is held by another program
extern const char kTextNotScanned[];       // a press came before any scan
