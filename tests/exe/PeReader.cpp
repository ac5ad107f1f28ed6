#include "PeReader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "ByteReader.h"

namespace {

struct Section
{
    DWORD dwVirtualAddress;
    DWORD dwVirtualSize;
    DWORD dwRawOffset;
    DWORD dwRawSize;
};

class CPeFile
{
public:
    explicit CPeFile(const std::string& strPath)
    {
        std::ifstream file(strPath, std::ios::binary);
        if (!file)
            throw std::runtime_error("cannot open " + strPath);
        m_vecBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    CByteReader At(std::size_t nOffset) const { return CByteReader(m_vecBytes.data(), m_vecBytes.size(), nOffset); }

    void AddSection(const Section& section) { m_vecSections.push_back(section); }

    // File offset of an address relative to the image base.
    std::size_t OffsetOf(DWORD dwRva) const
    {
        for (const Section& s : m_vecSections) {
            const DWORD dwSpan = s.dwVirtualSize ? s.dwVirtualSize : s.dwRawSize;
            if (dwRva >= s.dwVirtualAddress && dwRva - s.dwVirtualAddress < dwSpan && dwRva - s.dwVirtualAddress < s.dwRawSize)
                return s.dwRawOffset + (dwRva - s.dwVirtualAddress);
        }
        throw std::out_of_range("address " + std::to_string(dwRva) + " lies in no section's file data");
    }

    std::string StringAt(DWORD dwRva) const
    {
        CByteReader reader = At(OffsetOf(dwRva));
        std::string str;
        for (char ch = static_cast<char>(reader.Byte()); ch != '\0'; ch = static_cast<char>(reader.Byte()))
            str += ch;
        return str;
    }

private:
    std::vector<BYTE> m_vecBytes;
    std::vector<Section> m_vecSections;
};

}   // namespace

PeFacts ReadPeFacts(const std::string& strPath)
{
    CPeFile file(strPath);
    PeFacts facts = {};

    CByteReader dos = file.At(0);
    if (dos.Word() != IMAGE_DOS_SIGNATURE)
        throw std::runtime_error("no MZ header");
    CByteReader lfanew = file.At(0x3C);
    const DWORD dwNtOffset = lfanew.Dword();

    CByteReader nt = file.At(dwNtOffset);
    if (nt.Dword() != IMAGE_NT_SIGNATURE)
        throw std::runtime_error("no PE signature");
    facts.wMachine = nt.Word();
    const WORD wSections = nt.Word();
    nt.Dword();   // TimeDateStamp
    nt.Dword();   // PointerToSymbolTable
    nt.Dword();   // NumberOfSymbols
    const WORD wOptionalSize = nt.Word();
    facts.wCharacteristics = nt.Word();

    const std::size_t nOptional = nt.Offset();
    facts.wOptionalMagic = nt.Word();
    if (facts.wOptionalMagic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
        return facts;   // the layout below is PE32's; the test reports the magic

    CByteReader opt = file.At(nOptional);
    IMAGE_OPTIONAL_HEADER32 header;
    const std::vector<BYTE> vecHeader = opt.Bytes(sizeof header);
    std::memcpy(&header, vecHeader.data(), sizeof header);
    facts.wSubsystem = header.Subsystem;
    facts.wMajorSubsystemVersion = header.MajorSubsystemVersion;
    facts.wMinorSubsystemVersion = header.MinorSubsystemVersion;
    facts.wMajorOperatingSystemVersion = header.MajorOperatingSystemVersion;
    facts.wMinorOperatingSystemVersion = header.MinorOperatingSystemVersion;

    CByteReader sections = file.At(nOptional + wOptionalSize);
    for (WORD i = 0; i < wSections; ++i) {
        sections.Bytes(IMAGE_SIZEOF_SHORT_NAME);
        Section s = {};
        s.dwVirtualSize = sections.Dword();
        s.dwVirtualAddress = sections.Dword();
        s.dwRawSize = sections.Dword();
        s.dwRawOffset = sections.Dword();
        sections.Bytes(16);   // relocations, line numbers, characteristics
        file.AddSection(s);
    }

    const auto directory = [&](int nIndex) {
        return nIndex < static_cast<int>(header.NumberOfRvaAndSizes) ? header.DataDirectory[nIndex] : IMAGE_DATA_DIRECTORY{0, 0};
    };

    // IMAGE_IMPORT_DESCRIPTOR, 20 bytes each, up to an all-zero one.
    const IMAGE_DATA_DIRECTORY imports = directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (imports.VirtualAddress) {
        CByteReader reader = file.At(file.OffsetOf(imports.VirtualAddress));
        for (;;) {
            const DWORD dwLookup = reader.Dword();
            reader.Dword();   // TimeDateStamp
            reader.Dword();   // ForwarderChain
            const DWORD dwName = reader.Dword();
            const DWORD dwThunks = reader.Dword();
            if (!dwLookup && !dwName && !dwThunks)
                break;
            facts.vecImports.push_back(file.StringAt(dwName));
        }
    }

    // ImgDelayDescr, 32 bytes each; the old form holds addresses, not RVAs.
    const IMAGE_DATA_DIRECTORY delay = directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT);
    if (delay.VirtualAddress) {
        CByteReader reader = file.At(file.OffsetOf(delay.VirtualAddress));
        for (;;) {
            const DWORD dwAttributes = reader.Dword();
            const DWORD dwName = reader.Dword();
            reader.Bytes(24);
            if (!dwName)
                break;
            facts.vecDelayImports.push_back(file.StringAt((dwAttributes & 1) ? dwName : dwName - header.ImageBase));
        }
    }
    return facts;
}
