#include "compositors/settings_readers.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kilopix::libinput_source {

namespace {

// What tells a changed settings file from the one read before: its time of last
// change and its size.
std::int64_t stampOf(const struct stat& st)
{
    return (static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec)
           ^ (static_cast<std::int64_t>(st.st_size) << 1);
}

class FileSettings final : public CompositorSettings {
public:
    FileSettings(Environment env, SettingsFile file) : env_(std::move(env)), file_(std::move(file)) {}

    CompositorReading read() override
    {
        auto found = file_.find(env_);
        if (found == read_)
            return {};
        read_ = std::move(found);
        return {read_ ? file_.read(read_->path) : AccelConfig{}, std::nullopt};
    }
    bool readWhileMoving() const override { return true; }
    PlacementRules screenRules() const override { return file_.screenRules(env_); }

private:
    Environment env_;
    SettingsFile file_;
    std::optional<RcFile> read_; // the file as last read
};

} // namespace

std::unique_ptr<CompositorSettings> fileSettings(Environment env, SettingsFile file)
{
    return std::make_unique<FileSettings>(std::move(env), std::move(file));
}

std::optional<RcFile> firstFile(const std::vector<std::string>& paths, bool regularOnly)
{
    for (const std::string& path : paths) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || (regularOnly && !S_ISREG(st.st_mode)))
            continue;
        return RcFile{path, stampOf(st)};
    }
    return std::nullopt;
}

std::optional<std::string> readOwnConfig(const std::string& path, std::size_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    const bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
                        && (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & S_IWOTH) == 0
                        && static_cast<std::uintmax_t>(st.st_size) <= maxBytes;
    std::string text;
    bool whole = false;
    if (usable) {
        text.resize(maxBytes + 1);
        std::size_t got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                whole = n == 0;
                break;
            }
            got += static_cast<std::size_t>(n);
            if (got == text.size())
                break; // grown past the bound since fstat
        }
        text.resize(got);
        whole = whole && got <= maxBytes;
    }
    ::close(fd);
    if (!whole)
        return std::nullopt;
    return text;
}

} // namespace kilopix::libinput_source
