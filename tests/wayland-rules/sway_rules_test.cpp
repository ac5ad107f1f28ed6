// The sway session's rules that need no sway: its tree read from a reply
// of the shape sway 1.7 gives, the hidden window's mark, and the user's
// bindings found in the configuration's text.

#include <gtest/gtest.h>

#include "wayland/sway/HiddenPlace.h"
#include "wayland/sway/SwayConfig.h"
#include "wayland/sway/SwayTree.h"

namespace {

// Workspace 1: a horizontal split of a tile (5) and a vertical split (7)
// holding 8 and 9, 9 focused last, and a floating window (6); the
// scratchpad holds 10. A split container is no window.
const char kTree[] = R"({"id": 1, "type": "root", "name": "root", "focus": [3], "nodes": [
  {"id": 2, "type": "output", "name": "__i3", "nodes": [
    {"id": 100, "type": "workspace", "name": "__i3_scratch", "nodes": [], "focus": [10], "floating_nodes": [
      {"id": 10, "type": "floating_con", "name": "hidden", "app_id": "foot", "pid": 40, "marks": ["_velmora_hidden:99:1:2:0:T:0:0,0,10,10:5,10:1"],
       "rect": {"x": 1, "y": 2, "width": 3, "height": 4}, "nodes": [], "floating_nodes": []}]}]},
  {"id": 3, "type": "output", "name": "HEADLESS-1", "focus": [4], "nodes": [
    {"id": 4, "type": "workspace", "name": "1", "focus": [6, 7, 5], "nodes": [
      {"id": 5, "type": "con", "name": "tile", "app_id": "foot", "pid": 41, "marks": [], "nodes": [], "floating_nodes": [],
       "rect": {"x": 0, "y": 25, "width": 640, "height": 775}, "deco_rect": {"x": 0, "y": 0, "width": 640, "height": 25}},
      {"id": 7, "type": "con", "name": null, "layout": "splitv", "focus": [9, 8], "nodes": [
        {"id": 8, "type": "con", "name": "upper", "pid": 42, "window_properties": {"class": "XTerm"}, "nodes": [], "floating_nodes": []},
        {"id": 9, "type": "con", "name": "lower", "pid": 43, "focused": true, "fullscreen_mode": 1, "nodes": [], "floating_nodes": []}],
       "floating_nodes": []}],
     "floating_nodes": [
      {"id": 6, "type": "floating_con", "name": "float", "app_id": "weston", "pid": 44, "sticky": true, "nodes": [], "floating_nodes": [],
       "rect": {"x": 100, "y": 120, "width": 500, "height": 300}}]}]}]})";

TEST(SwayTree, HasEveryViewByFocusWithItsWorkspacePlaceAndState)
{
    CSwayTree tree;
    ASSERT_TRUE(ParseSwayTree(kTree, tree));
    std::vector<SwayId> vecIds;
    for (const CSwayWindow& window : tree.vecWindows)
        vecIds.push_back(window.nId);
    // The root's focus goes to HEADLESS-1 before __i3; within workspace 1
    // the floating 6 first, then the split 7 (9 before 8), then 5.
    EXPECT_EQ(vecIds, (std::vector<SwayId>{6, 9, 8, 5, 10}));
    EXPECT_EQ(tree.strFocusedWorkspace, "1");

    const CSwayWindow* pHidden = tree.Find(10);
    ASSERT_TRUE(pHidden);
    EXPECT_TRUE(pHidden->IsHidden());
    EXPECT_EQ(pHidden->vecMarks.size(), 1u);
    const CSwayWindow* pTile = tree.Find(5);
    ASSERT_TRUE(pTile);
    EXPECT_FALSE(pTile->IsHidden() || pTile->bFloating);
    EXPECT_EQ(pTile->strTitle, "tile");
    EXPECT_EQ(pTile->vecSiblings, (std::vector<SwayId>{5, 7}));
    EXPECT_EQ(pTile->rect.y, 0) << "the title bar is the container's";
    EXPECT_EQ(pTile->rect.cy, 800);
    const CSwayWindow* pUpper = tree.Find(8);
    ASSERT_TRUE(pUpper);
    EXPECT_EQ(pUpper->strAppId, "XTerm") << "an Xwayland window's class";
    EXPECT_EQ(pUpper->nParent, 7);
    EXPECT_EQ(pUpper->vecSiblings, (std::vector<SwayId>{8, 9}));
    const CSwayWindow* pLower = tree.Find(9);
    ASSERT_TRUE(pLower);
    EXPECT_TRUE(pLower->bFocused && pLower->bFullscreen);
    const CSwayWindow* pFloat = tree.Find(6);
    ASSERT_TRUE(pFloat);
    EXPECT_TRUE(pFloat->bFloating && pFloat->bSticky);
    EXPECT_TRUE(pFloat->vecSiblings.empty());
    EXPECT_EQ(pFloat->strWorkspace, "1");
    EXPECT_EQ(tree.Find(7), nullptr);
}

TEST(SwayTree, RefusesWhatIsNoTree)
{
    CSwayTree tree;
    EXPECT_FALSE(ParseSwayTree("[{\"success\": true}]", tree));
    EXPECT_FALSE(ParseSwayTree("not json", tree));
    EXPECT_TRUE(tree.vecWindows.empty());
}

TEST(HiddenPlace, ComesBackFromItsMarkAsItWent)
{
    CSwayWindow window;
    window.nId = 12;
    window.bFloating = false;
    window.bFullscreen = true;
    window.rect = {10, 20, 300, 400};
    window.vecSiblings = {11, 12, 13};
    window.strWorkspace = "2: mail \"work\"";   // colons and quotes are a workspace's to have
    CHiddenMark mark;
    mark.hider.nProcessId = 4321;
    mark.hider.nStartTime = 98765432101ull;
    mark.nRank = 7;
    mark.bFront = true;
    CHiddenPlace place = CHiddenPlace::Of(window, mark);
    CHiddenPlace back;
    ASSERT_TRUE(CHiddenPlace::FromMark(place.Mark(), 12, back));
    EXPECT_EQ(back.mark.hider, mark.hider);
    EXPECT_EQ(back.mark.nRank, 7u);
    EXPECT_TRUE(back.mark.bFront);
    EXPECT_EQ(back.nId, 12);
    EXPECT_FALSE(back.bFloating);
    EXPECT_TRUE(back.bFullscreen);
    EXPECT_EQ(back.rect.x, 10);
    EXPECT_EQ(back.rect.cy, 400);
    EXPECT_EQ(back.vecSiblings, window.vecSiblings);
    EXPECT_EQ(back.strWorkspace, window.strWorkspace);
    EXPECT_EQ(place.Mark().compare(0, 1, "_"), 0) << "sway draws no mark that begins with an underscore";

    window.vecMarks = {"other", place.Mark()};
    ASSERT_TRUE(CHiddenPlace::FindMark(window));
    EXPECT_EQ(*CHiddenPlace::FindMark(window), place.Mark());
}

TEST(HiddenPlace, OtherMarksAreNone)
{
    CHiddenPlace place;
    for (const char* pszMark :
         {"", "_velmora_boss_key", "_velmora_hidden:", "_velmora_hidden:1:1:1:0:X:0:0,0,1,1::1", "_velmora_hidden:1:1:1:0:T:0:0,0:1:1",
          "_velmora_hidden:0:1:1:0:T:0:0,0,1,1::1", "_velmora_hidden:1:1:1:0:T:0:0,0,1,1::", "_velmora_hidden:1:T:0:0,0,1,1::1"})
        EXPECT_FALSE(CHiddenPlace::FromMark(pszMark, 1, place)) << pszMark;
}

struct CBindingCase
{
    const char* pszName;
    const char* pszConfig;
    bool bBinds;
};

class SwayConfigBinds : public testing::TestWithParam<CBindingCase>
{
};

TEST_P(SwayConfigBinds, TheBossKey)
{
    EXPECT_EQ(ConfigBindsKey(GetParam().pszConfig, "Mod1+q"), GetParam().bBinds);
}

const CBindingCase kBindingCases[] = {
    {"Mod1", "bindsym Mod1+q kill\n", true},
    {"Alt", "bindsym Alt+Q exec foo\n", true},
    {"Variable", "set $mod Mod1\nbindsym $mod+q kill\n", true},
    {"LongerVariableFirst", "set $m Mod4\nset $mod Mod1\nbindsym $mod+q kill\n", true},
    {"Flags", "bindsym --to-code --no-warn Mod1+q kill\n", true},
    {"Indented", "mode \"resize\" {\n    bindsym Mod1+q mode default\n}\n", true},
    {"DefaultConfig", "set $mod Mod4\nbindsym $mod+Shift+q kill\nbindsym $mod+q exec x\n", false},
    {"MoreModifiers", "bindsym Mod1+Shift+q kill\n", false},
    {"OtherKey", "bindsym Mod1+w kill\n", false},
    {"Comment", "# bindsym Mod1+q kill\n", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SwayConfigBinds, testing::ValuesIn(kBindingCases),
                         [](const testing::TestParamInfo<CBindingCase>& param) { return std::string(param.param.pszName); });

}   // namespace
