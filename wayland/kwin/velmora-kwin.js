// Velmora's part inside KWin. No Wayland client may see or hide another's
// windows: velmora loads this script over D-Bus (org.kde.KWin /Scripting
// loadScript, then start) and it does that for velmora. It tells velmora of
// the windows (on every change, and with each press of Alt+Q, which it holds
// as a global shortcut), and carries out what velmora answers: hide, show,
// stack, activate. velmora decides; the script never does on its own, but
// for one thing: when velmora is gone (it ended, or was killed) the script
// gives back every window it hid and unloads itself. It knows by KWin's
// signals: velmora's windows go with it. While velmora's windows are there
// no timer of the script's runs to look for it, and between presses nothing
// is asked of velmora: velmora rings when it has orders (its end), by
// invoking the script's second shortcut over D-Bus.
//
// KWin 5.27 and KWin 6 both: their names differ (clientList / windowList,
// activeClient / activeWindow, clientAdded / windowAdded, each window's
// stackingOrder number / the workspace's stackingOrder list, desktop /
// desktops), and are told apart by what the workspace has.

var kService = "io.github.velmora.Velmora";
var kPath = "/io/github/velmora/KWin";
var kInterface = "io.github.velmora.KWin";
var kPluginName = "velmora";
var kWatchMs = 100;          // how often velmora's connection is looked for once its windows are gone
var kPressAnswerMs = 2000;   // a press velmora has not answered by then is given up

var api6 = typeof workspace.windowList === "function";

function allWindows()
{
    return api6 ? workspace.windowList() : workspace.clientList();
}

function activeWindow()
{
    return api6 ? workspace.activeWindow : workspace.activeClient;
}

function activate(w)
{
    if (api6)
        workspace.activeWindow = w;
    else
        workspace.activeClient = w;
}

// Top first.
function stackingOrder(list)
{
    if (api6 && workspace.stackingOrder)
        return workspace.stackingOrder.slice().reverse().filter(listed);
    return list.filter(listed).sort(function(a, b) { return b.stackingOrder - a.stackingOrder; });
}

// The windows velmora walks: a program's own top-level windows, not KWin's
// panels, docks, notifications, menus or tooltips.
function listed(w)
{
    return w && !w.deleted && (w.normalWindow || w.dialog || w.utility) && !w.specialWindow && !w.popupWindow;
}

function desktopOf(w)
{
    if (w.onAllDesktops)
        return -1;
    if (api6)
        return w.desktops.length ? w.desktops[0].x11DesktopNumber : -1;
    return w.desktop;
}

function onCurrentDesktop(w)
{
    if (w.onAllDesktops)
        return true;
    if (api6)
        return w.desktops.indexOf(workspace.currentDesktop) !== -1;
    return w.desktop === workspace.currentDesktop;
}

// What this script hid, by window: each one's own flags as they were, given
// back when it is shown. A window's JS object differs from call to call:
// windows are known by internalId.
var hidden = {};
var velmoraPid = 0;
var velmoraConnection = "";   // velmora's unique bus name: never reused
var byId = {};

// KWin tells windows of one caption apart by a suffix of its own (" <2>"):
// the program's title is what the whitelist knows. (A title that ends so
// itself loses it too.)
function captionOf(w)
{
    var match = /^(.*) <[0-9]+>\u200e?$/.exec(w.caption);
    return match ? match[1] : w.caption;
}

function idOf(w)
{
    return w.internalId.toString();
}

function find(id)
{
    var w = byId[id];
    if (w && !w.deleted)
        return w;
    var list = allWindows();
    for (var i = 0; i < list.length; i++)
        if (idOf(list[i]) === id)
            return (byId[id] = list[i]);
    return null;
}

function state()
{
    var list = stackingOrder(allWindows());
    var active = activeWindow();
    var windows = [];
    byId = {};
    for (var i = 0; i < list.length; i++) {
        var w = list[i];
        var g = w.frameGeometry;
        var id = idOf(w);
        byId[id] = w;
        windows.push({
            id : id,
            caption : captionOf(w),
            resourceClass : w.resourceClass.toString(),
            pid : w.pid,
            minimized : w.minimized,
            hidden : hidden.hasOwnProperty(id),
            keepAbove : w.keepAbove,
            transient : !!w.transient,
            desktop : desktopOf(w),
            x : g.x,
            y : g.y,
            width : g.width,
            height : g.height,
            fullScreen : w.fullScreen,
            xwayland : !!w.windowId && w.windowId !== 0
        });
    }
    return JSON.stringify({api : api6 ? 6 : 5, active : active && listed(active) ? idOf(active) : "", windows : windows});
}

// Minimised first: an Xwayland window loses a skipTaskbar set before it is
// minimised.
function hide(w)
{
    var id = idOf(w);
    if (hidden.hasOwnProperty(id) || w.minimized)
        return;
    hidden[id] = {skipTaskbar : w.skipTaskbar, skipSwitcher : w.skipSwitcher, skipPager : w.skipPager};
    w.minimized = true;
    w.skipTaskbar = true;
    w.skipSwitcher = true;
    w.skipPager = true;
}

// Un-minimised where it was: KWin keeps a minimised window's place and
// desktop, and does not raise it.
function show(w)
{
    var id = idOf(w);
    var flags = hidden[id];
    if (!flags)
        return;
    delete hidden[id];
    w.skipTaskbar = flags.skipTaskbar;
    w.skipSwitcher = flags.skipSwitcher;
    w.skipPager = flags.skipPager;
    w.minimized = false;
}

// Activating raises: the windows bottom first, the one to be in front last.
// A window on another desktop is not activated (that would switch to its
// desktop): it keeps the place in the stacking it had. An Xwayland window's
// activation lands late, so the front is looked at again a little later.
function stack(topFirst, frontId)
{
    for (var i = topFirst.length - 1; i >= 0; i--) {
        var w = find(topFirst[i]);
        if (w && topFirst[i] !== frontId && !w.minimized && onCurrentDesktop(w))
            activate(w);
    }
    var front = frontId ? find(frontId) : null;
    if (front && !front.minimized && onCurrentDesktop(front)) {
        activate(front);
        later(100, function() { refront(frontId, 5); });
    }
}

function refront(frontId, nTries)
{
    var front = find(frontId);
    if (!front || front.minimized || activeWindow() === front || nTries === 0)
        return;
    activate(front);
    later(100, function() { refront(frontId, nTries - 1); });
}

// A timer the script made is its engine's to collect once nothing refers to
// it, fired or not: each is held here until it fires.
var timers = [];
function forget(timer)
{
    var i = timers.indexOf(timer);
    if (i !== -1)
        timers.splice(i, 1);
}

function later(ms, fn)
{
    var timer = new QTimer();
    timer.singleShot = true;
    timer.interval = ms;
    timers.push(timer);
    timer.timeout.connect(function() {
        forget(timer);
        fn();
    });
    timer.start();
    return timer;
}

// velmora's orders: {"ops": [["hide", id], ["show", id], ...], "stack": [ids, top first],
// "front": id, "end": bool}.
function carryOut(text)
{
    if (!text)
        return;
    var orders = JSON.parse(text);
    var ops = orders.ops || [];
    for (var i = 0; i < ops.length; i++) {
        var w = find(ops[i][1]);
        if (!w)
            continue;
        if (ops[i][0] === "hide")
            hide(w);
        else if (ops[i][0] === "show")
            show(w);
    }
    if (orders.stack || orders.front)
        stack(orders.stack || [], orders.front || "");
    if (orders.end) {
        end();
        return;
    }
    changed();
    if (hiding())
        watchVelmora("");
}

// Every window hidden given back, in the order it was in, then the script
// goes: velmora is gone, or ended.
var ending = false;
function end()
{
    if (ending)
        return;
    ending = true;
    var list = stackingOrder(allWindows());
    var topFirst = [];
    for (var i = 0; i < list.length; i++) {
        var id = idOf(list[i]);
        if (hidden.hasOwnProperty(id)) {
            topFirst.push(id);
            show(list[i]);
        }
    }
    stack(topFirst, "");
    callDBus("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript", kPluginName);
}

function call(method, arg, fn)
{
    callDBus(kService, kPath, kInterface, method, arg, fn);
}

// The windows as they are, sent once the changes in hand are made.
var changeTimer = null;
function changed()
{
    if (changeTimer || !velmoraConnection)
        return;
    changeTimer = later(10, function() {
        changeTimer = null;
        call("Windows", state());
    });
}

var pressSince = 0;
var pressSeq = 0;
function press()
{
    if (!velmoraConnection || ending)
        return;
    var now = Date.now();
    if (pressSince && now - pressSince < kPressAnswerMs)
        return;   // one press at a time; velmora answers within milliseconds
    var seq = ++pressSeq;
    pressSince = now;
    call("Press", state(), function(reply) {
        if (seq !== pressSeq)
            return;
        pressSince = 0;
        carryOut(reply);
    });
}

function hiding()
{
    for (var id in hidden)
        if (hidden.hasOwnProperty(id))
            return true;
    return false;
}

// Orders velmora has between presses (the end, which gives the windows
// back) are asked for when velmora rings: it invokes this shortcut, which
// has no key, through KWin's global shortcuts (org.kde.kglobalaccel
// /component/kwin invokeShortcut). Rung by anyone else, it asks velmora
// for orders it does not have, and carries out none.
function takeOrders()
{
    if (!velmoraConnection || ending)
        return;
    call("Orders", "", carryOut);
}

// Whether a window of velmora's is on KWin, but the one going. KWin takes a
// program's windows away as its connection to KWin goes: a kill too.
function velmoraHasWindow(goingId)
{
    var list = allWindows();
    for (var i = 0; i < list.length; i++)
        if (list[i].pid === velmoraPid && !list[i].deleted && idOf(list[i]) !== goingId)
            return true;
    return false;
}

// Once velmora's windows are gone (it ended or was killed), and while
// windows are hidden before it has one, its connection is looked for on the
// bus, which sees it go as the process ends, at most a moment after KWin
// does. While a window of velmora's is there, nothing is looked for.
var watchTimer = null;
function watchVelmora(goingId)
{
    if (ending || watchTimer || velmoraHasWindow(goingId))
        return;
    callDBus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner", velmoraConnection,
             function(bHasOwner) {
                 if (!bHasOwner)
                     end();
             });
    watchTimer = later(kWatchMs, function() {
        watchTimer = null;
        watchVelmora("");
    });
}

function keepAboveIfVelmora(w)
{
    if (velmoraPid && w.pid === velmoraPid && !w.transient)
        w.keepAbove = true;
}

function follow(w)
{
    keepAboveIfVelmora(w);
    w.captionChanged.connect(changed);
    w.minimizedChanged.connect(changed);
    changed();
}

(api6 ? workspace.windowAdded : workspace.clientAdded).connect(follow);
var existing = allWindows();
for (var i = 0; i < existing.length; i++)
    follow(existing[i]);
(api6 ? workspace.windowRemoved : workspace.clientRemoved).connect(function(w) {
    var id = idOf(w);
    delete hidden[id];
    changed();
    if (velmoraPid && w.pid === velmoraPid)
        watchVelmora(id);
});

registerShortcut("velmora-toggle", "Velmora: hide and show windows", "Alt+Q", press);
registerShortcut("velmora-orders", "Velmora: take velmora's orders (velmora's own, no key)", "", takeOrders);

// velmora answers with its process and connection; from then on it is told
// of every change.
call("Hello", JSON.stringify({api : api6 ? 6 : 5}), function(reply) {
    var hello = JSON.parse(reply);
    velmoraPid = hello.pid;
    velmoraConnection = hello.connection;
    allWindows().forEach(keepAboveIfVelmora);
    changed();
});
