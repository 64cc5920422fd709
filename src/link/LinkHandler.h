#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>

class QQmlEngine;
class QJSEngine;

// Opens the application's links ("cardloom://cards?id=…", "cardloom://tags?id=…"): the link the
// program was started with, once per process, and the links a second start hands over while
// the application frame runs. A link is outside input: its id is only ever compared with
// stored ids, never put into a path, a command or SQL text.
class LinkHandler : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static LinkHandler* instance();
    static LinkHandler* create(QQmlEngine*, QJSEngine*);

    // The link given on the command line (empty: none).
    void setInitialLink(const QString& link);

    // The application frame starts: the start-up link is handled (once per process, right after
    // the frame is built) and links that arrive are opened until the frame stops.
    void frameStarted();
    void frameStopped();
    bool isFrameRunning() const { return m_frames > 0; }

    // A link handed over by a second start: opened while a frame runs, else dropped.
    void linkArrived(const QString& link);

    // Ignores an empty link; logs it with its host, path and query, then jumps.
    Q_INVOKABLE void handleDeepLink(const QString& link);
    // "cards" with an "id" opens the card; "tags" with an "id" the tag; anything else nothing.
    void jump(const QUrl& url);
    // The card's screen, or the message "Card not found".
    Q_INVOKABLE void jumpCardById(const QString& id);
    // The tag's cards, or the message "Tag not found".
    Q_INVOKABLE void jumpTagById(const QString& id);

signals:
    // A card or tag link was opened (tests and the window follow it).
    void cardOpened(const QString& id);
    void tagOpened(const QString& id, const QString& name);

private:
    LinkHandler() = default;
    void handleInitialLink();

    QString m_initialLink;
    bool m_initialHandled = false;
    int m_frames = 0;
};
