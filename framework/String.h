#pragma once
// An 8-bit string in the system's ANSI code page.

#include <string>

class CString
{
public:
    CString() {}
    CString(const char* psz) : m_str(psz ? psz : "") {}

    operator const char*() const { return m_str.c_str(); }
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    int Compare(const char* psz) const { return m_str.compare(psz); }
    void Format(const char* pszFormat, ...);

private:
    std::string m_str;
};
