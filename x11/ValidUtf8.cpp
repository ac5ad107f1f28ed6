/*
 * Copies text through unchanged wherever it is well-formed UTF-8 and puts U+FFFD where it is not.
 * The loop asks for the sequence length at each position; 0 means a bad byte.
 */
#include "ValidUtf8.h"

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";   // U+FFFD

// The length of the well-formed sequence at nAt, or 0.
std::size_t SequenceLength(const std::string& strText, std::size_t nAt)
{
    unsigned char c = static_cast<unsigned char>(strText[nAt]);
    std::size_t nLength = 0;
    unsigned char nLow = 0x80, nHigh = 0xBF;   // the bounds of the second byte
    if (c < 0x80)
        return 1;
    // 0x80 to 0xC1 start nothing: they are continuation bytes, or leads that could only be
    // overlong.
    if (c >= 0xC2 && c <= 0xDF) {
        nLength = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        nLength = 3;
        if (c == 0xE0)
            nLow = 0xA0;   // not overlong
        else if (c == 0xED)
            nHigh = 0x9F;   // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        nLength = 4;
        if (c == 0xF0)
            nLow = 0x90;
        else if (c == 0xF4)
            nHigh = 0x8F;   // at most U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    if (nAt + nLength > strText.size())
        return 0;
    for (std::size_t i = 1; i < nLength; ++i) {
        unsigned char cNext = static_cast<unsigned char>(strText[nAt + i]);
        if (cNext < (i == 1 ? nLow : 0x80) || cNext > (i == 1 ? nHigh : 0xBF))
            return 0;
    }
    return nLength;
}

}   // namespace

std::string ValidUtf8(const std::string& strText)
{
    std::string strValid;
    strValid.reserve(strText.size());
    for (std::size_t nAt = 0; nAt < strText.size();) {
        std::size_t nLength = SequenceLength(strText, nAt);
        if (nLength) {
            strValid.append(strText, nAt, nLength);
            nAt += nLength;
        } else {
            strValid += kReplacement;
            // One byte only, so that a good character after a broken lead survives: E2 82 41 gives
            // U+FFFD twice, then "A".
            ++nAt;
        }
    }
    return strValid;
}
