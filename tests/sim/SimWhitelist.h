#pragma once
// The list control's items as the hiding logic sees them. Find by title
// compares as the real control does: the 8-bit texts turned into characters
// from code page 936 first, then the whole texts without regard to case.

#include <string>
#include <vector>

#include "hiding/Whitelist.h"

class CSimWhitelist : public CWhitelist
{
public:
    int GetCount() override;
    void InsertAtFront(const char* pszTitle) override;
    int FindTitle(const char* pszTitle) override;

    const std::vector<std::string>& Items() const { return m_vecItems; }
    int Searches() const { return m_nSearches; }

private:
    std::vector<std::string> m_vecItems;
    int m_nSearches = 0;
};

// Code page 936 text as characters, letter case folded.
std::wstring FoldCp936(const std::string& strText);
