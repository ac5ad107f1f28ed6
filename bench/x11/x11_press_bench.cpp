// Velmora's press on X11 against the bare loops of the platform, over the
// same windows in the same run: N windows of 4 programs, hidden by a press
// and by a loop of XWithdrawWindow + XSync, shown by a press and by a loop of
// XMapWindow + XSync. The press does that and more: it reads every window in
// one pass, keeps each one's state on it, writes it back, restacks the shown
// windows and brings the top one to the front.
//
//   x11-run.sh --wm [NAME] | --no-wm x11_press_bench [ROUNDS [N...]]
//
// Prints a Markdown table, times in ms, each the median of ROUNDS (default
// 7), for N windows (default 10, 100 and 500). A press that leaves windows
// as they were gets no figure, says how many, and makes the exit code 1.

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "hiding/BossKey.h"
#include "tests/sim/SimWhitelist.h"
#include "x11/Atoms.h"
#include "x11/X11Desktop.h"
#include "x11/XcbRequests.h"

namespace {

const int kPrograms = 4;
// openbox takes its time over hundreds of windows mapped at once: it places
// each one against all the others.
const int kSettleSeconds = 300;
const std::vector<int> kSizes = {10, 100, 500};
const std::string kTitlePrefix = "程序 ";   // what the programs' windows are found by

class CBenchDesktop : public CX11Desktop
{
public:
    explicit CBenchDesktop(Display* pDisplay) : CX11Desktop(pDisplay) {}
    void ShowMessage(const char* pszText) override
    {
        std::fprintf(stderr, "x11_press_bench: unexpected message %s\n", pszText);
        std::exit(1);
    }
};

// The window manager's frames come and go while the bench looks at them.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

[[noreturn]] void Fail(const char* pszWhat)
{
    std::fprintf(stderr, "x11_press_bench: %s\n", pszWhat);
    std::exit(1);
}

// One program: its windows, mapped; then it waits on its connection as a
// program does, until it is killed.
[[noreturn]] void RunProgram(int nProgram, int nWindows, int fdReady)
{
    Display* pDisplay = ::XOpenDisplay(nullptr);
    if (!pDisplay)
        _exit(1);
    Atom netWmName = ::XInternAtom(pDisplay, "_NET_WM_NAME", False);
    Atom utf8 = ::XInternAtom(pDisplay, "UTF8_STRING", False);
    for (int i = 0; i < nWindows; ++i) {
        int x = (i * 7) % 900, y = (i * 11) % 700;
        Window wnd = ::XCreateSimpleWindow(pDisplay, DefaultRootWindow(pDisplay), x, y, 120, 60, 0, 0, 0);
        std::string strTitle = kTitlePrefix + std::to_string(nProgram) + " window " + std::to_string(i);
        ::XChangeProperty(pDisplay, wnd, netWmName, utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(strTitle.data()),
                          static_cast<int>(strTitle.size()));
        ::XChangeProperty(pDisplay, wnd, XA_WM_NAME, utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(strTitle.data()),
                          static_cast<int>(strTitle.size()));
        XSizeHints hints = {};
        hints.flags = USPosition;
        hints.x = x;
        hints.y = y;
        ::XSetWMNormalHints(pDisplay, wnd, &hints);
        ::XMapWindow(pDisplay, wnd);
    }
    ::XSync(pDisplay, False);
    char c = 1;
    if (::write(fdReady, &c, 1) != 1)
        _exit(1);
    for (;;) {
        XEvent event;
        ::XNextEvent(pDisplay, &event);
    }
}

// Someone redirects the maps of the root's children: a window manager, one
// that keeps to the EWMH or one that keeps to ICCCM alone (twm).
bool HasWindowManager(Display* pDisplay)
{
    XWindowAttributes attributes;
    return ::XGetWindowAttributes(pDisplay, DefaultRootWindow(pDisplay), &attributes) &&
        (attributes.all_event_masks & SubstructureRedirectMask);
}

// The programs' windows, top first, as the server has them.
std::vector<Window> ProgramWindows(Display* pDisplay)
{
    std::vector<Window> vecWindows;
    Window wndRoot = 0, wndParent = 0;
    Window* pChildren = nullptr;
    unsigned nChildren = 0;
    std::function<void(Window)> fnVisit = [&](Window wnd) {
        if (!::XQueryTree(pDisplay, wnd, &wndRoot, &wndParent, &pChildren, &nChildren))
            return;
        std::vector<Window> vecChildren(pChildren, pChildren + nChildren);
        if (pChildren)
            ::XFree(pChildren);
        for (std::size_t i = vecChildren.size(); i-- > 0;) {
            XTextProperty name = {};
            bool bOurs = false;
            if (::XGetWMName(pDisplay, vecChildren[i], &name) && name.value) {
                bOurs =
                    std::string(reinterpret_cast<const char*>(name.value), name.nitems).compare(0, kTitlePrefix.size(), kTitlePrefix) == 0;
                ::XFree(name.value);
            }
            if (bOurs)
                vecWindows.push_back(vecChildren[i]);
            else
                fnVisit(vecChildren[i]);   // a frame, which icewm names too
        }
    };
    fnVisit(DefaultRootWindow(pDisplay));
    return vecWindows;
}

// How many of the windows the window manager has taken on: their ICCCM
// WM_STATE is Normal, which every manager sets (twm lists no clients). It
// takes windows on and lets them go after the requests, in its own time.
std::size_t Managed(Display* pDisplay, const std::vector<Window>& vecWindows)
{
    xcb_connection_t* pConnection = ::XGetXCBConnection(pDisplay);
    xcb_atom_t wmState = static_cast<xcb_atom_t>(::XInternAtom(pDisplay, "WM_STATE", False));
    std::vector<xcb_get_property_cookie_t> vecCookies;
    for (Window wnd : vecWindows)
        vecCookies.push_back(AskProperty(pConnection, static_cast<xcb_window_t>(wnd), wmState, XCB_ATOM_ANY, 1));
    std::size_t nManaged = 0;
    for (xcb_get_property_cookie_t cookie : vecCookies) {
        std::vector<std::uint32_t> vecState;
        ReadValues(pConnection, cookie, vecState);
        nManaged += !vecState.empty() && vecState[0] == NormalState;
    }
    return nManaged;
}

// Whether the root's property holds the atom (a list of atoms or windows).
bool RootListHas(Display* pDisplay, const char* pszList, Atom type, unsigned long nWanted)
{
    Atom actual = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    ::XGetWindowProperty(pDisplay, DefaultRootWindow(pDisplay), ::XInternAtom(pDisplay, pszList, False), 0, 1 << 16, False, type, &actual,
                         &nFormat, &nItems, &nAfter, &pData);
    bool bHas = false;
    if (pData) {
        const unsigned long* pItems = reinterpret_cast<const unsigned long*>(pData);
        bHas = std::find(pItems, pItems + nItems, nWanted) != pItems + nItems;
        ::XFree(pData);
    }
    return bHas;
}

void WaitUntil(const std::function<bool()>& fnCondition, const char* pszWhat)
{
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSettleSeconds);
    while (!fnCondition()) {
        if (std::chrono::steady_clock::now() > deadline)
            Fail(pszWhat);
        ::usleep(1000);
    }
}

// The window manager handles its events in order: once it has taken on a
// window mapped now (set WM_STATE on it, as every ICCCM manager does) and
// let it go again, it has done with everything before. (fluxbox does not
// answer a _NET_REQUEST_FRAME_EXTENTS for a window not mapped, i3 does not
// offer it.)
void WaitForWindowManager(Display* pDisplay)
{
    Window wndProbe = ::XCreateSimpleWindow(pDisplay, DefaultRootWindow(pDisplay), 0, 0, 10, 10, 0, 0, 0);
    ::XMapWindow(pDisplay, wndProbe);
    ::XSync(pDisplay, False);
    WaitUntil([&] { return Managed(pDisplay, {wndProbe}) == 1; }, "the window manager did not take a window on");
    ::XDestroyWindow(pDisplay, wndProbe);
    ::XSync(pDisplay, False);
    // Off the client list, where the manager keeps one (twm does not).
    WaitUntil([&] { return !RootListHas(pDisplay, "_NET_CLIENT_LIST", XA_WINDOW, wndProbe); },
              "the window manager did not let a window go");
}

// Between two measures, the window manager gets to the end of what the
// first set off, so that it does not weigh on the second.
void Settle(Display* pDisplay, bool bManaged, const std::vector<Window>& vecWindows, bool bShown)
{
    if (!bManaged)
        return;
    std::size_t nWanted = bShown ? vecWindows.size() : 0;
    WaitUntil([&] { return Managed(pDisplay, vecWindows) == nWanted; }, "the window manager did not settle");
    WaitForWindowManager(pDisplay);
}

// The windows that are not mapped (bMapped) or not unmapped.
std::vector<Window> Others(Display* pDisplay, const std::vector<Window>& vecWindows, bool bMapped)
{
    std::vector<Window> vecOthers;
    for (Window wnd : vecWindows) {
        XWindowAttributes attributes;
        if (!::XGetWindowAttributes(pDisplay, wnd, &attributes) || (attributes.map_state != IsUnmapped) != bMapped)
            vecOthers.push_back(wnd);
    }
    return vecOthers;
}

// A press that left windows as they were times nothing worth a figure:
// what it left instead, or "" when it did all. Each window left is named on
// stderr with where it is, for the fault to be found.
std::string Missed(Display* pDisplay, const std::vector<Window>& vecWindows, bool bMapped)
{
    std::vector<Window> vecOthers = Others(pDisplay, vecWindows, bMapped);
    if (vecOthers.empty())
        return "";
    xcb_connection_t* pConnection = ::XGetXCBConnection(pDisplay);
    xcb_atom_t wmState = static_cast<xcb_atom_t>(::XInternAtom(pDisplay, "WM_STATE", False));
    xcb_atom_t hidden = static_cast<xcb_atom_t>(::XInternAtom(pDisplay, kHiddenPropertyName, False));
    for (Window wnd : vecOthers) {
        XTextProperty name = {};
        std::string strTitle;
        if (::XGetWMName(pDisplay, wnd, &name) && name.value) {
            strTitle.assign(reinterpret_cast<const char*>(name.value), name.nitems);
            ::XFree(name.value);
        }
        std::vector<std::uint32_t> vecState;
        ReadValues(pConnection, AskProperty(pConnection, static_cast<xcb_window_t>(wnd), wmState, XCB_ATOM_ANY, 1), vecState);
        std::vector<std::uint32_t> vecRecord;
        ReadValues(pConnection, AskProperty(pConnection, static_cast<xcb_window_t>(wnd), hidden, XCB_ATOM_CARDINAL), vecRecord);
        Window wndRoot = 0, wndParent = 0;
        Window* pChildren = nullptr;
        unsigned nChildren = 0;
        if (::XQueryTree(pDisplay, wnd, &wndRoot, &wndParent, &pChildren, &nChildren) && pChildren)
            ::XFree(pChildren);
        std::fprintf(stderr, "x11_press_bench: left %s: 0x%lx \"%s\", WM_STATE %s, parent 0x%lx%s, %s\n", bMapped ? "hidden" : "on screen",
                     wnd, strTitle.c_str(), vecState.empty() ? "none" : std::to_string(vecState[0]).c_str(), wndParent,
                     wndParent == wndRoot ? " (the root)" : "", vecRecord.empty() ? "no record of Velmora's" : "with Velmora's record");
    }
    return "a press left " + std::to_string(vecOthers.size()) + " of " + std::to_string(vecWindows.size()) + " windows " +
        (bMapped ? "hidden" : "on screen");
}

double Ms(const std::function<void()>& fnWork)
{
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    fnWork();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> vecValues)
{
    std::sort(vecValues.begin(), vecValues.end());
    return vecValues[vecValues.size() / 2];
}

}   // namespace

int main(int argc, char** argv)
{
    int nRounds = argc > 1 ? std::atoi(argv[1]) : 7;
    if (nRounds < 1)
        Fail("ROUNDS must be at least 1");
    std::vector<int> vecSizes;
    for (int i = 2; i < argc; ++i)
        vecSizes.push_back(std::atoi(argv[i]));
    if (vecSizes.empty())
        vecSizes = kSizes;
    if (std::find_if(vecSizes.begin(), vecSizes.end(), [](int n) { return n < 1; }) != vecSizes.end())
        Fail("N must be at least 1");
    ::signal(SIGPIPE, SIG_IGN);
    ::XSetErrorHandler(IgnoreErrors);

    bool bFailed = false;
    std::printf("| windows | press hides | bare withdraw loop | ratio | press shows | bare map loop | ratio |\n");
    std::printf("|--:|--:|--:|--:|--:|--:|--:|\n");
    for (int nWindows : vecSizes) {
        int fds[2];
        if (::pipe(fds) != 0)
            Fail("pipe");
        std::fflush(stdout);
        std::vector<pid_t> vecPrograms;
        for (int p = 0; p < kPrograms; ++p) {
            pid_t pid = ::fork();
            if (pid == 0)
                RunProgram(p, nWindows / kPrograms + (p < nWindows % kPrograms), fds[1]);
            vecPrograms.push_back(pid);
        }
        for (int p = 0; p < kPrograms; ++p) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1)
                Fail("a program did not start");
        }
        ::close(fds[0]);
        ::close(fds[1]);

        Display* pDisplay = ::XOpenDisplay(nullptr);
        if (!pDisplay)
            Fail("no X display: run through x11-run.sh");
        bool bManaged = HasWindowManager(pDisplay);
        Window wndDialog = ::XCreateSimpleWindow(pDisplay, DefaultRootWindow(pDisplay), 0, 0, 100, 50, 0, 0, 0);
        ::XStoreName(pDisplay, wndDialog, "Velmora");
        ::XMapRaised(pDisplay, wndDialog);
        ::XSync(pDisplay, False);
        std::vector<Window> vecWindows;
        std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSettleSeconds);
        do {
            vecWindows = ProgramWindows(pDisplay);
            if (std::chrono::steady_clock::now() > deadline)
                Fail("the programs' windows did not come up");
        } while (vecWindows.size() != static_cast<std::size_t>(nWindows));
        Settle(pDisplay, bManaged, vecWindows, true);

        CBenchDesktop desktop(pDisplay);
        CSimWhitelist whitelist;
        whitelist.InsertAtFront("no window has this title");
        CBossKey bossKey;
        std::vector<double> vecPressHide, vecPressShow, vecBareHide, vecBareShow;
        std::string strMissed;
        for (int r = 0; r < nRounds && strMissed.empty(); ++r) {
            // On top, as the real dialog is when the key is pressed: a
            // window manager raises it in its own time.
            ::XRaiseWindow(pDisplay, wndDialog);
            ::XSync(pDisplay, False);
            if (bManaged)
                WaitForWindowManager(pDisplay);
            vecPressHide.push_back(Ms([&] { bossKey.OnHotKey(desktop, whitelist, wndDialog); }));
            if (!(strMissed = Missed(pDisplay, vecWindows, false)).empty())
                break;
            Settle(pDisplay, bManaged, vecWindows, false);
            vecPressShow.push_back(Ms([&] { bossKey.OnHotKey(desktop, whitelist, wndDialog); }));
            // The rest of the show, once the window manager has taken the
            // windows on, as the dialog's event loop carries it out.
            while (desktop.ContinueShowing())
                ::usleep(1000);
            Settle(pDisplay, bManaged, vecWindows, true);   // a window manager maps them when it gets to it
            if (!(strMissed = Missed(pDisplay, vecWindows, true)).empty())
                break;

            std::vector<Window> vecOrder = ProgramWindows(pDisplay);   // as the press would go: bottom up
            std::reverse(vecOrder.begin(), vecOrder.end());
            vecBareHide.push_back(Ms([&] {
                for (Window wnd : vecOrder) {
                    ::XWithdrawWindow(pDisplay, wnd, DefaultScreen(pDisplay));
                    ::XSync(pDisplay, False);
                }
            }));
            Settle(pDisplay, bManaged, vecWindows, false);
            vecBareShow.push_back(Ms([&] {
                for (Window wnd : vecOrder) {
                    ::XMapWindow(pDisplay, wnd);
                    ::XSync(pDisplay, False);
                }
            }));
            Settle(pDisplay, bManaged, vecWindows, true);
        }
        if (!strMissed.empty()) {
            std::printf("| %d | %s in round %zu: no figure | | | | | |\n", nWindows, strMissed.c_str(), vecPressHide.size());
            bFailed = true;
        } else {
            double dPressHide = Median(vecPressHide), dBareHide = Median(vecBareHide);
            double dPressShow = Median(vecPressShow), dBareShow = Median(vecBareShow);
            std::printf("| %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", nWindows, dPressHide, dBareHide, dPressHide / dBareHide,
                        dPressShow, dBareShow, dPressShow / dBareShow);
        }
        std::fflush(stdout);

        // The next size's programs and dialog may get the ids of these: the
        // server hands a client's id range on to the next one to connect.
        // The window manager is done with these windows first, else what it
        // does to a window gone lands on a new one with its id (metacity
        // then takes that one on and lets it go, again and again).
        ::XDestroyWindow(pDisplay, wndDialog);
        for (pid_t pid : vecPrograms) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        std::vector<xcb_window_t> vecXWindows(vecWindows.begin(), vecWindows.end());
        WaitUntil([&] { return LiveWindows(::XGetXCBConnection(pDisplay), vecXWindows).empty(); }, "the programs' windows did not go");
        if (bManaged)
            WaitForWindowManager(pDisplay);
        ::XCloseDisplay(pDisplay);
    }
    return bFailed ? 1 : 0;
}
