// Generated scenarios on the simulated desktop: windows come and go (their
// handles handed out again to other programs), change titles, visibility and
// places, programs hide and show their own windows, freeze and thaw, others
// act in the middle of a pass, and after every scan and press the hiding
// logic must have done exactly what the rules ask; above all, no press makes
// visible a window that no press hid. A failing scenario is printed with its
// seed, then cut down to the fewest steps that still fail.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HidingTest.h"
#include "hiding/Scan.h"
#include "hiding/Texts.h"

namespace {

// Titles drawn for windows: duplicates, case-only differences, GBK text, trail
// bytes that are letters, the dialog's caption, empty and long ones.
const std::vector<std::string>& TitlePool()
{
    static const std::vector<std::string> s_vecPool = [] {
        std::vector<std::string> vecPool = {
            "",         "Mail",     "MAIL",    "mail", "Notepad", "记事本", "记事本 - README.TXT", "记事本 - readme.txt",
            "\x81\x41", "\x81\x61", "Velmora", "文档"};
        vecPool.push_back(std::string(300, 'L') + " end");
        std::string strLongGbk;
        for (int i = 0; i < 60; ++i)
            strLongGbk += "长标题";
        vecPool.push_back(strLongGbk);
        return vecPool;
    }();
    return s_vecPool;
}

const char kDialogCaption[] = "Velmora";
const ThreadId kLastThread = 6;   // threads 1 (the dialog's) to 6

// The simulated desktop with the core's pass recorded: where it started and
// which window each step went from and was given.
class CRecordingDesktop : public CSimDesktop
{
public:
    explicit CRecordingDesktop(SimPlatform platform) : CSimDesktop(platform) {}

    // Each list of the Z-order starts with GetTopWindow; its later passes
    // start with GetTopWindowAgain.
    WindowHandle GetTopWindow(WindowHandle hParent) override
    {
        m_vecListings.push_back(CListing{{}, {}, ZOrder(), Flips().size()});
        return GetTopWindowAgain(hParent);
    }

    WindowHandle GetTopWindowAgain(WindowHandle hParent) override
    {
        WindowHandle hTop = CSimDesktop::GetTopWindow(hParent);
        m_vecListings.back().vecTops.push_back(hTop);
        return hTop;
    }

    WindowHandle GetWindowBelow(WindowHandle hWnd) override
    {
        WindowHandle hBelow = CSimDesktop::GetWindowBelow(hWnd);
        m_vecListings.back().vecSteps.push_back(std::make_pair(hWnd, hBelow));
        return hBelow;
    }

    bool IsThreadAnswering(WindowHandle hWnd) override
    {
        m_vecQuestions.push_back(CQuestion{GetWindowThreadId(hWnd), Flips().size()});
        return CSimDesktop::IsThreadAnswering(hWnd);
    }

    void StackWindows(const std::vector<WindowHandle>& vecTopFirst) override
    {
        m_vecStacks.push_back(CStack{vecTopFirst, Flips().size()});
        CSimDesktop::StackWindows(vecTopFirst);
    }

    void BringToFront(WindowHandle hWnd) override
    {
        m_vecFronts.push_back(hWnd);
        CSimDesktop::BringToFront(hWnd);
    }

    void ClearRecord()
    {
        m_vecListings.clear();
        m_vecQuestions.clear();
        m_vecStacks.clear();
        m_vecFronts.clear();
    }

    struct CQuestion
    {
        ThreadId thread;
        std::size_t nFlipsBefore;
    };
    struct CStack
    {
        std::vector<WindowHandle> vecTopFirst;
        std::size_t nFlipsBefore;
    };

    struct CListing
    {
        std::vector<WindowHandle> vecTops;
        std::vector<std::pair<WindowHandle, WindowHandle>> vecSteps;   // from, given
        std::vector<WindowHandle> vecOrderAtStart;
        std::size_t nFlipsAtStart;
    };
    std::vector<CListing> m_vecListings;
    std::vector<CQuestion> m_vecQuestions;
    std::vector<CStack> m_vecStacks;
    std::vector<WindowHandle> m_vecFronts;
};

enum class StepKind
{
    Dialog,
    Create,
    Destroy,
    Retitle,
    SetVisible,
    Minimise,
    Raise,
    Freeze,
    Thaw,
    Settle,
    Scan,
    Press,
    DoublePress,
    PressInBox,
    Restart
};

struct PropertyStep
{
    StepKind kind = StepKind::Press;
    int nWindow = 0;          // windows are numbered by creation; the dialog is 0
    std::size_t nTitle = 0;   // into TitlePool()
    ThreadId thread = 2;
    bool bVisible = true;       // Create, SetVisible
    bool bTopmost = false;      // Create, Dialog
    bool bRaisesLate = false;   // Create
    int nOwner = -1;            // Create: a dialog owned by this window, which it disables
    int nReuse = -1;            // Create: the handle of this closed window, for another thread
    bool bHotKeyHeld = false;   // Dialog: another program holds Alt+Q
    bool bOthersAct = false;    // Scan, Press: draw actions of others during the pass
    int nAtPassStep = 0;        // an action of others: before which step of the pass
    int nNested = 0;            // PressInBox: presses made while the box is open
    std::vector<PropertyStep> vecDuringPass;
};

std::string Quote(const std::string& strText)
{
    std::string strOut = "'";
    std::size_t nShown = strText.size() > 24 ? 12 : strText.size();
    for (std::size_t i = 0; i < nShown; ++i) {
        unsigned char ch = static_cast<unsigned char>(strText[i]);
        if (ch >= 0x20 && ch < 0x7F && ch != '\\') {
            strOut += static_cast<char>(ch);
        } else {
            char szHex[8];
            std::snprintf(szHex, sizeof szHex, "\\x%02X", ch);
            strOut += szHex;
        }
    }
    if (nShown < strText.size())
        strOut += "...(" + std::to_string(strText.size()) + " bytes)";
    return strOut + "'";
}

std::string Describe(const PropertyStep& step)
{
    std::string strWnd = "#" + std::to_string(step.nWindow);
    std::string strOut;
    switch (step.kind) {
    case StepKind::Dialog:
        strOut = std::string("dialog #0") + (step.bTopmost ? " topmost" : "") + (step.bHotKeyHeld ? " alt+q-held" : "");
        break;
    case StepKind::Create:
        strOut = "new " + strWnd + " t" + std::to_string(step.thread) + " " + Quote(TitlePool()[step.nTitle]) +
            (step.bVisible ? "" : " hidden") + (step.bTopmost ? " topmost" : "") + (step.bRaisesLate ? " raises-late" : "") +
            (step.nOwner >= 0 ? " owned-by #" + std::to_string(step.nOwner) : "") +
            (step.nReuse >= 0 ? " reusing #" + std::to_string(step.nReuse) : "");
        break;
    case StepKind::Destroy:
        strOut = "close " + strWnd;
        break;
    case StepKind::Retitle:
        strOut = "title " + strWnd + " " + Quote(TitlePool()[step.nTitle]);
        break;
    case StepKind::SetVisible:
        strOut = (step.bVisible ? "own-show " : "own-hide ") + strWnd;
        break;
    case StepKind::Minimise:
        strOut = "min " + strWnd;
        break;
    case StepKind::Raise:
        strOut = "raise " + strWnd;
        break;
    case StepKind::Freeze:
        strOut = "freeze t" + std::to_string(step.thread);
        break;
    case StepKind::Thaw:
        strOut = "thaw t" + std::to_string(step.thread);
        break;
    case StepKind::Settle:
        strOut = "time passes";
        break;
    case StepKind::Scan:
        strOut = "scan";
        break;
    case StepKind::Press:
        strOut = "press";
        break;
    case StepKind::DoublePress:
        strOut = "press+press";
        break;
    case StepKind::PressInBox:
        strOut = "press(+" + std::to_string(step.nNested) + " in box)";
        break;
    case StepKind::Restart:
        strOut = "Velmora ends uncleanly and starts again";
        break;
    }
    if (!step.vecDuringPass.empty()) {
        strOut += " {";
        for (std::size_t i = 0; i < step.vecDuringPass.size(); ++i)
            strOut += (i ? "; @" : "@") + std::to_string(step.vecDuringPass[i].nAtPassStep) + " " + Describe(step.vecDuringPass[i]);
        strOut += "}";
    }
    return strOut;
}

std::string Describe(const std::vector<PropertyStep>& vecSteps)
{
    std::string strOut;
    for (std::size_t i = 0; i < vecSteps.size(); ++i)
        strOut += (i ? "; " : "") + Describe(vecSteps[i]);
    return strOut;
}

class CPropertyRun;
bool DrawActionOfOthers(std::mt19937& rng, CPropertyRun& run, PropertyStep& action);

// One scenario on one desktop: carries steps out and checks after each.
class CPropertyRun
{
public:
    CPropertyRun(SimPlatform platform, std::mt19937* pRng) : m_desktop(platform), m_pRng(pRng) {}

    // False once a check has failed; Failure() then says which.
    bool Execute(PropertyStep& step)
    {
        switch (step.kind) {
        case StepKind::Dialog:
            return CreateDialogWindow(step);
        case StepKind::Create:
            CreateSimWindow(step);
            return true;
        case StepKind::Destroy:
            if (WindowHandle hWnd = Live(step.nWindow))
                CloseSimWindow(hWnd);
            return true;
        case StepKind::Retitle:
            if (WindowHandle hWnd = LiveAndAnswering(step.nWindow))
                m_desktop.SetTitle(hWnd, TitlePool()[step.nTitle]);
            return true;
        case StepKind::SetVisible:
            // A press cannot tell a program that has yet to carry out what
            // it was asked while frozen from one that did, changed the window
            // itself and froze again: such a window is flipped from what was
            // asked. Programs here leave those windows alone until a press
            // has flipped them while they answer.
            if (WindowHandle hWnd = LiveAndAnswering(step.nWindow)) {
                if (!m_setFlippedWhileFrozen.count(hWnd))
                    m_desktop.SetVisible(hWnd, step.bVisible);
            }
            return true;
        case StepKind::Minimise:
            if (WindowHandle hWnd = LiveAndAnswering(step.nWindow))
                m_desktop.Minimise(hWnd);
            return true;
        case StepKind::Raise:
            if (WindowHandle hWnd = Live(step.nWindow))
                m_desktop.BringToTop(hWnd);
            return true;
        case StepKind::Freeze:
            if (step.thread != CSimDesktop::kDialogThread) {
                m_setFrozen.insert(step.thread);
                m_desktop.Freeze(step.thread);
            }
            return true;
        case StepKind::Thaw:
            m_setFrozen.erase(step.thread);
            m_desktop.Thaw(step.thread);
            return true;
        case StepKind::Settle:
            m_desktop.RunLateRaises();
            return true;
        case StepKind::Scan:
            return Scan(step);
        case StepKind::Press: {
            WindowHandle hFront = 0;
            return Press(step, hFront);
        }
        case StepKind::DoublePress:
            return DoublePress(step);
        case StepKind::PressInBox:
            return PressInBox(step);
        case StepKind::Restart:
            return Restart();
        }
        return true;
    }

    // Every program catches up: each window then shows what it was last asked.
    bool Finish()
    {
        std::map<WindowHandle, bool> mapAsked = AskedVisibility();
        std::set<ThreadId> setFrozen = m_setFrozen;
        for (ThreadId thread : setFrozen)
            m_desktop.Thaw(thread);
        m_setFrozen.clear();
        for (const std::pair<const WindowHandle, bool>& entry : mapAsked) {
            if (!Check(m_desktop.IsVisible(entry.first) == entry.second,
                       [&] { return Name(entry.first) + " after every program caught up is not what it was asked"; }))
                return false;
        }
        return Check(m_desktop.BlockedCalls() == 0, [] { return std::string("a show command waited on a frozen program"); });
    }

    const std::string& Failure() const { return m_strFailure; }

    // For drawing steps.
    int NewWindowNumber() { return m_nNextWindow++; }
    bool IsFrozen(ThreadId thread) const { return m_setFrozen.count(thread) != 0; }
    bool IsWhitelistEmpty() { return m_whitelist.GetCount() == 0; }
    ThreadId ThreadOf(int nWindow) { return m_desktop.GetWindowThreadId(Live(nWindow)); }
    // Closed windows whose handles no window has taken since.
    std::vector<int> ClosedWindows() const
    {
        std::vector<int> vecClosed;
        for (const std::pair<const int, WindowHandle>& entry : m_mapWindows) {
            if (entry.first != 0 && !m_desktop.IsAlive(entry.second))
                vecClosed.push_back(entry.first);
        }
        return vecClosed;
    }
    std::vector<int> LiveWindows(bool bDialogToo, bool bAnsweringOnly)
    {
        std::vector<int> vecLive;
        for (const std::pair<const int, WindowHandle>& entry : m_mapWindows) {
            if ((entry.first == 0 && !bDialogToo) || !Live(entry.first))
                continue;
            if (bAnsweringOnly && IsFrozen(m_desktop.GetWindowThreadId(entry.second)))
                continue;
            vecLive.push_back(entry.first);
        }
        return vecLive;
    }

private:
    // What one pass of the core gave, as the desktop answered it.
    struct PassView
    {
        bool bMade = false;
        WindowHandle hTop = 0;
        std::vector<WindowHandle> vecListed;   // the last list: from the top, each once, in order of first sight
        std::vector<WindowHandle> vecRanked;   // the first list, which gives the places
        std::size_t nFlipsAtStart = 0;
    };

    template <typename F> bool Check(bool bHolds, F fnMessage)
    {
        if (!bHolds && m_strFailure.empty())
            m_strFailure = fnMessage();
        return bHolds;
    }

    std::string Name(WindowHandle hWnd) const
    {
        std::map<WindowHandle, int>::const_iterator it = m_mapNumbers.find(hWnd);
        return it == m_mapNumbers.end() ? "unknown window " + std::to_string(hWnd) : "#" + std::to_string(it->second);
    }

    // A number whose handle went to a newer window is closed.
    WindowHandle Live(int nWindow) const
    {
        std::map<int, WindowHandle>::const_iterator it = m_mapWindows.find(nWindow);
        if (it == m_mapWindows.end() || !m_desktop.IsAlive(it->second))
            return 0;
        return m_mapNumbers.at(it->second) == nWindow ? it->second : 0;
    }

    // A program that has stopped answering changes nothing of its own windows.
    WindowHandle LiveAndAnswering(int nWindow)
    {
        WindowHandle hWnd = Live(nWindow);
        return hWnd && nWindow != 0 && !IsFrozen(m_desktop.GetWindowThreadId(hWnd)) ? hWnd : 0;
    }

    bool CreateDialogWindow(const PropertyStep& step)
    {
        if (step.bHotKeyHeld)
            m_desktop.HoldHotKey(kModAlt, 0x51);
        m_bHotKeyHeld = step.bHotKeyHeld;
        SimWindowSpec spec;
        spec.strTitle = kDialogCaption;
        spec.thread = CSimDesktop::kDialogThread;
        spec.bTopmost = step.bTopmost;
        m_hDialog = m_desktop.Create(spec);
        Number(0, m_hDialog);
        std::vector<std::string> vecBoxes;
        if (step.bHotKeyHeld)
            vecBoxes.push_back(kTextHotkeyConflict);
        return Check(m_bossKey.OnCreate(m_desktop, m_hDialog, 0) == 0, [] { return std::string("creation refused"); }) &&
            Check(m_desktop.MessageBoxes() == vecBoxes, [] { return std::string("wrong boxes at creation"); }) &&
            Check(m_desktop.IsHotKeyHeldBy(m_hDialog, kModAlt, 0x51) == !step.bHotKeyHeld,
                  [] { return std::string("Alt+Q registration"); });
    }

    void CreateSimWindow(const PropertyStep& step)
    {
        if (IsFrozen(step.thread) || m_mapWindows.count(step.nWindow))
            return;
        SimWindowSpec spec;
        spec.strTitle = TitlePool()[step.nTitle];
        spec.thread = step.thread;
        spec.bVisible = step.bVisible;
        spec.bTopmost = step.bTopmost;
        spec.bRaisesLate = step.bRaisesLate;
        WindowHandle hOwner = step.nOwner >= 0 ? LiveAndAnswering(step.nOwner) : 0;
        if (hOwner && m_desktop.GetWindowThreadId(hOwner) == step.thread)
            spec.hOwner = hOwner;
        // Another program's window may get a closed window's handle; the
        // same program getting it back is out of reach on both systems.
        std::map<int, WindowHandle>::const_iterator itReuse = m_mapWindows.find(step.nReuse);
        if (itReuse != m_mapWindows.end() && !m_desktop.IsAlive(itReuse->second) && m_mapThreads[itReuse->second] != step.thread)
            spec.hReuse = itReuse->second;
        WindowHandle hWnd = m_desktop.Create(spec);
        m_mapThreads[hWnd] = step.thread;
        m_setFlippedWhileFrozen.erase(hWnd);
        m_setHiddenByPress.erase(hWnd);
        if (spec.hOwner)
            m_desktop.SetDisabled(spec.hOwner, true);
        Number(step.nWindow, hWnd);
        m_mapAskedAtPress[hWnd] = step.bVisible;   // made during a press: it starts from what it was made with
    }

    // A dialog that closes enables its owner again, as the dialog manager
    // does on Windows and Wine, once no other dialog of it is left.
    void CloseSimWindow(WindowHandle hWnd)
    {
        WindowHandle hOwner = m_desktop.GetOwner(hWnd);
        m_desktop.Destroy(hWnd);
        m_setHiddenByPress.erase(hWnd);
        if (!hOwner || !m_desktop.IsAlive(hOwner))
            return;
        for (const std::pair<const int, WindowHandle>& entry : m_mapWindows) {
            if (m_desktop.IsAlive(entry.second) && m_desktop.GetOwner(entry.second) == hOwner)
                return;
        }
        m_desktop.SetDisabled(hOwner, false);
    }

    void Number(int nWindow, WindowHandle hWnd)
    {
        m_mapWindows[nWindow] = hWnd;
        m_mapNumbers[hWnd] = nWindow;
        m_nNextWindow = std::max(m_nNextWindow, nWindow + 1);
    }

    std::map<WindowHandle, bool> AskedVisibility() const
    {
        std::map<WindowHandle, bool> mapAsked;
        for (WindowHandle hWnd : m_desktop.ZOrder())
            mapAsked[hWnd] = m_desktop.IsVisibleOnceCaughtUp(hWnd);
        return mapAsked;
    }

    bool IsWhitelisted(const std::string& strTitle)
    {
        std::map<std::string, bool>::iterator it = m_mapWhitelisted.find(strTitle);
        if (it == m_mapWhitelisted.end())
            it = m_mapWhitelisted.insert(std::make_pair(strTitle, m_whitelist.FindTitle(strTitle.c_str()) != -1)).first;
        return it->second;
    }

    // Runs fnRun with its lists of the Z-order watched: the order as each
    // starts, and the actions of others between its steps. Then checks that
    // each was one chain from the top down.
    bool RunPass(PropertyStep& step, const std::function<void()>& fnRun, PassView& view)
    {
        int nPassStep = 0;
        m_desktop.m_fnOnZOrderStep = [&] {
            PropertyStep action;
            if (m_pRng && step.bOthersAct && step.vecDuringPass.size() < 4 && DrawActionOfOthers(*m_pRng, *this, action)) {
                action.nAtPassStep = nPassStep;
                step.vecDuringPass.push_back(action);
            }
            std::vector<PropertyStep> vecActions = step.vecDuringPass;
            for (PropertyStep& actionNow : vecActions) {
                if (actionNow.nAtPassStep == nPassStep)
                    Execute(actionNow);
            }
            ++nPassStep;
        };
        m_desktop.ClearRecord();
        fnRun();
        m_desktop.m_fnOnZOrderStep = nullptr;

        const std::vector<CRecordingDesktop::CListing>& vecListings = m_desktop.m_vecListings;
        view.bMade = !vecListings.empty();
        if (!view.bMade)
            return true;
        for (std::size_t nList = 0; nList < vecListings.size(); ++nList) {
            std::vector<WindowHandle> vecListed;
            if (!CheckListing(step, vecListings[nList], vecListed))
                return false;
            if (nList == 0)
                view.vecRanked = vecListed;
            view.vecListed = vecListed;
            view.hTop = vecListings[nList].vecTops.front();
            view.nFlipsAtStart = vecListings[nList].nFlipsAtStart;
        }
        return true;
    }

    bool CheckListing(const PropertyStep& step, const CRecordingDesktop::CListing& listing, std::vector<WindowHandle>& vecListed)
    {
        const std::vector<WindowHandle>& vecTops = listing.vecTops;
        const std::vector<std::pair<WindowHandle, WindowHandle>>& vecSteps = listing.vecSteps;
        const std::vector<WindowHandle>& vecOrderAtStart = listing.vecOrderAtStart;
        WindowHandle hTop = vecTops.front();
        if (!Check(vecTops.size() <= static_cast<std::size_t>(kMaxZOrderPasses),
                   [&] { return std::to_string(vecTops.size()) + " passes in one list"; }) ||
            !Check(!vecOrderAtStart.empty() && hTop == vecOrderAtStart.front(),
                   [] { return std::string("the pass started from a window not on top"); }))
            return false;
        // Pass after pass, each a chain from the top down to the end; later
        // ones go on only while they find windows the earlier ones missed.
        std::set<WindowHandle> setSeen{hTop};
        vecListed.push_back(hTop);
        std::size_t nStep = 0;
        for (std::size_t nPass = 0; nPass < vecTops.size(); ++nPass) {
            std::size_t nListedBefore = vecListed.size();
            WindowHandle hFrom = vecTops[nPass];
            if (nPass > 0 && setSeen.insert(hFrom).second)
                vecListed.push_back(hFrom);
            while (hFrom) {
                if (!Check(nStep < vecSteps.size(),
                           [&] { return "pass " + std::to_string(nPass) + " stopped before the end of the order"; }) ||
                    !Check(vecSteps[nStep].first == hFrom,
                           [&] { return "step " + std::to_string(nStep) + " did not go on from the window just given"; }))
                    return false;
                hFrom = vecSteps[nStep++].second;
                if (hFrom && setSeen.insert(hFrom).second)
                    vecListed.push_back(hFrom);
            }
            bool bLast = nPass + 1 == vecTops.size();
            bool bFoundMissed = vecListed.size() > nListedBefore;
            if (!Check(nPass == 0 ? !bLast : bLast != bFoundMissed || (bLast && nPass + 1 == kMaxZOrderPasses),
                       [&] { return "pass " + std::to_string(nPass) + (bLast ? " ended the list too early" : " was one too many"); }))
                return false;
        }
        if (!Check(nStep == vecSteps.size(), [] { return std::string("steps after the last pass"); }))
            return false;
        if (step.vecDuringPass.empty())
            return Check(vecListed == vecOrderAtStart, [] { return std::string("the pass did not list the whole order"); });
        return true;
    }

    // The dialog and every window of its thread, wherever they stand.
    bool IsOwn(WindowHandle hWnd)
    {
        return m_hDialog && (hWnd == m_hDialog || m_desktop.GetWindowThreadId(hWnd) == CSimDesktop::kDialogThread);
    }

    // Titles as the core reads them at each visit, Velmora's own windows
    // left out: nothing acts between the end of the pass and the visits but
    // the core's own show commands.
    std::vector<std::pair<WindowHandle, std::string>> TitledListed(const PassView& view)
    {
        std::vector<std::pair<WindowHandle, std::string>> vecTitled;
        std::string strTitle;
        for (WindowHandle hWnd : view.vecListed) {
            m_desktop.GetTitle(hWnd, strTitle);
            if (!strTitle.empty() && !IsOwn(hWnd))
                vecTitled.push_back(std::make_pair(hWnd, strTitle));
        }
        return vecTitled;
    }

    bool Scan(PropertyStep& step)
    {
        std::vector<std::string> vecItemsBefore = m_whitelist.Items();
        std::size_t nFlipsBefore = m_desktop.Flips().size();
        std::size_t nBoxesBefore = m_desktop.MessageBoxes().size();
        int nAdded = 0;
        PassView view;
        if (!RunPass(
                step, [&] { nAdded = ScanWhitelist(m_desktop, m_whitelist, m_hDialog); }, view))
            return false;
        m_mapWhitelisted.clear();
        std::vector<std::string> vecExpected;
        for (const std::pair<WindowHandle, std::string>& titled : TitledListed(view))
            vecExpected.insert(vecExpected.begin(), titled.second);
        vecExpected.insert(vecExpected.end(), vecItemsBefore.begin(), vecItemsBefore.end());
        return Check(view.bMade, [] { return std::string("the scan made no pass"); }) &&
            Check(nAdded == static_cast<int>(vecExpected.size() - vecItemsBefore.size()),
                  [&] { return "the scan counted " + std::to_string(nAdded); }) &&
            Check(m_whitelist.Items() == vecExpected, [] { return std::string("the scan recorded the wrong titles"); }) &&
            Check(m_desktop.Flips().size() == nFlipsBefore, [] { return std::string("the scan flipped a window"); }) &&
            Check(m_desktop.MessageBoxes().size() == nBoxesBefore, [] { return std::string("the scan showed a box"); });
    }

    // hFrontAtPress: the window in front as the press came.
    bool Press(PropertyStep& step, WindowHandle& hFrontAtPress)
    {
        m_mapAskedAtPress = AskedVisibility();
        hFrontAtPress = m_desktop.GetActive();
        m_threadOfFrontAtPress = m_desktop.GetWindowThreadId(hFrontAtPress);
        std::size_t nFlipsBefore = m_desktop.Flips().size();
        std::vector<std::string> vecBoxes = m_desktop.MessageBoxes();
        int nBlockedBefore = m_desktop.BlockedCalls();
        bool bScanned = !IsWhitelistEmpty();

        PassView view;
        if (!RunPass(
                step, [&] { m_bossKey.OnHotKey(m_desktop, m_whitelist, m_hDialog); }, view))
            return false;
        const std::vector<SimFlip>& vecFlips = m_desktop.Flips();
        if (!bScanned) {
            vecBoxes.push_back(kTextNotScanned);
            return Check(m_desktop.MessageBoxes() == vecBoxes, [] { return std::string("no 'not scanned' box"); }) &&
                Check(!view.bMade && vecFlips.size() == nFlipsBefore,
                      [] { return std::string("a press before any scan changed windows"); }) &&
                Check(AskedVisibility() == m_mapAskedAtPress, [] { return std::string("a press before any scan changed windows"); });
        }
        if (!Check(view.bMade, [] { return std::string("the press made no pass"); }) ||
            !Check(m_desktop.BlockedCalls() == nBlockedBefore, [] { return std::string("the press waited on a frozen program"); }) ||
            !Check(m_desktop.MessageBoxes() == vecBoxes, [] { return std::string("the press showed a box"); }) ||
            !Check(view.nFlipsAtStart == nFlipsBefore + 1 && vecFlips.size() > nFlipsBefore && vecFlips[nFlipsBefore].hWnd == m_hDialog,
                   [] { return std::string("the dialog was not flipped, alone, before the pass"); }))
            return false;

        // The dialog, then each titled window of the pass not in the
        // whitelist and not Velmora's own, from the bottom up, each once:
        // hidden if it was to be visible, shown if a press hid it, left
        // alone if its program hid it.
        std::map<WindowHandle, bool> mapState = m_mapAskedAtPress;
        std::set<WindowHandle> setHidden = m_setHiddenByPress;
        auto fnFlip = [&](WindowHandle hWnd) {
            if (mapState[hWnd])
                setHidden.insert(hWnd);
            else
                setHidden.erase(hWnd);
            mapState[hWnd] = !mapState[hWnd];
        };
        std::vector<WindowHandle> vecExpected{m_hDialog};
        fnFlip(m_hDialog);
        std::vector<std::pair<WindowHandle, std::string>> vecTitled = TitledListed(view);
        for (auto it = vecTitled.rbegin(); it != vecTitled.rend(); ++it) {
            if (!IsWhitelisted(it->second) && (mapState[it->first] || setHidden.count(it->first))) {
                vecExpected.push_back(it->first);
                fnFlip(it->first);
            }
        }
        std::vector<WindowHandle> vecFlipped;
        for (std::size_t i = nFlipsBefore; i < vecFlips.size(); ++i)
            vecFlipped.push_back(vecFlips[i].hWnd);
        if (!Check(vecFlipped == vecExpected, [&] {
                std::string strMessage = "flipped";
                for (WindowHandle hWnd : vecFlipped)
                    strMessage += " " + Name(hWnd);
                strMessage += ", expected";
                for (WindowHandle hWnd : vecExpected)
                    strMessage += " " + Name(hWnd);
                return strMessage;
            }))
            return false;

        // Each flip goes from what the window was asked to be so far, its
        // program's unfinished commands counted.
        // No window is shown that no press hid; the dialog's own flip, the
        // first, shows it whoever hid it, restored and active, the others in
        // their state and not activated.
        mapState = m_mapAskedAtPress;
        for (std::size_t i = nFlipsBefore; i < vecFlips.size(); ++i) {
            const SimFlip& flip = vecFlips[i];
            int nWanted = mapState[flip.hWnd] ? kSwHide : i == nFlipsBefore ? kSwShowNormal : kSwShowNa;
            if (!Check(flip.nCmdShow == nWanted,
                       [&] {
                           return Name(flip.hWnd) +
                               (nWanted == kSwHide ? " was to be hidden but was shown" : " was to be shown but was hidden");
                       }) ||
                !Check(flip.nCmdShow == kSwHide || i == nFlipsBefore || m_setHiddenByPress.count(flip.hWnd),
                       [&] { return "showed " + Name(flip.hWnd) + ", which no press had hidden"; }))
                return false;
            if (flip.nCmdShow == kSwHide)
                m_setHiddenByPress.insert(flip.hWnd);
            else
                m_setHiddenByPress.erase(flip.hWnd);
            mapState[flip.hWnd] = !mapState[flip.hWnd];
        }
        for (const std::pair<const WindowHandle, bool>& entry : AskedVisibility()) {
            if (!Check(entry.second == mapState[entry.first], [&] { return Name(entry.first) + " changed without a flip"; }))
                return false;
        }
        // When the press is over, each answering program has carried out
        // every flip left with it; a frozen one none, which the next press
        // remembers (checked above, from what each window was asked).
        for (std::size_t i = nFlipsBefore; i < vecFlips.size(); ++i) {
            bool bFrozen = IsFrozen(m_desktop.GetWindowThreadId(vecFlips[i].hWnd));
            if (!Check(vecFlips[i].bCarriedOut == !bFrozen, [&] {
                    return Name(vecFlips[i].hWnd) +
                        (bFrozen ? "'s frozen program carried out its flip" : " not flipped when the press was over");
                }))
                return false;
            if (bFrozen)
                m_setFlippedWhileFrozen.insert(vecFlips[i].hWnd);
            else
                m_setFlippedWhileFrozen.erase(vecFlips[i].hWnd);
        }
        return CheckRestack(nFlipsBefore, view, hFrontAtPress);
    }

    // Where the windows stood in the list of the press that hid them, 1 for
    // the top; the dialog's own flip has none.
    // Places from the first list, the windows only the later one has below.
    std::map<WindowHandle, std::size_t> HideRanks(std::size_t nFlipsBefore, const PassView& view)
    {
        std::map<WindowHandle, std::size_t> mapPlace;
        for (std::size_t i = 0; i < view.vecRanked.size(); ++i)
            mapPlace[view.vecRanked[i]] = i + 1;
        for (WindowHandle hWnd : view.vecListed) {
            std::size_t nPlace = mapPlace.size() + 1;
            mapPlace.insert(std::make_pair(hWnd, nPlace));
        }
        const std::vector<SimFlip>& vecFlips = m_desktop.Flips();
        for (std::size_t i = nFlipsBefore; i < vecFlips.size(); ++i) {
            if (vecFlips[i].nCmdShow == kSwHide)
                m_mapHideRank[vecFlips[i].hWnd] = i == nFlipsBefore ? 0 : mapPlace[vecFlips[i].hWnd];
        }
        return mapPlace;
    }

    // A press asks each other program at most once while it flips. The
    // windows it showed whose programs carried out
    // every flip go back in the order the press that hid them found them;
    // then to the front the window that was in front when that press hid it,
    // or else the top one of them.
    bool CheckRestack(std::size_t nFlipsBefore, const PassView& view, WindowHandle hFrontAtPress)
    {
        const std::vector<SimFlip>& vecFlips = m_desktop.Flips();
        std::map<WindowHandle, std::size_t> mapShownRank = m_mapHideRank;
        std::map<WindowHandle, std::size_t> mapPlace = HideRanks(nFlipsBefore, view);
        std::set<ThreadId> setGaveUp;
        for (std::size_t i = nFlipsBefore + 1; i < vecFlips.size(); ++i) {
            if (!vecFlips[i].bCarriedOut)
                setGaveUp.insert(m_desktop.GetWindowThreadId(vecFlips[i].hWnd));
        }
        std::vector<WindowHandle> vecShown;
        for (std::size_t i = nFlipsBefore + 1; i < vecFlips.size(); ++i) {
            if (vecFlips[i].nCmdShow != kSwHide && !setGaveUp.count(m_desktop.GetWindowThreadId(vecFlips[i].hWnd)))
                vecShown.push_back(vecFlips[i].hWnd);
        }
        std::sort(vecShown.begin(), vecShown.end(), [&](WindowHandle a, WindowHandle b) {
            return mapShownRank[a] != mapShownRank[b] ? mapShownRank[a] < mapShownRank[b] : mapPlace[a] < mapPlace[b];
        });
        // Once more after the flips each program whose shown windows go back:
        // it is through with its shows when it answers.
        std::set<ThreadId> setToSettle;
        for (WindowHandle hWnd : vecShown) {
            if (m_desktop.GetWindowThreadId(hWnd) != CSimDesktop::kDialogThread)
                setToSettle.insert(m_desktop.GetWindowThreadId(hWnd));
        }
        std::map<ThreadId, int> mapBeforeFlips, mapAfterFlips;
        for (const CRecordingDesktop::CQuestion& question : m_desktop.m_vecQuestions)
            ++(question.nFlipsBefore < vecFlips.size() ? mapBeforeFlips : mapAfterFlips)[question.thread];
        for (ThreadId thread = 1; thread <= kLastThread; ++thread) {
            int nBefore = mapBeforeFlips[thread], nAfter = mapAfterFlips[thread];
            int nAfterWanted = setToSettle.count(thread) ? 1 : 0;
            int nWhileFlipping = thread == CSimDesktop::kDialogThread ? 0 : 1;
            if (!Check(nBefore <= nWhileFlipping && nAfter >= nAfterWanted && nBefore + nAfter <= nWhileFlipping + nAfterWanted, [&] {
                    return "thread " + std::to_string(thread) + " asked " + std::to_string(nBefore) + " times before the flips and " +
                        std::to_string(nAfter) + " after, not " + std::to_string(nAfterWanted);
                }))
                return false;
        }
        // The front: the window in front when the press that hid it came,
        // when it is shown again; else the window in front as this press
        // came, when no press hid it, it is still there and not Velmora's
        // own; else the top one shown. Only a press that shows something,
        // the dialog included, gives a front.
        WindowHandle hFrontWanted = 0;
        for (WindowHandle hWnd : vecShown) {
            if (hWnd == m_hHiddenFront && m_desktop.GetWindowThreadId(hWnd) == m_hiddenFrontThread) {
                hFrontWanted = hWnd;
                break;
            }
        }
        bool bFrontHidden = false;
        for (std::size_t i = nFlipsBefore + 1; i < vecFlips.size(); ++i)
            bFrontHidden = bFrontHidden || (vecFlips[i].nCmdShow == kSwHide && vecFlips[i].hWnd == hFrontAtPress);
        m_hHiddenFront = bFrontHidden ? hFrontAtPress : 0;
        m_hiddenFrontThread = bFrontHidden ? m_desktop.GetWindowThreadId(hFrontAtPress) : 0;
        bool bDialogShown = vecFlips[nFlipsBefore].nCmdShow != kSwHide;
        if (!hFrontWanted && (bDialogShown || !vecShown.empty()) && hFrontAtPress && !bFrontHidden && !IsOwn(hFrontAtPress) &&
            m_desktop.GetWindowThreadId(hFrontAtPress) == m_threadOfFrontAtPress && m_desktop.IsVisible(hFrontAtPress))
            hFrontWanted = hFrontAtPress;
        if (!hFrontWanted && !vecShown.empty())
            hFrontWanted = vecShown.front();
        std::vector<WindowHandle> vecFrontsWanted;
        if (hFrontWanted)
            vecFrontsWanted.push_back(hFrontWanted);
        const std::vector<CRecordingDesktop::CStack>& vecStacks = m_desktop.m_vecStacks;
        if (!Check(m_desktop.m_vecFronts == vecFrontsWanted, [&] {
                return "brought " + (m_desktop.m_vecFronts.empty() ? std::string("none") : Name(m_desktop.m_vecFronts.back())) +
                    " to the front, not " + (hFrontWanted ? Name(hFrontWanted) : std::string("none"));
            }))
            return false;
        if (vecShown.empty())
            return Check(vecStacks.empty(), [] { return std::string("restacked with no window shown"); });
        return Check(
                   vecStacks.size() == 1 && vecStacks[0].nFlipsBefore == vecFlips.size() && vecStacks[0].vecTopFirst == vecShown,
                   [] { return std::string("the shown windows were not restacked in the order they were hidden in, after the flips"); }) &&
            Check(m_desktop.m_vecFronts == std::vector<WindowHandle>{hFrontWanted}, [&] {
                   return "brought " + (m_desktop.m_vecFronts.empty() ? std::string("none") : Name(m_desktop.m_vecFronts.back())) +
                       " to the front, not " + Name(hFrontWanted);
               });
    }

    // Two presses with nothing between give each window back what it was
    // asked to be, the dialog included, wherever it stood.
    bool DoublePress(PropertyStep& step)
    {
        // A user's presses come a while apart: what programs set off before
        // each has happened by then.
        m_desktop.RunLateRaises();
        std::map<WindowHandle, bool> mapBefore = AskedVisibility();
        std::vector<WindowHandle> vecOrderBefore = m_desktop.ZOrder();
        WindowHandle hFrontBefore = m_desktop.GetActive();
        std::size_t nFlipsBefore = m_desktop.Flips().size();
        WindowHandle hFront1 = 0, hFront2 = 0;
        PropertyStep press = step;
        press.kind = StepKind::Press;
        if (!Press(press, hFront1))
            return false;
        m_desktop.RunLateRaises();
        if (!Press(press, hFront2))
            return false;
        if (IsWhitelistEmpty())
            return true;
        for (const std::pair<const WindowHandle, bool>& entry : AskedVisibility()) {
            if (!Check(entry.second == mapBefore[entry.first], [&] { return Name(entry.first) + " not given back its visibility"; }))
                return false;
        }
        // Whatever the programs do once shown, later on.
        m_desktop.RunLateRaises();
        return CheckStackingGivenBack(mapBefore, vecOrderBefore, hFrontBefore, hFront2, nFlipsBefore);
    }

    // The windows that the pair hid and showed again, waiting on programs
    // that answered both times, stand among themselves as before; the window
    // in front before is in front again when it was the top one of them. The
    // dialog is flipped first, apart from its list, and is not one of them.
    bool CheckStackingGivenBack(std::map<WindowHandle, bool>& mapBefore, const std::vector<WindowHandle>& vecOrderBefore,
                                WindowHandle hFrontBefore, WindowHandle hFrontAtShow, std::size_t nFlipsBefore)
    {
        std::map<WindowHandle, int> mapWaitedFlips;
        std::set<WindowHandle> setUnwaited;
        const std::vector<SimFlip>& vecFlips = m_desktop.Flips();
        for (std::size_t i = nFlipsBefore; i < vecFlips.size(); ++i) {
            if (!vecFlips[i].bCarriedOut)
                setUnwaited.insert(vecFlips[i].hWnd);
            else
                ++mapWaitedFlips[vecFlips[i].hWnd];
        }
        // Moving an owner takes the windows it owns along, hidden ones too
        // (Wine does; seen in its traces): a window whose owner, or its
        // owner's owner, was hidden before, so shown and raised by the first
        // press, is moved by it. Activating an owned window brings its owners
        // up with it: so are the owners of a window hidden before.
        std::set<WindowHandle> setOwnersOfHidden;
        for (const std::pair<const WindowHandle, int>& entry : mapWaitedFlips) {
            if (!mapBefore[entry.first]) {
                for (WindowHandle hOwner = m_desktop.GetOwner(entry.first); hOwner; hOwner = m_desktop.GetOwner(hOwner))
                    setOwnersOfHidden.insert(hOwner);
            }
        }
        std::set<WindowHandle> setGivenBack;
        bool bDragged = false;
        for (const std::pair<const WindowHandle, int>& entry : mapWaitedFlips) {
            bool bMovedAlong = setOwnersOfHidden.count(entry.first) != 0;
            for (WindowHandle hOwner = m_desktop.GetOwner(entry.first); hOwner && !bMovedAlong; hOwner = m_desktop.GetOwner(hOwner))
                bMovedAlong = !mapBefore[hOwner];
            bDragged = bDragged || bMovedAlong;
            if (entry.second == 2 && !setUnwaited.count(entry.first) && entry.first != m_hDialog && mapBefore[entry.first] &&
                m_desktop.IsAlive(entry.first) && !bMovedAlong)
                setGivenBack.insert(entry.first);
        }
        auto fnAmongThem = [&](const std::vector<WindowHandle>& vecOrder) {
            std::vector<WindowHandle> vecAmong;
            for (WindowHandle hWnd : vecOrder) {
                if (setGivenBack.count(hWnd))
                    vecAmong.push_back(hWnd);
            }
            return vecAmong;
        };
        std::vector<WindowHandle> vecWanted = fnAmongThem(vecOrderBefore);
        std::vector<WindowHandle> vecNow = fnAmongThem(m_desktop.ZOrder());
        auto fnNames = [&](const std::vector<WindowHandle>& vecOrder) {
            std::string strNames;
            for (WindowHandle hWnd : vecOrder)
                strNames += " " + Name(hWnd);
            return strNames;
        };
        if (!Check(vecNow == vecWanted, [&] {
                return "stacked" + fnNames(vecNow) + " after the pair, before" + fnNames(vecWanted) + "; whole order before" +
                    fnNames(vecOrderBefore) + ", after" + fnNames(m_desktop.ZOrder());
            }))
            return false;
        // The window in front is in front again when the pair gave it back,
        // wherever it stood among the others, but for a window dragged
        // along with its owner; and so is one that no press hid, when it
        // was still in front as the second press came.
        bool bKept = hFrontBefore && hFrontBefore == hFrontAtShow && !mapWaitedFlips.count(hFrontBefore) &&
            !setUnwaited.count(hFrontBefore) && !IsOwn(hFrontBefore) && m_desktop.IsVisible(hFrontBefore) && mapBefore[m_hDialog];
        bool bFrontGivenBack = (!bDragged && setGivenBack.count(hFrontBefore)) || bKept;
        return Check(!bFrontGivenBack || m_desktop.GetActive() == hFrontBefore,
                     [&] { return Name(hFrontBefore) + " was in front and is not again, " + Name(m_desktop.GetActive()) + " is"; });
    }

    // Velmora ends uncleanly and starts again: its windows, its whitelist and
    // the presses' memory are gone, the marks on the windows kept. As it
    // starts, before its dialog is on screen, every window a press hid is
    // shown (left its show where its program is frozen), silently and
    // without waiting on a frozen program, and no other window changes.
    bool Restart()
    {
        std::vector<WindowHandle> vecOwn;
        for (WindowHandle hWnd : m_desktop.ZOrder()) {
            if (m_desktop.GetWindowThreadId(hWnd) == CSimDesktop::kDialogThread)
                vecOwn.push_back(hWnd);
        }
        for (WindowHandle hWnd : vecOwn)
            CloseSimWindow(hWnd);
        m_desktop.EndVelmora(m_desktop.CurrentVelmora());
        m_bossKey = CBossKey();
        m_whitelist = CSimWhitelist();
        m_mapWhitelisted.clear();

        std::map<WindowHandle, bool> mapBefore = AskedVisibility();
        std::size_t nBoxesBefore = m_desktop.MessageBoxes().size();
        int nBlockedBefore = m_desktop.BlockedCalls();
        m_desktop.StartVelmora();
        SimWindowSpec spec;
        spec.strTitle = kDialogCaption;
        spec.thread = CSimDesktop::kDialogThread;
        spec.bTopmost = true;
        spec.bVisible = false;   // on screen once created
        m_hDialog = m_desktop.Create(spec);
        Number(0, m_hDialog);
        mapBefore[m_hDialog] = false;
        if (!Check(m_bossKey.OnCreate(m_desktop, m_hDialog, 0) == 0, [] { return std::string("creation refused after the restart"); }))
            return false;
        std::vector<std::string> vecNewBoxes(m_desktop.MessageBoxes().begin() + static_cast<std::ptrdiff_t>(nBoxesBefore),
                                             m_desktop.MessageBoxes().end());
        if (!Check(vecNewBoxes == (m_bHotKeyHeld ? std::vector<std::string>{kTextHotkeyConflict} : std::vector<std::string>{}),
                   [] { return std::string("the restart showed a box"); }) ||
            !Check(m_desktop.BlockedCalls() == nBlockedBefore, [] { return std::string("the restart waited on a frozen program"); }))
            return false;
        for (const std::pair<const WindowHandle, bool>& entry : AskedVisibility()) {
            bool bHidden = m_setHiddenByPress.count(entry.first) != 0;
            if (!Check(entry.second == (bHidden || mapBefore[entry.first]), [&] {
                    return Name(entry.first) +
                        (bHidden ? ", hidden by a press, is not shown after the restart" : " changed at the restart");
                }))
                return false;
            if (bHidden && IsFrozen(m_desktop.GetWindowThreadId(entry.first)))
                m_setFlippedWhileFrozen.insert(entry.first);
        }
        m_desktop.SetVisible(m_hDialog, true);
        m_setHiddenByPress.clear();
        m_mapHideRank.clear();
        m_hHiddenFront = 0;
        m_hiddenFrontThread = 0;
        return true;
    }

    bool PressInBox(PropertyStep& step)
    {
        if (!IsWhitelistEmpty()) {
            WindowHandle hFront = 0;
            return Press(step, hFront);
        }
        std::size_t nFlipsBefore = m_desktop.Flips().size();
        std::vector<std::string> vecBoxes = m_desktop.MessageBoxes();
        vecBoxes.push_back(kTextNotScanned);
        int nRan = 0;
        // Counted before it is made: a press that opens a box of its own nests
        // here again, and must not do so without end.
        m_desktop.m_fnWhileMessageBox = [&] {
            while (nRan < step.nNested) {
                ++nRan;
                m_bossKey.OnHotKey(m_desktop, m_whitelist, m_hDialog);
            }
        };
        m_bossKey.OnHotKey(m_desktop, m_whitelist, m_hDialog);
        m_desktop.m_fnWhileMessageBox = nullptr;
        return Check(nRan == step.nNested, [] { return std::string("the box's loop did not run"); }) &&
            Check(m_desktop.MessageBoxes() == vecBoxes, [] { return std::string("presses in the box opened more boxes"); }) &&
            Check(m_desktop.Flips().size() == nFlipsBefore, [] { return std::string("presses in the box flipped windows"); });
    }

    CRecordingDesktop m_desktop;
    CSimWhitelist m_whitelist;
    CBossKey m_bossKey;
    WindowHandle m_hDialog = 0;
    bool m_bHotKeyHeld = false;   // by another program
    std::mt19937* m_pRng;         // null when a scenario is replayed
    std::map<int, WindowHandle> m_mapWindows;
    std::map<WindowHandle, int> m_mapNumbers;
    std::set<ThreadId> m_setFrozen;
    std::set<WindowHandle> m_setFlippedWhileFrozen;   // by the last press that flipped them
    std::set<WindowHandle> m_setHiddenByPress;        // and not shown by a press since
    std::map<WindowHandle, ThreadId> m_mapThreads;    // of the last window each handle named
    std::map<WindowHandle, bool> m_mapAskedAtPress;
    std::map<WindowHandle, std::size_t> m_mapHideRank;   // by the press that last hid each
    WindowHandle m_hHiddenFront = 0;                     // in front when the last press hid it
    ThreadId m_threadOfFrontAtPress = 0;
    ThreadId m_hiddenFrontThread = 0;
    std::map<std::string, bool> m_mapWhitelisted;   // as the whitelist stands since the last scan
    int m_nNextWindow = 1;
    std::string m_strFailure;
};

int Draw(std::mt19937& rng, int nBelow)
{
    return std::uniform_int_distribution<int>(0, nBelow - 1)(rng);
}

bool Chance(std::mt19937& rng, int nPercent)
{
    return Draw(rng, 100) < nPercent;
}

ThreadId DrawAnsweringThread(std::mt19937& rng, const CPropertyRun& run)
{
    ThreadId thread = 1;
    for (int nTry = 0; nTry < 8; ++nTry) {
        thread = static_cast<ThreadId>(1 + Draw(rng, static_cast<int>(kLastThread)));
        if (!run.IsFrozen(thread))
            break;
    }
    return thread;
}

void DrawNewWindow(std::mt19937& rng, CPropertyRun& run, PropertyStep& step)
{
    step.kind = StepKind::Create;
    step.nWindow = run.NewWindowNumber();
    step.nTitle = static_cast<std::size_t>(Draw(rng, static_cast<int>(TitlePool().size())));
    step.thread = DrawAnsweringThread(rng, run);
    step.bVisible = Chance(rng, 70);
    step.bTopmost = Chance(rng, 15);
    step.bRaisesLate = Chance(rng, 20);
    // A dialog of an answering program, owned by one of its windows.
    std::vector<int> vecClosed = run.ClosedWindows();
    if (!vecClosed.empty() && Chance(rng, 25))
        step.nReuse = vecClosed[static_cast<std::size_t>(Draw(rng, static_cast<int>(vecClosed.size())))];
    std::vector<int> vecLive = run.LiveWindows(false, true);
    if (!vecLive.empty() && Chance(rng, 15)) {
        step.nOwner = vecLive[static_cast<std::size_t>(Draw(rng, static_cast<int>(vecLive.size())))];
        step.thread = run.ThreadOf(step.nOwner);
        step.bTopmost = false;
    }
}

bool DrawWindow(std::mt19937& rng, std::vector<int> vecLive, PropertyStep& step)
{
    if (vecLive.empty())
        return false;
    step.nWindow = vecLive[static_cast<std::size_t>(Draw(rng, static_cast<int>(vecLive.size())))];
    return true;
}

// Another program, between two steps of a pass: closes, renames, raises or
// opens a window.
bool DrawActionOfOthers(std::mt19937& rng, CPropertyRun& run, PropertyStep& action)
{
    if (!Chance(rng, 30))
        return false;
    switch (Draw(rng, 4)) {
    case 0:
        action.kind = StepKind::Destroy;
        return DrawWindow(rng, run.LiveWindows(false, false), action);
    case 1:
        action.kind = StepKind::Retitle;
        action.nTitle = static_cast<std::size_t>(Draw(rng, static_cast<int>(TitlePool().size())));
        return DrawWindow(rng, run.LiveWindows(false, true), action);
    case 2:
        action.kind = StepKind::Raise;
        return DrawWindow(rng, run.LiveWindows(true, false), action);
    default:
        DrawNewWindow(rng, run, action);
        return true;
    }
}

PropertyStep DrawStep(std::mt19937& rng, CPropertyRun& run)
{
    PropertyStep step;
    for (;;) {
        int nDraw = Draw(rng, 100);
        if (nDraw < 21) {
            DrawNewWindow(rng, run, step);
            return step;
        }
        if (nDraw < 24) {
            step.kind = StepKind::Settle;
            return step;
        }
        if (nDraw < 30) {
            step.kind = StepKind::Destroy;
            if (DrawWindow(rng, run.LiveWindows(false, false), step))
                return step;
        } else if (nDraw < 37) {
            step.kind = StepKind::Retitle;
            step.nTitle = static_cast<std::size_t>(Draw(rng, static_cast<int>(TitlePool().size())));
            if (DrawWindow(rng, run.LiveWindows(false, true), step))
                return step;
        } else if (nDraw < 43) {
            step.kind = StepKind::SetVisible;
            step.bVisible = Chance(rng, 50);
            if (DrawWindow(rng, run.LiveWindows(false, true), step))
                return step;
        } else if (nDraw < 45) {
            step.kind = StepKind::Minimise;
            if (DrawWindow(rng, run.LiveWindows(false, true), step))
                return step;
        } else if (nDraw < 52) {
            step.kind = StepKind::Raise;
            if (DrawWindow(rng, run.LiveWindows(true, false), step))
                return step;
        } else if (nDraw < 57) {
            step.kind = StepKind::Freeze;
            step.thread = static_cast<ThreadId>(2 + Draw(rng, static_cast<int>(kLastThread) - 1));
            return step;
        } else if (nDraw < 62) {
            step.kind = StepKind::Thaw;
            step.thread = static_cast<ThreadId>(2 + Draw(rng, static_cast<int>(kLastThread) - 1));
            return step;
        } else if (nDraw < 67) {
            step.kind = StepKind::Scan;
            step.bOthersAct = Chance(rng, 30);
            return step;
        } else if (nDraw < 89) {
            step.kind = StepKind::Press;
            step.bOthersAct = Chance(rng, 30);
            return step;
        } else if (nDraw < 95) {
            step.kind = StepKind::DoublePress;
            return step;
        } else if (nDraw < 97) {
            step.kind = StepKind::Restart;
            return step;
        } else {
            step.kind = StepKind::PressInBox;
            step.nNested = 1 + Draw(rng, 5);
            return step;
        }
    }
}

bool Replay(SimPlatform platform, std::vector<PropertyStep> vecSteps, std::string& strFailure)
{
    CPropertyRun run(platform, nullptr);
    for (PropertyStep& step : vecSteps) {
        if (!run.Execute(step)) {
            strFailure = run.Failure();
            return false;
        }
    }
    bool bPassed = run.Finish();
    strFailure = run.Failure();
    return bPassed;
}

// Drops steps (one or two at a time), actions of others and window
// attributes, and makes presses plain, while the scenario still fails; the
// dialog's creation stays.
std::vector<PropertyStep> Shrink(SimPlatform platform, std::vector<PropertyStep> vecSteps, std::string& strFailure)
{
    std::string strTry;
    std::function<bool(std::vector<PropertyStep>&)> fnKeepIfFails = [&](std::vector<PropertyStep>& vecTry) {
        if (Replay(platform, vecTry, strTry))
            return false;
        vecSteps.swap(vecTry);
        strFailure = strTry;
        return true;
    };
    for (bool bShrunk = true; bShrunk;) {
        bShrunk = false;
        for (std::size_t nDrop = 1; nDrop <= 2; ++nDrop) {
            for (std::size_t i = vecSteps.size(); i-- > 1;) {
                if (i + nDrop > vecSteps.size())
                    continue;
                std::vector<PropertyStep> vecTry = vecSteps;
                vecTry.erase(vecTry.begin() + static_cast<std::ptrdiff_t>(i), vecTry.begin() + static_cast<std::ptrdiff_t>(i + nDrop));
                bShrunk = fnKeepIfFails(vecTry) || bShrunk;
            }
        }
        for (std::size_t i = 0; i < vecSteps.size(); ++i) {
            for (std::size_t j = vecSteps[i].vecDuringPass.size(); j-- > 0;) {
                std::vector<PropertyStep> vecTry = vecSteps;
                vecTry[i].vecDuringPass.erase(vecTry[i].vecDuringPass.begin() + static_cast<std::ptrdiff_t>(j));
                bShrunk = fnKeepIfFails(vecTry) || bShrunk;
            }
            PropertyStep& step = vecSteps[i];
            std::vector<PropertyStep> vecTry = vecSteps;
            if (step.kind == StepKind::DoublePress || step.kind == StepKind::PressInBox)
                vecTry[i].kind = StepKind::Press;
            else if (step.bTopmost)
                vecTry[i].bTopmost = false;
            else if (step.bHotKeyHeld)
                vecTry[i].bHotKeyHeld = false;
            else
                continue;
            bShrunk = fnKeepIfFails(vecTry) || bShrunk;
        }
    }
    return vecSteps;
}

// Draws and runs one scenario; on failure describes it in strReport, with
// its shortest failing form when bShrink.
bool RunDrawn(SimPlatform platform, unsigned nSeed, int nSteps, bool bShrink, std::string& strReport)
{
    std::mt19937 rng(nSeed);
    CPropertyRun run(platform, &rng);
    std::vector<PropertyStep> vecSteps(1);
    vecSteps[0].kind = StepKind::Dialog;
    vecSteps[0].bTopmost = Chance(rng, 60);
    vecSteps[0].bHotKeyHeld = Chance(rng, 5);
    bool bPassed = run.Execute(vecSteps[0]);
    for (int i = 0; bPassed && i < nSteps; ++i) {
        vecSteps.push_back(DrawStep(rng, run));
        bPassed = run.Execute(vecSteps.back());
    }
    bPassed = bPassed && run.Finish();
    if (bPassed)
        return true;
    std::ostringstream out;
    out << "seed " << nSeed << " on " << SimPlatformName(platform) << ": " << run.Failure() << "\n  scenario: " << Describe(vecSteps);
    if (bShrink) {
        std::string strShrunkFailure = run.Failure();
        std::vector<PropertyStep> vecShrunk = Shrink(platform, vecSteps, strShrunkFailure);
        out << "\n  shortest: " << Describe(vecShrunk) << "\n  fails with: " << strShrunkFailure;
    }
    strReport = out.str();
    return false;
}

int EnvNumber(const char* pszName, int nDefault)
{
    const char* pszValue = std::getenv(pszName);
    return pszValue && *pszValue ? std::atoi(pszValue) : nDefault;
}

class PropertyScenarios : public testing::TestWithParam<SimPlatform>
{
};

TEST_P(PropertyScenarios, DrawnScenariosKeepTheRules)
{
    const int nScenarios = EnvNumber("VELMORA_PROPERTY_SCENARIOS", 2000);
    const int nSteps = EnvNumber("VELMORA_PROPERTY_STEPS", 40);
    const unsigned nFirstSeed = static_cast<unsigned>(EnvNumber("VELMORA_PROPERTY_SEED", 1));
    const int nShown = EnvNumber("VELMORA_PROPERTY_SHOWN", 3);   // failing scenarios printed in full
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    int nFailed = 0;
    for (int i = 0; i < nScenarios; ++i) {
        std::string strReport;
        if (!RunDrawn(GetParam(), nFirstSeed + static_cast<unsigned>(i), nSteps, nFailed < nShown, strReport) && ++nFailed <= nShown)
            ADD_FAILURE() << strReport;
    }
    long long nMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d scenarios of %d steps from seed %u on %s in %lld ms\n", nScenarios, nSteps, nFirstSeed, SimPlatformName(GetParam()),
                nMs);
    EXPECT_EQ(nFailed, 0) << "of " << nScenarios << " scenarios";
}

VELMORA_ON_BOTH_PLATFORMS(PropertyScenarios);

std::size_t TitleIndex(const std::string& strTitle)
{
    const std::vector<std::string>& vecPool = TitlePool();
    std::vector<std::string>::const_iterator it = std::find(vecPool.begin(), vecPool.end(), strTitle);
    if (it == vecPool.end())
        throw std::logic_error("title not in the pool: " + strTitle);
    return static_cast<std::size_t>(it - vecPool.begin());
}

PropertyStep Step(StepKind kind, int nWindow = 0)
{
    PropertyStep step;
    step.kind = kind;
    step.nWindow = nWindow;
    return step;
}

PropertyStep DialogStep(bool bTopmost)
{
    PropertyStep step = Step(StepKind::Dialog);
    step.bTopmost = bTopmost;
    return step;
}

PropertyStep NewWindow(int nWindow, const std::string& strTitle, ThreadId thread, bool bTopmost = false)
{
    PropertyStep step = Step(StepKind::Create, nWindow);
    step.nTitle = TitleIndex(strTitle);
    step.thread = thread;
    step.bTopmost = bTopmost;
    return step;
}

PropertyStep Hidden(PropertyStep step)
{
    step.bVisible = false;
    return step;
}

PropertyStep OwnerSets(int nWindow, bool bVisible)
{
    PropertyStep step = Step(StepKind::SetVisible, nWindow);
    step.bVisible = bVisible;
    return step;
}

PropertyStep OnThread(StepKind kind, ThreadId thread)
{
    PropertyStep step = Step(kind);
    step.thread = thread;
    return step;
}

// A press with another program acting before the given step of its pass.
PropertyStep PressWhile(int nAtPassStep, PropertyStep action)
{
    PropertyStep step = Step(StepKind::Press);
    action.nAtPassStep = nAtPassStep;
    step.vecDuringPass.push_back(action);
    return step;
}

PropertyStep RaisesLate(PropertyStep step)
{
    step.bRaisesLate = true;
    return step;
}

PropertyStep OwnedBy(int nOwner, PropertyStep step)
{
    step.nOwner = nOwner;
    return step;
}

PropertyStep Retitle(int nWindow, const std::string& strTitle)
{
    PropertyStep step = Step(StepKind::Retitle, nWindow);
    step.nTitle = TitleIndex(strTitle);
    return step;
}

// A scan or press with other programs acting before the given steps of its
// pass.
PropertyStep During(PropertyStep step, std::vector<std::pair<int, PropertyStep>> vecActions)
{
    for (std::pair<int, PropertyStep>& action : vecActions) {
        action.second.nAtPassStep = action.first;
        step.vecDuringPass.push_back(action.second);
    }
    return step;
}

struct RegressionCase
{
    const char* pszName;
    std::vector<PropertyStep> vecSteps;
};

void PrintTo(const RegressionCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

// Scenarios that drawn runs once failed, cut down and made to fail the same
// way on both platforms. In the hung ones, thread 4 stops answering and its
// window #2, "Mail", is never whitelisted.
std::vector<RegressionCase> RegressionCases()
{
    return {
        // #2 is asked to hide while hung, then stands on top at a press (so
        // is not flipped); the press after must show it, not hide it again.
        {"HungWindowOnTopAtAPressKeepsWhatItWasAsked",
         {DialogStep(false), NewWindow(1, "Notepad", 3), Step(StepKind::Scan), NewWindow(2, "Mail", 4, true),
          NewWindow(3, "Velmora", 5, true), OnThread(StepKind::Freeze, 4), Step(StepKind::Press), Step(StepKind::Destroy, 3),
          Step(StepKind::Press), NewWindow(4, "Velmora", 5, true), Step(StepKind::Press)}},
        // The pass ends early at a window closed under it, so never reaches #2.
        {"HungWindowBelowAPassCutShortKeepsWhatItWasAsked",
         {DialogStep(true), NewWindow(1, "Notepad", 3), Step(StepKind::Scan), NewWindow(2, "Mail", 4), NewWindow(3, "Notepad", 5),
          OnThread(StepKind::Freeze, 4), Step(StepKind::Press), PressWhile(1, Step(StepKind::Destroy, 3)), Step(StepKind::Press)}},
        // Raised above the point the pass has reached, #2 is missed by it.
        {"HungWindowMissedByAPassKeepsWhatItWasAsked",
         {DialogStep(true), NewWindow(1, "Notepad", 3), Step(StepKind::Scan), NewWindow(2, "Mail", 4), NewWindow(3, "Notepad", 5),
          OnThread(StepKind::Freeze, 4), Step(StepKind::Press), PressWhile(1, Step(StepKind::Raise, 2)), Step(StepKind::Press)}},
        // Once the program has caught up and shown #2 again by itself, the
        // next press must hide it: what was asked is no longer pending.
        {"WindowShownByItsProgramAfterCatchingUpIsHidden",
         {DialogStep(true), NewWindow(1, "Notepad", 3), Step(StepKind::Scan), NewWindow(2, "Mail", 4), OnThread(StepKind::Freeze, 4),
          Step(StepKind::Press), OnThread(StepKind::Thaw, 4), OwnerSets(2, true), Step(StepKind::Press)}},
        // Asked to show while frozen, caught up, frozen again: the next press
        // flips it from what it was asked.
        {"RefrozenProgramIsFlippedFromWhatItWasAsked",
         {DialogStep(false), Hidden(NewWindow(1, "记事本", 3)), Step(StepKind::Scan), Hidden(NewWindow(3, "记事本 - readme.txt", 5)),
          Step(StepKind::Press), OnThread(StepKind::Freeze, 5), Step(StepKind::Press), OnThread(StepKind::Thaw, 5),
          NewWindow(5, std::string(300, 'L') + " end", 1), OwnerSets(3, false), OnThread(StepKind::Freeze, 5), Step(StepKind::Press)}},
        // #2, the dialog of #1, closes, so #1 can be activated again; the
        // topmost #8 is disabled by its hidden dialog #10. When the pair
        // hides our dialog, activation goes to #1, not to #9 below it, which
        // it would raise above #1 for good.
        {"OwnerOfAClosedDialogIsActivatedAgain",
         {DialogStep(true), Hidden(NewWindow(1, "Mail", 6)), OwnedBy(1, NewWindow(2, "mail", 6)),
          RaisesLate(Hidden(NewWindow(4, "文档", 2))), Hidden(NewWindow(5, "", 4)), NewWindow(6, "\x81\x61", 6),
          During(Step(StepKind::Scan), {{6, Step(StepKind::Destroy, 2)}}), RaisesLate(NewWindow(8, "MAIL", 6, true)),
          Hidden(NewWindow(9, std::string(300, 'L') + " end", 4)),
          During(Step(StepKind::Press),
                 {{6, Retitle(1, "Velmora")}, {13, OwnedBy(8, Hidden(NewWindow(10, std::string(300, 'L') + " end", 6)))}}),
          Step(StepKind::Raise, 1), Step(StepKind::DoublePress)}},
        // #9, owned by #8, was hidden by a press that left #8 up: the pair's
        // first press shows #9, which brings #8 up with it, above #6.
        {"OwnerOfAWindowHiddenBeforeThePairIsMovedAlong",
         {DialogStep(true), NewWindow(2, "记事本 - readme.txt", 3), RaisesLate(NewWindow(3, "Velmora", 2)),
          During(Step(StepKind::Scan), {{2, Step(StepKind::Destroy, 3)}, {4, Retitle(2, "mail")}}), NewWindow(6, "mail", 2),
          Step(StepKind::Press), During(Step(StepKind::Press), {{0, Retitle(6, "记事本 - readme.txt")}}), Step(StepKind::Press),
          RaisesLate(NewWindow(8, "\x81\x41", 2)), Step(StepKind::Press), OwnedBy(8, NewWindow(9, "\x81\x61", 2)),
          Hidden(NewWindow(10, "记事本 - readme.txt", 4, true)), Step(StepKind::Press), Step(StepKind::DoublePress)}},
    };
}

class PropertyRegression : public testing::TestWithParam<RegressionCase>
{
};

TEST_P(PropertyRegression, KeepsTheRulesOnBothPlatforms)
{
    for (SimPlatform platform : {SimPlatform::Windows, SimPlatform::Wine}) {
        std::string strFailure;
        EXPECT_TRUE(Replay(platform, GetParam().vecSteps, strFailure))
            << SimPlatformName(platform) << ": " << strFailure << "\n  scenario: " << Describe(GetParam().vecSteps);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PropertyRegression, testing::ValuesIn(RegressionCases()),
                         [](const testing::TestParamInfo<RegressionCase>& param) { return std::string(param.param.pszName); });

}   // namespace
