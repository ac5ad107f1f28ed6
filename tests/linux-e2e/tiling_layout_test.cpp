// A tiling window manager's layout after a press pair: each window back in
// its frame or split, in its place among the windows there, the frames or
// splits as they were. herbstluftwm puts a window mapped again into the
// focused frame, i3 after the focused container; velmora gives the layout
// back through herbstclient and through i3's IPC.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "VelmoraE2eTest.h"
#include "XPrograms.h"

namespace {

bool IsWm(const char* pszName)
{
    const char* pszWm = std::getenv("VELMORA_X11_WM");
    return pszWm && std::string(pszWm) == pszName;
}

class TilingLayoutTest : public VelmoraE2eTest
{
protected:
    // The program's answer, or "" when it failed.
    std::string Answer(const std::string& strProgram, const std::vector<std::string>& vecArgs)
    {
        std::string strFile = testing::TempDir() + strProgram + "-" + std::to_string(::getpid()) + ".out";
        std::string strCommand = strProgram;
        for (const std::string& strArg : vecArgs)
            strCommand += " '" + strArg + "'";
        if (RunCommand({"sh", "-c", strCommand + " >" + strFile}) != 0)
            return "";
        std::ifstream file(strFile);
        std::stringstream text;
        text << file.rdbuf();
        std::remove(strFile.c_str());
        std::string strText = text.str();
        while (!strText.empty() && strText.back() == '\n')
            strText.pop_back();
        return strText;
    }

    std::string Herbstclient(const std::vector<std::string>& vecArgs) { return Answer("herbstclient", vecArgs); }

    // One xdotool run: 30 key strokes 33 ms apart; back once velmora has
    // handled them all and the windows are shown.
    void PressThirtyTimes(const CVelmora& velmora, const std::vector<Window>& vecFlipped)
    {
        std::vector<std::string> vecArgs = {"xdotool", "key", "--delay", "33"};
        vecArgs.insert(vecArgs.end(), 30, "alt+q");
        ASSERT_EQ(RunCommand(vecArgs), 0);
        ASSERT_TRUE(m_session.Ping(velmora.dialog)) << "velmora did not come back from the presses";
        ExpectShown(vecFlipped, "after 30 presses");
    }

    // i3's commands, each by a criteria of a window (%1, %2, ... for the
    // windows given, in order); whether every one succeeded.
    bool I3Commands(const std::string& strCommands, const std::vector<Window>& vecWindows)
    {
        std::string strList = strCommands;
        for (std::size_t i = vecWindows.size(); i > 0; --i) {
            std::string strName = "%" + std::to_string(i);
            for (std::string::size_type nAt = strList.find(strName); nAt != std::string::npos; nAt = strList.find(strName))
                strList.replace(nAt, strName.size(), "[id=" + WindowId(vecWindows[i - 1]) + "]");
        }
        std::string strReply = Answer("i3-msg", {strList});
        return !strReply.empty() && strReply.find("false") == std::string::npos;
    }

    // The workspace's tiled tree as i3 holds it: each container's layout,
    // window, place and size, its children in order; its floating windows,
    // each with its place and size, by id (the stacking is left out under
    // i3, as everywhere in the tests: WmAbilities); "null" when i3 has no
    // such workspace.
    std::string I3Workspace(const std::string& strName)
    {
        std::string strTree = testing::TempDir() + "i3-tree-" + std::to_string(::getpid()) + ".json";
        if (RunCommand({"sh", "-c", "i3-msg -t get_tree >" + strTree}) != 0)
            return "";
        std::string strTiles = Answer(
            "jq",
            {"-c", "--arg", "name", strName,
             "def rect: [.rect.x, .rect.y, .rect.width, .rect.height]; "
             "def tiles: {layout, window, rect: rect, nodes: [.nodes[] | tiles]}; "
             "[.. | objects | select(.type? == \"workspace\" and .name == $name)][0] | "
             "if . then tiles + {floating: [.floating_nodes[] | {window: .nodes[0].window, rect: rect}] | sort_by(.window)} else null end",
             strTree});
        std::remove(strTree.c_str());
        return strTiles;
    }

    // The windows on the workspace, tiled and floating, in the tree's order;
    // "null" when i3 has no such workspace. Where it is not shown i3 keeps
    // the rects it drew last, wherever the windows were then.
    std::string I3WorkspaceWindows(const std::string& strName)
    {
        return Answer("sh",
                      {"-c",
                       "i3-msg -t get_tree | jq -c --arg name " + strName +
                           " \"[.. | objects | select(.type? == \\\"workspace\\\" and .name == \\$name)][0] | "
                           "if . then [.. | .window? | numbers] else null end\""});
    }
};

// herbstluftwm: two frames side by side, two programs' windows in each, the
// left one focused: a window shown into the focused frame would land there.
class HerbstluftwmLayoutTest : public TilingLayoutTest
{
protected:
    void SetUp() override
    {
        if (!IsWm("herbstluftwm"))
            GTEST_SKIP() << "herbstluftwm's frames";
    }

    // velmora beside a kept xterm, and the windows flipped: the xterm in
    // front first, the dialog last.
    std::vector<Window> StartFrames(CVelmora& velmora)
    {
        std::string strKept = Unique("kept xterm");
        StartClient(Xterm(strKept), strKept);
        velmora = StartVelmora();
        Scan(velmora);
        std::vector<std::string> vecTitles = {Unique("xterm"), Unique("xclock"), Unique("xeyes"), Unique("xmessage")};
        std::vector<Window> vecFlipped;
        EXPECT_EQ(Herbstclient({"split", "right", "0.5"}), "");
        vecFlipped.push_back(StartClient(Xterm(vecTitles[0]), vecTitles[0]));
        vecFlipped.push_back(StartClient(Xclock(vecTitles[1]), vecTitles[1]));
        EXPECT_EQ(Herbstclient({"focus", "right"}), "");
        vecFlipped.push_back(StartClient(Xeyes(vecTitles[2]), vecTitles[2]));
        vecFlipped.push_back(StartClient(Xmessage(vecTitles[3]), vecTitles[3]));
        BringToFront(vecFlipped[0], velmora);
        vecFlipped.push_back(velmora.dialog);
        return vecFlipped;
    }

    void ExpectLayout(const std::string& strBefore)
    {
        EXPECT_TRUE(m_session.WaitFor([&] { return Herbstclient({"dump"}) == strBefore; }))
            << "before: " << strBefore << "\nafter:  " << Herbstclient({"dump"});
    }
};

TEST_F(HerbstluftwmLayoutTest, PressPairPutsEachWindowBackInItsFrameAndPlace)
{
    CVelmora velmora = {};
    std::vector<Window> vecFlipped = StartFrames(velmora);
    std::string strBefore = Herbstclient({"dump"});
    ASSERT_NE(strBefore.find("split"), std::string::npos) << strBefore;

    Press(velmora);
    ExpectWithdrawn(vecFlipped, "after the hide");
    Press(velmora);
    ExpectShown(vecFlipped, "after the show");
    ExpectLayout(strBefore);
    EXPECT_EQ(m_session.ActiveWindow(), vecFlipped[0]) << Front();
}

// A hide that comes before the show's windows are taken on keeps the layout
// of before the first hide for the next show.
TEST_F(HerbstluftwmLayoutTest, ThirtyPressesInASecondLeaveTheLayoutAsItWas)
{
    CVelmora velmora = {};
    std::vector<Window> vecFlipped = StartFrames(velmora);
    std::string strBefore = Herbstclient({"dump"});

    PressThirtyTimes(velmora, vecFlipped);
    ExpectLayout(strBefore);
    EXPECT_EQ(m_session.ActiveWindow(), vecFlipped[0]) << Front();
}

// i3's cases: an xterm on the whitelist (and a second kept window,
// floating), four programs' windows started after it, each after the one
// before (i3 puts a new window after the focused one and focuses it), and
// velmora's dialog at the end.
struct CI3Desktop
{
    CVelmora velmora = {};
    // xterm, xclock, xeyes, xmessage, the dialog, the kept xterm, the
    // floating kept window: %1 to %7 in I3Commands.
    std::vector<Window> vecWindows;
    std::vector<Window> vecFlipped;   // the first five

    Window Kept() const { return vecWindows[5]; }
    Window Floating() const { return vecWindows[6]; }
};

class I3LayoutTest : public TilingLayoutTest
{
protected:
    void SetUp() override
    {
        if (!IsWm("i3"))
            GTEST_SKIP() << "i3's splits";
    }

    CI3Desktop StartDesktop()
    {
        CI3Desktop desktop;
        std::string strKept = Unique("kept xterm");
        Window kept = StartClient(Xterm(strKept), strKept);
        std::string strFloating = Unique("kept xclock");
        Window floating = StartClient(Xclock(strFloating), strFloating);
        EXPECT_TRUE(I3Commands("%1 floating enable", {floating}));
        desktop.velmora = StartVelmora();
        Scan(desktop.velmora);
        EXPECT_TRUE(I3Commands("%1 focus", {kept}));
        std::vector<std::string> vecTitles = {Unique("xterm"), Unique("xclock"), Unique("xeyes"), Unique("xmessage")};
        desktop.vecWindows = {StartClient(Xterm(vecTitles[0]), vecTitles[0]), StartClient(Xclock(vecTitles[1]), vecTitles[1]),
                              StartClient(Xeyes(vecTitles[2]), vecTitles[2]), StartClient(Xmessage(vecTitles[3]), vecTitles[3])};
        desktop.vecFlipped = desktop.vecWindows;
        desktop.vecFlipped.push_back(desktop.velmora.dialog);
        desktop.vecWindows.insert(desktop.vecWindows.end(), {desktop.velmora.dialog, kept, floating});
        return desktop;
    }

    // H[kept V[xterm T[xclock xeyes]] xmessage dialog], the sizes changed
    // from the even shares i3 gives.
    void LayOutSplitOfSplit(const CI3Desktop& desktop)
    {
        ASSERT_TRUE(I3Commands("%1 split v; %1 mark --add _t; %2 move container to mark _t; %2 split h; %2 mark --add _t; "
                               "%3 move container to mark _t; %2 layout tabbed; unmark _t",
                               desktop.vecWindows))
            << I3Workspace("1");
        // i3 takes sizes in pixels against what it drew last: a list of its own.
        ASSERT_TRUE(I3Commands("%1 resize set height 300 px; %4 resize set width 200 px; %5 resize set width 250 px", desktop.vecWindows))
            << I3Workspace("1");
    }

    // H[V[kept xterm] xclock xeyes xmessage dialog], the window of
    // vecWindows[nFocused] focused while the others are hidden.
    void ExpectLayoutBackWithTheFocusMovedWhileHidden(std::size_t nFocused)
    {
        CI3Desktop desktop = StartDesktop();
        ASSERT_TRUE(I3Commands("%6 split v; %6 mark --add _t; %1 move container to mark _t; unmark _t", desktop.vecWindows))
            << I3Workspace("1");
        BringToFront(desktop.vecWindows[0], desktop.velmora);
        std::string strBefore = I3Workspace("1");

        Press(desktop.velmora);
        ExpectWithdrawn(desktop.vecFlipped, "after the hide");
        ASSERT_TRUE(I3Commands("%1 focus", {desktop.vecWindows[nFocused]}));
        Press(desktop.velmora);
        ExpectShown(desktop.vecFlipped, "after the show");
        ExpectWorkspace("1", strBefore);
    }

    void PressPair(const CI3Desktop& desktop)
    {
        Press(desktop.velmora);
        ExpectWithdrawn(desktop.vecFlipped, "after the hide");
        Press(desktop.velmora);
        ExpectShown(desktop.vecFlipped, "after the show");
    }

    void ExpectWorkspace(const std::string& strName, const std::string& strBefore)
    {
        EXPECT_TRUE(m_session.WaitFor([&] { return I3Workspace(strName) == strBefore; }))
            << "workspace " << strName << " before: " << strBefore << "\nafter:  " << I3Workspace(strName);
    }
};

TEST_F(I3LayoutTest, PressPairPutsEachWindowBackInItsSplitPlaceAndSize)
{
    CI3Desktop desktop = StartDesktop();
    LayOutSplitOfSplit(desktop);
    BringToFront(desktop.vecWindows[0], desktop.velmora);
    std::string strBefore = I3Workspace("1");
    ASSERT_NE(strBefore.find("tabbed"), std::string::npos) << strBefore;

    PressPair(desktop);
    ExpectWorkspace("1", strBefore);
    EXPECT_EQ(m_session.ActiveWindow(), desktop.vecWindows[0]) << Front();
}

// A window the user floated: i3 would tile it again (and place a floating
// one anew).
TEST_F(I3LayoutTest, PressPairPutsAFloatedWindowBackFloatingInItsPlace)
{
    CI3Desktop desktop = StartDesktop();
    LayOutSplitOfSplit(desktop);
    ASSERT_TRUE(I3Commands("%4 floating enable, resize set 300 px 200 px, move position 500 px 400 px", desktop.vecWindows));
    BringToFront(desktop.vecWindows[0], desktop.velmora);
    std::string strBefore = I3Workspace("1");
    ASSERT_NE(strBefore.find("{\"window\":" + WindowId(desktop.vecWindows[3]) + ",\"rect\":[500,400,"), std::string::npos) << strBefore;

    PressPair(desktop);
    ExpectWorkspace("1", strBefore);
}

TEST_F(I3LayoutTest, ThirtyPressesInASecondLeaveTheLayoutAsItWas)
{
    CI3Desktop desktop = StartDesktop();
    LayOutSplitOfSplit(desktop);
    BringToFront(desktop.vecWindows[0], desktop.velmora);
    std::string strBefore = I3Workspace("1");

    PressThirtyTimes(desktop.velmora, desktop.vecFlipped);
    ExpectWorkspace("1", strBefore);
    EXPECT_EQ(m_session.ActiveWindow(), desktop.vecWindows[0]) << Front();
}

// A window shown goes after the focused tiled window, here inside a split:
// its first window is taken out to the workspace's top level, whichever
// window the user focuses while they are hidden (with a floating one
// focused, a move to a mark on the workspace lost the window from i3's
// tree; with a tiled one, a move to the workspace put it into the split).
TEST_F(I3LayoutTest, PressPairPutsTheLayoutBackWhileAFloatingWindowHasTheFocus)
{
    ExpectLayoutBackWithTheFocusMovedWhileHidden(6);
}

TEST_F(I3LayoutTest, PressPairPutsTheLayoutBackWhileAWindowInASplitHasTheFocus)
{
    ExpectLayoutBackWithTheFocusMovedWhileHidden(5);
}

// The user goes to another workspace while the windows are hidden: i3 lets
// go of the one left empty, and would put the windows shown onto the one
// shown. They come back onto theirs, made again, in their layout.
TEST_F(I3LayoutTest, PressPairPutsWindowsBackOnTheirWorkspaceWhenAnotherIsShown)
{
    CI3Desktop desktop = StartDesktop();
    LayOutSplitOfSplit(desktop);
    // Every window of workspace 1 flips, the kept ones are on another.
    ASSERT_TRUE(I3Commands("%6 move container to workspace 2; %7 move container to workspace 2", desktop.vecWindows));
    BringToFront(desktop.vecWindows[0], desktop.velmora);
    std::string strBefore = I3Workspace("1");

    Press(desktop.velmora);
    ExpectWithdrawn(desktop.vecFlipped, "after the hide");
    ASSERT_TRUE(I3Commands("workspace 3", {}));
    ASSERT_TRUE(m_session.WaitFor([&] { return I3Workspace("1") == "null"; })) << I3Workspace("1");
    Press(desktop.velmora);
    ExpectShown(desktop.vecFlipped, "after the show");
    ExpectWorkspace("1", strBefore);
    EXPECT_EQ(m_session.ActiveWindow(), desktop.vecWindows[0]) << Front();
}

// A window on a workspace not shown: i3 keeps it mapped in its frame, its
// WM_STATE Withdrawn. The hide takes it too (the user who goes to its
// workspace meanwhile sees nothing of it), the show gives it back onto its
// workspace, left not shown.
TEST_F(I3LayoutTest, PressPairHidesAWindowOnAWorkspaceNotShownAndPutsItBackThere)
{
    CI3Desktop desktop = StartDesktop();
    ASSERT_TRUE(I3Commands("%4 move container to workspace 2", desktop.vecWindows));
    BringToFront(desktop.vecWindows[0], desktop.velmora);
    std::string strBefore = I3Workspace("1");
    std::string strOther = I3WorkspaceWindows("2");
    ASSERT_EQ(strOther, "[" + WindowId(desktop.vecWindows[3]) + "]");

    Press(desktop.velmora);
    ExpectWithdrawn(desktop.vecFlipped, "after the hide");
    // The reply comes once i3 has drawn the workspace: what it holds then is
    // what the user sees.
    ASSERT_TRUE(I3Commands("workspace 2", {}));
    EXPECT_EQ(I3WorkspaceWindows("2"), "[]");
    EXPECT_FALSE(m_session.IsMappedNow(desktop.vecWindows[3]));
    ASSERT_TRUE(I3Commands("workspace 1", {}));
    Press(desktop.velmora);
    ExpectShown(desktop.vecFlipped, "after the show");
    EXPECT_TRUE(m_session.WaitFor([&] { return I3WorkspaceWindows("2") == strOther; })) << I3WorkspaceWindows("2");
    ExpectWorkspace("1", strBefore);
    EXPECT_FALSE(m_session.IsMappedNow(desktop.vecWindows[3]));
    EXPECT_EQ(Answer("sh", {"-c", "i3-msg -t get_workspaces | jq -r \".[] | select(.visible) | .name\""}), "1");
    EXPECT_EQ(m_session.ActiveWindow(), desktop.vecWindows[0]) << Front();
    // i3 4.22 writes _NET_CLIENT_LIST as it draws: a window closed on a
    // workspace not shown stays listed until it next draws, and the
    // xmessage is the last program the test ends (measured without
    // velmora). Closed where it is shown, it is drawn away.
    EXPECT_TRUE(I3Commands("%4 move container to workspace 1", desktop.vecWindows));
}

}   // namespace
