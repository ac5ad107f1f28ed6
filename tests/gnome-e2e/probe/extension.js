// The Wayland tests' own look into GNOME Shell 43, beside velmora's
// extension and apart from it: the windows as the Shell has them, whether
// Alt+Tab and the overview offer each, and what a user does to a window
// from its menu, its title bar or the workspace switcher. Built into the
// test tree only; never installed.
'use strict';

const {Clutter, Gio, GLib, Meta} = imports.gi;
const AltTab = imports.ui.altTab;
const Main = imports.ui.main;

const PROBE_XML = `
<node>
  <interface name="io.github.velmora.TestProbe1">
    <method name="Windows">
      <arg type="a(tsusiiiibbbbbbb)" direction="out" name="windows"/>
    </method>
    <method name="Activate"><arg type="t" direction="in" name="id"/></method>
    <method name="ToWorkspace"><arg type="t" direction="in" name="id"/><arg type="i" direction="in" name="index"/></method>
    <method name="MoveResize">
      <arg type="t" direction="in" name="id"/>
      <arg type="i" direction="in" name="x"/><arg type="i" direction="in" name="y"/>
      <arg type="i" direction="in" name="width"/><arg type="i" direction="in" name="height"/>
    </method>
    <method name="Fullscreen"><arg type="t" direction="in" name="id"/></method>
    <method name="Minimize"><arg type="t" direction="in" name="id"/></method>
    <method name="PutAbove"><arg type="t" direction="in" name="id"/></method>
    <method name="Close"><arg type="t" direction="in" name="id"/></method>
    <method name="ShowWorkspace"><arg type="i" direction="in" name="index"/></method>
    <method name="Type"><arg type="au" direction="in" name="keysyms"/></method>
    <property name="CurrentWorkspace" type="i" access="read"/>
  </interface>
</node>`;

function userWindow(w) {
    if (w.is_override_redirect())
        return false;
    const type = w.get_window_type();
    return type === Meta.WindowType.NORMAL || type === Meta.WindowType.DIALOG ||
        type === Meta.WindowType.MODAL_DIALOG || type === Meta.WindowType.UTILITY;
}

class Probe {
    // The keyboard the tests type on, made as the Shell starts (the probe
    // is enabled then) and kept until it ends: the seat has a keyboard
    // before any program connects, as with a real one plugged in, and one
    // keyboard throughout, where each remote desktop session of mutter's
    // brings a keyboard of its own and takes it away as it stops.
    enable() {
        const seat = Clutter.get_default_backend().get_default_seat();
        this._keyboard = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        this._shown = new Set(global.display.list_all_windows());
        this._createdId = global.display.connect('window-created', (display, w) => this._watchShown(w));
        this._exported = Gio.DBusExportedObject.wrapJSObject(PROBE_XML, this);
        this._exported.export(Gio.DBus.session, '/io/github/velmora/TestProbe');
    }

    disable() {
        global.display.disconnect(this._createdId);
        this._exported.unexport();
        this._exported = null;
        this._keyboard = null;
    }

    // The Shell lists a window as its program makes it, before the window
    // is on screen; until then mutter passes over a focus asked for it, and
    // focuses it itself as it shows it. A window is on screen once the
    // Shell has shown its actor: mutter emits a window's 'shown' only for
    // one that was hidden, which an X window never was before it is first
    // shown.
    _watchShown(w) {
        const unmanagedId = w.connect('unmanaged', () => {
            w.disconnect(unmanagedId);
            this._shown.delete(w);
        });
        const actor = w.get_compositor_private();
        if (actor.visible) {
            this._shown.add(w);
            return;
        }
        const visibleId = actor.connect('notify::visible', () => {
            if (!actor.visible)
                return;
            actor.disconnect(visibleId);
            this._shown.add(w);
        });
    }

    // Keysyms pressed in order and released the other way round ([Alt_L,
    // q] is Alt+Q), into whatever has the focus, as a keyboard types them.
    Type(keysyms) {
        const type = (keysym, state) => this._keyboard.notify_keyval(GLib.get_monotonic_time(), keysym, state);
        for (const keysym of keysyms)
            type(keysym, Clutter.KeyState.PRESSED);
        for (const keysym of [...keysyms].reverse())
            type(keysym, Clutter.KeyState.RELEASED);
    }

    // Top first: id, title, pid, workspace (its index from 1, "" on every
    // one), frame, minimised, maximised both ways, fullscreen, the focus,
    // offered by Alt+Tab (the Shell's own list of its window switcher), and
    // by the overview (which passes over skip-taskbar windows only), and
    // whether the Shell has shown it yet.
    Windows() {
        const focus = global.display.get_focus_window();
        const switcher = AltTab.getWindows(null);
        const windows = global.display.sort_windows_by_stacking(global.display.list_all_windows().filter(userWindow));
        windows.reverse();
        return windows.map(w => {
            const rect = w.get_frame_rect();
            const workspace = w.is_on_all_workspaces() || !w.get_workspace() ? '' : String(w.get_workspace().index() + 1);
            return [w.get_id(), w.get_title() || '', Math.max(w.get_pid(), 0), workspace, rect.x, rect.y, rect.width, rect.height,
                w.minimized, w.get_maximized() === Meta.MaximizeFlags.BOTH, w.is_fullscreen(), w === focus,
                switcher.includes(w), !w.skip_taskbar, this._shown.has(w)];
        });
    }

    _window(id) {
        const w = global.display.list_all_windows().find(window => window.get_id() === id);
        if (!w)
            throw new Error(`no window ${id}`);
        return w;
    }

    // As a click on the window does, in the overview too: the Shell shows
    // it as it starts (at times after the harness has put it away), and
    // there keys go to its search, not to the window with the focus. The
    // time is the X server's now: Xwayland refuses a focus of an Xwayland
    // window older than its last focus change, and mutter then takes it
    // back from the window it had just given it to.
    Activate(id) {
        Main.activateWindow(this._window(id), global.display.get_current_time_roundtrip());
    }

    // GNOME makes and drops workspaces as windows come and go (one empty
    // one last): those up to the one asked for are made first.
    ToWorkspace(id, index) {
        const manager = global.workspace_manager;
        while (manager.get_n_workspaces() < index)
            manager.append_new_workspace(false, global.get_current_time());
        this._window(id).change_workspace_by_index(index - 1, false);
    }

    MoveResize(id, x, y, width, height) {
        this._window(id).move_resize_frame(true, x, y, width, height);
    }

    Fullscreen(id) {
        this._window(id).make_fullscreen();
    }

    Minimize(id) {
        this._window(id).minimize();
    }

    // Kept above, as from the window's menu, and activated: raised over
    // velmora's dialog, kept above too, in the same layer.
    PutAbove(id) {
        const w = this._window(id);
        w.make_above();
        Main.activateWindow(w, global.display.get_current_time_roundtrip());
    }

    Close(id) {
        this._window(id).delete(global.get_current_time());
    }

    ShowWorkspace(index) {
        global.workspace_manager.get_workspace_by_index(index - 1).activate(global.get_current_time());
    }

    get CurrentWorkspace() {
        return global.workspace_manager.get_active_workspace_index() + 1;
    }
}

// eslint-disable-next-line no-unused-vars
function init() {
    return new Probe();
}
