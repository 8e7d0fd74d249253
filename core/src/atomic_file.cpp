// Saving a file: a new file beside it renamed over it, or a write in place. What
// is done when is decided here for both systems; atomic_file_steps.h names the calls.
#include "kilopix/atomic_file.h"

#include "atomic_file_steps.h"
#include "file_read_steps.h" // the texts for a directory and for what is no regular file
#include "link_resolve.h"
#include "stale_temps.h"

#include "kilopix/settings_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kilopix {

namespace fs = std::filesystem;

using detail::Found;
using detail::InPlace;
using detail::Temp;

FileWrite replaceFile(const fs::path& target, std::string_view bytes)
{
    fs::path real;
    std::string err;
    if (!detail::resolveLinks(target, real, err))
        return {err};
    detail::SaveSteps sys(real);
    const detail::Look look = sys.look();
    if (!look.error.empty())
        return {look.error};
    const bool exists = look.found != Found::Nothing;
    if (exists) {
        if (look.found == Found::Directory)
            return {detail::kDirectory};
        if (look.found == Found::OtherKind)
            return {detail::kNotAFile};
        // A settings file the user made read-only is kept, as an in-place write would.
        if (std::string why = sys.keptBecause(); !why.empty())
            return {why};
        if (sys.hasOtherNames())
            return sys.writeInPlace(bytes, InPlace::Existing);
    }

    detail::removeStaleTemps(real, kLongestSettingsText);
    fs::path tmp;
    detail::TempTry made;
    static_assert(detail::kTempNameAttempts > 0);
    for (std::uint32_t i = 0; i < detail::kTempNameAttempts; ++i) {
        tmp = detail::tempPath(real, i);
        made = sys.createTemp(tmp);
        if (made.result != Temp::NameTaken)
            break;
    }
    if (made.result != Temp::Created) {
        // Every temporary name in use: the file itself is still there to write.
        if (made.result == Temp::NameTaken)
            return sys.writeInPlace(bytes, exists ? InPlace::Existing : InPlace::New);
        // A folder the user may not create files in, with a settings file they may write.
        if (exists && made.result == Temp::Denied)
            return sys.writeInPlace(bytes, InPlace::Existing);
        return {made.error};
    }
    err = sys.writeTemp(bytes);
    if (err.empty())
        err = sys.moveTemp(tmp);
    sys.moved(err.empty());
    if (!err.empty()) {
        sys.removeTemp(tmp);
        return {err};
    }
    sys.syncFolder();
    return {};
}

} // namespace kilopix
