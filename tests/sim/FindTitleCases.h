#pragma once
// Find by title, as the list control answers it; shared by the simulated
// list's tests and the real control's.

#include <ostream>
#include <string>
#include <vector>

struct FindTitleCase
{
    const char* pszName;
    std::vector<std::string> vecItems;   // index 0 first
    std::string strTitle;
    int nExpected;
};

inline void PrintTo(const FindTitleCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

inline std::vector<FindTitleCase> FindTitleCases()
{
    return {
        {"EmptyList", {}, "Notepad", -1},
        {"Exact", {"Mail", "Notepad"}, "Notepad", 1},
        {"LowerCaseTitle", {"NOTEPAD"}, "notepad", 0},
        {"MixedCaseItem", {"NotePad"}, "nOTEpAD", 0},
        {"ItemIsPrefixOfTitle", {"Note"}, "Notepad", -1},
        {"TitleIsPrefixOfItem", {"Notepad"}, "Note", -1},
        {"TrailingSpace", {"Notepad "}, "Notepad", -1},
        {"DuplicatesGiveLowestIndex", {"x", "Mail", "mail", "MAIL"}, "mail", 1},
        {"Chinese", {"文档", "记事本"}, "记事本", 1},
        {"ChineseWithLetters", {"记事本 - README.TXT"}, "记事本 - readme.txt", 0},
        {"FullWidthLettersFold", {"ＶＥＬＭＯＲＡ"}, "ｖｅｌｍｏｒａ", 0},
        {"GreekFolds", {"ΑΒΓ"}, "αβγ", 0},
        {"CyrillicFolds", {"ПРИВЕТ"}, "привет", 0},
        // Two different characters whose trail bytes are 'A' and 'a': a
        // byte-wise fold would call them equal.
        {"TrailBytesAreLettersNotFolded", {"\x81\x41\x81\x42"}, "\x81\x61\x81\x62", -1},
        {"TrailBytesAreLettersSame", {"\x81\x41"}, "\x81\x41", 0},
        {"PercentAndTabs", {"100%s\t%n"}, "100%S\t%N", 0},
    };
}
