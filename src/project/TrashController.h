#pragma once

#include "browse/CardListModel.h"
#include "model/MetaCard.h"
#include "store/TrashKeeper.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

class MetaCardRepository;
class MyDatabase;
class TrashRepository;

// The trash screen ("/trash"): the deleted cards, most recently deleted first, following the
// trash as the store delivers it; restoring one, deleting one for good and emptying the trash.
class TrashController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the route /trash")
    Q_PROPERTY(CardListModel* cards READ cards CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool compacting READ compacting NOTIFY compactingChanged)
    // True while the trash is first read (off this thread); the list is empty meanwhile.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    explicit TrashController(QObject* parent = nullptr);
    TrashController(MyDatabase& database, MetaCardRepository& cards, TrashRepository& trash,
                    QObject* parent = nullptr);

    CardListModel* cards() { return &m_cards; }
    int count() const { return m_cards.count(); }
    const QList<MetaCard>& deletedCards() const { return m_cards.cards(); }

    // Brings the card back as a live card in one transaction (trash row removed, card stored
    // with its tags and updated now). The links in which it is the parent or the referred card
    // were kept, so its children and backlinks return; its own parent links and project
    // memberships went with the deletion; its references are made again from the [[titles]]
    // its body names. A title another card took meanwhile is amended the way the editor amends
    // a duplicate title. False, with nothing changed, on failure.
    Q_INVOKABLE bool restore(const QString& id);
    // Removes the card from the trash for good.
    Q_INVOKABLE bool deleteForever(const QString& id);
    // Empties the trash in one transaction, then compacts the database file on a thread of the
    // pool through a connection of its own (a large file takes seconds), `compacting` meanwhile;
    // `cleared` follows when the file is compacted (or compacting failed, which leaves the trash
    // empty and the file as large as it was). False, with nothing changed, when the rows cannot
    // be deleted or a compaction is still running.
    Q_INVOKABLE bool clear();
    bool compacting() const { return m_compacting; }
    bool loading() const { return m_keeper.isLoading(); }

signals:
    void countChanged();
    void compactingChanged();
    void loadingChanged();
    void cleared();

private:
    MyDatabase& m_database;
    MetaCardRepository& m_repository;
    TrashRepository& m_trash;
    CardListModel m_cards;
    TrashKeeper m_keeper;
    bool m_compacting = false;
};
