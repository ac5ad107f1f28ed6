// N small top-level windows of one program, titled "bench 1" to "bench N":
// the windows the KWin press benchmark hides and shows.
//
//   velmora_bench_windows N

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    int nWindows = argc > 1 ? std::atoi(argv[1]) : 0;
    for (int i = 1; i <= nWindows; ++i) {
        GtkWidget* pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(pWindow), ("bench " + std::to_string(i)).c_str());
        gtk_window_set_default_size(GTK_WINDOW(pWindow), 200, 100);
        g_signal_connect(pWindow, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
        gtk_widget_show(pWindow);
    }
    gtk_main();
    return 0;
}
