#include "signal_pipe.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kilopix::app {

#ifdef Q_OS_UNIX

namespace {

int fds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onSignal(int sig)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    // Nothing to do if the pipe is full: a termination is already pending.
    [[maybe_unused]] const ssize_t n = ::write(fds[0], &byte, 1);
    errno = saved;
}

} // namespace

SignalPipe::SignalPipe(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) {
        std::fprintf(stderr, "kilopix: no signal handling: %s\n", std::strerror(errno));
        return;
    }
    notifier_ = new QSocketNotifier(fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalPipe::readPending);

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
}

SignalPipe::~SignalPipe()
{
    // The handlers stay installed: a signal during the rest of the exit is still
    // only a byte in the pipe, never an exit without the save.
}

void SignalPipe::readPending()
{
    unsigned char buf[16];
    ssize_t n;
    int last = 0;
    while ((n = ::read(fds[1], buf, sizeof buf)) > 0)
        last = buf[n - 1];
    if (last != 0)
        emit terminationRequested(last);
}

#else

SignalPipe::SignalPipe(QObject* parent) : QObject(parent) {}
SignalPipe::~SignalPipe() = default;
void SignalPipe::readPending() {}

#endif

} // namespace kilopix::app
