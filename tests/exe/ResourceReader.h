#pragma once
// An executable's resources read back through the system's own resource
// functions, with the file loaded as data only (none of its code runs), and
// the formats of the dialog template, the icon group and the version resource
// taken apart byte by byte.

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

// A resource type or name: an integer id, or a string when strName is set.
struct ResourceId
{
    WORD wId;
    std::string strName;
};

struct ResourceEntry
{
    ResourceId type;
    ResourceId name;
    WORD wLanguage;
};

// "RT_DIALOG 102 0x0804": short enough to compare whole lists in a failure.
std::string Describe(const ResourceEntry& entry);

class CResourceModule
{
public:
    // Throws std::runtime_error, with the system's error code, when the file
    // cannot be loaded.
    explicit CResourceModule(const std::string& strPath);
    ~CResourceModule();
    CResourceModule(const CResourceModule&) = delete;
    CResourceModule& operator=(const CResourceModule&) = delete;

    // Every type, name and language, in the order of the resource directory.
    std::vector<ResourceEntry> List() const;

    // The bytes of one resource in exactly that language; false when there is
    // no such resource.
    bool Load(LPCSTR pszType, LPCSTR pszName, WORD wLanguage, std::vector<BYTE>& vecData) const;

private:
    HMODULE m_hModule;
};

// sz_Or_Ord of a dialog template: nothing (a lone 0x0000), an ordinal (after
// 0xFFFF) or a string.
struct SzOrOrd
{
    bool bOrdinal;
    WORD wOrdinal;
    std::wstring strText;

    bool IsNone() const { return !bOrdinal && strText.empty(); }
};

struct DialogItemEx
{
    DWORD dwHelpId;
    DWORD dwExStyle;
    DWORD dwStyle;
    short x, y, cx, cy;
    DWORD dwId;
    SzOrOrd windowClass;
    SzOrOrd title;
    std::vector<BYTE> vecCreationData;
};

struct DialogTemplateEx
{
    WORD wDlgVer;
    WORD wSignature;
    DWORD dwHelpId;
    DWORD dwExStyle;
    DWORD dwStyle;
    WORD wItemCount;
    short x, y, cx, cy;
    SzOrOrd menu;
    SzOrOrd windowClass;
    std::wstring strTitle;
    bool bHasFont;   // the font fields are there only with DS_SETFONT
    WORD wPointSize;
    WORD wWeight;
    BYTE bItalic;
    BYTE bCharSet;
    std::wstring strTypeface;
    std::vector<DialogItemEx> vecItems;
    std::vector<BYTE> vecTrailing;   // whatever follows the last item
};

// Stops after the first two fields for anything that is not a DIALOGEX
// template (version 1, signature 0xFFFF); throws std::out_of_range when the
// template is cut short.
DialogTemplateEx ParseDialogTemplateEx(const std::vector<BYTE>& vecData);

// GRPICONDIRENTRY, as a group's directory lists its images.
struct IconDirEntry
{
    BYTE bWidth;   // 0 for 256
    BYTE bHeight;
    BYTE bColorCount;
    BYTE bReserved;
    WORD wPlanes;
    WORD wBitCount;
    DWORD dwBytesInRes;
    WORD wId;   // of the RT_ICON resource
};

struct IconGroup
{
    WORD wReserved;
    WORD wType;
    std::vector<IconDirEntry> vecEntries;
    std::size_t nTrailing;   // bytes after the last entry
};

IconGroup ParseIconGroup(const std::vector<BYTE>& vecData);

// One node of VS_VERSIONINFO: the root, StringFileInfo, a string table, a
// string, VarFileInfo or a Var, all of the same shape.
struct VersionNode
{
    WORD wLength;
    WORD wValueLength;   // in characters for text (wType 1), else in bytes
    WORD wType;
    std::wstring strKey;
    std::vector<BYTE> vecValue;
    std::vector<VersionNode> vecChildren;

    // The value as text, without its terminating zero; bTerminated tells
    // whether there was one.
    std::wstring Text(bool& bTerminated) const;
};

VersionNode ParseVersionInfo(const std::vector<BYTE>& vecData);

inline void PrintTo(const ResourceEntry& entry, std::ostream* pOut)
{
    *pOut << Describe(entry);
}
