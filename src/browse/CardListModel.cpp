#include "browse/CardListModel.h"

#include "browse/CardSorter.h"

#include <QSet>

#include <utility>

CardListModel::CardListModel(QObject* parent) : QAbstractListModel(parent) {}

int CardListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant CardListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    const MetaCard& card = cards().at(index.row());
    switch (role) {
        case IdRole:
            return card.id;
        case Qt::DisplayRole:
        case TitleRole:
            return card.title;
        case ContentRole:
            return card.content.toString();
        case CreatedAtRole:
            return card.createdAt ? QVariant(*card.createdAt) : QVariant();
        case UpdatedAtRole:
            return card.updatedAt ? QVariant(*card.updatedAt) : QVariant();
        case TagsRole:
            return card.tags;
        case FromTitlesRole:
            return card.from.titles();
        case ChildTitlesRole:
            return card.toWithoutFrom().titles();
        case ChildCountRole:
            return static_cast<int>(card.to.size());
        case ParentCountRole:
            return static_cast<int>(card.from.size());
        case LinkCountRole:
            return static_cast<int>(card.references.size());
        case BacklinkCountRole:
            return static_cast<int>(card.referenced.size());
        case ContentLengthRole:
            return static_cast<int>(card.content.utf16Size());
    }
    return {};
}

QHash<int, QByteArray> CardListModel::roleNames() const {
    return {
        {IdRole, "cardId"},
        {TitleRole, "title"},
        {ContentRole, "content"},
        {CreatedAtRole, "createdAt"},
        {UpdatedAtRole, "updatedAt"},
        {TagsRole, "tags"},
        {FromTitlesRole, "fromTitles"},
        {ChildTitlesRole, "childTitles"},
        {ChildCountRole, "childCount"},
        {ParentCountRole, "parentCount"},
        {LinkCountRole, "linkCount"},
        {BacklinkCountRole, "backlinkCount"},
        {ContentLengthRole, "contentLength"},
    };
}

int CardListModel::indexOf(const QString& id) const {
    const QList<MetaCard>& list = cards();
    for (int i = 0; i < count(); ++i) {
        if (list[i].id == id) {
            return i;
        }
    }
    return -1;
}

void CardListModel::showList(const QList<MetaCard>* source) {
    const int before = count();
    beginResetModel();
    m_source = source;
    m_cards.clear();
    endResetModel();
    if (count() != before) {
        emit countChanged();
    }
}

void CardListModel::aboutToReplaceAll(const QList<MetaCard>& next) {
    // The difference is announced over a copy of the list (sharing its cards), which ends up
    // equal to `next`; then the model shows the owner's list again.
    m_cards = *m_source;
    m_replacing = std::exchange(m_source, nullptr);
    setCards(next);
}

void CardListModel::replacedAll() {
    m_source = std::exchange(m_replacing, nullptr);
    m_cards.clear();  // no second holder of the owner's cards: it changes them in place
}

void CardListModel::aboutToInsert(qsizetype at, qsizetype count) {
    beginInsertRows({}, int(at), int(at + count - 1));
}

void CardListModel::inserted() {
    endInsertRows();
    emit countChanged();
}

void CardListModel::aboutToRemove(qsizetype at) {
    beginRemoveRows({}, int(at), int(at));
}

void CardListModel::removed() {
    endRemoveRows();
    emit countChanged();
}

void CardListModel::aboutToMove(qsizetype from, qsizetype to) {
    // Qt counts the destination before the move.
    beginMoveRows({}, int(from), int(from), {}, int(to > from ? to + 1 : to));
}

void CardListModel::moved() {
    endMoveRows();
}

void CardListModel::changed(qsizetype at) {
    emit dataChanged(index(int(at)), index(int(at)));
}

void CardListModel::finished(bool complete) {
    emit listChanged(complete);
}

namespace {

// Two versions of a card that share every text and list: nothing of it was touched since. Far
// cheaper than comparing the texts, which for a body means reading all of it.
bool sharesEverything(const MetaCard& a, const MetaCard& b) {
    return a.id.constData() == b.id.constData() && a.title.constData() == b.title.constData() &&
           a.content.utf8().constData() == b.content.utf8().constData() &&
           a.tags.constData() == b.tags.constData() && a.from.isSharedWith(b.from) &&
           a.to.isSharedWith(b.to) && a.references.isSharedWith(b.references) &&
           a.referenced.isSharedWith(b.referenced) && a.updatedAt == b.updatedAt &&
           a.createdAt == b.createdAt;
}

bool sameId(const MetaCard& a, const MetaCard& b) {
    return a.id.constData() == b.id.constData() || a.id == b.id;
}

}  // namespace

bool CardListModel::sameContent(const MetaCard& a, const MetaCard& b) {
    if (sharesEverything(a, b)) {
        return true;
    }
    return a.id == b.id && a.updatedAt == b.updatedAt && a.createdAt == b.createdAt &&
           a.title == b.title && a.content == b.content && a.tags == b.tags && a.from == b.from &&
           a.to == b.to && a.references == b.references && a.referenced == b.referenced;
}

void CardListModel::reset(const QList<MetaCard>& cards) {
    beginResetModel();
    m_cards = cards;
    endResetModel();
    ++m_resets;
}

void CardListModel::resetCards(const QList<MetaCard>& cards) {
    const int before = count();
    reset(cards);
    if (count() != before) {
        emit countChanged();
    }
}

void CardListModel::setCards(const QList<MetaCard>& cards) {
    Q_ASSERT(!m_source);  // a list owned elsewhere changes through the steps
    const int before = count();
    if (m_cards.isEmpty() || cards.isEmpty()) {
        if (!m_cards.isEmpty() || !cards.isEmpty()) {
            if (m_cards.isEmpty()) {
                beginInsertRows({}, 0, static_cast<int>(cards.size()) - 1);
                m_cards = cards;
                endInsertRows();
            } else {
                beginRemoveRows({}, 0, count() - 1);
                m_cards.clear();
                endRemoveRows();
            }
        }
        if (count() != before) {
            emit countChanged();
        }
        return;
    }

    // The same cards in the same order (a write to a few of them, or to none): the new list is
    // taken whole, sharing its cards, and only the rows that show something else are announced.
    // A large list then costs one pass of comparisons instead of a copy of each card.
    if (cards.size() == m_cards.size()) {
        QList<int> changedRows;
        bool sameOrder = true;
        for (qsizetype i = 0; i < cards.size(); ++i) {
            const MetaCard& shown = m_cards.at(i);
            const MetaCard& card = cards.at(i);
            if (!sameId(shown, card)) {
                sameOrder = false;
                break;
            }
            if (!sameContent(shown, card)) {
                changedRows.append(int(i));
            }
        }
        if (sameOrder) {
            m_cards = cards;
            for (int row : std::as_const(changedRows)) {
                emit dataChanged(index(row), index(row));
            }
            return;
        }
    }

    QSet<QString> wanted;
    wanted.reserve(cards.size());
    for (const MetaCard& card : cards) {
        wanted.insert(card.id);
    }

    // 1. Remove the cards that are gone, in contiguous runs from the end.
    for (int end = count() - 1; end >= 0;) {
        if (wanted.contains(m_cards[end].id)) {
            --end;
            continue;
        }
        int start = end;
        while (start > 0 && !wanted.contains(m_cards[start - 1].id)) {
            --start;
        }
        beginRemoveRows({}, start, end);
        m_cards.remove(start, end - start + 1);
        endRemoveRows();
        end = start - 1;
    }

    // 2. Walk the new order: keep, move up, or insert. Searching for a moved card is bounded;
    // a reorder of most of the list falls back to a reset.
    QSet<QString> present;
    present.reserve(m_cards.size());
    for (const MetaCard& card : std::as_const(m_cards)) {
        present.insert(card.id);
    }
    const qsizetype budget = 8 * cards.size() + 1024;
    qsizetype spent = 0;
    int moves = 0;
    for (int i = 0; i < cards.size(); ++i) {
        const MetaCard& card = cards[i];
        if (i < count() && m_cards[i].id == card.id) {
            if (!sameContent(m_cards[i], card)) {
                m_cards[i] = card;
                emit dataChanged(index(i), index(i));
            } else {
                m_cards[i] = card;  // adopt the fresh relation lists silently
            }
            continue;
        }
        int found = -1;
        for (int j = i + 1; present.contains(card.id) && j < count(); ++j) {
            if (++spent > budget) {
                break;
            }
            if (m_cards[j].id == card.id) {
                found = j;
                break;
            }
        }
        if (spent > budget) {
            reset(cards);
            if (count() != before) {
                emit countChanged();
            }
            return;
        }
        if (found >= 0 && ++moves > kMaxMoves) {
            // Each move is announced to the views on its own: a new order of many cards is
            // cheaper as one reset.
            reset(cards);
            if (count() != before) {
                emit countChanged();
            }
            return;
        }
        if (found >= 0) {
            beginMoveRows({}, found, found, {}, i);
            m_cards.move(found, i);
            endMoveRows();
            const bool changed = !sameContent(m_cards[i], card);
            m_cards[i] = card;
            if (changed) {
                emit dataChanged(index(i), index(i));
            }
        } else {
            // A run of new cards comes in at once (the rest of a collection read in parts).
            int last = i;
            while (last + 1 < cards.size() && !present.contains(cards[last + 1].id)) {
                ++last;
            }
            beginInsertRows({}, i, last);
            if (i == count()) {
                m_cards.append(cards.mid(i, last - i + 1));
            } else {
                m_cards = m_cards.first(i) + cards.mid(i, last - i + 1) + m_cards.sliced(i);
            }
            endInsertRows();
            i = last;
        }
    }
    if (count() != before) {
        emit countChanged();
    }
}
