#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ResourceReader.h"
#include "TestedExe.h"

namespace {

const WORD kChinesePrc = 0x0804;

DWORD BigEndian(const std::vector<BYTE>& vecData, std::size_t nOffset)
{
    return static_cast<DWORD>(vecData[nOffset]) << 24 | static_cast<DWORD>(vecData[nOffset + 1]) << 16 |
        static_cast<DWORD>(vecData[nOffset + 2]) << 8 | vecData[nOffset + 3];
}

}   // namespace

class IconGroup128 : public testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<BYTE> vecData;
        ASSERT_TRUE(TestedResources().Load(RT_GROUP_ICON, MAKEINTRESOURCEA(128), kChinesePrc, vecData))
            << "no icon group 128 in language 0x0804";
        m_group = ParseIconGroup(vecData);
    }

    IconGroup m_group = {};
};

TEST_F(IconGroup128, IsAnIconDirectoryOfThirteenImages)
{
    EXPECT_EQ(m_group.wReserved, 0);
    EXPECT_EQ(m_group.wType, 1) << "1 is an icon, 2 a cursor";
    EXPECT_EQ(m_group.vecEntries.size(), 13u);
    EXPECT_EQ(m_group.nTrailing, 0u);
}

// Each image is a resource of its own: the group must not name one twice.
TEST_F(IconGroup128, NamesEachImageOnce)
{
    std::vector<WORD> vecIds;
    for (const IconDirEntry& entry : m_group.vecEntries)
        vecIds.push_back(entry.wId);
    // adjacent_find compares neighbours only, so equal ids must be brought together first.
    std::sort(vecIds.begin(), vecIds.end());
    EXPECT_EQ(std::adjacent_find(vecIds.begin(), vecIds.end()), vecIds.end());
}

struct IconImageCase
{
    const char* pszName;
    std::size_t nIndex;
    int nSize;
    WORD wBitCount;
    bool bPng;
};

void PrintTo(const IconImageCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

// The order of the group's directory.
const IconImageCase kImages[] = {
    {"Colors16_48", 0, 48, 4, false},  {"Colors16_32", 1, 32, 4, false},  {"Colors16_24", 2, 24, 4, false},
    {"Colors16_16", 3, 16, 4, false},  {"Colors256_48", 4, 48, 8, false}, {"Colors256_32", 5, 32, 8, false},
    {"Colors256_24", 6, 24, 8, false}, {"Colors256_16", 7, 16, 8, false}, {"Alpha_256_Png", 8, 256, 32, true},
    {"Alpha_48", 9, 48, 32, false},    {"Alpha_32", 10, 32, 32, false},   {"Alpha_24", 11, 24, 32, false},
    {"Alpha_16", 12, 16, 32, false},
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second testing::Test
// beside the one from IconGroup128.
class IconImage : public IconGroup128, public testing::WithParamInterface<IconImageCase>
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base's SetUp returns from that function only. The group then has
        // no entries, so the index check below fails too and the test body is not run.
        IconGroup128::SetUp();
        const IconImageCase& c = GetParam();
        ASSERT_LT(c.nIndex, m_group.vecEntries.size());
        m_entry = m_group.vecEntries[c.nIndex];
        ASSERT_TRUE(TestedResources().Load(RT_ICON, MAKEINTRESOURCEA(m_entry.wId), kChinesePrc, m_vecImage))
            << "the group names icon " << m_entry.wId << ", which is not there in language 0x0804";
    }

    IconDirEntry m_entry = {};
    std::vector<BYTE> m_vecImage;
};

TEST_P(IconImage, DirectoryEntry)
{
    const IconImageCase& c = GetParam();
    const BYTE bSide = c.nSize == 256 ? 0 : static_cast<BYTE>(c.nSize);   // 0 stands for 256
    EXPECT_EQ(m_entry.bWidth, bSide);
    EXPECT_EQ(m_entry.bHeight, bSide);
    // The count is a byte: 16 fits for 4 bits, while 256 colours and more are written as 0.
    EXPECT_EQ(m_entry.bColorCount, c.wBitCount == 4 ? 16 : 0);
    EXPECT_EQ(m_entry.bReserved, 0);
    EXPECT_EQ(m_entry.wPlanes, 1);
    EXPECT_EQ(m_entry.wBitCount, c.wBitCount);
    EXPECT_EQ(m_entry.dwBytesInRes, m_vecImage.size());
}

// A PNG with its header, or a device-independent bitmap with the colour
// table, the colour rows and the mask rows that its header promises.
TEST_P(IconImage, DataHasTheFormatSizeAndDepth)
{
    const IconImageCase& c = GetParam();
    if (c.bPng) {
        static const BYTE kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        ASSERT_GE(m_vecImage.size(), 33u);
        ASSERT_EQ(std::memcmp(m_vecImage.data(), kSignature, sizeof kSignature), 0) << "not stored as PNG";
        EXPECT_EQ(std::memcmp(m_vecImage.data() + 12, "IHDR", 4), 0);
        EXPECT_EQ(BigEndian(m_vecImage, 16), static_cast<DWORD>(c.nSize));
        EXPECT_EQ(BigEndian(m_vecImage, 20), static_cast<DWORD>(c.nSize));
        EXPECT_EQ(m_vecImage[24], 8) << "bits per channel";
        EXPECT_EQ(m_vecImage[25], 6) << "PNG colour type 6 is RGBA";
        return;
    }
    BITMAPINFOHEADER header;
    ASSERT_GE(m_vecImage.size(), sizeof header);
    std::memcpy(&header, m_vecImage.data(), sizeof header);
    EXPECT_EQ(header.biSize, sizeof header);
    EXPECT_EQ(header.biWidth, c.nSize);
    EXPECT_EQ(header.biHeight, 2 * c.nSize) << "colour and mask rows together";
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, c.wBitCount);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    const std::size_t nColors = c.wBitCount > 8 ? 0 : (header.biClrUsed ? header.biClrUsed : 1u << c.wBitCount);
    const std::size_t nColorRow = (c.nSize * c.wBitCount + 31) / 32 * 4;
    const std::size_t nMaskRow = (c.nSize + 31) / 32 * 4;
    EXPECT_EQ(m_vecImage.size(), sizeof header + 4 * nColors + (nColorRow + nMaskRow) * c.nSize);
}

// What the shell and LoadIcon will do with it.
TEST_P(IconImage, SystemMakesAnIconOfIt)
{
    const IconImageCase& c = GetParam();
    HICON hIcon = ::CreateIconFromResourceEx(m_vecImage.data(), static_cast<DWORD>(m_vecImage.size()), TRUE, 0x00030000, c.nSize, c.nSize,
                                             LR_DEFAULTCOLOR);
    ASSERT_NE(hIcon, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(::GetIconInfo(hIcon, &info));
    BITMAP bitmap = {};
    ::GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, c.nSize);
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(hIcon);
}

INSTANTIATE_TEST_SUITE_P(Images, IconImage, testing::ValuesIn(kImages),
                         [](const testing::TestParamInfo<IconImageCase>& param) { return std::string(param.param.pszName); });
