#include "HidingTest.h"

using ScanTest = HidingTest;
using Titles = std::vector<std::string>;

TEST_P(ScanTest, RecordsTitlesInReverseWalkOrderAndCountsThem)
{
    m_desktop.Create("C", 2);
    m_desktop.Create("", 2);
    m_desktop.Create("B hidden", 3, false);
    m_desktop.Create("A", 4);
    CreateDialogWindow();
    EXPECT_EQ(Scan(), 3);
    EXPECT_EQ(m_whitelist.Items(), (Titles{"C", "B hidden", "A"}));
}

TEST_P(ScanTest, SecondScanStandsAboveTheFirstAndCountsOnlyItself)
{
    m_desktop.Create("Old", 2);
    CreateDialogWindow();
    EXPECT_EQ(Scan(), 1);
    m_desktop.Create("New 1", 2);
    m_desktop.Create("New 2", 3);
    EXPECT_EQ(Scan(), 3);
    EXPECT_EQ(m_whitelist.Items(), (Titles{"Old", "New 1", "New 2", "Old"}));
}

TEST_P(ScanTest, TwelveThenFiveLeaveSeventeen)
{
    CreateDialogWindow();
    std::vector<WindowHandle> vecSame;
    for (int i = 0; i < 12; ++i)
        vecSame.push_back(m_desktop.Create("Same title", 2));
    EXPECT_EQ(Scan(), 12);
    for (int i = 0; i < 7; ++i)
        m_desktop.Destroy(vecSame[i]);
    EXPECT_EQ(Scan(), 5);
    EXPECT_EQ(m_whitelist.GetCount(), 17);
}

// Neither the dialog nor another window of its thread, wherever they stand;
// another program's window on top is recorded like any other.
TEST_P(ScanTest, RecordsEveryTitledWindowButVelmorasOwn)
{
    m_desktop.Create("Below", 2);
    CreateDialogWindow(false);
    m_desktop.Create("Own box", CSimDesktop::kDialogThread);
    m_desktop.Create("", 3);
    m_desktop.Create("Top", 2);
    EXPECT_EQ(Scan(), 2);
    EXPECT_EQ(m_whitelist.Items(), (Titles{"Below", "Top"}));
}

TEST_P(ScanTest, OnlyVelmorasOwnTitledWindowsAddNothing)
{
    m_desktop.Create("", 2);
    CreateDialogWindow();
    m_desktop.Create("Own box", CSimDesktop::kDialogThread);
    EXPECT_EQ(Scan(), 0);
    EXPECT_EQ(m_whitelist.GetCount(), 0);
}

VELMORA_ON_BOTH_PLATFORMS(ScanTest);
