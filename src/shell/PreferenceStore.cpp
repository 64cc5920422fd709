#include "shell/PreferenceStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

namespace {

// `values` with `key` set to `value`, or without `key` when `value` is undefined, as a new
// object. A JSON object never gives back the bytes of a value it replaces or removes, not even
// in a copy: a large value written again and again (an edited card's draft, at every pause in
// typing) would make it grow by that value's size at each write. A new object holds only what
// is live; the few preferences besides make it cheap.
QJsonObject withValue(const QJsonObject& values, const QString& key, const QJsonValue& value) {
    QJsonObject fresh;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.key() != key) {
            fresh.insert(it.key(), it.value());
        }
    }
    if (!value.isUndefined()) {
        fresh.insert(key, value);
    }
    return fresh;
}

}  // namespace

PreferenceStore::PreferenceStore(const QString& filePath, QObject* parent)
    : QObject(parent), m_filePath(filePath) {
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { flush(); });
    load();
}

PreferenceStore::~PreferenceStore() {
    flush();
}

void PreferenceStore::load() {
    QFile file(m_filePath);
    if (!file.exists()) {
        return;
    }
    QString problem;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        file.close();
        if (error.error != QJsonParseError::NoError) {
            problem = error.errorString();
        } else if (!document.isObject()) {
            problem = QStringLiteral("not a JSON object");
        } else {
            m_values = document.object();
            return;
        }
    }
    // Keep the unreadable file for inspection and start afresh.
    QString aside = m_filePath + QStringLiteral(".corrupt");
    if (QFileInfo::exists(aside)) {
        aside += u'-' + QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmsszzz"));
    }
    const bool kept = QFile::rename(m_filePath, aside);
    qWarning().noquote() << "Preference file" << m_filePath << "is unreadable (" + problem + "):"
                         << (kept ? "kept it as " + aside + "," : QStringLiteral("left it,"))
                         << "starting with empty preferences";
}

QVariant PreferenceStore::value(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd() || it->isNull() || it->isUndefined()) {
        return {};
    }
    return it->toVariant();
}

std::optional<QString> PreferenceStore::getString(const QString& key) const {
    const QJsonValue v = m_values.value(key);
    if (!v.isString()) {
        return std::nullopt;
    }
    return v.toString();
}

std::optional<qint64> PreferenceStore::getInt(const QString& key) const {
    const QJsonValue v = m_values.value(key);
    if (!v.isDouble()) {
        return std::nullopt;
    }
    const double d = v.toDouble();
    const auto i = static_cast<qint64>(d);
    if (static_cast<double>(i) != d) {
        return std::nullopt;  // a real number is not an integer setting
    }
    return v.toInteger();
}

std::optional<double> PreferenceStore::getDouble(const QString& key) const {
    const QJsonValue v = m_values.value(key);
    if (!v.isDouble()) {
        return std::nullopt;
    }
    return v.toDouble();
}

std::optional<bool> PreferenceStore::getBool(const QString& key) const {
    const QJsonValue v = m_values.value(key);
    if (!v.isBool()) {
        return std::nullopt;
    }
    return v.toBool();
}

std::optional<QVariantMap> PreferenceStore::getMap(const QString& key) const {
    const QJsonValue v = m_values.value(key);
    if (!v.isObject()) {
        return std::nullopt;
    }
    return v.toObject().toVariantMap();
}

void PreferenceStore::setValue(const QString& key, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        remove(key);
        return;
    }
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (m_values.value(key) == json) {
        return;
    }
    put(key, json);
    scheduleSave();
    emit valueChanged(key);
}

void PreferenceStore::put(const QString& key, const QJsonValue& value) {
    switch (m_values.value(key).type()) {
        case QJsonValue::String:
        case QJsonValue::Object:
        case QJsonValue::Array:
            m_values = withValue(m_values, key, value);
            return;
        default:
            // A new key, or a number or flag: nothing of the old value stays behind, and a write
            // of a scroll position does not copy a large draft.
            if (value.isUndefined()) {
                m_values.remove(key);
            } else {
                m_values.insert(key, value);
            }
            return;
    }
}

void PreferenceStore::remove(const QString& key) {
    if (!m_values.contains(key)) {
        return;
    }
    put(key, QJsonValue(QJsonValue::Undefined));
    scheduleSave();
    emit valueChanged(key);
}

void PreferenceStore::scheduleSave() {
    m_dirty = true;
    if (!m_saveTimer.isActive()) {
        m_saveTimer.start();
    }
}

bool PreferenceStore::flush() {
    m_saveTimer.stop();
    if (!m_dirty) {
        return true;
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Cannot write preference file" << m_filePath << file.errorString();
        return false;
    }
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        qWarning().noquote() << "Cannot write preference file" << m_filePath << file.errorString();
        return false;
    }
    m_dirty = false;
    return true;
}
