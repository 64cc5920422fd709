#pragma once

#include "backup/SharedFileInbox.h"
#include "model/Id.h"
#include "shell/FeatureToggle.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

// What the backup screen tests may do besides TestData: force a platform, make files to offer,
// and look at what the program wrote.
class BackupTestData : public QObject {
    Q_OBJECT
public:
    // "linux", "android", ...; an empty name gives back the platform the program was built for.
    Q_INVOKABLE void setPlatform(const QString& name) {
        FeatureToggle::setPlatformForTesting(FeatureToggle::platformFromName(name));
    }
    // A new empty folder.
    Q_INVOKABLE QString makeFolder() {
        const QString folder = m_dir.filePath(Id::newId());
        QDir().mkpath(folder);
        return folder;
    }
    Q_INVOKABLE bool exists(const QString& path) { return QFileInfo(path).isFile(); }
    Q_INVOKABLE QStringList files(const QString& folder) {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    Q_INVOKABLE void writeText(const QString& path, const QString& text) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(text.toUtf8());
        }
    }
    // A database file at `path` holding cards with these titles.
    Q_INVOKABLE void writeBackup(const QString& path, const QStringList& titles) {
        MyDatabase database(MyDatabase::constructDb(path));
        MemoryDraftStorage drafts;
        MetaCardRepository repository(database, drafts);
        database.transaction([&] {
            for (const QString& title : titles) {
                repository.createOrUpdateMetaCard(MetaCard{.title = title, .content = title});
            }
        });
        database.close();
    }
    // `count` cards in the live database, written at once.
    Q_INVOKABLE void addCards(int count) {
        MemoryDraftStorage drafts;
        MetaCardRepository repository(MyDatabase::instance(), drafts);
        MyDatabase::instance().transaction([&] {
            for (int i = 0; i < count; ++i) {
                repository.createOrUpdateMetaCard(
                    MetaCard{.title = QStringLiteral("Many %1").arg(i),
                             .content = QString(400, QLatin1Char('x'))});
            }
        });
    }
    // The entry names of a ZIP archive, as Info-ZIP's zipinfo lists them.
    Q_INVOKABLE QStringList zipEntries(const QString& path) {
        QProcess zipinfo;
        zipinfo.start(QStringLiteral("zipinfo"), {QStringLiteral("-1"), path});
        zipinfo.waitForFinished(60000);
        return QString::fromUtf8(zipinfo.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    // `count` Markdown notes in `folder`, "Note 1" to "Note N".
    Q_INVOKABLE void writeNotes(const QString& folder, int count) {
        QDir().mkpath(folder);
        for (int i = 1; i <= count; ++i) {
            QFile file(QStringLiteral("%1/note%2.md").arg(folder).arg(i));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(
                    QStringLiteral("# Note %1\nText of note %1 #imported\n").arg(i).toUtf8());
            }
        }
    }
    // Files as a phone hands them over when they launch the program.
    Q_INVOKABLE void setInitialSharedFiles(const QStringList& paths) {
        SharedFileInbox::instance().setInitialFiles(paths);
    }

private:
    QTemporaryDir m_dir;
};
