#include "XmlReader.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

bool IsSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

std::string Trim(const std::string& str)
{
    std::size_t nBegin = 0;
    std::size_t nEnd = str.size();
    while (nBegin < nEnd && IsSpace(str[nBegin]))
        ++nBegin;
    while (nEnd > nBegin && IsSpace(str[nEnd - 1]))
        --nEnd;
    return str.substr(nBegin, nEnd - nBegin);
}

std::string Decode(const std::string& str)
{
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string strOut;
    for (std::size_t i = 0; i < str.size();) {
        bool bEntity = false;
        for (const auto& entity : kEntities) {
            const std::string strEntity = entity.first;
            if (str.compare(i, strEntity.size(), strEntity) == 0) {
                strOut += entity.second;
                i += strEntity.size();
                bEntity = true;
                break;
            }
        }
        if (!bEntity)
            strOut += str[i++];
    }
    return strOut;
}

struct OpenElement
{
    std::string strQualifiedName;
    // An index into the element list rather than a pointer, because the list may reallocate as it
    // grows.
    std::size_t nIndex;
    // Holds inherited declarations as well as the element's own, so a lookup needs only this one
    // map.
    std::map<std::string, std::string> mapNamespaces;   // prefix ("" for the default) to name
};

class CXmlParser
{
public:
    explicit CXmlParser(const std::string& strXml) : m_strXml(strXml), m_nPos(0) {}

    std::vector<XmlElement> Parse()
    {
        // A UTF-8 byte order mark is allowed before the declaration.
        if (m_strXml.compare(0, 3, "\xEF\xBB\xBF") == 0)
            m_nPos = 3;
        bool bHadRoot = false;
        while (m_nPos < m_strXml.size()) {
            const std::size_t nTag = m_strXml.find('<', m_nPos);
            const std::string strText = m_strXml.substr(m_nPos, nTag == std::string::npos ? std::string::npos : nTag - m_nPos);
            if (m_vecOpen.empty()) {
                // Outside the root only white space and nulls (a resource may end in one).
                if (strText.find_first_not_of(std::string(" \t\r\n\0", 5)) != std::string::npos)
                    throw std::runtime_error("text outside the root element");
            } else
                m_vecElements[m_vecOpen.back().nIndex].strText += Decode(strText);
            if (nTag == std::string::npos)
                break;
            m_nPos = nTag;
            if (Skip("<?", "?>") || Skip("<!--", "-->"))
                continue;
            if (m_strXml.compare(m_nPos, 2, "</") == 0)
                CloseElement();
            else {
                if (m_vecOpen.empty() && bHadRoot)
                    throw std::runtime_error("a second root element");
                bHadRoot = true;
                OpenElementHere();
            }
        }
        if (!m_vecOpen.empty())
            throw std::runtime_error("element <" + m_vecOpen.back().strQualifiedName + "> is not closed");
        if (!bHadRoot)
            throw std::runtime_error("no root element");
        for (XmlElement& element : m_vecElements)
            element.strText = Trim(element.strText);
        return m_vecElements;
    }

private:
    // Leaves the position alone and returns false when pszOpen does not stand here, so calls can
    // be chained; otherwise moves behind pszClose.
    bool Skip(const char* pszOpen, const char* pszClose)
    {
        if (m_strXml.compare(m_nPos, std::char_traits<char>::length(pszOpen), pszOpen) != 0)
            return false;
        const std::size_t nEnd = m_strXml.find(pszClose, m_nPos);
        if (nEnd == std::string::npos)
            throw std::runtime_error(std::string("unterminated ") + pszOpen);
        m_nPos = nEnd + std::char_traits<char>::length(pszClose);
        return true;
    }

    std::string Name()
    {
        const std::size_t nBegin = m_nPos;
        while (m_nPos < m_strXml.size() && !IsSpace(m_strXml[m_nPos]) && m_strXml[m_nPos] != '>' && m_strXml[m_nPos] != '/' &&
               m_strXml[m_nPos] != '=')
            ++m_nPos;
        if (m_nPos == nBegin)
            throw std::runtime_error("a name expected at offset " + std::to_string(nBegin));
        return m_strXml.substr(nBegin, m_nPos - nBegin);
    }

    void SkipSpace()
    {
        while (m_nPos < m_strXml.size() && IsSpace(m_strXml[m_nPos]))
            ++m_nPos;
    }

    void CloseElement()
    {
        m_nPos += 2;
        const std::string strName = Name();
        SkipSpace();
        if (m_nPos >= m_strXml.size() || m_strXml[m_nPos] != '>')
            throw std::runtime_error("bad end tag </" + strName);
        ++m_nPos;
        // Only the innermost open element may be closed, and its prefix must be written the same
        // way, since qualified names are compared.
        if (m_vecOpen.empty() || m_vecOpen.back().strQualifiedName != strName)
            throw std::runtime_error("end tag </" + strName + "> does not match");
        m_vecOpen.pop_back();
    }

    void OpenElementHere()
    {
        ++m_nPos;
        OpenElement open;
        open.strQualifiedName = Name();
        open.nIndex = m_vecElements.size();
        if (!m_vecOpen.empty())
            open.mapNamespaces = m_vecOpen.back().mapNamespaces;

        XmlElement element;
        for (;;) {
            SkipSpace();
            if (m_nPos >= m_strXml.size())
                throw std::runtime_error("unterminated tag <" + open.strQualifiedName);
            if (m_strXml[m_nPos] == '>' || m_strXml.compare(m_nPos, 2, "/>") == 0)
                break;
            const std::string strAttribute = Name();
            SkipSpace();
            if (m_nPos >= m_strXml.size() || m_strXml[m_nPos] != '=')
                throw std::runtime_error("attribute " + strAttribute + " without a value");
            ++m_nPos;
            SkipSpace();
            const char chQuote = m_nPos < m_strXml.size() ? m_strXml[m_nPos] : '\0';
            const std::size_t nEnd = (chQuote == '"' || chQuote == '\'') ? m_strXml.find(chQuote, m_nPos + 1) : std::string::npos;
            if (nEnd == std::string::npos)
                throw std::runtime_error("attribute " + strAttribute + " has no quoted value");
            const std::string strValue = Decode(m_strXml.substr(m_nPos + 1, nEnd - m_nPos - 1));
            m_nPos = nEnd + 1;
            if (strAttribute == "xmlns")
                open.mapNamespaces[""] = strValue;
            else if (strAttribute.compare(0, 6, "xmlns:") == 0)
                open.mapNamespaces[strAttribute.substr(6)] = strValue;
            else
                element.vecAttributes.emplace_back(strAttribute, strValue);
        }
        const bool bEmpty = m_strXml[m_nPos] == '/';
        m_nPos += bEmpty ? 2 : 1;

        const std::size_t nColon = open.strQualifiedName.find(':');
        const std::string strPrefix = nColon == std::string::npos ? std::string() : open.strQualifiedName.substr(0, nColon);
        const std::string strLocal = nColon == std::string::npos ? open.strQualifiedName : open.strQualifiedName.substr(nColon + 1);
        const auto itNamespace = open.mapNamespaces.find(strPrefix);
        if (itNamespace == open.mapNamespaces.end() && !strPrefix.empty())
            throw std::runtime_error("undeclared prefix " + strPrefix);
        element.strNamespace = itNamespace == open.mapNamespaces.end() ? std::string() : itNamespace->second;
        element.strPath = m_vecOpen.empty() ? strLocal : m_vecElements[m_vecOpen.back().nIndex].strPath + "/" + strLocal;
        std::sort(element.vecAttributes.begin(), element.vecAttributes.end());
        m_vecElements.push_back(element);
        if (!bEmpty)
            m_vecOpen.push_back(open);
    }

    const std::string& m_strXml;
    std::size_t m_nPos;
    std::vector<XmlElement> m_vecElements;
    std::vector<OpenElement> m_vecOpen;
};

}   // namespace

std::vector<XmlElement> ParseXmlElements(const std::string& strXml)
{
    return CXmlParser(strXml).Parse();
}
