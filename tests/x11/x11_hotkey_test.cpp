// The boss key on X11: Alt+Q grabbed on the root for every CapsLock and
// NumLock state, typed through XTEST as the user would; a grab held by
// another client is the hotkey conflict.

#include "X11DesktopTest.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>

namespace {

const int kNoEvent = -2;

class X11HotKeyTest : public X11DesktopTest
{
protected:
    bool Register(CX11Desktop& desktop) { return desktop.RegisterHotKey(Root(), kBossKeyId, kBossKeyModifiers, kBossKeyVirtKey); }

    // Keys typed by "the user", through another client.
    void Key(KeySym keySym, bool bDown)
    {
        Display* pDisplay = m_program.GetDisplay();
        ::XTestFakeKeyEvent(pDisplay, ::XKeysymToKeycode(pDisplay, keySym), bDown, CurrentTime);
        ::XSync(pDisplay, False);
    }
    void Tap(KeySym keySym)
    {
        Key(keySym, true);
        Key(keySym, false);
    }
    void TypeAlt(KeySym keySym, bool bShift = false)
    {
        Key(XK_Alt_L, true);
        if (bShift)
            Key(XK_Shift_L, true);
        Tap(keySym);
        if (bShift)
            Key(XK_Shift_L, false);
        Key(XK_Alt_L, false);
    }

    // The next key event of the application's connection, within a deadline.
    bool NextKeyEvent(XEvent& event)
    {
        Display* pDisplay = *m_app;
        std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            while (::XPending(pDisplay)) {
                ::XNextEvent(pDisplay, &event);
                if (event.type == KeyPress || event.type == KeyRelease)
                    return true;
            }
            pollfd fd = {ConnectionNumber(pDisplay), POLLIN, 0};
            ::poll(&fd, 1, 100);
        }
        return false;
    }

    // The next press's hotkey id, its release passed over.
    int NextPressId(unsigned& nState)
    {
        XEvent event;
        while (NextKeyEvent(event)) {
            int nId = m_desktop.GetHotKeyId(event);
            if (event.type == KeyPress) {
                nState = event.xkey.state;
                return nId;
            }
            EXPECT_EQ(nId, -1) << "a release is no press";
        }
        return kNoEvent;
    }
};

TEST_F(X11HotKeyTest, AltQComesWhateverTheLocks)
{
    ASSERT_TRUE(Register(m_desktop));
    unsigned nNumLock = ReadNumLockMask(*m_app);
    ASSERT_NE(nNumLock, 0u);
    struct
    {
        bool bCaps, bNum;
    } locks[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& lock : locks) {
        SCOPED_TRACE(testing::Message() << "CapsLock " << lock.bCaps << " NumLock " << lock.bNum);
        if (lock.bCaps)
            Tap(XK_Caps_Lock);
        if (lock.bNum)
            Tap(XK_Num_Lock);
        // Alt+Shift+Q is no boss key: it goes to the focused window, and the
        // Alt+Q typed after it is the first key to reach the application.
        TypeAlt(XK_q, true);
        TypeAlt(XK_q);
        unsigned nState = 0;
        EXPECT_EQ(NextPressId(nState), kBossKeyId);
        EXPECT_EQ((nState & LockMask) != 0, lock.bCaps);   // the lock was really on
        EXPECT_EQ((nState & nNumLock) != 0, lock.bNum);
        EXPECT_EQ(nState & ShiftMask, 0u);
        if (lock.bCaps)
            Tap(XK_Caps_Lock);
        if (lock.bNum)
            Tap(XK_Num_Lock);
    }
}

TEST_F(X11HotKeyTest, GrabOfAnotherClientIsAConflict)
{
    CConnection other;
    CTestDesktop otherDesktop(*other);
    ASSERT_TRUE(Register(otherDesktop));

    // The refusal comes back on the desktop's own request: no X error
    // reaches the application's handler.
    EXPECT_FALSE(Register(m_desktop));
    EXPECT_EQ(m_failOnXErrors.Count(), 0);

    // The typed key goes to the holder, and ours knows it for none of its own.
    TypeAlt(XK_q);
    XEvent event = {};
    ::XSync(*other, False);
    ASSERT_TRUE(m_session.WaitFor([&] { return ::XCheckTypedEvent(*other, KeyPress, &event); }));
    EXPECT_EQ(otherDesktop.GetHotKeyId(event), kBossKeyId);
    EXPECT_EQ(m_desktop.GetHotKeyId(event), -1);
}

// A conflict on one lock state alone: the grabs that did succeed are given
// back, so that the key is free once the other client lets it go.
TEST_F(X11HotKeyTest, RefusedRegistrationKeepsNoGrab)
{
    {
        CConnection other;
        Display* pOther = *other;
        ::XGrabKey(pOther, ::XKeysymToKeycode(pOther, XK_q), Mod1Mask | ReadNumLockMask(*m_app), DefaultRootWindow(pOther), False,
                   GrabModeAsync, GrabModeAsync);
        ::XSync(pOther, False);
        EXPECT_FALSE(Register(m_desktop));
    }
    CConnection third;
    CTestDesktop thirdDesktop(*third);
    EXPECT_TRUE(Register(thirdDesktop));
}

}   // namespace
