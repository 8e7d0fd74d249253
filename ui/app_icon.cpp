#include "app_icon.h"

#include "kilopix/config.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPixmap>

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

// As PNG and nothing else: a reader left to guess the format would load every
// image plugin there is to ask it, for files that are always PNG.
QPixmap decodePng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

QIcon applicationIcon()
{
    static const bool loaded = (initIconResources(), true);
    (void)loaded;
    if (shared)
        return *shared;
    QIcon icon;
    for (int size : kilopix::config::windowIconSizes)
        icon.addPixmap(decodePng(QStringLiteral(":/icons/kilopix-%1.png").arg(size)));
    if (QCoreApplication::instance()) {
        shared = new QIcon(icon);
        qAddPostRoutine(dropSharedIcon);
    }
    return icon;
}

} // namespace kilopix::ui
