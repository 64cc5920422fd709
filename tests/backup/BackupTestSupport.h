#pragma once

#include "backup/FilePlatform.h"
#include "model/MetaCard.h"
#include "project/MetaCardProject.h"
#include "project/Project.h"
#include "store/ConfigRepository.h"
#include "store/ConfigService.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/ProjectRepository.h"
#include "store/Sqlite.h"
#include "store/TrashRepository.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>

#include <optional>

// Helpers shared by the backup tests: a collection with a row in every table, a look at every
// row of a file, and a platform whose dialogs, share sheet and permission answer as told.
namespace BackupTestSupport {

inline const char* const kTables[] = {
    "meta_card_rows", "meta_card_trash_rows", "tag_rows",     "meta_card_tag_rows",
    "edge_rows",      "reference_rows",       "project_rows", "meta_card_project_rows",
    "config_rows"};

// Cards named after `name` with a tag, a parent, a child and a reference, a project holding
// one of them, a pinned tag and a pinned project, and a card in the trash.
inline void fillCollection(MyDatabase& database, const QString& name) {
    MemoryDraftStorage drafts;
    MetaCardRepository cards(database, drafts);
    TrashRepository trash(database);
    ProjectRepository projects(database);
    const MetaCard parent{.title = name + " parent", .content = "The parent", .tags = {name}};
    MetaCard child{.title = name + " child",
                   .content = "See [[" + name + " parent]]",
                   .tags = {name, "shared"}};
    child.from.append(parent);
    const MetaCard gone{.title = name + " gone", .content = "Deleted", .tags = {"old"}};
    database.transaction([&] {
        cards.createOrUpdateMetaCard(parent);
        cards.createOrUpdateMetaCard(child);
        cards.createOrUpdateMetaCard(gone);
    });
    database.transaction([&] {
        trash.createDeletedMetaCard(gone);
        cards.deleteMetaCardById(gone.id);
    });
    const Project project = Project::fromName(name + " project");
    projects.createOrUpdateProject(project);
    projects.batchCreateOrUpdateMetaCardProjectRow(
        {MetaCardProject{.metaCardId = child.id, .projectId = project.id}});
    ConfigRepository config(database);
    config.createOrUpdateConfig(ConfigService::kTagStickToTopIds, *cards.retrieveTagIdByName(name));
    config.createOrUpdateConfig(ConfigService::kProjectStickToTopIds, project.id);
}

// Every row of every table of the file, as text, ordered by id; read without changing the file.
inline QMap<QString, QStringList> tableRows(const QString& path) {
    const auto connection = sql::Connection::readOnly(path);
    QMap<QString, QStringList> rows;
    for (const char* table : kTables) {
        sql::Statement stmt =
            connection->prepare(QByteArray("SELECT * FROM ") + table + " ORDER BY id");
        QStringList lines;
        while (stmt.step()) {
            QStringList columns;
            for (int c = 0; c < stmt.columnCount(); ++c) {
                columns.append(stmt.isNull(c) ? QStringLiteral("NULL") : stmt.text(c));
            }
            lines.append(columns.join(QLatin1Char('|')));
        }
        rows.insert(QString::fromUtf8(table), lines);
    }
    return rows;
}

inline int userVersion(const QString& path) {
    const auto connection = sql::Connection::readOnly(path);
    sql::Statement stmt = connection->prepare("PRAGMA user_version");
    stmt.step();
    return int(stmt.int64(0));
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
}

// The file names in `folder`, sorted.
inline QStringList fileNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A platform that answers as the test tells it to and records what it was asked.
class ScriptedPlatform : public FilePlatform {
public:
    std::optional<QString> savePath;    // the save dialog's answer
    std::optional<QString> pickedPath;  // the open dialog's answer
    bool permission = true;
    QStringList proposedNames;
    QStringList sharedPaths;
    int permissionRequests = 0;

    void selectSaveFilePath(const QString& fileName, PathAnswer answer) override {
        proposedNames.append(fileName);
        answer(savePath);
    }
    void pickFilePath(PathAnswer answer) override { answer(pickedPath); }
    void shareFile(const QString& path, std::function<void()> closed) override {
        sharedPaths.append(path);
        closed();
    }
    void requestStoragePermission(std::function<void(bool)> answer) override {
        ++permissionRequests;
        answer(permission);
    }
};

}  // namespace BackupTestSupport
