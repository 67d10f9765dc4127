// Tells Tervane which application has the focus and which windows are open,
// so that its per-application profiles see native Wayland windows too.
// KWin scripts can call the session bus but not be called, nor watch a name:
// Tervane loads this script through KWin's scripting interface each time it
// takes its name on the bus, so the script's first calls reach it, and every
// change after that is pushed as it happens.
const BUS_NAME = "org.tervane.Tervane";
const OBJECT_PATH = "/org/tervane/Tervane/Focus";
const INTERFACE = "org.tervane.Tervane.Focus1";

// Plasma 6 renamed clients to windows.
const activated = workspace.windowActivated || workspace.clientActivated;
const added = workspace.windowAdded || workspace.clientAdded;
const removed = workspace.windowRemoved || workspace.clientRemoved;

function activeWindow() {
    return workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
}

function allWindows() {
    return workspace.windowList ? workspace.windowList() : workspace.clientList();
}

// An X window's WM_CLASS class, a Wayland window's app_id.
function appIdOf(window) {
    return (window && window.resourceClass) ? String(window.resourceClass) : "";
}

let sentFocus = null;
let sentWindows = null;

function sendFocus() {
    const appId = appIdOf(activeWindow());
    if (appId === sentFocus) return;
    sentFocus = appId;
    callDBus(BUS_NAME, OBJECT_PATH, INTERFACE, "SetFocus", appId);
}

function sendWindows() {
    const windows = [];
    for (const window of allWindows()) {
        if (!window.normalWindow || window.skipTaskbar || !appIdOf(window)) continue;
        windows.push({
            app_id: appIdOf(window),
            title: String(window.caption || ""),
            desktop_entry: String(window.desktopFileName || ""),
            pid: window.pid,
        });
    }
    const key = JSON.stringify(windows);
    if (key === sentWindows) return;
    sentWindows = key;
    callDBus(BUS_NAME, OBJECT_PATH, INTERFACE, "SetWindows", windows);
}

function follow(window) {
    window.captionChanged.connect(sendWindows);
    if (window.windowClassChanged) window.windowClassChanged.connect(() => {
        sendWindows();
        sendFocus();
    });
}

activated.connect(sendFocus);
added.connect(window => {
    follow(window);
    sendWindows();
});
removed.connect(sendWindows);
for (const window of allWindows()) follow(window);
sendFocus();
sendWindows();
