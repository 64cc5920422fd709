#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The local per-device preference store: one JSON file read whole when the store opens. A write
// changes the in-memory value at once and reaches the file shortly after, atomically (temporary
// file and rename), so a crash never leaves a half-written file. Values are texts, integers,
// reals, booleans and maps of such values. A missing key reads as none; each reader applies its
// own default.
class PreferenceStore : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFileName = "preferences.json";

    // Opens the store kept in `filePath`. A file that cannot be read or parsed does not stop
    // the program: it is kept aside under another name, the store starts empty, and one
    // console line says so.
    explicit PreferenceStore(const QString& filePath, QObject* parent = nullptr);
    ~PreferenceStore() override;

    QString filePath() const { return m_filePath; }

    bool contains(const QString& key) const { return m_values.contains(key); }
    QVariant value(const QString& key) const;

    std::optional<QString> getString(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<QVariantMap> getMap(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Writes pending changes to the file now. Returns false when the file could not be written.
    bool flush();

    // How long after a write the file is updated.
    static constexpr int kSaveDelayMs = 50;

signals:
    void valueChanged(const QString& key);

private:
    void load();
    void scheduleSave();
    // Sets `key` to `value` (removes it when `value` is undefined), rebuilding the object when
    // the old value held text (see withValue).
    void put(const QString& key, const QJsonValue& value);

    QString m_filePath;
    QJsonObject m_values;
    QTimer m_saveTimer;
    bool m_dirty = false;
};
