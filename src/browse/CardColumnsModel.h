#pragma once

#include "browse/CardListModel.h"
#include "model/MetaCard.h"

#include <QAbstractListModel>
#include <QList>

#include <memory>
#include <vector>

// Columns of cards, each a card list model of its own. Replacing the columns updates the
// columns that stay in place, so their views keep their scroll positions.
class CardColumnsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { CardsRole = Qt::UserRole + 1, ColumnIndexRole };

    explicit CardColumnsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_columns.size()); }
    Q_INVOKABLE CardListModel* column(int index) const;

    void setColumns(const QList<QList<MetaCard>>& columns);

signals:
    void countChanged();

private:
    std::vector<std::unique_ptr<CardListModel>> m_columns;
};
