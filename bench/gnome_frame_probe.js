// The benchmark's frame probe inside gnome-shell (not shipped): how many frames the
// stage updated and how long each update took on the shell's main thread, from
// ClutterStage's before-update to its after-update (the input events handled
// there, the layout, the paint). bench/run-gnome-bench.sh wraps this in the
// extension format of the shell it runs and asks for the figures over the bus:
//   io.github.kilopix.BenchProbe1.Take() ->
//     "FRAMES BUSY_US MAX_US OVER_8MS MOVED_CALLS MOVED_US FLUSH_CALLS FLUSH_US
//      SLOW_CALLS SLOW_US SLOW_FLUSHES"
// (since the last Take). It also times the Kilopix extension's handlers of a move
// and of its timer (PointerReporter's _moved and _flush, wrapped where the
// extension calls them), so the extension's own time on the main thread is known
// without the noise of the shell's painting; the calls that took over 100 µs (the
// thread taken off the CPU in them, a garbage collection) are counted apart. Its own cost, two handlers a frame
// and two clock reads a handler, is the same in every run.
const PROBE_PATH = '/io/github/kilopix/BenchProbe';
const KILOPIX_UUID = 'kilopix@kilopix.github.io';
const PROBE_XML = `<node>
  <interface name="io.github.kilopix.BenchProbe1">
    <method name="Take"><arg type="s" direction="out" name="figures"/></method>
    <method name="Calls"><arg type="s" direction="out" name="figures"/></method>
  </interface>
</node>`;

class FrameProbe {
    enable() {
        this._reset();
        this._began = 0;
        this._ids = [
            global.stage.connect('before-update', () => {
                this._began = GLib.get_monotonic_time();
            }),
            global.stage.connect('after-update', () => {
                if (!this._began)
                    return;
                const took = GLib.get_monotonic_time() - this._began;
                this._began = 0;
                this._frames++;
                this._busy += took;
                if (took > this._max)
                    this._max = took;
                if (took > 8000)
                    this._over++;
            }),
        ];
        this._exported = Gio.DBusExportedObject.wrapJSObject(PROBE_XML, this);
        this._exported.export(Gio.DBus.session, PROBE_PATH);
    }

    disable() {
        for (const id of this._ids)
            global.stage.disconnect(id);
        this._ids = [];
        this._exported.unexport();
        this._exported = null;
    }

    _reset() {
        this._frames = this._busy = this._max = this._over = 0;
        this._timed = {_moved: [0, 0], _flush: [0, 0]};
        this._slow = [0, 0, 0]; // calls over 100 µs, their µs, how many of them were _flush
    }

    // The reporter of the Kilopix extension, as its format keeps it: the object
    // that init() returned (GNOME Shell 43, 44), or the extension's _reporter.
    _reporter() {
        const state = Main.extensionManager.lookup(KILOPIX_UUID)?.stateObj;
        return state?._reporter ?? (state?._moved ? state : null);
    }

    _timeKilopix() {
        const reporter = this._reporter();
        if (!reporter || reporter.__benchTimed)
            return;
        reporter.__benchTimed = true;
        for (const name of Object.keys(this._timed)) {
            const inner = reporter[name];
            const probe = this;
            reporter[name] = function (...args) {
                const began = GLib.get_monotonic_time();
                try {
                    return inner.apply(this, args);
                } finally {
                    const t = probe._timed[name], took = GLib.get_monotonic_time() - began;
                    t[0]++;
                    t[1] += took;
                    if (took > 100) {
                        probe._slow[0]++;
                        probe._slow[1] += took;
                        if (name === '_flush')
                            probe._slow[2]++;
                    }
                }
            };
        }
    }

    // What the calls a handler of a move makes cost here: µs a call, the median
    // of 200 (global.get_pointer, a plain GLib call, two numbers pushed, a D-Bus
    // signal of 40 positions sent to the shell itself, a timer added and removed).
    Calls() {
        const median = fn => {
            const took = [];
            for (let i = 0; i < 200; i++) {
                const began = GLib.get_monotonic_time();
                fn(i);
                took.push(GLib.get_monotonic_time() - began);
            }
            took.sort((a, b) => a - b);
            return took[100];
        };
        const xy = [];
        const text = `1.0 ${Array.from({length: 40}, (_, i) => `${i},${i}`).join(' ')}`;
        const bus = Gio.DBus.session;
        const emit = () => bus.emit_signal(bus.get_unique_name(), PROBE_PATH, 'io.github.kilopix.BenchProbe1',
            'Nothing', new GLib.Variant('(s)', [text]));
        const timer = () => GLib.source_remove(GLib.timeout_add(GLib.PRIORITY_DEFAULT, 1000, () => false));
        return `get_pointer ${median(() => global.get_pointer())} ` +
            `glib ${median(() => GLib.get_real_time())} push ${median(i => xy.push(i, i))} ` +
            `emit_signal ${median(emit)} timeout_add ${median(timer)}`;
    }

    Take() {
        const m = this._timed._moved, f = this._timed._flush;
        const figures = `${this._frames} ${this._busy} ${this._max} ${this._over} ${m[0]} ${m[1]} ${f[0]} ${f[1]} ${this._slow[0]} ${this._slow[1]} ${this._slow[2]}`;
        this._reset();
        this._timeKilopix();
        return figures;
    }
}
