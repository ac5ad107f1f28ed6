// velmora's KWin script under node, against a stand-in for KWin's scripting
// API in each of its two shapes: KWin 5.27's names (clientList,
// activeClient, clientAdded, each window's stackingOrder number and desktop)
// and KWin 6's (windowList, activeWindow, windowAdded, the workspace's
// stackingOrder list, each window's desktops). Only KWin 5.27 runs here: for
// KWin 6 this is all that is checked. Each shape has only its own names: a
// name of the other one read from it is a fault.
//
//   node script_names_test.js PATH-TO-velmora-kwin.js

"use strict";

const assert = require("assert");
const fs = require("fs");
const vm = require("vm");

const kVelmoraPid = 4242;
const kVelmoraConnection = ":1.42";
const kShapes = {
    5 : {
        // windowList is read to tell the two apart.
        other : [ "activeWindow", "windowAdded", "windowRemoved", "stackingOrder" ],
        windowOther : [ "desktops" ],
    },
    6 : {
        other : [ "clientList", "activeClient", "clientAdded", "clientRemoved" ],
        windowOther : [ "desktop", "stackingOrder" ],
    },
};

function Signal()
{
    const handlers = [];
    return {connect : (fn) => handlers.push(fn), emit : (...args) => handlers.forEach((fn) => fn(...args))};
}

// Fails the test on a read of a name the shape does not have.
function Strict(target, other, strWhat, faults)
{
    return new Proxy(target, {
        get(object, name) {
            if (other.includes(name))
                faults.push(strWhat + "." + String(name));
            return object[name];
        },
    });
}

// A KWin of that shape with three windows, bottom to top: velmora's dialog,
// a terminal (on desktop 2 for KWin, the second VirtualDesktop for 6), an
// editor (active).
function MakeKWin(nApi)
{
    const shape = kShapes[nApi];
    const kwin = {faults : [], activations : [], calls : [], timers : [], shortcut : null};
    const desktops = [ {x11DesktopNumber : 1, id : "d1"}, {x11DesktopNumber : 2, id : "d2"} ];
    const windows = [];
    function makeWindow(strId, strCaption, nPid, nDesktop)
    {
        const w = {
            internalId : strId,
            caption : strCaption,
            resourceClass : strCaption.toLowerCase(),
            pid : nPid,
            minimized : false,
            skipTaskbar : false,
            skipSwitcher : false,
            skipPager : true,
            keepAbove : false,
            transient : null,
            fullScreen : false,
            windowId : 0,
            normalWindow : true,
            dialog : false,
            utility : false,
            specialWindow : false,
            popupWindow : false,
            deleted : false,
            onAllDesktops : false,
            frameGeometry : {x : 10 * windows.length, y : 20, width : 300, height : 200},
            captionChanged : Signal(),
            minimizedChanged : Signal(),
        };
        if (nApi === 5) {
            w.desktop = nDesktop;
            w.stackingOrder = windows.length;
        } else {
            w.desktops = [ desktops[nDesktop - 1] ];
        }
        const strict = Strict(w, shape.windowOther, strCaption, kwin.faults);
        windows.push(strict);
        return strict;
    }
    makeWindow("{dialog}", "Velmora", kVelmoraPid, 1);
    makeWindow("{terminal}", "Terminal", 100, 2);
    const editor = makeWindow("{editor}", "Editor", 200, 1);
    kwin.windows = windows;

    const workspace = {currentDesktop : nApi === 5 ? 1 : desktops[0]};
    let active = editor;
    const list = () => windows.filter((w) => !w.deleted);
    const activeName = nApi === 5 ? "activeClient" : "activeWindow";
    Object.defineProperty(workspace, activeName, {
        get : () => active,
        set : (w) => {
            active = w;
            kwin.activations.push(w.caption);
        },
    });
    if (nApi === 5) {
        workspace.clientList = list;
        workspace.clientAdded = Signal();
        workspace.clientRemoved = Signal();
    } else {
        workspace.windowList = list;
        Object.defineProperty(workspace, "stackingOrder", {get : list});   // bottom first
        workspace.windowAdded = Signal();
        workspace.windowRemoved = Signal();
    }
    kwin.workspace = Strict(workspace, shape.other, "workspace", kwin.faults);
    kwin.removed = nApi === 5 ? workspace.clientRemoved : workspace.windowRemoved;
    kwin.find = (strCaption) => windows.find((w) => w.caption === strCaption);
    return kwin;
}

function QTimerFor(kwin)
{
    return function QTimer() {
        const timer = {singleShot : false, interval : 0, running : false, timeout : Signal()};
        timer.start = () => {
            timer.running = true;
            kwin.timers.push(timer);
        };
        timer.stop = () => { timer.running = false; };
        return timer;
    };
}

// Fires the timers due, in order, until none is left but those far off
// (velmora's renewals, which are not waited for here).
function RunTimers(kwin)
{
    for (let nRounds = 0; nRounds < 100; ++nRounds) {
        const due = kwin.timers.filter((t) => t.running && t.interval < 1000);
        if (due.length === 0)
            return;
        kwin.timers = kwin.timers.filter((t) => !due.includes(t));
        for (const timer of due) {
            timer.running = false;
            timer.timeout.emit();
        }
    }
    assert.fail("the script's timers never settle");
}

// The script's calls not answered yet, of that method.
function Take(kwin, strMethod)
{
    const calls = kwin.calls.filter((c) => c.method === strMethod && !c.answered);
    calls.forEach((c) => { c.answered = true; });
    return calls;
}

function Answer(call, value)
{
    assert.ok(call.callback, call.method + " was called without a callback");
    call.callback(value);
}

function Run(strScript, nApi)
{
    const kwin = MakeKWin(nApi);
    const context = vm.createContext({
        workspace : kwin.workspace,
        QTimer : QTimerFor(kwin),
        print : () => {},
        registerShortcut : (name, text, keys, fn) => {
            assert.strictEqual(keys, "Alt+Q");
            kwin.shortcut = fn;
        },
        callDBus : (service, path, iface, method, ...args) => {
            const callback = typeof args[args.length - 1] === "function" ? args.pop() : null;
            kwin.calls.push({service, path, iface, method, args, callback, answered : false});
        },
    });
    vm.runInContext(strScript, context, {filename : "velmora-kwin.js"});

    // Hello says which names it found; from its answer on, the windows.
    const hellos = Take(kwin, "Hello");
    assert.strictEqual(hellos.length, 1);
    assert.strictEqual(JSON.parse(hellos[0].args[0]).api, nApi);
    Answer(hellos[0], JSON.stringify({pid : kVelmoraPid, connection : kVelmoraConnection}));
    assert.strictEqual(kwin.find("Velmora").keepAbove, true, "velmora's dialog is not kept above");
    RunTimers(kwin);
    const sent = Take(kwin, "Windows");
    assert.ok(sent.length >= 1, "the windows were not sent");
    const state = JSON.parse(sent[sent.length - 1].args[0]);
    assert.strictEqual(state.api, nApi);
    assert.deepStrictEqual(state.windows.map((w) => [w.id, w.caption, w.desktop]),
                           [ [ "{editor}", "Editor", 1 ], [ "{terminal}", "Terminal", 2 ], [ "{dialog}", "Velmora", 1 ] ]);
    assert.strictEqual(state.active, "{editor}");
    assert.deepStrictEqual(Take(kwin, "Next"), [], "a wait for orders with nothing hidden");
    assert.deepStrictEqual(Take(kwin, "NameHasOwner"), [], "velmora looked for with its windows there");

    // Alt+Q: the editor hidden truly, the script then waits for orders.
    kwin.shortcut();
    const presses = Take(kwin, "Press");
    assert.strictEqual(presses.length, 1);
    Answer(presses[0], JSON.stringify({ops : [ [ "hide", "{editor}" ] ]}));
    const editor = kwin.find("Editor");
    assert.deepStrictEqual([ editor.minimized, editor.skipTaskbar, editor.skipSwitcher, editor.skipPager ], [ true, true, true, true ]);
    assert.strictEqual(Take(kwin, "Next").length, 1, "no wait for orders while a window is hidden");

    // Shown with its own flags, stacked bottom first by activation, the
    // front last.
    kwin.shortcut();
    Answer(Take(kwin, "Press")[0],
           JSON.stringify({ops : [ [ "show", "{editor}" ] ], stack : [ "{dialog}", "{editor}", "{terminal}" ], front : "{editor}"}));
    assert.deepStrictEqual([ editor.minimized, editor.skipTaskbar, editor.skipSwitcher, editor.skipPager ], [ false, false, false, true ]);
    // The terminal is on another desktop: not activated.
    assert.deepStrictEqual(kwin.activations, [ "Velmora", "Editor" ]);

    // Hidden again, then velmora killed: its window goes, the bus says its
    // name is gone, and the script gives the editor back and unloads itself.
    kwin.shortcut();
    Answer(Take(kwin, "Press")[0], JSON.stringify({ops : [ [ "hide", "{editor}" ] ]}));
    const dialog = kwin.find("Velmora");
    dialog.deleted = true;
    kwin.removed.emit(dialog);
    const looks = Take(kwin, "NameHasOwner");
    assert.strictEqual(looks.length, 1, "velmora's windows gone, and its name not looked for");
    assert.deepStrictEqual(looks[0].args, [ kVelmoraConnection ]);
    Answer(looks[0], false);
    assert.strictEqual(editor.minimized, false, "the window hidden was not given back");
    assert.deepStrictEqual(Take(kwin, "unloadScript").map((c) => c.args), [ [ "velmora" ] ]);

    assert.deepStrictEqual(kwin.faults, [], "names of the other KWin read");
}

const strScript = fs.readFileSync(process.argv[2], "utf8");
let nFailed = 0;
for (const nApi of [5, 6]) {
    try {
        Run(strScript, nApi);
        console.log("ok: KWin " + nApi + "'s names");
    } catch (error) {
        ++nFailed;
        console.log("FAIL: KWin " + nApi + "'s names: " + (error.stack || error));
    }
}
process.exit(nFailed ? 1 : 0);
