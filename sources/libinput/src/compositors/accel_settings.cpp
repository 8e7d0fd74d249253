#include "libinput_source/accel_settings.h"

#include "kilopix/char_class.h"

#include <optional>
#include <string_view>

namespace kilopix::libinput_source {

std::optional<AccelProfile> profileNamed(std::string_view name, ProfileSpelling spelling)
{
    const auto is = [&](std::string_view word) {
        return spelling.ignoringCase ? chars::equalsIgnoringCase(name, word) : name == word;
    };
    if (is("flat"))
        return AccelProfile::Flat;
    if (is("adaptive"))
        return AccelProfile::Adaptive;
    if (spelling.none && is("none"))
        return AccelProfile::None;
    return std::nullopt;
}

} // namespace kilopix::libinput_source
