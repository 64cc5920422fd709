#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a request to quit on the event loop, so the program ends the
// way closing its window ends it: drafts and preferences waiting for their delayed write are
// written first. The signal handler only writes one byte to a socket pair; the event loop reads
// it and emits quitRequested. A program that does not get there (its event loop is stuck) still
// ends: a second signal ends it at once, and so does the alarm that the first one sets until
// the event loop reads the byte.
//
// Destroying the instance gives the signals their default effect back. Only one instance
// listens at a time (the handlers are process-wide); on POSIX systems only.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    // How long after the first signal a program whose event loop is stuck is ended.
    static constexpr unsigned kGraceSeconds = 5;

    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // Whether the handlers were installed.
    bool isListening() const { return m_notifier != nullptr; }

signals:
    // SIGTERM or SIGINT arrived; the argument is the signal's number.
    void quitRequested(int signal);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
