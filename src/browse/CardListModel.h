#pragma once

#include "model/MetaCard.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

// A list of cards for the views. Replacing the list updates rows by card id (removals,
// insertions, moves and changes), never by a reset in the usual cases, so that views keep their
// scroll position and the delegates of unchanged cards.
class CardListModel : public QAbstractListModel {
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
    };

    explicit CardListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_cards.size()); }
    const QList<MetaCard>& cards() const { return m_cards; }
    const MetaCard& cardAt(int row) const { return m_cards.at(row); }
    Q_INVOKABLE int indexOf(const QString& id) const;

    // Replaces the list, announcing the difference row by row.
    void setCards(const QList<MetaCard>& cards);

    // Whether two versions of a card show the same thing.
    static bool sameContent(const MetaCard& a, const MetaCard& b);

    // How many model resets the last updates needed (large reorders fall back to a reset).
    int resetCount() const { return m_resets; }

signals:
    void countChanged();

private:
    void reset(const QList<MetaCard>& cards);

    QList<MetaCard> m_cards;
    int m_resets = 0;
};
