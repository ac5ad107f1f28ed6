#include <gtest/gtest.h>

#include <cstring>

#include "hiding/Texts.h"

// The system reads the program's texts in code page 936: they must be GBK
// bytes in the binary, not the UTF-8 of the source.
TEST(Texts, AreGbkBytes)
{
    const char kGbk[] = {'\xC8', '\xC8', '\xBC', '\xFC', '\xB3', '\xE5', '\xCD', '\xBB', '\0'};
    EXPECT_EQ(std::strlen(kTextHotkeyConflict), 8u);
    EXPECT_EQ(std::memcmp(kTextHotkeyConflict, kGbk, sizeof kGbk), 0);
    EXPECT_EQ(std::strlen(kTextNotScanned), 12u);
    const char kHeadingGbk[] = {'\xB4', '\xB0', '\xBF', '\xDA', '\xB1', '\xEA', '\xCC', '\xE2', '\0'};
    EXPECT_STREQ(kTextColumnHeading, kHeadingGbk);
}
