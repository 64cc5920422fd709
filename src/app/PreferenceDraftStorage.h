/*
 * Adapts the draft interface to the preference store: each call passes its key and value through
 * unchanged. The store is held by reference and must outlive this object.
 */
#pragma once

#include "shell/PreferenceStore.h"
#include "store/DraftStorage.h"

// Editor drafts kept in the device's preference store.
class PreferenceDraftStorage : public DraftStorage {
public:
    explicit PreferenceDraftStorage(PreferenceStore& store) : m_store(store) {}
    QVariant value(const QString& key) const override { return m_store.value(key); }
    void setValue(const QString& key, const QVariant& value) override {
        m_store.setValue(key, value);
    }
    void remove(const QString& key) override { m_store.remove(key); }

private:
    PreferenceStore& m_store;
};
