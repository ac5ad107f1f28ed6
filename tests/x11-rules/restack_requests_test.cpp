// The restack's requests, carried out as each kind of window manager carries
// them out, give the order asked, whatever the order before: a table of
// orders with transients, under each manager's way of taking a request.

#include <gtest/gtest.h>

#include <algorithm>

#include "x11/RestackRequests.h"

namespace {

typedef std::unordered_map<std::uint32_t, std::uint32_t> CTransientFor;

// How a window manager takes "this window just below that one".
enum class EManager
{
    Exactly,          // puts it there (fluxbox)
    LowersIfAbove,    // moves it there only if it is above the sibling, and keeps transients above their parents (metacity)
    LowersToBottom,   // lowers it under every window, and keeps transients above their parents (marco)
};

// Each transient below its parent goes back just above it, as metacity
// and marco keep them; a chain of transients takes more than one round.
void KeepTransientsAbove(std::vector<std::uint32_t>& vecTopFirst, const CTransientFor& mapTransientFor)
{
    for (bool bMoved = true; bMoved;) {
        bMoved = false;
        for (const std::pair<const std::uint32_t, std::uint32_t>& transient : mapTransientFor) {
            std::vector<std::uint32_t>::iterator itWnd = std::find(vecTopFirst.begin(), vecTopFirst.end(), transient.first);
            std::vector<std::uint32_t>::iterator itParent = std::find(vecTopFirst.begin(), vecTopFirst.end(), transient.second);
            if (itWnd == vecTopFirst.end() || itParent == vecTopFirst.end() || itWnd < itParent)
                continue;
            vecTopFirst.erase(itWnd);
            vecTopFirst.insert(std::find(vecTopFirst.begin(), vecTopFirst.end(), transient.second), transient.first);
            bMoved = true;
        }
    }
}

std::vector<std::uint32_t> Carry(EManager manager, std::vector<std::uint32_t> vecTopFirst, const CTransientFor& mapTransientFor,
                                 const std::vector<CRestackRequest>& vecRequests)
{
    for (const CRestackRequest& request : vecRequests) {
        std::vector<std::uint32_t>::iterator itWnd = std::find(vecTopFirst.begin(), vecTopFirst.end(), request.wnd);
        std::vector<std::uint32_t>::iterator itSibling = std::find(vecTopFirst.begin(), vecTopFirst.end(), request.wndSibling);
        if (manager == EManager::LowersIfAbove && itWnd > itSibling)
            continue;
        vecTopFirst.erase(itWnd);
        if (manager == EManager::LowersToBottom)
            vecTopFirst.push_back(request.wnd);
        else
            vecTopFirst.insert(std::find(vecTopFirst.begin(), vecTopFirst.end(), request.wndSibling) + 1, request.wnd);
        if (manager != EManager::Exactly)
            KeepTransientsAbove(vecTopFirst, mapTransientFor);
    }
    return vecTopFirst;
}

// The windows: two programs' main windows, their transients, and a third's.
enum : std::uint32_t
{
    kFirst = 1,
    kFirstDialog,
    kFirstDialogsDialog,
    kSecond,
    kSecondDialog,
    kThird
};

struct CRestackCase
{
    const char* pszWhat;
    std::vector<std::uint32_t> vecBefore, vecAsked;   // top first; before: as a manager keeps them
    CTransientFor mapTransientFor;
};

const CRestackCase kCases[] = {
    {"the two programs swapped",
     {kFirstDialog, kFirst, kSecondDialog, kSecond, kThird},
     {kSecondDialog, kSecond, kFirstDialog, kFirst, kThird},
     {{kFirstDialog, kFirst}, {kSecondDialog, kSecond}}},
    {"swapped around a third program's window",
     {kFirstDialog, kFirst, kThird, kSecondDialog, kSecond},
     {kSecondDialog, kSecond, kThird, kFirstDialog, kFirst},
     {{kFirstDialog, kFirst}, {kSecondDialog, kSecond}}},
    {"the lowest program raised past the others",
     {kThird, kFirstDialog, kFirst, kSecondDialog, kSecond},
     {kSecondDialog, kSecond, kThird, kFirstDialog, kFirst},
     {{kFirstDialog, kFirst}, {kSecondDialog, kSecond}}},
    {"a dialog's dialog, the chain below another program",
     {kFirstDialogsDialog, kFirstDialog, kFirst, kSecond},
     {kSecond, kFirstDialogsDialog, kFirstDialog, kFirst},
     {{kFirstDialogsDialog, kFirstDialog}, {kFirstDialog, kFirst}}},
    {"another program's window between a dialog and its parent",
     {kFirstDialog, kSecond, kThird, kFirst},
     {kSecond, kFirstDialog, kThird, kFirst},
     {{kFirstDialog, kFirst}}},
    {"a dialog whose parent is not restacked", {kFirstDialog, kSecond, kThird}, {kThird, kFirstDialog, kSecond}, {{kFirstDialog, kFirst}}},
    {"no transients, reversed", {kFirst, kSecond, kThird}, {kThird, kSecond, kFirst}, {}},
};

class RestackRequestsTest : public testing::TestWithParam<EManager>
{
};

TEST_P(RestackRequestsTest, GiveTheOrderAskedFromAnyOrder)
{
    for (const CRestackCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(Carry(GetParam(), c.vecBefore, c.mapTransientFor, RestackRequests(c.vecAsked, c.mapTransientFor)), c.vecAsked);
        // From the order asked, the same requests keep it.
        EXPECT_EQ(Carry(GetParam(), c.vecAsked, c.mapTransientFor, RestackRequests(c.vecAsked, c.mapTransientFor)), c.vecAsked);
    }
}

std::string ManagerName(const testing::TestParamInfo<EManager>& param)
{
    const char* kNames[] = {"Exactly", "LowersIfAbove", "LowersToBottom"};
    return kNames[static_cast<int>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(Managers, RestackRequestsTest,
                         testing::Values(EManager::Exactly, EManager::LowersIfAbove, EManager::LowersToBottom), ManagerName);

TEST(RestackRequests, LeaveTheTopWindowWhereItIsAndAskNothingOfOneWindow)
{
    EXPECT_TRUE(RestackRequests({}, {}).empty());
    EXPECT_TRUE(RestackRequests({kFirst}, {{kFirst, kSecond}}).empty());
    std::vector<CRestackRequest> vecRequests = RestackRequests({kFirstDialog, kFirst, kSecond}, {{kFirstDialog, kFirst}});
    EXPECT_TRUE(std::none_of(vecRequests.begin(), vecRequests.end(), [](const CRestackRequest& r) { return r.wnd == kFirstDialog; }));
}

// WM_TRANSIENT_FOR naming each other: the chain ends, each window restacked.
TEST(RestackRequests, EndAtACycleOfTransients)
{
    std::vector<std::uint32_t> vecAsked = {kThird, kFirstDialog, kFirst};
    CTransientFor mapCycle = {{kFirstDialog, kFirst}, {kFirst, kFirstDialog}};
    EXPECT_EQ(Carry(EManager::Exactly, {kFirst, kFirstDialog, kThird}, {}, RestackRequests(vecAsked, mapCycle)), vecAsked);
}

}   // namespace
