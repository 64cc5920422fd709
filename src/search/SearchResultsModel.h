#pragma once

#include "search/CardHits.h"
#include "search/HitMarking.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QHash>
#include <QStringList>

// What the panel under a search bar lists: the tags, then the ranked cards of one query, each
// with its text marked where the query matched (HitMarking), worked out for the rows shown.
class SearchResultsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A search bar controller holds its results")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The query these are the results of; empty while none are shown.
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
public:
    enum Role {
        KindRole = Qt::UserRole + 1,  // "tag" or "card"
        TagRole,                      // the tag name
        CardIdRole,
        TitleRole,
        TagRunsRole,    // marked runs: [{text, kind: "plain" | "hit" | "tag"}]
        TitleRunsRole,  // for a card
        BodyRunsRole,
        BodyMultiLineRole,  // the body's runs are hit lines
        HasBodyRole,
    };

    explicit SearchResultsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setResults(const QString& query, const QStringList& tags, const CardHits& cards);
    void clear() { setResults(QString(), {}, {}); }

    int count() const { return int(m_tags.size() + m_cards.size()); }
    QString query() const { return m_query; }
    bool isTag(int row) const { return row >= 0 && row < m_tags.size(); }
    QString tagAt(int row) const { return isTag(row) ? m_tags[row] : QString(); }
    // The card of a row, or none for a tag row or a row out of range.
    const MetaCard* cardAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : count();
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void queryChanged();

private:
    // A card row's marked title and body, worked out once for the row.
    struct MarkedCard {
        HitMarking::Marked title;
        HitMarking::Marked body;
    };
    const MarkedCard& markedCard(int row) const;

    QString m_query;
    QStringList m_tags;
    CardHits m_cards;
    mutable QHash<int, MarkedCard> m_marked;  // rows shown so far
};
