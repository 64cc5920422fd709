#pragma once

#include "settings/SettingsEntry.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

// The rows of the settings drawer, in order. Replaced as a whole when what they show changes
// (language, the fetched application information); values change in place.
class SettingsEntriesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsController")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        KindRole,
        TitleRole,
        SubtitleRole,
        RouteRole,
        DividerRole,
        OptionsRole,
        OptionLabelsRole,
        ValueRole,
        TrailingRole,
        TrailingArgRole,
        TrailingErrorRole,
        BadgeRole,
        EnabledRole,
        CloudStatusRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(QList<SettingsEntry> entries);
    const QList<SettingsEntry>& entries() const { return m_entries; }
    const SettingsEntry* find(const QString& id) const;
    // Changes one entry's value, trailing text, badge or state without rebuilding the list.
    void setValue(const QString& id, const QVariant& value);
    void setTrailing(const QString& id, const QString& text, bool error = false);
    void setBadge(const QString& id, bool badge);
    void setEnabled(const QString& id, bool enabled);

    // The ids in order (tests).
    Q_INVOKABLE QStringList ids() const;

signals:
    void countChanged();

private:
    int indexOf(const QString& id) const;

    QList<SettingsEntry> m_entries;
};
