#include "app_icon.h"

#include "kilopix/config.h"

// The resources live in a static library: without an explicit reference the
// linker may drop them.
static void initIconResources() { Q_INIT_RESOURCE(resources); }

namespace kilopix::ui {
QIcon applicationIcon()
{
    static const bool loaded = (initIconResources(), true);
    (void)loaded;
    QIcon icon;
    for (int size : kilopix::config::iconSizes)
        icon.addFile(QStringLiteral(":/icons/kilopix-%1.png").arg(size), QSize(size, size));
    return icon;
}
} // namespace kilopix::ui
