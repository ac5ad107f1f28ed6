#pragma once
// A simulated desktop with the dialog on it, run once as Windows behaves and
// once as Wine does.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "hiding/BossKey.h"
#include "hiding/Scan.h"
#include "hiding/WindowWalk.h"
#include "tests/sim/SimDesktop.h"
#include "tests/sim/SimWhitelist.h"

inline void PrintTo(SimPlatform platform, std::ostream* pOut)
{
    *pOut << SimPlatformName(platform);
}

// Velmora on a simulated desktop: the desktop, the whitelist, the boss key
// and the dialog, once it is made.
class CSimSession
{
public:
    explicit CSimSession(SimPlatform platform) : m_desktop(platform) {}

    // Call this before Press, which passes on the handle stored here; until then it is 0.
    WindowHandle CreateDialogWindow(bool bTopmost = true)
    {
        SimWindowSpec spec;
        spec.strTitle = "Velmora";
        spec.thread = CSimDesktop::kDialogThread;
        spec.bTopmost = bTopmost;
        m_hDialog = m_desktop.Create(spec);
        return m_hDialog;
    }

    std::vector<std::string> WalkTitles()
    {
        std::vector<std::string> vecTitles;
        WalkTitledWindows(m_desktop, COwnWindows(m_desktop, m_hDialog),
                          [&](WindowHandle, const std::string& strTitle, ThreadId) { vecTitles.push_back(strTitle); });
        return vecTitles;
    }

    void Press() { m_bossKey.OnHotKey(m_desktop, m_whitelist, m_hDialog); }
    int Scan() { return ScanWhitelist(m_desktop, m_whitelist, m_hDialog); }

    int FlipsOf(WindowHandle hWnd) const
    {
        int nFlips = 0;
        // The comparison adds 1 for a flip of this window and 0 for another's.
        for (const SimFlip& flip : m_desktop.Flips())
            nFlips += flip.hWnd == hWnd;
        return nFlips;
    }

    CSimDesktop m_desktop;
    CSimWhitelist m_whitelist;
    CBossKey m_bossKey;
    WindowHandle m_hDialog = 0;
};

class HidingTest : public testing::TestWithParam<SimPlatform>, protected CSimSession
{
protected:
    HidingTest() : CSimSession(GetParam()) {}
};

// The same for a table whose rows run on each platform: the parameter is
// the platform and the row.
template <typename Case> class HidingCaseTest : public testing::TestWithParam<std::tuple<SimPlatform, Case>>, protected CSimSession
{
protected:
    HidingCaseTest() : CSimSession(std::get<0>(this->GetParam())) {}

    const Case& Row() const { return std::get<1>(this->GetParam()); }
};

#define VELMORA_ON_BOTH_PLATFORMS(Suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(Platforms, Suite, testing::Values(SimPlatform::Windows, SimPlatform::Wine), \
                             [](const testing::TestParamInfo<SimPlatform>& param) { return std::string(SimPlatformName(param.param)); })
