#pragma once

#include "model/CardListListener.h"
#include "model/MetaCard.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

// A list of cards for the views. Replacing the list updates rows by card id (removals,
// insertions, moves and changes), never by a reset in the usual cases, so that views keep their
// scroll position and the delegates of unchanged cards.
//
// It can also show a list that another object owns and changes in place (the list of all
// cards): that owner tells the model of each step of a change, around changing its list (the
// model is its CardListListener), and the model announces the step to its views.
class CardListModel : public QAbstractListModel, public CardListListener {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        ContentRole,
        CreatedAtRole,
        UpdatedAtRole,
        TagsRole,
        FromTitlesRole,
        ChildTitlesRole,  // children that are not also parents
        ChildCountRole,   // every child
        ParentCountRole,
        LinkCountRole,  // references
        BacklinkCountRole,
        ContentLengthRole,  // UTF-16 code units of the body
    };

    explicit CardListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(cards().size()); }
    const QList<MetaCard>& cards() const { return m_source ? *m_source : m_cards; }
    const MetaCard& cardAt(int row) const { return cards().at(row); }
    Q_INVOKABLE int indexOf(const QString& id) const;

    // Replaces the list, announcing the difference row by row.
    void setCards(const QList<MetaCard>& cards);
    // Replaces the list in one reset (a new order of the whole list).
    void resetCards(const QList<MetaCard>& cards);

    // Past this many moved cards, an update is one reset.
    static constexpr int kMaxMoves = 64;

    // ---- A list owned elsewhere
    // Shows `source` (which must outlive the model or be unset with nullptr) as it is now.
    void showList(const QList<MetaCard>* source);
    // The steps of a change of that list. Replacing it all is announced as setCards announces
    // a new list.
    void aboutToReplaceAll(const QList<MetaCard>& next) override;
    void replacedAll() override;
    void aboutToInsert(qsizetype at, qsizetype count) override;
    void inserted() override;
    void aboutToRemove(qsizetype at) override;
    void removed() override;
    void aboutToMove(qsizetype from, qsizetype to) override;
    void moved() override;
    void changed(qsizetype at) override;
    void finished(bool complete) override;

    // Whether two versions of a card show the same thing.
    static bool sameContent(const MetaCard& a, const MetaCard& b);

    // How many model resets the last updates needed (large reorders fall back to a reset).
    int resetCount() const { return m_resets; }

signals:
    void countChanged();
    // After each change of a list owned elsewhere.
    void listChanged(bool complete);

private:
    void reset(const QList<MetaCard>& cards);

    QList<MetaCard> m_cards;
    const QList<MetaCard>* m_source = nullptr;     // the list shown when owned elsewhere
    const QList<MetaCard>* m_replacing = nullptr;  // that list, while its replacement is announced
    int m_resets = 0;
};
