/*
 * A list model whose rows are columns, each holding its own CardListModel. setColumns matches the
 * row count by removing rows from the end or appending new ones, and hands fresh cards to the
 * columns that stay, so views of those columns are not recreated.
 */
#include "browse/CardColumnsModel.h"

#include <QQmlEngine>

CardColumnsModel::CardColumnsModel(QObject* parent) : QAbstractListModel(parent) {}

int CardColumnsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant CardColumnsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    switch (role) {
        case CardsRole:
            return QVariant::fromValue(column(index.row()));
        case ColumnIndexRole:
            return index.row();
    }
    return {};
}

QHash<int, QByteArray> CardColumnsModel::roleNames() const {
    return {{CardsRole, "cards"}, {ColumnIndexRole, "columnIndex"}};
}

CardListModel* CardColumnsModel::column(int index) const {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    return m_columns[size_t(index)].get();
}

void CardColumnsModel::setColumns(const QList<QList<MetaCard>>& columns) {
    const int before = count();
    const int after = int(columns.size());
    if (after < before) {
        // Going from 5 columns to 3 removes rows 3 and 4; columns 0 to 2 are then updated in
        // place.
        beginRemoveRows({}, after, before - 1);
        m_columns.resize(size_t(after));
        endRemoveRows();
    }
    for (int i = 0; i < std::min(before, after); ++i) {
        m_columns[size_t(i)]->setCards(columns[i]);
    }
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        for (int i = before; i < after; ++i) {
            auto model = std::make_unique<CardListModel>();
            // The models are owned by the unique_ptr; C++ ownership keeps the QML engine from
            // deleting them.
            QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
            model->setCards(columns[i]);
            m_columns.push_back(std::move(model));
        }
        endInsertRows();
    }
    // countChanged fires only when the number of columns changes, not when only their cards do.
    if (after != before) {
        emit countChanged();
    }
}
