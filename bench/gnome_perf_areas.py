#!/usr/bin/env python3
"""Where gnome-shell's time went, from perf recordings of bench/run-gnome-bench.sh
(KILOPIX_BENCH_PERF), one column per recording:

  bench/gnome_perf_areas.py PREFIX.alone PREFIX.offscreen

Samples by thread (rendering: llvmpipe's threads; GDBus's thread; the main thread)
and, on the main thread, by what the stack holds: JavaScript (GJS, SpiderMonkey and
its JIT code), JavaScript called from a GObject signal, the D-Bus signals sent,
the pointer read (global.get_pointer). Each sample is 1/F of a second of one core
(F: perf record's -F). Without the debug symbols of mutter its own functions have
no names: what is left on the main thread is its event handling, layout, paint
and the GLib main loop.
"""
import collections
import subprocess
import sys

AREAS = [
    ("JavaScript", lambda f: any("libgjs" in x or "libmozjs" in x or "perf-" in x for x in f)),
    ("  of it from a GObject signal (g_closure_invoke)",
     lambda f: any("g_closure_invoke" in x for x in f) and any("libgjs" in x for x in f)),
    ("D-Bus signals sent (g_dbus_connection_emit_signal)", lambda f: any("g_dbus_connection_emit_signal" in x for x in f)),
    ("pointer read (shell_global_get_pointer)", lambda f: any("shell_global_get_pointer" in x for x in f)),
]


def samples(path):
    out = subprocess.run(["perf", "script", "-i", path], capture_output=True, text=True, errors="replace").stdout
    cur = None
    for line in out.splitlines():
        if not line.strip():
            if cur:
                yield cur
            cur = None
        elif not line[0].isspace():
            words = line.split()
            cur = (words[0], words[1], [])
        elif cur:
            cur[2].append(line.strip())
    if cur:
        yield cur


def areas(path):
    got = collections.Counter()
    threads = collections.Counter()
    all_samples = list(samples(path))
    main_tid = collections.Counter(tid for comm, tid, _ in all_samples if comm == "gnome-shell").most_common(1)
    main_tid = main_tid[0][0] if main_tid else None
    for comm, tid, frames in all_samples:
        got["all"] += 1
        if comm.startswith("llvmpipe"):
            got["rendering threads (llvmpipe)"] += 1
        elif comm == "gdbus":
            got["GDBus thread"] += 1
        elif tid == main_tid:
            got["main thread"] += 1
            for name, test in AREAS:
                if test(frames):
                    got[name] += 1
        else:
            got["other threads"] += 1
        threads[comm] += 1
    return got


def main():
    paths = sys.argv[1:]
    if not paths:
        sys.exit(__doc__)
    columns = [areas(p) for p in paths]
    names = ["all", "rendering threads (llvmpipe)", "GDBus thread", "other threads", "main thread"] + [a[0] for a in AREAS]
    print("| samples | " + " | ".join(paths) + " |")
    print("| --- |" + " --- |" * len(paths))
    for name in names:
        print(f"| {name} | " + " | ".join(str(c[name]) for c in columns) + " |")


if __name__ == "__main__":
    main()
