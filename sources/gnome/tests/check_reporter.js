// The extension's reporter outside gnome-shell, with a fake shell around the
// shared part of the code: what it sends, and when.
//   gjs -m check_reporter.js FILE   (either variant's extension.js)
// Each case is a row of the table below; the names say what it checks.
import GLib from 'gi://GLib';
import System from 'system';

const [path] = ARGV;
const text = new TextDecoder().decode(GLib.file_get_contents(path)[1]);
const shared = text.slice(text.indexOf('// BEGIN shared'), text.indexOf('// END shared'));

// A shell with one monitor of scale 1 (or the monitors given), a pointer put by
// hand, a cursor tracker that says who listens, timers that run only when told, and a bus that records the signals with their destination (null:
// a broadcast), the answers to method calls, and who owns Kilopix's bus name.
function fakeShell(monitors = [{x: 0, y: 0, width: 1280, height: 1024, scale: 1}]) {
    const shell = {
        signals: [], timers: new Map(), nextTimer: 1, pointer: [5, 6], moved: null, exported: false,
        watch: null,
    };
    const monitorAt = r => monitors.find(m => m.x === r.x && m.y === r.y);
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
                emit_signal: (dest, _path, _iface, name, params) =>
                    shell.signals.push(`${name} to ${dest} ${params.deepUnpack()[0]}`),
            },
        },
        BusNameWatcherFlags: {NONE: 0},
        bus_watch_name_on_connection: (_bus, name, _flags, appeared, vanished) => {
            shell.watch = {name, appeared, vanished};
            return 3;
        },
        bus_unwatch_name: () => (shell.watch = null),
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
        display: {get_n_monitors: () => monitors.length, get_monitor_geometry: i => ({...monitors[i]})},
        stage: {get_capture_final_size: r => [true, r.width, r.height, monitorAt(r).scale]},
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
    // The pointer moves; the tracker tells whoever listens.
    shell.moveTo = (x, y) => {
        shell.pointer = [x, y];
        shell.moved?.();
    };
    // Kilopix's name gets an owner (a unique name), or loses it (null).
    shell.owner = unique => {
        if (!shell.watch)
            return;
        if (unique)
            shell.watch.appeared(null, shell.watch.name, unique);
        else
            shell.watch.vanished(null, shell.watch.name);
    };
    // Report called by the connection `sender`: its answer is recorded.
    shell.report = sender => shell.reporter.ReportAsync([], {
        get_sender: () => sender,
        return_value: () => shell.signals.push(`reply to ${sender}`),
        return_dbus_error: (error, _message) => shell.signals.push(`${error} to ${sender}`),
    });
    shell.runTimers = () => {
        for (const [id, fn] of [...shell.timers]) {
            shell.timers.delete(id);
            fn();
        }
    };
    return shell;
}

// Kilopix's connection and a stranger's.
const K = ':1.7', S = ':1.9';
// Moves to (i, 0) for i from `from` up to before `to`, and what a batch of them says.
const moveAlong = (s, from, to) => {
    for (let i = from; i < to; i++)
        s.moveTo(i, 0);
};
const along = (from, to) => Array.from({length: to - from}, (_, k) => `${from + k},0`).join(' ');
const cases = [
    ['MovesGoOutWhenTheTimerRuns', s => {
        s.reporter.enable();
        s.owner(K);
        s.moveTo(10, 20);
        s.moveTo(13, 24);
        s.runTimers();
    }, [`Positions to ${K} 1.0 10,20 13,24`]],
    ['DisableSendsWhatIsQueued', s => {
        s.reporter.enable();
        s.owner(K);
        s.moveTo(10, 20);
        s.reporter.disable();
        s.runTimers();
    }, [`Positions to ${K} 1.0 10,20`]],
    ['ReportSendsTheRestingPositionAtOnce', s => {
        s.reporter.enable();
        s.owner(K);
        s.report(K);
    }, [`Positions to ${K} 1.0 5,6`, `reply to ${K}`]],
    ['ReportComesAfterQueuedMoves', s => {
        s.reporter.enable();
        s.owner(K);
        s.moveTo(10, 20);
        s.report(K);
        s.runTimers();
    }, [`Positions to ${K} 1.0 10,20`, `Positions to ${K} 1.0 10,20`, `reply to ${K}`]],
    ['MovesAcrossTheTimerGoOutInOrderAndWhole', s => {
        s.reporter.enable();
        s.owner(K);
        s.moveTo(10, 20);
        s.runTimers();
        s.moveTo(13, 24);
        s.moveTo(16, 28);
        s.runTimers();
        s.moveTo(19, 32);
        s.reporter.disable();
    }, [`Positions to ${K} 1.0 10,20`, `Positions to ${K} 1.0 13,24 16,28`, `Positions to ${K} 1.0 19,32`]],
    ['TheTimerRunsOnlyWhilePositionsWait', s => {
        s.reporter.enable();
        s.owner(K);
        const pending = when => s.timers.size && s.signals.push(`a timer ${when}`);
        pending('before any move');
        s.moveTo(10, 20);
        s.moveTo(13, 24);
        if (s.timers.size !== 1)
            s.signals.push(`${s.timers.size} timers while moving`);
        s.runTimers();
        pending('once the pointer rests');
        s.reporter.disable();
        pending('after disable');
    }, [`Positions to ${K} 1.0 10,20 13,24`]],
    ['AnUnmovedPointerIsNotSentAgain', s => {
        s.reporter.enable();
        s.owner(K);
        s.moveTo(10, 20);
        s.moveTo(10, 20);
        s.moveTo(11, 20);
        s.moveTo(11, 20);
        s.runTimers();
    }, [`Positions to ${K} 1.0 10,20 11,20`]],
    ['ABatchEndsAfterAThousandPositions', s => {
        s.reporter.enable();
        s.owner(K);
        moveAlong(s, 1, 1202);
        s.runTimers();
    }, [`Positions to ${K} 1.0 ${along(1, 1001)}`, `Positions to ${K} 1.0 ${along(1001, 1202)}`]],
    ['ABatchEndsWhereTheScaleChanges', s => {
        s.reporter.enable();
        s.owner(K);
        s.moveTo(10, 20);
        s.moveTo(1300, 20);
        s.moveTo(1310, 20);
        s.moveTo(10, 20);
        s.runTimers();
    }, [`Positions to ${K} 1.0 10,20`, `Positions to ${K} 2.0 1300,20 1310,20`, `Positions to ${K} 1.0 10,20`],
    [{x: 0, y: 0, width: 1280, height: 1024, scale: 1}, {x: 1280, y: 0, width: 1280, height: 1024, scale: 2}]],
    ['TheTrackerIsHeardOnlyWhileKilopixListens', s => {
        s.reporter.enable();
        const heard = when => s.moved && s.signals.push(`heard ${when}`);
        heard('before Kilopix');
        s.owner(K);
        if (!s.moved)
            s.signals.push('not heard with Kilopix');
        s.owner(null);
        heard('after Kilopix left');
        s.owner(S);
        s.reporter.disable();
        heard('after disable');
    }, []],
    ['TheObjectIsExportedWhileEnabled', s => {
        s.reporter.enable();
        if (!s.exported)
            s.signals.push('not exported after enable');
        s.reporter.disable();
        if (s.exported)
            s.signals.push('still exported after disable');
    }, []],
    ['KilopixsNameIsWatchedWhileEnabled', s => {
        s.reporter.enable();
        if (s.watch?.name !== 'io.github.kilopix.Kilopix')
            s.signals.push(`watching ${s.watch?.name}`);
        s.reporter.disable();
        if (s.watch)
            s.signals.push('still watching after disable');
    }, []],
    ['NothingGoesOutWhileNoKilopixListens', s => {
        s.reporter.enable();
        s.moveTo(10, 20);
        s.runTimers();
        s.reporter.disable();
    }, []],
    ['AStrangersReportIsRefused', s => {
        s.reporter.enable();
        s.owner(K);
        s.report(S);
        s.runTimers();
    }, [`org.freedesktop.DBus.Error.AccessDenied to ${S}`]],
    ['AReportWithoutKilopixIsRefused', s => {
        s.reporter.enable();
        s.report(K);
    }, [`org.freedesktop.DBus.Error.AccessDenied to ${K}`]],
    ['AKilopixThatLeftGetsNothingMore', s => {
        s.reporter.enable();
        s.owner(K);
        s.moveTo(10, 20);
        s.owner(null);
        s.moveTo(13, 24);
        s.runTimers();
    }, []],
    ['ANewKilopixGetsOnlyWhatCameAfterIt', s => {
        s.reporter.enable();
        s.owner(K);
        s.moveTo(10, 20);
        s.owner(S);
        s.moveTo(13, 24);
        s.runTimers();
    }, [`Positions to ${S} 1.0 13,24`]],
];

let failed = 0;
for (const [name, run, want, monitors] of cases) {
    const s = fakeShell(monitors);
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
