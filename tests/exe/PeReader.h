#pragma once
// The headers and the import tables of a PE file, read from the file's bytes
// rather than from a loaded image, so that what is checked is what ships.

#include <windows.h>

#include <string>
#include <vector>

struct PeFacts
{
    WORD wMachine;
    WORD wCharacteristics;
    WORD wOptionalMagic;
    WORD wSubsystem;
    WORD wMajorSubsystemVersion;
    WORD wMinorSubsystemVersion;
    WORD wMajorOperatingSystemVersion;
    WORD wMinorOperatingSystemVersion;
    std::vector<std::string> vecImports;        // DLL names, in directory order
    std::vector<std::string> vecDelayImports;   // loaded on first call, as binding as the others
};

// Throws std::runtime_error when the file cannot be read or is no PE32 file,
// std::out_of_range when a table points outside it.
PeFacts ReadPeFacts(const std::string& strPath);
