#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ResourceReader.h"
#include "TestedExe.h"
#include "res/VersionInfo.h"

namespace {

const WORD kChinesePrc = 0x0804;
const WORD kText = 1;   // wType of a node whose value is text
const WORD kBinary = 0;
// The version as the project gives it, in the fixed part's two words.
const DWORD kVersionMS = VELMORA_VERSION_MAJOR << 16 | VELMORA_VERSION_MINOR;
// The first number of each pair goes into the high word: patch 3 and tweak 4 give 0x00030004.
const DWORD kVersionLS = VELMORA_VERSION_PATCH << 16 | VELMORA_VERSION_TWEAK;
// The empty wide literal makes the whole concatenation wide, so the macro has to expand to a
// string literal, not to a variable.
const wchar_t* const kVersionText = L"" VELMORA_VERSION_TEXT;

const VersionNode* Child(const VersionNode& node, const wchar_t* pszKey)
{
    for (const VersionNode& child : node.vecChildren) {
        if (child.strKey == pszKey)
            return &child;
    }
    return nullptr;
}

// Keeps the order and any duplicates, so a comparison with a full list also catches a block that
// occurs twice.
std::vector<std::wstring> Keys(const VersionNode& node)
{
    std::vector<std::wstring> vecKeys;
    for (const VersionNode& child : node.vecChildren)
        vecKeys.push_back(child.strKey);
    return vecKeys;
}

}   // namespace

class VersionResource : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestedResources().Load(RT_VERSION, MAKEINTRESOURCEA(1), kChinesePrc, m_vecData))
            << "no version resource 1 in language 0x0804";
        m_root = ParseVersionInfo(m_vecData);
    }

    // The string table "080404B0", or null.
    const VersionNode* StringTable() const
    {
        const VersionNode* pStrings = Child(m_root, L"StringFileInfo");
        return pStrings ? Child(*pStrings, L"080404B0") : nullptr;
    }

    // Kept after parsing because the root's length is compared with the size of the whole
    // resource.
    std::vector<BYTE> m_vecData;
    VersionNode m_root = {};
};

TEST_F(VersionResource, RootIsVsVersionInfoFillingTheResource)
{
    EXPECT_EQ(m_root.strKey, L"VS_VERSION_INFO");
    EXPECT_EQ(m_root.wType, kBinary);
    EXPECT_EQ(m_root.wValueLength, sizeof(VS_FIXEDFILEINFO));
    // The resource may be padded to 32 bits beyond the structure, no more.
    EXPECT_LE(m_root.wLength, m_vecData.size());
    // A structure of 726 bytes in a resource of 728 leaves 2 and passes. The subtraction is
    // unsigned: were wLength the larger, the difference would wrap to a huge number and fail here
    // as well.
    EXPECT_LT(m_vecData.size() - m_root.wLength, 4u);
}

TEST_F(VersionResource, FixedPart)
{
    VS_FIXEDFILEINFO fixed;
    // Must stop the test on a mismatch: the copy below reads sizeof fixed bytes from the vector.
    ASSERT_EQ(m_root.vecValue.size(), sizeof fixed);
    std::memcpy(&fixed, m_root.vecValue.data(), sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwStrucVersion, 0x00010000u);
    EXPECT_EQ(fixed.dwFileVersionMS, kVersionMS);
    EXPECT_EQ(fixed.dwFileVersionLS, kVersionLS);
    EXPECT_EQ(fixed.dwProductVersionMS, kVersionMS);
    EXPECT_EQ(fixed.dwProductVersionLS, kVersionLS);
    EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed.dwFileFlags, 0u);
    EXPECT_EQ(fixed.dwFileOS, 0x40004u) << "VOS_NT_WINDOWS32";
    EXPECT_EQ(fixed.dwFileType, 1u) << "VFT_APP";
    EXPECT_EQ(fixed.dwFileSubtype, 0u);
    EXPECT_EQ(fixed.dwFileDateMS, 0u);
    EXPECT_EQ(fixed.dwFileDateLS, 0u);
}

TEST_F(VersionResource, HoldsStringFileInfoAndVarFileInfoOnce)
{
    std::vector<std::wstring> vecKeys = Keys(m_root);
    // The order of the two blocks is left free, so the keys are sorted before the comparison.
    std::sort(vecKeys.begin(), vecKeys.end());
    EXPECT_EQ(vecKeys, (std::vector<std::wstring>{L"StringFileInfo", L"VarFileInfo"}));
}

TEST_F(VersionResource, StringFileInfoHoldsOneBlockForChineseUtf16)
{
    const VersionNode* pStrings = Child(m_root, L"StringFileInfo");
    ASSERT_NE(pStrings, nullptr);
    EXPECT_EQ(pStrings->wType, kText);
    EXPECT_EQ(pStrings->wValueLength, 0);
    EXPECT_EQ(Keys(*pStrings), std::vector<std::wstring>{L"080404B0"});
    const VersionNode* pTable = StringTable();
    ASSERT_NE(pTable, nullptr) << "no StringFileInfo block 080404B0";
    EXPECT_EQ(pTable->wType, kText);
    EXPECT_EQ(pTable->wValueLength, 0);
}

TEST_F(VersionResource, StringKeysInOrder)
{
    const VersionNode* pTable = StringTable();
    ASSERT_NE(pTable, nullptr) << "no StringFileInfo block 080404B0";
    // Compared unsorted, unlike the root's blocks: a moved, missing or additional key fails.
    const std::vector<std::wstring> vecExpected = {
        L"CompanyName",    L"FileDescription",  L"FileVersion", L"InternalName",
        L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion",
    };
    EXPECT_EQ(Keys(*pTable), vecExpected);
}

TEST_F(VersionResource, TranslationIsChineseUtf16Alone)
{
    const VersionNode* pVars = Child(m_root, L"VarFileInfo");
    ASSERT_NE(pVars, nullptr);
    EXPECT_EQ(pVars->wType, kText);
    EXPECT_EQ(Keys(*pVars), std::vector<std::wstring>{L"Translation"});
    // The value's words are stored low byte first: 0x0804 as 04 08, and 1200, which is 0x04B0, as
    // B0 04. Together they match the string table's key 080404B0, which programs build from this
    // pair.
    const VersionNode* pTranslation = Child(*pVars, L"Translation");
    ASSERT_NE(pTranslation, nullptr);
    EXPECT_EQ(pTranslation->wType, kBinary);
    EXPECT_EQ(pTranslation->vecChildren.size(), 0u);
    // One pair of words: language 0x0804, code page 1200.
    EXPECT_EQ(pTranslation->vecValue, (std::vector<BYTE>{0x04, 0x08, 0xB0, 0x04}));
}

struct VersionStringCase
{
    const char* pszName;
    const wchar_t* pszKey;
    const wchar_t* pszValue;   // null where any non-empty text will do
};

void PrintTo(const VersionStringCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

const VersionStringCase kStrings[] = {
    {"CompanyName", L"CompanyName", nullptr},       {"FileDescription", L"FileDescription", L"Velmora"},
    {"FileVersion", L"FileVersion", kVersionText},  {"InternalName", L"InternalName", L"Velmora.exe"},
    {"LegalCopyright", L"LegalCopyright", nullptr}, {"OriginalFilename", L"OriginalFilename", L"Velmora.exe"},
    {"ProductName", L"ProductName", nullptr},       {"ProductVersion", L"ProductVersion", kVersionText},
};

// The fixture already is a testing::Test through VersionResource, so only the parameter interface
// is added.
class VersionString : public VersionResource, public testing::WithParamInterface<VersionStringCase>
{
};

TEST_P(VersionString, HasItsText)
{
    const VersionStringCase& c = GetParam();
    const VersionNode* pTable = StringTable();
    ASSERT_NE(pTable, nullptr) << "no StringFileInfo block 080404B0";
    const VersionNode* pString = Child(*pTable, c.pszKey);
    ASSERT_NE(pString, nullptr) << "no such key";
    EXPECT_EQ(pString->wType, kText);
    bool bTerminated = false;
    const std::wstring strText = pString->Text(bTerminated);
    EXPECT_TRUE(bTerminated) << "text without its terminating zero";
    // The null case must be split off first, since a wstring cannot be compared with a null
    // pointer.
    if (c.pszValue)
        EXPECT_EQ(strText, c.pszValue);
    else
        EXPECT_FALSE(strText.empty());
}

// What Explorer's properties page shows: the system finds the same text
// where it looks for it.
TEST_P(VersionString, SystemReadsTheSameText)
{
    const VersionStringCase& c = GetParam();
    const std::string strPath = TestedExePath();
    DWORD dwHandle = 0;
    const DWORD dwSize = ::GetFileVersionInfoSizeA(strPath.c_str(), &dwHandle);
    ASSERT_NE(dwSize, 0u);
    // VerQueryValueW returns a pointer into this buffer, not a copy, so the buffer must outlive
    // pValue.
    std::vector<BYTE> vecInfo(dwSize);
    ASSERT_TRUE(::GetFileVersionInfoA(strPath.c_str(), 0, dwSize, vecInfo.data()));
    // For the version string this gives \StringFileInfo\080404B0\FileVersion.
    const std::wstring strQuery = std::wstring(L"\\StringFileInfo\\080404B0\\") + c.pszKey;
    LPVOID pValue = nullptr;
    UINT nLength = 0;
    ASSERT_TRUE(::VerQueryValueW(vecInfo.data(), strQuery.c_str(), &pValue, &nLength));
    const std::wstring strText(static_cast<const wchar_t*>(pValue));
    if (c.pszValue)
        EXPECT_EQ(strText, c.pszValue);
    else
        EXPECT_FALSE(strText.empty());
}

INSTANTIATE_TEST_SUITE_P(Strings, VersionString, testing::ValuesIn(kStrings),
                         [](const testing::TestParamInfo<VersionStringCase>& param) { return std::string(param.param.pszName); });
