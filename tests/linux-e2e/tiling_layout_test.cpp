// A tiling window manager's layout after a press pair: each window back in
// its frame, in its place among the frame's windows, the frames split as
// they were. herbstluftwm puts a window mapped again into the focused
// frame; velmora gives the layout back through herbstclient.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "VelmoraE2eTest.h"
#include "XPrograms.h"

namespace {

class TilingLayoutTest : public VelmoraE2eTest
{
protected:
    void SetUp() override
    {
        const char* pszWm = std::getenv("VELMORA_X11_WM");
        if (!pszWm || std::string(pszWm) != "herbstluftwm")
            GTEST_SKIP() << "a layout of tiles of its own, given back through its interface, is herbstluftwm's alone here";
    }

    // herbstclient's answer, or "" when it failed.
    std::string Herbstclient(const std::vector<std::string>& vecArgs)
    {
        std::string strFile = testing::TempDir() + "herbstclient-" + std::to_string(::getpid()) + ".out";
        std::string strCommand = "herbstclient";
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
};

TEST_F(TilingLayoutTest, PressPairPutsEachWindowBackInItsFrameAndPlace)
{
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

}   // namespace
