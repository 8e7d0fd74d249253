#include "compositors/settings_readers.h"

#include "libinput_source/wayfire_ini.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kilopix::libinput_source {

std::optional<RcFile> findWayfireIni(std::string_view configFile, std::string_view xdgConfigHome,
                                     std::string_view home)
{
    // wayfire takes the first that exists, whatever it is.
    return firstFile(wayfire::iniCandidates(configFile, xdgConfigHome, home), false);
}

std::optional<wayfire::Settings> readWayfireIni(const std::string& path)
{
    const auto text = readOwnConfig(path, kMaxWayfireIniBytes);
    if (!text)
        return std::nullopt;
    return wayfire::parseIni(*text);
}

// wayfire.ini, where wayfire looks for it; wayfire 0.10 and later stop at the
// screens' far edges as wlroots 0.18 does.
std::unique_ptr<CompositorSettings> wayfireSettings(Environment env, Log)
{
    return fileSettings(std::move(env),
                        {[](const Environment& session) {
                             return findWayfireIni(session("WAYFIRE_CONFIG_FILE"), session("XDG_CONFIG_HOME"),
                                                   session("HOME"));
                         },
                         [](const std::string& path) {
                             auto settings = readWayfireIni(path);
                             return settings ? AccelConfig::fromWayfire(std::move(*settings)) : AccelConfig{};
                         },
                         [](const Environment&) { return PlacementRules::Wlroots018; }});
}

} // namespace kilopix::libinput_source
