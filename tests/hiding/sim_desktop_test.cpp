// What the simulated desktop was taught from the real platforms, one case
// each: the press is only as right as the model it is tested on.

#include "HidingTest.h"

#include "hiding/Scan.h"

using SimSurprises = HidingTest;
using Order = std::vector<WindowHandle>;

// Windows: SW_HIDE from another program moves the window neither in the
// Z-order nor out of activation. Wine raises it and activates the next,
// which comes to the top in turn.
TEST_P(SimSurprises, HidingAnotherProgramsActiveWindow)
{
    WindowHandle hBottom = m_desktop.Create("Bottom", 2);
    WindowHandle hActive = m_desktop.Create("Active", 3);
    m_desktop.BringToTop(hBottom);
    ASSERT_EQ(m_desktop.ZOrder(), (Order{hBottom, hActive}));
    m_desktop.ShowWindow(hActive, kSwHide);
    if (GetParam() == SimPlatform::Windows) {
        EXPECT_EQ(m_desktop.ZOrder(), (Order{hBottom, hActive}));
        EXPECT_EQ(m_desktop.GetActive(), hActive);
    } else {
        // Raised as it hid, then passed by the next as that is activated.
        EXPECT_EQ(m_desktop.ZOrder(), (Order{hBottom, hActive}));
        EXPECT_EQ(m_desktop.GetActive(), hBottom);
    }
}

// A tooltip is topmost and made after the dialog; hidden, Windows leaves it
// where it stood, above the dialog, and the dialog hiding stays below it.
// Wine raises each window it hides, the dialog above the tooltip then.
TEST_P(SimSurprises, AHiddenTooltipStaysAboveTheDialogOnWindows)
{
    CreateDialogWindow();
    SimWindowSpec spec;
    spec.strTitle = "";
    spec.bTopmost = true;
    WindowHandle hTooltip = m_desktop.Create(spec);
    m_desktop.ShowWindow(hTooltip, kSwHide);
    m_desktop.ShowWindow(m_hDialog, kSwHide);
    if (GetParam() == SimPlatform::Windows)
        EXPECT_EQ(m_desktop.ZOrder(), (Order{hTooltip, m_hDialog}));
    else
        EXPECT_EQ(m_desktop.ZOrder(), (Order{m_hDialog, hTooltip}));
}

// On both: SW_SHOWNA shows a window in the state it had, raised, and leaves
// the activation where it was; SW_SHOWNORMAL restores and activates.
TEST_P(SimSurprises, ShowingWithoutActivating)
{
    SimWindowSpec spec;
    spec.strTitle = "Maximised";
    spec.bVisible = false;
    spec.size = SimSize::Maximised;
    WindowHandle hMaximised = m_desktop.Create(spec);
    WindowHandle hActive = m_desktop.Create("Active", 3);
    m_desktop.ShowWindow(hMaximised, kSwShowNa);
    EXPECT_EQ(m_desktop.ZOrder(), (Order{hMaximised, hActive}));
    EXPECT_EQ(m_desktop.GetSize(hMaximised), SimSize::Maximised);
    EXPECT_EQ(m_desktop.GetActive(), hActive);
    m_desktop.ShowWindow(hMaximised, kSwHide);
    m_desktop.ShowWindow(hMaximised, kSwShowNormal);
    EXPECT_EQ(m_desktop.GetSize(hMaximised), SimSize::Normal);
    EXPECT_EQ(m_desktop.GetActive(), hMaximised);
}

// On both: a command left with another program is carried out when that
// program next runs, in the order given, the programs side by side; under
// Wine each hide raises its window, so the hidden windows end up interleaved
// by when each program got to them, not as they stood.
TEST_P(SimSurprises, CommandsLeftWithProgramsAreCarriedOutSideBySide)
{
    WindowHandle hA1 = m_desktop.Create("A1", 2), hA2 = m_desktop.Create("A2", 2);
    WindowHandle hB1 = m_desktop.Create("B1", 3);
    for (WindowHandle hWnd : {hA1, hA2, hB1})
        m_desktop.ShowWindowAsync(hWnd, kSwHide);
    EXPECT_TRUE(m_desktop.IsVisible(hA1) && m_desktop.IsVisible(hA2) && m_desktop.IsVisible(hB1)) << "carried out before time passed";
    unsigned nStart = m_desktop.Now();
    m_desktop.Wait(1);
    EXPECT_EQ(m_desktop.Now() - nStart, 1u);
    EXPECT_FALSE(m_desktop.IsVisible(hA1));
    EXPECT_TRUE(m_desktop.IsVisible(hA2));
    EXPECT_FALSE(m_desktop.IsVisible(hB1));
    m_desktop.Wait(1);
    EXPECT_FALSE(m_desktop.IsVisible(hA2));
    if (GetParam() == SimPlatform::Wine)
        EXPECT_EQ(m_desktop.ZOrder(), (Order{hA2, hB1, hA1}));
    else
        EXPECT_EQ(m_desktop.ZOrder(), (Order{hB1, hA2, hA1}));
}

// On both: showing raises to the top of the window's band and activates it,
// and an owner takes the windows it owns along, above it.
TEST_P(SimSurprises, ShowingRaisesTheWindowWithWhatItOwns)
{
    CreateDialogWindow();
    WindowHandle hOwner = m_desktop.Create("Owner", 2, false);
    SimWindowSpec dialog;
    dialog.strTitle = "Owned";
    dialog.thread = 2;
    dialog.hOwner = hOwner;
    WindowHandle hOwned = m_desktop.Create(dialog);
    WindowHandle hOther = m_desktop.Create("Other", 3);
    m_desktop.ShowWindow(hOwner, kSwShowNormal);
    EXPECT_EQ(m_desktop.ZOrder(), (Order{m_hDialog, hOwned, hOwner, hOther}));
    EXPECT_EQ(m_desktop.GetActive(), hOwner);
}

// On both: an owned window is kept above its owner, so a topmost owner's
// window is topmost too; a normal window raised later stays below both
// (Wine's winpos.c keeps an owned popup above its owner when it moves).
TEST_P(SimSurprises, WindowOfATopmostOwnerStaysAboveIt)
{
    SimWindowSpec owner;
    owner.strTitle = "Owner";
    owner.thread = 2;
    owner.bTopmost = true;
    WindowHandle hOwner = m_desktop.Create(owner);
    SimWindowSpec dialog;
    dialog.strTitle = "Owned";
    dialog.thread = 2;
    dialog.hOwner = hOwner;
    WindowHandle hOwned = m_desktop.Create(dialog);
    WindowHandle hOther = m_desktop.Create("Other", 3);
    m_desktop.ShowWindow(hOther, kSwShowNormal);
    EXPECT_EQ(m_desktop.ZOrder(), (Order{hOwned, hOwner, hOther}));
    m_desktop.BringToTop(hOwner);
    EXPECT_EQ(m_desktop.ZOrder(), (Order{hOwned, hOwner, hOther}));
}

// Activation passes over a disabled window: the owner of an open dialog.
TEST_P(SimSurprises, ActivationPassesOverADisabledOwner)
{
    WindowHandle hBelow = m_desktop.Create("Below", 4);
    WindowHandle hOwner = m_desktop.Create("Owner", 1);
    m_desktop.SetDisabled(hOwner, true);
    WindowHandle hActive = m_desktop.Create("Active", 1);
    m_desktop.ShowWindow(hActive, kSwHide);   // the dialog's own thread: activation moves on both
    EXPECT_EQ(m_desktop.GetActive(), hBelow);
}

// winefile under Wine: shown, it raises itself again a while later, after
// the show has returned, and not while it does not answer.
TEST_P(SimSurprises, AProgramRaisesItsWindowLateAfterItIsShown)
{
    SimWindowSpec spec;
    spec.strTitle = "Late";
    spec.thread = 2;
    spec.bVisible = false;
    spec.bRaisesLate = true;
    WindowHandle hLate = m_desktop.Create(spec);
    WindowHandle hOther = m_desktop.Create("Other", 3, false);
    m_desktop.ShowWindow(hLate, kSwShowNormal);
    m_desktop.ShowWindow(hOther, kSwShowNormal);
    ASSERT_EQ(m_desktop.ZOrder(), (Order{hOther, hLate}));
    m_desktop.Freeze(2);
    m_desktop.RunLateRaises();
    EXPECT_EQ(m_desktop.ZOrder(), (Order{hOther, hLate}));
    m_desktop.Thaw(2);
    m_desktop.RunLateRaises();
    EXPECT_EQ(m_desktop.ZOrder(), (Order{hLate, hOther}));
    EXPECT_EQ(m_desktop.GetActive(), hOther);   // raised, not activated
}

VELMORA_ON_BOTH_PLATFORMS(SimSurprises);

// With programs that raise themselves late and a dialog whose owner it
// disables, a press pair still gives the stacking and the front back.
TEST_P(SimSurprises, APressPairGivesBackTheStackingWithLateRaisersAndADialog)
{
    CreateDialogWindow();
    m_desktop.Create("Safe", 2);
    ASSERT_EQ(Scan(), 1);
    SimWindowSpec late;
    late.strTitle = "Late A";
    late.thread = 3;
    late.bRaisesLate = true;
    WindowHandle hLateA = m_desktop.Create(late);
    WindowHandle hOwner = m_desktop.Create("Owner", 4);
    late.strTitle = "Late B";
    late.thread = 5;
    WindowHandle hLateB = m_desktop.Create(late);
    SimWindowSpec dialog;
    dialog.strTitle = "Dialog";
    dialog.thread = 4;
    dialog.hOwner = hOwner;
    WindowHandle hDialogOwned = m_desktop.Create(dialog);
    m_desktop.SetDisabled(hOwner, true);
    m_desktop.BringToTop(hOwner);
    m_desktop.BringToFront(hDialogOwned);
    m_desktop.RunLateRaises();
    const Order vecBefore = {hDialogOwned, hOwner, hLateB, hLateA};
    auto fnAmongThem = [&] {
        Order vecOrder;
        for (WindowHandle hWnd : m_desktop.ZOrder())
            if (std::find(vecBefore.begin(), vecBefore.end(), hWnd) != vecBefore.end())
                vecOrder.push_back(hWnd);
        return vecOrder;
    };
    ASSERT_EQ(fnAmongThem(), vecBefore);

    Press();
    m_desktop.RunLateRaises();
    Press();
    m_desktop.RunLateRaises();
    EXPECT_EQ(fnAmongThem(), vecBefore);
    EXPECT_EQ(m_desktop.GetActive(), hDialogOwned);
}
