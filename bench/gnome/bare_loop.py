# The extension's own calls over N windows of one GTK program, without velmora:
# Hide all, then Show, Restack and Focus, ten times; the medians.
# Run inside the gnome mode: cmake/wayland-run.sh --mode gnome -- python3 bench/gnome/bare_loop.py N
# (VELMORA_GNOME_DATA_DIR=build/x11).
import sys, time, os, subprocess, gi
gi.require_version('Gtk', '3.0')
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
def v(m, args=None):
    return bus.call_sync('org.gnome.Shell','/io/github/velmora/Shell','io.github.velmora.Shell1',m, args, None, 0, 30000, None).unpack()
n = int(sys.argv[1])
prog = subprocess.Popen(['/usr/bin/python3', '-c', '''
import gi, sys
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
for i in range(%d):
    w = Gtk.Window(title="bench %%d" %% i); w.set_default_size(200, 100); w.show()
Gtk.main()''' % n], env=dict(os.environ, GDK_BACKEND='wayland'))
while len([w for w in v('List')[0] if w[1].startswith('bench')]) < n: time.sleep(0.05)
time.sleep(1)
# The overview, which the Shell shows as it starts (at times after the
# harness has put it away), lays out a preview of each window at each call.
def overview():
    return bus.call_sync('org.gnome.Shell', '/org/gnome/Shell', 'org.freedesktop.DBus.Properties', 'Get',
                         GLib.Variant('(ss)', ('org.gnome.Shell', 'OverviewActive')), None, 0, 5000, None).unpack()[0]
while overview():
    bus.call_sync('org.gnome.Shell', '/org/gnome/Shell', 'org.freedesktop.DBus.Properties', 'Set',
                  GLib.Variant('(ssv)', ('org.gnome.Shell', 'OverviewActive', GLib.Variant('b', False))), None, 0, 5000, None)
    time.sleep(0.05)
ids = [w[0] for w in v('List')[0] if w[1].startswith('bench')][::-1]
v('Claim', GLib.Variant('(u)', (os.getpid(),)))
ts = []
for r in range(10):
    t0 = time.perf_counter(); v('Hide', GLib.Variant('(at)', (ids,))); t1 = time.perf_counter()
    v('Show', GLib.Variant('(at)', (ids,))); v('Restack', GLib.Variant('(at)', (ids,))); v('Focus', GLib.Variant('(t)', (ids[-1],))); t2 = time.perf_counter()
    ts.append((t1 - t0, t2 - t1))
ts.sort(key=lambda x: x[0]); h = ts[5][0]; ts.sort(key=lambda x: x[1]); s = ts[5][1]
print(f"{n} windows: bare minimise loop {h*1000:.1f} ms, bare unminimise+raise+focus {s*1000:.1f} ms (median of 10)")
prog.kill()
