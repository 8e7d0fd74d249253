#include "kwin_source/kwin_script.h"

#include "compositor_source/compositor_positions.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace kilopix::compositor {

namespace {

constexpr std::string_view kFilePrefix = "kilopix-kwin-";
constexpr std::string_view kFileSuffix = ".js";
// Positions per batch at most, well inside what Kilopix accepts (kMaxBatchPositions
// and kMaxBatchBytes at the longest coordinates).
constexpr int kKwinMaxQueue = 4096;
static_assert(kKwinMaxQueue <= kMaxBatchPositions && kKwinMaxQueue * 17 + 32 <= kMaxBatchBytes);

// @OWNER@, @PATH@, @INTERFACE@, @MEMBER@, @HOLD@, @FLUSHED@, @FLUSH_MS@ and @MAX@
// are filled in. KWin runs moved() on its main thread at every pointer event, so it
// only keeps the position; rounding, repeats, the output's scale and the text are
// the flush's, once a batch. KWin 5.27 gives workspace.cursorPos as a QPoint and
// outputs only through supportInformation(); KWin 6 as a QPointF, with
// workspace.screens.
constexpr std::string_view kTemplate =
    R"js(// Reports the pointer to one running Kilopix; loaded and unloaded by it.
(function () {
    "use strict";
    var owner = "@OWNER@";
    var queue = [];     // x, y, x, y, ... as KWin reported them since the last flush
    var armed = false;  // the flush timer runs: the queue has positions
    var holding = false; // Kilopix holds a Hold call of ours: its answer may ask for a flush
    var lastX = null, lastY = null;
    var scale = "1";    // the scale of the positions sent last
    var outputs = [];
    var lastCheck = Date.now();
    var asking = false;
    var stopped = false;
    var timer = new QTimer();
    timer.singleShot = true;
    timer.interval = @FLUSH_MS@;

    // Each output's logical geometry and scale, with the scale's text.
    function readOutputs() {
        var found = [];
        try {
            if (workspace.screens && workspace.screens.length !== undefined) {
                for (var i = 0; i < workspace.screens.length; ++i) {
                    var s = workspace.screens[i], g = s.geometry;
                    var f = typeof s.scale === "number" ? s.scale : s.devicePixelRatio;
                    if (g && typeof f === "number")
                        found.push({x: g.x, y: g.y, w: g.width, h: g.height, scale: f});
                }
            } else {
                var re = /Geometry: (-?\d+),(-?\d+),(\d+)x(\d+)\s+Scale: ([0-9.]+)/g, m;
                var info = workspace.supportInformation();
                while ((m = re.exec(info)) !== null)
                    found.push({x: +m[1], y: +m[2], w: +m[3], h: +m[4], scale: +m[5]});
            }
        } catch (e) {
            found = [];
        }
        for (var j = 0; j < found.length; ++j) {
            var o = found[j];
            o.text = o.scale > 0 && o.scale <= 16 ? o.scale.toFixed(6) : null;
        }
        outputs = found;
    }

    function scaleAt(x, y, current) {
        for (var i = 0; i < outputs.length; ++i) {
            var o = outputs[i];
            if (o.text !== null && x >= o.x && y >= o.y && x < o.x + o.w && y < o.y + o.h)
                return o.text;
        }
        // Between outputs (or none known): the scale in force.
        return outputs.length > 0 ? current : "1";
    }

    function send(at, positions) {
        callDBus(owner, "@PATH@", "@INTERFACE@", "@MEMBER@", at + " " + positions.join(" "));
    }

    // Every position since the last flush, in order, a batch per scale.
    function flush() {
        armed = false;
        if (stopped || queue.length === 0)
            return;
        var q = queue;
        queue = [];
        var batch = [];
        for (var i = 0; i < q.length; i += 2) {
            var x = Math.round(q[i]), y = Math.round(q[i + 1]);
            if (x === lastX && y === lastY)
                continue;
            lastX = x;
            lastY = y;
            var at = scaleAt(x, y, scale);
            if (batch.length > 0 && (at !== scale || batch.length >= @MAX@)) {
                send(scale, batch);
                batch = [];
            }
            scale = at;
            batch.push(x + "," + y);
        }
        if (batch.length > 0)
            send(scale, batch);
        // A run killed outright cannot unload this script: every two seconds of
        // motion ask the bus whether Kilopix is still there, and stop when not.
        var now = Date.now();
        if (!asking && now - lastCheck > 2000) {
            asking = true;
            callDBus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                     owner, function (present) {
                asking = false;
                lastCheck = Date.now();
                if (present === false)
                    stop();
            });
        }
    }

    // Kilopix answers true when it exits (send what is queued now, then say so),
    // false once the pointer rests.
    function answered(flushNow) {
        holding = false;
        if (stopped)
            return;
        if (flushNow === true) {
            timer.stop();
            flush();
            callDBus(owner, "@PATH@", "@INTERFACE@", "@FLUSHED@");
            stop();
        } else if (armed) {
            hold();
        }
    }

    function hold() {
        holding = true;
        callDBus(owner, "@PATH@", "@INTERFACE@", "@HOLD@", answered);
    }

    // The least per event: no global name looked up, no method called.
    var ws = workspace;
    function moved() {
        var p = ws.cursorPos;
        queue[queue.length] = p.x;
        queue[queue.length] = p.y;
        if (!armed) {
            armed = true;
            timer.start();
            if (!holding)
                hold();
        }
    }

    function stop() {
        stopped = true;
        timer.stop();
        workspace.cursorPosChanged.disconnect(moved);
    }

    function connectIfThere(sig, fn) {
        if (sig && sig.connect)
            sig.connect(fn);
    }

    // What is queued was taken on the outputs as they were.
    function outputsChanged() {
        timer.stop();
        flush();
        readOutputs();
    }

    readOutputs();
    connectIfThere(workspace.numberScreensChanged, outputsChanged);
    connectIfThere(workspace.screenResized, outputsChanged);
    connectIfThere(workspace.virtualScreenGeometryChanged, outputsChanged);
    connectIfThere(workspace.screensChanged, outputsChanged);
    timer.timeout.connect(flush);
    workspace.cursorPosChanged.connect(moved);
    // Where the pointer is now: the position counting starts from.
    moved();
    timer.stop();
    flush();
})();
)js";

void replaceAll(std::string& s, std::string_view what, std::string_view with)
{
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

} // namespace

std::string kwinPluginName(std::int64_t pid) { return "kilopix-" + std::to_string(pid); }

std::string kwinScriptFileName(std::int64_t pid)
{
    return std::string(kFilePrefix) + std::to_string(pid) + std::string(kFileSuffix);
}

std::optional<std::int64_t> kwinScriptFilePid(std::string_view fileName)
{
    if (fileName.size() <= kFilePrefix.size() + kFileSuffix.size() || !fileName.starts_with(kFilePrefix)
        || !fileName.ends_with(kFileSuffix))
        return std::nullopt;
    const std::string_view digits =
        fileName.substr(kFilePrefix.size(), fileName.size() - kFilePrefix.size() - kFileSuffix.size());
    if (digits.size() > 10 || digits.front() == '0')
        return std::nullopt;
    std::int64_t pid = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (ec != std::errc{} || end != digits.data() + digits.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

std::optional<std::string> kwinScriptText(std::string_view uniqueName)
{
    if (!isUniqueBusName(uniqueName))
        return std::nullopt;
    std::string text(kTemplate);
    replaceAll(text, "@OWNER@", uniqueName);
    replaceAll(text, "@PATH@", kPointerPath);
    replaceAll(text, "@INTERFACE@", kPointerInterface);
    replaceAll(text, "@MEMBER@", kPositionsMember);
    replaceAll(text, "@HOLD@", kHoldMember);
    replaceAll(text, "@FLUSHED@", kFlushedMember);
    replaceAll(text, "@FLUSH_MS@", std::to_string(kKwinFlushMs));
    replaceAll(text, "@MAX@", std::to_string(kKwinMaxQueue));
    return text;
}

} // namespace kilopix::compositor
