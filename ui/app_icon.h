#pragma once
// The program's own icon, used for every window and the About window's picture.

#include <QIcon>

namespace kilopix::ui {
QIcon applicationIcon();
}
