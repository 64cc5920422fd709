#pragma once

#include "model/MetaCard.h"
#include "model/MetaCardMap.h"
#include "model/Tag.h"

#include <QHash>
#include <QList>
#include <QObject>

// The agreed way for any part of the program to reach shared in-memory state. The card list and
// tag list accessors join it with the controllers that own them; the theme counter lives here.
class GlobalState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int themeMode READ themeMode NOTIFY themeModeChanged)
public:
    static GlobalState& instance();

    // Every card with its relations, most recently updated first, and the same by id: the
    // collection registered by the application frame (empty before it exists). At start-up the
    // home page shows the first cards while the rest is read; these wait for the rest.
    static const QList<MetaCard>& metaCards();
    static const MetaCardMap& metaCardsMap();
    // False while only the first cards have been read at start-up (CardCollection::isComplete).
    static bool metaCardsComplete();
    // The card with the id as the list holds it now, with its relations, without waiting for
    // the rest of the collection; null when the list does not hold it (yet).
    static const MetaCard* listedMetaCard(QStringView id);
    // Every tag some card carries, with its card count: the list registered by the tags tab of
    // the home frame (empty before it exists).
    static const QList<Tag>& tags();
    // Whether the tags tab has registered its list.
    static bool hasTags();

    // A change counter (not a theme): raised by one each time the user picks a theme.
    int themeMode() const { return m_themeMode; }
    Q_INVOKABLE void notifyThemeModeChanged();

signals:
    void themeModeChanged();

private:
    int m_themeMode = 0;
};
