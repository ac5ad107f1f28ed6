#include "ResourceReader.h"

#include <cstdio>
#include <stdexcept>

#include "ByteReader.h"

namespace {

// Windows passes either a string pointer or a small integer in the pointer's place. The integer
// must be recognised first, because treating it as a string would read from an address such as
// 102. Strings are copied into the result, so nothing depends on the callback's pointer
// afterwards.
ResourceId ToResourceId(LPCSTR psz)
{
    if (IS_INTRESOURCE(psz))
        return {static_cast<WORD>(reinterpret_cast<ULONG_PTR>(psz)), std::string()};
    return {0, psz};
}

std::string DescribeType(const ResourceId& type)
{
    if (!type.strName.empty())
        return "\"" + type.strName + "\"";
    switch (type.wId) {
    case 1:
        return "RT_CURSOR";
    case 2:
        return "RT_BITMAP";
    case 3:
        return "RT_ICON";
    case 4:
        return "RT_MENU";
    case 5:
        return "RT_DIALOG";
    case 6:
        return "RT_STRING";
    case 9:
        return "RT_ACCELERATOR";
    case 10:
        return "RT_RCDATA";
    case 12:
        return "RT_GROUP_CURSOR";
    case 14:
        return "RT_GROUP_ICON";
    case 16:
        return "RT_VERSION";
    case 24:
        return "RT_MANIFEST";
    case 240:
        return "RT_DLGINIT";
    default:
        return "type " + std::to_string(type.wId);
    }
}

// The enumeration callbacks gather into this.
struct Enumeration
{
    std::vector<ResourceEntry>* pEntries;
    ResourceId type;
    ResourceId name;
};

BOOL CALLBACK OnLanguage(HMODULE, LPCSTR, LPCSTR, WORD wLanguage, LONG_PTR lParam)
{
    Enumeration& e = *reinterpret_cast<Enumeration*>(lParam);
    e.pEntries->push_back({e.type, e.name, wLanguage});
    // TRUE keeps the enumeration going; FALSE would end it after the first entry.
    return TRUE;
}

BOOL CALLBACK OnName(HMODULE hModule, LPCSTR pszType, LPSTR pszName, LONG_PTR lParam)
{
    Enumeration& e = *reinterpret_cast<Enumeration*>(lParam);
    e.name = ToResourceId(pszName);
    ::EnumResourceLanguagesA(hModule, pszType, pszName, OnLanguage, lParam);
    return TRUE;
}

BOOL CALLBACK OnType(HMODULE hModule, LPSTR pszType, LONG_PTR lParam)
{
    Enumeration& e = *reinterpret_cast<Enumeration*>(lParam);
    e.type = ToResourceId(pszType);
    ::EnumResourceNamesA(hModule, pszType, OnName, lParam);
    return TRUE;
}

SzOrOrd ReadSzOrOrd(CByteReader& reader)
{
    SzOrOrd value = {false, 0, std::wstring()};
    const WORD wFirst = reader.Word();
    if (wFirst == 0xFFFF) {
        value.bOrdinal = true;
        value.wOrdinal = reader.Word();
    } else if (wFirst != 0) {
        value.strText = static_cast<wchar_t>(wFirst);
        value.strText += reader.WideString();
    }
    return value;
}

VersionNode ReadVersionNode(const std::vector<BYTE>& vecData, std::size_t nStart, std::size_t nParentEnd)
{
    CByteReader reader(vecData.data(), nParentEnd, nStart);
    VersionNode node;
    node.wLength = reader.Word();
    node.wValueLength = reader.Word();
    node.wType = reader.Word();
    const std::size_t nEnd = nStart + node.wLength;
    if (node.wLength < 6 || nEnd > nParentEnd)
        throw std::out_of_range("version node at offset " + std::to_string(nStart) + " does not fit its parent");
    CByteReader body(vecData.data(), nEnd, reader.Offset());
    node.strKey = body.WideString();
    body.AlignTo4();
    node.vecValue = body.Bytes(node.wType == 1 ? 2u * node.wValueLength : node.wValueLength);
    body.AlignTo4();
    for (std::size_t nChild = body.Offset(); nChild < nEnd;) {
        node.vecChildren.push_back(ReadVersionNode(vecData, nChild, nEnd));
        nChild = (nChild + node.vecChildren.back().wLength + 3) & ~static_cast<std::size_t>(3);
    }
    return node;
}

}   // namespace

std::string Describe(const ResourceEntry& entry)
{
    char szLanguage[16];
    std::snprintf(szLanguage, sizeof szLanguage, "0x%04X", entry.wLanguage);
    const std::string strName = entry.name.strName.empty() ? std::to_string(entry.name.wId) : "\"" + entry.name.strName + "\"";
    return DescribeType(entry.type) + " " + strName + " " + szLanguage;
}

// When loading fails the constructor throws and the destructor does not run, so FreeLibrary is
// called only for a module that was loaded.
CResourceModule::CResourceModule(const std::string& strPath)
    : m_hModule(::LoadLibraryExA(strPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE))
{
    if (!m_hModule)
        throw std::runtime_error("LoadLibraryExA(\"" + strPath + "\") failed, error " + std::to_string(::GetLastError()));
}

CResourceModule::~CResourceModule()
{
    ::FreeLibrary(m_hModule);
}

std::vector<ResourceEntry> CResourceModule::List() const
{
    std::vector<ResourceEntry> vecEntries;
    // Lives on the stack and is passed by address, which works because the enumeration finishes
    // before the call returns.
    Enumeration e = {&vecEntries, {0, std::string()}, {0, std::string()}};
    ::EnumResourceTypesA(m_hModule, OnType, reinterpret_cast<LONG_PTR>(&e));
    return vecEntries;
}

bool CResourceModule::Load(LPCSTR pszType, LPCSTR pszName, WORD wLanguage, std::vector<BYTE>& vecData) const
{
    // Cleared first, so that a false result leaves no bytes of an earlier resource behind.
    vecData.clear();
    HRSRC hResource = ::FindResourceExA(m_hModule, pszType, pszName, wLanguage);
    if (!hResource)
        return false;
    HGLOBAL hGlobal = ::LoadResource(m_hModule, hResource);
    const DWORD dwSize = ::SizeofResource(m_hModule, hResource);
    const BYTE* pData = static_cast<const BYTE*>(::LockResource(hGlobal));
    if (!pData)
        return false;
    // Copied out, so the caller's bytes stay valid after the module is freed.
    vecData.assign(pData, pData + dwSize);
    return true;
}

DialogTemplateEx ParseDialogTemplateEx(const std::vector<BYTE>& vecData)
{
    CByteReader reader(vecData);
    DialogTemplateEx dialog = {};
    dialog.wDlgVer = reader.Word();
    dialog.wSignature = reader.Word();
    if (dialog.wDlgVer != 1 || dialog.wSignature != 0xFFFF)
        return dialog;   // the rest is laid out otherwise; the test reports these two
    dialog.dwHelpId = reader.Dword();
    dialog.dwExStyle = reader.Dword();
    dialog.dwStyle = reader.Dword();
    dialog.wItemCount = reader.Word();
    dialog.x = reader.Short();
    dialog.y = reader.Short();
    dialog.cx = reader.Short();
    dialog.cy = reader.Short();
    dialog.menu = ReadSzOrOrd(reader);
    dialog.windowClass = ReadSzOrOrd(reader);
    dialog.strTitle = reader.WideString();
    dialog.bHasFont = (dialog.dwStyle & DS_SETFONT) != 0;
    if (dialog.bHasFont) {
        dialog.wPointSize = reader.Word();
        dialog.wWeight = reader.Word();
        dialog.bItalic = reader.Byte();
        dialog.bCharSet = reader.Byte();
        dialog.strTypeface = reader.WideString();
    }
    for (WORD i = 0; i < dialog.wItemCount; ++i) {
        reader.AlignTo4();
        DialogItemEx item = {};
        item.dwHelpId = reader.Dword();
        item.dwExStyle = reader.Dword();
        item.dwStyle = reader.Dword();
        item.x = reader.Short();
        item.y = reader.Short();
        item.cx = reader.Short();
        item.cy = reader.Short();
        item.dwId = reader.Dword();
        item.windowClass = ReadSzOrOrd(reader);
        item.title = ReadSzOrOrd(reader);
        // The count includes itself when it is not zero.
        const WORD wExtra = reader.Word();
        item.vecCreationData = reader.Bytes(wExtra);
        dialog.vecItems.push_back(item);
    }
    dialog.vecTrailing = reader.Bytes(reader.Left());
    return dialog;
}

IconGroup ParseIconGroup(const std::vector<BYTE>& vecData)
{
    CByteReader reader(vecData);
    IconGroup group = {};
    group.wReserved = reader.Word();
    group.wType = reader.Word();
    const WORD wCount = reader.Word();
    for (WORD i = 0; i < wCount; ++i) {
        IconDirEntry entry = {};
        entry.bWidth = reader.Byte();
        entry.bHeight = reader.Byte();
        entry.bColorCount = reader.Byte();
        entry.bReserved = reader.Byte();
        entry.wPlanes = reader.Word();
        entry.wBitCount = reader.Word();
        entry.dwBytesInRes = reader.Dword();
        entry.wId = reader.Word();
        group.vecEntries.push_back(entry);
    }
    group.nTrailing = reader.Left();
    return group;
}

std::wstring VersionNode::Text(bool& bTerminated) const
{
    std::wstring str;
    bTerminated = false;
    for (std::size_t i = 0; i + 1 < vecValue.size(); i += 2) {
        const wchar_t ch = static_cast<wchar_t>(vecValue[i] | (vecValue[i + 1] << 8));
        if (ch == L'\0') {
            bTerminated = true;
            break;
        }
        str += ch;
    }
    return str;
}

VersionNode ParseVersionInfo(const std::vector<BYTE>& vecData)
{
    // The root is held to the size of the resource; bytes after the root's own length are not
    // examined.
    return ReadVersionNode(vecData, 0, vecData.size());
}
