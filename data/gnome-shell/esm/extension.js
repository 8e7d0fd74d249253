// Kilopix pointer reporter, for GNOME Shell 45 and later (ES modules).
// The same code as ../legacy/extension.js, which GNOME Shell 43 and 44 load; the
// part between BEGIN shared and END shared is identical in both (a test checks).
//
// On each motion of the pointer its position is queued in order; at most about
// 30 times a second the queue goes out as the D-Bus signal
// io.github.kilopix.Pointer1.Positions on the session bus, from gnome-shell's own
// connection: "SCALE X,Y X,Y ...", positions in stage pixels, SCALE the device
// pixels per stage pixel of the monitor they lie on (a batch is split where it
// changes, and after MAX_BATCH positions). Nothing runs while the pointer rests.
// Kilopix calls the method Report on the same object when it starts listening: the
// pointer's current position then goes out at once, so its first move counts. The
// extension runs on the lock screen too (session-modes), where the pointer moves
// as well.

import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';

import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

// A monitor's area as Clutter takes it (the same Mtk.Rectangle since GNOME 45).
const stageRect = r => r;

// BEGIN shared
const OBJECT_PATH = '/io/github/kilopix/Pointer';
const INTERFACE = 'io.github.kilopix.Pointer1';
const FLUSH_MS = 33;
// Kilopix refuses a batch of more than 8192 positions; a shell held up for long
// still sends everything, in more batches.
const MAX_BATCH = 1000;
const INTERFACE_XML = `<node>
  <interface name="${INTERFACE}">
    <method name="Report"/>
    <signal name="Positions"><arg type="s" name="batch"/></signal>
  </interface>
</node>`;

class PointerReporter {
    constructor() {
        this._tracker = null;
        this._movedId = 0;
        this._monitorsId = 0;
        this._flushId = 0;
        this._batches = []; // [{scale, points: ['x,y', ...]}], in order
        this._monitors = [];
        this._last = '';
        this._exported = null;
    }

    enable() {
        // Under X11 Kilopix reads the pointer from the X server itself.
        if (Meta.is_wayland_compositor && !Meta.is_wayland_compositor())
            return;
        this._tracker = global.backend.get_cursor_tracker?.() ??
            Meta.CursorTracker.get_for_display(global.display);
        this._readMonitors();
        this._monitorsId = Main.layoutManager.connect('monitors-changed',
            () => this._readMonitors());
        this._movedId = this._tracker.connect('position-invalidated',
            () => this._moved());
        this._exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._exported.export(Gio.DBus.session, OBJECT_PATH);
    }

    disable() {
        // What is queued still goes out: those moves happened.
        this._flushNow();
        this._exported?.unexport();
        this._exported = null;
        if (this._movedId)
            this._tracker.disconnect(this._movedId);
        if (this._monitorsId)
            Main.layoutManager.disconnect(this._monitorsId);
        if (this._flushId)
            GLib.source_remove(this._flushId);
        this._movedId = this._monitorsId = this._flushId = 0;
        this._tracker = null;
        this._batches = [];
        this._last = '';
    }

    // Stage pixels are logical pixels only where mutter scales its stage views
    // (the scale-monitor-framebuffer layout); otherwise the stage is in device
    // pixels. Either way a monitor's view has as many device pixels per stage
    // pixel as a capture of its area gets.
    _readMonitors() {
        const display = global.display;
        this._monitors = [];
        for (let i = 0; i < display.get_n_monitors(); i++) {
            const r = display.get_monitor_geometry(i);
            let scale = 1;
            try {
                const [ok, , , viewScale] = global.stage.get_capture_final_size(stageRect(r));
                if (ok && viewScale > 0)
                    scale = viewScale;
            } catch (e) {
                logError(e, 'kilopix: the scale of a monitor is unknown, taken as 1');
            }
            this._monitors.push({x: r.x, y: r.y, width: r.width, height: r.height, scale});
        }
    }

    _scaleAt(x, y) {
        for (const m of this._monitors) {
            if (x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height)
                return m.scale;
        }
        return this._monitors.length ? this._monitors[0].scale : 1;
    }

    _moved() {
        const [x, y] = global.get_pointer();
        const point = `${x},${y}`;
        if (point === this._last)
            return;
        this._last = point;
        const scale = this._scaleAt(x, y);
        const open = this._batches[this._batches.length - 1];
        if (open && open.scale === scale && open.points.length < MAX_BATCH)
            open.points.push(point);
        else
            this._batches.push({scale, points: [point]});
        if (!this._flushId) {
            this._flushId = GLib.timeout_add(GLib.PRIORITY_DEFAULT, FLUSH_MS,
                () => this._flush());
        }
    }

    // D-Bus method: where the pointer is now, sent at once as a batch of its own
    // after anything queued, whether or not it moved since the last report.
    Report() {
        const [x, y] = global.get_pointer();
        this._last = `${x},${y}`;
        this._batches.push({scale: this._scaleAt(x, y), points: [this._last]});
        this._flushNow();
    }

    _flushNow() {
        if (this._flushId)
            GLib.source_remove(this._flushId);
        this._flush();
    }

    _flush() {
        this._flushId = 0;
        const batches = this._batches;
        this._batches = [];
        for (const b of batches) {
            const text = `${b.scale.toFixed(6).replace(/0+$/, '').replace(/\.$/, '.0')} ${b.points.join(' ')}`;
            try {
                Gio.DBus.session.emit_signal(null, OBJECT_PATH, INTERFACE,
                    'Positions', new GLib.Variant('(s)', [text]));
            } catch (e) {
                logError(e, 'kilopix: Positions not sent');
            }
        }
        return GLib.SOURCE_REMOVE;
    }
}

// END shared

export default class KilopixExtension extends Extension {
    enable() {
        this._reporter = new PointerReporter();
        this._reporter.enable();
    }

    disable() {
        this._reporter?.disable();
        this._reporter = null;
    }
}
