#include "link_resolve.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace kilopix::detail {

namespace fs = std::filesystem;

namespace {
// Links followed before giving up, as the system's own limit.
constexpr int kMaxLinks = 40;
} // namespace

bool resolveLinks(const fs::path& target, fs::path& real, std::string& error)
{
    fs::path p = target;
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) {
            real = p;
            return true;
        }
        const fs::path link = fs::read_symlink(p, ec);
        if (ec) {
            error = "cannot read the symbolic link: " + ec.message();
            return false;
        }
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    error = "too many levels of symbolic links";
    return false;
}

fs::path folderOf(const fs::path& file)
{
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

} // namespace kilopix::detail
