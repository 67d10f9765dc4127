// Tells Tervane which application has the focus and which windows are open,
// so that its per-application profiles see native Wayland windows too. The
// shell pushes; Tervane owns its name on the session bus and this extension
// calls it whenever that name has an owner: at once when Tervane (re)starts
// or this extension is enabled, then at each change. Nothing runs on a timer.
'use strict';

const { Gio, GLib, Meta, Shell } = imports.gi;

const BUS_NAME = 'org.tervane.Tervane';
const OBJECT_PATH = '/org/tervane/Tervane/Focus';
const INTERFACE = 'org.tervane.Tervane.Focus1';

// The application id of a window as Tervane names applications: an X
// window's WM_CLASS class, a Wayland window's app_id.
function appIdOf(window) {
    return (window && window.get_wm_class()) || '';
}

function desktopEntryOf(window) {
    const app = Shell.WindowTracker.get_default().get_window_app(window);
    const id = app ? app.get_id() : '';
    // Windows of no known application get a made-up "window:N" id.
    return id && id.endsWith('.desktop') ? id.slice(0, -'.desktop'.length) : '';
}

class FocusReporter {
    enable() {
        this._listening = false;
        this._sentFocus = null;
        this._sentWindows = null;
        this._windowSignals = new Map();
        this._windowsIdle = 0;
        this._displaySignals = [
            global.display.connect('notify::focus-window', () => this._sendFocus()),
            global.display.connect('window-created', (display, window) => {
                this._follow(window);
                this._windowsChanged();
            }),
        ];
        for (const actor of global.get_window_actors())
            this._follow(actor.meta_window);
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, BUS_NAME,
            Gio.BusNameWatcherFlags.NONE,
            () => {
                this._listening = true;
                this._sentFocus = null;
                this._sentWindows = null;
                this._sendFocus();
                this._sendWindows();
            },
            () => {
                this._listening = false;
            });
    }

    disable() {
        // Tervane learns that no application is known to have the focus.
        this._send('SetFocus', new GLib.Variant('(s)', ['']));
        this._send('SetWindows', new GLib.Variant('(av)', [[]]));
        Gio.bus_unwatch_name(this._watch);
        for (const id of this._displaySignals)
            global.display.disconnect(id);
        for (const [window, ids] of this._windowSignals) {
            for (const id of ids)
                window.disconnect(id);
        }
        this._windowSignals.clear();
        if (this._windowsIdle)
            GLib.source_remove(this._windowsIdle);
        this._windowsIdle = 0;
        this._listening = false;
    }

    _follow(window) {
        if (this._windowSignals.has(window))
            return;
        const changed = () => this._windowsChanged();
        this._windowSignals.set(window, [
            window.connect('notify::title', changed),
            window.connect('notify::wm-class', () => {
                this._windowsChanged();
                if (window === global.display.focus_window)
                    this._sendFocus();
            }),
            window.connect('notify::skip-taskbar', changed),
            window.connect('unmanaged', () => {
                for (const id of this._windowSignals.get(window) || [])
                    window.disconnect(id);
                this._windowSignals.delete(window);
                this._windowsChanged();
            }),
        ]);
    }

    // Several changes in one turn of the main loop (a window that opens and
    // takes its title) are sent as one list.
    _windowsChanged() {
        if (this._windowsIdle)
            return;
        this._windowsIdle = GLib.idle_add(GLib.PRIORITY_DEFAULT_IDLE, () => {
            this._windowsIdle = 0;
            this._sendWindows();
            return GLib.SOURCE_REMOVE;
        });
    }

    _sendFocus() {
        const appId = appIdOf(global.display.focus_window);
        if (!this._listening || appId === this._sentFocus)
            return;
        this._sentFocus = appId;
        this._send('SetFocus', new GLib.Variant('(s)', [appId]));
    }

    _sendWindows() {
        const windows = global.display.get_tab_list(Meta.TabList.NORMAL_ALL, null)
            .filter(window => !window.skip_taskbar && appIdOf(window))
            .map(window => ({
                app_id: appIdOf(window),
                title: window.get_title() || '',
                desktop_entry: desktopEntryOf(window),
                pid: window.get_pid(),
            }));
        const key = JSON.stringify(windows);
        if (!this._listening || key === this._sentWindows)
            return;
        this._sentWindows = key;
        const list = windows.map(w => new GLib.Variant('a{sv}', {
            app_id: new GLib.Variant('s', w.app_id),
            title: new GLib.Variant('s', w.title),
            desktop_entry: new GLib.Variant('s', w.desktop_entry),
            pid: new GLib.Variant('i', w.pid),
        }));
        this._send('SetWindows', new GLib.Variant('(av)', [list]));
    }

    _send(method, parameters) {
        if (!this._listening)
            return;
        Gio.DBus.session.call(BUS_NAME, OBJECT_PATH, INTERFACE, method, parameters, null,
            Gio.DBusCallFlags.NO_AUTO_START, -1, null, (connection, result) => {
                try {
                    connection.call_finish(result);
                } catch (e) {
                    // Tervane went away meanwhile; its return brings a new call.
                }
            });
    }
}

function init() {
    return new FocusReporter();
}
