#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>

class QJSEngine;
class QQmlEngine;

// The display settings for QML, as the singleton `DisplayPrefs`: how many body and title lines a
// card tile shows and whether a card's details hide duplicated children. Each property follows
// the preference store (the default applied) and changes when its key is written.
//
//     Text { maximumLineCount: DisplayPrefs.cardTitleLines; elide: Text.ElideRight }
class DisplayPreferences : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DisplayPrefs)
    QML_SINGLETON
    Q_PROPERTY(int cardDisplayLines READ cardDisplayLines NOTIFY cardDisplayLinesChanged)
    Q_PROPERTY(int cardTitleLines READ cardTitleLines NOTIFY cardTitleLinesChanged)
    Q_PROPERTY(bool hideDuplicatedCardChildren READ hideDuplicatedCardChildren NOTIFY
                   hideDuplicatedCardChildrenChanged)
    Q_PROPERTY(QList<int> cardDisplayLineOptions READ cardDisplayLineOptions CONSTANT)
    Q_PROPERTY(QList<int> cardTitleLineOptions READ cardTitleLineOptions CONSTANT)
public:
    static DisplayPreferences* instance();
    static DisplayPreferences* create(QQmlEngine*, QJSEngine*);

    int cardDisplayLines() const;
    int cardTitleLines() const;
    bool hideDuplicatedCardChildren() const;
    QList<int> cardDisplayLineOptions() const;
    QList<int> cardTitleLineOptions() const;

    Q_INVOKABLE void saveDisplayCardLine(int lines);
    Q_INVOKABLE void saveCardTitleLines(int lines);
    Q_INVOKABLE void saveHideDuplicatedCardChildren(bool hide);

signals:
    void cardDisplayLinesChanged();
    void cardTitleLinesChanged();
    void hideDuplicatedCardChildrenChanged();

private:
    DisplayPreferences() = default;
    void watchStore();

    bool m_watching = false;
};
