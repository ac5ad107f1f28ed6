#pragma once
// An 8-bit string in the system's ANSI code page.

#include <string>

class CString
{
public:
    CString() {}
    CString(const char* psz) : m_str(psz ? psz : "") {}

    operator const char*() const { return m_str.c_str(); }
    void Format(const char* pszFormat, ...);

private:
    std::string m_str;
};
