#include "application.h"

#include "main_window.h"

#include <QMessageBox>

#include <cstdio>
#include <exception>

namespace kilopix::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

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
