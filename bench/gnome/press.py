# A velmora press over N windows of one GTK program, Alt+Q typed through
# mutter's remote desktop, timed until the extension lists every one of them
# minimised (hide) or none (show: the unminimise, before the restack and
# the focus); five times, the medians. Run inside the gnome mode:
# cmake/wayland-run.sh --mode gnome -- python3 bench/gnome/press.py VELMORA N
import sys, time, os, subprocess, gi
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
def call(d, p, i, m, a=None, t=30000):
    return bus.call_sync(d, p, i, m, a, None, 0, t, None).unpack()
def v(m, a=None): return call('org.gnome.Shell','/io/github/velmora/Shell','io.github.velmora.Shell1', m, a)
def L(): return v('List')[0]
call('org.gnome.Shell','/org/gnome/Shell','org.freedesktop.DBus.Properties','Set', GLib.Variant('(ssv)',('org.gnome.Shell','OverviewActive',GLib.Variant('b',False))))
n = int(sys.argv[2])
def windows(prefix, k):
    return subprocess.Popen(['/usr/bin/python3', '-c', '''
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
for i in range(%d):
    w = Gtk.Window(title="%s %%d" %% i); w.set_default_size(200, 100); w.show()
Gtk.main()''' % (k, prefix)], env=dict(os.environ, GDK_BACKEND='wayland'))
keep = windows('keep', 1)
while not any(w[1] == 'keep 0' for w in L()): time.sleep(0.05)
vel = subprocess.Popen([sys.argv[1]])
def dialog():
    for w in L():
        if w[11] == vel.pid and not w[13]: return w
while not dialog(): time.sleep(0.05)
time.sleep(1)
def session():
    p = call('org.gnome.Mutter.RemoteDesktop','/org/gnome/Mutter/RemoteDesktop','org.gnome.Mutter.RemoteDesktop','CreateSession')[0]
    call('org.gnome.Mutter.RemoteDesktop', p, 'org.gnome.Mutter.RemoteDesktop.Session','Start'); return p
def key(p, syms):
    for s in syms: call('org.gnome.Mutter.RemoteDesktop', p, 'org.gnome.Mutter.RemoteDesktop.Session','NotifyKeyboardKeysym', GLib.Variant('(ub)',(s,True)))
    for s in syms[::-1]: call('org.gnome.Mutter.RemoteDesktop', p, 'org.gnome.Mutter.RemoteDesktop.Session','NotifyKeyboardKeysym', GLib.Variant('(ub)',(s,False)))
v('Focus', GLib.Variant('(t)', (dialog()[0],))); time.sleep(0.3)
p = session(); key(p, [0xffe1]); time.sleep(0.3); key(p, [0x20]); time.sleep(1)
many = windows('bench', n)
while len([w for w in L() if w[1].startswith('bench')]) < n: time.sleep(0.05)
time.sleep(1)
# The overview, which the Shell shows as it starts (at times after the
# harness has put it away), lays out a preview of each window at each call.
while call('org.gnome.Shell','/org/gnome/Shell','org.freedesktop.DBus.Properties','Get', GLib.Variant('(ss)',('org.gnome.Shell','OverviewActive')))[0]:
    call('org.gnome.Shell','/org/gnome/Shell','org.freedesktop.DBus.Properties','Set', GLib.Variant('(ssv)',('org.gnome.Shell','OverviewActive',GLib.Variant('b',False))))
    time.sleep(0.05)
hs, ss = [], []
for r in range(5):
    t0 = time.perf_counter(); key(p, [0xffe9, 0x71])
    while not all(w[9] for w in L() if w[1].startswith('bench')): pass
    t1 = time.perf_counter(); hs.append(t1 - t0); time.sleep(0.3)
    t0 = time.perf_counter(); key(p, [0xffe9, 0x71])
    while any(w[9] for w in L() if w[1].startswith('bench')): pass
    t1 = time.perf_counter(); ss.append(t1 - t0); time.sleep(0.3)
hs.sort(); ss.sort()
print(f"{n} windows: velmora press, Alt+Q typed to all hidden {hs[2]*1000:.1f} ms, to all shown {ss[2]*1000:.1f} ms (median of 5)")
vel.kill(); many.kill(); keep.kill()
