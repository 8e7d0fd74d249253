#include "app_icon.h"

#include "kilopix/config.h"

#include <QCoreApplication>

// The resources live in a static library: without an explicit reference the
// linker may drop them.
static void initIconResources() { Q_INIT_RESOURCE(resources); }

namespace kilopix::ui {

namespace {

// Qt decodes each file as it is added: the icon is made once and shared, and goes
// with the application, before the toolkit ends.
QIcon* shared = nullptr;

void dropSharedIcon()
{
    delete shared;
    shared = nullptr;
}

} // namespace

QIcon applicationIcon()
{
    static const bool loaded = (initIconResources(), true);
    (void)loaded;
    if (shared)
        return *shared;
    QIcon icon;
    for (int size : kilopix::config::iconSizes)
        icon.addFile(QStringLiteral(":/icons/kilopix-%1.png").arg(size), QSize(size, size));
    if (QCoreApplication::instance()) {
        shared = new QIcon(icon);
        qAddPostRoutine(dropSharedIcon);
    }
    return icon;
}

} // namespace kilopix::ui
