// The boss key on X11: Alt+Q grabbed on the root for every CapsLock, NumLock
// and ScrollLock state, typed through XTEST as the user would, before and
// after xmodmap and setxkbmap move the keys; a grab held by another client
// is the hotkey conflict.

#include "X11DesktopTest.h"

#include <X11/Xlib-xcb.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include <chrono>
#include <string>
#include <vector>

#include "x11/KeyboardMap.h"

namespace {

const int kNoEvent = -2;

class X11HotKeyTest : public X11DesktopTest
{
protected:
    // The server's keyboard is the whole display's: what a test changed of
    // it is put back, ScrollLock on no modifier, as Xvfb starts.
    void TearDown() override
    {
        for (auto it = m_vecUndo.rbegin(); it != m_vecUndo.rend(); ++it)
            EXPECT_EQ(RunCommand(*it), 0);
        EXPECT_EQ(RunCommand({"xmodmap", "-e", "clear mod3"}), 0);
    }

    bool Register(CX11Desktop& desktop) { return desktop.RegisterHotKey(Root(), kBossKeyId, kBossKeyModifiers, kBossKeyVirtKey); }

    // Changes the keyboard as the user would, with xmodmap or setxkbmap,
    // then hands the desktop every event its connection got meanwhile: the
    // command has ended, so the server sent them before the sync's reply.
    void ChangeKeyboard(const std::vector<std::vector<std::string>>& vecCommands)
    {
        for (const std::vector<std::string>& vecCommand : vecCommands)
            ASSERT_EQ(RunCommand(vecCommand), 0) << vecCommand.back();
        ::XSync(*m_app, False);
        while (::XPending(*m_app)) {
            XEvent event;
            ::XNextEvent(*m_app, &event);
            m_nMappingEvents += m_desktop.OnMappingEvent(event);
        }
    }

    unsigned ModifierMask(KeySym keySym) { return CKeyboardMap(::XGetXCBConnection(*m_app)).ModifierMask(keySym); }

    // Keys typed by "the user", through another client.
    void Key(KeySym keySym, bool bDown)
    {
        Display* pDisplay = m_program.GetDisplay();
        KeyCode keyCode = CKeyboardMap(::XGetXCBConnection(pDisplay)).KeyCode(static_cast<std::uint32_t>(keySym));
        ASSERT_NE(keyCode, 0) << ::XKeysymToString(keySym);
        ::XTestFakeKeyEvent(pDisplay, keyCode, bDown, CurrentTime);
        ::XSync(pDisplay, False);
    }
    void Tap(KeySym keySym)
    {
        Key(keySym, true);
        Key(keySym, false);
    }
    void TypeAlt(KeySym keySym, bool bShift = false, KeySym alt = XK_Alt_L)
    {
        Key(alt, true);
        if (bShift)
            Key(XK_Shift_L, true);
        Tap(keySym);
        if (bShift)
            Key(XK_Shift_L, false);
        Key(alt, false);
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

    std::vector<std::vector<std::string>> m_vecUndo;
    int m_nMappingEvents = 0;
};

TEST_F(X11HotKeyTest, AltQComesWhateverTheLocks)
{
    // ScrollLock sets a modifier only where the keyboard gives it one.
    ChangeKeyboard({{"xmodmap", "-e", "add mod3 = Scroll_Lock"}});
    ASSERT_TRUE(Register(m_desktop));
    const KeySym kLocks[] = {XK_Caps_Lock, XK_Num_Lock, XK_Scroll_Lock};
    unsigned nMasks[3] = {LockMask, ModifierMask(XK_Num_Lock), ModifierMask(XK_Scroll_Lock)};
    ASSERT_NE(nMasks[1], 0u);
    ASSERT_NE(nMasks[2], 0u);
    for (unsigned nOn = 0; nOn < 8; ++nOn) {
        SCOPED_TRACE(testing::Message() << "CapsLock " << (nOn & 1) << " NumLock " << !!(nOn & 2) << " ScrollLock " << !!(nOn & 4));
        for (int i = 0; i < 3; ++i) {
            if (nOn & (1u << i))
                Tap(kLocks[i]);
        }
        // Alt+Shift+Q is no boss key: it goes to the focused window, and the
        // Alt+Q typed after it is the first key to reach the application.
        TypeAlt(XK_q, true);
        TypeAlt(XK_q);
        unsigned nState = 0;
        EXPECT_EQ(NextPressId(nState), kBossKeyId);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ((nState & nMasks[i]) != 0, (nOn & (1u << i)) != 0) << "the lock was really on, or off: " << i;
        EXPECT_EQ(nState & ShiftMask, 0u);
        for (int i = 0; i < 3; ++i) {
            if (nOn & (1u << i))
                Tap(kLocks[i]);
        }
    }
}

// The key and the modifiers moved after the grab: Alt+Q still comes, on its
// new keycode or modifier bit, and the old grab is given back, so that what
// it caught now goes to the focused window: typed first, it never reaches
// the application, and the Alt+Q after it is the first key that does.
struct CMappingCase
{
    const char* pszName;
    std::vector<std::vector<std::string>> vecChange, vecUndo;
    KeySym staleAlt, staleKey;   // the old grab's chord, typed as it is now; NoSymbol: none
    KeySym lock;                 // typed on before Alt+Q; NoSymbol: none
};

const CMappingCase kMappingCases[] = {
    {"QOnAnotherKeycode",
     {{"xmodmap", "-e", "keycode 24 = w W", "-e", "keycode 25 = q Q"}},
     {{"xmodmap", "-e", "keycode 24 = q Q", "-e", "keycode 25 = w W"}},
     XK_Alt_L,
     XK_w,
     NoSymbol},
    {"AltOnMod3",
     {{"xmodmap", "-e", "remove mod1 = Alt_L Alt_R", "-e", "add mod3 = Alt_L Alt_R"}},
     {{"xmodmap", "-e", "remove mod3 = Alt_L Alt_R", "-e", "add mod1 = Alt_L Alt_R"}},
     XK_Meta_L,
     XK_q,
     NoSymbol},
    {"ScrollLockMadeAModifier", {{"xmodmap", "-e", "add mod3 = Scroll_Lock"}}, {}, NoSymbol, NoSymbol, XK_Scroll_Lock},
    {"NewLayoutBySetxkbmap", {{"setxkbmap", "fr"}}, {{"setxkbmap", "us"}}, XK_Alt_L, XK_a, NoSymbol},
};

class X11HotKeyMapping : public X11HotKeyTest, public testing::WithParamInterface<CMappingCase>
{
};

TEST_P(X11HotKeyMapping, AltQStillComesAndTheOldGrabIsGone)
{
    const CMappingCase& c = GetParam();
    ASSERT_TRUE(Register(m_desktop));
    KeyCode oldQ = CKeyboardMap(::XGetXCBConnection(*m_app)).KeyCode(XK_q);
    m_vecUndo = c.vecUndo;
    ChangeKeyboard(c.vecChange);
    EXPECT_GT(m_nMappingEvents, 0);
    if (c.lock != NoSymbol)
        Tap(c.lock);
    if (c.staleAlt != NoSymbol)
        TypeAlt(c.staleKey, false, c.staleAlt);
    TypeAlt(XK_q);
    XEvent event;
    ASSERT_TRUE(NextKeyEvent(event));
    EXPECT_EQ(event.type, KeyPress);
    EXPECT_EQ(m_desktop.GetHotKeyId(event), kBossKeyId) << "keycode " << event.xkey.keycode << " state " << event.xkey.state;
    EXPECT_EQ(event.xkey.keycode, CKeyboardMap(::XGetXCBConnection(*m_app)).KeyCode(XK_q)) << "was " << unsigned(oldQ);
    if (c.lock != NoSymbol) {
        EXPECT_NE(event.xkey.state & ModifierMask(c.lock), 0u) << "the lock was on";
        Tap(c.lock);
    }
}

INSTANTIATE_TEST_SUITE_P(X11, X11HotKeyMapping, testing::ValuesIn(kMappingCases),
                         [](const testing::TestParamInfo<CMappingCase>& param) { return std::string(param.param.pszName); });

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
        ::XGrabKey(pOther, ::XKeysymToKeycode(pOther, XK_q), Mod1Mask | ModifierMask(XK_Num_Lock), DefaultRootWindow(pOther), False,
                   GrabModeAsync, GrabModeAsync);
        ::XSync(pOther, False);
        EXPECT_FALSE(Register(m_desktop));
    }
    CConnection third;
    CTestDesktop thirdDesktop(*third);
    EXPECT_TRUE(Register(thirdDesktop));
}

}   // namespace
