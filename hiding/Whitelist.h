#pragma once
// The whitelist: the items of the dialog's list control, titles only, newest
// first, duplicates kept, never removed.

class CWhitelist
{
public:
    virtual ~CWhitelist() {}

    virtual int GetCount() = 0;
    virtual void InsertAtFront(const char* pszTitle) = 0;
    // Index of the first item whose whole text equals the title, letter case
    // not significant; -1 when there is none.
    virtual int FindTitle(const char* pszTitle) = 0;
};
