// The Shell side of velmora under GNOME: what no Wayland client may do to
// another's windows, done inside the Shell on velmora's behalf and offered on
// the session bus. It lists the windows in stacking order, hides them by
// minimising (the one way mutter has to take a window off screen), shows
// them again, keeps velmora's own windows above, and signals the boss key to
// the one velmora that claimed it. When that velmora leaves the bus, killed
// or crashed too, or the Shell disables the extension (at each screen lock),
// every window it had hidden comes back; as the extension is enabled again it
// says so (Enabled), and the velmora that held the key claims it again.
//
// Written once for both forms of the extension: no import statement and no
// global but the Shell's own `global`; each form hands in what it imported.
// The GNOME 43 form loads this file through the extension's legacy importer,
// the GNOME 45 form as an ES module (the build appends the export).

// The interface, and the facts the program reads beside it.
const VELMORA_SHELL_PATH = '/io/github/velmora/Shell';
const VELMORA_SHELL_INTERFACE = 'io.github.velmora.Shell1';
const VELMORA_BOSS_KEY_SETTING = 'boss-key';

// One window, as List gives it (in stacking order, the top first): its id
// (Meta.Window's, never reused in a session), title, workspace (-1 on every
// one), frame rectangle, maximised (0 none, 1 across, 2 up and down, 3 both),
// fullscreen, minimised, the focus, its program's process id, whether
// velmora hid it and nobody has shown it since, and whether it is a dialog
// of another window (transient for it).
const VELMORA_SHELL_XML = `
<node>
  <interface name="${VELMORA_SHELL_INTERFACE}">
    <method name="Claim">
      <arg type="u" direction="in" name="pid"/>
      <arg type="b" direction="out" name="claimed"/>
    </method>
    <method name="Release"/>
    <method name="List">
      <arg type="a(tsiiiiiubbbubb)" direction="out" name="windows"/>
    </method>
    <method name="Hide">
      <arg type="at" direction="in" name="ids"/>
      <arg type="ab" direction="out" name="minimized"/>
    </method>
    <method name="Show">
      <arg type="at" direction="in" name="ids"/>
      <arg type="ab" direction="out" name="minimized"/>
    </method>
    <method name="Restack">
      <arg type="at" direction="in" name="bottomFirst"/>
    </method>
    <method name="Focus">
      <arg type="t" direction="in" name="id"/>
    </method>
    <signal name="BossKey"/>
    <signal name="Enabled"/>
    <property name="Version" type="u" access="read"/>
    <property name="KeyHolder" type="u" access="read"/>
  </interface>
</node>`;

// Bumped when the interface changes in a way the program must know of.
const VELMORA_SHELL_VERSION = 1;

// The window types a user sees as windows of their own; menus, tooltips,
// docks and the desktop are never listed.
function velmoraIsUserWindow(Meta, window) {
    if (window.is_override_redirect())
        return false;
    switch (window.get_window_type()) {
    case Meta.WindowType.NORMAL:
    case Meta.WindowType.DIALOG:
    case Meta.WindowType.MODAL_DIALOG:
    case Meta.WindowType.UTILITY:
        return true;
    default:
        return false;
    }
}

// deps: { Gio, GLib, Meta, Shell, Main, settings } from the extension's
// form; settings holds the boss key's accelerator under 'boss-key'.
var VelmoraService = class VelmoraService {
    constructor(deps) {
        this._deps = deps;
        this._owner = null;          // the claiming velmora's unique bus name
        this._ownerPid = 0;
        this._ownerWatch = 0;
        this._keyAction = 0;        // the boss key's grab, while a velmora holds it
        this._acceleratorId = 0;
        this._settingsId = 0;
        this._hidden = new Map();    // Meta.Window -> its minimised handler; in the order hidden
        this._createdId = 0;
        this._exported = null;
    }

    enable() {
        const {Gio} = this._deps;
        this._exported = Gio.DBusExportedObject.wrapJSObject(VELMORA_SHELL_XML, this);
        this._exported.export(Gio.DBus.session, VELMORA_SHELL_PATH);
        this._createdId = global.display.connect('window-created', (display, window) => this._keepAboveIfOwn(window, true));
        this._acceleratorId = global.display.connect('accelerator-activated', (display, action) => {
            if (action === this._keyAction)
                this._onBossKey();
        });
        // A key changed in the settings is grabbed in place of the old one
        // (none, where another holds it).
        this._settingsId = this._deps.settings.connect(`changed::${VELMORA_BOSS_KEY_SETTING}`, () => {
            if (!this._keyAction)
                return;
            this._unbindKey();
            this._bindKey();
        });
        this._exported.emit_signal('Enabled', null);
    }

    // The Shell disables extensions when the screen locks, and at its end:
    // nothing stays hidden behind it, and the key is let go.
    disable() {
        this._onOwnerGone();
        for (const [object, id] of [[global.display, this._createdId], [global.display, this._acceleratorId],
            [this._deps.settings, this._settingsId]]) {
            if (id)
                object.disconnect(id);
        }
        this._createdId = this._acceleratorId = this._settingsId = 0;
        if (this._exported)
            this._exported.unexport();
        this._exported = null;
    }

    get Version() {
        return VELMORA_SHELL_VERSION;
    }

    // The process id of the velmora that holds the boss key, 0 for none.
    get KeyHolder() {
        return this._ownerPid;
    }

    // The boss key goes to one velmora at a time: a second one is refused,
    // as a second grab of the key would be on X11, and says so.
    ClaimAsync([pid], invocation) {
        const sender = invocation.get_sender();
        if (this._owner && this._owner !== sender) {
            invocation.return_value(new this._deps.GLib.Variant('(b)', [false]));
            return;
        }
        if (!this._owner) {
            if (!this._bindKey()) {
                invocation.return_value(new this._deps.GLib.Variant('(b)', [false]));
                return;
            }
            this._owner = sender;
            this._ownerPid = pid;
            this._ownerWatch = this._deps.Gio.bus_watch_name_on_connection(this._deps.Gio.DBus.session, sender,
                this._deps.Gio.BusNameWatcherFlags.NONE, null, () => this._onOwnerGone());
            for (const window of global.display.list_all_windows())
                this._keepAboveIfOwn(window, false);
        }
        invocation.return_value(new this._deps.GLib.Variant('(b)', [true]));
    }

    ReleaseAsync(params, invocation) {
        if (invocation.get_sender() === this._owner)
            this._onOwnerGone();
        invocation.return_value(null);
    }

    List() {
        const {Meta} = this._deps;
        const focus = global.display.get_focus_window();
        const windows = global.display.sort_windows_by_stacking(
            global.display.list_all_windows().filter(w => velmoraIsUserWindow(Meta, w)));
        windows.reverse();
        return windows.map(w => {
            const rect = w.get_frame_rect();
            const workspace = w.is_on_all_workspaces() || !w.get_workspace() ? -1 : w.get_workspace().index();
            return [w.get_id(), w.get_title() || '', workspace, rect.x, rect.y, rect.width, rect.height,
                w.get_maximized(), w.is_fullscreen(), w.minimized, w === focus, Math.max(w.get_pid(), 0),
                this._hidden.has(w), w.get_transient_for() !== null];
        });
    }

    // Minimises each window given that is not minimised, in the order given
    // (velmora hides bottom up), and answers with each one's state after.
    Hide(ids) {
        return this._byIds(ids).map(w => {
            if (w && !w.minimized && w.can_minimize()) {
                w.minimize();
                if (w.minimized)
                    this._noteHidden(w);
            }
            return w ? w.minimized : false;
        });
    }

    // Unminimises each window given that velmora hid, and velmora's own;
    // any other stays as it is, a window the user minimised included.
    Show(ids) {
        return this._byIds(ids).map(w => {
            if (w && (this._hidden.has(w) || (this._ownerPid && w.get_pid() === this._ownerPid))) {
                this._forget(w);
                w.unminimize();
            }
            return w ? w.minimized : false;
        });
    }

    // Raising moves no focus in mutter: each window raised in turn lands on
    // top, so the last given ends up above the others. mutter keeps a
    // minimised window's place in its stacking, so after a show the windows
    // are most often as asked already: then none is raised. (Each raise
    // restacks every window, over the X server while Xwayland runs: a
    // hundred raises held the Shell for seconds, past a minute under load.)
    Restack(bottomFirst) {
        const windows = this._byIds(bottomFirst).filter(w => w && !w.minimized);
        const onScreen = global.display.sort_windows_by_stacking(global.display.list_all_windows().filter(w => !w.minimized));
        const start = onScreen.indexOf(windows[0]);
        if (start >= 0 && windows.every((w, i) => onScreen[start + i] === w))
            return;
        for (const w of windows)
            w.raise();
    }

    // The focus without a raise: the stacking stays as Restack left it. A
    // D-Bus call comes with no event of its own: the time is now, read in a
    // round trip to the X server (Xwayland refuses a focus older than its
    // last focus change, and 0 took the keyboard's focus away from the
    // window given).
    Focus(id) {
        const [w] = this._byIds([id]);
        if (w && !w.minimized)
            w.focus(global.display.get_current_time_roundtrip());
    }

    _byIds(ids) {
        const byId = new Map();
        for (const w of global.display.list_all_windows())
            byId.set(w.get_id(), w);
        return ids.map(id => byId.get(id) || null);
    }

    // A window velmora hid that the user brings back (from the overview,
    // Alt+Tab, the dash) is the user's again; one that closes is gone.
    _noteHidden(w) {
        if (this._hidden.has(w))
            return;
        const ids = [
            w.connect('notify::minimized', () => {
                if (!w.minimized)
                    this._forget(w);
            }),
            w.connect('unmanaged', () => this._forget(w)),
        ];
        this._hidden.set(w, ids);
    }

    _forget(w) {
        const ids = this._hidden.get(w);
        if (!ids)
            return;
        this._hidden.delete(w);
        for (const id of ids)
            w.disconnect(id);
    }

    // Every window velmora hid comes back, in the order it was hidden
    // (bottom up), so that the stacking among them is as velmora found it.
    _giveBack() {
        const windows = [...this._hidden.keys()];
        for (const w of windows) {
            this._forget(w);
            w.unminimize();
        }
    }

    _onOwnerGone() {
        this._giveBack();
        this._unbindKey();
        if (this._ownerWatch)
            this._deps.Gio.bus_unwatch_name(this._ownerWatch);
        this._ownerWatch = 0;
        this._owner = null;
        this._ownerPid = 0;
    }

    _accelerator() {
        return this._deps.settings.get_strv(VELMORA_BOSS_KEY_SETTING)[0] || '';
    }

    // The key is grabbed as an accelerator, as the Shell grabs keys for
    // its D-Bus clients, not added as a key binding: mutter keeps a
    // binding's handler in its table of keys until it rebuilds it on an
    // idle, and a key pressed after removeKeybinding and before that ran a
    // freed handler (gnome-shell 43 crashed at the first Alt+Q after the
    // extension was disabled and enabled). An accelerator's grab goes at
    // once, and its presses come as a signal of the display.
    _bindKey() {
        const {Meta, Shell, Main} = this._deps;
        const accelerator = this._accelerator();
        const action = accelerator ? global.display.grab_accelerator(accelerator, Meta.KeyBindingFlags.IGNORE_AUTOREPEAT)
            : Meta.KeyBindingAction.NONE;
        if (action === Meta.KeyBindingAction.NONE)
            return false;
        // Every mode the Shell has but the lock screen's: the key works in
        // the overview and with a menu open, as it does on X11.
        const modes = Shell.ActionMode.ALL & ~Shell.ActionMode.LOCK_SCREEN & ~Shell.ActionMode.UNLOCK_SCREEN;
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action), modes);
        this._keyAction = action;
        return true;
    }

    _unbindKey() {
        if (!this._keyAction)
            return;
        const {Meta, Shell, Main} = this._deps;
        global.display.ungrab_accelerator(this._keyAction);
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(this._keyAction), Shell.ActionMode.NONE);
        this._keyAction = 0;
    }

    _onBossKey() {
        if (!this._owner)
            return;
        this._deps.Gio.DBus.session.emit_signal(this._owner, VELMORA_SHELL_PATH, VELMORA_SHELL_INTERFACE, 'BossKey', null);
    }

    // velmora's dialog and its message boxes stay above the other windows.
    // A window just created, or just shown, has no place in mutter's
    // stacking yet, and making it kept above then fails: it is made so once
    // the Shell is through with showing it.
    _keepAboveIfOwn(window, bCreated) {
        if (!this._ownerPid || window.get_pid() !== this._ownerPid || !velmoraIsUserWindow(this._deps.Meta, window))
            return;
        if (!bCreated) {
            if (!window.is_above())
                window.make_above();
            return;
        }
        const id = window.connect('shown', () => {
            window.disconnect(id);
            this._keepAboveIfOwn(window, false);
        });
    }
};
