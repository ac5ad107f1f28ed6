#include <gtest/gtest.h>

#include <cwchar>

#include "ResourceReader.h"
#include "TestedExe.h"

namespace {

const WORD kChinesePrc = 0x0804;
const DWORD kStaticId = static_cast<DWORD>(-1);   // IDC_STATIC, as the 32-bit id of DIALOGEX

// A class or text in words, compared whole so that a failure says what the
// template holds instead.
std::wstring Show(const SzOrOrd& value)
{
    if (value.bOrdinal) {
        wchar_t szOrdinal[16];
        ::swprintf(szOrdinal, sizeof szOrdinal / sizeof szOrdinal[0], L"ordinal 0x%04X", value.wOrdinal);
        return szOrdinal;
    }
    if (value.strText.empty())
        return L"none";
    return L"the string \"" + value.strText + L"\"";
}

}   // namespace

// The template's UTF-16 texts are compared with wide literals: they must stay
// UTF-16 although narrow literals become GBK.
TEST(WideLiterals, StayUtf16UnderGbkExecutionCharset)
{
    static_assert(sizeof(wchar_t) == 2, "Windows' wchar_t holds a UTF-16 unit");
    const wchar_t kText[] = L"扫描白名单";
    const wchar_t kUtf16[] = {0x626B, 0x63CF, 0x767D, 0x540D, 0x5355, 0};
    ASSERT_EQ(sizeof kText, sizeof kUtf16);
    EXPECT_EQ(std::wstring(kText), std::wstring(kUtf16));
}

class DialogTemplate102 : public testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<BYTE> vecData;
        ASSERT_TRUE(TestedResources().Load(RT_DIALOG, MAKEINTRESOURCEA(102), kChinesePrc, vecData))
            << "no dialog template 102 in language 0x0804";
        m_dialog = ParseDialogTemplateEx(vecData);
        ASSERT_EQ(m_dialog.wDlgVer, 1) << "not a DIALOGEX template";
        ASSERT_EQ(m_dialog.wSignature, 0xFFFF) << "not a DIALOGEX template";
    }

    DialogTemplateEx m_dialog = {};
};

TEST_F(DialogTemplate102, HasNoHelpId)
{
    EXPECT_EQ(m_dialog.dwHelpId, 0u);
}

TEST_F(DialogTemplate102, HasItsOwnTaskbarButton)
{
    EXPECT_EQ(m_dialog.dwExStyle, static_cast<DWORD>(WS_EX_APPWINDOW));
}

// Popup, visible, caption, system menu, sizing border, minimise box, shell font.
TEST_F(DialogTemplate102, StyleWord)
{
    EXPECT_EQ(m_dialog.dwStyle, 0x90CE0048u);
}

TEST_F(DialogTemplate102, PositionAndSize)
{
    EXPECT_EQ(m_dialog.x, 0);
    EXPECT_EQ(m_dialog.y, 0);
    EXPECT_EQ(m_dialog.cx, 313);
    EXPECT_EQ(m_dialog.cy, 225);
}

TEST_F(DialogTemplate102, HasNoMenuAndTheSystemDialogClass)
{
    EXPECT_TRUE(m_dialog.menu.IsNone()) << Show(m_dialog.menu);
    EXPECT_TRUE(m_dialog.windowClass.IsNone()) << Show(m_dialog.windowClass);
}

TEST_F(DialogTemplate102, Caption)
{
    EXPECT_EQ(m_dialog.strTitle, L"Velmora");
}

TEST_F(DialogTemplate102, Font)
{
    ASSERT_TRUE(m_dialog.bHasFont);
    EXPECT_EQ(m_dialog.wPointSize, 9);
    EXPECT_EQ(m_dialog.wWeight, 0);
    EXPECT_EQ(m_dialog.bItalic, 0);
    EXPECT_EQ(m_dialog.bCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(m_dialog.strTypeface, L"MS Shell Dlg");
}

TEST_F(DialogTemplate102, HasFiveControlsAndNothingAfterThem)
{
    EXPECT_EQ(m_dialog.wItemCount, 5);
    // At most the padding to the next 32-bit boundary.
    EXPECT_LT(m_dialog.vecTrailing.size(), 4u);
    for (BYTE b : m_dialog.vecTrailing)
        EXPECT_EQ(b, 0);
}

struct DialogControlCase
{
    const char* pszName;
    std::size_t nIndex;
    DWORD dwId;
    WORD wClassOrdinal;        // a predefined class, or 0 when the class is named
    const wchar_t* pszClass;   // when it is named
    const wchar_t* pszText;
    DWORD dwStyle;
    short x, y, cx, cy;
};

void PrintTo(const DialogControlCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

// In template order, which is also the Z-order and the tab order.
const DialogControlCase kControls[] = {
    {"ScanButton", 0, 1001, 0x0080, nullptr, L"扫描白名单", 0x50010000, 7, 7, 104, 25},
    {"HotkeyLabel", 1, kStaticId, 0x0082, nullptr, L"老板键:alt+q", 0x50020000, 14, 68, 40, 8},
    {"CountLabel", 2, 1003, 0x0082, nullptr, L"0", 0x50020000, 15, 83, 8, 8},
    {"HidingLabel", 3, kStaticId, 0x0082, nullptr, L"白名单以外的窗口会被隐藏", 0x50020000, 12, 42, 83, 8},
    {"Whitelist", 4, 1000, 0, L"SysListView32", L"", 0x50810801, 113, 7, 193, 211},
};

class DialogControl : public DialogTemplate102, public testing::WithParamInterface<DialogControlCase>
{
};

TEST_P(DialogControl, MatchesTheTable)
{
    const DialogControlCase& c = GetParam();
    ASSERT_LT(c.nIndex, m_dialog.vecItems.size());
    const DialogItemEx& item = m_dialog.vecItems[c.nIndex];
    EXPECT_EQ(item.dwId, c.dwId);
    const SzOrOrd expectedClass = {c.wClassOrdinal != 0, c.wClassOrdinal, c.pszClass ? c.pszClass : L""};
    EXPECT_EQ(Show(item.windowClass), Show(expectedClass));
    // A text, not a resource ordinal, even when empty.
    EXPECT_FALSE(item.title.bOrdinal) << Show(item.title);
    EXPECT_EQ(item.title.strText, c.pszText);
    EXPECT_EQ(item.dwStyle, c.dwStyle);
    EXPECT_EQ(item.dwExStyle, 0u);
    EXPECT_EQ(item.dwHelpId, 0u);
    EXPECT_TRUE(item.vecCreationData.empty()) << item.vecCreationData.size() << " bytes of creation data";
    EXPECT_EQ(item.x, c.x);
    EXPECT_EQ(item.y, c.y);
    EXPECT_EQ(item.cx, c.cx);
    EXPECT_EQ(item.cy, c.cy);
}

INSTANTIATE_TEST_SUITE_P(Controls, DialogControl, testing::ValuesIn(kControls),
                         [](const testing::TestParamInfo<DialogControlCase>& param) { return std::string(param.param.pszName); });
