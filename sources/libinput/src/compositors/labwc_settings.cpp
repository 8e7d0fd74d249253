#include "compositors/settings_readers.h"

#include "libinput_source/labwc_rc.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kilopix::libinput_source {

std::optional<RcFile> findRc(std::string_view xdgConfigHome, std::string_view home,
                             std::string_view xdgConfigDirs)
{
    return firstFile(labwc::rcCandidates(xdgConfigHome, home, xdgConfigDirs), true);
}

std::optional<labwc::Settings> readRc(const std::string& path)
{
    const auto text = readOwnConfig(path, static_cast<std::size_t>(kMaxRcBytes));
    return text ? labwc::parseRc(*text) : std::nullopt;
}

// labwc's rc.xml, where labwc looks for it; the screens placed by the rules of
// the labwc LABWC_VER names.
std::unique_ptr<CompositorSettings> labwcSettings(Environment env, Log)
{
    return fileSettings(
        std::move(env),
        {[](const Environment& session) {
             return findRc(session("XDG_CONFIG_HOME"), session("HOME"), session("XDG_CONFIG_DIRS"));
         },
         [](const std::string& path) {
             auto settings = readRc(path);
             return settings ? AccelConfig::fromLabwc(std::move(*settings)) : AccelConfig{};
         },
         [](const Environment& session) { return labwc::placementRules(session("LABWC_VER")); }});
}

} // namespace kilopix::libinput_source
