/*
 * Fills a real SysListView32 through CListViewWhitelist and searches it, one test for each shared
 * case. Every test gets its own hidden parent and list, so no items carry over.
 */
#include <gtest/gtest.h>

#include "TestWindows.h"
#include "tests/sim/FindTitleCases.h"
#include "win32/ListViewWhitelist.h"

// The same cases as the simulated list's, against the real control: what the
// simulation stands on.
class ListViewFindTitle : public testing::TestWithParam<FindTitleCase>
{
protected:
    void SetUp() override
    {
        m_hParent = CreateTestWindow("List host", false);
        m_hList = CreateReportList(m_hParent);
    }
    // Destroying the parent destroys the list with it.
    void TearDown() override { ::DestroyWindow(m_hParent); }

    HWND m_hParent = nullptr;
    HWND m_hList = nullptr;
};

TEST_P(ListViewFindTitle, AnswersAsTheSimulation)
{
    const FindTitleCase& c = GetParam();
    CListViewWhitelist whitelist(m_hList);
    // Each insertion goes in front, so the items are added last to first: for "a", "b", first "b"
    // and then "a".
    for (auto it = c.vecItems.rbegin(); it != c.vecItems.rend(); ++it)
        whitelist.InsertAtFront(it->c_str());
    // An expected index means nothing unless the order is right, so a mismatch stops the test
    // here.
    ASSERT_EQ(ListItemTexts(m_hList), c.vecItems);
    EXPECT_EQ(whitelist.GetCount(), static_cast<int>(c.vecItems.size()));
    EXPECT_EQ(whitelist.FindTitle(c.strTitle.c_str()), c.nExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListViewFindTitle, testing::ValuesIn(FindTitleCases()),
                         [](const testing::TestParamInfo<FindTitleCase>& param) { return std::string(param.param.pszName); });
