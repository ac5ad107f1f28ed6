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
    // window, place and size, its children in order.
    std::string I3Workspace(const std::string& strName)
    {
        std::string strTree = testing::TempDir() + "i3-tree-" + std::to_string(::getpid()) + ".json";
        if (RunCommand({"sh", "-c", "i3-msg -t get_tree >" + strTree}) != 0)
            return "";
        std::string strTiles =
            Answer("jq",
                   {"-c", "--arg", "name", strName,
                    "def tiles: {layout, window, rect: [.rect.x, .rect.y, .rect.width, .rect.height], nodes: [.nodes[] | tiles]}; "
                    "[.. | objects | select(.type? == \"workspace\" and .name == $name)][0] | tiles",
                    strTree});
        std::remove(strTree.c_str());
        return strTiles;
    }
};

TEST_F(TilingLayoutTest, PressPairPutsEachWindowBackInItsFrameAndPlace)
{
    if (!IsWm("herbstluftwm"))
        GTEST_SKIP() << "herbstluftwm's frames";
    std::string strKept = Unique("kept xterm");
    StartClient(Xterm(strKept), strKept);
    CVelmora velmora = StartVelmora();
    Scan(velmora);

    // Two frames side by side, two programs' windows in each, the left one
    // focused: a window shown into the focused frame would land there.
    std::vector<std::string> vecTitles = {Unique("xterm"), Unique("xclock"), Unique("xeyes"), Unique("xmessage")};
    std::vector<Window> vecFlipped;
    ASSERT_EQ(Herbstclient({"split", "right", "0.5"}), "");
    vecFlipped.push_back(StartClient(Xterm(vecTitles[0]), vecTitles[0]));
    vecFlipped.push_back(StartClient(Xclock(vecTitles[1]), vecTitles[1]));
    ASSERT_EQ(Herbstclient({"focus", "right"}), "");
    vecFlipped.push_back(StartClient(Xeyes(vecTitles[2]), vecTitles[2]));
    vecFlipped.push_back(StartClient(Xmessage(vecTitles[3]), vecTitles[3]));
    BringToFront(vecFlipped[0], velmora);
    vecFlipped.push_back(velmora.dialog);
    std::string strBefore = Herbstclient({"dump"});
    ASSERT_NE(strBefore.find("split"), std::string::npos) << strBefore;

    Press(velmora);
    ExpectWithdrawn(vecFlipped, "after the hide");
    Press(velmora);
    ExpectShown(vecFlipped, "after the show");
    EXPECT_TRUE(m_session.WaitFor([&] { return Herbstclient({"dump"}) == strBefore; }))
        << "before: " << strBefore << "\nafter:  " << Herbstclient({"dump"});
    EXPECT_EQ(m_session.ActiveWindow(), vecFlipped[0]) << Front();
}

// i3: a split of a split, one of them tabbed, children resized from their
// even shares, velmora's dialog and a window on the whitelist beside them.
TEST_F(TilingLayoutTest, PressPairPutsEachWindowBackInItsSplitPlaceAndSize)
{
    if (!IsWm("i3"))
        GTEST_SKIP() << "i3's splits";
    std::string strKept = Unique("kept xterm");
    Window kept = StartClient(Xterm(strKept), strKept);
    CVelmora velmora = StartVelmora();
    Scan(velmora);

    // H[kept V[xterm T[xclock xeyes]] xmessage dialog]: each new window
    // goes after the focused one, and takes the focus.
    ASSERT_TRUE(I3Commands("%1 focus", {kept}));
    std::vector<std::string> vecTitles = {Unique("xterm"), Unique("xclock"), Unique("xeyes"), Unique("xmessage")};
    std::vector<Window> vecFlipped = {StartClient(Xterm(vecTitles[0]), vecTitles[0]), StartClient(Xclock(vecTitles[1]), vecTitles[1]),
                                      StartClient(Xeyes(vecTitles[2]), vecTitles[2]), StartClient(Xmessage(vecTitles[3]), vecTitles[3])};
    ASSERT_TRUE(I3Commands("%1 split v; %1 mark --add _t; %2 move container to mark _t; %2 split h; %2 mark --add _t; "
                           "%3 move container to mark _t; %2 layout tabbed; unmark _t",
                           vecFlipped))
        << I3Workspace("1");
    // i3 takes sizes in pixels against what it drew last: a list of its own.
    ASSERT_TRUE(I3Commands("%1 resize set height 300 px; %4 resize set width 200 px; %5 resize set width 250 px",
                           {vecFlipped[0], vecFlipped[1], vecFlipped[2], vecFlipped[3], velmora.dialog}))
        << I3Workspace("1");
    BringToFront(vecFlipped[0], velmora);
    vecFlipped.push_back(velmora.dialog);
    std::string strBefore = I3Workspace("1");
    ASSERT_NE(strBefore.find("tabbed"), std::string::npos) << strBefore;

    Press(velmora);
    ExpectWithdrawn(vecFlipped, "after the hide");
    Press(velmora);
    ExpectShown(vecFlipped, "after the show");
    EXPECT_TRUE(m_session.WaitFor([&] { return I3Workspace("1") == strBefore; }))
        << "before: " << strBefore << "\nafter:  " << I3Workspace("1");
    EXPECT_EQ(m_session.ActiveWindow(), vecFlipped[0]) << Front();
}

}   // namespace
