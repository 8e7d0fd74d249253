#pragma once
// What the user is told about the settings file, in Czech (UTF-8): what happened
// to the file and what they can do about it.

#include "kilopix/settings_file.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kilopix {

// The file is there but could not be read; `reason` is the core's (the common
// system errors are put in Czech).
std::string readFailedText(std::string_view reason);

// The file was read, but value `firstUnreadValue` (1 to 9) and maybe more failed.
std::string damagedText(int firstUnreadValue);

// The damaged file was copied to `copy` before the save replaced it.
std::string keptAsideText(const std::filesystem::path& copy);

// A save did not happen; `reason` is the system's.
std::string saveFailedText(std::string_view reason);

// A save was refused because no copy of the damaged file could be made.
std::string saveRefusedText(std::string_view reason);

// A save written in place (a hard-linked file, a folder without write permission)
// failed part way.
std::string inPlaceFailedText(std::string_view reason);

// The one-run lock could not be taken; the run goes on.
std::string lockUnavailableText(std::string_view reason);

// Another run already counts in this working folder.
std::string secondInstanceText();

// The notice for what a start found: the read failure or the damage; empty when
// the file was fine or created (a failed creation is a failed save).
std::string loadNoticeText(const LoadResult& r);

} // namespace kilopix
