/*
 * Holds the simulated whitelist to the behaviour the hiding tests build on: searching a title
 * gives the index each shared case expects, and inserting puts the new title first without
 * dropping equal ones.
 */
#include <gtest/gtest.h>

#include "tests/sim/FindTitleCases.h"
#include "tests/sim/SimWhitelist.h"

class SimFindTitle : public testing::TestWithParam<FindTitleCase>
{
};

TEST_P(SimFindTitle, AnswersAsTheListControl)
{
    const FindTitleCase& c = GetParam();
    CSimWhitelist whitelist;
    // Inserting goes to the front, so the items are fed last to first: for {a, b}, b goes in and
    // then a, giving {a, b} again.
    for (auto it = c.vecItems.rbegin(); it != c.vecItems.rend(); ++it)
        whitelist.InsertAtFront(it->c_str());
    // An index means something only if the list stands as the case describes it, so a wrong setup
    // ends the case here.
    ASSERT_EQ(whitelist.Items(), c.vecItems);
    EXPECT_EQ(whitelist.FindTitle(c.strTitle.c_str()), c.nExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SimFindTitle, testing::ValuesIn(FindTitleCases()),
                         [](const testing::TestParamInfo<FindTitleCase>& param) { return std::string(param.param.pszName); });

TEST(SimWhitelist, InsertGoesToTheFrontAndKeepsDuplicates)
{
    CSimWhitelist whitelist;
    EXPECT_EQ(whitelist.GetCount(), 0);
    whitelist.InsertAtFront("a");
    whitelist.InsertAtFront("b");
    whitelist.InsertAtFront("a");
    EXPECT_EQ(whitelist.GetCount(), 3);
    EXPECT_EQ(whitelist.Items(), (std::vector<std::string>{"a", "b", "a"}));
}
