// Takes a picture of KWin's whole workspace into a PNG file, through KWin's
// own org.kde.KWin.ScreenShot2 (CaptureWorkspace): KWin writes the image's
// pixels into a pipe and answers with their size and layout. KWin answers
// only a program whose .desktop file names the interface in
// X-KDE-DBUS-Restricted-Interfaces (wayland-run.sh's kwin mode writes one
// for each program in VELMORA_KWIN_TRUSTED).
//
//   velmora_kwin_screenshot FILE.png

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// QImage::Format values KWin sends: 32 bits a pixel, in native byte order.
const guint32 kFormatRgb32 = 4;
const guint32 kFormatArgb32 = 5;
const guint32 kFormatArgb32Premultiplied = 6;

guint32 Uint(GVariant* pResults, const char* pszKey)
{
    guint32 nValue = 0;
    g_variant_lookup(pResults, pszKey, "u", &nValue);
    return nValue;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    GError* pError = nullptr;
    GDBusConnection* pBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &pError);
    int afdPipe[2];
    if (!pBus || pipe(afdPipe) != 0) {
        std::fprintf(stderr, "velmora_kwin_screenshot: no session bus\n");
        return 1;
    }
    GUnixFDList* pFds = g_unix_fd_list_new_from_array(&afdPipe[1], 1);   // takes the write end
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(FALSE));
    GVariant* pReply = g_dbus_connection_call_with_unix_fd_list_sync(
        pBus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
        g_variant_new("(a{sv}h)", &options, 0), G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NONE, 10000, pFds, nullptr, nullptr, &pError);
    g_object_unref(pFds);
    if (!pReply) {
        std::fprintf(stderr, "velmora_kwin_screenshot: %s\n", pError->message);
        return 1;
    }
    std::string strPixels;
    char achBuffer[65536];
    for (ssize_t n; (n = read(afdPipe[0], achBuffer, sizeof achBuffer)) > 0;)
        strPixels.append(achBuffer, static_cast<std::size_t>(n));
    close(afdPipe[0]);
    GVariant* pResults = g_variant_get_child_value(pReply, 0);
    guint32 cx = Uint(pResults, "width"), cy = Uint(pResults, "height"), nStride = Uint(pResults, "stride");
    guint32 nFormat = Uint(pResults, "format");
    g_variant_unref(pResults);
    g_variant_unref(pReply);
    if (cx == 0 || cy == 0 || strPixels.size() < static_cast<std::size_t>(nStride) * cy ||
        (nFormat != kFormatRgb32 && nFormat != kFormatArgb32 && nFormat != kFormatArgb32Premultiplied)) {
        std::fprintf(stderr, "velmora_kwin_screenshot: KWin sent no image it can read (format %u)\n", nFormat);
        return 1;
    }
    // 0xAARRGGBB words, little-endian: B, G, R, A in memory; opaque RGB out.
    GdkPixbuf* pPixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, static_cast<int>(cx), static_cast<int>(cy));
    guchar* pOut = gdk_pixbuf_get_pixels(pPixbuf);
    int nOutStride = gdk_pixbuf_get_rowstride(pPixbuf);
    for (guint32 y = 0; y < cy; ++y)
        for (guint32 x = 0; x < cx; ++x) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(strPixels.data()) + y * nStride + x * 4;
            guchar* q = pOut + y * nOutStride + x * 3;
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
        }
    bool bSaved = gdk_pixbuf_save(pPixbuf, argv[1], "png", &pError, nullptr);
    g_object_unref(pPixbuf);
    if (!bSaved) {
        std::fprintf(stderr, "velmora_kwin_screenshot: %s\n", pError->message);
        return 1;
    }
    return 0;
}
