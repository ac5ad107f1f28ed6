#pragma once
// The path of the program under test, as CTest hands it to a Windows test
// program run by Wine.

#include <string>

// A Unix path becomes one on Wine's drive Z:, where it keeps the Unix root,
// whatever the current drive is.
std::string ToWindowsPath(const std::string& strPath);

// The first argument that is not a GoogleTest option, as a Windows path.
// GoogleTest's main keeps argv to itself; the runtime's copy has it all.
// Throws std::runtime_error when there is none.
std::string PathFromCommandLine();
