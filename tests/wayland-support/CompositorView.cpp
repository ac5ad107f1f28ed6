#include "CompositorView.h"

#include <glib.h>

#include <cstring>
#include <stdexcept>

// Each mode's view, in a file of its own.
std::unique_ptr<CCompositorView> NewSwayView();
std::unique_ptr<CCompositorView> NewKWinView();
std::unique_ptr<CCompositorView> NewGnomeView();

std::unique_ptr<CCompositorView> NewCompositorView()
{
    const char* pszMode = g_getenv("VELMORA_WAYLAND_MODE");
    if (pszMode && std::strcmp(pszMode, "sway") == 0)
        return NewSwayView();
    if (pszMode && std::strcmp(pszMode, "kwin") == 0)
        return NewKWinView();
    if (pszMode && std::strcmp(pszMode, "gnome") == 0)
        return NewGnomeView();
    throw std::runtime_error(std::string("no view of the compositor for the mode \"") + (pszMode ? pszMode : "") + "\"");
}
