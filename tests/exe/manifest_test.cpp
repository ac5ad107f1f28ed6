#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "ResourceReader.h"
#include "TestedExe.h"
#include "XmlReader.h"

namespace {

const WORD kEnglishUs = 0x0409;
const char kAsmV1[] = "urn:schemas-microsoft-com:asm.v1";
const char kAsmV2[] = "urn:schemas-microsoft-com:asm.v2";
const char kAsmV3[] = "urn:schemas-microsoft-com:asm.v3";
const char kWindowsSettings2005[] = "http://schemas.microsoft.com/SMI/2005/WindowsSettings";

// "path a=\"1\" b=\"2\" = text": an element, its attributes and its text.
std::string Describe(const XmlElement& element)
{
    std::string str = element.strPath;
    for (const auto& attribute : element.vecAttributes)
        str += " " + attribute.first + "=\"" + attribute.second + "\"";
    if (!element.strText.empty())
        str += " = " + element.strText;
    return str;
}

class CActCtx
{
public:
    explicit CActCtx(const std::string& strPath)
    {
        ACTCTXA actCtx = {};
        actCtx.cbSize = sizeof actCtx;
        actCtx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        actCtx.lpSource = strPath.c_str();
        actCtx.lpResourceName = MAKEINTRESOURCEA(1);
        m_hActCtx = ::CreateActCtxA(&actCtx);
    }
    ~CActCtx()
    {
        if (m_hActCtx != INVALID_HANDLE_VALUE)
            ::ReleaseActCtx(m_hActCtx);
    }
    CActCtx(const CActCtx&) = delete;
    CActCtx& operator=(const CActCtx&) = delete;

    HANDLE Handle() const { return m_hActCtx; }

private:
    HANDLE m_hActCtx;
};

}   // namespace

class Manifest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<BYTE> vecData;
        ASSERT_TRUE(TestedResources().Load(RT_MANIFEST, MAKEINTRESOURCEA(1), kEnglishUs, vecData)) << "no manifest 1 in language 0x0409";
        m_vecElements = ParseXmlElements(std::string(vecData.begin(), vecData.end()));
    }

    std::vector<XmlElement> m_vecElements;
};

// The execution level and DPI awareness, and nothing else: in particular no
// dependency on an assembly such as the common controls 6, which would give
// the dialog themed controls.
TEST_F(Manifest, MakesTheTwoSettingsAndNoOther)
{
    std::vector<std::string> vecFound;
    for (const XmlElement& element : m_vecElements)
        vecFound.push_back(Describe(element));
    std::sort(vecFound.begin(), vecFound.end());
    const std::vector<std::string> vecExpected = {
        "assembly manifestVersion=\"1.0\"",
        "assembly/application",
        "assembly/application/windowsSettings",
        "assembly/application/windowsSettings/dpiAware = true",
        "assembly/trustInfo",
        "assembly/trustInfo/security",
        "assembly/trustInfo/security/requestedPrivileges",
        "assembly/trustInfo/security/requestedPrivileges/requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"",
    };
    EXPECT_EQ(vecFound, vecExpected);
}

// The loader ignores an element outside the namespace it belongs to, so a
// setting in the wrong one is no setting.
TEST_F(Manifest, ElementsAreInTheirNamespaces)
{
    const std::set<std::string> setTrust = {kAsmV2, kAsmV3};
    const std::map<std::string, std::set<std::string>> mapAllowed = {
        {"assembly", {kAsmV1}},
        {"assembly/trustInfo", setTrust},
        {"assembly/trustInfo/security", setTrust},
        {"assembly/trustInfo/security/requestedPrivileges", setTrust},
        {"assembly/trustInfo/security/requestedPrivileges/requestedExecutionLevel", setTrust},
        {"assembly/application", {kAsmV3}},
        {"assembly/application/windowsSettings", {kAsmV3}},
        {"assembly/application/windowsSettings/dpiAware", {kWindowsSettings2005}},
    };
    for (const XmlElement& element : m_vecElements) {
        const auto it = mapAllowed.find(element.strPath);
        if (it == mapAllowed.end())
            continue;   // reported by MakesTheTwoSettingsAndNoOther
        EXPECT_EQ(it->second.count(element.strNamespace), 1u) << element.strPath << " is in \"" << element.strNamespace << "\"";
    }
}

// The system's own reading: the loader takes the manifest, finds no assembly
// but the program's own, and runs the program as the user who starts it.
TEST(ManifestAsLoaded, ActivationContextAsInvokerWithoutDependencies)
{
    CActCtx actCtx(TestedExePath());
    ASSERT_NE(actCtx.Handle(), INVALID_HANDLE_VALUE) << "the loader refuses the manifest, error " << ::GetLastError();

    // The answer carries the manifest's path after the structure: ask its size first.
    SIZE_T nWritten = 0;
    ::QueryActCtxW(0, actCtx.Handle(), nullptr, ActivationContextDetailedInformation, nullptr, 0, &nWritten);
    ASSERT_GE(nWritten, sizeof(ACTIVATION_CONTEXT_DETAILED_INFORMATION));
    std::vector<BYTE> vecDetail(nWritten);
    ASSERT_TRUE(
        ::QueryActCtxW(0, actCtx.Handle(), nullptr, ActivationContextDetailedInformation, vecDetail.data(), vecDetail.size(), &nWritten));
    const auto& detail = *reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(vecDetail.data());
    EXPECT_EQ(detail.ulAssemblyCount, 1u) << "the program's own assembly and no dependent one";

    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel = {};
    ASSERT_TRUE(::QueryActCtxW(0, actCtx.Handle(), nullptr, RunlevelInformationInActivationContext, &runLevel, sizeof runLevel, &nWritten));
    EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_EQ(runLevel.UiAccess, 0u);
}
