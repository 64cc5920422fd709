#pragma once

#include "browse/CardListModel.h"
#include "model/CardCollection.h"
#include "model/CardListListeners.h"
#include "model/TagCardCounts.h"
#include "store/AllCardsKeeper.h"

#include <memory>

#include <QtQml/qqmlregistration.h>
#include <QObject>

// Holds the in-memory list of all cards for the whole application, with its index by id, and
// the list model the home page shows over it. The card repository keeps the list equal to the
// store, changing it in place card by card after each write; the model announces each step, so
// the home page moves, inserts, changes or removes only the rows concerned.
//
// At start only the first screenful of cards is read (the most recently updated, with their
// relations); the rest of the collection is read in the background once the window shows them
// (so that the reading does not delay the first frame) and then appended below them, so what is
// on screen does not move. `complete` is false until then; GlobalState's list
// of all cards waits for it. Registered in the service registry while it lives.
class HomeController : public QObject, public CardCollection {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CardListModel* cards READ cards CONSTANT)
    Q_PROPERTY(int cardCount READ cardCount NOTIFY metaCardsChanged)
    Q_PROPERTY(bool complete READ isComplete NOTIFY completeChanged)
    // What home says, for as long as it holds, when the cards cannot be read (translated);
    // empty while they can.
    Q_PROPERTY(QString storeNotice READ storeNotice NOTIFY storeNoticeChanged)
public:
    // Cards read before the first frame: more than a large window shows at once.
    static constexpr qsizetype kFirstScreenful = 60;
    // The rest is read when the window has shown the first cards (readTheRest), or after this
    // long at the latest.
    static constexpr int kRestAtTheLatest = 1000;  // ms

    explicit HomeController(QObject* parent = nullptr);
    ~HomeController() override;

    const QList<MetaCard>& metaCards() const override { return m_metaCards.cards(); }
    const MetaCardMap& metaCardsMap() const override { return m_metaCards; }
    bool isComplete() const override { return m_complete; }
    void waitUntilComplete() override;
    // Starts reading the rest of the collection (it waits so as not to slow the first frame).
    void readTheRest();
    // Whether the start is past its first frame: the rest of the collection has been asked for
    // (or was there from the start). Work the first frame need not wait for starts then.
    bool pastFirstFrame() const { return m_complete || m_restAskedFor; }

    CardListModel* cards() { return &m_model; }
    // How many of the cards carry each tag, by name, or nullptr while only the first cards are
    // read (TagCardCounts): kept with the list, so that a save moves the counts of its card's
    // tags instead of counting every tag link again.
    const QHash<QString, qint64>* tagCardCounts() { return m_tagCounts.counts(); }
    int cardCount() const { return static_cast<int>(m_metaCards.size()); }
    QString storeNotice() const;

    // Replaces the whole list (as a read of every card does).
    void setMetaCards(const QList<MetaCard>& cards);

signals:
    void metaCardsChanged();
    void completeChanged();
    // The first frame is past (pastFirstFrame turned true).
    void firstFramePassed();
    void storeNoticeChanged();

private:
    void onListChanged(bool complete);

    MetaCardMap m_metaCards;
    CardListModel m_model;
    TagCardCounts m_tagCounts{m_metaCards.cards()};
    CardListListeners m_listeners{&m_tagCounts, &m_model};  // what the list's changes are told to
    bool m_complete = true;
    bool m_restAskedFor = false;
    std::shared_ptr<AllCardsKeeper> m_keeper;  // after the list it changes: stopped first
    // The database file that cannot be read, or the failure's own text for another failure.
    QString m_unreadablePath;
    QString m_readFailure;
};
