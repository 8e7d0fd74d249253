#include "platform/qt_platform.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <cmath>

#if defined(KILOPIX_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define KILOPIX_XCB 1
#endif

namespace kilopix::ui {

namespace {

// Qt keeps each screen's top-left corner at its native position and scales around
// it, so a point maps as origin + (p - origin) * factor.
// Called on every sampling tick: a plain walk over the screen list, which is shared,
// not copied (QGuiApplication::screenAt builds a list of siblings per call).
QScreen* screenForLogical(QPoint p)
{
    const auto screens = QGuiApplication::screens();
    for (QScreen* s : screens) {
        if (s->geometry().contains(p))
            return s;
    }
    return QGuiApplication::primaryScreen();
}

QScreen* screenForDevice(QPoint p)
{
    const auto screens = QGuiApplication::screens();
    for (QScreen* s : screens) {
        const QRect g = s->geometry();
        const qreal f = s->devicePixelRatio();
        const QRect native(g.topLeft(), QSize(qRound(g.width() * f), qRound(g.height() * f)));
        if (native.contains(p))
            return s;
    }
    return QGuiApplication::primaryScreen();
}

// Notes the application's quit event, which ends a modal box's loop.
class QuitWatch final : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Quit)
            seen = true;
        return QObject::eventFilter(watched, event);
    }
};

int toInt32(qreal v)
{
    if (!std::isfinite(v))
        return 0;
    if (v > 2147483647.0)
        return 2147483647;
    if (v < -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(std::lround(v));
}

} // namespace

QPoint logicalToDevice(QPoint logical)
{
    const QScreen* s = screenForLogical(logical);
    if (!s)
        return logical;
    const qreal f = s->devicePixelRatio();
    if (f == 1.0)
        return logical;
    const QPoint o = s->geometry().topLeft();
    return {toInt32(o.x() + (logical.x() - o.x()) * f), toInt32(o.y() + (logical.y() - o.y()) * f)};
}

QPoint deviceToLogical(QPoint device)
{
    const QScreen* s = screenForDevice(device);
    if (!s)
        return device;
    const qreal f = s->devicePixelRatio();
    if (f == 1.0 || f <= 0.0)
        return device;
    const QPoint o = s->geometry().topLeft();
    return {toInt32(o.x() + (device.x() - o.x()) / f), toInt32(o.y() + (device.y() - o.y()) / f)};
}

int deviceToLogicalLength(int device)
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const qreal f = s ? s->devicePixelRatio() : 1.0;
    if (f == 1.0 || f <= 0.0)
        return device;
    return std::max(1, toInt32(device / f));
}

QtPlatform::QtPlatform()
{
#ifdef KILOPIX_XCB
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        xcbConnection_ = x11->connection();
#endif
}

bool QtPlatform::connectionBroken() const
{
#ifdef KILOPIX_XCB
    // Qt reports a failed pointer query as the point 0, 0.
    return xcbConnection_ && xcb_connection_has_error(static_cast<xcb_connection_t*>(xcbConnection_));
#else
    return false;
#endif
}

Point QtPlatform::cursorPos()
{
    const QPoint p = logicalToDevice(QCursor::pos());
    if (connectionBroken())
        return last_;
    last_ = {p.x(), p.y()};
    return last_;
}

std::int32_t QtPlatform::primaryScreenWidth()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return 0; // refused by the core: the width in force stays
    return toInt32(s->geometry().width() * s->devicePixelRatio());
}

bool QtPlatform::informationBox(std::string_view caption, std::string_view text)
{
    QMessageBox box(QMessageBox::Information,
                    QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("informationBox"));
    // Quitting (a termination signal, the end of the session) closes every window,
    // this box too, as if its OK were pressed: watch for it.
    QuitWatch quit;
    QCoreApplication::instance()->installEventFilter(&quit);
    box.exec();
    QCoreApplication::instance()->removeEventFilter(&quit);
    return !quit.seen && box.clickedButton() == box.button(QMessageBox::Ok);
}

} // namespace kilopix::ui
