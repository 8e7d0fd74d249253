#include "libinput_source/compositor_reading.h"

#include "libinput_source/sway_ipc_frame.h"

#include <fstream>
#include <sys/stat.h>

namespace kilopix::libinput_source {

SwayReading readSway(sway::Connection& connection)
{
    SwayReading r;
    if (const auto inputs = connection.ask(sway::kGetInputs))
        if (auto parsed = sway::parseInputs(*inputs))
            r.accel = AccelConfig::fromSway(std::move(*parsed));
    PlacementRules rules = PlacementRules::Wlroots015;
    if (const auto version = connection.ask(sway::kGetVersion))
        rules = sway::placementRules(*version).value_or(rules);
    if (const auto outputs = connection.ask(sway::kGetOutputs))
        if (auto parsed = sway::parseOutputs(*outputs); parsed && !parsed->empty())
            r.layout = OutputLayout(std::move(*parsed), rules);
    return r;
}

std::optional<RcFile> findRc(std::string_view xdgConfigHome, std::string_view home,
                             std::string_view xdgConfigDirs)
{
    for (const std::string& path : labwc::rcCandidates(xdgConfigHome, home, xdgConfigDirs)) {
        RcFile f{path, 0};
        struct stat st {};
        if (::stat(f.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        f.stamp = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
        f.stamp ^= static_cast<std::int64_t>(st.st_size) << 1;
        return f;
    }
    return std::nullopt;
}

std::optional<labwc::Settings> readRc(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text;
    char chunk[8192];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxRcBytes)
            return std::nullopt;
    }
    return labwc::parseRc(text);
}

} // namespace kilopix::libinput_source
