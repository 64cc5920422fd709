#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// Where the card repository keeps editor drafts: a key-value store persisted with the device's
// preferences. The application hands in its preference store; MemoryDraftStorage serves tests.
class DraftStorage {
public:
    virtual ~DraftStorage() = default;
    // An invalid QVariant when the key holds nothing.
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
};

class MemoryDraftStorage : public DraftStorage {
public:
    QVariant value(const QString& key) const override { return m_values.value(key); }
    void setValue(const QString& key, const QVariant& value) override {
        m_values.insert(key, value);
    }
    void remove(const QString& key) override { m_values.remove(key); }

private:
    QHash<QString, QVariant> m_values;
};
