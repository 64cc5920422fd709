#include "shell/QuitSignals.h"

#include <QDebug>
#include <QSocketNotifier>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#endif

namespace {

#if defined(Q_OS_UNIX)
// The socket pair: the handler writes to [0], the event loop reads [1].
int g_sockets[2] = {-1, -1};

void onSignal(int signal) {
    // Only async-signal-safe calls here. From now on the signal has its default effect, and
    // the alarm ends a program whose event loop never reads the byte.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    alarm(QuitSignals::kGraceSeconds);
    const auto byte = static_cast<unsigned char>(signal);
    const ssize_t written = ::write(g_sockets[0], &byte, 1);
    static_cast<void>(written);
}

bool install(int signal) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(signal, &action, nullptr) == 0;
}

void restore(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}
#endif

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
#if defined(Q_OS_UNIX)
    if (g_sockets[0] >= 0) {
        qWarning("Termination signals are already handled");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_sockets) != 0) {
        qWarning("Cannot handle termination signals: no socket pair");
        g_sockets[0] = g_sockets[1] = -1;
        return;
    }
    ::fcntl(g_sockets[0], F_SETFL, ::fcntl(g_sockets[0], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignal);
    install(SIGTERM);
    install(SIGINT);
#endif
}

QuitSignals::~QuitSignals() {
#if defined(Q_OS_UNIX)
    if (!m_notifier) {
        return;
    }
    restore(SIGTERM);
    restore(SIGINT);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_sockets[0]);
    ::close(g_sockets[1]);
    g_sockets[0] = g_sockets[1] = -1;
#endif
}

void QuitSignals::readSignal() {
#if defined(Q_OS_UNIX)
    unsigned char byte = 0;
    if (::read(g_sockets[1], &byte, 1) == 1) {
        // The event loop is alive and quits on its own: the alarm has nothing left to end.
        alarm(0);
        qInfo().noquote() << "Quitting on signal" << int(byte);
        emit quitRequested(int(byte));
    }
#endif
}
