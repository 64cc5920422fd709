/*
 * Serves the drawer's rows to QML as a flat list model. data() maps each role to one field of the
 * stored SettingsEntry, except the kind, which becomes a lowercase name, and the divider, which
 * comes from the group of the row above. setEntries swaps the whole list under a model reset. The
 * setters find one row by id and announce a change only for that row and its roles. Id lookups are
 * linear scans that stop at the first match, so with duplicate ids only the first row can be read
 * or changed.
 */
#include "settings/SettingsEntriesModel.h"

int SettingsEntriesModel::rowCount(const QModelIndex& parent) const {
    // A list model has no children, so any valid parent gets zero rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SettingsEntriesModel::data(const QModelIndex& index, int role) const {
    // An invalid index or a row past the end gives an empty QVariant instead of reading outside
    // the list.
    if (!index.isValid() || index.row() >= m_entries.size()) {
        return {};
    }
    const SettingsEntry& e = m_entries.at(index.row());
    switch (role) {
        case IdRole:
            return e.id;
        case KindRole:
            // The view sees the kind as one of four lowercase names rather than an enum number.
            switch (e.kind) {
                case SettingsEntry::Kind::Link:
                    return QStringLiteral("link");
                case SettingsEntry::Kind::Choice:
                    return QStringLiteral("choice");
                case SettingsEntry::Kind::Switch:
                    return QStringLiteral("switch");
                case SettingsEntry::Kind::Info:
                    return QStringLiteral("info");
            }
            // Reached only by a Kind value outside the enum, giving an empty QVariant.
            return {};
        case TitleRole:
            return e.title;
        case SubtitleRole:
            return e.subtitle;
        case RouteRole:
            return e.route;
        case DividerRole:
            // True where this row's group differs from the row above; row 0 never gets one. Groups
            // 0, 0, 1, 1 give false, false, true, false.
            return index.row() > 0 && m_entries.at(index.row() - 1).group != e.group;
        case OptionsRole:
            return e.options;
        case OptionLabelsRole:
            return e.optionLabels;
        case ValueRole:
            return e.value;
        case TrailingRole:
            return e.trailing;
        case TrailingArgRole:
            return e.trailingArg;
        case TrailingErrorRole:
            return e.trailingError;
        case BadgeRole:
            return e.badge;
        case EnabledRole:
            return e.enabled;
        case CloudStatusRole:
            return e.cloudStatus;
        default:
            return {};
    }
}

QHash<int, QByteArray> SettingsEntriesModel::roleNames() const {
    // QML delegates read roles by these names. The id and enabled fields are exposed as entryId
    // and entryEnabled, which keeps them apart from QML's reserved `id` and Item's own `enabled`
    // property.
    return {{IdRole, "entryId"},
            {KindRole, "kind"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {RouteRole, "route"},
            {DividerRole, "divider"},
            {OptionsRole, "options"},
            {OptionLabelsRole, "optionLabels"},
            {ValueRole, "value"},
            {TrailingRole, "trailing"},
            {TrailingArgRole, "trailingArg"},
            {TrailingErrorRole, "trailingError"},
            {BadgeRole, "badge"},
            {EnabledRole, "entryEnabled"},
            {CloudStatusRole, "cloudStatus"}};
}

void SettingsEntriesModel::setEntries(QList<SettingsEntry> entries) {
    // The size is compared before the move overwrites m_entries. Going from 12 rows to 12 rows
    // still resets the views but leaves count bindings quiet.
    const bool countChanges = entries.size() != m_entries.size();
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    if (countChanges) {
        emit countChanged();
    }
}

int SettingsEntriesModel::indexOf(const QString& id) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).id == id) {
            return int(i);
        }
    }
    return -1;
}

const SettingsEntry* SettingsEntriesModel::find(const QString& id) const {
    const int i = indexOf(id);
    return i < 0 ? nullptr : &m_entries.at(i);
}

void SettingsEntriesModel::setValue(const QString& id, const QVariant& value) {
    const int i = indexOf(id);
    // An unknown id, or a value equal to the stored one, changes nothing and emits nothing, so
    // bindings are not re-evaluated.
    if (i < 0 || m_entries[i].value == value) {
        return;
    }
    m_entries[i].value = value;
    emit dataChanged(index(i), index(i), {ValueRole});
}

void SettingsEntriesModel::setTrailing(const QString& id, const QString& text, bool error) {
    // Unlike the other setters, this emits even when the text and the error flag are already the
    // same.
    const int i = indexOf(id);
    if (i < 0) {
        return;
    }
    m_entries[i].trailing = text;
    m_entries[i].trailingError = error;
    emit dataChanged(index(i), index(i), {TrailingRole, TrailingErrorRole});
}

// Both the trailing text and its colour flag are announced, since the view draws them together.
void SettingsEntriesModel::setBadge(const QString& id, bool badge) {
    const int i = indexOf(id);
    if (i < 0 || m_entries[i].badge == badge) {
        return;
    }
    m_entries[i].badge = badge;
    emit dataChanged(index(i), index(i), {BadgeRole});
}

void SettingsEntriesModel::setEnabled(const QString& id, bool enabled) {
    const int i = indexOf(id);
    // Same skip as the other setters: no row, or no change, means no signal.
    if (i < 0 || m_entries[i].enabled == enabled) {
        return;
    }
    m_entries[i].enabled = enabled;
    emit dataChanged(index(i), index(i), {EnabledRole});
}

// Ids come out in row order, including any duplicates.
QStringList SettingsEntriesModel::ids() const {
    QStringList ids;
    for (const SettingsEntry& e : m_entries) {
        ids << e.id;
    }
    return ids;
}
