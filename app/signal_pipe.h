#pragma once
// SIGTERM, SIGINT and SIGHUP turned into a Qt signal: the handler only writes one
// byte into a socket pair, and the event loop reads it and does the work.

#include <QObject>

class QSocketNotifier;

namespace kilopix::app {

class SignalPipe : public QObject {
    Q_OBJECT
public:
    explicit SignalPipe(QObject* parent = nullptr);
    ~SignalPipe() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readPending();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace kilopix::app
