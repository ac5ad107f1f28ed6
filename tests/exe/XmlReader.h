#pragma once
// The elements of a small XML document such as an application manifest, with
// the namespace each one is in: enough to tell what settings it makes.

#include <string>
#include <utility>
#include <vector>

struct XmlElement
{
    std::string strPath;                                              // local names from the root, "assembly/trustInfo"
    std::string strNamespace;                                         // after the document's xmlns declarations
    std::vector<std::pair<std::string, std::string>> vecAttributes;   // without the xmlns ones, sorted
    std::string strText;                                              // character data directly inside, trimmed
};

// In document order. Throws std::runtime_error for what is not well formed.
std::vector<XmlElement> ParseXmlElements(const std::string& strXml);
