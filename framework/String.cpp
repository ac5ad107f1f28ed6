/*
 * Formats in two passes: measure, then write.
 */
#include "String.h"

#include <cstdarg>
#include <cstdio>

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    // The measuring pass uses up its argument list, so it gets a copy.
    va_list argsCopy;
    va_copy(argsCopy, args);
    int nLength = std::vsnprintf(nullptr, 0, pszFormat, argsCopy);
    va_end(argsCopy);
    if (nLength < 0)
        nLength = 0;
    // For "%d" and 42: length 2, buffer 3 with the terminator, then trimmed to 2.
    m_str.assign(static_cast<std::size_t>(nLength) + 1, '\0');
    std::vsnprintf(&m_str[0], m_str.size(), pszFormat, args);
    m_str.resize(nLength);
    va_end(args);
}
