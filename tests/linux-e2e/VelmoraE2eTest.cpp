#include "VelmoraE2eTest.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "WmAbilities.h"

std::string g_strVelmora;

// GDK's words when an X error ends a program.
const char kXErrorReport[] = "X Window System error";

void VelmoraE2eTest::TearDown()
{
    // Checked while the programs still run: clearing the lists below kills them, after which each
    // would count as ended.
    for (std::unique_ptr<CProgram>& pVelmora : m_vecVelmoras) {
        std::string strErrors = pVelmora->ErrorOutput();
        EXPECT_FALSE(pVelmora->HasExited()) << "velmora " << pVelmora->Pid() << " ended before the test did:\n" << strErrors;
        EXPECT_EQ(strErrors.find(kXErrorReport), std::string::npos) << "velmora " << pVelmora->Pid() << ":\n" << strErrors;
    }
    // The window manager lets go of the ended programs' windows in its own
    // time: a busy fluxbox gave the focus back to a window of the next test
    // after that test had activated its dialog.
    std::vector<unsigned long> vecListed = m_session.CardinalsProperty(m_session.Root(), "_NET_CLIENT_LIST", XA_WINDOW);
    m_vecVelmoras.clear();
    m_vecPrograms.clear();
    // Goes on until not one window listed before the programs were ended is listed any more.
    EXPECT_TRUE(m_session.WaitFor([&] {
        std::vector<unsigned long> vecNow = m_session.CardinalsProperty(m_session.Root(), "_NET_CLIENT_LIST", XA_WINDOW);
        return std::none_of(vecListed.begin(), vecListed.end(),
                            [&](unsigned long window) { return std::find(vecNow.begin(), vecNow.end(), window) != vecNow.end(); });
    })) << "the window manager still lists windows of the ended programs";
}

CProgram& VelmoraE2eTest::LaunchVelmora()
{
    m_vecVelmoras.push_back(std::make_unique<CProgram>(std::vector<std::string>{g_strVelmora}, std::vector<std::string>{}, true));
    // The list holds pointers, so this reference stays good when a later launch makes the list
    // grow. It ends with TearDown.
    return *m_vecVelmoras.back();
}

CVelmora VelmoraE2eTest::StartVelmora()
{
    CProgram& program = LaunchVelmora();
    CVelmora velmora = {&program, None};
    bool bUp = m_session.WaitFor([&] {
        for (Window window : m_session.FindClients("Velmora")) {
            // The title alone does not tell two running velmoras apart, so the pid must match too.
            // The count property has to be there as well, since Count and Scan read it from the
            // dialog.
            if (m_session.Pid(window) == static_cast<unsigned long>(program.Pid()) && m_session.IsShown(window) &&
                !m_session.TextListProperty(window, "_VELMORA_COUNT").empty()) {
                velmora.dialog = window;
                return true;
            }
        }
        return false;
    });
    if (!bUp) {
        // A velmora that puts up a message box instead of its dialog would otherwise be seen only
        // as a timeout, so the box's text goes into the error.
        std::string strWhy = "velmora showed no dialog";
        for (const std::string& strText : MessageBoxes(program))
            strWhy += ", but a box \"" + strText + "\"";
        throw std::runtime_error(strWhy);
    }
    return velmora;
}

Window VelmoraE2eTest::WaitForClient(const std::string& strTitle, unsigned long nPid)
{
    return WaitForClients({strTitle}, kDeadline, nPid).front();
}

std::vector<Window> VelmoraE2eTest::WaitForClients(const std::vector<std::string>& vecTitles, std::chrono::milliseconds deadline,
                                                   unsigned long nPid)
{
    // One walk and one read of the client list a look, whatever the number
    // of titles: a walk a title made each look over 100 windows hundreds of
    // round trips, which a busy manager taking them on answered slowly.
    std::vector<Window> vecFound(vecTitles.size(), None);
    auto fnAllUp = [&] {
        std::vector<unsigned long> vecListed;
        const bool bWm = m_session.HasWindowManager();
        if (bWm)
            vecListed = m_session.CardinalsProperty(m_session.Root(), "_NET_CLIENT_LIST", XA_WINDOW);
        std::map<std::string, std::size_t> mapWanted;
        for (std::size_t i = 0; i < vecTitles.size(); ++i)
            if (vecFound[i] == None)
                mapWanted.emplace(vecTitles[i], i);
        for (Window window : m_session.Clients()) {
            auto it = mapWanted.find(m_session.Title(window));
            if (it == mapWanted.end() || (nPid != 0 && m_session.Pid(window) != nPid))
                continue;
            if (bWm ? std::find(vecListed.begin(), vecListed.end(), window) != vecListed.end() : m_session.IsShown(window))
                vecFound[it->second] = window;
        }
        return std::find(vecFound.begin(), vecFound.end(), None) == vecFound.end();
    };
    if (!m_session.WaitFor(fnAllUp, deadline)) {
        std::size_t nMissing = std::count(vecFound.begin(), vecFound.end(), None);
        std::size_t nFirst = std::find(vecFound.begin(), vecFound.end(), None) - vecFound.begin();
        throw std::runtime_error(
            "no window \"" + vecTitles[nFirst] + "\" came up" +
            (nMissing > 1 ? " (" + std::to_string(nMissing) + " of " + std::to_string(vecFound.size()) + " did not)" : ""));
    }
    return vecFound;
}

Window VelmoraE2eTest::StartClient(const std::vector<std::string>& vecArgs, const std::string& strTitle)
{
    // Stored before the wait, so the program is still ended with the fixture if its window never
    // comes and WaitForClient throws.
    m_vecPrograms.push_back(std::make_unique<CProgram>(vecArgs));
    return WaitForClient(strTitle);
}

std::string VelmoraE2eTest::Unique(const std::string& strBase)
{
    const testing::TestInfo* pInfo = testing::UnitTest::GetInstance()->current_test_info();
    // The test's name keeps titles of different tests apart, the counter those within one: with
    // the counter at 0, "Editor" in a test named Hides gives "Editor Hides-1".
    return strBase + " " + pInfo->name() + "-" + std::to_string(++m_nUnique);
}

std::vector<std::string> VelmoraE2eTest::Whitelist(const CVelmora& velmora)
{
    return m_session.TextListProperty(velmora.dialog, "_VELMORA_WHITELIST");
}

std::string VelmoraE2eTest::Count(const CVelmora& velmora)
{
    return m_session.TextProperty(velmora.dialog, "_VELMORA_COUNT");
}

std::vector<Window> VelmoraE2eTest::MessageBoxWindows(const CProgram& program)
{
    // The boxes are clients like the dialog, wherever the manager's frame
    // puts them.
    std::vector<Window> vecBoxes;
    for (Window window : m_session.Clients()) {
        // The message property tells a box from the dialog, which belongs to the same process.
        if (m_session.Pid(window) == static_cast<unsigned long>(program.Pid()) &&
            !m_session.TextListProperty(window, "_VELMORA_MESSAGE").empty() && m_session.IsShown(window))
            vecBoxes.push_back(window);
    }
    return vecBoxes;
}

std::vector<std::string> VelmoraE2eTest::MessageBoxes(const CProgram& program)
{
    std::vector<std::string> vecTexts;
    for (Window box : MessageBoxWindows(program))
        vecTexts.push_back(m_session.TextProperty(box, "_VELMORA_MESSAGE"));
    return vecTexts;
}

// Makes the window active while the dialog stays above it. The ASSERTs leave only this function,
// so a calling test runs on after a failure unless it checks for one.
void VelmoraE2eTest::BringToFront(Window window, const CVelmora& velmora)
{
    m_session.Raise(window);   // evilwm focuses the window it activates without raising it
    ASSERT_TRUE(m_session.Activate(window)) << Front();
    // Without a window manager the dialog raises itself again once covered;
    // tiles that do not overlap (i3) show no stacking.
    const bool bStacks = CurrentWm().bStacks;
    ASSERT_TRUE(m_session.WaitFor([&] {
        // Both windows must be in the stacking before their order is looked at; with fewer than
        // two the indexing is not reached.
        std::vector<Window> vecTop = StackedTopFirst({velmora.dialog, window});
        return m_session.ActiveWindow() == window && vecTop.size() == 2 &&
            (!bStacks || (vecTop[0] == velmora.dialog && m_session.TopWindow() == velmora.dialog));
    })) << "\""
        << m_session.Title(window) << "\" did not come to the front below the dialog: " << Front();
}

std::string VelmoraE2eTest::Scan(const CVelmora& velmora)
{
    std::size_t nBefore = Whitelist(velmora).size();
    EXPECT_TRUE(m_session.Activate(velmora.dialog)) << Front();
    const bool bStacks = CurrentWm().bStacks;
    EXPECT_TRUE(m_session.WaitFor([&] {
        return m_session.ActiveWindow() == velmora.dialog && (!bStacks || m_session.TopWindow() == velmora.dialog);
    })) << "the dialog did not come to the front: "
        << Front();
    EXPECT_EQ(RunCommand({"xdotool", "key", "space"}), 0);
    EXPECT_TRUE(m_session.WaitFor([&] { return Whitelist(velmora).size() > nBefore; })) << "the scan added nothing";
    EXPECT_TRUE(m_session.Ping(velmora.dialog));
    std::string strCount = Count(velmora);
    EXPECT_EQ(strCount, std::to_string(Whitelist(velmora).size() - nBefore));
    return strCount;
}

// Returns once the press is handled, but the window manager may still be catching up, which is why
// ExpectShown and ExpectWithdrawn wait.
void VelmoraE2eTest::Press(const CVelmora& velmora)
{
    ASSERT_EQ(RunCommand({"xdotool", "key", "alt+q"}), 0);
    // The press came to the program before this ping: once the ping is
    // answered, the press has been handled to its end.
    ASSERT_TRUE(m_session.Ping(velmora.dialog)) << "velmora did not come back from the press";
}

void VelmoraE2eTest::ExpectShown(const std::vector<Window>& vecWindows, const char* pszWhen, std::chrono::milliseconds deadline)
{
    auto fnAll = [&] { return std::all_of(vecWindows.begin(), vecWindows.end(), [&](Window w) { return m_session.IsShown(w); }); };
    if (m_session.WaitFor(fnAll, deadline))
        return;
    std::string strOff;
    for (Window window : vecWindows)
        if (!m_session.IsShown(window))
            strOff += " \"" + m_session.Title(window) + "\"";
    ADD_FAILURE() << pszWhen << ", not shown:" << strOff;
}

void VelmoraE2eTest::ExpectWithdrawn(const std::vector<Window>& vecWindows, const char* pszWhen, std::chrono::milliseconds deadline)
{
    auto fnAll = [&] { return std::all_of(vecWindows.begin(), vecWindows.end(), [&](Window w) { return m_session.IsWithdrawn(w); }); };
    if (m_session.WaitFor(fnAll, deadline))
        return;
    std::string strOn;
    for (Window window : vecWindows)
        if (!m_session.IsWithdrawn(window))
            strOn += " \"" + m_session.Title(window) + "\"";
    ADD_FAILURE() << pszWhen << ", not hidden:" << strOn;
}

// Describes the active window and the top of the stacking for failure messages.
std::string VelmoraE2eTest::Front()
{
    Window active = m_session.ActiveWindow();
    std::vector<Window> vecStacking = m_session.Stacking();
    std::string strFront = "active " + std::to_string(active) + " \"" + m_session.Title(active) + "\", top first:";
    // Stacking lists the bottom window first, so it is read backwards, and no further than four
    // windows.
    for (auto it = vecStacking.rbegin(); it != vecStacking.rend() && it - vecStacking.rbegin() < 4; ++it)
        strFront += " " + std::to_string(*it) + " \"" + m_session.Title(*it) + "\"";
    return strFront;
}
