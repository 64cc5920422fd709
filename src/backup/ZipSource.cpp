/*
 * Lists and reads the entries of a ZIP archive through libzip, keeping all data in memory. The
 * constructor opens the archive read-only and turns open failures into MarkdownImportError.
 * entries() walks the archive's entries, drops folders, hidden names and "__MACOSX", keeps unsafe
 * names with a refusal, and returns the result sorted by path. read() reopens an entry by the
 * index that listing stored. Deflated, unencrypted entries go to inflate(), which decompresses
 * them with one zlib stream kept in m_inflater across calls and checks the CRC; libzip
 * decompresses all other entries. Both paths count bytes as they arrive and stop at the limit.
 */
#include "backup/ZipSource.h"

#include <zip.h>
#include <zlib.h>

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

namespace {

// The modification time of the "extended timestamp" extra field (whole seconds, where the
// entry's own DOS time counts in steps of two), when the entry has one.
std::optional<qint64> exactTime(zip_t* archive, zip_uint64_t index) {
    // The central directory copy is tried before the local header copy, and the first copy that
    // carries a modification time wins.
    for (zip_flags_t where : {zip_flags_t(ZIP_FL_CENTRAL), zip_flags_t(ZIP_FL_LOCAL)}) {
        zip_uint16_t length = 0;
        const zip_uint8_t* field =
            zip_file_extra_field_get_by_id(archive, index, 0x5455, 0, &length, where);
        // The field needs a flag byte plus four bytes, and the low flag bit marks a modification
        // time as present; a shorter field or a clear bit falls through to the next copy.
        if (field && length >= 5 && (field[0] & 1)) {
            // The four bytes are read as a little-endian unsigned 32-bit count of seconds, so
            // bytes 0x10 0x00 0x00 0x00 give 16.
            return qint64(quint32(field[1]) | quint32(field[2]) << 8 | quint32(field[3]) << 16 |
                          quint32(field[4]) << 24);
        }
    }
    return std::nullopt;
}

}  // namespace

// Holds the raw-inflate stream shared by every entry of the archive; ready records whether
// inflateInit2 succeeded, so the destructor calls inflateEnd only on an initialised stream.
struct ZipSource::Inflater {
    z_stream stream{};
    bool ready = false;
    ~Inflater() {
        if (ready) {
            inflateEnd(&stream);
        }
    }
};

// The inflater starts uninitialised; inflate() sets up its stream only when the first deflated
// entry is read.
ZipSource::ZipSource(const QString& path) : m_inflater(std::make_unique<Inflater>()) {
    int code = 0;
    const QByteArray file = QFile::encodeName(path);
    m_archive = zip_open(file.constData(), ZIP_RDONLY, &code);
    if (!m_archive) {
        // A non-ZIP or inconsistent file gets the plain message; any other libzip code adds
        // libzip's own text as the detail.
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS) {
            throw MarkdownImportError(
                QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "The file is not a ZIP archive")));
        }
        // The zip_error_t exists only to turn the open code into libzip's message, and is released
        // once the message has been copied into a QString.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString message = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw MarkdownImportError(
            QString::fromUtf8(QT_TRANSLATE_NOOP("Messages", "The archive cannot be read")),
            message);
    }
}

ZipSource::~ZipSource() {
    if (m_archive) {
        zip_discard(m_archive);
    }
}

// A leading drive letter such as "C:" marks a Windows path as absolute even without a slash, so it
// is refused like "/x" or "\x".
bool ZipSource::isSafeName(const QString& name) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') ||
        drive.match(name).hasMatch()) {
        return false;
    }
    static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
    // Both separators split the name, so "a\..\b" is refused just like "a/../b"; parts such as
    // "..." or "x.." pass, because only an exact ".." counts.
    const QStringList parts = name.split(separator);
    return std::none_of(parts.begin(), parts.end(),
                        [](const QString& part) { return part == QLatin1String(".."); });
}

QList<SourceEntry> ZipSource::entries(const ListingObserver& observer) {
    QList<SourceEntry> found;
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // The observer is called on the first entry and then every 256 entries, with the number of
        // entries kept so far; a true answer cancels the listing by exception.
        if (i % 256 == 0 && observer && observer(found.size())) {
            throw MarkdownImportCancelled();
        }
        zip_stat_t stat;
        // Entries that libzip cannot stat, or that have no name, are skipped without a trace.
        if (zip_stat_index(m_archive, zip_uint64_t(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME)) {
            continue;
        }
        const QString name = QString::fromUtf8(stat.name);
        if (name.endsWith(u'/')) {
            continue;  // a folder
        }
        SourceEntry entry;
        entry.path = name;
        // The index is libzip's position of the entry, which read() and inflate() use to reopen
        // it.
        entry.index = int(i);
        // Unsafe names are listed with a refusal and without size or time. This check runs before
        // the hidden-name filter, so an unsafe hidden name is still listed.
        if (!isSafeName(name)) {
            entry.refusal = QString::fromUtf8(
                QT_TRANSLATE_NOOP("Messages", "The name leads out of the archive"));
            found.append(entry);
            continue;
        }
        // The name is already known to be safe here, and only "/" separates parts; any part
        // starting with "." hides the entry, as in "notes/.git/HEAD" or ".DS_Store".
        const QStringList parts = name.split(u'/');
        if (parts.first() == QLatin1String("__MACOSX") ||
            std::any_of(parts.begin(), parts.end(),
                        [](const QString& part) { return part.startsWith(u'.'); })) {
            continue;
        }
        // A missing size becomes 0, which passes read()'s up-front check; the real length is still
        // counted as the bytes come.
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        // The whole-second time from the extra field is preferred over libzip's mtime.
        if (const std::optional<qint64> seconds = exactTime(m_archive, zip_uint64_t(i))) {
            entry.modified = QDateTime::fromSecsSinceEpoch(*seconds);
        } else if (stat.valid & ZIP_STAT_MTIME) {
            entry.modified = QDateTime::fromSecsSinceEpoch(qint64(stat.mtime));
        }
        found.append(entry);
    }
    // QString's operator< orders by UTF-16 code units and is case-sensitive, so "Zeta.md" sorts
    // before "alpha.md".
    std::sort(found.begin(), found.end(),
              [](const SourceEntry& a, const SourceEntry& b) { return a.path < b.path; });
    return found;
}

QByteArray ZipSource::read(const SourceEntry& entry, qint64 limit) {
    // A declared size over the limit fails before anything is opened or decompressed.
    if (entry.size > limit) {
        throw MarkdownImportError::tooLarge(limit);
    }
    zip_stat_t stat;
    // All three stat fields must be valid so that inflate() can recognise the method and check the
    // CRC of its own output.
    if (zip_stat_index(m_archive, zip_uint64_t(entry.index), 0, &stat) == 0 &&
        (stat.valid & (ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC)) ==
            (ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC) &&
        stat.comp_method == ZIP_CM_DEFLATE && stat.encryption_method == ZIP_EM_NONE) {
        return inflate(entry, stat.crc, limit);
    }
    // Stored, encrypted or otherwise compressed entries, and entries whose stat failed, are
    // decompressed by libzip.
    zip_file_t* file = zip_fopen_index(m_archive, zip_uint64_t(entry.index), 0);
    if (!file) {
        throw MarkdownImportError::unreadable(QString::fromUtf8(zip_strerror(m_archive)));
    }
    const auto close = qScopeGuard([file] { zip_fclose(file); });
    // The declared size is what the archive claims; what the entry expands to is counted as it
    // comes, so a false claim never makes more than the limit land in memory.
    QByteArray bytes;
    // The reservation is capped by the limit, so a huge claimed size allocates at most limit + 1
    // bytes up front.
    bytes.reserve(qsizetype(std::min(entry.size, limit)) + 1);
    char chunk[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
        if (n < 0) {
            throw MarkdownImportError::unreadable(QString::fromUtf8(zip_file_strerror(file)));
        }
        if (n == 0) {
            break;
        }
        // The check runs before appending, so bytes never exceeds the limit: with a limit of
        // 100000 and 65536 bytes kept, the next full chunk would make 131072 and throws.
        if (bytes.size() + n > limit) {
            throw MarkdownImportError::tooLarge(limit);
        }
        bytes.append(chunk, qsizetype(n));
    }
    return bytes;
}

QByteArray ZipSource::inflate(const SourceEntry& entry, quint32 crc, qint64 limit) {
    // ZIP_FL_COMPRESSED makes zip_fread return the stored deflate bytes unchanged, for the shared
    // zlib stream to decode.
    zip_file_t* file = zip_fopen_index(m_archive, zip_uint64_t(entry.index), ZIP_FL_COMPRESSED);
    if (!file) {
        throw MarkdownImportError::unreadable(QString::fromUtf8(zip_strerror(m_archive)));
    }
    const auto close = qScopeGuard([file] { zip_fclose(file); });
    z_stream& z = m_inflater->stream;
    if (!m_inflater->ready) {
        // Negative window bits select raw deflate with no zlib header, the form a ZIP stores. The
        // first deflated entry sets the stream up; each later entry only resets it.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            throw MarkdownImportError::unreadable(QStringLiteral("inflate"));
        }
        m_inflater->ready = true;
    } else {
        inflateReset(&z);
    }
    // As above: what the entry expands to is counted as it comes, never past the limit.
    QByteArray bytes(qsizetype(std::min(entry.size, limit)) + 1, Qt::Uninitialized);
    // The output buffer holds one byte more than the declared size (capped at limit + 1), so an
    // entry that expands exactly to its size never fills it, and a full limit + 1 buffer proves
    // the limit was passed.
    char input[16 * 1024];
    qint64 produced = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        const zip_int64_t n = zip_fread(file, input, sizeof input);
        if (n < 0) {
            throw MarkdownImportError::unreadable(QString::fromUtf8(zip_file_strerror(file)));
        }
        // A zero-byte read before Z_STREAM_END means the compressed data stopped in the middle of
        // the stream.
        if (n == 0) {
            throw MarkdownImportError::unreadable(QStringLiteral("the entry ends early"));
        }
        z.next_in = reinterpret_cast<Bytef*>(input);
        z.avail_in = uInt(n);
        while (z.avail_in > 0 && status != Z_STREAM_END) {
            // A full buffer doubles, capped at limit + 1. With a declared size of 10 and a limit
            // of 100 it grows 11, 22, 44, 88, 101; a full 101-byte buffer throws.
            if (produced == bytes.size()) {
                if (produced > limit) {
                    throw MarkdownImportError::tooLarge(limit);
                }
                bytes.resize(qsizetype(std::min<qint64>(produced * 2, limit + 1)));
            }
            z.next_out = reinterpret_cast<Bytef*>(bytes.data() + produced);
            z.avail_out = uInt(bytes.size() - produced);
            status = ::inflate(&z, Z_NO_FLUSH);
            // produced is derived from the room zlib left in avail_out, so it is the write offset
            // for the next call.
            produced = bytes.size() - z.avail_out;
            // Any other zlib result is reported as a damaged entry.
            if (status != Z_OK && status != Z_STREAM_END) {
                throw MarkdownImportError::unreadable(QStringLiteral("the entry is damaged"));
            }
        }
    }
    // The last inflate call may fill the spare byte at limit + 1, so the limit is checked again
    // after the stream ends.
    if (produced > limit) {
        throw MarkdownImportError::tooLarge(limit);
    }
    bytes.truncate(qsizetype(produced));
    // The CRC-32 of the inflated bytes must equal the archive's recorded checksum, which catches
    // corruption the deflate decoder accepted.
    if (quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(produced))) !=
        crc) {
        throw MarkdownImportError::unreadable(QStringLiteral("the entry is damaged"));
    }
    return bytes;
}
