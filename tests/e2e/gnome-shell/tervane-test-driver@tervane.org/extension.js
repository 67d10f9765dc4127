// The scenarios' hand on a headless GNOME Shell, which has no pointer or keyboard: it closes the
// overview shown at the start and activates the window of an application on request, as a click
// on it would (org.tervane.TestDriver.Activate on the shell's connection).
'use strict';

const { Gio, GLib } = imports.gi;
const Main = imports.ui.main;

const IFACE = `<node><interface name="org.tervane.TestDriver">
  <method name="Activate"><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
</interface></node>`;

class Driver {
    enable() {
        Main.overview.hide();
        this._object = Gio.DBusExportedObject.wrapJSObject(IFACE, this);
        this._object.export(Gio.DBus.session, '/org/tervane/TestDriver');
    }

    disable() {
        this._object.unexport();
    }

    Activate(appId) {
        const window = global.display.list_all_windows().find(w => w.get_wm_class() === appId);
        if (!window)
            return false;
        // Stamped now, in the clock of the shell's input events, as a click would be: an
        // activation without a time takes the last event's, older than the last focus change,
        // and the shell's focus stealing prevention may then refuse it.
        Main.activateWindow(window, Math.floor(GLib.get_monotonic_time() / 1000));
        return true;
    }
}

function init() {
    return new Driver();
}
