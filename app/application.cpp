#include "application.h"

#include "main_window.h"

#include "kilopix/config.h"

#include <QMessageBox>

#include <cstdio>
#include <exception>

namespace kilopix::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Before the first window: the X11 class becomes "kilopix", "Kilopix" (the instance
    // is the executable's name), which docks match against the desktop entry's
    // StartupWMClass to group the windows under its icon. Wayland uses the entry's id.
    setApplicationName(QStringLiteral("Kilopix"));
    setDesktopFileName(QLatin1String(kilopix::config::applicationId));
}

QString Application::title() const
{
    if (titleSource_)
        return titleSource_();
    return kilopix::ui::defaultApplicationTitle(applicationFilePath());
}

void Application::reportException(const QString& message)
{
    const QString text = message + QLatin1Char('.');
    std::fprintf(stderr, "kilopix: %s\n", text.toLocal8Bit().constData());
    if (reporting_)
        return;
    reporting_ = true;
    QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("exceptionBox"));
    box.exec();
    reporting_ = false;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportException(QStringLiteral("Neznámá chyba"));
    }
    return false;
}

} // namespace kilopix::app
