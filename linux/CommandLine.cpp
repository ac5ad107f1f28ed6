#include "CommandLine.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

#include "res/VersionInfo.h"

namespace {

const char kSummary[] = "Alt+Q hides every titled top-level window whose title is not on the\n"
                        "whitelist, and the next Alt+Q shows them again. \"扫描白名单\" takes the\n"
                        "titles of the windows open at that moment into the whitelist.\n"
                        "It keeps no settings. Windows that a Velmora killed or crashed left hidden\n"
                        "come back when it starts again, or with --restore.";

}   // namespace

bool CCommandLine::Parse(int& argc, char**& argv)
{
    gboolean bVersion = FALSE, bRestore = FALSE;
    const GOptionEntry entries[] = {
        {"version", 0, 0, G_OPTION_ARG_NONE, &bVersion, "Print the version and exit", nullptr},
        {"restore", 0, 0, G_OPTION_ARG_NONE, &bRestore,
         "Show every window that a Velmora no longer running left hidden, and exit, without the dialog (X11)", nullptr},
        {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
    };
    // GTK's group opens no display while the options are read: --version
    // and --help answer without one. As the main group its options show in
    // --help itself.
    GOptionGroup* pGroup = gtk_get_option_group(FALSE);
    g_option_group_add_entries(pGroup, entries);
    GOptionContext* pContext = g_option_context_new(nullptr);
    g_option_context_set_main_group(pContext, pGroup);
    g_option_context_set_summary(pContext, kSummary);
    GError* pError = nullptr;
    const bool bParsed = g_option_context_parse(pContext, &argc, &argv, &pError);
    g_option_context_free(pContext);
    if (!bParsed) {
        std::fprintf(stderr, "%s: %s\n", g_get_prgname(), pError->message);
        std::fprintf(stderr, "Try \"%s --help\".\n", g_get_prgname());
        g_error_free(pError);
        m_nExitCode = kExitBadCommandLine;
        return false;
    }
    if (argc > 1) {
        std::fprintf(stderr, "%s: unexpected argument \"%s\"; it takes options only (see --help)\n", g_get_prgname(), argv[1]);
        m_nExitCode = kExitBadCommandLine;
        return false;
    }
    if (bVersion) {
        std::printf("%s %s\n", g_get_prgname(), VELMORA_VERSION_TEXT);
        m_nExitCode = 0;
        return false;
    }
    m_bRestore = bRestore != FALSE;

    // GTK opens the display of the session's own kind: the X11 session's
    // hiding logic speaks Xlib on GDK's connection, a Wayland one talks to its
    // compositor beside a dialog that is a window of that compositor.
    m_pSession = ChooseSession(CSessionEnvironment::FromProcess());
    if (!m_pSession) {
        std::fprintf(stderr,
                     "%s: this Wayland compositor is not supported (XDG_CURRENT_DESKTOP=\"%s\").\n"
                     "%s runs on X11, and on Wayland under these compositors only: %s.\n",
                     g_get_prgname(), g_getenv("XDG_CURRENT_DESKTOP") ? g_getenv("XDG_CURRENT_DESKTOP") : "", g_get_prgname(),
                     SupportedCompositors().c_str());
        m_nExitCode = kExitNoDisplay;
        return false;
    }
    gdk_set_allowed_backends(m_pSession->pszGdkBackend);
    if (!gtk_init_check(&argc, &argv)) {
        if (std::strcmp(m_pSession->pszGdkBackend, "wayland") == 0) {
            std::fprintf(stderr, "%s: cannot open the Wayland display \"%s\" of the %s session.\n", g_get_prgname(),
                         g_getenv("WAYLAND_DISPLAY"), m_pSession->pszName);
            m_nExitCode = kExitNoDisplay;
            return false;
        }
        const char* pszDisplay = gdk_get_display_arg_name();   // --display, or null
        if (!pszDisplay)
            pszDisplay = g_getenv("DISPLAY");
        if (pszDisplay && *pszDisplay)
            std::fprintf(stderr, "%s: cannot open the X display \"%s\".\n", g_get_prgname(), pszDisplay);
        else
            std::fprintf(stderr, "%s: no X display: $DISPLAY is not set.\n", g_get_prgname());
        std::fprintf(stderr,
                     "%s runs on X11, and on Wayland under these compositors: %s.\n"
                     "A Wayland session of another compositor is not supported, with Xwayland or without.\n",
                     g_get_prgname(), SupportedCompositors().c_str());
        m_nExitCode = kExitNoDisplay;
        return false;
    }
    return true;
}
