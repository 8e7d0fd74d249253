#!/usr/bin/env python3
"""A program that owns org.kde.KWin without being KWin, for the end-to-end tests.

It answers KWin's scripting interface as KWin would (isScriptLoaded, loadScript,
unloadScript, start); once a script is started it reads the bus name Kilopix
wrote into it and sends that connection one batch claiming a long way. With
--wayland PATH it also listens on PATH as a Wayland server does, so it is the
session's compositor; without, it is a stranger. Everything it sees goes to
standard output, a line each: "owner NAME", "loaded PLUGIN", "sent N px to NAME",
"reply ok" or "reply error NAME".

Usage: kwin_stranger.py HOPS [--wayland PATH]
"""
import re
import socket
import sys

from gi.repository import Gio, GLib

SCRIPTING = """
<node>
  <interface name="org.kde.kwin.Scripting">
    <method name="isScriptLoaded"><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
    <method name="loadScript">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="i" direction="out"/>
    </method>
    <method name="unloadScript"><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
    <method name="start"/>
  </interface>
</node>
"""
HOP = 1000  # px: the batch goes HOPS times 1000 px to the right and back

hops = int(sys.argv[1])
listener = None
if len(sys.argv) == 4 and sys.argv[2] == "--wayland":
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(sys.argv[3])
    listener.listen(16)

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
loop = GLib.MainLoop()
scripts = []  # the files of loaded scripts


def say(line):
    print(line, flush=True)


def replied(connection, result):
    try:
        connection.call_finish(result)
        say("reply ok")
    except GLib.Error as e:
        say("reply error " + Gio.DBusError.get_remote_error(e))


def report(path):
    with open(path, encoding="utf-8") as f:
        m = re.search(r'var owner = "(:[0-9.]+)";', f.read())
    if not m:
        say("no owner in " + path)
        return
    points = " ".join(["0,0"] + ["%d,0 0,0" % HOP] * (hops // 2))
    bus.call(m.group(1), "/io/github/kilopix/Pointer", "io.github.kilopix.Pointer1", "Positions",
             GLib.Variant("(s)", ("1 " + points,)), None, Gio.DBusCallFlags.NONE, 5000, None, replied)
    say("sent %d px to %s" % (hops // 2 * 2 * HOP, m.group(1)))


def method(connection, sender, path, interface, name, args, invocation):
    if name == "isScriptLoaded":
        invocation.return_value(GLib.Variant("(b)", (False,)))
    elif name == "loadScript":
        scripts.append(args.unpack()[0])
        say("loaded " + args.unpack()[1])
        invocation.return_value(GLib.Variant("(i)", (len(scripts),)))
    elif name == "unloadScript":
        invocation.return_value(GLib.Variant("(b)", (True,)))
    elif name == "start":
        invocation.return_value(None)
        for script in scripts:
            report(script)


info = Gio.DBusNodeInfo.new_for_xml(SCRIPTING)
bus.register_object("/Scripting", info.interfaces[0], method, None, None)
reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                      GLib.Variant("(su)", ("org.kde.KWin", 4)), None, Gio.DBusCallFlags.NONE, 5000, None)
if reply.unpack()[0] != 1:
    say("org.kde.KWin is taken")
    sys.exit(1)
say("owner " + bus.get_unique_name())
loop.run()
