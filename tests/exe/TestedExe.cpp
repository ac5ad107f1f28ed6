/*
 * Shares one resource module among the tests; a load that throws is tried again on the next call.
 */
#include "TestedExe.h"

#include "ResourceReader.h"
#include "tests/win32/CommandLinePath.h"

std::string TestedExePath()
{
    return PathFromCommandLine();
}

const CResourceModule& TestedResources()
{
    static const CResourceModule s_module(TestedExePath());
    return s_module;
}
