/*
 * Runs ScanWhitelist against the simulated desktop and checks the count it returns together with
 * the titles it leaves. A scan walks from the second window down and puts each title in front of
 * the last, so the list reads from the bottom window up. The list is kept between the scans of one
 * test, so a later scan adds to an earlier one.
 */
#include "HidingTest.h"

#include "hiding/Scan.h"

using Scan = HidingTest;
using Titles = std::vector<std::string>;

TEST_P(Scan, RecordsTitlesInReverseWalkOrderAndCountsThem)
{
    m_desktop.Create("C", 2);
    m_desktop.Create("", 2);
    m_desktop.Create("B hidden", 3, false);
    m_desktop.Create("A", 4);
    CreateDialogWindow();
    EXPECT_EQ(ScanWhitelist(m_desktop, m_whitelist), 3);
    EXPECT_EQ(m_whitelist.Items(), (Titles{"C", "B hidden", "A"}));
}

TEST_P(Scan, SecondScanStandsAboveTheFirstAndCountsOnlyItself)
{
    m_desktop.Create("Old", 2);
    CreateDialogWindow();
    EXPECT_EQ(ScanWhitelist(m_desktop, m_whitelist), 1);
    m_desktop.Create("New 1", 2);
    m_desktop.Create("New 2", 3);
    m_desktop.BringToTop(m_hDialog);
    // Walked as New 2, New 1, Old: put in front one by one, they end as Old, New 1, New 2 above
    // the first scan's Old.
    EXPECT_EQ(ScanWhitelist(m_desktop, m_whitelist), 3);
    EXPECT_EQ(m_whitelist.Items(), (Titles{"Old", "New 1", "New 2", "Old"}));
}

TEST_P(Scan, TwelveThenFiveLeaveSeventeen)
{
    CreateDialogWindow();
    for (int i = 0; i < 12; ++i)
        m_desktop.Create("Same title", 2);
    EXPECT_EQ(ScanWhitelist(m_desktop, m_whitelist), 12);
    // The front of the list is the window just below the top, so the dialog survives and 12 - 7 =
    // 5 windows are left.
    for (int i = 0; i < 7; ++i)
        m_desktop.Destroy(ListWindowsBelowTop(m_desktop).front());
    EXPECT_EQ(ScanWhitelist(m_desktop, m_whitelist), 5);
    EXPECT_EQ(m_whitelist.GetCount(), 17);
}

TEST_P(Scan, NothingTitledBelowTheTopAddsNothing)
{
    m_desktop.Create("", 2);
    m_desktop.Create("Only titled, on top", 3);
    EXPECT_EQ(ScanWhitelist(m_desktop, m_whitelist), 0);
    EXPECT_EQ(m_whitelist.GetCount(), 0);
}

TEST_P(Scan, RecordsTheDialogWhenItIsNotOnTop)
{
    m_desktop.Create("Below", 2);
    CreateDialogWindow(false);
    m_desktop.Create("Top", 2);
    EXPECT_EQ(ScanWhitelist(m_desktop, m_whitelist), 2);
    EXPECT_EQ(m_whitelist.Items(), (Titles{"Below", "Velmora"}));
}

VELMORA_ON_BOTH_PLATFORMS(Scan);
