#include <gtest/gtest.h>

#include <algorithm>

#include "ResourceReader.h"
#include "TestedExe.h"

namespace {

const WORD kChinesePrc = 0x0804;
const std::size_t kIconImages = 13;

bool IsIconImage(const ResourceEntry& entry)
{
    return entry.type.strName.empty() && entry.type.wId == 3;
}

}   // namespace

// Nothing more than the dialog, its icon, the version and one manifest: the
// linker may add a default manifest of its own (language neutral), and a
// stray string table, menu or accelerator table would change the framework's
// behaviour.
TEST(ResourceList, HoldsExactlyTheDialogIconVersionAndManifest)
{
    std::vector<std::string> vecOthers;
    for (const ResourceEntry& entry : TestedResources().List()) {
        if (!IsIconImage(entry))
            vecOthers.push_back(Describe(entry));
    }
    std::sort(vecOthers.begin(), vecOthers.end());
    const std::vector<std::string> vecExpected = {
        "RT_DIALOG 102 0x0804",
        "RT_GROUP_ICON 128 0x0804",
        "RT_MANIFEST 1 0x0409",
        "RT_VERSION 1 0x0804",
    };
    EXPECT_EQ(vecOthers, vecExpected);
}

// The images' ids are the linker's choice; their number and language are not.
TEST(ResourceList, HoldsThirteenIconImagesInChinese)
{
    std::size_t nImages = 0;
    for (const ResourceEntry& entry : TestedResources().List()) {
        if (!IsIconImage(entry))
            continue;
        EXPECT_TRUE(entry.name.strName.empty()) << Describe(entry) << ": an image named by a string";
        EXPECT_EQ(entry.wLanguage, kChinesePrc) << Describe(entry);
        ++nImages;
    }
    EXPECT_EQ(nImages, kIconImages);
}
