#pragma once

#include "appinfo/AppInfoService.h"
#include "editor/ContentEditorController.h"
#include "generator/CollectionGenerator.h"
#include "model/GlobalState.h"
#include "model/MetaCard.h"
#include "settings/ConsentController.h"
#include "settings/LegalPages.h"
#include "shell/FeatureToggle.h"
#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"
#include "store/CardTables.h"
#include "store/ConfigService.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/ProjectRepository.h"
#include "store/TrashRepository.h"
#include "store/TrashTable.h"
#include "theme/AppFonts.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QVariant>

#include <ctime>

// What the QML tests may do to the store and the preferences.
class TestData : public QObject {
    Q_OBJECT
public:
    // Saves a card (updated now, unless `secondsAgo` is given) and returns its id.
    Q_INVOKABLE QString addCard(const QString& title, const QString& content,
                                const QStringList& parentTitles = {}, int secondsAgo = 0,
                                const QStringList& tags = {}) {
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        MetaCard card{.title = title, .content = content, .tags = tags};
        for (const QString& parent : parentTitles) {
            card.from.append(repository->retrieveMetaCardByTitle(parent));
        }
        MyDatabase::instance().transaction([&] { repository->createOrUpdateMetaCard(card); });
        if (secondsAgo > 0) {
            CardTables(MyDatabase::instance())
                .updateMetaCardRowUpdatedAt(card.id,
                                            QDateTime::currentDateTime().addSecs(-secondsAgo));
        }
        return card.id;
    }
    // Saves a card created `createdDaysAgo` days ago and last updated `updatedDaysAgo` days ago
    // (at noon, local time), and returns its id.
    Q_INVOKABLE QString addDatedCard(const QString& title, int createdDaysAgo, int updatedDaysAgo) {
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        const QDateTime noon(QDate::currentDate(), QTime(12, 0));
        MetaCard card{.title = title, .createdAt = noon.addDays(-createdDaysAgo)};
        MyDatabase::instance().transaction([&] { repository->createOrUpdateMetaCard(card); });
        CardTables(MyDatabase::instance())
            .updateMetaCardRowUpdatedAt(card.id, noon.addDays(-updatedDaysAgo));
        return card.id;
    }
    // Writes a made-up collection of `count` cards (creation times over the last five years)
    // into a store that holds no cards.
    Q_INVOKABLE void generateCards(int count, int seed) {
        CollectionGenerator::generate(
            MyDatabase::instance(),
            {.cards = count,
             .seed = quint64(seed),
             .now = QDateTime(QDate::currentDate(), QTime(0, 0), QTimeZone::utc())});
    }
    // Saves a card whose references are the cards its body names with [[title]] that exist
    // (as the editor stores them); returns its id.
    Q_INVOKABLE QString addLinkedCard(const QString& title, const QString& content,
                                      const QStringList& parentTitles = {}) {
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        MetaCard card{.title = title, .content = content};
        for (const QString& parent : parentTitles) {
            card.from.append(repository->retrieveMetaCardByTitle(parent));
        }
        for (const MetaCard& referred :
             repository->listMetaCardsByTitles(MetaCard::referenceTitlesOf(content))) {
            card.references.append(referred);
        }
        MyDatabase::instance().transaction([&] { repository->createOrUpdateMetaCard(card); });
        return card.id;
    }
    // `count` children of the card titled `parentTitle`, titled `prefix` + number, in one
    // transaction, each older than the one before.
    Q_INVOKABLE void addChildren(const QString& parentTitle, const QString& prefix, int count) {
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        const MetaCard parent = repository->retrieveMetaCardByTitle(parentTitle);
        QStringList ids;
        MyDatabase::instance().transaction([&] {
            for (int i = 0; i < count; ++i) {
                MetaCard card{
                    .title = prefix + QString::number(i),
                    .content = QStringLiteral("Body of %1%2\nsecond line").arg(prefix).arg(i)};
                card.from.append(parent);
                repository->createOrUpdateMetaCard(card);
                ids.append(card.id);
            }
            const QDateTime now = QDateTime::currentDateTime();
            for (int i = 0; i < count; ++i) {
                CardTables(MyDatabase::instance())
                    .updateMetaCardRowUpdatedAt(ids[i], now.addSecs(-60 - i));
            }
        });
    }
    // Saves the card titled `title` again with these parents.
    Q_INVOKABLE void setParents(const QString& title, const QStringList& parentTitles) {
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        MetaCard card = repository->retrieveMetaCardByTitle(title);
        card.from.clear();
        for (const QString& parent : parentTitles) {
            card.from.append(repository->retrieveMetaCardByTitle(parent));
        }
        MyDatabase::instance().transaction([&] { repository->createOrUpdateMetaCard(card); });
    }
    // Saves a card with these tags (and parents) and returns its id.
    Q_INVOKABLE QString addTaggedCard(const QString& title, const QStringList& tags,
                                      const QStringList& parentTitles = {}) {
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        MetaCard card{.title = title, .content = QStringLiteral("Body of ") + title, .tags = tags};
        for (const QString& parent : parentTitles) {
            card.from.append(repository->retrieveMetaCardByTitle(parent));
        }
        MyDatabase::instance().transaction([&] { repository->createOrUpdateMetaCard(card); });
        return card.id;
    }
    // Deletes the cards as the card view does: a copy into the trash, then out of the live
    // tables, in one transaction.
    Q_INVOKABLE void moveToTrash(const QStringList& ids) {
        auto& registry = ServiceRegistry::instance();
        auto repository = registry.find<MetaCardRepository>();
        auto trash = registry.find<TrashRepository>();
        MyDatabase::instance().transaction([&] {
            for (const QString& id : ids) {
                trash->createDeletedMetaCard(repository->retrieveMetaCardById(id).value());
                repository->deleteMetaCardById(id);
            }
        });
    }
    Q_INVOKABLE QStringList allCardIds() {
        QStringList ids;
        for (const MetaCardRow& row : CardTables(MyDatabase::instance()).listMetaCards()) {
            ids.append(row.id);
        }
        return ids;
    }
    // Saves the card titled `title` again with these tags.
    Q_INVOKABLE void setTags(const QString& title, const QStringList& tags) {
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        MetaCard card = repository->retrieveMetaCardByTitle(title);
        card = repository->retrieveMetaCardById(card.id).value();
        card.tags = tags;
        MyDatabase::instance().transaction([&] { repository->createOrUpdateMetaCard(card); });
    }
    Q_INVOKABLE QString tagId(const QString& name) {
        return ServiceRegistry::instance()
            .find<MetaCardRepository>()
            ->retrieveTagIdByName(name)
            .value_or(QString());
    }
    // The settings kept in the database (config rows).
    Q_INVOKABLE void setConfig(const QString& key, const QString& value) {
        ConfigService::set(key, value);
    }
    Q_INVOKABLE QString config(const QString& key) { return ConfigService::get(key); }
    // The size of the database file, in bytes.
    Q_INVOKABLE qint64 databaseFileSize() {
        return QFileInfo(MyDatabase::defaultFilePath()).size();
    }
    Q_INVOKABLE void deleteCard(const QString& id) {
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        MyDatabase::instance().transaction([&] { repository->deleteMetaCardById(id); });
    }
    // The titles of the trashed cards, most recently deleted first.
    Q_INVOKABLE QStringList trashTitles() {
        QStringList titles;
        for (const MetaCardTrashRow& row :
             TrashTable(MyDatabase::instance()).listDeletedMetaCards()) {
            titles.append(row.title);
        }
        return titles;
    }
    Q_INVOKABLE QString clipboardText() { return QGuiApplication::clipboard()->text(); }
    // --- Projects
    // A project named `name` holding the cards (no folders yet); returns its id.
    Q_INVOKABLE QString addProject(const QString& name, const QStringList& cardIds = {}) {
        auto projects = ServiceRegistry::instance().find<ProjectRepository>();
        const Project project = Project::fromName(name);
        projects->createOrUpdateProject(project);
        QList<MetaCardProject> links;
        for (const QString& id : cardIds) {
            links.append({.metaCardId = id, .projectId = project.id});
        }
        if (!links.isEmpty()) {
            projects->batchCreateOrUpdateMetaCardProjectRow(links);
        }
        return project.id;
    }
    // The id of the project named `name`, "" when there is none.
    Q_INVOKABLE QString projectId(const QString& name) {
        sql::StatementLease stmt(MyDatabase::instance().connection(),
                                 "select id from project_rows where name = ?");
        stmt->bind(1, name);
        return stmt->step() ? stmt->text(0) : QString();
    }
    // The stored tree text of the project (as it is in the row), "" when there is none.
    Q_INVOKABLE QString projectTreeText(const QString& id) {
        sql::StatementLease stmt(MyDatabase::instance().connection(),
                                 "select tree from project_rows where id = ?");
        stmt->bind(1, id);
        return stmt->step() ? stmt->text(0) : QString();
    }
    // Writes the tree text of the project's row as it is (for damaged rows).
    Q_INVOKABLE void setProjectTreeText(const QString& id, const QString& text) {
        sql::StatementLease stmt(MyDatabase::instance().connection(),
                                 "update project_rows set tree = ? where id = ?");
        stmt->bind(1, text);
        stmt->bind(2, id);
        stmt->step();
        MyDatabase::instance().notifyTablesChanged(Tables(Table::ProjectRows));
    }
    // The titles of the cards linked to the project, sorted.
    Q_INVOKABLE QStringList projectCardTitles(const QString& id) {
        sql::StatementLease stmt(
            MyDatabase::instance().connection(),
            "select m.title from meta_card_project_rows p join meta_card_rows m"
            " on m.id = p.meta_card_id where p.project_id = ? order by m.title");
        stmt->bind(1, id);
        QStringList titles;
        while (stmt->step()) {
            titles.append(stmt->text(0));
        }
        return titles;
    }
    Q_INVOKABLE QString projectPins() {
        return ConfigService::get(ConfigService::kProjectStickToTopIds);
    }
    Q_INVOKABLE void clearProjectPins() {
        ConfigService::set(ConfigService::kProjectStickToTopIds, QString());
    }
    // Replaces the store's file with a copy of `path` (closing the connection first; the next
    // statement opens the copy). For measurements on a large collection.
    Q_INVOKABLE bool useDatabaseCopy(const QString& path) {
        MyDatabase::instance().close();
        const QString target = MyDatabase::defaultFilePath();
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            QFile::remove(target + QLatin1String(suffix));
        }
        const bool copied = QFile::copy(path, target);
        MyDatabase::instance().notifyTablesChanged(Tables(0x1FF));
        return copied;
    }
    // CPU time the calling (user-interface) thread has used, in ms: what it spent working,
    // whatever else the machine was busy with.
    Q_INVOKABLE double threadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }
    // The app's own fonts, as start-up loads them (for pictures that should look like the app).
    Q_INVOKABLE bool loadAppFonts() { return AppFonts::load(); }
    // Saves the card again with a new body: it becomes the most recently updated.
    Q_INVOKABLE void editCard(const QString& id, const QString& content) {
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        MetaCard card = repository->retrieveMetaCardById(id).value();
        card.content = content;
        MyDatabase::instance().transaction([&] { repository->createOrUpdateMetaCard(card); });
    }
    // A body field controller starting with `text`, whose suggestions are the given titles that
    // contain the typed text.
    Q_INVOKABLE QObject* makeContentEditorController(const QString& text,
                                                     const QStringList& titles = {}) {
        auto* controller =
            new ContentEditorController(text, {}, {}, text, [titles](const QString& typed) {
                QList<MetaCard> cards;
                for (const QString& title : titles) {
                    if (title.contains(typed, Qt::CaseInsensitive)) {
                        cards.append(MetaCard{.title = title});
                    }
                }
                return cards;
            });
        QQmlEngine::setObjectOwnership(controller, QQmlEngine::JavaScriptOwnership);
        return controller;
    }
    Q_INVOKABLE int undoSteps(QObject* controller) {
        auto* content = qobject_cast<ContentEditorController*>(controller);
        return content ? int(content->historyManager().undoCount()) : -1;
    }
    // An input method's pre-edit (composition in progress) or commit, sent to `item`.
    Q_INVOKABLE void sendPreedit(QQuickItem* item, const QString& preedit) {
        QInputMethodEvent event(preedit, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor,
                                                                       int(preedit.size()), 1)});
        QCoreApplication::sendEvent(item, &event);
    }
    Q_INVOKABLE void sendCommit(QQuickItem* item, const QString& commit) {
        QInputMethodEvent event;
        event.setCommitString(commit);
        QCoreApplication::sendEvent(item, &event);
    }
    Q_INVOKABLE void setPreference(const QString& key, const QVariant& value) {
        ServiceRegistry::instance().find<PreferenceStore>()->setValue(key, value);
    }
    Q_INVOKABLE QVariant preference(const QString& key) {
        return ServiceRegistry::instance().find<PreferenceStore>()->value(key);
    }
    // The stored card with that exact title: id, title, content, tags, parent titles and the
    // titles of the cards it refers to; an empty map when there is none.
    Q_INVOKABLE QVariantMap cardByTitle(const QString& title) {
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        const MetaCard found = repository->retrieveMetaCardByTitle(title);
        std::optional<MetaCard> card = repository->retrieveMetaCardById(found.id);
        if (!card) {
            return {};
        }
        QStringList parents;
        for (const MetaCardReference& parent : card->from) {
            parents.append(parent.title());
        }
        QStringList references;
        for (const MetaCardReference& reference : card->references) {
            references.append(reference.title());
        }
        return {{"id", card->id},     {"title", card->title}, {"content", card->content.toString()},
                {"tags", card->tags}, {"parents", parents},   {"references", references}};
    }
    // A card with one tag; returns the tag's id.
    Q_INVOKABLE QString addTaggedCard(const QString& title, const QString& tag) {
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        MetaCard card{.title = title, .tags = {tag}};
        MyDatabase::instance().transaction([&] { repository->createOrUpdateMetaCard(card); });
        return repository->retrieveTagIdByName(tag).value_or(QString());
    }
    // Web addresses the app opens are recorded here instead of reaching a browser.
    Q_INVOKABLE void recordOpenedUrls() {
        QDesktopServices::setUrlHandler("http", this, "urlOpened");
        QDesktopServices::setUrlHandler("https", this, "urlOpened");
        m_openedUrls.clear();
    }
    Q_INVOKABLE QStringList openedUrls() const { return m_openedUrls; }
    // The application information as if fetched from this document (a JSON object).
    Q_INVOKABLE void setAppInfo(const QVariantMap& document) {
        AppInfoService::instance().setCachedForTesting(
            AppInfo::fromJson(QJsonObject::fromVariantMap(document)).value_or(AppInfo::defaults()));
    }
    // How often the user picked a theme in this process.
    Q_INVOKABLE int themeChangeCount() const { return GlobalState::instance().themeMode(); }
    Q_INVOKABLE QString environment(const QString& name) {
        return qEnvironmentVariable(name.toUtf8().constData());
    }
    Q_INVOKABLE int cardCount() {
        return CardTables(MyDatabase::instance()).listMetaCards().size();
    }
    // Empties every table of the store and the drafts (for tests that fill it in bulk).
    Q_INVOKABLE void clearStore() {
        auto& database = MyDatabase::instance();
        for (const char* table :
             {"meta_card_rows", "meta_card_trash_rows", "tag_rows", "meta_card_tag_rows",
              "edge_rows", "reference_rows", "project_rows", "meta_card_project_rows"}) {
            database.connection().execute((QByteArray("delete from ") + table).constData());
        }
        database.notifyTablesChanged(Tables(0x1FF));
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        repository->saveToStorage(MetaCard{}, true);
        repository->saveToStorage(MetaCard{}, false);
    }
    // Empties the store and the drafts between test cases.
    Q_INVOKABLE void clearCards() {
        auto repository = ServiceRegistry::instance().find<MetaCardRepository>();
        for (const MetaCardRow& row : CardTables(MyDatabase::instance()).listMetaCards()) {
            MyDatabase::instance().transaction([&] { repository->deleteMetaCardById(row.id); });
        }
        repository->saveToStorage(MetaCard{}, true);
        repository->saveToStorage(MetaCard{}, false);
    }

    // The consent mode on or off, and the consent check due again as in a new process.
    Q_INVOKABLE void setConsentMode(bool on) {
        FeatureToggle::setImprovedChinesePrivacyForTesting(on);
    }
    Q_INVOKABLE void restartConsentCheck() { ConsentController::resetForTesting(); }
    // Declining the consent counts here instead of quitting the test runner.
    Q_INVOKABLE void interceptQuit() {
        m_quits = 0;
        ConsentController::setQuitHandlerForTesting([this] { ++m_quits; });
    }
    Q_INVOKABLE int quitCount() const { return m_quits; }
    // The addresses of the legal web pages, as this build and language give them.
    Q_INVOKABLE QVariantMap legalPages() const {
        return {{"userAgreement", LegalPages::userAgreement().toString()},
                {"privacy", LegalPages::privacy().toString()}};
    }

public slots:
    void urlOpened(const QUrl& url) { m_openedUrls.append(url.toString()); }

private:
    QStringList m_openedUrls;
    int m_quits = 0;
};

// The runner's set-up: services on a temporary data folder, the app's routes plus
// "/test_screen", and `TestData` in every test's context.
class QuickTestSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine* engine);

private:
    QTemporaryDir m_dir;
    TestData m_data;
};
