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
    const kwin = {faults : [], activations : [], calls : [], timers : [], shortcuts : {}};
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

// Fires the timers, in order, until none is left: a script that keeps one
// going (a look every so often) never settles.
function RunTimers(kwin)
{
    for (let nRounds = 0; nRounds < 100; ++nRounds) {
        const due = kwin.timers.filter((t) => t.running);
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

// bRung: velmora ends by ringing for the end order; otherwise it is killed.
function Run(strScript, nApi, bRung)
{
    const kwin = MakeKWin(nApi);
    const context = vm.createContext({
        workspace : kwin.workspace,
        QTimer : QTimerFor(kwin),
        print : () => {},
        registerShortcut : (name, text, keys, fn) => { kwin.shortcuts[name] = {keys, fn}; },
        callDBus : (service, path, iface, method, ...args) => {
            const callback = typeof args[args.length - 1] === "function" ? args.pop() : null;
            kwin.calls.push({service, path, iface, method, args, callback, answered : false});
        },
    });
    vm.runInContext(strScript, context, {filename : "velmora-kwin.js"});
    assert.deepStrictEqual(Object.keys(kwin.shortcuts).map((name) => [name, kwin.shortcuts[name].keys]),
                           [ [ "velmora-toggle", "Alt+Q" ], [ "velmora-orders", "" ] ]);
    const press = kwin.shortcuts["velmora-toggle"].fn;
    const ring = kwin.shortcuts["velmora-orders"].fn;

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
    assert.deepStrictEqual(Take(kwin, "Orders"), [], "orders asked for unrung");
    assert.deepStrictEqual(Take(kwin, "NameHasOwner"), [], "velmora looked for with its windows there");

    // Alt+Q: the editor hidden truly; nothing is asked of velmora, and no
    // timer runs, while it is hidden.
    press();
    const presses = Take(kwin, "Press");
    assert.strictEqual(presses.length, 1);
    Answer(presses[0], JSON.stringify({ops : [ [ "hide", "{editor}" ] ]}));
    const editor = kwin.find("Editor");
    assert.deepStrictEqual([ editor.minimized, editor.skipTaskbar, editor.skipSwitcher, editor.skipPager ], [ true, true, true, true ]);
    RunTimers(kwin);
    Take(kwin, "Windows");
    assert.deepStrictEqual(kwin.calls.filter((c) => !c.answered).map((c) => c.method), [], "calls while a window is hidden");

    // Shown with its own flags, stacked bottom first by activation, the
    // front last.
    press();
    Answer(Take(kwin, "Press")[0],
           JSON.stringify({ops : [ [ "show", "{editor}" ] ], stack : [ "{dialog}", "{editor}", "{terminal}" ], front : "{editor}"}));
    assert.deepStrictEqual([ editor.minimized, editor.skipTaskbar, editor.skipSwitcher, editor.skipPager ], [ false, false, false, true ]);
    // The terminal is on another desktop: not activated.
    assert.deepStrictEqual(kwin.activations, [ "Velmora", "Editor" ]);

    // Hidden again, then velmora ends: it rings, and the script asks for
    // its orders, gives the editor back and unloads itself; or it is
    // killed: its window goes, the bus says its name is gone, and the script
    // does the same.
    press();
    Answer(Take(kwin, "Press")[0], JSON.stringify({ops : [ [ "hide", "{editor}" ] ]}));
    if (bRung) {
        ring();
        const asked = Take(kwin, "Orders");
        assert.strictEqual(asked.length, 1, "rung, and no orders asked for");
        Answer(asked[0], JSON.stringify({ops : [ [ "show", "{editor}" ] ], front : "{editor}", end : true}));
        assert.strictEqual(editor.minimized, false, "the window hidden was not given back");
        assert.deepStrictEqual(Take(kwin, "unloadScript").map((c) => c.args), [ [ "velmora" ] ]);
        assert.deepStrictEqual(Take(kwin, "NameHasOwner"), [], "velmora looked for as it ended");
        assert.deepStrictEqual(kwin.faults, [], "names of the other KWin read");
        return;
    }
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
    for (const bRung of [true, false]) {
        const strCase = "KWin " + nApi + "'s names, velmora " + (bRung ? "ended" : "killed");
        try {
            Run(strScript, nApi, bRung);
            console.log("ok: " + strCase);
        } catch (error) {
            ++nFailed;
            console.log("FAIL: " + strCase + ": " + (error.stack || error));
        }
    }
}
process.exit(nFailed ? 1 : 0);
