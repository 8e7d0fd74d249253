#!/usr/bin/env python3
"""The pointer under a headless GNOME Shell, for the end-to-end tests.

Reads commands, one a line, from standard input and answers each with one line
("ok ..." or "error ...") on standard output. Everything goes over one session-bus
connection for the whole run: a remote-desktop session of mutter lives as long as
the connection that made it.

The extension sends the positions only to the owner of Kilopix's bus name, never
to the whole bus: the helper sees them as dbus-monitor does, on a second
connection that became a monitor of the bus (allowed to its user), and keeps a
third, ordinary one (a stranger's) subscribed to them as any program could be,
which should hear none.

  state UUID             the extension's state (org.gnome.Shell.Extensions)
  switch on|off UUID     enable or disable the extension (org.gnome.Shell.Extensions)
  start                  create and start a remote-desktop session
  move DX DY             relative pointer motion
  own                    take Kilopix's bus name (the positions come here until Kilopix runs)
  release                give it back
  seen X,Y SECONDS       wait until a Positions signal of gnome-shell carried X,Y as its
                         last position; answers with the positions seen so far and
                         the scale of the last batch
  more N SECONDS         wait until gnome-shell's Positions signals carried more than N
                         positions; answers with the count and the last position
  forge TEXT             emit a Positions signal from this connection (not gnome-shell's),
                         to everyone and to Kilopix's bus name
  spied                  how many positions of gnome-shell the stranger's subscription received
  stranger-report        the stranger calls the extension's Report: answers "ok" with the
                         error it got, "error" if it was answered
  scale S                give the one monitor the scale S (org.gnome.Mutter.DisplayConfig,
                         for this session only); answers with the scales it supports
  listening PID SECONDS  wait until a connection of process PID subscribed to Positions and
                         owns Kilopix's bus name
  ping PID               a round trip to every connection of process PID: each has
                         read what the bus sent it before
  stream N HZ DX DY RUN  N relative moves at HZ a second, without waiting for each answer:
                         RUN moves of (DX, DY), then RUN of (-DX, -DY), and so on (for the
                         benchmark); a round trip at the end; answers with the seconds taken
  tally [reset]          the length Kilopix should count of gnome-shell's positions since the
                         last reset (each step in whole pixels, the fraction dropped, as
                         Kilopix counts; scale 1), and how many positions that was; a reset
                         keeps the last position, where the next step starts
  probe [METHOD]         the benchmark's frame probe in gnome-shell: its figures since the
                         last time, or what METHOD answers (bench/gnome_frame_probe.js)
  quit
"""
import math
import sys
import time

from gi.repository import Gio, GLib

INTERFACE = "io.github.kilopix.Pointer1"
PATH = "/io/github/kilopix/Pointer"
KILOPIX_NAME = "io.github.kilopix.Kilopix"

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
loop = GLib.MainLoop()
session_path = None
last_position = None
last_scale = None
positions = 0
tally_last = None
tally_length = 0
tally_count = 0
tally_marks = 0
shell_owner = None
monitor = None
stranger = None
spied = 0


def call(name, path, iface, method, args, reply):
    return bus.call_sync(name, path, iface, method, args,
                         GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, 10000, None)


def positions_of(message):
    """The positions of a Positions signal from gnome-shell, or None."""
    if (message.get_message_type() != Gio.DBusMessageType.SIGNAL or message.get_sender() != shell_owner
            or message.get_interface() != INTERFACE or message.get_member() != "Positions"
            or message.get_path() != PATH):
        return None
    body = message.get_body()
    if body is None or body.get_type_string() != "(s)":
        return None
    return body.unpack()[0].split(" ")


# On the monitor's connection (GDBus's worker thread): every Positions signal of
# gnome-shell, whoever it was sent to.
def on_monitored(_conn, message, incoming):
    global last_position, last_scale, positions, tally_last, tally_length, tally_count, tally_marks
    if incoming and message.get_sender() == bus.get_unique_name() and message.get_member() == "TallyMark":
        tally_marks += 1
    fields = positions_of(message) if incoming else None
    if fields:
        positions += len(fields) - 1
        last_scale = fields[0]
        last_position = fields[-1]
        for field in fields[1:]:
            x, y = (int(v) for v in field.split(","))
            if tally_last is not None:
                tally_length += math.isqrt((x - tally_last[0]) ** 2 + (y - tally_last[1]) ** 2)
            tally_last = (x, y)
            tally_count += 1
    return message


def on_spied(_conn, sender, _path, _iface, _member, params):
    global spied
    if sender == shell_owner:
        spied += len(params.unpack()[0].split(" ")) - 1


def wait_for(predicate, seconds):
    def give_up():
        loop.quit()
        return GLib.SOURCE_REMOVE
    deadline = GLib.timeout_add(int(seconds * 1000), give_up)
    def check():
        if predicate():
            loop.quit()
            return GLib.SOURCE_REMOVE
        return GLib.SOURCE_CONTINUE
    poll = GLib.timeout_add(10, check)
    if not predicate():
        loop.run()
    for s in (deadline, poll):
        ctx_source = GLib.main_context_default().find_source_by_id(s)
        if ctx_source:
            ctx_source.destroy()
    return predicate()


def connections_of(pid):
    names = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                 "ListNames", None, "(as)").unpack()[0]
    out = []
    for name in names:
        if not name.startswith(":"):
            continue
        try:
            owner_pid = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)), "(u)").unpack()[0]
        except GLib.Error:
            continue
        if owner_pid == pid:
            out.append(name)
    return out


def subscribed(pid):
    rules = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Debug.Stats",
                 "GetAllMatchRules", None, "(a{sas})").unpack()[0]
    names = connections_of(pid)
    try:
        kilopix = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "GetNameOwner", GLib.Variant("(s)", (KILOPIX_NAME,)), "(s)").unpack()[0]
    except GLib.Error:
        return False
    return kilopix in names and any("member='Positions'" in rule for rule in rules.get(kilopix, []))


def bus_connection():
    return Gio.DBusConnection.new_for_address_sync(
        Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def name_request(method, reply_type):
    args = (KILOPIX_NAME, 4) if method == "RequestName" else (KILOPIX_NAME,)  # 4: do not queue
    return call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                GLib.Variant("(su)" if method == "RequestName" else "(s)", args), reply_type).unpack()[0]


def stream(n, hz, dx, dy, run):
    """Moves as a device at a steady rate would make them: each sent when due, none
    waiting for the one before."""
    start = time.monotonic()
    for i in range(n):
        due = start + i / hz
        ahead = due - time.monotonic()
        if ahead > 0:
            time.sleep(ahead)
        sign = -1 if (i // run) % 2 else 1
        message = Gio.DBusMessage.new_method_call("org.gnome.Mutter.RemoteDesktop", session_path,
                                                  "org.gnome.Mutter.RemoteDesktop.Session",
                                                  "NotifyPointerMotionRelative")
        message.set_body(GLib.Variant("(dd)", (sign * dx, sign * dy)))
        message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
        bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
    # Mutter's main thread takes the calls in order: once it answers this one (not a
    # Ping, which GDBus answers in its own thread), it has taken every move.
    call("org.gnome.Mutter.RemoteDesktop", session_path, "org.freedesktop.DBus.Properties", "Get",
         GLib.Variant("(ss)", ("org.gnome.Mutter.RemoteDesktop.Session", "SessionId")), "(v)")
    return "ok %.3f" % (time.monotonic() - start)


def handle(words):
    global session_path, shell_owner, monitor, stranger, tally_length, tally_count
    cmd = words[0]
    if cmd == "state":
        info = call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                    "GetExtensionInfo", GLib.Variant("(s)", (words[1],)), "(a{sv})").unpack()[0]
        return "ok %s" % int(info.get("state", -1))
    if cmd == "switch":
        method = {"on": "EnableExtension", "off": "DisableExtension"}[words[1]]
        done = call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                    method, GLib.Variant("(s)", (words[2],)), "(b)").unpack()[0]
        return "ok" if done else "error %s answered false" % method
    if cmd == "start":
        shell_owner = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetNameOwner", GLib.Variant("(s)", ("org.gnome.Shell",)), "(s)").unpack()[0]
        monitor = bus_connection()
        monitor.add_filter(on_monitored)
        monitor.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring",
                          "BecomeMonitor",
                          GLib.Variant("(asu)", ([f"type='signal',interface='{INTERFACE}',member='Positions'",
                                                  f"type='signal',interface='{INTERFACE}',member='TallyMark'"], 0)),
                          None, Gio.DBusCallFlags.NONE, 10000, None)
        stranger = bus_connection()
        stranger.signal_subscribe(None, INTERFACE, "Positions", PATH, None, Gio.DBusSignalFlags.NONE, on_spied)
        session_path = call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                            "org.gnome.Mutter.RemoteDesktop", "CreateSession", None, "(o)").unpack()[0]
        call("org.gnome.Mutter.RemoteDesktop", session_path, "org.gnome.Mutter.RemoteDesktop.Session",
             "Start", None, None)
        return "ok " + session_path
    if cmd == "move":
        call("org.gnome.Mutter.RemoteDesktop", session_path, "org.gnome.Mutter.RemoteDesktop.Session",
             "NotifyPointerMotionRelative", GLib.Variant("(dd)", (float(words[1]), float(words[2]))), None)
        return "ok"
    if cmd == "own":
        got = name_request("RequestName", "(u)")
        return "ok" if got == 1 else "error RequestName answered %d" % got
    if cmd == "release":
        got = name_request("ReleaseName", "(u)")
        return "ok" if got == 1 else "error ReleaseName answered %d" % got
    if cmd == "spied":
        # A round trip first: what the bus sent the stranger before has arrived,
        # and waits in this thread's main context to be handed out.
        stranger.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Peer",
                           "Ping", None, None, Gio.DBusCallFlags.NONE, 10000, None)
        context = GLib.main_context_default()
        while context.iteration(False):
            pass
        return "ok %d" % spied
    if cmd == "stranger-report":
        try:
            stranger.call_sync("org.gnome.Shell", PATH, INTERFACE, "Report", None, None,
                               Gio.DBusCallFlags.NONE, 10000, None)
        except GLib.Error as e:
            return "ok " + (Gio.DBusError.get_remote_error(e) or e.message)
        return "error the stranger's Report was answered"
    if cmd == "seen":
        if wait_for(lambda: last_position == words[1], float(words[2])):
            return "ok %d %s" % (positions, last_scale)
        return "error last position %s after %d (scale %s)" % (last_position, positions, last_scale)
    if cmd == "more":
        if wait_for(lambda: positions > int(words[1]), float(words[2])):
            return "ok %d %s" % (positions, last_position)
        return "error still %d positions, the last %s" % (positions, last_position)
    if cmd == "forge":
        for destination in (None, KILOPIX_NAME):
            bus.emit_signal(destination, PATH, INTERFACE, "Positions", GLib.Variant("(s)", (" ".join(words[1:]),)))
        bus.flush_sync(None)
        return "ok"
    if cmd == "scale":
        dc = ("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
              "org.gnome.Mutter.DisplayConfig")
        serial, monitors, _logical, _props = call(*dc, "GetCurrentState", None,
                                                  "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})").unpack()
        (connector, *_), modes, _ = monitors[0]
        mode = next((m for m in modes if m[6].get("is-current")), modes[0])
        wanted = float(words[1])
        if not any(abs(x - wanted) < 1e-6 for x in mode[5]):
            return "error scale %s not among %s" % (wanted, mode[5])
        call(*dc, "ApplyMonitorsConfig",
             GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})",
                          (serial, 1, [(0, 0, wanted, 0, True, [(connector, mode[0], {})])], {})), None)
        return "ok %s" % mode[5]
    if cmd == "listening":
        if wait_for(lambda: subscribed(int(words[1])), float(words[2])):
            return "ok"
        return "error process %s did not subscribe to Positions" % words[1]
    if cmd == "ping":
        names = connections_of(int(words[1]))
        for name in names:
            call(name, "/", "org.freedesktop.DBus.Peer", "Ping", None, None)
        return "ok %d" % len(names) if names else "error process %s has no connection" % words[1]
    if cmd == "stream":
        return stream(int(words[1]), float(words[2]), float(words[3]), float(words[4]), int(words[5]))
    if cmd == "tally":
        # The monitor's connection cannot call; a signal of ours to ourselves, once
        # the monitor saw it, says it has seen what the bus had before.
        marks = tally_marks
        bus.emit_signal(bus.get_unique_name(), PATH, INTERFACE, "TallyMark", None)
        bus.flush_sync(None)
        if not wait_for(lambda: tally_marks > marks, 10):
            return "error the monitor did not see the mark"
        answer = "ok %d %d" % (tally_length, tally_count)
        if len(words) > 1 and words[1] == "reset":
            tally_length, tally_count = 0, 0
        return answer
    if cmd == "probe":
        method = words[1] if len(words) > 1 else "Take"
        return "ok " + call("org.gnome.Shell", "/io/github/kilopix/BenchProbe", "io.github.kilopix.BenchProbe1",
                            method, None, "(s)").unpack()[0]
    if cmd == "quit":
        sys.exit(0)
    return "error unknown command " + cmd


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    try:
        answer = handle(words)
    except GLib.Error as e:
        answer = "error " + e.message.replace("\n", " ")
    print(answer, flush=True)
