#!/usr/bin/env python3
"""Test-only helpers of the libinput bed (tests/e2e/libinput_bed.sh).

  libinput_bed.py ioctl DEVNODE NAME > mouse.ioctl
      umockdev ioctl replies of a three-button wheel mouse (libevdev's queries).
  libinput_bed.py path NAME START_SECONDS [LEAD] > events.evemu
      evdev events of one named test path, timestamps from START_SECONDS on,
      the first LEAD seconds (5) later.
      The start is moved forward past any second that umockdev 0.17.16
      cannot replay (clear_start).
  libinput_bed.py script NAME START_SECONDS [LEAD] > events.script
      the same as a umockdev script, one write a frame (what the bed replays).
  libinput_bed.py compare LAYOUT TRUTH DELTAS [RULES]
      follows DELTAS (libinput_deltas output) through LAYOUT ("x,y,w,h,scale;...")
      from the first position in TRUTH (wayland_pointer_probe output, matched in
      order) and prints the model's and the compositor's positions side by
      side, the differences, and both totals of whole-pixel steps. RULES:
      wlroots-0.15 (sway 1.7, the default), wlroots-0.18 (sway 1.10) or
      wlroots-0.20 (0.19.2 and later: sway 1.11, 1.12) or labwc-0.9.3 (labwc
      0.20), where the far edges and the rounding for clients part
      (PlacementRules).
  libinput_bed.py truth LAYOUT TRUTH
      only the compositor's total of whole device-pixel steps ("compositor N").
  libinput_bed.py switches PID TRUTH READS
      every 10 ms until PID ends, its context switches (voluntary and
      nonvoluntary, /proc/PID/status: its main thread, where the libinput
      source reads), its readings of its mouse (READS/PID, umockdev_compat.c)
      and the motions TRUTH has so far; then the switches and readings per
      second at rest before the motion and over the motion, the motion being
      where the compositor's pointer moved.
"""
import math
import os
import struct
import sys
import time


def ioctl(dev, name):
    def bits(n, on):
        a = bytearray(n)
        for b in on:
            a[b // 8] |= 1 << (b % 8)
        return a.hex().upper()

    def text(s):  # libevdev asks for 255 bytes
        b = s.encode() + b"\0"
        return f"{len(b)} " + (b + bytes(255 - len(b))).hex().upper()

    zero8 = "00" * 8
    lines = [f"@DEV {dev}", "EVIOCGVERSION 0 01000100", "EVIOCGID 0 0300341278561101",
             f"EVIOCGNAME(0) {text(name)}", f"EVIOCGPHYS(0) {text('kilopix-bed/mouse')}",
             f"EVIOCGUNIQ(0) {text('')}", f"EVIOCGPROP(0) 8 {zero8}",
             f"EVIOCGBIT(0) 8 {bits(8, [0, 1, 2])}",              # EV_SYN, EV_KEY, EV_REL
             f"EVIOCGBIT(1) 96 {bits(96, [0x110, 0x111, 0x112])}",  # BTN_LEFT, _RIGHT, _MIDDLE
             f"EVIOCGBIT(2) 8 {bits(8, [0, 1, 8])}"]                # REL_X, REL_Y, REL_WHEEL
    lines += [f"EVIOCGBIT({t}) 8 {zero8}" for t in (3, 4, 5, 17, 18)]
    lines += ["EVIOCGBIT(21) 16 " + "00" * 16, "EVIOCGKEY(0) 96 " + "00" * 96,
              f"EVIOCGLED(0) 8 {zero8}", f"EVIOCGSW(0) 8 {zero8}"]
    print("\n".join(lines))


def moves(name):
    """(dx, dy, microseconds after the previous move) of each test path."""
    if name == "straight":  # a slow straight run inside one output
        return [(3, 1, 8000)] * 150
    if name == "edge":  # a run to the right that hits the layout's edge
        return [(9, 0, 8000)] * 200
    if name == "across":  # right over the edge between a scale-1 and a scale-2 output and back
        return [(7, 1, 8000)] * 250 + [(-7, 0, 8000)] * 250
    if name == "fast":  # a 1000 Hz gaming mouse: small reports 1 ms apart, back and forth for 3.2 s
        return ([(2, 1, 1000)] * 200 + [(-2, -1, 1000)] * 200) * 8
    if name == "rest":  # one move, then the pointer rests (the idle measurement)
        return [(1, 0, 8000), (1, 0, 30_000_000)]
    if name == "varied":  # speeds from crawl to flick, turns and pauses: adaptive's hard case
        out, t = [], 0
        for i in range(600):
            speed = 1 + (i * 7) % 23
            turn = -1 if (i // 40) % 2 else 1
            gap = 2000 + (i * 3331) % 14000
            if i % 150 == 149:
                gap = 1_300_000  # past libinput's 1 s motion timeout
            out.append((turn * speed, (i % 5) - 2, gap))
        return out
    raise SystemExit(f"unknown path {name}")


def clear_start(first, last):
    """The first microsecond from `first` on at which a replay of last - first
    microseconds meets no second that is 32 modulo 256: umockdev 0.17.16 reads
    an event's bytes back without a leading space, and the first byte of an
    event is its second's low byte, so its replay stops dead at such a second."""
    length = last - first
    for s in range(first // 1_000_000, (first + length) // 1_000_000 + 1):
        if s % 256 == 32:
            return (s + 1) * 1_000_000  # the next 255 s are clear
    return first


def stamp(t):
    # umockdev 0.17.16 reads the microseconds as a C integer literal: with a
    # leading zero as octal ("005000" is 2560, "089000" is 0). Without padding
    # every umockdev reads them alike.
    return f"{t // 1000000}.{t % 1000000}"


def path(name, start, lead=5):
    t = int(float(start) * 1e6)
    steps = moves(name)
    # Later than CLOCK_MONOTONIC is harmless (libinput only warns of events
    # from the past), so the replay is moved forward where it must be.
    t = clear_start(t, t + int(lead) * 1_000_000 + sum(gap for _, _, gap in steps))
    print("# device /dev/input/event10")
    print(f"E: {stamp(t)} 0000 0000 0")  # the opening event, at once
    t += int(lead) * 1_000_000  # sway, its probe and the other reader are up by then
    for dx, dy, gap in steps:
        t += gap
        at = stamp(t)
        if dx:
            print(f"E: {at} 0002 0000 {dx}")
        if dy:
            print(f"E: {at} 0002 0001 {dy}")
        print(f"E: {at} 0000 0000 0")


def encode(data):
    """Bytes as a umockdev script has them (ScriptRunner.encode)."""
    out = bytearray()
    for b in data:
        if b < 32:
            out += bytes((ord("^"), b + 64))
        elif b == ord("^"):
            out += b"^`"
        else:
            out.append(b)
    return bytes(out)


def script(name, start, lead=5):
    """The same events as a umockdev script: one write for each frame, so no
    reader ever sees half a frame. (umockdev's evemu replay writes each event
    apart; libinput 1.31, falling behind, then forced frames of REL_X alone and
    the compositor's pointer took the two axes in two steps.)"""
    t = int(float(start) * 1e6)
    steps = moves(name)
    t = clear_start(t, t + int(lead) * 1_000_000 + sum(gap for _, _, gap in steps))
    frames = [(t, [(0, 0, 0)])]  # the opening event, at once
    t += int(lead) * 1_000_000
    for dx, dy, gap in steps:
        t += gap
        frames.append((t, [(2, 0, dx)] * bool(dx) + [(2, 1, dy)] * bool(dy) + [(0, 0, 0)]))
    out = sys.stdout.buffer
    last_ms = frames[0][0] // 1000
    for at, events in frames:
        data = b"".join(struct.pack("=qqHHi", at // 1_000_000, at % 1_000_000, *e) for e in events)
        out.write(b"r %d " % (at // 1000 - last_ms) + encode(data) + b"\n")
        last_ms = at // 1000


def steps_total(points):
    return sum(math.isqrt((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) for a, b in zip(points, points[1:]))


def compare(layout_text, truth_file, deltas_file=None, rules="wlroots-0.15"):
    sys.path.insert(0, "")
    outputs = [tuple(float(v) for v in o.split(",")) for o in layout_text.split(";")]
    inside = {"wlroots-0.15": None, "wlroots-0.18": 1 / 65536, "wlroots-0.20": 1 / 256, "labwc-0.9.3": 1 / 256}
    if rules not in inside:
        raise SystemExit(f"compare: unknown rules {rules}")

    def clamp_axis(v, start, length):  # wlr_box_closest_point
        if v < start:
            return start
        if inside[rules]:
            return min(v, start + length - inside[rules])
        if v >= start + length:
            return start + length - 1
        return v

    def closest(x, y):  # wlr_output_layout_closest_point
        best, dist = (0.0, 0.0), float("inf")
        for ox, oy, w, h, _ in outputs:
            c = (clamp_axis(x, ox, w), clamp_axis(y, oy, h))
            d = (x - c[0]) ** 2 + (y - c[1]) ** 2
            if d < dist:
                best, dist = c, d
        return best

    def fixed(v):  # wl_fixed_from_double: libwayland 1.21 rounds half to even, 1.23 toward zero, 1.24 half away
        if rules == "wlroots-0.18":
            return math.trunc(v * 256) / 256
        if rules in ("wlroots-0.20", "labwc-0.9.3"):
            return math.copysign(math.floor(abs(v * 256) + 0.5), v) / 256
        return round(v * 256) / 256

    def told(p):  # what a client whose window covers the output is told
        for ox, oy, w, h, _ in outputs:
            if ox <= p[0] < ox + w and oy <= p[1] < oy + h:
                lx, ly = p[0] - ox, p[1] - oy
                if rules == "labwc-0.9.3":  # labwc tells the last column and row whole
                    lx, ly = (w - 1 if w - 1 < lx < w else lx), (h - 1 if h - 1 < ly < h else ly)
                return (ox + fixed(lx), oy + fixed(ly))
        return (fixed(p[0]), fixed(p[1]))

    def llround(v):  # C's llround: halves away from zero
        return int(math.copysign(math.floor(abs(v) + 0.5), v))

    class DevicePath:  # as DevicePath in sources/libinput: continuous across scales
        def __init__(self):
            self.last = None

        def __call__(self, p):
            at = [o for o in outputs if o[0] <= p[0] < o[0] + o[2] and o[1] <= p[1] < o[1] + o[3]]
            if not at:
                return None
            ox, oy, _, _, s = at[0]
            g = (math.floor(fixed(p[0] - ox) * s), math.floor(fixed(p[1] - oy) * s))
            if self.last is None:
                self.off = (llround(ox * s), llround(oy * s))
            elif at[0] != self.out:
                lx, ly, lp = self.last
                x = lx + llround((fixed(p[0]) - fixed(lp[0])) * s)
                y = ly + llround((fixed(p[1]) - fixed(lp[1])) * s)
                self.off = (x - g[0], y - g[1])
            self.out = at[0]
            d = (self.off[0] + g[0], self.off[1] + g[1])
            self.last = (d[0], d[1], p)
            return d

    truth = []
    for line in open(truth_file):
        f = line.split()
        if f and f[0] in ("motion", "enter"):
            truth.append((f[0], int(f[2]) / 256, int(f[3]) / 256))
    if not truth:
        raise SystemExit("compare: nothing recorded")
    # Each enter too: with a window on each output the pointer enters the next
    # one where it crossed.
    compositor = []
    for _, x, y in truth:
        if not compositor or compositor[-1] != (x, y):
            compositor.append((x, y))
    if deltas_file is None:
        print(f"compositor {steps_total([p for p in map(DevicePath(), compositor) if p])}")
        return
    deltas = [(float(f[2]), float(f[3])) for f in (l.split() for l in open(deltas_file)) if f]
    if not deltas:
        raise SystemExit("compare: nothing recorded")
    # sway stamps wl_pointer.motion with its own clock, so the two are matched
    # in order: the compositor sends a motion whenever the client's position
    # changes, the model is followed the same way.
    pos = (truth[0][1], truth[0][2])  # where the pointer entered the probe
    model = [pos]
    for dx, dy in deltas:
        nxt = closest(pos[0] + dx, pos[1] + dy)
        if told(nxt) != told(pos):
            model.append(nxt)
        pos = nxt
    model = [told(m) for m in model]
    worst = max(max(abs(m[0] - c[0]), abs(m[1] - c[1])) for m, c in zip(model, compositor))
    to_model, to_compositor = DevicePath(), DevicePath()
    m = steps_total([p for p in map(to_model, model) if p])
    c = steps_total([p for p in map(to_compositor, compositor) if p])
    print(f"deltas {len(deltas)}, positions: model {len(model)} compositor {len(compositor)}")
    print(f"final position: model ({model[-1][0]}, {model[-1][1]})"
          f" compositor ({compositor[-1][0]}, {compositor[-1][1]})")
    print(f"largest position difference in order (logical px) {worst:.6f}")
    print(f"total of whole-pixel device steps: model {m} compositor {c}"
          f" ratio {m / c if c else float('nan'):.6f}")


def switches(pid, truth_file, reads_dir):
    def readings():
        try:
            with open(f"{reads_dir}/{pid}", "rb") as f:
                return struct.unpack("=Q", f.read(8))[0]
        except (OSError, struct.error):
            return 0  # none yet

    def counts(status):
        # (voluntary, nonvoluntary) context switches of one thread
        with open(status) as f:
            n = {l.split()[0]: int(l.split()[1]) for l in f if "ctxt_switches" in l}
        return n.get("voluntary_ctxt_switches:", 0), n.get("nonvoluntary_ctxt_switches:", 0)

    def all_threads():
        # Summed over the threads there now: a thread that ended takes its count along.
        v = f = 0
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                tv, tf = counts(f"/proc/{pid}/task/{task}/status")
            except (OSError, ValueError, IndexError):
                continue
            v, f = v + tv, f + tf
        return v, f

    # (seconds, motions so far, readings, main voluntary, main nonvoluntary, all voluntary, all nonvoluntary)
    samples = []
    motions, rest = 0, ""
    with open(truth_file) as truth:
        while True:
            try:
                main = counts(f"/proc/{pid}/status")  # the main thread, where the source reads
                every = all_threads()
            except (OSError, ValueError, IndexError):
                break  # the program ended
            lines = (rest + truth.read()).split("\n")
            rest = lines.pop()  # a line not written out yet
            motions += sum(1 for l in lines if l.startswith("motion"))
            samples.append((time.monotonic(), motions, readings(), *main, *every))
            time.sleep(0.01)
    moved = [i for i in range(1, len(samples)) if samples[i][1] > samples[i - 1][1]]
    if not moved:
        print("switches: the compositor's pointer did not move")
        return

    def rates(a, b):
        span = b[0] - a[0]
        return (span, *((b[i] - a[i]) / span for i in range(2, 7)))

    def said(name, a, b):
        span, reads, mv, mf, av, af = rates(a, b)
        # The main thread's total first (what the test reads), then its parts and all threads'.
        return (f"switches: {name} {mv + mf:.1f}/s over {span:.2f} s ({mf:.1f}/s nonvoluntary,"
                f" {mv:.1f}/s voluntary; all threads {av:.1f}/s voluntary, {af:.1f}/s nonvoluntary;"
                f" {reads:.1f} readings/s")

    first, last = samples[moved[0] - 1], samples[moved[-1]]
    # At rest: from 2 s after the program opened its mouse (its start-up is over)
    # to the motion.
    calm = [s for s in samples if samples[0][0] + 2 <= s[0] <= first[0]]
    if len(calm) > 1 and calm[-1][0] - calm[0][0] >= 1:
        print(said("rest", calm[0], calm[-1]) + ")")
    count = last[1] - first[1]
    span = last[0] - first[0]
    print(said("motion", first, last)
          + f", {last[2] - first[2]} in all; compositor {count} motions, {count / span:.0f}/s)")


if __name__ == "__main__":
    cmd = sys.argv[1]
    if cmd == "ioctl":
        ioctl(sys.argv[2], sys.argv[3])
    elif cmd == "path":
        path(sys.argv[2], sys.argv[3], *sys.argv[4:5])
    elif cmd == "script":
        script(sys.argv[2], sys.argv[3], *sys.argv[4:5])
    elif cmd == "truth":
        compare(sys.argv[2], sys.argv[3])
    elif cmd == "switches":
        switches(int(sys.argv[2]), sys.argv[3], sys.argv[4])
    elif cmd == "compare":
        compare(sys.argv[2], sys.argv[3], sys.argv[4], *sys.argv[5:6])
    else:
        raise SystemExit(__doc__)
