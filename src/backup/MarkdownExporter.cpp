#include "backup/MarkdownExporter.h"

#include "backup/CardToMarkdown.h"
#include "backup/FilePlatform.h"
#include "backup/SiblingFile.h"
#include "backup/TempFiles.h"
#include "backup/TimestampString.h"
#include "shell/FeatureToggle.h"

#include <zip.h>
#include <zlib.h>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace {

// zlib's default level, as common archivers use it (libzip's own default is the slowest, 9).
constexpr int kLevel = 6;

// One deflate stream for the whole archive, started afresh for each entry: libzip would set one
// up and tear it down for every entry, which for many short entries costs more than compressing
// them.
class Deflater {
public:
    Deflater() {
        if (deflateInit2(&m_stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK) {
            throw FileError(QStringLiteral("Cannot start compressing"));
        }
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The raw deflate data of `text`, into `out`.
    void compress(const QByteArray& text, QByteArray& out) {
        deflateReset(&m_stream);
        out.resize(qsizetype(deflateBound(&m_stream, uLong(text.size()))));
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
        m_stream.avail_in = uInt(text.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
        m_stream.avail_out = uInt(out.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END) {
            throw FileError(QStringLiteral("Compressing failed"));
        }
        out.resize(qsizetype(m_stream.total_out));
    }

private:
    z_stream m_stream{};
};

// What the entries of one archive share (libzip asks an entry for its error right after the
// call that failed).
struct Archive {
    Deflater deflater;
    zip_error_t error;
    const MarkdownExporter::Progress* progress = nullptr;
    qsizetype done = 0;
    qsizetype all = 0;
};

// One entry, made when libzip first asks for it: the card's text, compressed at once, so that
// libzip only copies it into the archive. Dropped once written; its sizes and checksum are kept
// for libzip's later questions, so no written entry is ever made again. At most the text and
// its compressed form of one entry are held at a time.
struct Entry {
    Archive* archive = nullptr;
    const MetaCard* card = nullptr;
    QByteArray compressed;
    bool made = false;
    qint64 size = -1;
    qint64 compressedSize = 0;
    quint32 crc = 0;
    qint64 offset = 0;

    void make() {
        if (made) {
            return;
        }
        const QByteArray text = CardToMarkdown::contentUtf8(*card);
        size = text.size();
        crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(text.constData()), uInt(size)));
        archive->deflater.compress(text, compressed);
        compressedSize = compressed.size();
        made = true;
    }
    void drop() {
        compressed = QByteArray();
        made = false;
    }
};

zip_int64_t entryCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* entry = static_cast<Entry*>(state);
    try {
        switch (command) {
            case ZIP_SOURCE_OPEN:
                entry->make();
                entry->offset = 0;
                return 0;
            case ZIP_SOURCE_READ: {
                const qint64 left = entry->compressed.size() - entry->offset;
                const qint64 n = std::min<qint64>(left, qint64(length));
                std::memcpy(data, entry->compressed.constData() + entry->offset, size_t(n));
                entry->offset += n;
                return n;
            }
            case ZIP_SOURCE_CLOSE: {
                entry->drop();
                Archive& archive = *entry->archive;
                ++archive.done;
                if (*archive.progress) {
                    (*archive.progress)(archive.done, archive.all);
                }
                return 0;
            }
            case ZIP_SOURCE_STAT: {
                auto* stat = static_cast<zip_stat_t*>(data);
                zip_stat_init(stat);
                if (entry->size < 0) {
                    entry->make();
                }
                stat->size = zip_uint64_t(entry->size);
                stat->comp_size = zip_uint64_t(entry->compressedSize);
                stat->crc = entry->crc;
                stat->comp_method = ZIP_CM_DEFLATE;
                stat->encryption_method = ZIP_EM_NONE;
                stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                               ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&entry->archive->error, data, length);
            case ZIP_SOURCE_FREE:
                delete entry;
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                      ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                      ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&entry->archive->error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    } catch (...) {
        zip_error_set(&entry->archive->error, ZIP_ER_MEMORY, 0);
        return -1;
    }
}

QString zipMessage(zip_error_t* error) {
    return QString::fromUtf8(zip_error_strerror(error));
}

// The "extended timestamp" extra field with the modification time alone: it keeps whole
// seconds, where the entry's own DOS time counts in steps of two.
void setExactTime(zip_t* archive, zip_uint64_t index, qint64 seconds) {
    if (seconds < 0 || seconds > 0x7fffffff) {
        return;
    }
    const auto value = quint32(seconds);
    const zip_uint8_t field[5] = {1, zip_uint8_t(value), zip_uint8_t(value >> 8),
                                  zip_uint8_t(value >> 16), zip_uint8_t(value >> 24)};
    zip_file_extra_field_set(archive, index, 0x5455, ZIP_EXTRA_FIELD_NEW, field, sizeof field,
                             ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
}

// An archive without entries: only the end of its central directory.
void writeEmptyArchive(const QString& path) {
    static const char kEnd[22] = {'P', 'K', 5, 6};
    SiblingFile file(path);
    file.write(QByteArrayView(kEnd, sizeof kEnd));
    file.commit();
}

}  // namespace

namespace {

// Names entries one after another, each unlike every earlier one.
class UniqueNames {
public:
    QString next(const MetaCard& card) {
        QString name = CardToMarkdown::title(card);
        for (int n = 2; m_taken.contains(name.toCaseFolded()); ++n) {
            name = CardToMarkdown::fileName(card.title, QStringLiteral(" (%1).md").arg(n));
        }
        m_taken.insert(name.toCaseFolded());
        return name;
    }

private:
    QSet<QString> m_taken;
};

}  // namespace

QStringList MarkdownExporter::entryNames(const QList<MetaCard>& cards) {
    QStringList names;
    names.reserve(cards.size());
    UniqueNames namer;
    for (const MetaCard& card : cards) {
        names.append(namer.next(card));
    }
    return names;
}

void MarkdownExporter::generateMarkdownZip(const QList<MetaCard>& cards, const QString& path,
                                           const Progress& progress) {
    if (cards.isEmpty()) {
        writeEmptyArchive(path);
        if (progress) {
            progress(0, 0);
        }
        return;
    }
    Archive shared;
    zip_error_init(&shared.error);
    const auto freeError = qScopeGuard([&shared] { zip_error_fini(&shared.error); });
    shared.progress = &progress;
    shared.all = cards.size();
    int code = 0;
    const QByteArray file = QFile::encodeName(path);
    zip_t* archive = zip_open(file.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString message = zipMessage(&error);
        zip_error_fini(&error);
        throw FileError(path + QStringLiteral(": ") + message);
    }
    auto fail = [&](const QString& message) {
        zip_discard(archive);
        throw FileError(path + QStringLiteral(": ") + message);
    };
    {
        UniqueNames namer;
        for (const MetaCard& card : cards) {
            auto* entry = new Entry;
            entry->archive = &shared;
            entry->card = &card;
            zip_error_t error;
            zip_error_init(&error);
            zip_source_t* source = zip_source_function_create(&entryCallback, entry, &error);
            if (!source) {
                delete entry;
                const QString message = zipMessage(&error);
                zip_error_fini(&error);
                fail(message);
            }
            const QByteArray name = namer.next(card).toUtf8();
            const zip_int64_t index =
                zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(source);
                fail(zipMessage(zip_get_error(archive)));
            }
            if (const std::optional<QDateTime> time = CardToMarkdown::time(card)) {
                const qint64 seconds = time->toSecsSinceEpoch();
                zip_file_set_mtime(archive, zip_uint64_t(index), time_t(seconds), 0);
                setExactTime(archive, zip_uint64_t(index), seconds);
            }
        }
    }
    // Everything is written here, entry by entry, into a new file that takes the place of
    // `path` once complete. It is not forced to the disk: unlike a backup, the archive can be
    // made again from the database at any time.
    if (zip_close(archive) != 0) {
        fail(zipMessage(zip_get_error(archive)));
    }
}

void MarkdownExporter::exportArchive(const QList<MetaCard>& cards, FilePlatform& platform,
                                     QObject* context, Progress progress,
                                     std::function<void(ExportOutcome)> done) {
    // Builds the archive at `path` on a thread of its own; progress is read from a counter on a
    // timer, so the user-interface thread gets one call per tick however fast cards go by.
    auto build = [cards, context, progress, done](const QString& path,
                                                  std::function<void(ExportOutcome)> then) {
        struct Shared {
            std::atomic<qsizetype> done{0};
            std::atomic<bool> finished{false};
            QString failure;
        };
        auto shared = std::make_shared<Shared>();
        const qsizetype all = cards.size();
        auto* timer = new QTimer(context);
        timer->setInterval(50);
        QThread* thread = QThread::create([cards, path, shared] {
            try {
                MarkdownExporter::generateMarkdownZip(
                    cards, path, [&shared](qsizetype n, qsizetype) { shared->done = n; });
            } catch (const std::exception& error) {
                shared->failure = QString::fromUtf8(error.what());
            }
            shared->finished = true;
        });
        auto report = [shared, all, progress] {
            if (progress) {
                progress(shared->done, all);
            }
        };
        QObject::connect(timer, &QTimer::timeout, context, report);
        QObject::connect(
            thread, &QThread::finished, context, [thread, timer, shared, path, report, then] {
                timer->stop();  // no progress after the end
                timer->deleteLater();
                thread->deleteLater();
                report();
                if (!shared->failure.isEmpty()) {
                    qWarning("Markdown export failed: %s", qPrintable(shared->failure));
                    then({ExportOutcome::Kind::Failed, {}, shared->failure});
                    return;
                }
                then({ExportOutcome::Kind::Saved, path, {}});
            });
        // The program waits for the archive rather than end the thread under it.
        thread->setParent(context);
        QObject::connect(context, &QObject::destroyed, thread, [thread] { thread->wait(); });
        if (progress) {
            progress(0, all);
        }
        timer->start();
        thread->start();
    };

    const QString name = markdownArchiveName();
    if (FeatureToggle::isMobile()) {
        QString path;
        try {
            path = TempFiles::pathOf(name);
        } catch (const FileError& error) {
            done({ExportOutcome::Kind::Failed, {}, error.message()});
            return;
        }
        build(path, [&platform, done](ExportOutcome outcome) {
            if (outcome.kind != ExportOutcome::Kind::Saved) {
                done(outcome);
                return;
            }
            platform.shareFile(outcome.path, [outcome, done] {
                done({ExportOutcome::Kind::Shared, outcome.path, {}});
            });
        });
        return;
    }
    if (!FeatureToggle::isDesktop()) {
        done({ExportOutcome::Kind::Unsupported, {}, {}});
        return;
    }
    platform.selectSaveFilePath(name, [build, done](std::optional<QString> chosen) {
        if (!chosen) {
            done({ExportOutcome::Kind::Cancelled, {}, {}});
            return;
        }
        build(FilePlatform::localPathOf(*chosen), done);
    });
}
