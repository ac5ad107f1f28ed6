// GNOME Shell's side of the Wayland tests' table, read and changed through
// the tests' own probe extension (probe/extension.js), as a user does from
// a window's menu, its title bar or the workspace switcher. velmora's
// extension is not asked: a test checks the Shell itself.

#include <gio/gio.h>

#include <stdexcept>
#include <string>

#include "CompositorView.h"
#include "Probe.h"
#include "WaylandTestSupport.h"

namespace {

// Minimising is all mutter has to take a window off screen: a hidden
// window stays in Alt+Tab and the overview.
const CCompositorAbilities kGnome = {"gnome", true, true, false, true, true, true};

class CGnomeView : public CCompositorView
{
public:
    CGnomeView() : m_pBus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))
    {
        if (!m_pBus)
            throw std::runtime_error("no session bus");
    }

    ~CGnomeView() override { g_object_unref(m_pBus); }

    const CCompositorAbilities& Abilities() const override { return kGnome; }

    std::vector<CViewWindow> Windows() override
    {
        std::vector<CViewWindow> vecWindows;
        GVariant* pReply = Call("Windows", nullptr, "(a(tsusiiiibbbbbbb))");
        if (!pReply)
            return vecWindows;
        GVariantIter* pIter = nullptr;
        g_variant_get(pReply, "(a(tsusiiiibbbbbbb))", &pIter);
        guint64 nId = 0;
        const gchar* pszTitle = nullptr;
        const gchar* pszWorkspace = nullptr;
        guint32 nPid = 0;
        gint32 x = 0, y = 0, cx = 0, cy = 0;
        gboolean bMinimized = FALSE, bMaximized = FALSE, bFullscreen = FALSE, bFocus = FALSE, bSwitcher = FALSE, bOverview = FALSE,
                 bShown = FALSE;
        while (g_variant_iter_next(pIter, "(t&su&siiiibbbbbbb)", &nId, &pszTitle, &nPid, &pszWorkspace, &x, &y, &cx, &cy, &bMinimized,
                                   &bMaximized, &bFullscreen, &bFocus, &bSwitcher, &bOverview, &bShown)) {
            CViewWindow view;
            view.strId = std::to_string(nId);
            view.strTitle = pszTitle;
            view.nPid = static_cast<int>(nPid);
            view.bHidden = bMinimized || !bShown;   // as velmora hides, or not on screen yet
            view.bMinimised = bMinimized;
            view.strWorkspace = pszWorkspace;
            view.x = x;
            view.y = y;
            view.cx = cx;
            view.cy = cy;
            view.bMaximised = bMaximized;
            view.bFullscreen = bFullscreen;
            view.bFocused = bFocus;
            view.bInSwitcher = bSwitcher;
            view.bInOverview = bOverview;
            vecWindows.push_back(view);
        }
        g_variant_iter_free(pIter);
        g_variant_unref(pReply);
        return vecWindows;
    }

    bool Focus(const std::string& strId) override
    {
        return Run("Activate", g_variant_new("(t)", Id(strId))) && Until(strId, [](const CViewWindow& w) { return w.bFocused; });
    }

    bool ToWorkspace(const std::string& strId, const std::string& strWorkspace) override
    {
        return Run("ToWorkspace", g_variant_new("(ti)", Id(strId), std::stoi(strWorkspace))) &&
            Until(strId, [&](const CViewWindow& w) { return w.strWorkspace == strWorkspace; });
    }

    // GNOME does not tile: every window has its own rectangle already.
    bool Float(const std::string& strId, int x, int y, int cx, int cy) override
    {
        return Run("MoveResize", g_variant_new("(tiiii)", Id(strId), x, y, cx, cy)) &&
            Until(strId, [&](const CViewWindow& w) { return w.x == x && w.y == y && w.cx == cx && w.cy == cy; });
    }

    bool Fullscreen(const std::string& strId) override
    {
        return Run("Fullscreen", g_variant_new("(t)", Id(strId))) && Until(strId, [](const CViewWindow& w) { return w.bFullscreen; });
    }

    bool Minimise(const std::string& strId) override
    {
        return Run("Minimize", g_variant_new("(t)", Id(strId))) && Until(strId, [](const CViewWindow& w) { return w.bMinimised; });
    }

    bool PutAbove(const std::string& strId) override
    {
        return Run("PutAbove", g_variant_new("(t)", Id(strId))) && Until(strId, [](const CViewWindow& w) { return w.bFocused; });
    }

    bool Close(const std::string& strId) override { return Run("Close", g_variant_new("(t)", Id(strId))); }

    bool ShowWorkspace(const std::string& strWorkspace) override
    {
        return Run("ShowWorkspace", g_variant_new("(i)", std::stoi(strWorkspace))) &&
            WaitFor([&] { return CurrentWorkspace() == strWorkspace; });
    }

    std::string CurrentWorkspace() override
    {
        GVariant* pReply = g_dbus_connection_call_sync(m_pBus, "org.gnome.Shell", kProbePath, "org.freedesktop.DBus.Properties", "Get",
                                                       g_variant_new("(ss)", kProbeInterface, "CurrentWorkspace"), G_VARIANT_TYPE("(v)"),
                                                       G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (!pReply)
            return std::string();
        GVariant* pValue = nullptr;
        g_variant_get(pReply, "(v)", &pValue);
        std::string strWorkspace = std::to_string(g_variant_get_int32(pValue));
        g_variant_unref(pValue);
        g_variant_unref(pReply);
        return strWorkspace;
    }

private:
    static guint64 Id(const std::string& strId) { return std::stoull(strId); }

    GVariant* Call(const char* pszMethod, GVariant* pParameters, const char* pszReply)
    {
        return g_dbus_connection_call_sync(m_pBus, "org.gnome.Shell", kProbePath, kProbeInterface, pszMethod, pParameters,
                                           pszReply ? G_VARIANT_TYPE(pszReply) : nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    }

    bool Run(const char* pszMethod, GVariant* pParameters)
    {
        GVariant* pReply = Call(pszMethod, pParameters, nullptr);
        if (!pReply)
            return false;
        g_variant_unref(pReply);
        return true;
    }

    template <class Condition> bool Is(const std::string& strId, Condition condition)
    {
        for (const CViewWindow& window : Windows())
            if (window.strId == strId)
                return condition(window);
        return false;
    }

    template <class Condition> bool Until(const std::string& strId, Condition condition)
    {
        return WaitFor([&] { return Is(strId, condition); });
    }

    GDBusConnection* m_pBus;
};

}   // namespace

std::unique_ptr<CCompositorView> NewGnomeView()
{
    return std::unique_ptr<CCompositorView>(new CGnomeView());
}
