// GoogleTest before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "XErrors.h"

#include <map>

namespace {

// The connections whose errors fail a test, and how many each had.
std::map<Display*, int>& Watched()
{
    static std::map<Display*, int> s_mapWatched;
    return s_mapWatched;
}

int OnXError(Display* pDisplay, XErrorEvent* pEvent)
{
    std::map<Display*, int>::iterator it = Watched().find(pDisplay);
    if (it == Watched().end())
        return 0;
    ++it->second;
    char szText[256] = {};
    ::XGetErrorText(pDisplay, pEvent->error_code, szText, sizeof szText);
    ADD_FAILURE() << "X error on the desktop's connection: " << szText << " (request " << int(pEvent->request_code) << "."
                  << int(pEvent->minor_code) << ", resource 0x" << std::hex << pEvent->resourceid << ")";
    return 0;
}

}   // namespace

void InstallXErrorHandler()
{
    static bool s_bInstalled = false;
    if (!s_bInstalled)
        ::XSetErrorHandler(OnXError);
    s_bInstalled = true;
}

CFailOnXErrors::CFailOnXErrors(Display* pDisplay) : m_pDisplay(pDisplay)
{
    InstallXErrorHandler();
    Watched()[pDisplay] = 0;
}

// The errors of requests still on their way come first.
CFailOnXErrors::~CFailOnXErrors()
{
    ::XSync(m_pDisplay, False);
    Watched().erase(m_pDisplay);
}

int CFailOnXErrors::Count() const
{
    ::XSync(m_pDisplay, False);
    return Watched()[m_pDisplay];
}
