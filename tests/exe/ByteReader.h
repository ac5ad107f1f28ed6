#pragma once
// Little-endian fields read one after the other from a block of bytes; a read
// past the end throws, so a truncated resource fails its test instead of
// reading whatever lies beyond.

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

class CByteReader
{
public:
    CByteReader(const BYTE* pData, std::size_t nSize, std::size_t nOffset = 0) : m_pData(pData), m_nSize(nSize), m_nOffset(nOffset) {}
    explicit CByteReader(const std::vector<BYTE>& vecData) : CByteReader(vecData.data(), vecData.size()) {}

    BYTE Byte() { return Read<BYTE>(); }
    WORD Word() { return Read<WORD>(); }
    short Short() { return Read<short>(); }
    DWORD Dword() { return Read<DWORD>(); }

    // UTF-16 text up to its terminating zero, which is consumed.
    std::wstring WideString()
    {
        std::wstring str;
        for (wchar_t ch = static_cast<wchar_t>(Word()); ch != L'\0'; ch = static_cast<wchar_t>(Word()))
            str += ch;
        return str;
    }

    std::vector<BYTE> Bytes(std::size_t nCount)
    {
        Need(nCount);
        std::vector<BYTE> vec(m_pData + m_nOffset, m_pData + m_nOffset + nCount);
        m_nOffset += nCount;
        return vec;
    }

    // Resource structures start their members on 32-bit boundaries, counted
    // from the start of the block.
    void AlignTo4() { m_nOffset = (m_nOffset + 3) & ~static_cast<std::size_t>(3); }

    std::size_t Offset() const { return m_nOffset; }
    std::size_t Size() const { return m_nSize; }
    std::size_t Left() const { return m_nOffset < m_nSize ? m_nSize - m_nOffset : 0; }

private:
    void Need(std::size_t nCount) const
    {
        if (m_nOffset > m_nSize || nCount > m_nSize - m_nOffset)
            throw std::out_of_range("read past the end at offset " + std::to_string(m_nOffset));
    }

    template <typename T> T Read()
    {
        Need(sizeof(T));
        T value;
        std::memcpy(&value, m_pData + m_nOffset, sizeof(T));
        m_nOffset += sizeof(T);
        return value;
    }

    const BYTE* m_pData;
    std::size_t m_nSize;
    std::size_t m_nOffset;
};
