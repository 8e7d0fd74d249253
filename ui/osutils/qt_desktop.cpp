#include "osutils/qt_desktop.h"

#include "osutils/screen_map.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#if defined(KILOPIX_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define KILOPIX_XCB 1
#endif

namespace kilopix::ui {

namespace {

// Qt's screens as the screen map sees them; a desktop of more than 16 screens is
// mapped by its first 16. On the stack: called on every sampling tick on X11.
struct Screens {
    std::array<ScreenArea, 16> areas{};
    std::size_t count = 0;
    std::size_t primary = 0;

    Screens()
    {
        const QScreen* first = QGuiApplication::primaryScreen();
        // The list is shared, not copied (QGuiApplication::screenAt builds one per call).
        const auto all = QGuiApplication::screens();
        for (QScreen* s : all) {
            if (count == areas.size())
                break;
            const QRect g = s->geometry();
            areas[count] = {g.x(), g.y(), g.width(), g.height(), s->devicePixelRatio()};
            if (s == first)
                primary = count;
            ++count;
        }
    }
    std::span<const ScreenArea> span() const { return {areas.data(), count}; }
};

QPoint toQPoint(Point p) { return {p.x, p.y}; }
Point fromQPoint(QPoint p) { return {p.x(), p.y()}; }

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

namespace {

// A point moved between logical and device pixels by the screen it lies on, as
// `find` picks it from the screens' areas; unchanged without screens.
template <class Find, class Map>
QPoint mapped(QPoint p, Find find, Map map)
{
    const Screens screens;
    if (screens.count == 0)
        return p;
    const std::size_t i = find(screens.span(), fromQPoint(p), screens.primary);
    return toQPoint(map(screens.areas[i], fromQPoint(p)));
}

} // namespace

QPoint logicalToDevice(QPoint logical)
{
    return mapped(logical, screenForLogical,
                  [](const ScreenArea& screen, Point p) { return kilopix::ui::logicalToDevice(screen, p); });
}

QPoint deviceToLogical(QPoint device)
{
    return mapped(device, screenForDevice,
                  [](const ScreenArea& screen, Point p) { return kilopix::ui::deviceToLogical(screen, p); });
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

std::optional<Point> QtPlatform::tryCursorPos()
{
#ifdef _WIN32
    return win32_.tryCursorPos();
#else
    const QPoint p = logicalToDevice(QCursor::pos());
    if (connectionBroken())
        return std::nullopt;
    last_ = {p.x(), p.y()};
    return last_;
#endif
}

Point QtPlatform::cursorPos()
{
#ifdef _WIN32
    return win32_.cursorPos();
#else
    if (const std::optional<Point> p = tryCursorPos())
        return *p;
    return last_;
#endif
}

std::int32_t QtPlatform::primaryScreenWidth()
{
#ifdef _WIN32
    return win32_.primaryScreenWidth();
#else
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return 0; // refused by the core: the width in force stays
    return toInt32(s->geometry().width() * s->devicePixelRatio());
#endif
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
