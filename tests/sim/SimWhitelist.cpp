/*
 * Keeps the list's titles as the bytes they came in and folds both sides afresh at each search, so
 * that titles are compared by character and not by byte. FoldCp936 exists twice, on the Windows
 * API and on iconv with a C.UTF-8 locale, and FindTitle works on the result of either. New titles
 * go in front, so index 0 is the newest and older items move down by one.
 */
#include "SimWhitelist.h"

#include <cwctype>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#include <locale.h>
#endif

int CSimWhitelist::GetCount()
{
    return static_cast<int>(m_vecItems.size());
}

void CSimWhitelist::InsertAtFront(const char* pszTitle)
{
    m_vecItems.insert(m_vecItems.begin(), pszTitle);
}

int CSimWhitelist::FindTitle(const char* pszTitle)
{
    // Counts calls, whether or not they find anything, not the items compared.
    ++m_nSearches;
    std::wstring strWanted = FoldCp936(pszTitle);
    // The first match from the front wins: among "b", "A", "a", a search for "a" gives 1.
    for (std::size_t i = 0; i < m_vecItems.size(); ++i) {
        if (FoldCp936(m_vecItems[i]) == strWanted)
            return static_cast<int>(i);
    }
    return -1;
}

#ifdef _WIN32

std::wstring FoldCp936(const std::string& strText)
{
    if (strText.empty())
        return std::wstring();
    // The first call only measures. The length is passed explicitly, so no terminator is counted
    // or written.
    int nChars = ::MultiByteToWideChar(936, 0, strText.data(), static_cast<int>(strText.size()), nullptr, 0);
    std::wstring strWide(nChars, L'\0');
    ::MultiByteToWideChar(936, 0, strText.data(), static_cast<int>(strText.size()), &strWide[0], nChars);
    ::CharLowerBuffW(&strWide[0], static_cast<DWORD>(strWide.size()));
    return strWide;
}

#else

std::wstring FoldCp936(const std::string& strText)
{
    // The descriptor is shared by successive calls, so its conversion state has to be reset before
    // each text.
    static iconv_t s_cd = ::iconv_open("WCHAR_T", "CP936");
    static locale_t s_locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);

    std::wstring strWide(strText.size(), L'\0');   // never more characters than bytes
    char* pIn = const_cast<char*>(strText.data());
    std::size_t nInLeft = strText.size();
    char* pOut = reinterpret_cast<char*>(&strWide[0]);
    std::size_t nOutLeft = strWide.size() * sizeof(wchar_t);
    ::iconv(s_cd, nullptr, nullptr, nullptr, nullptr);
    // On failure iconv has already moved the pointers past what it converted, so the loop replaces
    // one byte and carries on from there.
    while (nInLeft > 0 && ::iconv(s_cd, &pIn, &nInLeft, &pOut, &nOutLeft) == static_cast<std::size_t>(-1)) {
        // A byte the code page cannot read stands for itself, as a private
        // character, so that it still matches only itself.
        *reinterpret_cast<wchar_t*>(pOut) = 0xF000 + static_cast<unsigned char>(*pIn);
        ++pIn, --nInLeft;
        pOut += sizeof(wchar_t), nOutLeft -= sizeof(wchar_t);
    }
    // Two double-byte characters take four bytes: four places are reserved, two stay unused, and
    // the text is cut to two.
    strWide.resize(strWide.size() - nOutLeft / sizeof(wchar_t));
    for (wchar_t& ch : strWide)
        ch = static_cast<wchar_t>(::towlower_l(static_cast<wint_t>(ch), s_locale));
    return strWide;
}

#endif
