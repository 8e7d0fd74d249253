#pragma once
// What the user is told where Kilopix may read no pointer device: why it counts
// only over its own windows, and the one command that turns the shipped udev
// rule on (`rulePath`, where the package put it; it takes the user into the
// rule's group, from the next login), or that installs the libraries the source
// loads when it starts.

#include "presenter/notice.h"

#include <string>
#include <string_view>

namespace kilopix::libinput_source {

NoticeReport devicesClosedNotice(std::string_view rulePath);

// libinput or libudev cannot be loaded; `reason` (dlerror's words) goes to the log only.
NoticeReport librariesMissingNotice(std::string_view reason);

// The command, in one line, as the notice and the documentation give it.
std::string activationCommand(std::string_view rulePath);

} // namespace kilopix::libinput_source
