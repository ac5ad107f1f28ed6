#include "PublishedTexts.h"

#include <gdk/gdkx.h>

const char kPropertyCount[] = "_VELMORA_COUNT";
const char kPropertyWhitelist[] = "_VELMORA_WHITELIST";
const char kPropertyMessage[] = "_VELMORA_MESSAGE";

void PublishTexts(GtkWidget* pToplevel, const char* pszProperty, const std::vector<std::string>& vecTexts)
{
    std::string strValue;
    for (const std::string& strText : vecTexts) {
        strValue += strText;
        strValue += '\0';
    }
    GdkWindow* pWindow = gtk_widget_get_window(pToplevel);
    GdkDisplay* pDisplay = gdk_window_get_display(pWindow);
    ::XChangeProperty(GDK_DISPLAY_XDISPLAY(pDisplay), GDK_WINDOW_XID(pWindow), gdk_x11_get_xatom_by_name_for_display(pDisplay, pszProperty),
                      gdk_x11_get_xatom_by_name_for_display(pDisplay, "UTF8_STRING"), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(strValue.data()), static_cast<int>(strValue.size()));
}
