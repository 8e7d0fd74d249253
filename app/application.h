#pragma once
// The application object: reports an exception that escapes an event handler in
// an error box and lets the event loop go on.

#include <QApplication>
#include <QString>

#include <functional>
#include <utility>

namespace kilopix::app {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Where the error box's caption comes from: the application title of the moment.
    void setTitleSource(std::function<QString()> source) { titleSource_ = std::move(source); }
    QString title() const;

    // The error box: the message followed by a full stop, the title as caption, an
    // OK button. While one is open, further reports go to stderr only, so a handler
    // that throws on every timer tick cannot pile up boxes.
    void reportException(const QString& message);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::function<QString()> titleSource_;
    bool reporting_ = false;
};

} // namespace kilopix::app
