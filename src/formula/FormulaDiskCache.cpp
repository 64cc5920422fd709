/*
 * Keeps typeset formula results in an in-memory hash, keyed by display flag and TeX, and mirrors
 * them in an append-only file. load runs once. A missing, oversized or foreign-header file is
 * replaced by startFile with a fresh header. Otherwise readRecords fills the hash, and the file is
 * cut back to the last whole record and positioned at its end. insert updates the hash and, while
 * the file is open, appends one record: a big-endian length, a CRC-32 of the payload, then the
 * QDataStream payload. A failed write closes the file and leaves the cache memory-only.
 */
#include "formula/FormulaDiskCache.h"

#include "shell/Logger.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <array>

#ifndef CARDLOOM_FORMULA_ENGINE_ID
// The engine name goes into the header, so a file written by another engine build fails the header
// check.
#define CARDLOOM_FORMULA_ENGINE_ID "unknown"
#endif

namespace {

// Eight fixed bytes that open every file; the header comparison checks them byte for byte.
constexpr char kMagic[8] = {'C', 'L', 'F', 'O', 'R', 'M', 'U', 'L'};
// Raise when the meaning of a record changes.
constexpr quint32 kFormatVersion = 1;
// A record above this size counts as damage when read and is left out of the file when written.
constexpr quint32 kMaxRecordBytes = 4 * 1024 * 1024;
constexpr quint8 kDisplayFlag = 1;
constexpr quint8 kOkFlag = 2;

// Table-driven CRC-32, processed byte by byte; the table is built once, on the first call.
quint32 crc32(const char* data, qsizetype length) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < length; ++i) {
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// Magic, big-endian version, big-endian engine-name length, then the name: for the name "unknown"
// that is 8 + 4 + 4 + 7 = 23 bytes.
QByteArray header() {
    QByteArray bytes(kMagic, sizeof kMagic);
    const QByteArray engine(CARDLOOM_FORMULA_ENGINE_ID);
    quint32 word = qToBigEndian(kFormatVersion);
    bytes.append(reinterpret_cast<const char*>(&word), 4);
    word = qToBigEndian(quint32(engine.size()));
    bytes.append(reinterpret_cast<const char*>(&word), 4);
    bytes.append(engine);
    return bytes;
}

}  // namespace

FormulaDiskCache::FormulaDiskCache(QString path) : m_path(std::move(path)) {}

QString FormulaDiskCache::defaultPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("formula-cache"));
}

void FormulaDiskCache::load() {
    if (m_loaded) {
        return;
    }
    // Set before any early return, so a failed load is not tried again.
    m_loaded = true;
    // With no path the file is never opened, and insert only fills the hash.
    if (m_path.isEmpty()) {
        return;
    }
    m_file.setFileName(m_path);
    const QFileInfo info(m_path);
    if (!info.exists()) {
        startFile();
        return;
    }
    // Too big or unreadable: startFile truncates and begins again.
    if (info.size() > kMaxFileBytes || !m_file.open(QIODevice::ReadWrite)) {
        startFile();
        return;
    }
    const QByteArray expected = header();
    // A short read also differs from the expected header, so a cut-off header is treated as
    // foreign.
    if (m_file.read(expected.size()) != expected) {
        logger.info(QStringLiteral("Formula cache of another kind discarded"),
                    {{QStringLiteral("path"), m_path}});
        m_file.close();
        startFile();
        return;
    }
    // Records start right after the header.
    qint64 goodEnd = m_file.pos();
    if (!readRecords(m_file, &goodEnd)) {
        logger.info(QStringLiteral("Formula cache damaged; kept what was readable"),
                    {{QStringLiteral("path"), m_path},
                     {QStringLiteral("entries"), QString::number(m_entries.size())}});
        // Cuts the damaged tail so new records follow the last good one; if that fails, even the
        // entries already read are dropped.
        if (!m_file.resize(goodEnd)) {
            m_file.close();
            m_entries.clear();
            startFile();
            return;
        }
    }
    // Appends from insert land directly after the last accepted record.
    m_file.seek(goodEnd);
}

bool FormulaDiskCache::readRecords(QFile& file, qint64* goodEnd) {
    const QByteArray bytes = file.readAll();
    const qint64 start = *goodEnd;
    qsizetype at = 0;
    while (at < bytes.size()) {
        // Fewer than 8 bytes cannot hold a length and a checksum: the record was cut off.
        if (bytes.size() - at < 8) {
            return false;
        }
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const quint32 checksum = qFromBigEndian<quint32>(bytes.constData() + at + 4);
        // For example, a length of 100 with only 60 bytes left ends the read here.
        if (length > kMaxRecordBytes || bytes.size() - at - 8 < qsizetype(length)) {
            return false;
        }
        const char* payload = bytes.constData() + at + 8;
        if (crc32(payload, length) != checksum) {
            return false;
        }
        QDataStream in(QByteArray::fromRawData(payload, length));
        // Must match the version insert writes with.
        in.setVersion(QDataStream::Qt_6_0);
        quint8 flags = 0;
        QString tex;
        QByteArray body;
        in >> flags >> tex >> body;
        if (in.status() != QDataStream::Ok) {
            return false;
        }
        Entry entry;
        entry.ok = flags & kOkFlag;
        if (entry.ok) {
            entry.svg = body;
        } else {
            entry.error = QString::fromUtf8(body);
        }
        // A later record for the same key replaces an earlier one, so the last one written wins.
        m_entries.insert(Key(flags & kDisplayFlag, tex), std::move(entry));
        at += 8 + length;
        *goodEnd = start + at;
    }
    return true;
}

void FormulaDiskCache::startFile() {
    m_entries.clear();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        logger.error(
            QStringLiteral("Cannot write the formula cache"),
            {{QStringLiteral("path"), m_path}, {QStringLiteral("error"), m_file.errorString()}});
        return;
    }
    const QByteArray bytes = header();
    // A failed header write closes the file, and the cache stays in memory only.
    if (m_file.write(bytes) != bytes.size()) {
        m_file.close();
    }
}

const FormulaDiskCache::Entry* FormulaDiskCache::find(const QString& tex, bool display) const {
    const auto it = m_entries.constFind(Key(display, tex));
    // Points into the hash, so a later insert can invalidate it.
    return it == m_entries.cend() ? nullptr : &it.value();
}

void FormulaDiskCache::insert(const QString& tex, bool display, const Entry& entry) {
    // The hash is updated even when the file is closed.
    m_entries.insert(Key(display, tex), entry);
    if (!m_file.isOpen()) {
        return;
    }
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        // An error text is stored as UTF-8 in the body field, and readRecords decodes it back when
        // the OK flag is clear.
        out << quint8((display ? kDisplayFlag : 0) | (entry.ok ? kOkFlag : 0)) << tex
            << (entry.ok ? entry.svg : entry.error.toUtf8());
    }
    // Kept in memory but not written, since readRecords would reject it.
    if (payload.size() > qsizetype(kMaxRecordBytes)) {
        return;
    }
    QByteArray record(8, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), record.data());
    qToBigEndian(crc32(payload.constData(), payload.size()), record.data() + 4);
    record.append(payload);
    // Each record is flushed on its own; a failure logs once and stops all later writes.
    if (m_file.write(record) != record.size() || !m_file.flush()) {
        logger.error(
            QStringLiteral("Cannot write the formula cache"),
            {{QStringLiteral("path"), m_path}, {QStringLiteral("error"), m_file.errorString()}});
        m_file.close();
    }
}
