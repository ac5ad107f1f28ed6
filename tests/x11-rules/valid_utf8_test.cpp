// Titles as GTK takes them (the bytes spelt out: this build's texts are GBK): valid UTF-8 as it was, every byte of anything
// else replaced by U+FFFD.

#include <gtest/gtest.h>

#include "x11/ValidUtf8.h"

namespace {

#define R "\xEF\xBF\xBD"

TEST(ValidUtf8, ReplacesWhatIsNoUtf8)
{
    const struct
    {
        const char* pszName;
        std::string strIn, strOut;
    } kCases[] = {
        {"empty", "", ""},
        {"ascii", "Terminal - bash", "Terminal - bash"},
        {"chinese", "\xE8\xAE\xB0\xE4\xBA\x8B\xE6\x9C\xAC", "\xE8\xAE\xB0\xE4\xBA\x8B\xE6\x9C\xAC"},   // 记事本
        {"chinese in GBK", "\xBC\xC7\xCA\xC2", R R R R},   // 记事: four bytes, each starting nothing
        {"four bytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"latin1 bytes", "Caf\xE9 cr\xE8me", "Caf" R " cr" R "me"},
        {"lone continuation", "a\x80z", "a" R "z"},
        {"cut short at the end", "ab\xE8\xAE", "ab" R R},
        {"overlong", "\xC0\xAF", R R},
        {"overlong three bytes", "\xE0\x80\xAF", R R R},
        {"surrogate", "\xED\xA0\x80", R R R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R R R R},
        {"never a lead byte", "\xFF\xFE", R R},
        {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ValidUtf8(c.strIn), c.strOut) << c.pszName;
}

#undef R

}   // namespace
