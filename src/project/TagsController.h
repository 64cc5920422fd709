#pragma once

#include "model/TagCollection.h"
#include "project/TagOrder.h"
#include "store/Subscription.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class HomeController;

// The tags tab of the home frame: every tag some card carries, with its card count, pinned tags
// first in the user's order. It follows the tag rows, the collection of all cards (counts) and
// the pin list kept with the database's settings. It is the process's list of tags
// (GlobalState::tags) while it exists.
//
// The counts come from the home page's list of all cards, which keeps them as it changes
// (HomeController::tagCardCounts), so a save costs the tags of its card, not a count of every
// tag link; while only the first cards are read (or without a home page) the store counts them.
//
// During a drag the view moves a pinned row among the pinned rows (`moveRow`); the drop stores
// the new pin order (`finishMove`), which comes back through the settings counter.
class TagsController : public QAbstractListModel, public TagCollection {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int pinnedCount READ pinnedCount NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, CountRole, PinnedRole };

    explicit TagsController(QObject* parent = nullptr);
    ~TagsController() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_listed.size()); }
    int pinnedCount() const;
    const QList<Tag>& tags() const override { return m_tags; }
    const QList<ListedTag>& listed() const { return m_listed; }
    const QStringList& pinnedTagIds() const { return m_pinnedTagIds; }

    // Pins an unpinned tag (to the front) and unpins a pinned one.
    Q_INVOKABLE void togglePin(const QString& id);
    // Renames the tag; the list follows when the store reports the change.
    Q_INVOKABLE void updateNameOfTag(const QString& oldName, const QString& newName);
    // Moves a pinned row to another place among the pinned rows while it is dragged (false for
    // an unpinned row; a place past the pinned rows means the last of them).
    Q_INVOKABLE bool moveRow(int from, int to);
    // The dragged tag was dropped: stores the pin order the rows now show.
    Q_INVOKABLE void finishMove(const QString& id);
    Q_INVOKABLE int indexOf(const QString& id) const;

    // The list again from the tags as last read and the pin list (what every change ends in).
    void reload();

signals:
    void countChanged();

private:
    void readPins();
    void watchTags();
    // The tags as last read, with their card counts now.
    void countCards();

    QPointer<HomeController> m_home;
    QList<Tag> m_rows;        // as the store lists them, without counts
    bool m_rowsRead = false;  // (not before the first frame)
    QList<Tag> m_tags;        // as the store lists them, tags without cards left out
    QList<Tag> m_allTags;     // as the store lists them, with counts
    QStringList m_pinnedTagIds;
    QList<ListedTag> m_listed;
    Subscription m_watch;
    QTimer m_collectionTimer;  // several collection changes in one turn count once
};
