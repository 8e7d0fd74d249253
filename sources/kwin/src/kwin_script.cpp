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

// @OWNER@, @PATH@, @INTERFACE@, @MEMBER@, @FLUSH_MS@ and @MAX@ are filled in.
// KWin 5.27 gives workspace.cursorPos as a QPoint and outputs only through
// supportInformation(); KWin 6 as a QPointF, with workspace.screens.
constexpr std::string_view kTemplate =
    R"js(// Reports the pointer to one running Kilopix; loaded and unloaded by it.
(function () {
    "use strict";
    var owner = "@OWNER@";
    var queue = [];
    var queueScale = "1";
    var lastX = null, lastY = null;
    var outputs = [];
    var unanswered = 0;
    var asking = false;
    var stopped = false;
    var timer = new QTimer();
    timer.singleShot = true;
    timer.interval = @FLUSH_MS@;

    // Each output's logical geometry and scale.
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
        outputs = found;
    }

    function scaleAt(x, y) {
        for (var i = 0; i < outputs.length; ++i) {
            var o = outputs[i];
            if (x >= o.x && y >= o.y && x < o.x + o.w && y < o.y + o.h && o.scale > 0 && o.scale <= 16)
                return o.scale.toFixed(6);
        }
        // Between outputs (or none known): the scale in force.
        return outputs.length > 0 ? queueScale : "1";
    }

    function flush() {
        if (queue.length === 0 || stopped)
            return;
        var batch = queueScale + " " + queue.join(" ");
        queue = [];
        callDBus(owner, "@PATH@", "@INTERFACE@", "@MEMBER@", batch, function () { unanswered = 0; });
        // Kilopix answers every batch. After a second of silence ask the bus whether
        // it is still there: a run killed outright cannot unload this script, which
        // then stops costing anything.
        if (++unanswered > 30 && !asking) {
            asking = true;
            callDBus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                     owner, function (present) {
                asking = false;
                if (present === false)
                    stop();
                else
                    unanswered = 0;
            });
        }
    }

    function moved() {
        var p = workspace.cursorPos;
        var x = Math.round(p.x), y = Math.round(p.y);
        if (x === lastX && y === lastY)
            return;
        lastX = x;
        lastY = y;
        var scale = scaleAt(x, y);
        if (queue.length > 0 && (scale !== queueScale || queue.length >= @MAX@)) {
            timer.stop();
            flush();
        }
        queueScale = scale;
        queue.push(x + "," + y);
        if (!timer.active)
            timer.start();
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

    readOutputs();
    connectIfThere(workspace.numberScreensChanged, readOutputs);
    connectIfThere(workspace.screenResized, readOutputs);
    connectIfThere(workspace.virtualScreenGeometryChanged, readOutputs);
    connectIfThere(workspace.screensChanged, readOutputs);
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
    replaceAll(text, "@FLUSH_MS@", std::to_string(kKwinFlushMs));
    replaceAll(text, "@MAX@", std::to_string(kKwinMaxQueue));
    return text;
}

} // namespace kilopix::compositor
