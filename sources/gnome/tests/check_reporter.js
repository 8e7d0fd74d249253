// The extension's reporter outside gnome-shell, with a fake shell around the
// shared part of the code: what it sends, and when.
//   gjs -m check_reporter.js FILE   (either variant's extension.js)
// Each case is a row of the table below; the names say what it checks.
import GLib from 'gi://GLib';
import System from 'system';

const [path] = ARGV;
const text = new TextDecoder().decode(GLib.file_get_contents(path)[1]);
const shared = text.slice(text.indexOf('// BEGIN shared'), text.indexOf('// END shared'));

// A shell with one monitor of scale 1, a pointer put by hand, timers that run only
// when told, and a bus that records the signals.
function fakeShell() {
    const shell = {signals: [], timers: new Map(), nextTimer: 1, pointer: [5, 6], moved: null, exported: false};
    const FakeGLib = {
        PRIORITY_DEFAULT: 0,
        SOURCE_REMOVE: false,
        Variant: GLib.Variant,
        timeout_add: (_p, _ms, fn) => {
            shell.timers.set(shell.nextTimer, fn);
            return shell.nextTimer++;
        },
        source_remove: id => shell.timers.delete(id),
    };
    const FakeGio = {
        DBus: {
            session: {
                emit_signal: (_dest, _path, _iface, name, params) =>
                    shell.signals.push(`${name} ${params.deepUnpack()[0]}`),
            },
        },
        DBusExportedObject: {
            wrapJSObject: () => ({
                export: () => (shell.exported = true),
                unexport: () => (shell.exported = false),
            }),
        },
    };
    const tracker = {connect: (_s, fn) => ((shell.moved = fn), 1), disconnect: () => (shell.moved = null)};
    const global = {
        backend: {get_cursor_tracker: () => tracker},
        display: {get_n_monitors: () => 1, get_monitor_geometry: () => ({x: 0, y: 0, width: 1280, height: 1024})},
        stage: {get_capture_final_size: () => [true, 1280, 1024, 1]},
        get_pointer: () => shell.pointer,
    };
    const Meta = {is_wayland_compositor: () => true};
    const Main = {layoutManager: {connect: () => 2, disconnect: () => {}}};
    // eslint-disable-next-line no-new-func
    const make = new Function('Gio', 'GLib', 'Meta', 'Main', 'global', 'stageRect', 'logError',
        `${shared}\nreturn PointerReporter;`);
    const Reporter = make(FakeGio, FakeGLib, Meta, Main, global, r => r, e => {
        throw e;
    });
    shell.reporter = new Reporter();
    shell.moveTo = (x, y) => {
        shell.pointer = [x, y];
        shell.moved();
    };
    shell.runTimers = () => {
        for (const [id, fn] of [...shell.timers]) {
            shell.timers.delete(id);
            fn();
        }
    };
    return shell;
}

const cases = [
    ['MovesGoOutWhenTheTimerRuns', s => {
        s.reporter.enable();
        s.moveTo(10, 20);
        s.moveTo(13, 24);
        s.runTimers();
    }, ['Positions 1.0 10,20 13,24']],
    ['DisableSendsWhatIsQueued', s => {
        s.reporter.enable();
        s.moveTo(10, 20);
        s.reporter.disable();
        s.runTimers();
    }, ['Positions 1.0 10,20']],
    ['ReportSendsTheRestingPositionAtOnce', s => {
        s.reporter.enable();
        s.reporter.Report();
    }, ['Positions 1.0 5,6']],
    ['ReportComesAfterQueuedMoves', s => {
        s.reporter.enable();
        s.moveTo(10, 20);
        s.reporter.Report();
        s.runTimers();
    }, ['Positions 1.0 10,20', 'Positions 1.0 10,20']],
    ['TheObjectIsExportedWhileEnabled', s => {
        s.reporter.enable();
        if (!s.exported)
            s.signals.push('not exported after enable');
        s.reporter.disable();
        if (s.exported)
            s.signals.push('still exported after disable');
    }, []],
];

let failed = 0;
for (const [name, run, want] of cases) {
    const s = fakeShell();
    try {
        run(s);
    } catch (e) {
        s.signals.push(`${e.name}: ${e.message}`);
    }
    const got = JSON.stringify(s.signals);
    if (got === JSON.stringify(want)) {
        print(`ok: ${name}`);
    } else {
        printerr(`FAIL: ${name}: sent ${got}, expected ${JSON.stringify(want)}`);
        failed = 1;
    }
}
System.exit(failed);
