#pragma once
// The executable under test, named by the first argument that is not a
// GoogleTest flag.

#include <string>

// The path as this process hands it to the system: a Unix path (as CTest
// gives it to a program run by Wine) becomes one on Wine's drive Z:.
// Throws std::runtime_error when no path was given.
std::string TestedExePath();

class CResourceModule;

// The executable's resources, loaded once for all the tests.
const CResourceModule& TestedResources();
