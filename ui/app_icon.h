#pragma once
// The program's own icon, used for every window and the About window's picture.

#include <QIcon>

namespace kilopix::ui {
// All rendered sizes of the icon; the toolkit picks the nearest for each use.
QIcon applicationIcon();
}
