#include "HerbstluftwmFloating.h"

#include <cstdio>
#include <string>

#include "x11/HerbstluftwmLayout.h"

namespace {

std::string ClientId(Window wnd)
{
    char szId[16];
    std::snprintf(szId, sizeof szId, "0x%lx", static_cast<unsigned long>(wnd));
    return szId;
}

}   // namespace

void CHerbstluftwmFloating::Float(Window wndFrame)
{
    if (wndFrame == m_wndFloatedFrame)
        return;
    // Floated and raised at once: it floats where its tile was, among
    // floating windows that may cover it.
    std::string strId = ClientId(m_wndDialog);
    if (RunWithDeadline({"herbstclient", "chain", ",", "attr", "clients." + strId + ".floating", "true", ",", "raise", strId},
                        kHerbstclientWaitMs, nullptr))
        m_wndFloatedFrame = wndFrame;
}

void CHerbstluftwmFloating::Raise()
{
    RunWithDeadline({"herbstclient", "raise", ClientId(m_wndDialog)}, kHerbstclientWaitMs, nullptr);
}
