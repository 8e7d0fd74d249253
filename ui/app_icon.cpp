#include "app_icon.h"

namespace kilopix::ui {
QIcon applicationIcon()
{
    return QIcon();
}
} // namespace kilopix::ui
