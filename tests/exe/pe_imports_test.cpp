#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "PeReader.h"
#include "TestedExe.h"

namespace {

const PeFacts& TestedPe()
{
    static const PeFacts s_facts = ReadPeFacts(TestedExePath());
    return s_facts;
}

std::string Upper(std::string str)
{
    std::transform(str.begin(), str.end(), str.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return str;
}

}   // namespace

struct PeFieldCase
{
    const char* pszName;
    WORD PeFacts::*pField;
    WORD wExpected;
};

void PrintTo(const PeFieldCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

// A 32-bit x86 GUI program that Windows XP (5.1) agrees to start.
const PeFieldCase kPeFields[] = {
    {"MachineI386", &PeFacts::wMachine, IMAGE_FILE_MACHINE_I386},
    {"OptionalHeaderPe32", &PeFacts::wOptionalMagic, IMAGE_NT_OPTIONAL_HDR32_MAGIC},
    {"SubsystemGui", &PeFacts::wSubsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI},
    {"MajorSubsystemVersion5", &PeFacts::wMajorSubsystemVersion, 5},
    {"MinorSubsystemVersion1", &PeFacts::wMinorSubsystemVersion, 1},
    {"MajorOperatingSystemVersion5", &PeFacts::wMajorOperatingSystemVersion, 5},
    {"MinorOperatingSystemVersion1", &PeFacts::wMinorOperatingSystemVersion, 1},
};

class PeHeaderField : public testing::TestWithParam<PeFieldCase>
{
};

TEST_P(PeHeaderField, HasItsValue)
{
    const PeFieldCase& c = GetParam();
    EXPECT_EQ(TestedPe().*c.pField, c.wExpected);
}

INSTANTIATE_TEST_SUITE_P(Fields, PeHeaderField, testing::ValuesIn(kPeFields),
                         [](const testing::TestParamInfo<PeFieldCase>& param) { return std::string(param.param.pszName); });

TEST(PeHeaders, IsAnExecutableNotALibrary)
{
    EXPECT_NE(TestedPe().wCharacteristics & IMAGE_FILE_EXECUTABLE_IMAGE, 0);
    EXPECT_EQ(TestedPe().wCharacteristics & IMAGE_FILE_DLL, 0);
}

// Every MinGW program calls into KERNEL32: finding it shows that the import
// table was read, so that the check below cannot pass on an empty list.
TEST(PeImports, TableIsReadAndNamesKernel32)
{
    const std::vector<std::string>& vecImports = TestedPe().vecImports;
    EXPECT_TRUE(
        std::any_of(vecImports.begin(), vecImports.end(), [](const std::string& strDll) { return Upper(strDll) == "KERNEL32.DLL"; }));
}

// The program must start on a bare Windows: no runtime DLL of the compiler
// (libstdc++, libgcc, winpthread) beside it, loaded at start or on first call.
TEST(PeImports, OnlySystemDlls)
{
    const std::set<std::string> setSystem = {"KERNEL32.DLL", "USER32.DLL",   "GDI32.DLL",  "COMCTL32.DLL",
                                             "MSVCRT.DLL",   "ADVAPI32.DLL", "SHELL32.DLL"};
    for (const std::string& strDll : TestedPe().vecImports)
        EXPECT_EQ(setSystem.count(Upper(strDll)), 1u) << strDll << " is imported";
    for (const std::string& strDll : TestedPe().vecDelayImports)
        EXPECT_EQ(setSystem.count(Upper(strDll)), 1u) << strDll << " is delay-loaded";
}
